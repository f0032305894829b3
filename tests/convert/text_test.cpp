// Trimming and unquoting, bounded copies, comma lists and CSV arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "caller_text.h"
#include "convert.h"
#include "convert_test_support.h"
#include "status.h"

namespace {

// Checks the text helpers: trimming and unquoting, bounded copies, splitting comma lists into
// arrays, joining booleans, and searching or rebuilding lists. The tests are mostly tables whose
// rows carry the input, the limits and the expected output. Output variables start with odd values
// such as 'x', -7 or "stale", so a missing write or a write too far shows up. Where a function
// reports errors, the recorded message is read with TakeRecordedError, which also clears it for
// the next check.
struct TrimCase {
  const char* text;
  ViInt32 mode;
  const char* expected;
};

// Blanks go first, then matching outer quotes of the kinds the mode allows, layer by layer. A pair
// stays when its own quote also occurs within the text: 'it's' is left whole, but "it's" in double
// quotes loses them. Doubled layers such as ''abc'' are still peeled to abc. Blanks inside the
// quotes are kept, and the unknown mode 7 removes no quotes.
TEST(TrimString, TrimsAndPeelsQuoteLayersByMode) {
  const TrimCase cases[] = {
      {"  abc \t\r\n", ZR_TRIM_WHITESPACE, "abc"},
      {" \t\n ", ZR_TRIM_ALL_QUOTES, ""},
      {"", ZR_TRIM_ALL_QUOTES, ""},
      {"'abc'", ZR_TRIM_ALL_QUOTES, "abc"},
      {" 'abc' ", ZR_TRIM_SINGLE_QUOTES, "abc"},
      {"\"'abc'\"", ZR_TRIM_ALL_QUOTES, "abc"},
      {"'\"abc\"'", ZR_TRIM_ALL_QUOTES, "abc"},
      {"''abc''", ZR_TRIM_ALL_QUOTES, "abc"},
      {"'it's'", ZR_TRIM_ALL_QUOTES, "'it's'"},
      {"\"it's\"", ZR_TRIM_ALL_QUOTES, "it's"},
      {"\"'it's'\"", ZR_TRIM_ALL_QUOTES, "'it's'"},
      {"'\"it's\"'", ZR_TRIM_ALL_QUOTES, "'\"it's\"'"},
      {"'say \"hi\"'", ZR_TRIM_ALL_QUOTES, "say \"hi\""},
      {"\"say \"hi\"\"", ZR_TRIM_ALL_QUOTES, "\"say \"hi\"\""},
      {"'abc'", ZR_TRIM_DOUBLE_QUOTES, "'abc'"},
      {"\"abc\"", ZR_TRIM_SINGLE_QUOTES, "\"abc\""},
      {"\"abc\"", ZR_TRIM_DOUBLE_QUOTES, "abc"},
      {"'abc'", ZR_TRIM_WHITESPACE, "'abc'"},
      {"'abc'", 7, "'abc'"},
      {"''", ZR_TRIM_ALL_QUOTES, ""},
      {"\"\"", ZR_TRIM_ALL_QUOTES, ""},
      {"''", ZR_TRIM_DOUBLE_QUOTES, "''"},
      {"\"\"", ZR_TRIM_SINGLE_QUOTES, "\"\""},
      {"'", ZR_TRIM_ALL_QUOTES, "'"},
      {"'a'", ZR_TRIM_ALL_QUOTES, "a"},
      {"'ab'", ZR_TRIM_ALL_QUOTES, "ab"},
      {"'''", ZR_TRIM_ALL_QUOTES, "'''"},
      {"' abc '", ZR_TRIM_ALL_QUOTES, " abc "},
      {"'abc\"", ZR_TRIM_ALL_QUOTES, "'abc\""},
      {"a'b'c", ZR_TRIM_ALL_QUOTES, "a'b'c"},
  };
  for (const auto& c : cases) {
    // Both overloads must agree: one shortens a std::string, the other edits a character buffer in
    // place.
    std::string owned = c.text;
    ZrCore_TrimString(owned, c.mode);
    EXPECT_EQ(owned, c.expected) << "text [" << c.text << "] mode " << c.mode;
    std::string buffer = c.text;
    ZrCore_TrimString(buffer.data(), c.mode);
    // Compared as a C string because the in-place call moves the terminator, while the std::string
    // keeps its old size.
    EXPECT_STREQ(buffer.c_str(), c.expected) << "in place: text [" << c.text << "] mode " << c.mode;
  }
  // A null buffer must be tolerated. The cast selects the overload that takes a character pointer.
  ZrCore_TrimString(static_cast<char*>(nullptr), ZR_TRIM_ALL_QUOTES);
}

// The size includes the terminator, so "abc" fits in 4, while "abcd" is cut to "abc" and reported
// with 1. A null source is copied as an empty text.
TEST(CopyString, CutsAndAlwaysTerminates) {
  const struct {
    const char* source;
    ViInt32 size;
    ViInt32 expectedResult;
    const char* expected;
  } cases[] = {
      {"abc", 4, 0, "abc"}, {"abcd", 4, 1, "abc"}, {"abc", 1, 1, ""}, {"", 1, 0, ""}, {nullptr, 3, 0, ""},
  };
  for (const auto& c : cases) {
    char buffer[8];
    // The fill makes the character just after the allowed size a sentinel. The buffer must stay
    // larger than the largest size in the table.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ZrCore_CopyString(buffer, c.size, c.source), c.expectedResult) << c.size;
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past size " << c.size;
  }
  char untouched[2] = {'x', 'x'};
  // With no room even for a terminator nothing may be written, and the call reports a cut.
  EXPECT_EQ(ZrCore_CopyString(untouched, 0, "a"), 1);
  EXPECT_EQ(ZrCore_CopyString(untouched, -1, "a"), 1);
  EXPECT_EQ(untouched[0], 'x');
  EXPECT_EQ(ZrCore_CopyString(nullptr, 4, "a"), 1);
}

// The caller-text copy under both cut rules: never past `size`, always
// terminated, a size below 1 leaves the buffer alone, and a text with NUL
// bytes in it is copied by its length, not up to its first NUL.
TEST(CopyCut, BothRulesStayInsideTheBuffer) {
  // The expected views carry explicit lengths because they contain NUL bytes. They show how the
  // rules differ: "ab" in 5 characters leaves the last two alone under Terminate but zeroes them
  // under FillWithNul.
  const struct {
    std::string_view text;
    ViInt32 size;
    ZrCut rule;
    bool fits;
    std::string_view expected;  // the whole buffer of `size` characters
  } cases[] = {
      {"abc", 4, ZrCut::Terminate, true, std::string_view("abc\0", 4)},
      {"abcd", 4, ZrCut::Terminate, false, std::string_view("abc\0", 4)},
      {"ab", 5, ZrCut::Terminate, true, std::string_view("ab\0xx", 5)},
      {"ab", 5, ZrCut::FillWithNul, true, std::string_view("ab\0\0\0", 5)},
      {"abcdef", 5, ZrCut::FillWithNul, false, std::string_view("abcd\0", 5)},
      {"", 1, ZrCut::Terminate, true, std::string_view("\0", 1)},
      {"a", 1, ZrCut::FillWithNul, false, std::string_view("\0", 1)},
      {std::string_view("a\0b", 3), 4, ZrCut::Terminate, true, std::string_view("a\0b\0", 4)},
  };
  for (const auto& c : cases) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ZrCore_CopyCut(buffer, c.size, c.text, c.rule), c.fits) << c.text << " size " << c.size;
    // Compares exactly `size` bytes, so what lies behind the terminator is checked too.
    EXPECT_EQ(std::string_view(buffer, static_cast<size_t>(c.size)), c.expected) << c.text << " size " << c.size;
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past size " << c.size;
  }
  char untouched[2] = {'x', 'x'};
  for (ZrCut rule : {ZrCut::Terminate, ZrCut::FillWithNul}) {
    EXPECT_FALSE(ZrCore_CopyCut(untouched, 0, "a", rule));
    EXPECT_FALSE(ZrCore_CopyCut(untouched, -1, "a", rule));
    EXPECT_FALSE(ZrCore_CopyCut(nullptr, 4, "a", rule));
  }
  EXPECT_EQ(untouched[0], 'x');
}

