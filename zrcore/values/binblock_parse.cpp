// The parts of block handling that need no instrument: the header grammar,
// the header the driver writes, owned buffers and the array conversions.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "binblock_parse.h"
#include "os_memory.h"
#include "convert.h"
#include "errors.h"
#include "status.h"

namespace {

// VISA's VI_ERROR_NSUP_MODE: the binary format asked for is not one we convert.
constexpr ViStatus kZrErrorUnsupportedMode = static_cast<ViStatus>(0xBFFF0046);

bool IsDigit(ViByte c) { return c >= '0' && c <= '9'; }

// Leading decimal digits, saturated at INT64_MAX; no digits give 0.
ViInt64 ParseLength(const ViByte* digits, size_t count) {
  constexpr ViInt64 kMax = std::numeric_limits<ViInt64>::max();
  ViInt64 value = 0;
  for (size_t i = 0; i < count && IsDigit(digits[i]); ++i) {
    const ViInt64 digit = digits[i] - '0';
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

int DecimalDigits(ViInt64 value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Reverses every group of `width` bytes in place.
void SwapGroups(ViByte* data, size_t count, size_t width) {
  for (size_t i = 0; i < count; ++i) std::reverse(data + i * width, data + (i + 1) * width);
}

// The host's own byte order decides which of the two formats needs the swap.
constexpr bool kHostLittleEndian = std::endian::native == std::endian::little;

size_t WholeValues(const ZrBuffer& block, ViInt64 length, size_t width) {
  if (length <= 0 || !block) return 0;
  const size_t usable = std::min(static_cast<uint64_t>(length), static_cast<uint64_t>(block.size()));
  return usable / width;
}

template <typename T>
void TakeVector(std::vector<T>& converted, ViInt32 count, ZrArray<T>& values) {
  converted.resize(static_cast<size_t>(std::max<ViInt32>(count, 0)));
  values.adopt(std::move(converted));
}

}  // namespace

ZrHeaderStep ZrCoreInt_ParseBlockHeader(const ViByte* bytes, size_t count, ZrBlockHeader& header, size_t& need) {
  header = ZrBlockHeader{};
  need = 0;
  if (count == 0) {
    need = 1;
    return ZrHeaderStep::NeedBytes;
  }
  if (bytes[0] != '#') {
    header.kind = bytes[0] == '\n' ? ZR_BLOCK_KIND_EMPTY : ZR_BLOCK_KIND_TEXT;
    return ZrHeaderStep::Done;
  }
  if (count < 2) {
    need = 2 - count;
    return ZrHeaderStep::NeedBytes;
  }
  const ViByte form = bytes[1];
  if (form == '0') {
    header.kind = ZR_BLOCK_KIND_INDEFINITE;
    header.length = kZrBlockLengthUnknown;
    header.headerSize = 2;
    return ZrHeaderStep::Done;
  }
  if (form == '(') {
    const ViByte* close = static_cast<const ViByte*>(std::memchr(bytes + 2, ')', count - 2));
    if (close == nullptr) return ZrHeaderStep::NeedCloseParen;
    header.kind = ZR_BLOCK_KIND_DEFINITE;
    header.length = ParseLength(bytes + 2, static_cast<size_t>(close - (bytes + 2)));
    header.headerSize = static_cast<size_t>(close - bytes) + 1;
    return ZrHeaderStep::Done;
  }
  if (form >= '1' && form <= '9') {
    const size_t digits = form - '0';
    if (count < 2 + digits) {
      need = 2 + digits - count;
      return ZrHeaderStep::NeedBytes;
    }
    header.kind = ZR_BLOCK_KIND_DEFINITE;
    header.length = ParseLength(bytes + 2, digits);
    header.headerSize = 2 + digits;
    return ZrHeaderStep::Done;
  }
  // "#H1F" and the like are numbers in another base, not blocks.
  header.kind = ZR_BLOCK_KIND_TEXT;
  return ZrHeaderStep::Done;
}

std::string ZrCoreInt_FormatBlockHeader(const char* prefix, ViInt64 length) {
  if (prefix == nullptr) prefix = "";
  if (length < 0) length = 0;
  const int digits = DecimalDigits(length);
  // The whole header is sent: a cut one would turn the data into commands.
  char number[48];
  if (digits > kZrBlockMaxHeaderDigits) {
    std::snprintf(number, sizeof number, "#(%" PRId64 ")", length);
  } else {
    std::snprintf(number, sizeof number, "#%d%" PRId64, digits, length);
  }
  return std::string(prefix) + number;
}

// A block of many megabytes is filled once, straight from the socket: in
// 4 KB pages a quarter of the reading time goes to page faults. Huge pages
// where the system offers them on request; a hint only, so any failure is
// ignored.
constexpr size_t kHugePageBlockMin = 8u << 20;

void ZrCoreInt_AdviseHugePages(void* p, size_t bytes) noexcept {
  if (bytes >= kHugePageBlockMin) tvx::os::adviseHugePages(p, bytes);
}

bool ZrBuffer::allocate(size_t size, bool zeroed) noexcept {
  reset();
  const size_t bytes = std::max<size_t>(size, 1);
  void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
  if (p == nullptr) return false;
  ZrCoreInt_AdviseHugePages(p, bytes);
  bytes_.reset(static_cast<ViByte*>(p));
  size_ = bytes;
  return true;
}

// Format | reals                              | integers
// 0      | IEEE single, little-endian         | Int32 little-endian
// 1      | IEEE single, bytes reversed        | Int32 bytes reversed
// 2      | IEEE double, little-endian         | -
// 3      | IEEE double, bytes reversed        | -
ViStatus ZrCoreInt_BlockToReal64Array(ViSession handle, ViInt32 format, ZrBuffer& block, ViInt64 length,
                                      ZrArray<ViReal64>& values) {
  values.clear();
  switch (format) {
    case 0:
    case 1: {
      const size_t count = WholeValues(block, length, 4);
      std::vector<ViReal64> converted;
      ViInt32 convertedCount = 0;
      const ViStatus status =
          ZrCoreInt_ConvertSingleBlockToViReal64Array(handle, block.data(), static_cast<ViInt32>(count * 4), &converted,
                                                      &convertedCount, format == 1 ? VI_TRUE : VI_FALSE);
      if (status < 0) return status;
      TakeVector(converted, convertedCount, values);
      return ZR_SUCCESS;
    }
    case 2:
    case 3: {
      const size_t count = WholeValues(block, length, 8);
      if ((format == 3) == kHostLittleEndian) SwapGroups(block.data(), count, 8);
      values.adopt(std::move(block), count);
      return ZR_SUCCESS;
    }
    default:
      ZrCore_SetErrorInfo(handle, VI_TRUE, kZrErrorUnsupportedMode, 0,
                          "QueryFloatArray: Unsupported mode of conversion BinDataBlock -> FloatArray[]");
      return kZrErrorUnsupportedMode;
  }
}

ViStatus ZrCoreInt_BlockToInt32Array(ViSession handle, ViInt32 format, ZrBuffer& block, ViInt64 length,
                                     ZrArray<ViInt32>& values) {
  values.clear();
  if (format != 0 && format != 1) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, kZrErrorUnsupportedMode, 0,
                        "QueryIntegerArray: Unsupported mode of conversion BinDataBlock -> Integer32Array[]");
    return kZrErrorUnsupportedMode;
  }
  const size_t count = WholeValues(block, length, 4);
  if ((format == 1) == kHostLittleEndian) SwapGroups(block.data(), count, 4);
  values.adopt(std::move(block), count);
  return ZR_SUCCESS;
}

namespace {

template <typename T, typename Convert>
ViStatus TextToArray(ViSession handle, const char* text, ZrArray<T>& values, Convert convert) {
  values.clear();
  std::string trimmed = text ? text : "";
  ZrCore_TrimString(trimmed, ZR_TRIM_ALL_QUOTES);
  std::vector<T> converted;
  ViInt32 count = 0;
  const ViStatus status = convert(handle, trimmed.c_str(), &converted, &count);
  if (status < 0) return status;
  TakeVector(converted, count, values);
  return status;
}

}  // namespace

ViStatus ZrCoreInt_TextToReal64Array(ViSession handle, const char* text, ZrArray<ViReal64>& values) {
  return TextToArray(handle, text, values, Zr_ConvertCsvStringToViReal64Array);
}

ViStatus ZrCoreInt_TextToInt32Array(ViSession handle, const char* text, ZrArray<ViInt32>& values) {
  return TextToArray(handle, text, values, Zr_ConvertCsvStringToViInt32Array);
}
