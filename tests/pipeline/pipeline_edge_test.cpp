// Edges of identification, callbacks and the pipeline: what an instrument may
// answer (long, huge or odd responses), when the model and option checks run,
// caller buffers of no size, and hostile string values on the wire.
#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "attributes.h"
#include "callbacks.h"
#include "errors.h"
#include "identification.h"
#include "io_primitives.h"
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
using ::testing::IsEmpty;
using ::testing::Not;

std::string Value(ViSession handle, ViAttr id) {
  std::string text;
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle, id, text), VI_SUCCESS);
  return text;
}

// ---- Option lists an instrument may answer ----

TEST(NormaliseOptionsEdges, NumbersBeyondTheLongRangeSortLast) {
  // Twenty nines are more than a 64-bit integer can hold, so such a number cannot be compared as
  // an integer. These entries must go behind the others of their letter group and keep their
  // digits unchanged in the output.
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"B99999999999999999999,B5,K1", "K1,B5,B99999999999999999999"},
      {"BX99999999999999999999,B5", "B5,BX99999999999999999999"},
      {"K99999999999999999999,K7", "K7,K99999999999999999999"},
      {"KM99999999999999999999,K7", "K7,KM99999999999999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZrCoreInt_NormaliseOptions(c.text, nullptr), c.normalised);
  }
}

// Every option comes in twice, as K7 and VQM-K7 for example, which makes 400000 entries for 200000
// results. Searching the kept list for each entry would take tens of billions of comparisons, so
// finishing in reasonable time needs a faster way to spot duplicates.
TEST(NormaliseOptionsEdges, ManyOptionsAreListedOnceEach) {
  // A long answer (or a stale block read as one) must not make init crawl.
  std::string text;
  std::string expected;
  constexpr int kCount = 200000;
  for (int i = 0; i < kCount; ++i) {
    const std::string entry = "K" + std::to_string(i);
    text += entry + ",VQM-" + entry + ",";
    if (i) expected += ',';
    expected += entry;
  }
  EXPECT_EQ(ZrCoreInt_NormaliseOptions(text.c_str(), nullptr), expected);
}

using IdentificationEdgeTest = PipelineSession;

// The limits apply where a value is stored, while the parsing works on the whole response: had it
// been cut first, the model could not come out 3000 characters long.
TEST_P(IdentificationEdgeTest, LongIdnIsCutWhereItIsKept) {
  const std::string model(3000, 'M');
  const std::string firmware(300, 'F');
  script().answer("*IDN?", "Orvanta," + model + ",1," + firmware);
  ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  // The manufacturer and its comma take 8 characters, so the 254 kept here end after 246 of the
  // 3000 letters of the model.
  EXPECT_EQ(session().idnResponse, ("Orvanta," + model).substr(0, 254));
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MODEL), model);
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION), firmware.substr(0, 256));
  EXPECT_EQ(session().modelDescription, "'" + model + "'");
}

TEST_P(IdentificationEdgeTest, EmptyIdnKeepsTheDefaults) {
  script().answer("*IDN?", "");
  ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MANUFACTURER), "Orvanta");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MODEL), "DummyModel");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION), "1.0.0");
  // The manufacturer attribute reads Orvanta by default, yet the check fails, because it looks at
  // the response, which is empty.
  EXPECT_EQ(ZrCore_CheckIdQuery(handle_, "Orvanta"), ZR_ERROR_ID_QUERY_FAILED);
}

// The status of the read is handed through unchanged and the query is not repeated. The timeout of
// 300 ms keeps the wait short.
TEST_P(IdentificationEdgeTest, OptionsTimeoutIsTheResult) {
  script().neverAnswer("*OPT?");
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  EXPECT_EQ(ZrCore_QueryOptions(handle_, ""), VI_ERROR_TMO);
  // The read's own timeout message comes first and stays.
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("VISA Read resulted in timeout"));
  EXPECT_EQ(CountReceived("*OPT?"), 1u);
}