// All six blank characters go from both ends, while the blank inside "a b" and any quotes stay.
TEST(TrimWhiteSpace, EveryKindOfBlankAtBothEndsOnly) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {" \t\r\n\v\fa b\v\f\n\r\t ", "a b"}, {"\n\n", ""}, {"", ""}, {"x", "x"}, {" 'q' ", "'q'"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ZrCore_TrimWhiteSpace(text);
    EXPECT_EQ(text, c.expected);
    // The form that returns its result must agree with the one that edits its argument.
    EXPECT_EQ(ZrCore_TrimmedWhiteSpace(c.text), c.expected);
  }
}

// Blank text gives count 0 although the array holds a single 0.0. Empty elements count and become
// 0.0, so "," yields two. The text is trimmed as a whole but its elements are not: " NAN \n" gives
// 9.91e37, while the NAN after ", " keeps its blank, misses the token and gives 0.0.
TEST(CsvToReal64Array, SplitsAndConvertsEveryElement) {
  const ViReal64 inf = std::numeric_limits<ViReal64>::infinity();
  const struct {
    const char* text;
    std::vector<ViReal64> expected;
    ViInt32 count;
  } cases[] = {
      {"  ", {0.0}, 0},
      {"", {0.0}, 0},
      {"1,,3", {1.0, 0.0, 3.0}, 3},
      {"1.5, NAN,INF", {1.5, 0.0, inf}, 3},
      {" NAN \n", {9.91e37}, 1},
      {",", {0.0, 0.0}, 2},
      {"1e3\n", {1000.0}, 1},
      {"OFL,UFL,-INF", {1e299, -1e299, -inf}, 3},
  };
  for (const auto& c : cases) {
    // The old element must be gone afterwards: the result replaces the array and is not appended
    // to it.
    std::vector<ViReal64> values = {42.0};
    ViInt32 count = -1;
    ASSERT_EQ(Zr_ConvertCsvStringToViReal64Array(0, c.text, &values, &count), 0) << TakeRecordedError();
    EXPECT_EQ(count, c.count) << "text [" << c.text << "]";
    EXPECT_EQ(values, c.expected) << "text [" << c.text << "]";
  }
}

