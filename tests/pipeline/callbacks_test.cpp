// What the write and read callbacks put on the wire and take from it: one row
// per type and callback, against the emulator on both transports.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "attributes.h"
#include "callbacks.h"
#include "errors.h"
#include "opc.h"
#include "pipeline.h"
#include "pipeline_session.h"
#include "session.h"
#include "status.h"

namespace tvx::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using CallbackTest = PipelineSession;

// A set value of any type: the pointer the pipeline gets.
struct SetValue {
  ViInt32 type;
  ViInt32 int32 = 0;
  ViInt64 int64 = 0;
  ViReal64 real64 = 0.0;
  ViBoolean boolean = VI_FALSE;
  const char* text = nullptr;
  // For numeric types this is the address of a member of this very object, so the SetValue must
  // outlive the call that gets the pointer. Session values share int32 with the 32-bit integers.
  const void* pointer() const {
    switch (type) {
      case ZR_VAL_INT32:
      case ZR_VAL_SESSION:
        return &int32;
      case ZR_VAL_INT64:
        return &int64;
      case ZR_VAL_REAL64:
        return &real64;
      case ZR_VAL_BOOLEAN:
        return &boolean;
      // Both string types pass the character pointer itself, not its address. A null text
      // therefore reaches the pipeline as a null pointer, which the StringNull row depends on.
      default:
        return text;
    }
  }
};

SetValue Int32(ViInt32 v) { return {.type = ZR_VAL_INT32, .int32 = v}; }
SetValue Int64(ViInt64 v) { return {.type = ZR_VAL_INT64, .int64 = v}; }
SetValue Real64(ViReal64 v) { return {.type = ZR_VAL_REAL64, .real64 = v}; }
SetValue Boolean(ViBoolean v) { return {.type = ZR_VAL_BOOLEAN, .boolean = v}; }
// The type is a parameter because ZR_VAL_STRING and ZR_VAL_RAWSTRING both carry their value in
// text and differ only in quoting: Hello goes out as 'Hello', while the raw A,B goes out bare.
SetValue Text(ViInt32 type, const char* v) { return {.type = type, .text = v}; }

// One set call and the complete list of messages it must cause, in order. An empty list demands
// that nothing is sent, whether the set fails (Session) or succeeds (NoCommand).
struct SetCase {
  const char* name;
  ViAttr id;
  const char* repCap;
  SetValue value;
  std::vector<std::string> sent;
};

