/*
 * Runs a range-table engine through rows of cases and then checks the driver's own tables against
 * the same lookups. Discrete tables are searched in both directions, from value to token and from
 * token to value. Ranged and coerced tables go through the range check and the coercion, which
 * take the table from an attribute and the value through an untyped pointer. Failures are judged
 * by status and by the recorded error, which TakeError fetches and clears, so it has to run
 * between cases that look at the error. The small tables at the top provoke situations such as
 * ties, prefixes, missing entries and an unknown kind.
 */
#include "rangetable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "range_tables.h"
#include "status.h"
#include "table_test_support.h"

namespace {

constexpr ZrCoreRangeTableEntry kRealEntries[] = {ZrDiscreteEntry(1.0, "A"), ZrDiscreteEntry(2.5, "B"),
                                                   kZrRangeTableEnd};
constexpr ZrCoreRangeTable kRealTable = {.kind = ZR_RT_DISCRETE, .entries = kRealEntries};

// Both entries lie within 0.001 of 1.0004: the first one listed wins.
constexpr ZrCoreRangeTableEntry kCloseEntries[] = {ZrDiscreteEntry(1.0, "FIRST"), ZrDiscreteEntry(1.0008, "SECOND"),
                                                    kZrRangeTableEnd};
constexpr ZrCoreRangeTable kCloseTable = {.kind = ZR_RT_DISCRETE, .entries = kCloseEntries};

// "AUT" is a prefix of "AUTO" and comes first.
constexpr ZrCoreRangeTableEntry kPrefixEntries[] = {ZrDiscreteEntry(4, "AUT"), ZrDiscreteEntry(9, "AUTO"),
                                                     kZrRangeTableEnd};
constexpr ZrCoreRangeTable kPrefixTable = {.kind = ZR_RT_DISCRETE, .entries = kPrefixEntries};

// A table holding nothing but its end entry is valid: lookups in it fail with an invalid value,
// not with an invalid table.
constexpr ZrCoreRangeTableEntry kEmptyEntries[] = {kZrRangeTableEnd};
constexpr ZrCoreRangeTable kEmptyTable = {.kind = ZR_RT_DISCRETE, .entries = kEmptyEntries};

// The third number is the value coerced to. The first two do not decide the result, as the
// unordered table below shows with 0 and 0 in each entry.
constexpr ZrCoreRangeTableEntry kCoercedEntries[] = {ZrCoercedEntry(0, 15, 10), ZrCoercedEntry(15, 25, 20),
                                                      ZrCoercedEntry(25, 40, 30), kZrRangeTableEnd};
constexpr ZrCoreRangeTable kCoercedTable = {.kind = ZR_RT_COERCED, .entries = kCoercedEntries};
// Entries out of order: the smallest and largest are found over all of them.
constexpr ZrCoreRangeTableEntry kUnorderedCoercedEntries[] = {ZrCoercedEntry(0, 0, 30), ZrCoercedEntry(0, 0, 10),
                                                               ZrCoercedEntry(0, 0, 20), kZrRangeTableEnd};
constexpr ZrCoreRangeTable kUnorderedCoercedTable = {.kind = ZR_RT_COERCED, .entries = kUnorderedCoercedEntries};

// Limits of 1e11 do not fit in 32 bits, so a 64-bit check that narrowed its limits would give
// wrong answers here.
constexpr ZrCoreRangeTableEntry kWideEntries[] = {ZrRangedEntry(-1e11, 1e11), kZrRangeTableEnd};
constexpr ZrCoreRangeTable kWideTable = {.kind = ZR_RT_RANGED, .entries = kWideEntries};
// Unlike a table with only an end entry, a null entry pointer makes the table itself invalid.
constexpr ZrCoreRangeTable kRangedWithoutEntries = {.kind = ZR_RT_RANGED, .entries = nullptr};
// The entries are valid here, so the kind alone must cause the refusal.
constexpr ZrCoreRangeTable kUnknownKind = {.kind = 7, .entries = kEmptyEntries};

class RangeTableTest : public ::testing::Test {
 protected:
  // Drops whatever error an earlier test left behind, since these tests share the recorded error
  // by working without a session.
  void SetUp() override { TakeError(); }
};

// ---- value to token -------------------------------------------------------

struct ValueToTokenCase {
  const char* what;
  const ZrCoreRangeTable* table;
  ViInt32 dataType;
  // Passed as a double for integer lookups too; the lookup does the truncation itself.
  ViReal64 value;
  ViReal64 precision;
  // Compared with the returned status and, for a failure, with the recorded primary error as well.
  ViStatus status;
  const char* token;  // expected on success
};

// The precision rows work on differences: 1.0004 is 0.0004 away from 1.0 and matches within 0.001,
// while 1.002 is 0.002 away and does not. Integer lookups truncate before comparing, so 2.9 finds
// the entry for 2 and -0.7 finds the one for 0.
const ValueToTokenCase kValueToToken[] = {
    {"integer equality", &rtContImsVirtSign, ZR_VAL_INT32, 6, kZrExactPrecision, 0, "WOTPrec183"},
    {"gap in the values", &rtContImsVirtSign, ZR_VAL_INT32, 5, kZrExactPrecision, ZR_ERROR_INVALID_VALUE, nullptr},
    {"integer is truncated first", &rtContImsVirtSign, ZR_VAL_INT32, 2.9, kZrExactPrecision, 0, "SIMP"},
    {"negative truncates toward zero", &rtContImsSmsSendStat, ZR_VAL_INT32, -0.7, kZrExactPrecision, 0, "NONE"},
    {"negative value", &rtContImsSmsSendStat, ZR_VAL_INT32, -1, kZrExactPrecision, 0, "INV"},
    {"double within precision", &kRealTable, ZR_VAL_REAL64, 1.0004, 0.001, 0, "A"},
    {"double outside precision", &kRealTable, ZR_VAL_REAL64, 1.002, 0.001, ZR_ERROR_INVALID_VALUE, nullptr},
    {"double exact precision", &kRealTable, ZR_VAL_REAL64, 2.5, kZrExactPrecision, 0, "B"},
    {"first match wins", &kCloseTable, ZR_VAL_REAL64, 1.0004, 0.001, 0, "FIRST"},
    {"NaN matches nothing", &kRealTable, ZR_VAL_REAL64, NAN, 0.001, ZR_ERROR_INVALID_VALUE, nullptr},
    {"empty table", &kEmptyTable, ZR_VAL_INT32, 0, kZrExactPrecision, ZR_ERROR_INVALID_VALUE, nullptr},
    {"string type refused", &rtContStat, ZR_VAL_STRING, 0, kZrExactPrecision, ZR_ERROR_INVALID_TYPE, nullptr},
    {"boolean type refused", &rtContStat, ZR_VAL_BOOLEAN, 0, kZrExactPrecision, ZR_ERROR_INVALID_TYPE, nullptr},
};

TEST_F(RangeTableTest, ValueToToken) {
  for (const auto& c : kValueToToken) {
    const char* token = "untouched";
    const ViStatus status =
        ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, c.table, c.dataType, c.value, c.precision, &token);
    // Taken on every row, even after a success, because an error left over from one row would
    // break the empty-elaboration check of the next successful one.
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.what << ": " << error.elaboration;
    if (c.status == 0) {
      EXPECT_STREQ(c.token, token) << c.what;
      // A successful lookup must not leave text behind, not even from a search that passed over
      // entries which did not match.
      EXPECT_EQ("", error.elaboration) << c.what;
    } else {
      EXPECT_EQ(Hex(c.status), Hex(error.primary)) << c.what;
    }
  }
}

