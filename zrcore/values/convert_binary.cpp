// Small binary blocks to scalars, and blocks of singles to doubles.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "status.h"

namespace {

// VISA's status for a mode it does not support.
constexpr ViStatus kErrorUnsupportedMode = static_cast<ViStatus>(0xBFFF0046);

// One row of a mode table: what PrepareBinScalar demands of a block before its bytes are decoded.
// The size is exact, so a longer block is refused like a shorter one.
struct BinScalarFormat {
  const char* name;
  ViInt32 size;
  bool swapped;
};

// Indexed by mode, so the row order matters: mode 0 is a plain single, mode 3 a swapped double.
// BinToFloat tells the widths apart by byteCount alone, so a new size would need a branch there.
constexpr BinScalarFormat kFloatFormats[] = {
    {.name = "Single 4 bytes/number", .size = 4, .swapped = false},
    {.name = "Single Swapped 4 bytes/number", .size = 4, .swapped = true},
    {.name = "Double 8 bytes/number", .size = 8, .swapped = false},
    {.name = "Double Swapped 8 bytes/number", .size = 8, .swapped = true},
};

// Indexed by mode like kFloatFormats, but modes 2 and 3 are the narrower ones here and take 2
// bytes.
constexpr BinScalarFormat kIntegerFormats[] = {
    {.name = "Int32 4 bytes/number", .size = 4, .swapped = false},
    {.name = "Int32 Swapped 4 bytes/number", .size = 4, .swapped = true},
    {.name = "Int16 2 bytes/number", .size = 2, .swapped = false},
    {.name = "Int16 Swapped 2 bytes/number", .size = 2, .swapped = true},
};

// Must equal the row count of both tables: PrepareBinScalar gets them as bare pointers and checks
// the mode against this number before indexing.
constexpr ViInt32 kFormatCount = 4;

// Builds the value by shifting, so the result does not depend on the byte order of the host: bytes
// 01 02 00 00 give 0x0201, which is 513. size may be at most 8, or the first bytes shifted in
// would drop out of the 64 bits.
uint64_t LittleEndian(const ViByte* data, ViInt32 size) {
  uint64_t value = 0;
  for (ViInt32 i = size; i-- > 0;) value = (value << 8) | data[i];
  return value;
}

// Needs four readable bytes, least significant first: 00 00 80 3F becomes 0x3F800000 and so 1.0.
// Widening a single to a double loses nothing.
ViReal64 SingleToDouble(const ViByte* data) {
  const uint32_t bits = static_cast<uint32_t>(LittleEndian(data, 4));
  float single;
  std::memcpy(&single, &bits, sizeof single);
  return single;
}

// Checks the mode and that byteCount is the format's size and all of it is
// present (available); reverses swapped data in place.
ViStatus PrepareBinScalar(ViSession session, const BinScalarFormat* formats, const char* function,
                          const char* kind, const char* target, ViInt32 mode, ViByte* data, ViInt32 byteCount,
                          ViInt32 available) {
  if (mode < 0 || mode >= kFormatCount) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, kErrorUnsupportedMode, 0,
                         "%s: Unsupported mode %ld of conversion BinDataBlock -> %s", function,
                         static_cast<long>(mode), target);
    return kErrorUnsupportedMode;
  }
  const BinScalarFormat& format = formats[mode];
  // With a null pointer nothing is available, so the test below fails for every format and neither
  // std::reverse nor the decoders get a null pointer.
  if (data == nullptr) available = 0;
  if (byteCount != format.size || available < byteCount) {
    // Reports the number that caused the refusal: the promised size if that is wrong, otherwise
    // the bytes really there.
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "%s: Conversion to a scalar %s number (format %s) requires exactly %ld bytes. "
                         "Available bytes: %ld",
                         function, kind, format.name, static_cast<long>(format.size),
                         static_cast<long>(byteCount != format.size ? byteCount : available));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // From here on the bytes are least significant first in either case: a swapped single 3F 80 00
  // 00 turns into 00 00 80 3F. The caller's buffer is changed, so converting it a second time in
  // the same mode would read it the wrong way round.
  if (format.swapped) std::reverse(data, data + byteCount);
  return ZR_SUCCESS;
}

ViStatus BinToFloat(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount, ViInt32 available,
                    ViReal64* value) {
  if (value == nullptr) return ZR_ERROR_NULL_POINTER;
  const ViStatus status = PrepareBinScalar(session, kFloatFormats, "Convert_BinData_To_ScalarFloat", "float",
                                           "FloatNumber", mode, data, byteCount, available);
  if (status != ZR_SUCCESS) return status;
  // PrepareBinScalar accepts only 4 or 8 bytes for the float formats, so the other branch may read
  // 8.
  if (byteCount == 4) {
    *value = SingleToDouble(data);
  } else {
    const uint64_t bits = LittleEndian(data, 8);
    std::memcpy(value, &bits, sizeof *value);
  }
  return ZR_SUCCESS;
}

