// The skeleton's pure pieces: composed commands with their quoting, the
// quoted-tuple and fixed-field grammars and the substring lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "skeleton.h"
#include "status.h"

namespace tvx {
namespace {

// Must stay an aggregate: with brace initialization the arrays behind args live as long as the
// cases array. Passed through a constructor, they would be gone after the initialization, and args
// would dangle.
struct ComposeCase {
  const char* format;
  std::initializer_list<Arg> args;
  const char* expected;
};

// A string between two equal quotes has that quote character doubled, so it's becomes 'it''s',
// while the other kind of quote inside it is left alone. Without matching quotes around the field
// the text is inserted unchanged. A null string and a missing argument both give nothing, and "%%"
// gives a single percent sign.
TEST(ComposeTest, FieldsAndQuoting) {
  const ComposeCase cases[] = {
      {"CONF:DATA:CONT:DNS:LOC:ADD '%s','%s'", {"a.test", "10.0.0.1"}, "CONF:DATA:CONT:DNS:LOC:ADD 'a.test','10.0.0.1'"},
      {"X '%s'", {"it's"}, "X 'it''s'"},
      {"X \"%s\"", {"say \"hi\" 'x'"}, "X \"say \"\"hi\"\" 'x'\""},
      {"X %s", {"a'b"}, "X a'b"},  // not between quotes: unchanged
      {"X '%s\"", {"a'b\"c"}, "X 'a'b\"c\""},  // mismatched quotes: not string data
      {"X '%s','%s',%s,%ld", {"n", "d", "TCP", 5060}, "X 'n','d',TCP,5060"},
      {"X %ld,%ld", {-2147483647 - 1, 7}, "X -2147483648,7"},
      {"X %s", {static_cast<const char*>(nullptr)}, "X "},
      {"X 100%% %s", {"y"}, "X 100% y"},
      {"X %s,%s", {"only"}, "X only,"},
      {"IMS%ld,VS%ld", {2, 7}, "IMS2,VS7"},
      {"FETC:DATA:MEAS%d:IPER:PACK?", {16}, "FETC:DATA:MEAS16:IPER:PACK?"},
      {"X %f %", {}, "X %f %"},  // other conversions stay as written
  };
  for (const ComposeCase& c : cases) EXPECT_EQ(Compose(c.format, c.args, 4095), c.expected) << c.format;
}

// The limit applies to the whole command, not to one argument. Uncut, the first command would have
// 3 + 5000 + 1 = 5004 characters, so the cut to 4095 also loses the closing quote.
TEST(ComposeTest, CutAtTheLimit) {
  const std::string longText(5000, 'a');
  EXPECT_EQ(Compose("X '%s'", {longText.c_str()}, 4095).size(), 4095u);
  EXPECT_EQ(Compose("ABCDEF", {}, 3), "ABC");
}

TEST(OnOffTest, OnlyZeroIsOff) {
  EXPECT_STREQ(OnOff(0), "OFF");
  EXPECT_STREQ(OnOff(1), "ON");
  EXPECT_STREQ(OnOff(2), "ON");
}

// The position in the list is the value stored for a token: UDP is 0 and TCP is 1. The closing
// nullptr marks the end, as no length is passed along.
constexpr const char* kProtocols[] = {"UDP", "TCP", nullptr};

TEST(TokenAtTest, OutsideTheListIsEmpty) {
  EXPECT_STREQ(TokenAt(kProtocols, 1), "TCP");
  // Index 2 is the closing nullptr itself. It must give an empty string, not a null pointer.
  EXPECT_STREQ(TokenAt(kProtocols, 2), "");
  EXPECT_STREQ(TokenAt(kProtocols, -1), "");
}

// The order of the list decides, not the best match, so a list in which one entry is part of
// another gives the earlier one. The comparison is case-sensitive, and a null token or a null list
// counts as not found.
TEST(FindSubstringIndexTest, FirstListEntryInsideTheToken) {
  constexpr const char* kResults[] = {"OK", "NOK", "NONE", nullptr};
  EXPECT_EQ(FindSubstringIndex("\"NOK\"", kResults), 0);  // "OK" is inside "NOK" and comes first
  EXPECT_EQ(FindSubstringIndex(" NONE ", kResults), 2);
  EXPECT_EQ(FindSubstringIndex("ok", kResults), -1);
  EXPECT_EQ(FindSubstringIndex(nullptr, kResults), -1);
  EXPECT_EQ(FindSubstringIndex("OK", nullptr), -1);
}

// Two string columns, a protocol token and a port, as the application table.
struct ListCase {
  const char* name;
  const char* response;
  ViInt32 arraySize;
  ViInt32 bufferSize;
  ViStatus status;
  const char* names;  // null: not written
  const char* domains;
  // -7 is the value set before the call, so it stands for a count that was not written.
  ViInt32 count;
  // -1 marks an entry that the parser must leave untouched.
  ViInt32 firstProtocols[3];
};

// Strings and the count are delivered only when the whole response parses, but tokens and numbers
// are stored as they are read. In MissingField the second entry lacks its port: the status is an
// error and names and count stay untouched, yet protocols already holds 0 and 1. CutToBufferSize
// shows the text limit: "alpha,beta" in 8 bytes becomes "alpha,b" plus the NUL, and the count is
// still 2.
TEST(QuotedTupleTest, Cases) {
  const ListCase cases[] = {
      {"Two", "\"a\",\"x.test\",UDP,53,\"b\",\"y.test\",TCP,80", 8, 64, 0, "a,b", "x.test,y.test", 2, {0, 1, -1}},
      {"LineFeedsAndEmptyTokens", "\"a\",,\"x\"\n,TCP,,1\n", 8, 64, 0, "a", "x", 1, {1, -1, -1}},
      {"Empty", "", 8, 64, 0, "", "", 0, {-1, -1, -1}},
      {"LongerThanArraySize", "\"a\",\"x\",UDP,1,\"b\",\"y\",TCP,2,\"c\",\"z\",UDP,3", 2, 64, 0, "a,b", "x,y", 2,
       {0, 1, -1}},
      {"BufferSizeOne", "\"a\",\"x\",UDP,1", 8, 1, 0, "", "", 0, {0, -1, -1}},
      {"CutToBufferSize", "\"alpha\",\"x\",UDP,1,\"beta\",\"y\",UDP,2", 8, 8, 0, "alpha,b", "x,y", 2, {0, 0, -1}},
      {"UnquotedFirstFieldEndsTheList", "\"a\",\"x\",UDP,1,b,\"y\",TCP,2", 8, 64, 0, "a", "x", 1, {0, -1, -1}},
      {"EmptyQuotesEndTheList", "\"\",\"x\",UDP,1", 8, 64, 0, "", "", 0, {-1, -1, -1}},
      {"UnquotedLaterStringAddsOnlyTheComma", "\"a\",x,UDP,1,\"b\",\"y\",UDP,2", 8, 64, 0, "a,b", ",y", 2,
       {0, 0, -1}},
      {"MissingField", "\"a\",\"x\",UDP,1,\"b\",\"y\",TCP", 8, 64, TVX_ERROR_RESPONSE_INCORRECT, nullptr, nullptr, -7,
       {0, 1, -1}},
      {"UnknownTokenInThirdEntry", "\"a\",\"x\",UDP,1,\"b\",\"y\",TCP,2,\"c\",\"z\",udp,3", 8, 64,
       TVX_ERROR_RESPONSE_INCORRECT, nullptr, nullptr, -7, {0, 1, -1}},
      {"NegativePort", "\"a\",\"x\",UDP,-5", 8, 64, TVX_ERROR_RESPONSE_INCORRECT, nullptr, nullptr, -7,
       {0, -1, -1}},
  };
  for (const ListCase& c : cases) {
    char names[64], domains[64];
    // The fill makes both rules visible: after a success the buffer must hold NUL up to
    // bufferSize, and after a failure the X must still be there.
    memset(names, 'X', sizeof names);
    memset(domains, 'X', sizeof domains);
    // The numeric arrays hold three entries while most cases pass an arraySize of 8. A new case
    // must therefore have at most three entries in its response, or a smaller arraySize.
    ViInt32 protocols[3] = {-1, -1, -1}, ports[3] = {-1, -1, -1}, count = -7;
    EXPECT_EQ(ParseQuotedTuples(c.response, c.arraySize, c.bufferSize,
                                {TextField(names), TextField(domains), TokenField(kProtocols, protocols),
                                 CountField(ports)},
                                &count),
              c.status)
        << c.name;
    if (c.names) {
      EXPECT_STREQ(names, c.names) << c.name;
      EXPECT_STREQ(domains, c.domains) << c.name;
      // The rest of the caller's buffer is NUL.
      for (ViInt32 i = static_cast<ViInt32>(strlen(names)); i < c.bufferSize; ++i) ASSERT_EQ(names[i], '\0') << c.name;
    } else {
      EXPECT_EQ(names[0], 'X') << c.name << ": strings are not written after a failure";
    }
    EXPECT_EQ(count, c.count) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(protocols[i], c.firstProtocols[i]) << c.name << " entry " << i;
  }
}

// With a bufferSize of 0 there is no room even for a NUL, so the text targets are not touched and
// one of them may be null. The call still succeeds and sets the count to 0.
TEST(QuotedTupleTest, NothingIsWrittenBelowBufferSizeOne) {
  char names[4] = {'X', 'X', 'X', 'X'};
  ViInt32 count = -7;
  EXPECT_EQ(ParseQuotedTuples("\"a\",\"b\"", 4, 0, {TextField(names), TextField(nullptr)}, &count), 0);
  EXPECT_EQ(names[0], 'X');
  EXPECT_EQ(count, 0);
}

// Commas and line feeds separate alike, and runs of them give no empty tokens. Blanks belong to
// the token and are kept.
TEST(SplitResponseTest, CommasAndLineFeedsEmptyTokensSkipped) {
  EXPECT_EQ(SplitResponse("a,,b\n\nc,"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitResponse(" a , b"), (std::vector<std::string>{" a ", " b"}));
  EXPECT_TRUE(SplitResponse("").empty());
  EXPECT_TRUE(SplitResponse(",\n,").empty());
}

// A contained token is looked up as a substring: "NOK" in its quotes gives 0 because "OK" comes
// first in the list, and INVALID gives 2 through INV. An unknown text stores -1 and leaves the
// status at 0. The starting 9 shows that all three were written.
TEST(FixedFieldTest, ContainedTokensNeverFail) {
  constexpr const char* kStates[] = {"OK", "NOK", "INV", nullptr};
  ViInt32 first = 9, second = 9, third = 9;
  EXPECT_EQ(ParseFixedFields("\"NOK\",INVALID,what",
                             {ContainedTokenField(kStates, &first), ContainedTokenField(kStates, &second),
                              ContainedTokenField(kStates, &third)}),
            0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, -1);
}

// Fields are matched to the response by position, and tokens beyond the last field are ignored.
// Here FAIL gives index 2, 2.5E3 gives 2500, and ON replaces the starting 9 with VI_TRUE.
TEST(FixedFieldTest, ValuesInOrder) {
  constexpr const char* kResults[] = {"NONE", "SUCC", "FAIL", nullptr};
  ViInt32 result = -1, number = -1;
  ViReal64 real = -1;
  ViBoolean flag = 9;
  EXPECT_EQ(ParseFixedFields("FAIL,-12,2.5E3,ON,ignored",
                             {TokenField(kResults, &result), Int32Field(&number), Real64Field(&real), OnField(&flag)}),
            0);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(number, -12);
  EXPECT_DOUBLE_EQ(real, 2500.0);
  EXPECT_EQ(flag, VI_TRUE);

  // There is no rollback: SUCC replaces the earlier 2 with 1 before the missing number is noticed,
  // so outputs may be partly updated after an error.
  EXPECT_EQ(ParseFixedFields("SUCC", {TokenField(kResults, &result), Int32Field(&number)}),
            TVX_ERROR_RESPONSE_INCORRECT);
  EXPECT_EQ(result, 1);  // stored before the missing field
  EXPECT_EQ(ParseFixedFields("", {TokenField(kResults, &result)}), TVX_ERROR_RESPONSE_INCORRECT);
  // Unlike ContainedTokenField, TokenField makes an unknown token an error, as "OK" is not in this
  // list.
  EXPECT_EQ(ParseFixedFields("OK", {TokenField(kResults, &result)}), TVX_ERROR_RESPONSE_INCORRECT);
}

}  // namespace
}  // namespace tvx