const std::vector<SetCase>& SetCases() {
  // Built on the first call and kept for the whole run, so the addresses that pointer() takes
  // inside the rows stay valid.
  static const std::vector<SetCase> cases = {
      {"Int32", kMtu, "", Int32(1500), {"CONF:DATA:CONT:MTU 1500"}},
      {"Int64", kBig, "", Int64(-12345678901234LL), {"CONF:DATA:CONT:BIG -12345678901234"}},
      {"RealHalf", kInterval, "", Real64(0.5), {"CONF:DATA:MEAS1:PING:INT 0.5"}},
      {"RealWhole", kInterval, "", Real64(1500.0), {"CONF:DATA:MEAS1:PING:INT 1500"}},
      {"RealSmall", kInterval, "", Real64(1e-5), {"CONF:DATA:MEAS1:PING:INT 1E-05"}},
      {"RealTwelveDigits", kInterval, "", Real64(1.0 / 3.0), {"CONF:DATA:MEAS1:PING:INT 0.333333333333"}},
      {"RealNan", kInterval, "", Real64(std::numeric_limits<double>::quiet_NaN()), {"CONF:DATA:MEAS1:PING:INT NAN"}},
      {"RealNegativeNan", kInterval, "", Real64(-std::numeric_limits<double>::quiet_NaN()),
       {"CONF:DATA:MEAS1:PING:INT NAN"}},
      {"String", kSmsText, "", Text(ZR_VAL_STRING, "Hello"), {"CONF:DATA:CONT:IMS:SMS:TEXT 'Hello'"}},
      {"StringNull", kSmsText, "", Text(ZR_VAL_STRING, nullptr), {"CONF:DATA:CONT:IMS:SMS:TEXT ''"}},
      {"StringQuoteDoubled", kSmsText, "", Text(ZR_VAL_STRING, "it's"), {"CONF:DATA:CONT:IMS:SMS:TEXT 'it''s'"}},
      {"RawString", kRaw, "", Text(ZR_VAL_RAWSTRING, "A,B"), {"CONF:DATA:CONT:RAW A,B"}},
      {"BooleanOn", kEnable, "", Boolean(1), {"CONF:DATA:CONT:ENAB ON"}},
      {"BooleanOff", kEnable, "", Boolean(0), {"CONF:DATA:CONT:ENAB OFF"}},
      {"BooleanTwoIsOff", kEnable, "", Boolean(2), {"CONF:DATA:CONT:ENAB OFF"}},
      {"DiscreteInt32", kDnsType, "DNSSecondary", Int32(3), {"CONF:DATA:CONT:DNS:SEC:STYP FOR"}},
      {"DiscreteReal64", kFactor, "", Real64(2.0004), {"CONF:DATA:CONT:FACT DOUB"}},
      {"WaitAfterWrite", kWait, "", Int32(7), {"CONF:DATA:CONT:WAIT 7", "*WAI"}},
      {"QuotedString", kIpAddress, "", Text(ZR_VAL_STRING, "192.168.168.17"),
       {"CONF:DATA:CONT:IPVF:STAT:IPAD \"192.168.168.17\""}},
      {"QuotedStringQuoteDoubled", kIpAddress, "", Text(ZR_VAL_STRING, "a\"b"),
       {"CONF:DATA:CONT:IPVF:STAT:IPAD \"a\"\"b\""}},
      {"HexString", kAmf, "", Text(ZR_VAL_STRING, "8000"), {"CONF:DATA:CONT:IMS:SUBS:AMF #H8000"}},
      {"Surround", kSurround, "", Int32(42), {"CONF:DATA:CONT:SURR (42)"}},
      {"Session", kSessionId, "", {.type = ZR_VAL_SESSION, .int32 = 77}, {}},
      {"NoCommand", kNoCommand, "", Text(ZR_VAL_STRING, "kept"), {}},
  };
  return cases;
}

// The rows share one session and nothing is cleared between them, while each row is compared
// exactly with its own messages. That works only if Sent() returns what arrived since its previous
// call, so every row has to call it, including the failing one.
TEST_P(CallbackTest, SetSendsExactlyTheseBytes) {
  for (const SetCase& c : SetCases()) {
    SCOPED_TRACE(c.name);
    // The untyped entry point takes the type code and a bare pointer, so a single loop can drive
    // all value types. The code must match the member that pointer() selects, which is why both
    // come from the same SetValue.
    const ViStatus status = ZrCoreInt_SetAttribute(handle_, c.repCap, c.id, 0, c.value.type, c.value.pointer());
    if (c.id == kSessionId) {
      // A session value has no text form: the write fails, and as for every
      // 0xBFFC0014 of a set the exit names the two types.
      EXPECT_EQ(status, ZR_ERROR_INVALID_TYPE) << ErrorOf(handle_);
      EXPECT_THAT(ElaborationOf(handle_), HasSubstr("SetAttribute: The entered data value type 'ZR_VAL_SESSION'"));
    } else {
      EXPECT_EQ(status, VI_SUCCESS) << ErrorOf(handle_);
    }
    // Also checked after the failed session set, which shows that the error leaves no partial
    // command on the wire. The WaitAfterWrite row sees *WAI as a message of its own after the
    // command.
    EXPECT_EQ(Sent(), c.sent);
  }
}