ViStatus BinToInteger(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount, ViInt32 available,
                      ViInt32* value) {
  if (value == nullptr) return ZR_ERROR_NULL_POINTER;
  const ViStatus status = PrepareBinScalar(session, kIntegerFormats, "Convert_BinData_To_ScalarInteger",
                                           "integer", "IntegerNumber", mode, data, byteCount, available);
  if (status != ZR_SUCCESS) return status;
  // The 2-byte branch goes through ViInt16 so that the sign survives the widening: FE FF is 0xFFFE
  // and becomes -2, not 65534.
  if (byteCount == 4) {
    *value = static_cast<ViInt32>(static_cast<uint32_t>(LittleEndian(data, 4)));
  } else {
    *value = static_cast<ViInt16>(static_cast<uint16_t>(LittleEndian(data, 2)));
  }
  return ZR_SUCCESS;
}

// Holds what the header announces. byteCount is not compared with the data that follows, so
// callers must limit it before copying.
struct BlockHeader {
  ViInt32 lengthDigits;  // -1 when the character after '#' is no digit
  ViInt32 byteCount;
  ViInt32 dataOffset;
};

// "#n" followed by n decimal digits, read only within the response.
BlockHeader ReadBlockHeader(const ViChar* response, ViInt32 responseSize) {
  // Needs at least two characters, since response[1] is read unchecked. "#14" gives lengthDigits
  // 1, byteCount 4 and dataOffset 3.
  BlockHeader header{.lengthDigits = -1, .byteCount = 0, .dataOffset = 2};
  const char n = response[1];
  if (n < '0' || n > '9') return header;
  header.lengthDigits = n - '0';
  header.dataOffset = std::min<ViInt32>(2 + header.lengthDigits, responseSize);
  // Stops at the first character that is no digit and keeps the digits so far. With at most nine
  // digits byteCount cannot exceed 999999999 and fits ViInt32.
  for (ViInt32 i = 2; i < header.dataOffset && response[i] >= '0' && response[i] <= '9'; ++i) {
    header.byteCount = header.byteCount * 10 + (response[i] - '0');
  }
  return header;
}

// The response need not end in a NUL: memchr looks only at responseSize bytes, and the text ends
// at the first NUL or at that size. An empty result is read as 0 by both number parsers.
std::string ResponseText(const ViChar* response, ViInt32 responseSize) {
  if (responseSize <= 0) return std::string();
  const void* end = std::memchr(response, '\0', static_cast<size_t>(responseSize));
  return std::string(response, end ? static_cast<const ViChar*>(end) - response : responseSize);
}

}  // namespace

// The caller vouches for the whole buffer, so byteCount serves as both the promised and the
// available size. A swapped mode leaves the bytes in data reversed.
ViStatus Convert_BinData_To_ScalarFloat(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount,
                                        ViReal64* value) {
  return BinToFloat(session, mode, data, byteCount, byteCount, value);
}

ViStatus Convert_BinData_To_ScalarInteger(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount,
                                          ViInt32* value) {
  return BinToInteger(session, mode, data, byteCount, byteCount, value);
}

// The first character decides: '#' starts a binary block, anything else is parsed as text. A block
// is decoded from a local copy, so the response stays unchanged even when bytes are reversed.
ViStatus ZrCoreInt_BinOrAsciiToScalarFloat(ViSession session, const ZrScalarFormat& format, const ViChar* response,
                                           ViInt32 responseSize, ViReal64* value) {
  if (response == nullptr || value == nullptr) return ZR_ERROR_NULL_POINTER;
  if (responseSize <= 0 || response[0] != '#') {
    *value = ZrCore_ParseViReal64(ResponseText(response, responseSize).c_str());
    return ZR_SUCCESS;
  }
  // Seven is '#', a length digit, a size digit and the four bytes of a single. This comes before
  // the test of recogniseBinFormat, so a short block is an error even when blocks are not
  // recognised.
  if (responseSize < 7) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "Convert_BinOrAsciiData_To_ScalarFloat: The complete data size including the header must "
                         "be minimum of 7 bytes long (#14xxxx). DataSize: %ld.",
                         static_cast<long>(responseSize));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // A block that is not to be recognised is no error: the call succeeds and delivers NaN.
  if (format.recogniseBinFormat == VI_FALSE) {
    *value = kZrNanReal64;
    return ZR_SUCCESS;
  }
  const BlockHeader header = ReadBlockHeader(response, responseSize);
  // One length digit limits byteCount to 9, which is what makes the 9-byte buffer below large
  // enough. "#0" and a second character that is no digit are refused here too.
  if (header.lengthDigits != 1) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot be "
                         "bigger than 8 bytes: Actual size: %ld bytes",
                         static_cast<long>(header.byteCount));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // The header may promise more bytes than the response holds.
  ViByte data[9] = {};
  // Cannot be negative, because the size test above leaves room for the three header characters.
  // byteCount is handed on uncut, so "#18" with only 4 bytes behind it fails in PrepareBinScalar
  // instead of being filled up with zeros.
  const ViInt32 available = std::min(header.byteCount, responseSize - header.dataOffset);
  std::memcpy(data, response + header.dataOffset, static_cast<size_t>(available));
  return BinToFloat(session, format.floatMode, data, header.byteCount, available, value);
}

