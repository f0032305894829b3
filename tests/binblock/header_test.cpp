// The block header grammar, the header the driver writes and the array
// conversions: everything that needs no instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "binblock.h"
#include "status.h"

namespace {

// Checks the block header parser, the header formatter and the conversions that turn a received
// block or text into numeric arrays, the latter called with handle 0. A table of byte strings
// fixes what the parser answers for complete and partial headers, and a second test feeds it piece
// by piece as a reader would. The formatter's output is compared with literal text and then parsed
// back, which ties the two directions together. The array tests build their input with BytesOf and
// BufferOf, then compare both the values and, where it matters, the storage they ended up in.
struct HeaderCase {
  const char* name = "";
  std::string bytes;
  ZrHeaderStep step = ZrHeaderStep::Done;
  // Compared only when the step is NeedBytes. It counts the bytes still missing, not the total:
  // "#3" wants 3 more, "#31" wants 2.
  size_t need = 0;
  // Kind, length and headerSize are compared only when the step is Done. The zero defaults
  // therefore carry meaning for text and empty responses, which must report length 0 and header
  // size 0.
  ViInt32 kind = 0;
  ViInt64 length = 0;
  size_t headerSize = 0;
};

// In the "#n" form the digit n tells how many length digits follow, so "#212abc" is a 4-byte
// header announcing 12 bytes and the "abc" is already data. The parenthesised form has no digit
// limit: a length too big for 64 bits becomes INT64_MAX, and one that is not a number becomes 0
// while the header still counts all its 5 bytes. The NUL case needs the counted string
// constructor, because a plain "\0" literal would give an empty string and repeat the first case.
const HeaderCase kHeaderCases[] = {
    {.name = "nothing yet", .bytes = "", .step = ZrHeaderStep::NeedBytes, .need = 1},
    {.name = "hash alone", .bytes = "#", .step = ZrHeaderStep::NeedBytes, .need = 1},
    {.name = "#1 wants its digit", .bytes = "#1", .step = ZrHeaderStep::NeedBytes, .need = 1},
    {.name = "#3 wants three digits", .bytes = "#3", .step = ZrHeaderStep::NeedBytes, .need = 3},
    {.name = "#3 with one digit", .bytes = "#31", .step = ZrHeaderStep::NeedBytes, .need = 2},
    {.name = "#15", .bytes = "#15", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE, .length = 5,
     .headerSize = 3},
    {.name = "#212 with data", .bytes = "#212abc", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 12, .headerSize = 4},
    {.name = "#10 empty block", .bytes = "#10", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 0, .headerSize = 3},
    {.name = "nine digits", .bytes = "#9999999999", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 999999999, .headerSize = 11},
    {.name = "leading zeros", .bytes = "#40012", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 12, .headerSize = 6},
    {.name = "#(12)", .bytes = "#(12)", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE, .length = 12,
     .headerSize = 5},
    {.name = "#( open", .bytes = "#(", .step = ZrHeaderStep::NeedCloseParen},
    {.name = "#( digits, no close", .bytes = "#(123", .step = ZrHeaderStep::NeedCloseParen},
    {.name = "#() is empty", .bytes = "#()", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 0, .headerSize = 3},
    {.name = "Int32 max", .bytes = "#(2147483647)", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 2147483647, .headerSize = 13},
    {.name = "ten digits", .bytes = "#(1234567890)", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_DEFINITE,
     .length = 1234567890, .headerSize = 13},
    {.name = "absurd length saturates", .bytes = "#(99999999999999999999999999)", .step = ZrHeaderStep::Done,
     .kind = ZR_BLOCK_KIND_DEFINITE, .length = INT64_MAX, .headerSize = 29},
    {.name = "a minus sign is no number", .bytes = "#(-5)", .step = ZrHeaderStep::Done,
     .kind = ZR_BLOCK_KIND_DEFINITE, .length = 0, .headerSize = 5},
    {.name = "indefinite", .bytes = "#0", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_INDEFINITE,
     .length = kZrBlockLengthUnknown, .headerSize = 2},
    {.name = "line feed alone", .bytes = "\n", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_EMPTY},
    {.name = "plain text", .bytes = "1.5,2.5\n", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_TEXT},
    {.name = "hex number is text", .bytes = "#H1F", .step = ZrHeaderStep::Done, .kind = ZR_BLOCK_KIND_TEXT},
    {.name = "NUL byte is text", .bytes = std::string(1, '\0'), .step = ZrHeaderStep::Done,
     .kind = ZR_BLOCK_KIND_TEXT},
};

class BlockHeaderParse : public testing::TestWithParam<HeaderCase> {};

TEST_P(BlockHeaderParse, GivesKindLengthAndWhatToReadNext) {
  const HeaderCase& c = GetParam();
  ZrBlockHeader header;
  // Starts at a value no case expects, so a parser that asks for bytes without setting the count
  // fails here.
  size_t need = 99;
  const ZrHeaderStep step = ZrCoreInt_ParseBlockHeader(reinterpret_cast<const ViByte*>(c.bytes.data()),
                                                       c.bytes.size(), header, need);
  ASSERT_EQ(step, c.step);
  if (step == ZrHeaderStep::NeedBytes) {
    EXPECT_EQ(need, c.need);
    return;
  }
  // For NeedCloseParen the step is the whole answer: the parser cannot know how many digits are
  // still to come, so neither a count nor header fields are compared.
  if (step != ZrHeaderStep::Done) return;
  EXPECT_EQ(header.kind, c.kind);
  EXPECT_EQ(header.length, c.length);
  EXPECT_EQ(header.headerSize, c.headerSize);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within the suite. "#15" becomes "_15", so two case names that differ only in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(Forms, BlockHeaderParse, testing::ValuesIn(kHeaderCases),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                           std::string name;
                           // The cast matters because std::isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Traced for "#(12)": the empty input asks for 1 byte, "#" asks for 1 more, "#(" asks for the
// closing parenthesis, and the last step adds "12)". For "#9123456789" the steps are 1, 1 and then
// 9 bytes. Each round has to ask for at least one byte or the loop would not end.
TEST(BlockHeaderParse, ReadingByteByByteReachesTheSameHeader) {
  // The reader feeds exactly what the parser asks for; it must never ask past the header.
  for (const std::string full : {"#15", "#212", "#(12)", "#0", "#9123456789"}) {
    std::string got;
    ZrBlockHeader header;
    size_t need = 0;
    ZrHeaderStep step;
    while ((step = ZrCoreInt_ParseBlockHeader(reinterpret_cast<const ViByte*>(got.data()), got.size(), header,
                                              need)) != ZrHeaderStep::Done) {
      // NeedCloseParen gives no count, so the test plays the reader and takes everything up to and
      // including the next ')'. With "#(" in hand that is 4 + 1 - 2 = 3 bytes. Any parenthesised
      // string added to the list must contain its ')', or the search result would make this sum
      // meaningless.
      const size_t more = step == ZrHeaderStep::NeedBytes ? need : full.find(')', got.size()) + 1 - got.size();
      // Must come before the append: substr cuts an oversized request down to what is left, which
      // would hide a parser that asks for too much.
      ASSERT_LE(got.size() + more, full.size()) << full;
      got += full.substr(got.size(), more);
    }
    // Catches the opposite error, a parser that reports Done before it has seen the whole header.
    EXPECT_EQ(got, full);
    EXPECT_EQ(header.headerSize, full.size()) << full;
  }
}

struct WrittenHeaderCase {
  ViInt64 length;
  const char* text;
};

// A single digit can announce at most nine length digits, so 999999999 is the last length written
// as "#9..." and 1000000000 is the first in parentheses. Length 0 still has one digit and gives
// "#10", not "#0", which would mean an indefinite block.
TEST(BlockHeaderWrite, UsesTheParenthesisedFormAboveNineDigits) {
  const WrittenHeaderCase cases[] = {
      {.length = 0, .text = "MMEM:DATA 'a',#10"},
      {.length = 5, .text = "MMEM:DATA 'a',#15"},
      {.length = 250000, .text = "MMEM:DATA 'a',#6250000"},
      {.length = 999999999, .text = "MMEM:DATA 'a',#9999999999"},
      {.length = 1000000000, .text = "MMEM:DATA 'a',#(1000000000)"},
      {.length = 2147483646, .text = "MMEM:DATA 'a',#(2147483646)"},
      {.length = 12345678901LL, .text = "MMEM:DATA 'a',#(12345678901)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCoreInt_FormatBlockHeader("MMEM:DATA 'a',", c.length), c.text);
}

// The prefix contains a file path of arbitrary length, so the result must not be cut to some fixed
// size. The 400-character name makes such a cut visible, and the header must still follow it
// intact.
TEST(BlockHeaderWrite, KeepsALongPrefixWhole) {
  const std::string prefix = "MMEM:DATA '" + std::string(400, 'x') + "',";
  EXPECT_EQ(ZrCoreInt_FormatBlockHeader(prefix.c_str(), 12), prefix + "#212");
}

// The prefix is empty because the parser expects the header at the first byte; anything else in
// front would be classed as text. The lengths cover both written forms, and headerSize must equal
// the text size because no data follows.
TEST(BlockHeaderWrite, WrittenHeadersParseBack) {
  for (const ViInt64 length : {0LL, 7LL, 123456789LL, 1000000000LL, 2147483646LL}) {
    const std::string text = ZrCoreInt_FormatBlockHeader("", length);
    ZrBlockHeader header;
    size_t need = 0;
    ASSERT_EQ(ZrCoreInt_ParseBlockHeader(reinterpret_cast<const ViByte*>(text.data()), text.size(), header, need),
              ZrHeaderStep::Done)
        << text;
    EXPECT_EQ(header.length, length) << text;
    EXPECT_EQ(header.headerSize, text.size()) << text;
  }
}

// ---- Array conversions ----

ZrBuffer BufferOf(const std::vector<ViByte>& bytes) {
  ZrBuffer buffer;
  // One byte more than the data is allocated and set to zero below, so a 4-byte block has a 5-byte
  // buffer. NeverReadsPastTheBuffer depends on that number. EXPECT is used because the ASSERT
  // macros cannot return from a function that has a result.
  EXPECT_TRUE(buffer.allocate(bytes.size() + 1));
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  buffer.data()[bytes.size()] = 0;
  return buffer;
}

// Gives the bytes in host order, or with each element reversed on its own while the elements keep
// their order. On a little-endian host 0x01020304 gives 04 03 02 01, reversed 01 02 03 04.
template <typename T>
std::vector<ViByte> BytesOf(const std::vector<T>& values, bool reversed) {
  std::vector<ViByte> bytes;
  for (const T& v : values) {
    ViByte raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    if (reversed) std::reverse(raw, raw + sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
  }
  return bytes;
}

struct RealFormatCase {
  ViInt32 format;
  bool single;
  bool reversed;
  // Whether the result must occupy the block's own memory. Doubles can, since their size does not
  // change; singles cannot, because four of them take 16 bytes and become 32.
  bool inPlace;
};

TEST(BlockToRealArray, ConvertsAllFourFormats) {
  const std::vector<double> expected = {1.5, -2.25, 1e-3, 3.0e8};
  const RealFormatCase cases[] = {
      {.format = 0, .single = true, .reversed = false, .inPlace = false},
      {.format = 1, .single = true, .reversed = true, .inPlace = false},
      {.format = 2, .single = false, .reversed = false, .inPlace = true},
      {.format = 3, .single = false, .reversed = true, .inPlace = true},
  };
  for (const auto& c : cases) {
    std::vector<ViByte> bytes = c.single ? BytesOf(std::vector<float>(expected.begin(), expected.end()), c.reversed)
                                         : BytesOf(expected, c.reversed);
    bytes.push_back('\n');  // a stray byte beyond whole values is ignored
    ZrBuffer block = BufferOf(bytes);
    // Taken before the call because a successful conversion in place hands the block's storage
    // over to the array.
    const ViByte* blockData = block.data();
    ZrArray<ViReal64> values;
    ASSERT_EQ(ZrCoreInt_BlockToReal64Array(0, c.format, block, static_cast<ViInt64>(bytes.size()), values), 0)
        << "format " << c.format;
    ASSERT_EQ(values.size(), expected.size()) << "format " << c.format;
    for (size_t i = 0; i < expected.size(); ++i) {
      // 1e-3 has no exact single representation, so the expected value goes through the same
      // rounding to float before it is compared exactly.
      const double want = c.single ? static_cast<double>(static_cast<float>(expected[i])) : expected[i];
      EXPECT_EQ(values[i], want) << "format " << c.format << " value " << i;
    }
    EXPECT_EQ(values.data() == reinterpret_cast<const ViReal64*>(blockData), c.inPlace) << "format " << c.format;
  }
}

TEST(BlockToIntegerArray, ConvertsBothFormatsInPlace) {
  // 0 and -1 look the same in either byte order, so the other values are the ones that expose a
  // missing swap. The minimum is written as a subtraction because the literal 2147483648 does not
  // fit an int.
  const std::vector<ViInt32> expected = {0, 1, -1, 2147483647, -2147483647 - 1, 0x01020304};
  for (const ViInt32 format : {0, 1}) {
    ZrBuffer block = BufferOf(BytesOf(expected, format == 1));
    const ViByte* blockData = block.data();
    ZrArray<ViInt32> values;
    ASSERT_EQ(ZrCoreInt_BlockToInt32Array(0, format, block, static_cast<ViInt64>(expected.size() * 4), values), 0);
    EXPECT_EQ(std::vector<ViInt32>(values.begin(), values.end()), expected) << "format " << format;
    EXPECT_EQ(values.data(), reinterpret_cast<const ViInt32*>(blockData));
  }
}

// Reals know formats 0 to 3 and integers 0 and 1, so the values just outside those ranges are
// tried. All three calls share one block, and the final check would fail if any refusal had
// consumed it.
TEST(BlockToArray, RefusesFormatsWithoutAConversion) {
  ZrBuffer block = BufferOf({1, 2, 3, 4, 5, 6, 7, 8});
  ZrArray<ViReal64> reals;
  EXPECT_EQ(ZrCoreInt_BlockToReal64Array(0, 4, block, 8, reals), static_cast<ViStatus>(0xBFFF0046));
  EXPECT_EQ(ZrCoreInt_BlockToReal64Array(0, -1, block, 8, reals), static_cast<ViStatus>(0xBFFF0046));
  ZrArray<ViInt32> integers;
  EXPECT_EQ(ZrCoreInt_BlockToInt32Array(0, 2, block, 8, integers), static_cast<ViStatus>(0xBFFF0046));
  EXPECT_TRUE(block) << "a refused block stays with the caller";
}

TEST(BlockToArray, NeverReadsPastTheBuffer) {
  ZrBuffer block = BufferOf({1, 2, 3, 4});  // 5 bytes allocated
  ZrArray<ViInt32> integers;
  // Claims 4000 bytes, which would be 1000 integers. The count has to be limited to the 5 bytes
  // allocated, and 5 / 4 leaves one whole value.
  ASSERT_EQ(ZrCoreInt_BlockToInt32Array(0, 0, block, 4000, integers), 0);
  EXPECT_EQ(integers.size(), 1u);
}

struct TextCase {
  const char* text;
  std::vector<double> values;
};

// Surrounding white space and one pair of single or double quotes are dropped before the split at
// commas. Text that is empty after trimming succeeds with no values rather than with a single
// zero.
TEST(TextToRealArray, TrimsUnquotesAndSplits) {
  const TextCase cases[] = {
      {.text = "1.5,2.5", .values = {1.5, 2.5}},
      {.text = " 1.5,2.5\n", .values = {1.5, 2.5}},
      {.text = "'3,4'", .values = {3, 4}},
      {.text = "\"7\"", .values = {7}},
      {.text = "", .values = {}},
      {.text = "\n", .values = {}},
  };
  for (const auto& c : cases) {
    ZrArray<ViReal64> values;
    ASSERT_EQ(ZrCoreInt_TextToReal64Array(0, c.text, values), 0) << c.text;
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), c.values) << '"' << c.text << '"';
  }
}

TEST(TextToIntegerArray, Splits) {
  ZrArray<ViInt32> values;
  ASSERT_EQ(ZrCoreInt_TextToInt32Array(0, "1,-2,3\n", values), 0);
  EXPECT_EQ(std::vector<ViInt32>(values.begin(), values.end()), (std::vector<ViInt32>{1, -2, 3}));
}

}  // namespace