// The type is refused before the token is needed, so a null output pointer is accepted here. Only
// part of the elaboration is searched for, but the function name inside it has to match literally.
TEST_F(RangeTableTest, TypeRefusalNamesTheLookup) {
  EXPECT_EQ(ZR_ERROR_INVALID_TYPE,
            ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, &rtContStat, ZR_VAL_STRING, 0, 0.001, nullptr));
  EXPECT_NE(std::string::npos,
            TakeError().elaboration.find(
                "ZrCoreInt_FindDiscreteRangeTableCmdString only accepts type ZR_VAL_INT32 and ZR_VAL_REAL64"));
}

struct NotInListCase {
  const ZrCoreRangeTable* table;
  ViInt32 dataType;
  ViReal64 value;
  // The complete elaboration, compared for equality, so a changed space or line feed fails the
  // row.
  const char* message;
};

// The message shows the value that was really compared: 7.8 appears as 7 for an integer lookup.
// Doubles are printed with 12 significant digits, which turns 0.1234567890123456 into
// 0.123456789012. Each entry brings its own leading line feed, so an empty table leaves the
// heading without a trailing one.
const NotInListCase kNotInList[] = {
    {&rtContImsVirtBeh, ZR_VAL_INT32, 7,
     "Entered integer value 7 is not in the list of the recognized discrete integer values:\n"
     "0: [ ANSW ]\n1: [ NOAN ]\n2: [ DECL ]\n3: [ BUSY ]\n4: [ BEFR ]\n5: [ AFTR ]\n6: [ CD ]"},
    {&rtContImsVirtBeh, ZR_VAL_INT32, 7.8,
     "Entered integer value 7 is not in the list of the recognized discrete integer values:\n"
     "0: [ ANSW ]\n1: [ NOAN ]\n2: [ DECL ]\n3: [ BUSY ]\n4: [ BEFR ]\n5: [ AFTR ]\n6: [ CD ]"},
    {&kRealTable, ZR_VAL_REAL64, 3.25,
     "Entered double value 3.25 is not in the list of the recognized discrete float values:\n1: [ A ]\n2.5: [ B ]"},
    {&kRealTable, ZR_VAL_REAL64, 0.1234567890123456,
     "Entered double value 0.123456789012 is not in the list of the recognized discrete float values:\n"
     "1: [ A ]\n2.5: [ B ]"},
    {&kEmptyTable, ZR_VAL_INT32, 3,
     "Entered integer value 3 is not in the list of the recognized discrete integer values:"},
};

TEST_F(RangeTableTest, NotInListMessageListsEveryEntryOnItsOwnLine) {
  for (const auto& c : kNotInList) {
    // No row finds a match, so the null token pointer is never needed for a result.
    EXPECT_EQ(ZR_ERROR_INVALID_VALUE,
              ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, c.table, c.dataType, c.value, kZrExactPrecision, nullptr));
    EXPECT_EQ(c.message, TakeError().elaboration);
  }
}

// ---- token to value -------------------------------------------------------

struct TokenToValueCase {
  const char* what;
  const ZrCoreRangeTable* table;
  const char* response;
  // When true, a token matches if the response begins with it; when false, the whole response must
  // equal the token.
  ViBoolean longResponses;
  ViStatus status;
  // Looked at only when status is 0.
  ViReal64 value;
};