TEST_P(IdentificationEdgeTest, LargeOptionAnswerIsNormalised) {
  std::string answer;
  // The numbers repeat every 500, so the 20000 entries hold K0 to K499 forty times over, and the
  // quoted K0 added after them is one more duplicate.
  for (int i = 0; i < 20000; ++i) answer += "VQM-K" + std::to_string(i % 500) + ",";
  answer += "\"K0\"";
  script().answer("*OPT?", answer);
  ASSERT_EQ(ZrCore_QueryOptions(handle_, ""), VI_SUCCESS) << ErrorOf(handle_);
  const std::string options = Value(handle_, ZR_ATTR_INSTRUMENT_OPTIONS);
  EXPECT_EQ(options.substr(0, 9), "K0,K1,K2,");
  // 499 commas separate 500 entries.
  EXPECT_EQ(std::count(options.begin(), options.end(), ','), 499);
  EXPECT_EQ(session().hasK0Option, VI_TRUE);
}

INSTANTIATE_TEST_SUITE_P(Transports, IdentificationEdgeTest, ::testing::Values(Link::RawSocket),
                         LinkName);

// ---- When the model and option checks run ----

using ModelCheckTest = PipelineSession;

// The attribute's row names VQM100 as its supported model, and the identified instrument is a
// different one. The mismatch counts only if the call carries the user-call option and option
// checking is on; otherwise set, get and check all pass.
TEST_P(ModelCheckTest, OnlyUserCallsWithOptionCheckingOn) {
  ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  script().answer("CONF:DATA:CONT:MODL?", "5");
  // Fetching the sent messages also empties the record; otherwise the *IDN? from above would break
  // the first row, which demands that nothing was sent.
  Sent();
  const struct {
    const char* name;
    ViInt32 options;
    ViBoolean optionChecking;
    ViStatus status;
  } cases[] = {
      {"UserCall", ZR_OPTION_USER_CALL, VI_TRUE, ZR_ERROR_MODEL_NOT_PRESENT},
      {"InternalCall", 0, VI_TRUE, VI_SUCCESS},
      {"CheckingOff", ZR_OPTION_USER_CALL, VI_FALSE, VI_SUCCESS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session().optionChecking = c.optionChecking;
    ViInt32 value = 5;
    EXPECT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kModelBound, c.options, value), c.status) << ErrorOf(handle_);
    EXPECT_EQ(ZrCore_GetAttributeViInt32(handle_, "", kModelBound, c.options, &value), c.status) << ErrorOf(handle_);
    EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kModelBound, c.options, &value), c.status) << ErrorOf(handle_);
    const std::vector<std::string> sent = Sent();
    if (c.status == VI_SUCCESS) {
      EXPECT_THAT(sent, Contains("CONF:DATA:CONT:MODL 5"));
      EXPECT_THAT(sent, Contains("CONF:DATA:CONT:MODL?"));
    } else {
      EXPECT_THAT(sent, IsEmpty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, ModelCheckTest, ::testing::Values(Link::RawSocket), LinkName);

// ---- Callbacks and buffers ----

using CallbackEdgeTest = PipelineSession;

// A quote inside the value is doubled, as the SCPI string syntax requires, so the text up to the
// closing quote remains one parameter. A single ' becomes '''': the opening quote, the doubled one
// and the closing quote. The two attributes use different quote characters, and a null value is
// sent as an empty string.
TEST_P(CallbackEdgeTest, QuotedValueIsOneProgramMessage) {
  const struct {
    ViAttr id;
    const char* value;
    const char* sent;
  } cases[] = {
      {kSmsText, "a';*RST;CONF:DATA:CONT:INJ 'b", "CONF:DATA:CONT:IMS:SMS:TEXT 'a'';*RST;CONF:DATA:CONT:INJ ''b'"},
      {kSmsText, "'", "CONF:DATA:CONT:IMS:SMS:TEXT ''''"},
      {kIpAddress, "a\";*RST;CONF:DATA:CONT:INJ \"b", "CONF:DATA:CONT:IPVF:STAT:IPAD \"a\"\";*RST;CONF:DATA:CONT:INJ \"\"b\""},
      {kIpAddress, "\"", "CONF:DATA:CONT:IPVF:STAT:IPAD \"\"\"\""},
      {kIpAddress, nullptr, "CONF:DATA:CONT:IPVF:STAT:IPAD \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", c.id, 0, c.value), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_THAT(Sent(), ElementsAre(c.sent));
    std::string injected;
    // Had the value ended its string early, the instrument would have run the INJ command and
    // would now hold a setting for it.
    EXPECT_FALSE(instrument_->setting("CONF:DATA:CONT:INJ", injected));
  }
}

TEST_P(CallbackEdgeTest, LineFeedInQuotedValueIsRefusedBeforeAnyIo) {
  // The line feed ends the program message: what follows would run as a command.
  for (ViAttr id : {kSmsText, kIpAddress}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ZrCore_SetAttributeViString(handle_, "", id, 1, "a\nCONF:DATA:CONT:INJ 5\n"), ZR_ERROR_INVALID_VALUE);
    EXPECT_THAT(ElaborationOf(handle_),
                HasSubstr(" - The string value must not contain a line feed, which would end the command early"));
    EXPECT_THAT(Sent(), IsEmpty());
    std::string injected;
    EXPECT_FALSE(instrument_->setting("CONF:DATA:CONT:INJ", injected));
  }
  // Other control characters stay part of the string.
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kSmsText, 0, "a\tb\rc"), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:IMS:SMS:TEXT 'a\tb\rc'"));
}