// The text contains the enclosing quote and semicolons. If its quotes were sent undoubled, the
// first would end the argument after x and the rest would be read as further commands.
TEST_P(CallbackTest, QuoteInsideStringStaysOneArgument) {
  const char* hostile = "x';CONF:DATA:CONT:INJ 1;*RST;CONF:DATA:CONT:Y 'z";
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kSmsText, 1, hostile), VI_SUCCESS) << ErrorOf(handle_);
  const std::vector<std::string> sent = Sent();
  // Stops the test before front() is called on an empty vector.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "CONF:DATA:CONT:IMS:SMS:TEXT 'x'';CONF:DATA:CONT:INJ 1;*RST;CONF:DATA:CONT:Y ''z'");
  std::string stored;
  // The emulator keeps the argument as received, with outer quotes and doubled inner quotes.
  // Finding the entire text under this one header proves that it was parsed as a single argument.
  ASSERT_TRUE(instrument_->setting("CONF:DATA:CONT:IMS:SMS:TEXT", stored));
  EXPECT_EQ(stored, "'x'';CONF:DATA:CONT:INJ 1;*RST;CONF:DATA:CONT:Y ''z'");
  std::string injected;
  // Neither header inside the text may have become a setting of its own; setting() returns false
  // for a header that was not set.
  EXPECT_FALSE(instrument_->setting("CONF:DATA:CONT:INJ", injected));
  EXPECT_FALSE(instrument_->setting("CONF:DATA:CONT:Y", injected));
  // The same through double quotes.
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kIpAddress, 1, "1\";CONF:DATA:CONT:INJ 2;X \"2"), VI_SUCCESS)
      << ErrorOf(handle_);
  // The messages are taken and dropped, since this half judges only by the settings the emulator
  // ends up with.
  Sent();
  EXPECT_FALSE(instrument_->setting("CONF:DATA:CONT:INJ", injected));
  ASSERT_TRUE(instrument_->setting("CONF:DATA:CONT:IPVF:STAT:IPAD", stored));
  EXPECT_EQ(stored, "\"1\"\";CONF:DATA:CONT:INJ 2;X \"\"2\"");
}

TEST_P(CallbackTest, LongStringArrivesWhole) {
  const std::string text(6000, 'q');
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kSmsText, 0, text.c_str()), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:IMS:SMS:TEXT '" + text + "'"));
  ViInt32 length = 0;
  // Larger than the 6000 characters plus terminator, so the read back is not limited by the
  // caller's buffer.
  std::vector<char> buffer(8000);
  ASSERT_EQ(ZrCoreInt_GetAttribute(handle_, "", kSmsText, 0, ZR_VAL_STRING, nullptr, static_cast<ViInt32>(buffer.size()),
                                   buffer.data(), &length),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(std::string(buffer.data()), text);
  // The reported length counts the characters without the terminator.
  EXPECT_EQ(length, 6000);
}

// The rejected values cover a space, a separator with a second command, letters outside A-F, and a
// value that already has the #H prefix, which the driver adds itself.
TEST_P(CallbackTest, HexValueMustBeHexDigitsBeforeAnyIo) {
  for (const char* bad : {"80 00", "8000;*RST", "xyz", "#H12"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ZrCore_SetAttributeViString(handle_, "", kAmf, 1, bad), ZR_ERROR_INVALID_VALUE);
    EXPECT_EQ(ElaborationOf(handle_),
              std::string("Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +214, SCPI cmd 'CONF:DATA:CONT:IMS:SUBS:AMF' - "
                          "The value '") +
                  bad + "' must consist of hexadecimal digits (0-9, A-F) only");
    // An empty log after each rejection shows that the check runs before anything is written.
    EXPECT_THAT(Sent(), ElementsAre());
  }
  // Digits and letters of both cases pass unchanged. The 22 digits exceed what a 64-bit integer
  // holds, so the value has to be handled as text and not converted to a number.
  EXPECT_EQ(ZrCore_SetAttributeViString(handle_, "", kAmf, 0, "0123456789abcdefABCDEF"), VI_SUCCESS);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:IMS:SUBS:AMF #H0123456789abcdefABCDEF"));
}

struct GetCase {
  const char* name;
  ViAttr id;
  const char* repCap;
  const char* query;   // as the instrument receives it
  // A std::string with an explicit length, because the binary row contains zero bytes. There #14
  // announces a block whose length has one digit and is 4; the bytes DC 05 00 00, lowest first,
  // are 0x05DC, which is 1500. With the line feed that makes 8 bytes.
  std::string answer;  // raw bytes, line feed included
  std::string stored;  // the value the get returns, as text
};