// With long responses on, the order of entries matters: "AUTO" begins with "AUT", which is listed
// first, so the result is 4 and the exact entry for 9 is not reached. The match works one way
// only: "PENDING" begins with "PEND", but "PEN" is shorter than the token and fails. A null
// response counts as an unknown one and is reported in the same way.
const TokenToValueCase kTokenToValue[] = {
    {"exact token", &rtContStat, "PEND", VI_FALSE, 0, 2},
    {"case-sensitive", &rtContStat, "pend", VI_FALSE, ZR_ERROR_INVALID_VALUE, 0},
    {"exact needs the whole token", &rtContStat, "PENDING", VI_FALSE, ZR_ERROR_INVALID_VALUE, 0},
    {"prefix off: only AUTO matches AUTO", &kPrefixTable, "AUTO", VI_FALSE, 0, 9},
    {"prefix on: earlier AUT wins", &kPrefixTable, "AUTO", VI_TRUE, 0, 4},
    {"prefix on: long response", &rtContStat, "PENDING", VI_TRUE, 0, 2},
    {"prefix on: shorter response than token", &rtContStat, "PEN", VI_TRUE, ZR_ERROR_INVALID_VALUE, 0},
    {"negative value", &rtContImsVoicCallStat, "INV", VI_FALSE, 0, -1},
    {"mixed-case token", &rtContEpdgIkePrf, "ePDGIKEPRF", VI_FALSE, 0, 2},
    {"empty response", &rtContStat, "", VI_FALSE, ZR_ERROR_INVALID_VALUE, 0},
    {"null response", &rtContStat, nullptr, VI_FALSE, ZR_ERROR_INVALID_VALUE, 0},
    {"table with only the end entry", &kEmptyTable, "ON", VI_FALSE, ZR_ERROR_INVALID_VALUE, 0},
};

TEST_F(RangeTableTest, TokenToValue) {
  for (const auto& c : kTokenToValue) {
    // A value no row expects, so a lookup that writes its output before failing is noticed.
    ViReal64 value = 12345.0;
    const ViStatus status =
        ZrCoreInt_FindDiscreteRangeTableValue(kNoSession, c.table, c.response, c.longResponses, &value);
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.what << ": " << error.elaboration;
    EXPECT_EQ(c.status == 0 ? c.value : 12345.0, value) << c.what << " (a failure leaves the value alone)";
  }
}

// This message lists the tokens alone, on one line between quotes, unlike the value lookup, which
// prints a line with value and token for each entry.
TEST_F(RangeTableTest, UnknownResponseMessageListsTheTokens) {
  EXPECT_EQ(ZR_ERROR_INVALID_VALUE,
            ZrCoreInt_FindDiscreteRangeTableValue(kNoSession, &rtContImsPcscStat, "BAD", VI_FALSE, nullptr));
  const RecordedError error = TakeError();
  EXPECT_EQ(Hex(ZR_ERROR_INVALID_VALUE), Hex(error.primary));
  EXPECT_EQ("Cannot find the instrument response 'BAD' in the list of recognized values: ' OFF, RUNN, ERR '",
            error.elaboration);
}

// ---- listing --------------------------------------------------------------

struct ListingCase {
  const char* what;
  const ZrCoreRangeTable* table;
  ViInt32 dataType;
  // Text already in the buffer; the listing is appended to it and must keep it.
  const char* before;
  // The size told to the function, terminator included; the real buffer is larger.
  ViInt32 bufferSize;
  // The number of entries gone through, which stays the same when the text is cut.
  ViInt32 count;
  const char* after;
};

// With a size of 12, 11 characters can stay: the 7 of "Values:" and the 4 of a line feed and "0:
// ". With a size of 8 the 7 characters and their terminator already fill the buffer, so nothing is
// added. Both rows still return 2, so the count cannot be used to detect a cut.
const ListingCase kListing[] = {
    {"integer lines", &rtContImsUautKtyp, ZR_VAL_INT32, "Values:", 100, 2, "Values:\n0: [ OPC ]\n1: [ OP ]"},
    {"no line feed before the first item of an empty text", &rtContImsUautKtyp, ZR_VAL_INT32, "", 100, 2,
     "0: [ OPC ]\n1: [ OP ]"},
    {"negative values", &rtContImsSmsSendStat, ZR_VAL_INT32, "", 100, 5,
     "-1: [ INV ]\n0: [ NONE ]\n1: [ SIPR ]\n2: [ SCOM ]\n3: [ SFA ]"},
    {"double lines", &kRealTable, ZR_VAL_REAL64, "x", 100, 2, "x\n1: [ A ]\n2.5: [ B ]"},
    {"string form", &rtContEpdgStat, ZR_VAL_STRING, "In: ", 100, 7, "In: ' OFF, ON, PEND, ADJ, AUT, COUP, INV '"},
    {"raw string form", &rtContImsUautKtyp, ZR_VAL_RAWSTRING, "", 100, 2, "' OPC, OP '"},
    {"other types append nothing", &rtContImsUautKtyp, ZR_VAL_BOOLEAN, "keep", 100, 0, "keep"},
    {"cut at bufferSize - 1", &rtContImsUautKtyp, ZR_VAL_INT32, "Values:", 12, 2, "Values:\n0: "},
    {"full buffer stays as it is", &rtContImsUautKtyp, ZR_VAL_INT32, "Values:", 8, 2, "Values:"},
};