// An event has no parameter, so neither a blank nor a value may follow the header, even though the
// call comes through the string setter. The selection i2 supplies the 2 in MEAS2, and in polling
// mode ;*OPC is appended to the command.
TEST_P(CallbackEdgeTest, EventThroughTheStringWrapperSendsTheCommandAlone) {
  session().opcWaitMode = ZR_OPC_WAIT_STB_POLLING;
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "i2", kStart, 0, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  const std::vector<std::string> sent = Sent();
  EXPECT_THAT(sent, Contains("INIT:DATA:MEAS2:PING;*OPC"));
  EXPECT_THAT(sent, Not(Contains(HasSubstr("PING "))));
}

// The digits after #H are stored up to the next blank, with or without quotes around the whole, so
// "#H12 34" gives 12. The H must be a capital: #h8000 is treated like a response without digits.
TEST_P(CallbackEdgeTest, HexResponseIsReadAsItsDigits) {
  const struct {
    const char* answer;
    const char* stored;
  } cases[] = {
      {"#H8000", "8000"},
      {"'#H8000'", "8000"},
      {"#H 8000", "8000"},  // "%s" skips blanks first
      {"#H12 34", "12"},
      {"#H", ""},
      {"#h8000", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    script().answer("CONF:DATA:CONT:IMS:SUBS:AMF?", c.answer);
    // The old content makes it visible that an answer without digits still overwrites the buffer
    // with an empty text.
    char text[64] = "previous";
    ASSERT_EQ(ZrCore_GetAttributeViString(handle_, "", kAmf, 0, sizeof text, text), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_STREQ(text, c.stored);
  }
}

// The stored value and the caller's copy have different limits: the response of 1048576 characters
// is reported in full by the length, while the 16-byte buffer takes 15 characters and the
// terminator.
TEST_P(CallbackEdgeTest, HugeStringResponseIsStoredWhole) {
  script().answerRepeat("CONF:DATA:CONT:IMS:SMS:TEXT?", 1u << 20, 'z');
  std::vector<char> buffer(16, '#');
  ViInt32 length = 0;
  ASSERT_EQ(ZrCoreInt_GetAttribute(handle_, "", kSmsText, 0, ZR_VAL_STRING, nullptr,
                                   static_cast<ViInt32>(buffer.size()), buffer.data(), &length),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(length, 1 << 20);
  // Building the string from a bare pointer relies on that terminator, because the buffer was
  // filled with # and has no other end.
  EXPECT_EQ(std::string(buffer.data()), std::string(15, 'z'));
}

// A response that does not fit must fail as a whole instead of being read from its first part.
// Neither the caller's value nor the stored 1500 may change.
TEST_P(CallbackEdgeTest, NumberResponseLongerThanItsBufferFails) {
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", kMtu, 0, 1500), VI_SUCCESS) << ErrorOf(handle_);
  script().answerRepeat("CONF:DATA:CONT:MTU?", 10000, '7');
  ViInt32 value = -1;
  EXPECT_LT(ZrCore_GetAttributeViInt32(handle_, "", kMtu, 0, &value), 0);
  EXPECT_EQ(value, -1);
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kMtu, &record), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_ValueInt32(record), 1500);
}

// The attribute has no command, so its value lives in the session alone. A size of zero or less
// leaves no room even for the terminator, so the buffer stays untouched, yet the length is still
// that of the stored text, 4 for "kept".
TEST_P(CallbackEdgeTest, StringGetIntoNoBufferWritesNothing) {
  ASSERT_EQ(ZrCore_SetAttributeViString(handle_, "", kNoCommand, 0, "kept"), VI_SUCCESS) << ErrorOf(handle_);
  for (ViInt32 size : {0, -1, -100000}) {
    SCOPED_TRACE(size);
    char buffer[4] = {'#', '#', '#', '#'};
    ViInt32 length = -1;
    EXPECT_EQ(ZrCoreInt_GetAttribute(handle_, "", kNoCommand, 0, ZR_VAL_STRING, nullptr, size, buffer, &length),
              VI_SUCCESS)
        << ErrorOf(handle_);
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(length, 4);
  }
  EXPECT_EQ(ZrCore_GetAttributeViString(handle_, "", kNoCommand, 0, 16, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 length = 0;
  EXPECT_EQ(ZrCoreInt_GetAttribute(handle_, "", kNoCommand, 0, ZR_VAL_STRING, nullptr, 16, nullptr, &length),
            VI_SUCCESS);
  EXPECT_EQ(length, 4);
  // A null value stores zero or the empty text.
  ASSERT_EQ(ZrCoreInt_SetAttribute(handle_, "", kMtu, 0, ZR_VAL_INT32, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(ZrCoreInt_SetAttribute(handle_, "", kNoCommand, 0, ZR_VAL_STRING, nullptr), VI_SUCCESS);
  char text[8] = "x";
  ASSERT_EQ(ZrCore_GetAttributeViString(handle_, "", kNoCommand, 0, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  // Zero lies in the MTU range of 0 to 9000 and is sent; the attribute without a command adds no
  // message.
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 0"));
}

// A session value and a 32-bit integer convert in both directions: 0x1234 is read as an integer,
// and 77 is written as one. A real is refused, and the message names both types.
TEST_P(CallbackEdgeTest, SessionWrappersStoreAndCast) {
  // The I/O session attribute is only kept, never used by the I/O itself.
  ASSERT_EQ(ZrCore_SetAttributeViSession(handle_, "", ZR_ATTR_IO_SESSION, 0, 0x1234u), VI_SUCCESS)
      << ErrorOf(handle_);
  ViSession io = 0;
  ASSERT_EQ(ZrCore_GetAttributeViSession(handle_, "", ZR_ATTR_IO_SESSION, 0, &io), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(io, 0x1234u);
  ViInt32 asInteger = 0;
  ASSERT_EQ(ZrCore_GetAttributeViInt32(handle_, "", ZR_ATTR_IO_SESSION, 0, &asInteger), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(asInteger, 0x1234);
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, "", ZR_ATTR_IO_SESSION, 0, 77), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(ZrCore_GetAttributeViSession(handle_, "", ZR_ATTR_IO_SESSION, 0, &io), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(io, 77u);
  // A real has no session form.
  EXPECT_EQ(ZrCore_SetAttributeViReal64(handle_, "", ZR_ATTR_IO_SESSION, 0, 1.0), ZR_ERROR_INVALID_TYPE);
  EXPECT_THAT(ElaborationOf(handle_),
              HasSubstr("SetAttribute: The entered data value type 'ZR_VAL_REAL64' does not match the attribute data "
                        "type 'ZR_VAL_SESSION'"));
  EXPECT_THAT(Sent(), IsEmpty());
}

TEST_P(CallbackEdgeTest, NullSelectionAndUnknownSessionFailCleanly) {
  // A null selection is no selection: a template without placeholders goes out...
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, nullptr, kMtu, 0, 1400), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:MTU 1400"));
  ViInt32 value = 0;
  // ... and a placeholder takes the first value name, as for an empty selection.
  ASSERT_EQ(ZrCore_SetAttributeViInt32(handle_, nullptr, kDnsType, 0, 3), VI_SUCCESS) << ErrorOf(handle_);
  // The value 3 is sent by its range table name FOR, and the first value name, DNSPrimary, gives
  // PRIM.
  EXPECT_THAT(Sent(), ElementsAre("CONF:DATA:CONT:DNS:PRIM:STYP FOR"));
  // A null value checks as zero or the empty text.
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kSmsText, 1, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kMtu, 1, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "DNSPrimary", kDnsType, 1, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  // This range table holds 0.5 and 2.0, so the zero that stands for null is refused, whereas the
  // MTU and the DNS type both accept 0.
  EXPECT_EQ(ZrCoreInt_CheckAttribute(handle_, "", kFactor, 1, nullptr), ZR_ERROR_INVALID_VALUE);
  // VISA error codes are negative, and each of these calls has to return one for a handle that is
  // not open, without sending anything.
  const ViSession unknown = handle_ + 4711;
  EXPECT_LT(ZrCore_SetAttributeViInt32(unknown, "", kMtu, 1, 1), 0);
  EXPECT_LT(ZrCore_GetAttributeViInt32(unknown, "", kMtu, 1, &value), 0);
  EXPECT_LT(ZrCoreInt_CheckAttribute(unknown, "", kMtu, 1, &value), 0);
  EXPECT_LT(ZrCore_QueryIdentity(unknown, kZrSimulatedIdn, nullptr), 0);
  EXPECT_LT(ZrCore_QueryOptions(unknown, ""), 0);
  EXPECT_LT(ZrCore_CheckIdQuery(unknown, nullptr), 0);
  EXPECT_LT(ZrCoreInt_CheckInstrumentModel(unknown, "VQM", VI_TRUE, nullptr), 0);
  EXPECT_LT(ZrCoreInt_CheckInstrumentOptions(unknown, "K1", VI_TRUE, nullptr), 0);
  EXPECT_THAT(Sent(), IsEmpty());
}

// The frame goes around the value in its wire form. The boolean 2 gives OFF, the DNS type 3 goes
// out by name as FOR, and strings are framed without quotes. The event has no value, so its frame
// is left out as well.
TEST_P(CallbackEdgeTest, SurroundingWriteFormatsEveryType) {
  session().opcWaitMode = ZR_OPC_WAIT_OPC_QUERY;
  ViBoolean on = 1, two = 2;
  ViReal64 real = 1e-5, nan = std::numeric_limits<double>::quiet_NaN();
  ViInt32 dnsType = 3;
  ViInt64 big = -9000000000LL;
  // A writable array is needed because the values travel through a non-const void pointer, which a
  // string literal does not convert to.
  char raw[] = "A,B";
  const struct {
    ViAttr id;
    const char* repCap;
    void* value;
    const char* sent;
  } cases[] = {
      {kEnable, "", &on, "CONF:DATA:CONT:ENAB <ON>"},
      {kEnable, "", &two, "CONF:DATA:CONT:ENAB <OFF>"},
      {kInterval, "", &real, "CONF:DATA:MEAS1:PING:INT <1E-05>"},
      {kInterval, "", &nan, "CONF:DATA:MEAS1:PING:INT <NAN>"},
      {kBig, "", &big, "CONF:DATA:CONT:BIG <-9000000000>"},
      {kDnsType, "DNSSecondary", &dnsType, "CONF:DATA:CONT:DNS:SEC:STYP <FOR>"},
      {kRaw, "", raw, "CONF:DATA:CONT:RAW <A,B>"},
      {kSmsText, "", raw, "CONF:DATA:CONT:IMS:SMS:TEXT <A,B>"},
      {kStart, "i2", nullptr, "INIT:DATA:MEAS2:PING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    ZrCoreAttribute* record = nullptr;
    ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, c.id, &record), VI_SUCCESS);
    EXPECT_EQ(ZrCore_SpecialCallback_SurroundParamWrite(handle_, c.repCap, record, " <", c.value, ">"), VI_SUCCESS)
        << ErrorOf(handle_);
    // The event goes with its operation-complete exchange around it.
    EXPECT_THAT(Sent(), Contains(c.sent));
  }
}

// The same refusal gives two texts. The attribute get ends with its own message about the types,
// while a direct call of the read callback leaves the longer text that lists the allowed ones.
TEST_P(CallbackEdgeTest, TypesWithoutWireFormFailWithTheirTexts) {
  ViSession value = 0;
  EXPECT_EQ(ZrCore_GetAttributeViSession(handle_, "", kSessionId, 0, &value), ZR_ERROR_INVALID_TYPE);
  // As every 0xBFFC0014 of a get, the exit names the two types.
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("GetAttribute: The return data value type 'ZR_VAL_SESSION'"));
  ZrCoreAttribute* sessionRecord = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kSessionId, &sessionRecord), VI_SUCCESS);
  EXPECT_EQ(ZrCore_ReadCallback(handle_, "", sessionRecord), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(ElaborationOf(handle_),
            "Invalid data type - ZR_VAL_SESSION. ZrCore_ReadCallback: Allowed data types: ZR_VAL_INT32, "
            "ZR_VAL_INT64, ZR_VAL_REAL64, ZR_VAL_STRING, ZR_VAL_BOOLEAN, ZR_VAL_RAWSTRING");
  // A record made by hand brings in a type number that the setter must refuse, without needing a
  // row in the session's table.
  ZrCoreAttribute odd{};
  odd.dataType = 99;
  EXPECT_EQ(ZrCore_SetAttributeP2Value(handle_, &odd, &value), ZR_ERROR_INVALID_TYPE);
  EXPECT_THAT(ElaborationOf(handle_), HasSubstr("ZrCore_SetAttributeP2Value"));
  EXPECT_EQ(ZrCore_SetAttributeP2Value(handle_, nullptr, &value), ZR_ERROR_NULL_POINTER);
  ZrCoreAttribute* record = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle_, kMtu, &record), VI_SUCCESS);
  char buffer[kZrAttributeResponseSize];
  std::string response;
  // The three query calls fail for different reasons: no command, an empty command, and a command
  // with nowhere to put the response.
  EXPECT_EQ(ZrCoreInt_QueryAttribute(handle_, record, nullptr, VI_FALSE, VI_TRUE, buffer, nullptr, nullptr),
            VI_ERROR_INV_PARAMETER);
  EXPECT_EQ(ZrCoreInt_QueryAttribute(handle_, record, "", VI_TRUE, VI_TRUE, nullptr, &response, nullptr),
            VI_ERROR_INV_PARAMETER);
  EXPECT_EQ(ZrCoreInt_QueryAttribute(handle_, record, "CONF:DATA:CONT:MTU", VI_FALSE, VI_TRUE, nullptr, nullptr,
                                     nullptr),
            ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(ZrCore_WriteCallback(handle_, "", nullptr, nullptr), ZR_ERROR_NULL_POINTER);
  EXPECT_EQ(ZrCore_ReadCallback(handle_, "", nullptr), ZR_ERROR_NULL_POINTER);
  // All the refusals above, including those of the direct callback calls, come before anything is
  // written.
  EXPECT_THAT(Sent(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Transports, CallbackEdgeTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

}  // namespace
}  // namespace tvx::test