// Reads the value kept in the attribute record, not the one copied to the caller, and turns it
// into text so that one table column can serve all types.
std::string StoredText(ViSession handle, const ZrCoreAttribute* record) {
  switch (record->dataType) {
    case ZR_VAL_INT32:
      return std::to_string(ZrCoreInt_ValueInt32(record));
    case ZR_VAL_INT64:
      return std::to_string(ZrCoreInt_ValueInt64(record));
    case ZR_VAL_REAL64:
      // Twelve significant digits, the same precision the set rows show on the wire, where one
      // third becomes 0.333333333333.
      return ZrCore_Format(64, "%.12lG", ZrCoreInt_ValueReal64(record));
    case ZR_VAL_BOOLEAN:
      return std::to_string(ZrCoreInt_ValueBoolean(record));
    default:
      (void)handle;
      return ZrCoreInt_ValueString(record);
  }
}

// Some rows fix less obvious results: a quoted string with an undoubled quote inside keeps its
// outer quotes, a raw string loses its surrounding blanks, and a hex answer without #H gives an
// empty string while the get still succeeds.
TEST_P(CallbackTest, GetSendsTheQueryAndStoresTheResponse) {
  const std::vector<GetCase> cases = {
      {"Int32", kMtu, "", "CONF:DATA:CONT:MTU?", "1500\n", "1500"},
      {"Int32BinaryScalar", kMtu, "", "CONF:DATA:CONT:MTU?", std::string("#14\xDC\x05\x00\x00\n", 8), "1500"},
      {"Int64", kBig, "", "CONF:DATA:CONT:BIG?", "-12345678901234\n", "-12345678901234"},
      {"Real64", kInterval, "", "CONF:DATA:MEAS1:PING:INT?", "0.25\n", "0.25"},
      {"StringSingleQuotes", kSmsText, "", "CONF:DATA:CONT:IMS:SMS:TEXT?", "'abc'\n", "abc"},
      {"StringDoubleQuotes", kSmsText, "", "CONF:DATA:CONT:IMS:SMS:TEXT?", "\"abc\"\n", "abc"},
      {"StringQuoteInside", kSmsText, "", "CONF:DATA:CONT:IMS:SMS:TEXT?", "'it's'\n", "'it's'"},
      {"RawString", kRaw, "", "CONF:DATA:CONT:RAW?", " A,B \n", "A,B"},
      {"BooleanOn", kEnable, "", "CONF:DATA:CONT:ENAB?", "ON\n", "1"},
      {"BooleanZero", kEnable, "", "CONF:DATA:CONT:ENAB?", "0\n", "0"},
      {"DiscreteInt32", kDnsType, "DNSPrimary", "CONF:DATA:CONT:DNS:PRIM:STYP?", "FOR\n", "3"},
      {"DiscreteReal64", kFactor, "", "CONF:DATA:CONT:FACT?", "HALF\n", "0.5"},
      {"TemplateWithQuestionMark", kLanState, "", "SENS:DATA:CONT:LAN:KEV:STAT?", "1\n", "1"},
      {"HexString", kAmf, "", "CONF:DATA:CONT:IMS:SUBS:AMF?", "#H8000\n", "8000"},
      {"HexStringWithoutPrefix", kAmf, "", "CONF:DATA:CONT:IMS:SUBS:AMF?", "8000\n", ""},
      {"OpcQuery", kFetch, "", "FETC:DATA:MEAS1:PING?", "12.5\n", "12.5"},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows query the same attribute with different answers, so the answer of the previous
    // row must be gone first.
    script().clear();
    // The bytes go out exactly as given, which is why each answer in the table brings its own line
    // feed.
    script().answerRaw(c.query, c.answer);
    ZrCoreAttribute* record = nullptr;
    ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, c.id, &record), VI_SUCCESS);
    char buffer[256] = {};
    // Starts at -1 so that a length that was never written can't pass for the 0 expected of an
    // empty string.
    ViInt32 length = -1;
    // Only text has a length to report; for the other types the length pointer is null.
    const bool text = record->dataType == ZR_VAL_STRING || record->dataType == ZR_VAL_RAWSTRING;
    EXPECT_EQ(ZrCoreInt_GetAttribute(handle_, c.repCap, c.id, 0, record->dataType, nullptr, sizeof buffer, buffer,
                                     text ? &length : nullptr),
              VI_SUCCESS)
        << ErrorOf(handle_);
    EXPECT_EQ(StoredText(handle_, record), c.stored);
    if (text) {
      // For text the caller's copy is compared as well as the record, so a value that is stored
      // but not handed out is noticed.
      EXPECT_EQ(std::string(buffer), c.stored);
      EXPECT_EQ(length, static_cast<ViInt32>(c.stored.size()));
    }
    // With OPC in END mode the query carries ";*OPC"; otherwise it goes alone.
    const bool withOpc = (record->flags & ZR_VAL_OPC_SYNC) && endMode();
    EXPECT_THAT(Sent(), Contains(withOpc ? std::string(c.query) + ";*OPC" : std::string(c.query)));
  }
}