TEST_F(RangeTableTest, AppendRecognizedValues) {
  for (const auto& c : kListing) {
    // The 16 extra bytes hold a marker that must survive, which shows a write past the stated size
    // even in a build without a sanitizer.
    std::vector<char> buffer(static_cast<size_t>(c.bufferSize) + 16, '#');
    strcpy(buffer.data(), c.before);
    EXPECT_EQ(c.count, ZrCoreInt_AppendRecognizedValues(c.table, c.dataType, c.bufferSize, buffer.data())) << c.what;
    EXPECT_STREQ(c.after, buffer.data()) << c.what;
    // Starts at the first byte the function may not touch, not after the text, since the bytes in
    // between are the function's to use.
    for (size_t i = static_cast<size_t>(c.bufferSize); i < buffer.size(); ++i)
      ASSERT_EQ('#', buffer[i]) << c.what << ": written past bufferSize at " << i;
  }
}

TEST_F(RangeTableTest, ListingItemsAreCutAt254Characters) {
  const std::string longToken(400, 'T');
  // The entry holds a pointer to the characters, so longToken has to outlive the table.
  const ZrCoreRangeTableEntry entries[] = {ZrDiscreteEntry(1, longToken.c_str()), kZrRangeTableEnd};
  const ZrCoreRangeTable table = {.kind = ZR_RT_DISCRETE, .entries = entries};
  std::string text;
  ZrCoreInt_AppendRecognizedValues(&table, ZR_VAL_INT32, kZrElaborationMax, text);
  // The text starts empty, so no line feed is counted. The opening "1: [ " takes 5 characters and
  // leaves 249 for the token, so the closing bracket is lost as well.
  EXPECT_EQ(254u, text.size());
  EXPECT_EQ("1: [ TTT", text.substr(0, 8));
}

TEST_F(RangeTableTest, ListingRefusesUnusableBuffers) {
  // Deliberately without a terminator: a function that looked for the end of the existing text
  // without regard to the size would read past this single byte.
  char one[1] = {'x'};
  // With a size of 0 not even a terminator may be written, so the byte keeps its value.
  EXPECT_EQ(0, ZrCoreInt_AppendRecognizedValues(&rtContStat, ZR_VAL_INT32, 0, one));
  EXPECT_EQ('x', one[0]);
  // The cast picks the form for character buffers, as the listing can also append to a
  // std::string.
  EXPECT_EQ(0, ZrCoreInt_AppendRecognizedValues(&rtContStat, ZR_VAL_INT32, 10, static_cast<char*>(nullptr)));
  // One byte has room for the terminator only, yet the seven entries are still counted.
  EXPECT_EQ(7, ZrCoreInt_AppendRecognizedValues(&rtContStat, ZR_VAL_INT32, 1, one));
  EXPECT_EQ('\0', one[0]);
}

// ---- range check ----------------------------------------------------------

struct CheckCase {
  const char* what;
  const ZrCoreRangeTable* table;
  ViInt32 dataType;
  ViReal64 value;  // converted to the attribute's type
  ViStatus status;
  // An empty string differs from null here: it demands that no elaboration was recorded.
  const char* message;  // null: not compared
};

// An integer check converts the limits first: 0.2..10 becomes 0..10, so 0 passes, and a limit
// beyond 32 bits becomes 2147483647, so the largest integer passes. A range of 0..0 is a real
// range that admits only 0, not a sign for "no limits". Discrete doubles use the attribute's
// precision: 2.5009 is 0.0009 away from 2.5 and passes, 2.502 is 0.002 away and fails. An
// attribute without a table accepts its value.
const CheckCase kChecks[] = {
    {"ranged lower limit", &rtContMtu, ZR_VAL_INT32, 552, 0, nullptr},
    {"ranged upper limit", &rtContMtu, ZR_VAL_INT32, 4096, 0, nullptr},
    {"ranged below", &rtContMtu, ZR_VAL_INT32, 551, ZR_ERROR_INVALID_VALUE,
     "Entered value 551 is out of allowed range 552..4096"},
    {"ranged above", &rtContMtu, ZR_VAL_INT32, 4097, ZR_ERROR_INVALID_VALUE,
     "Entered value 4097 is out of allowed range 552..4096"},
    {"0..0 accepts 0", &rtMeasQosFiltPlr, ZR_VAL_REAL64, 0, 0, nullptr},
    {"0..0 rejects 1", &rtMeasQosFiltPlr, ZR_VAL_REAL64, 1, ZR_ERROR_INVALID_VALUE,
     "Entered value 1 is out of allowed range 0..0"},
    {"0..0 rejects a little below", &rtMeasQosFiltPlr, ZR_VAL_REAL64, -1e-9, ZR_ERROR_INVALID_VALUE, nullptr},
    {"0..0 integer", &rtMeasQosFiltPlr, ZR_VAL_INT32, -1, ZR_ERROR_INVALID_VALUE,
     "Entered value -1 is out of allowed range 0..0"},
    {"double limits", &rtMeasPingInt, ZR_VAL_REAL64, 0.2, 0, nullptr},
    {"double below", &rtMeasPingInt, ZR_VAL_REAL64, 0.19, ZR_ERROR_INVALID_VALUE,
     "Entered value 0.19 is out of allowed range 0.2..10"},
    {"integer limits truncate toward zero", &rtMeasPingInt, ZR_VAL_INT32, 0, 0, nullptr},
    {"NaN is outside", &rtMeasPingInt, ZR_VAL_REAL64, NAN, ZR_ERROR_INVALID_VALUE, nullptr},
    {"large double limits", &rtMeasQosFiltBitr, ZR_VAL_REAL64, 1e11, 0, nullptr},
    {"integer limit beyond 32 bits saturates", &rtMeasIperCliBitr, ZR_VAL_INT32, 2147483647, 0, nullptr},
    {"64-bit ranged", &kWideTable, ZR_VAL_INT64, 1e11, 0, nullptr},
    {"64-bit below", &kWideTable, ZR_VAL_INT64, -100000000001.0, ZR_ERROR_INVALID_VALUE,
     "Entered value -100000000001 is out of allowed range -100000000000..100000000000"},
    {"other types pass a ranged table", &rtContMtu, ZR_VAL_BOOLEAN, 0, 0, nullptr},
    {"discrete integer", &rtContImsVirtSign, ZR_VAL_INT32, 7, 0, nullptr},
    {"discrete integer gap", &rtContImsVirtSign, ZR_VAL_INT32, 5, ZR_ERROR_INVALID_VALUE, nullptr},
    {"discrete double within precision", &kRealTable, ZR_VAL_REAL64, 2.5009, 0, nullptr},
    {"discrete double outside precision", &kRealTable, ZR_VAL_REAL64, 2.502, ZR_ERROR_INVALID_VALUE,
     "Entered double value 2.502 is not in the list of the recognized discrete float values:\n1: [ A ]\n2.5: [ B ]"},
    {"other types pass a discrete table", &rtContStat, ZR_VAL_STRING, 0, 0, nullptr},
    {"ranged table without entries", &kRangedWithoutEntries, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_RANGE_TABLE, ""},
    {"unknown kind", &kUnknownKind, ZR_VAL_INT32, 1, ZR_ERROR_INVALID_RANGE_TABLE, ""},
    {"no table", nullptr, ZR_VAL_INT32, 123456, 0, nullptr},
};