ViStatus ZrCoreInt_BinOrAsciiToScalarInteger(ViSession session, const ZrScalarFormat& format,
                                             const ViChar* response, ViInt32 responseSize, ViInt32* value) {
  if (response == nullptr || value == nullptr) return ZR_ERROR_NULL_POINTER;
  if (responseSize <= 0 || response[0] != '#') {
    *value = ZrCore_ParseViInt32(ResponseText(response, responseSize).c_str());
    return ZR_SUCCESS;
  }
  if (responseSize < 3) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including must be "
                         "minimum of 3 bytes long (Binary '#11x' or Ascii '#H2'). DataSize: %ld.",
                         static_cast<long>(responseSize));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // These are text numbers in binary, hex or octal, not blocks. They must be caught before the
  // 4-byte test, because "#H2" is complete with three characters and gives 2.
  if (response[1] == 'B' || response[1] == 'H' || response[1] == 'Q') {
    *value = ZrCore_ParseViInt32(ResponseText(response, responseSize).c_str());
    return ZR_SUCCESS;
  }
  if (responseSize < 4) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including the header "
                         "must be minimum of 4 bytes long ('#11x'). DataSize: %ld.",
                         static_cast<long>(responseSize));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // Delivers the same value that ParseInteger returns for the NaN tokens.
  if (format.recogniseBinFormat == VI_FALSE) {
    *value = std::numeric_limits<ViInt32>::min();
    return ZR_SUCCESS;
  }
  const BlockHeader header = ReadBlockHeader(response, responseSize);
  if (header.lengthDigits != 1) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_INVALID_RESPONSE, 0,
                         "Convert_BinOrAsciiData_To_ScalarInteger: DataSize for a scalar integer number cannot be "
                         "bigger than 8 bytes: Actual size: %ld bytes",
                         static_cast<long>(header.byteCount));
    return ZR_ERROR_INVALID_RESPONSE;
  }
  // The header may promise more bytes than the response holds.
  ViByte data[9] = {};
  // Two data bytes behind "#12" get this far, but BinToInteger takes them only in modes 2 and 3;
  // modes 0 and 1 insist on 4.
  const ViInt32 available = std::min(header.byteCount, responseSize - header.dataOffset);
  std::memcpy(data, response + header.dataOffset, static_cast<size_t>(available));
  return BinToInteger(session, format.integerMode, data, header.byteCount, available, value);
}

ViStatus Convert_BinOrAsciiData_To_ScalarFloat(ViSession session, const ViChar* response, ViInt32 responseSize,
                                               ViReal64* value) {
  return ZrCoreInt_BinOrAsciiToScalarFloat(session, ZrCoreInt_ScalarFormat(session), response, responseSize,
                                           value);
}

ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession session, const ViChar* response, ViInt32 responseSize,
                                                 ViInt32* value) {
  return ZrCoreInt_BinOrAsciiToScalarInteger(session, ZrCoreInt_ScalarFormat(session), response, responseSize,
                                             value);
}

ViStatus ZrCoreInt_ConvertSingleBlockToViReal64Array(ViSession session, ViByte* data, ViInt32 byteCount,
                                                     std::vector<ViReal64>* values, ViInt32* count, ViBoolean swap) {
  // Cleared before the checks, so a failed call leaves 0.
  if (count) *count = 0;
  if (values == nullptr || (data == nullptr && byteCount > 0)) return ZR_ERROR_NULL_POINTER;
  // Bytes after the last whole single are ignored: 10 bytes give 2 elements. A zero or negative
  // size gives an empty array, even with null data.
  const ViInt32 elements = byteCount > 0 ? byteCount / 4 : 0;
  try {
    values->assign(static_cast<size_t>(elements), 0.0);
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfo(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                        "Allocation of ViReal64 buffer for conversion BinDataBlock -> Float[]");
    return ZR_ERROR_ALLOCATION;
  }
  for (ViInt32 i = 0; i < elements; ++i) {
    ViByte* single = data + 4 * static_cast<size_t>(i);
    // Reverses inside the caller's block, which therefore stays swapped after the call.
    if (swap == 1) std::reverse(single, single + 4);
    (*values)[static_cast<size_t>(i)] = SingleToDouble(single);
  }
  if (count) *count = elements;
  return ZR_SUCCESS;
}