// Elements follow the 32-bit parsing rules: "#H1F" is 31, the blank before 6 is skipped, and "ON",
// which is no number token, gives 0.
TEST(CsvToInt32Array, SplitsAndConvertsEveryElement) {
  const struct {
    const char* text;
    std::vector<ViInt32> expected;
  } cases[] = {
      {"1,2,#H1F", {1, 2, 31}},
      {"OFF,ON", {-2147483647, 0}},
      {"NCAP,-0.7,1.9E3", {std::numeric_limits<ViInt32>::min(), 0, 1900}},
      {"5, 6", {5, 6}},
  };
  for (const auto& c : cases) {
    std::vector<ViInt32> values;
    ViInt32 count = 0;
    ASSERT_EQ(Zr_ConvertCsvStringToViInt32Array(0, c.text, &values, &count), 0) << TakeRecordedError();
    EXPECT_EQ(values, c.expected) << "text [" << c.text << "]";
    EXPECT_EQ(count, static_cast<ViInt32>(c.expected.size()));
  }
}

TEST(CsvToArray, NullInputsFailWithTheirMessages) {
  std::vector<ViInt32> ints;
  std::vector<ViReal64> doubles;
  // Starts at 5 to show that a failing call resets the count to 0.
  ViInt32 count = 5;
  EXPECT_EQ(Zr_ConvertCsvStringToViInt32Array(0, nullptr, &ints, &count), ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(TakeRecordedError().elaboration,
            "Zr_ConvertCsvStringToViInt32Array: NULL inputString or intArray pointer");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Zr_ConvertCsvStringToViInt32Array(0, "1", nullptr, &count), ZR_ERROR_NULL_POINTER);
  // The earlier message was cleared when it was read, so this status can only come from the second
  // call.
  EXPECT_EQ(TakeRecordedError().primary, ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(Zr_ConvertCsvStringToViReal64Array(0, nullptr, &doubles, &count), ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(TakeRecordedError().elaboration,
            "Zr_ConvertCsvStringToViReal64Array: NULL inputString or dblArray pointer");
  // The count pointer is optional, unlike the text and the array.
  EXPECT_EQ(Zr_ConvertCsvStringToViReal64Array(0, "1", &doubles, nullptr), 0);
  EXPECT_EQ(doubles, std::vector<ViReal64>{1.0});
}

// Just the value 1 is written as ON. 257 is the telling case: its low byte is 1, so a comparison
// of that byte alone would get it wrong. A null prefix acts as an empty one, and an empty array
// leaves only the prefix.
TEST(BooleanArrayToString, OnlyOneIsOn) {
  const struct {
    const char* prefix;
    std::vector<ViBoolean> values;
    const char* expected;
  } cases[] = {
      {"CONF:X ", {1, 0, 2}, "CONF:X ON,OFF,OFF"},
      {"CONF:X ", {}, "CONF:X "},
      {nullptr, {1}, "ON"},
      {"", {257, 0xFFFF, 1}, "OFF,OFF,ON"},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    ASSERT_EQ(ZrCore_Convert_ViBooleanArray_To_String(0, c.values.data(), static_cast<ViInt32>(c.values.size()),
                                                      c.prefix, &text),
              0)
        << TakeRecordedError();
    EXPECT_EQ(text, c.expected);
  }
  std::string many;
  const std::vector<ViBoolean> thousand(1000, 1);
  ASSERT_EQ(ZrCore_Convert_ViBooleanArray_To_String(0, thousand.data(), 1000, "P ", &many), 0);
  // "P " takes 2 characters and each "ON," takes 3, less the comma missing after the last: 3001.
  EXPECT_EQ(many.size(), 2 + 3 * 1000 - 1);
  EXPECT_EQ(ZrCore_Convert_ViBooleanArray_To_String(0, nullptr, 2, "P", &many), ZR_ERROR_NULL_POINTER);
}

// The index counts items from 0 and the offset counts characters: in "a,bb,c" the item c has index
// 2 and offset 5. Empty items count too, so in "a,,c" it is again item 2, at offset 3. Only whole
// items match, so "b" is not found in "bb".
TEST(FindListItem, FindsWholeItemsWithoutRecording) {
  const struct {
    const char* list;
    char separator;
    const char* item;
    ViStatus status;
    ViInt32 index;
    ViInt32 offset;
  } cases[] = {
      {"a,bb,c", ',', "bb", 0, 1, 2},
      {"a,bb,c", ',', "c", 0, 2, 5},
      {"a,bb,c", ',', "a", 0, 0, 0},
      {"a,bb,c", ',', "b", ZR_ERROR_INVALID_VALUE, -1, -7},
      {"ab,abc", ',', "abc", 0, 1, 3},
      {"abc", ',', "ab", ZR_ERROR_INVALID_VALUE, -1, -7},
      {"IMS1;IMS2", ';', "IMS2", 0, 1, 5},
      {"a,bb,c", ',', "", ZR_ERROR_INVALID_VALUE, -1, -7},
      {"a,,c", ',', "c", 0, 2, 3},
      {nullptr, ',', "a", ZR_ERROR_NULL_POINTER, -1, -7},
  };
  for (const auto& c : cases) {
    // A failed search sets the index to -1 but leaves the offset as it was, which the -7 makes
    // visible.
    ViInt32 index = -7, offset = -7;
    EXPECT_EQ(ZrCoreInt_FindListItem(c.list, c.separator, c.item, &index, &offset), c.status) << c.item;
    EXPECT_EQ(index, c.index) << c.item;
    EXPECT_EQ(offset, c.offset) << c.item;
    EXPECT_EQ(TakeRecordedError().primary, 0) << "recorded a message for '" << c.item << "'";
  }
  // Both outputs may be null when only the status matters.
  EXPECT_EQ(ZrCoreInt_FindListItem("a,b", ',', "b", nullptr, nullptr), 0);
}

// The buffer size includes the terminator, so 5 leaves room for "aaa,". The count covers the whole
// response even when the text is cut. An empty first item is counted but adds no separator, so
// ",b" gives "b" and 2, whereas an empty item in the middle keeps its comma.
TEST(ParseCatalog, JoinsTrimmedUnquotedItemsWithinTheBuffer) {
  const struct {
    const char* response;
    ViInt32 bufferSize;
    const char* expected;
    ViInt32 count;
  } cases[] = {
      {"aaa,bbb", 5, "aaa,", 2},
      {"aaa,bbb", 8, "aaa,bbb", 2},
      {"aaa,bbb", 7, "aaa,bb", 2},
      {"'a.txt','b.txt'\n", 100, "a.txt,b.txt", 2},
      {" 'x' , \"y\" ", 100, "x,y", 2},
      {"  ", 10, "", 0},
      {"", 10, "", 0},
      {",b", 10, "b", 2},
      {"a,,b", 10, "a,,b", 3},
      {"aaaa", 3, "aa", 1},
      {"aaa,bbb", 1, "", 2},
      {"'it''s',x", 100, "'it''s',x", 2},
  };
  for (const auto& c : cases) {
    char list[128];
    std::memset(list, 'x', sizeof list);
    ViInt32 count = -1;
    ASSERT_EQ(ZrCore_ParseCatalog(c.response, c.bufferSize, list, &count), 0) << c.response;
    EXPECT_STREQ(list, c.expected) << "response [" << c.response << "] bufferSize " << c.bufferSize;
    EXPECT_EQ(count, c.count) << "response [" << c.response << "]";
    // The list buffer must stay larger than the largest size in the table, or this index would
    // fall outside it.
    EXPECT_EQ(list[c.bufferSize], 'x') << "wrote past bufferSize " << c.bufferSize;
  }
  char untouched = 'x';
  ViInt32 count = -1;
  // A size of 0 asks for the count alone: nothing is written, and the list may even be null. With
  // a positive size a null list is an error.
  EXPECT_EQ(ZrCore_ParseCatalog("a,b", 0, &untouched, &count), 0);
  EXPECT_EQ(untouched, 'x');
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ZrCore_ParseCatalog("a,b", 0, nullptr, nullptr), 0);
  EXPECT_EQ(ZrCore_ParseCatalog("a,b", 4, nullptr, &count), ZR_ERROR_NULL_POINTER);
}

}  // namespace