// Three gets in a row: a short parameter follows the query after one blank, 300 characters are cut
// to 254, and the last get without a parameter sends the bare query, so nothing of the earlier
// parameters remains in the attribute.
TEST_P(CallbackTest, QueryParameterIsAppendedOnceAndCut) {
  script().answer("CONF:DATA:CONT:MTU?", "10");
  ViInt32 value = 0;
  ASSERT_EQ(ZrCoreInt_GetAttribute(handle_, "", kMtu, 0, ZR_VAL_INT32, "DEF", 4, &value, nullptr), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(value, 10);
  const std::string longParameter(300, 'P');
  ASSERT_EQ(ZrCoreInt_GetAttribute(handle_, "", kMtu, 0, ZR_VAL_INT32, longParameter.c_str(), 4, &value, nullptr),
            VI_SUCCESS)
      << ErrorOf(handle_);
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kMtu, 0, &value), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU? DEF", "CONF:DATA:CONT:MTU? " + std::string(254, 'P'),
                                  "CONF:DATA:CONT:MTU?"));
}

// The set first stores 3, then the scripted answer matches no discrete value. The caller's
// variable starts at -1, different from 3, so a change to either the output or the record would
// show.
TEST_P(CallbackTest, FailedReadKeepsTheStoredValue) {
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "DNSPrimary", kDnsType, 0, 3), VI_SUCCESS) << ErrorOf(handle_);
  script().answer("CONF:DATA:CONT:DNS:PRIM:STYP?", "NOPE");
  ViInt32 value = -1;
  EXPECT_EQ(ZrCore_GetAttributeViInt32(handle_, "DNSPrimary", kDnsType, 0, &value), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(value, -1);
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kDnsType, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 3);
}

// Runs each TEST_P above once per link and names the instances through LinkName. Without it they
// would not run at all.
INSTANTIATE_TEST_SUITE_P(Transports, CallbackTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

// ---- Without an instrument ----

TEST(StrCatDynamicString, AppendsPrefixValueSuffix) {
  // All calls append to this one string, and only the final text is compared. In order they add "A
  // -5", ",9000000000;", "1E-05", " NAN", nothing and "[x]"; a null prefix, value or suffix
  // contributes no characters.
  std::string text;
  EXPECT_EQ(ZrCore_StrCatDynamicStringViInt32(0, text, "A ", -5, nullptr), VI_SUCCESS);
  EXPECT_EQ(ZrCore_StrCatDynamicStringViInt64(0, text, ",", 9000000000LL, ";"), VI_SUCCESS);
  EXPECT_EQ(ZrCore_StrCatDynamicStringViReal64(0, text, nullptr, 1e-5, nullptr), VI_SUCCESS);
  EXPECT_EQ(ZrCore_StrCatDynamicStringViReal64(0, text, " ", std::nan(""), nullptr), VI_SUCCESS);
  EXPECT_EQ(ZrCore_StrCatDynamicString(0, text, nullptr, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(ZrCore_StrCatDynamicString(0, text, "[", "x", "]"), VI_SUCCESS);
  EXPECT_EQ(text, "A -5,9000000000;1E-05 NAN[x]");
}

// The other kind of quote passes through untouched, and a null text gives an empty quoted string.
// In the last case two quotes become four, and the enclosing pair makes six.
TEST(QuoteString, DoublesTheEnclosingQuoteOnly) {
  EXPECT_EQ(ZrCoreInt_QuoteString("it's \"so\"", '\''), "'it''s \"so\"'");
  EXPECT_EQ(ZrCoreInt_QuoteString("it's \"so\"", '"'), "\"it's \"\"so\"\"\"");
  EXPECT_EQ(ZrCoreInt_QuoteString(nullptr, '\''), "''");
  EXPECT_EQ(ZrCoreInt_QuoteString("''", '\''), "''''''");
}

}  // namespace
}  // namespace tvx::test