// A value of any numeric attribute type, held so the check can point at it.
struct TypedValue {
  ViInt32 int32 = 0;
  ViInt64 int64 = 0;
  ViReal64 real64 = 0.0;
  ViBoolean boolean = VI_FALSE;

  // Fills each numeric member whatever the type is, so a row for doubles such as 1e300 is
  // converted to integers too. The saturating conversions are needed for that, because a plain
  // cast of a double that does not fit is undefined behaviour. The boolean keeps its default.
  TypedValue(ViInt32 dataType, ViReal64 value) : dataType_(dataType) {
    int32 = ZrCoreInt_TruncToInt32(value);
    int64 = ZrCoreInt_TruncToInt64(value);
    real64 = value;
  }
  // The engine reads through an untyped pointer according to the attribute's data type, so this
  // object and the attribute must be given the same type. The pointer leads into the object, which
  // lets a coercion change the value in place. Types without a member of their own, such as
  // strings, get the boolean.
  void* Pointer() {
    switch (dataType_) {
      case ZR_VAL_INT32: return &int32;
      case ZR_VAL_INT64: return &int64;
      case ZR_VAL_REAL64: return &real64;
      default: return &boolean;
    }
  }
  // Reads the member that Pointer handed out for the three numeric types, so a coerced result is
  // seen. For other types it returns the original input and would not show a change.
  ViReal64 AsDouble() const {
    switch (dataType_) {
      case ZR_VAL_INT32: return int32;
      case ZR_VAL_INT64: return static_cast<ViReal64>(int64);
      default: return real64;
    }
  }

 private:
  ViInt32 dataType_;
};

// Members not named here keep their defaults, among them the comparison precision that the
// discrete double rows rely on. The attribute stores only a pointer to the table, so the table
// must live at least as long.
ZrCoreAttribute MakeAttribute(const ZrCoreRangeTable* table, ViInt32 dataType) {
  return ZrCoreAttribute{.id = 1150124, .dataType = dataType, .rangeTable = table, .command = "CONF:DATA:CONT:MTU"};
}

TEST_F(RangeTableTest, CheckRange) {
  for (const auto& c : kChecks) {
    // Built anew for each row, because a check can change the attribute, as the callback test
    // below shows for its table.
    ZrCoreAttribute attribute = MakeAttribute(c.table, c.dataType);
    TypedValue value(c.dataType, c.value);
    const ViStatus status = ZrCoreInt_CheckRange(kNoSession, "", &attribute, value.Pointer());
    const RecordedError error = TakeError();
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.what << ": " << error.elaboration;
    if (c.status != 0) {
      EXPECT_EQ(Hex(c.status), Hex(error.primary)) << c.what;
    }
    if (c.message) {
      EXPECT_EQ(c.message, error.elaboration) << c.what;
    }
  }
}

TEST_F(RangeTableTest, CheckUsesTheAttributesPrecision) {
  ZrCoreAttribute attribute = MakeAttribute(&kRealTable, ZR_VAL_REAL64);
  ViReal64 value = 1.0004;
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  attribute.comparisonPrecision = 0.0;  // never below the smallest double: an equality test
  EXPECT_EQ(ZR_ERROR_INVALID_VALUE, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  value = 1.0;
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value)) << TakeError().elaboration;
  // A test such as "difference <= NaN" is false even for a difference of 0, so an exact hit must
  // still be accepted with this precision.
  attribute.comparisonPrecision = NAN;
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value)) << TakeError().elaboration;
}

// ---- run-time tables ------------------------------------------------------

constexpr ZrCoreRangeTableEntry kSmallEntries[] = {ZrRangedEntry(0, 5), kZrRangeTableEnd};
constexpr ZrCoreRangeTable kSmallTable = {.kind = ZR_RT_RANGED, .entries = kSmallEntries};

