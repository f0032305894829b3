// Binary scalar blocks and ASCII scalars in one response, and single blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "convert.h"
#include "convert_test_support.h"
#include "status.h"

namespace {

// Checks how a response becomes one number, or an array of singles, and which status and error
// text a bad one leaves behind. The first tests call the raw binary conversions, where the mode
// selects width and byte order. The next ones go through the layer above, which decides between
// text and a binary block, strips the header and passes the data on to those same conversions, so
// their messages turn up there too. Small helpers build the binary input from real values, and the
// error recorded by the test support is taken after each checked conversion.
constexpr ViStatus kUnsupportedMode = static_cast<ViStatus>(0xBFFF0046);

// Builds the string with an explicit size because the data can contain zero bytes: 1.5f is 00 00
// C0 3F.
std::string LittleEndianBytes(const void* value, size_t size) {
  return std::string(static_cast<const char*>(value), size);  // both builds are little-endian
}
// The argument type picks the width: Bytes(1.5f) is 4 bytes and Bytes(1.5) is 8. Dropping the f
// suffix in a table below changes the case being tested.
std::string Bytes(float value) { return LittleEndianBytes(&value, sizeof value); }
std::string Bytes(double value) { return LittleEndianBytes(&value, sizeof value); }
// Reverses the whole string, so it swaps exactly one value. For several values each must be
// reversed before they are joined, otherwise their order turns round as well.
std::string Reversed(std::string bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

struct BinFloatCase {
  ViInt32 mode;
  std::string bytes;
  ViReal64 expected;
};

// The two single values are exactly representable as floats, so exact comparison is valid. 1e300
// is beyond the range of a float and would show a detour through single precision.
TEST(BinDataToScalarFloat, ReadsEachModeAndSwapsInPlace) {
  const BinFloatCase cases[] = {
      {ZR_BIN_SCALAR_NORMAL, Bytes(1.5f), 1.5},
      {ZR_BIN_SCALAR_SWAPPED, Reversed(Bytes(-0.25f)), -0.25},
      {ZR_BIN_SCALAR_WIDE, Bytes(2.125), 2.125},
      {ZR_BIN_SCALAR_WIDE_SWAPPED, Reversed(Bytes(1e300)), 1e300},
  };
  for (const auto& c : cases) {
    // The conversion may rewrite its input, so it works on a copy and the table entry stays
    // available for the comparison below.
    std::string bytes = c.bytes;
    ViReal64 value = 0;
    ASSERT_EQ(Convert_BinData_To_ScalarFloat(0, c.mode, reinterpret_cast<ViByte*>(bytes.data()),
                                             static_cast<ViInt32>(bytes.size()), &value),
              0)
        << TakeRecordedError();
    EXPECT_EQ(value, c.expected) << "mode " << c.mode;
    // Swapped modes leave the caller's buffer in host byte order, the others leave it untouched. A
    // caller that converts the same buffer a second time in a swapped mode would therefore get a
    // wrong number.
    const bool swapped = c.mode == ZR_BIN_SCALAR_SWAPPED || c.mode == ZR_BIN_SCALAR_WIDE_SWAPPED;
    EXPECT_EQ(bytes, swapped ? Reversed(c.bytes) : c.bytes) << "mode " << c.mode;
  }
}

struct BinIntegerCase {
  ViInt32 mode;
  std::vector<ViByte> bytes;
  ViInt32 expected;
};

// The wide modes mean 8 bytes for floats but 2 bytes for integers. FE FF read as 16 bits is 0xFFFE
// and must come out as -2; without sign extension it would be 65534. The swapped pair 80 00 is
// 0x8000 and gives the 16-bit minimum, -32768.
TEST(BinDataToScalarInteger, ReadsEachModeSignExtended) {
  const BinIntegerCase cases[] = {
      {ZR_BIN_SCALAR_NORMAL, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {ZR_BIN_SCALAR_NORMAL, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
      {ZR_BIN_SCALAR_SWAPPED, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
      {ZR_BIN_SCALAR_WIDE, {0xFE, 0xFF}, -2},
      {ZR_BIN_SCALAR_WIDE, {0x34, 0x12}, 0x1234},
      {ZR_BIN_SCALAR_WIDE_SWAPPED, {0x80, 0x00}, -32768},
  };
  for (const auto& c : cases) {
    std::vector<ViByte> bytes = c.bytes;
    ViInt32 value = 0;
    ASSERT_EQ(Convert_BinData_To_ScalarInteger(0, c.mode, bytes.data(), static_cast<ViInt32>(bytes.size()), &value),
              0)
        << TakeRecordedError();
    EXPECT_EQ(value, c.expected) << "mode " << c.mode;
  }
}

struct BinFailureCase {
  bool isFloat;
  ViInt32 mode;
  // The count passed to the conversion, independent of the array's real size. It must not exceed
  // the 8 bytes the test provides.
  ViInt32 byteCount;
  ViStatus status;
  const char* message;
};

// The count must match the mode's width exactly: too many bytes are refused just like too few. An
// unknown mode gets its own status, even with a count that would suit another mode. The texts are
// compared in full, so a change of wording in the conversions has to be repeated here.
TEST(BinDataToScalar, WrongCountsAndModesFailWithTheFormatsText) {
  const BinFailureCase cases[] = {
      {true, 0, 8, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Single 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 8"},
      {true, 1, 3, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Single Swapped 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 3"},
      {true, 2, 4, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Double 8 bytes/number) "
       "requires exactly 8 bytes. Available bytes: 4"},
      {true, 3, 0, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Double Swapped 8 bytes/number) "
       "requires exactly 8 bytes. Available bytes: 0"},
      {true, 4, 4, kUnsupportedMode,
       "Convert_BinData_To_ScalarFloat: Unsupported mode 4 of conversion BinDataBlock -> FloatNumber"},
      {true, -1, 4, kUnsupportedMode,
       "Convert_BinData_To_ScalarFloat: Unsupported mode -1 of conversion BinDataBlock -> FloatNumber"},
      {false, 0, 2, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int32 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 2"},
      {false, 1, 8, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int32 Swapped 4 "
       "bytes/number) requires exactly 4 bytes. Available bytes: 8"},
      {false, 2, 4, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int16 2 bytes/number) "
       "requires exactly 2 bytes. Available bytes: 4"},
      {false, 3, 1, ZR_ERROR_INVALID_RESPONSE,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int16 Swapped 2 "
       "bytes/number) requires exactly 2 bytes. Available bytes: 1"},
      {false, 9, 4, kUnsupportedMode,
       "Convert_BinData_To_ScalarInteger: Unsupported mode 9 of conversion BinDataBlock -> IntegerNumber"},
  };
  for (const auto& c : cases) {
    // Set up afresh for each case. The first byte is enough to detect a swap, since reversing 2, 4
    // or 8 of these bytes would put 2, 4 or 8 in its place.
    ViByte bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ViReal64 real = 0;
    ViInt32 integer = 0;
    const ViStatus status = c.isFloat ? Convert_BinData_To_ScalarFloat(0, c.mode, bytes, c.byteCount, &real)
                                      : Convert_BinData_To_ScalarInteger(0, c.mode, bytes, c.byteCount, &integer);
    EXPECT_EQ(status, c.status) << c.message;
    const RecordedError error = TakeRecordedError();
    EXPECT_EQ(error.primary, c.status);
    EXPECT_EQ(error.elaboration, c.message);
    EXPECT_EQ(bytes[0], 1) << "a failed conversion swapped the bytes";
  }
}

// A response as the query layer hands it over: raw bytes with a size.
struct Response {
  std::string bytes;
  // Comes from the string, not from a search for a terminator, because block data may contain zero
  // bytes.
  ViInt32 size() const { return static_cast<ViInt32>(bytes.size()); }
};

struct AsciiOrBinFloatCase {
  std::string response;
  ZrScalarFormat format;
  ViStatus status;
  // Compared only when the status is 0; the failing rows carry 0 as a filler.
  ViReal64 expected;
  const char* message;
};

// Text that is not a number gives 9.91e37 with success, and an empty response gives 0.0. Once
// binary recognition is on, a leading "#" commits to the block path, so "#H1F" fails the 7-byte
// minimum (3 header bytes plus a single) instead of being read as hex. Data over 8 bytes is
// refused before any conversion, and the indefinite "#0" form ends in the same message with size
// 0. A line feed after the announced data is ignored.
TEST(BinOrAsciiToScalarFloat, TextOrOneDigitHeaderBlock) {
  const ZrScalarFormat normal{};
  // With recognition off even a well-formed block such as "#14abcd" is treated as text.
  const ZrScalarFormat off{.recogniseBinFormat = VI_FALSE};
  const ZrScalarFormat wide{.floatMode = ZR_BIN_SCALAR_WIDE};
  const AsciiOrBinFloatCase cases[] = {
      {"#14" + Bytes(1.5f), normal, 0, 1.5, ""},
      {"#14" + Bytes(1.5f) + "\n", normal, 0, 1.5, ""},
      {"#18" + Bytes(1.5), wide, 0, 1.5, ""},
      {"1.25\n", normal, 0, 1.25, ""},
      {"NAN", normal, 0, 9.91e37, ""},
      {"", normal, 0, 0.0, ""},
      {"#14abcd", off, 0, 9.91e37, ""},
      {"#18" + Bytes(1.5), normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Single 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 8"},
      {"#H1F", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarFloat: The complete data size including the header must be minimum of 7 "
       "bytes long (#14xxxx). DataSize: 4."},
      {"#214abcdefghijklmn", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot be bigger than 8 bytes: "
       "Actual size: 14 bytes"},
      {"#0abcdef\n", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot be bigger than 8 bytes: "
       "Actual size: 0 bytes"},
      // The header promises more than the response holds: never read past it.
      {"#18" + Bytes(1.5f), wide, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Double 8 bytes/number) "
       "requires exactly 8 bytes. Available bytes: 4"},
      {"#15" + Bytes(1.5f), normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format Single 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 5"},
  };
  for (const auto& c : cases) {
    const Response response{c.response};
    // No successful case expects -1, so a conversion that succeeds without storing a result is
    // noticed. That matters most for the empty response, whose result is 0.
    ViReal64 value = -1;
    EXPECT_EQ(ZrCoreInt_BinOrAsciiToScalarFloat(0, c.format, response.bytes.data(), response.size(), &value), c.status)
        << c.message;
    // Taken after successful cases too, where the expected message is empty: a conversion that
    // succeeds must not leave an error text behind.
    const RecordedError error = TakeRecordedError();
    EXPECT_EQ(error.elaboration, c.message);
    if (c.status == 0) {
      EXPECT_EQ(value, c.expected) << c.message;
    }
  }
}

struct AsciiOrBinIntegerCase {
  std::string response;
  ZrScalarFormat format;
  ViStatus status;
  ViInt32 expected;
  const char* message;
};

// "#H", "#Q" and "#B" are text forms here, so "#Q17" is 1 * 8 + 7 = 15, and "#B101" works even
// with binary recognition off. This is why there are two size limits: "#H2" is complete with 3
// bytes, while a binary block needs at least 4. "#14a" passes both and then fails because only 1
// of 4 data bytes is present. Text that is no number gives the ViInt32 minimum, as integers have
// no NaN.
TEST(BinOrAsciiToScalarInteger, TextBasedFormsOrOneDigitHeaderBlock) {
  const ZrScalarFormat normal{};
  const ZrScalarFormat off{.recogniseBinFormat = VI_FALSE};
  // For integers the wide mode selects 16 bits, so "#12" with FE FF is complete and gives -2.
  const ZrScalarFormat int16{.integerMode = ZR_BIN_SCALAR_WIDE};
  const AsciiOrBinIntegerCase cases[] = {
      {"#H2", normal, 0, 2, ""},
      {"#Q17", normal, 0, 15, ""},
      {"#B101\n", off, 0, 5, ""},
      {"-17\n", normal, 0, -17, ""},
      {"#14" "\x78\x56\x34\x12", normal, 0, 0x12345678, ""},
      {"#12" "\xFE\xFF" "\n", int16, 0, -2, ""},
      {"#14abcd", off, 0, std::numeric_limits<ViInt32>::min(), ""},
      {"#1", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including must be minimum of 3 bytes long "
       "(Binary '#11x' or Ascii '#H2'). DataSize: 2."},
      {"#14", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including the header must be minimum of 4 "
       "bytes long ('#11x'). DataSize: 3."},
      {"#12ab", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int32 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 2"},
      {"#210abcdefghij", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinOrAsciiData_To_ScalarInteger: DataSize for a scalar integer number cannot be bigger than 8 "
       "bytes: Actual size: 10 bytes"},
      // The header promises 4 bytes, the response holds 1: never read past it.
      {"#14a", normal, ZR_ERROR_INVALID_RESPONSE, 0,
       "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format Int32 4 bytes/number) "
       "requires exactly 4 bytes. Available bytes: 1"},
  };
  for (const auto& c : cases) {
    const Response response{c.response};
    ViInt32 value = -1;
    EXPECT_EQ(ZrCoreInt_BinOrAsciiToScalarInteger(0, c.format, response.bytes.data(), response.size(), &value),
              c.status)
        << c.message;
    const RecordedError error = TakeRecordedError();
    EXPECT_EQ(error.elaboration, c.message);
    if (c.status == 0) {
      EXPECT_EQ(value, c.expected) << "response [" << c.response << "]";
    }
  }
}

TEST(BinOrAsciiToScalar, ReadsOnlyTheGivenSize) {
  // The buffer holds more than the response; only responseSize bytes count.
  const char buffer[] = "12345";
  ViInt32 integer = 0;
  // Two of the five characters count, giving 12, and three give 123 below. A conversion that ran
  // on to the terminating zero would return 12345.
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(0, buffer, 2, &integer), 0) << TakeRecordedError();
  EXPECT_EQ(integer, 12);
  ViReal64 real = 0;
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(0, buffer, 3, &real), 0) << TakeRecordedError();
  EXPECT_EQ(real, 123.0);
  // The session defaults (unknown handle): binary scalars recognised, mode 0.
  const std::string block = "#14" + Bytes(2.5f);
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(0, block.data(), static_cast<ViInt32>(block.size()), &real), 0)
      << TakeRecordedError();
  EXPECT_EQ(real, 2.5);
  // A null data pointer and a null result pointer are both refused with the same status, not
  // treated as an empty response.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(0, nullptr, 4, &real), ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(0, buffer, 4, nullptr), ZR_ERROR_NULL_POINTER);
}

// The count is the number of bytes divided by 4, rounded down: 9 bytes give two values, 3 bytes
// give none. Having too little data is a success with an empty array here, unlike in the scalar
// conversions, which demand an exact size.
TEST(SingleBlockToReal64Array, ConvertsWholeSinglesOnly) {
  const std::string two = Bytes(1.5f) + Bytes(-2.5f);
  const struct {
    std::string bytes;
    ViBoolean swap;
    std::vector<ViReal64> expected;
  } cases[] = {
      {two, VI_FALSE, {1.5, -2.5}},
      {two + "x", VI_FALSE, {1.5, -2.5}},
      {Reversed(Bytes(1.5f)) + Reversed(Bytes(0.5f)), VI_TRUE, {1.5, 0.5}},
      {"abc", VI_FALSE, {}},
      {"", VI_FALSE, {}},
  };
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    // The old element and the count of -1 show that the call replaces the contents rather than
    // appending, and that it sets both outputs even when there is nothing to convert.
    std::vector<ViReal64> values = {9.0};
    ViInt32 count = -1;
    ASSERT_EQ(ZrCoreInt_ConvertSingleBlockToViReal64Array(0, reinterpret_cast<ViByte*>(bytes.data()),
                                                          static_cast<ViInt32>(bytes.size()), &values, &count,
                                                          c.swap),
              0)
        << TakeRecordedError();
    EXPECT_EQ(values, c.expected);
    EXPECT_EQ(count, static_cast<ViInt32>(c.expected.size()));
  }
}

}  // namespace
