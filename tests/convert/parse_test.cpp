// Text to numbers and booleans: special tokens, decimal syntax, based integers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "convert.h"

namespace {

// Checks how instrument text becomes integers, reals and booleans, and how numbers are formatted
// back into text. Most tests walk a table of inputs and expected results and print the input on a
// mismatch. The expected values show the order of interpretation: special tokens first, then based
// integers for the integer types, then a decimal prefix, with 0 when nothing matches. A separate
// test walks the exported token lists themselves, so the lists and the parsers are held to the
// same values.
constexpr ViInt32 kI32Min = std::numeric_limits<ViInt32>::min();
constexpr ViInt32 kI32Max = std::numeric_limits<ViInt32>::max();
constexpr ViInt64 kI64Min = std::numeric_limits<ViInt64>::min();
constexpr ViInt64 kI64Max = std::numeric_limits<ViInt64>::max();
constexpr ViReal64 kInf = std::numeric_limits<ViReal64>::infinity();

struct Int32Case {
  const char* text;
  ViInt32 expected;
};

// Decimals are cut toward zero ("-1.9" gives -1), and values outside the range give the minimum,
// even positive ones such as "2147483648". Tokens depend on case: "INF" gives the maximum, but
// "inf" ends at the minimum. Based digits are read up to the first invalid one, with blanks
// skipped: "#H1F" is 16 + 15 = 31, "#B1 01" is 5, and "#B102" stops at the 2 and gives binary 10,
// which is 2. "#HFFFFFFFF" fills all 32 bits and so reads as -1.
TEST(ParseViInt32, ConvertsTokensNumbersAndBasedForms) {
  const Int32Case cases[] = {
      {"NCAP", kI32Min},       {"INF", kI32Max},          {"OK", 2147483646},        {"OFF", -2147483647},
      {"-INFINITY", kI32Min},  {"UND", kI32Min},          {"Ulel", -2147483647},     {"ULEU", 2147483646},
      {"1.9E3", 1900},         {"-0.7", 0},               {"-1.9", -1},              {"  42", 42},
      {"42abc", 42},           {"+5", 5},                 {"--5", 0},                {"1.5e", 1},
      {"1,5", 1},              {"abc", 0},                {"", 0},                   {" NAN", 0},
      {"0x10", 0},             {"2147483647", kI32Max},   {"2147483648", kI32Min},   {"-2147483648", kI32Min},
      {"-2147483649", kI32Min}, {"1e10", kI32Min},        {"inf", kI32Min},          {"#H1F", 31},
      {"#Q17", 15},            {"#B1 01", 5},             {"#X1", 0},                {"#H", 0},
      {"#Hxyz", 0},            {"#H 1f", 31},             {"#H0x1F", 31},            {"#h1F", 0},
      {"#HFFFFFFFF", -1},      {"#H-1", -1},              {"#B", 0},                 {"#B102", 2},
      {"#Q8", 0},              {"#", 0},                  {"#B1111111111111111111111111111111111", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCore_ParseViInt32(c.text), c.expected) << "text '" << c.text << "'";
  EXPECT_EQ(ZrCore_ParseViInt32(nullptr), 0);
}

struct Int64Case {
  const char* text;
  ViInt64 expected;
};

// The same rules with 64-bit limits: "4294967296" now fits, while "9.3e18" lies above the maximum
// of about 9.22e18 and gives the minimum. "#Q777" is 7*64 + 7*8 + 7 = 511.
TEST(ParseViInt64, UsesTheSixtyFourBitValues) {
  const Int64Case cases[] = {
      {"NAN", kI64Min},
      {"+INF", kI64Max},
      {"-inf", kI64Min},
      {"ofl", kI64Max - 1},
      {"DC", kI64Min + 1},
      {"4294967296", 4294967296LL},
      {"1e18", 1000000000000000000LL},
      {"-2.5", -2},
      {"9.3e18", kI64Min},
      {"-9223372036854775808", kI64Min},
      {"#HFFFFFFFFFF", 0xFFFFFFFFFFLL},
      {"#H8000000000000000", kI64Min},
      {"#HFFFFFFFFFFFFFFFFF", -1},
      {"#Q777", 511},
      {"#B1111 0000", 240},
      {"#Z", 0},
      {"xyz", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCoreInt_ParseViInt64(c.text), c.expected) << "text '" << c.text << "'";
  EXPECT_EQ(ZrCoreInt_ParseViInt64(nullptr), 0);
}

struct Real64Case {
  const char* text;
  ViReal64 expected;
};

// Not-a-number tokens match only in listed spellings, so "nan" gives 9.91e37 but "nAn" gives 0.
// Infinity is accepted in mixed case and with trailing text, as in "-inFx". A leading blank is
// skipped before a number but prevents a token match, so " NAN" gives 0. An incomplete exponent is
// dropped: "1e+" is 1.0.
TEST(ParseViReal64, ConvertsTokensAndDecimalSyntax) {
  const Real64Case cases[] = {
      {"NAN", 9.91e37},    {"nan", 9.91e37},  {"NCAP", 9.91e37},   {"OFL", 1e299},      {"OK", 1e299},
      {"UFL", -1e299},     {"OFF", -1e299},   {"INF", kInf},       {"+INF", kInf},      {"-INF", -kInf},
      {"+infinity", kInf}, {"iNfInItY", kInf}, {"-inFx", -kInf},   {"9.91E37", 9.91e37}, {"1.25", 1.25},
      {" -3.5e-2xyz", -0.035}, {".5", 0.5},   {"5.", 5.0},         {"1e+", 1.0},        {"e5", 0.0},
      {"1,5", 1.0},        {"#H1F", 0.0},     {"nAn", 0.0},        {" NAN", 0.0},       {"0x10", 0.0},
      {"1e999", kInf},     {"-1e999", -kInf}, {"", 0.0},           {"-", 0.0},          {"+.e1", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCore_ParseViReal64(c.text), c.expected) << "text '" << c.text << "'";
  EXPECT_EQ(ZrCore_ParseViReal64(nullptr), 0.0);
  EXPECT_EQ(ZrCore_ParseViReal64("1e-999"), 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit can show that the sign was kept.
  EXPECT_TRUE(std::signbit(ZrCore_ParseViReal64("-0")));
}

struct BooleanCase {
  const char* text;
  ViBoolean expected;
};

// Without a token match, the text is true only when its integer part is above zero: "1.9" is 1,
// while "0.9" and "-1" are 0. A trailing blank spoils a token, so "on " is 0. The twenty-digit
// number exceeds 64 bits and must still count as positive.
TEST(ParseViBoolean, ConvertsTokensAndIntegers) {
  const BooleanCase cases[] = {
      {"All", 1},  {"NONE", 0}, {"2", 1},    {"-1", 0},   {"yes", 0},     {"ON", 1},     {"off", 0},
      {"VI_TRUE", 1}, {"VI_FALSE", 0}, {" 7", 1}, {"+3", 1}, {"0x1", 0}, {"00", 0}, {"007", 1},
      {"on ", 0},  {"1.9", 1},  {"0.9", 0},  {"-0", 0},   {"99999999999999999999", 1}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCore_ParseViBoolean(c.text), c.expected) << "text '" << c.text << "'";
  EXPECT_EQ(ZrCore_ParseViBoolean(nullptr), 0);
}

// Every token of every list, so a mistyped token cannot hide.
TEST(TokenLists, EveryTokenMapsToItsValue) {
  // The name serves only the failure messages. The two numbers are what each token in the list
  // must give as a 32-bit and as a 64-bit integer.
  struct ListCase {
    const char* name;
    const char* const* tokens;
    ViInt32 int32;
    ViInt64 int64;
  };
  const ListCase lists[] = {
      {"not-a-number", kZrNanTokens, kI32Min, kI64Min},
      {"plus infinity", kZrPlusInfTokens, kI32Max, kI64Max},
      {"minus infinity", kZrMinusInfTokens, kI32Min, kI64Min},
      {"overflow", kZrOverflowTokens, 2147483646, kI64Max - 1},
      {"underflow", kZrUnderflowTokens, -2147483647, kI64Min + 1},
  };
  for (const auto& list : lists) {
    // The lists end with a null pointer, which is what stops this loop and the ones below.
    for (const char* const* token = list.tokens; *token; ++token) {
      // Numbers skip the token tables: a token that looks like a number would be missed.
      const char* word = (**token == '+' || **token == '-') ? *token + 1 : *token;
      // The cast matters because isalpha is undefined for negative character values.
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(*word))) << list.name << " '" << *token << "'";
      EXPECT_EQ(ZrCore_ParseViInt32(*token), list.int32) << list.name << " '" << *token << "'";
      EXPECT_EQ(ZrCoreInt_ParseViInt64(*token), list.int64) << list.name << " '" << *token << "'";
    }
  }
  for (const char* const* token = kZrNanTokens; *token; ++token) EXPECT_EQ(ZrCore_ParseViReal64(*token), 9.91e37);
  for (const char* const* token = kZrPlusInfTokens; *token; ++token) EXPECT_EQ(ZrCore_ParseViReal64(*token), kInf);
  for (const char* const* token = kZrMinusInfTokens; *token; ++token) {
    EXPECT_EQ(ZrCore_ParseViReal64(*token), -kInf) << *token;
  }
  for (const char* const* token = kZrTrueTokens; *token; ++token) EXPECT_EQ(ZrCore_ParseViBoolean(*token), 1);
  for (const char* const* token = kZrFalseTokens; *token; ++token) EXPECT_EQ(ZrCore_ParseViBoolean(*token), 0);
  // These positions pin the length and order of the lists: a token added or removed ahead of one
  // of these entries would shift its index.
  EXPECT_EQ(ZrCore_FindStringIndex(kZrNanTokens, "UND"), 12);
  EXPECT_EQ(ZrCore_FindStringIndex(kZrTrueTokens, "all"), 10);
  EXPECT_EQ(ZrCore_FindStringIndex(kZrFalseTokens, "none"), 10);
}

// The comparison respects case, so "AUTO" and "auto" are separate entries at 0 and 2. Neither a
// prefix ("AUT") nor a longer word ("MANUAL") matches, and a null list or text gives -1 like a
// missing token.
TEST(FindStringIndex, MatchesWholeTokensExactly) {
  const char* const list[] = {"AUTO", "MAN", "auto", nullptr};
  EXPECT_EQ(ZrCore_FindStringIndex(list, "AUTO"), 0);
  EXPECT_EQ(ZrCore_FindStringIndex(list, "auto"), 2);
  EXPECT_EQ(ZrCore_FindStringIndex(list, "AUT"), -1);
  EXPECT_EQ(ZrCore_FindStringIndex(list, "MANUAL"), -1);
  EXPECT_EQ(ZrCore_FindStringIndex(list, ""), -1);
  EXPECT_EQ(ZrCore_FindStringIndex(list, nullptr), -1);
  EXPECT_EQ(ZrCore_FindStringIndex(nullptr, "AUTO"), -1);
}

// Digits beyond the twelfth are rounded away: 123456789012345 becomes 1.23456789012E+14. Trailing
// zeros are dropped, so -2.0 is "-2", and infinity prints in capitals.
TEST(FormatReal64, TwelveSignificantDigits) {
  const struct {
    ViReal64 value;
    const char* expected;
  } cases[] = {
      {1.5, "1.5"}, {0.1, "0.1"}, {-2.0, "-2"}, {1e-20, "1E-20"}, {123456789012345.0, "1.23456789012E+14"},
      {9.91e37, "9.91E+37"}, {kInf, "INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZrCoreInt_FormatReal64(c.value), c.expected) << c.value;
}

TEST(FormatNeutral, FormatsLongTextsAndCuts) {
  const std::string longWord(1000, 'a');
  // The result has 7 + 1000 + 4 = 1011 characters, well under the limit, so nothing may be cut.
  EXPECT_EQ(ZrCoreInt_FormatNeutral(4095, "CONF:X %s,%.12lG", longWord.c_str(), 2.5), "CONF:X " + longWord + ",2.5");
  // The limit counts characters of the result: "12345-678" cut at 5 leaves "12345", and a limit of
  // 0 leaves an empty text.
  EXPECT_EQ(ZrCoreInt_FormatNeutral(5, "%ld-%ld", 12345L, 678L), "12345");
  EXPECT_EQ(ZrCoreInt_FormatNeutral(0, "%s", "x"), "");
}

}  // namespace