ViStatus SupplySmallTable(ViSession, const char*, ZrCoreAttribute*, const ZrCoreRangeTable** table) {
  *table = &kSmallTable;
  return VI_SUCCESS;
}
// Leaves the output pointer unset, so the caller must look at the status before using the table.
ViStatus FailSupplying(ViSession, const char*, ZrCoreAttribute*, const ZrCoreRangeTable**) {
  return ZR_ERROR_UNRECOVERABLE;
}

TEST_F(RangeTableTest, RangeTableCallbackSuppliesTheTable) {
  ZrCoreAttribute attribute = MakeAttribute(&rtContMtu, ZR_VAL_INT32);
  attribute.rangeTableCallback = SupplySmallTable;
  ViInt32 value = 600;  // fine for the static table, not for the supplied one
  EXPECT_EQ(ZR_ERROR_INVALID_VALUE, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  EXPECT_EQ("Entered value 600 is out of allowed range 0..5", TakeError().elaboration);
  // The supplied table replaces the static one in the attribute itself, so later users of the
  // attribute see it too.
  EXPECT_EQ(&kSmallTable, attribute.rangeTable);

  attribute.rangeTableCallback = FailSupplying;
  // The attribute still holds the small table from before. Falling back on it would report 600 as
  // an invalid value, so this status shows that the callback's failure ends the check.
  EXPECT_EQ(ZR_ERROR_UNRECOVERABLE, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  EXPECT_EQ(ZR_ERROR_UNRECOVERABLE, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
}

// ---- coercion -------------------------------------------------------------

struct CoerceCase {
  const ZrCoreRangeTable* table;
  ViInt32 dataType;
  ViReal64 value;
  ViReal64 expected;
};

// The nearest coerced value wins: 24.99 is 4.99 from 20 and 5.01 from 30, so it becomes 20, and
// 25.0 is a tie that goes to the earlier entry. Values beyond either end go to the smallest or
// largest coerced value, as -5 does to 10 and 1e300 to 30. In the unordered table 19 is 11, 9 and
// 1 away from 30, 10 and 20, so the last entry is chosen.
const CoerceCase kCoercions[] = {
    {&kCoercedTable, ZR_VAL_INT32, 14, 10},
    {&kCoercedTable, ZR_VAL_INT32, 15, 10},  // equally near 10 and 20: the first wins
    {&kCoercedTable, ZR_VAL_INT32, 16, 20},
    {&kCoercedTable, ZR_VAL_INT32, 35, 30},
    {&kCoercedTable, ZR_VAL_INT32, -5, 10},
    {&kCoercedTable, ZR_VAL_INT32, 30, 30},
    {&kCoercedTable, ZR_VAL_REAL64, 24.99, 20},
    {&kCoercedTable, ZR_VAL_REAL64, 25.0, 20},
    {&kCoercedTable, ZR_VAL_REAL64, 1e300, 30},
    {&kCoercedTable, ZR_VAL_INT64, 10000000000.0, 30},
    {&kCoercedTable, ZR_VAL_INT64, 26, 30},
    {&kUnorderedCoercedTable, ZR_VAL_INT32, 0, 10},
    {&kUnorderedCoercedTable, ZR_VAL_INT32, 100, 30},
    {&kUnorderedCoercedTable, ZR_VAL_INT32, 19, 20},
    {&rtContMtu, ZR_VAL_INT32, 100, 100},  // only a coerced table is acted on
    {&rtContStat, ZR_VAL_INT32, 9, 9},
};

TEST_F(RangeTableTest, Coerce) {
  for (const auto& c : kCoercions) {
    ZrCoreAttribute attribute = MakeAttribute(c.table, c.dataType);
    TypedValue value(c.dataType, c.value);
    EXPECT_EQ(VI_SUCCESS, ZrCore_CoerceCallback(kNoSession, "", &attribute, value.Pointer()))
        << c.value << ": " << TakeError().elaboration;
    // The result is read back from the same object, since coercion overwrites its input.
    EXPECT_EQ(c.expected, value.AsDouble()) << "coercing " << c.value << " (type " << c.dataType << ")";
  }
}

// The range check rewrites the caller's value unless the flag forbids it, so a caller cannot
// assume that its variable is unchanged after a success.
TEST_F(RangeTableTest, CheckCoercesUnlessTheAttributeSaysNot) {
  ZrCoreAttribute attribute = MakeAttribute(&kCoercedTable, ZR_VAL_INT32);
  ViInt32 value = 16;
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  EXPECT_EQ(20, value);
  attribute.flags = ZR_VAL_NO_COERCION;
  // Set again because the first check replaced it with 20.
  value = 16;
  // 16 is not one of the coerced values, yet it passes: without coercion, a coerced table does not
  // reject it.
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_CheckRange(kNoSession, "", &attribute, &value));
  EXPECT_EQ(16, value);
}

TEST_F(RangeTableTest, CoerceRefusesOtherTypes) {
  ZrCoreAttribute attribute = MakeAttribute(&kCoercedTable, ZR_VAL_BOOLEAN);
  ViBoolean value = VI_TRUE;
  EXPECT_EQ(ZR_ERROR_INVALID_TYPE, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  EXPECT_NE(std::string::npos,
            TakeError().elaboration.find("ZrCore_CoerceCallback: Coerced Range Table data types can only be "
                                         "ZR_VAL_INT32, ZR_VAL_INT64, ZR_VAL_REAL64"));
  // A refusal must leave the caller's value as it was.
  EXPECT_EQ(VI_TRUE, value);
}

ViStatus CoerceToSeven(ViSession, const char*, ZrCoreAttribute*, void* value) {
  *static_cast<ViInt32*>(value) = 7;
  // A positive status other than VI_SUCCESS, so the test can tell whether the callback's own
  // status is returned or replaced.
  return 0x3FFC0999;
}

// The table would turn 16 into 20; ending up with 7 shows that it is not applied before or after a
// callback of the attribute's own. When the callback is the engine's function itself, the table is
// used as if no callback were set.
TEST_F(RangeTableTest, CoerceCallbackOfTheAttributeDecides) {
  ZrCoreAttribute attribute = MakeAttribute(&kCoercedTable, ZR_VAL_INT32);
  attribute.coerceCallback = CoerceToSeven;
  ViInt32 value = 16;
  EXPECT_EQ(0x3FFC0999, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  EXPECT_EQ(7, value);

  // A row naming the engine's own coercion must not call itself for ever.
  attribute.coerceCallback = ZrCore_CoerceCallback;
  value = 16;
  EXPECT_EQ(VI_SUCCESS, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  EXPECT_EQ(20, value);
}

// Three near-empty situations with different results: no table and a table with only its end entry
// both succeed without a change, while a null entry pointer is an error. The last line covers the
// value for all three calls.
TEST_F(RangeTableTest, CoerceWithoutTableOrEntries) {
  ZrCoreAttribute attribute = MakeAttribute(nullptr, ZR_VAL_INT32);
  ViInt32 value = 16;
  EXPECT_EQ(VI_SUCCESS, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  const ZrCoreRangeTable noEntries = {.kind = ZR_RT_COERCED, .entries = nullptr};
  attribute.rangeTable = &noEntries;
  EXPECT_EQ(ZR_ERROR_INVALID_RANGE_TABLE, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  const ZrCoreRangeTable onlyEnd = {.kind = ZR_RT_COERCED, .entries = kEmptyEntries};
  attribute.rangeTable = &onlyEnd;
  EXPECT_EQ(VI_SUCCESS, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  EXPECT_EQ(16, value);
}

// ---- tables without their end entry ---------------------------------------

TEST_F(RangeTableTest, MissingEndEntryIsReportedWithoutReadingFurther) {
  // Exactly the entry limits, no end entry: the sanitizer build shows that
  // no search reads past them.
  const std::vector<ZrCoreRangeTableEntry> writeSide(kZrRangeTableMaxEntries, ZrDiscreteEntry(0, "X"));
  const ZrCoreRangeTable writeTable = {.kind = ZR_RT_DISCRETE, .entries = writeSide.data()};
  // Each entry holds 0, so a search for 5 matches nothing and has to run up to the entry limit.
  EXPECT_EQ(ZR_ERROR_INVALID_RANGE_TABLE,
            ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, &writeTable, ZR_VAL_INT32, 5, kZrExactPrecision, nullptr));
  EXPECT_EQ("ZrCoreInt_FindDiscreteRangeTableCmd: Range table has improper ending", TakeError().elaboration);

  // Looking up a response has an entry limit of its own, so this table is sized separately from
  // the one for writing.
  const std::vector<ZrCoreRangeTableEntry> readSide(kZrRangeTableMaxReadEntries, ZrDiscreteEntry(0, "X"));
  const ZrCoreRangeTable readTable = {.kind = ZR_RT_DISCRETE, .entries = readSide.data()};
  EXPECT_EQ(ZR_ERROR_INVALID_RANGE_TABLE,
            ZrCoreInt_FindDiscreteRangeTableValue(kNoSession, &readTable, "Y", VI_FALSE, nullptr));
  EXPECT_EQ("ZrCore_FindDiscreteRangeTableNumericValue: The Range table has improper ending",
            TakeError().elaboration);
  std::string listing;
  // Listing does not treat the missing end as an error: it stops at the limit for reading and
  // returns that number, while the text stops growing at its maximum length.
  EXPECT_EQ(kZrRangeTableMaxReadEntries,
            ZrCoreInt_AppendRecognizedValues(&readTable, ZR_VAL_INT32, kZrElaborationMax, listing));
  EXPECT_EQ(kZrElaborationMax, listing.size());

  ZrCoreAttribute attribute = MakeAttribute(nullptr, ZR_VAL_INT32);
  const std::vector<ZrCoreRangeTableEntry> coerceSide(kZrRangeTableMaxEntries, ZrCoercedEntry(0, 1, 1));
  const ZrCoreRangeTable coerceTable = {.kind = ZR_RT_COERCED, .entries = coerceSide.data()};
  attribute.rangeTable = &coerceTable;
  ViInt32 value = 5;
  EXPECT_EQ(ZR_ERROR_INVALID_RANGE_TABLE, ZrCore_CoerceCallback(kNoSession, "", &attribute, &value));
  // The entries do offer a nearest value, 1, but nothing may be stored until the table is known to
  // end properly.
  EXPECT_EQ(5, value);
}

// The limit counts the end entry: one less than the limit in real entries, plus the end, just
// fits. The match sits in the last real entry, so a search that stopped one entry early would miss
// it.
TEST_F(RangeTableTest, LongTableJustWithinTheLimitIsSearched) {
  std::vector<ZrCoreRangeTableEntry> entries(kZrRangeTableMaxEntries - 1, ZrDiscreteEntry(0, "X"));
  entries.back() = ZrDiscreteEntry(5, "FIVE");
  entries.push_back(kZrRangeTableEnd);
  const ZrCoreRangeTable table = {.kind = ZR_RT_DISCRETE, .entries = entries.data()};
  const char* token = nullptr;
  EXPECT_EQ(VI_SUCCESS,
            ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, &table, ZR_VAL_INT32, 5, kZrExactPrecision, &token));
  EXPECT_STREQ("FIVE", token);
}

// ---- conversions of limits ------------------------------------------------

TEST(RangeTableTruncation, SaturatesInsteadOfOverflowing) {
  // 4e9 exceeds the largest 32-bit value, 2147483647, but fits in 64 bits, so the two columns
  // differ there; 1e308 saturates both. NaN has no nearest integer and gives 0.
  struct {
    ViReal64 value;
    ViInt32 int32;
    ViInt64 int64;
  } const cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {4e9, std::numeric_limits<ViInt32>::max(), 4000000000LL},
      {-4e9, std::numeric_limits<ViInt32>::min(), -4000000000LL},
      {1e308, std::numeric_limits<ViInt32>::max(), std::numeric_limits<ViInt64>::max()},
      {-1e308, std::numeric_limits<ViInt32>::min(), std::numeric_limits<ViInt64>::min()},
      {NAN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.int32, ZrCoreInt_TruncToInt32(c.value)) << c.value;
    EXPECT_EQ(c.int64, ZrCoreInt_TruncToInt64(c.value)) << c.value;
  }
}

}  // namespace

namespace {

// ---- the driver's own tables ----------------------------------------------

TEST(DriverRangeTables, EveryTableIsWellFormed) {
  // This number and the two totals at the end belong together, 81 + 35 = 116, so adding or
  // removing a table means changing the total and the count of its kind.
  ASSERT_EQ(116u, kDriverRangeTableCount);
  size_t discrete = 0, ranged = 0;
  for (size_t t = 0; t < kDriverRangeTableCount; ++t) {
    const char* name = kDriverRangeTables[t].name;
    const ZrCoreRangeTable* table = kDriverRangeTables[t].table;
    ASSERT_NE(nullptr, table) << name;
    ASSERT_NE(nullptr, table->entries) << name;
    EXPECT_EQ(VI_FALSE, table->flag1) << name;
    EXPECT_EQ(VI_FALSE, table->flag2) << name;
    // Counts the entries before the end; the bound of 64 stops the loop when no end turns up, and
    // the entry at this index is used only after that has been ruled out.
    size_t count = 0;
    while (count < 64 && !ZrCoreInt_IsRangeTableEnd(table->entries[count])) ++count;
    ASSERT_LT(count, 64u) << name << " has no end entry";
    const ZrCoreRangeTableEntry& end = table->entries[count];
    // The end is known by its value, since ranged entries have no token either and a null token
    // alone would not tell them apart.
    EXPECT_EQ(ZR_RT_END_VALUE, end.discreteOrMinValue) << name;
    EXPECT_EQ(nullptr, end.cmdString) << name;
    // Stricter than the engine, which accepts a table with nothing but its end entry.
    ASSERT_GE(count, 1u) << name;
    if (table->kind == ZR_RT_DISCRETE) {
      ++discrete;
      // The length of the longest list allowed among the driver's tables; a longer one needs this
      // bound raised.
      EXPECT_LE(count, 38u) << name;
      EXPECT_EQ(nullptr, table->unit) << name;
      for (size_t i = 0; i < count; ++i) {
        const ZrCoreRangeTableEntry& entry = table->entries[i];
        ASSERT_NE(nullptr, entry.cmdString) << name << " entry " << i;
        EXPECT_NE('\0', entry.cmdString[0]) << name << " entry " << i;
        EXPECT_EQ(0, entry.cmdValue) << name;
        // Each value and each token once, so both lookups are unambiguous.
        for (size_t j = 0; j < i; ++j) {
          EXPECT_NE(entry.discreteOrMinValue, table->entries[j].discreteOrMinValue) << name;
          EXPECT_STRNE(entry.cmdString, table->entries[j].cmdString) << name;
        }
        // A written value's token reads back as the same value.
        const char* token = nullptr;
        // Looked up as an integer, which truncates, so a fractional value in one of these tables
        // would not survive the round trip.
        ASSERT_EQ(VI_SUCCESS, ZrCoreInt_FindDiscreteRangeTableCmd(kNoSession, table, ZR_VAL_INT32,
                                                                  entry.discreteOrMinValue, kZrExactPrecision, &token))
            << name;
        ViReal64 back = 1e9;
        // Whole-token matching is used, so a token may be the beginning of another one; with long
        // responses on, the earlier of the two could win instead.
        ASSERT_EQ(VI_SUCCESS, ZrCoreInt_FindDiscreteRangeTableValue(kNoSession, table, token, VI_FALSE, &back)) << name;
        EXPECT_EQ(entry.discreteOrMinValue, back) << name << " " << token;
      }
    } else {
      ASSERT_EQ(ZR_RT_RANGED, table->kind) << name;
      ++ranged;
      EXPECT_EQ(1u, count) << name;
      // Equal limits are allowed, because a range such as 0..0 is in use.
      EXPECT_LE(table->entries[0].discreteOrMinValue, table->entries[0].maxValue) << name;
      EXPECT_EQ(nullptr, table->entries[0].cmdString) << name;
    }
  }
  EXPECT_EQ(81u, discrete);
  EXPECT_EQ(35u, ranged);
}

}  // namespace
