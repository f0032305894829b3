// The update call, inband codec mode request and chat functions against the
// emulator: the exact program messages of each function and the edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

// Two statuses for two kinds of refusal: this one for an argument outside its checked range or a
// selector without a branch, kInvalidValue for a number that has no token or is not accepted by
// the setting.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kInvalidValue = TOLVANEX_ERROR_INVALID_VALUE;

// Only for string arguments that the driver reads, because the literal behind the pointer must not
// be modified.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// A case is a name, a call and the program messages expected from it, in order. Enumerations go in
// as numbers and come out as tokens: Settings with 2 and 1 sends TYPE EVS and ALIG BAND, with 0
// and 0 NARR and OCT. Functions without an IMS parameter have a fixed header, IMS2 or, for the
// repetition, IMS without a number. The call ID stands in double quotes and doubles a double quote
// inside; the chat text stands in single quotes and doubles the apostrophe.
const CommandCase kCommandCases[] = {
    {"InitiateUpdateCall", [](ViSession h) { return tolvanex_InitiateUpdateCall(h, 2); },
     {"CONF:DATA:CONT:IMS2:UPD:PERF"}},
    {"Settings", [](ViSession h) { return tolvanex_ConfigureUpdateCallSettings(h, 1, Text("call-7"), 2, 1); },
     {"CONF:DATA:CONT:IMS1:UPD:CALL:ID \"call-7\"", "CONF:DATA:CONT:IMS1:UPD:AMR:TYPE EVS",
      "CONF:DATA:CONT:IMS1:UPD:AMR:ALIG BAND"}},
    {"SettingsQuoteDoubled", [](ViSession h) { return tolvanex_ConfigureUpdateCallSettings(h, 2, Text("a\"b"), 0, 0); },
     {"CONF:DATA:CONT:IMS2:UPD:CALL:ID \"a\"\"b\"", "CONF:DATA:CONT:IMS2:UPD:AMR:TYPE NARR",
      "CONF:DATA:CONT:IMS2:UPD:AMR:ALIG OCT"}},
    {"CodecFirstIndex",
     [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 2, 1, VI_TRUE, 1, Text("profile=1"), 1); },
     {"CONF:DATA:CONT:IMS2:UPD:AMR:COD1:ENAB ON", "CONF:DATA:CONT:IMS2:UPD:VID:COD H264",
      "CONF:DATA:CONT:IMS2:UPD:VID:ATTR \"profile=1\"", "CONF:DATA:CONT:IMS2:UPD:CALL:TYPE VID"}},
    {"CodecLastIndex", [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 1, 9, VI_FALSE, 0, Text(""), 0); },
     {"CONF:DATA:CONT:IMS1:UPD:AMR:COD9:ENAB OFF", "CONF:DATA:CONT:IMS1:UPD:VID:COD H263",
      "CONF:DATA:CONT:IMS1:UPD:VID:ATTR \"\"", "CONF:DATA:CONT:IMS1:UPD:CALL:TYPE AUD"}},
    {"AudioCodec", [](ViSession h) { return tolvanex_ConfigureUpdateCallAudioCodec(h, 1); },
     {"CONF:DATA:CONT:IMS2:UPD:ADC:TYPE WID"}},
    {"EventResume", [](ViSession h) { return tolvanex_ConfigureUpdateCallEvent(h, 1, 1); },
     {"CONF:DATA:CONT:IMS1:UPD:CALL:EVEN RES"}},
    {"EVSCodec", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodec(h, 2, 1, 2, 1, 2, 6); },
     {"CONF:DATA:CONT:IMS2:UPD:EVS:STAR EAMR", "CONF:DATA:CONT:IMS2:UPD:EVS:HFON NP",
      "CONF:DATA:CONT:IMS2:UPD:EVS:SYNC:SEL SEND", "CONF:DATA:CONT:IMS2:UPD:EVS:CMR PRES",
      "CONF:DATA:CONT:IMS2:UPD:EVS:CHAW NP"}},
    {"EVSDTX", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSDTX(h, 1, 1, 0); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:DTX ENAB", "CONF:DATA:CONT:IMS1:UPD:EVS:DTXR DIS"}},
    {"EVSBandwidthCommon", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, 0, 6); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:BWC NBFB"}},
    {"EVSBandwidthSend", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 2, 1, 2); },
     {"CONF:DATA:CONT:IMS2:UPD:EVS:SEND:BW SWB"}},
    {"EVSBandwidthReceive", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, 2, 3); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:REC:BW FB"}},
    {"EVSCodecEnableFirst", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodecEnable(h, 2, 1, VI_TRUE); },
     {"CONF:DATA:CONT:IMS2:UPD:EVS:COD1:ENAB ON"}},
    {"EVSCodecEnableLast", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodecEnable(h, 1, 9, VI_FALSE); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:COD9:ENAB OFF"}},
    {"BitrateRangeCommon", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 0, 2, 5); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:COMM:BITR:RANG R80,R164"}},
    {"BitrateRangeSend", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 2, 1, 0, 11); },
     {"CONF:DATA:CONT:IMS2:UPD:EVS:SEND:BITR:RANG R59,R1280"}},
    {"BitrateRangeReceive", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 2, 6, 6); },
     {"CONF:DATA:CONT:IMS1:UPD:EVS:REC:BITR:RANG R244,R244"}},
    {"InbandAMR", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMRAMR(h, 0); },
     {"CONF:DATA:CONT:IMS2:UPD:INB:AMRN:COD:RAT R475"}},
    {"InbandAMRWB", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMRAMRWB(h, 8); },
     {"CONF:DATA:CONT:IMS2:UPD:INB:AMRW:COD:RAT RA2385"}},
    {"InbandEVSBandwidth", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMREVSBandwidth(h, 8); },
     {"CONF:DATA:CONT:IMS2:UPD:INB:EVS:BW DEAC"}},
    {"InbandEVSCodecRate", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMREVSCodecRate(h, 37); },
     {"CONF:DATA:CONT:IMS2:UPD:INB:EVS:COD:RAT WHO7"}},
    {"InbandRepetition", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMRRepetition(h, 1); },
     {"CONF:DATA:CONT:IMS:UPD:INB:REP ONCE"}},
    {"InitiateInband", [](ViSession h) { return tolvanex_InitiateUpdateCallInband(h); },
     {"CONF:DATA:CONT:IMS2:UPD:INB:PERF"}},
    {"ChatText", [](ViSession h) { return tolvanex_ConfigureUpdateChatText(h, Text("it's me")); },
     {"CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:TEXT 'it''s me'"}},
    {"InitiateChat", [](ViSession h) { return tolvanex_InitiateUpdateChat(h); },
     {"CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF"}},
    {"ChatActive", [](ViSession h) { return tolvanex_SendUpdateChatActiveNotification(h); },
     {"CONF:DATA:CONT:IMS2:UPD:RCS:COMP:NTFC"}},
    {"ChatIdle", [](ViSession h) { return tolvanex_SendUpdateChatIdleNotification(h); },
     {"CONF:DATA:CONT:IMS2:UPD:RCS:IDLE:NTFC"}},
};

class UpdateCallCommandTest : public CommandTable {};

TEST_P(UpdateCallCommandTest, EachFunctionSendsItsCommands) {
  // The table covers both ends of the codec index, 1 and 9, and the three bandwidth selectors,
  // each of which has its own header: 0 uses BWC or COMM, 1 SEND and 2 REC. A bitrate range goes
  // out as one message with two tokens, so 2 and 5 become R80,R164.
  ExpectEachSends(kCommandCases);
}

// The table runs once per link, and the expected messages are the same for both. LinkName supplies
// the suffix that tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Links, UpdateCallCommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

class UpdateCallTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
};

TEST_F(UpdateCallTest, CallIDsAreReadFromTheirServer) {
  // The response is one quoted string that contains a comma. The quotes are removed and the comma
  // is kept, so the IDs arrive as a single text.
  script().answer("SENS:DATA:CONT:IMS2:REL:LIST?", "'3,8'");
  // The preset text makes a call that succeeds without writing its output show up in the
  // comparison.
  ViChar ids[16] = "untouched";
  EXPECT_EQ(tolvanex_QueryUpdateCallIDs(handle_, 2, sizeof ids, ids), VI_SUCCESS) << Error();
  EXPECT_STREQ(ids, "3,8");
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS2:REL:LIST?"});
}

TEST_F(UpdateCallTest, ParameterChecksFailBeforeAnythingIsSent) {
  // Static, so that the lambda below can name it without a capture.
  static ViChar ids[8];
  // The fields are a name, the call, the expected status, the number and name of the reported
  // parameter, and the messages already sent. Several rows have more than one bad argument to pin
  // the order of the checks. CodecIms3 also passes index 10 but reports IMS. For a bitrate range
  // the order is IMS, lower rate, higher rate, then selector, so selector 9 goes unreported while
  // a rate is 12.
  const RefusedCase cases[] = {
      {"InitiateIms3", [](ViSession h) { return tolvanex_InitiateUpdateCall(h, 3); },
       kInvalidParameter, 2, "IMS", {}},
      {"SettingsIms0", [](ViSession h) { return tolvanex_ConfigureUpdateCallSettings(h, 0, Text("1"), 0, 0); },
       kInvalidParameter, 2, "IMS", {}},
      {"CodecIndex10", [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 1, 10, VI_TRUE, 0, Text(""), 0); },
       kInvalidParameter, 3, "Index", {}},
      {"CodecIndex0", [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 1, 0, VI_TRUE, 0, Text(""), 0); },
       kInvalidParameter, 3, "Index", {}},
      {"CodecIms3", [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 3, 10, VI_TRUE, 0, Text(""), 0); },
       kInvalidParameter, 2, "IMS", {}},
      {"CallIDsBufferSize0", [](ViSession h) { return tolvanex_QueryUpdateCallIDs(h, 1, 0, ids); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"EVSCodecEnableIndex10", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodecEnable(h, 1, 10, VI_TRUE); },
       kInvalidParameter, 3, "Index", {}},
      {"EVSBandwidthSelect3", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, 3, 0); },
       kInvalidParameter, 3, "Bandwidth Select", {}},
      {"BitrateRangeIms3", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 3, 9, 12, 12); },
       kInvalidParameter, 2, "IMS", {}},
      {"BitrateLower12", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 9, 12, 12); },
       kInvalidParameter, 4, "Bitrate Lower", {}},
      // The higher rate is checked before the selector is looked at.
      {"BitrateHigher12", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 9, 0, 12); },
       kInvalidParameter, 5, "Bitrate Higher", {}},
      {"BitrateSelect3", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 3, 0, 11); },
       kInvalidParameter, 3, "Bandwidth Select", {}},
  };
  // The last field of each row is empty: these checks come before the first write, so a refused
  // call leaves the instrument's settings as they were.
  ExpectEachRefuses(cases);
}

TEST_F(UpdateCallTest, ValueWithoutATokenIsReportedAtItsParameter) {
  // These values pass the checks made up front and fail when their setting is to be written.
  // Functions with several settings write them one after the other and do not take back the
  // earlier ones. With CHAW 7, one past the token NP at 6, four messages are out before the fifth
  // setting fails at parameter 7.
  const RefusedCase cases[] = {
      {"InbandAMR9", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMRAMR(h, 9); },
       kInvalidValue, 2, "Bitrate", {}},
      {"InbandEVSCodecRate38", [](ViSession h) { return tolvanex_ConfigureUpdateCallInbandCMREVSCodecRate(h, 38); },
       kInvalidValue, 2, "Codec Rate", {}},
      {"EVSBandwidth7", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, 2, 7); },
       kInvalidValue, 4, "Bandwidth", {}},
      // The codec enable has reached the instrument before the video codec fails.
      {"CodecVideo2", [](ViSession h) { return tolvanex_ConfigureUpdateCallCodec(h, 2, 3, VI_TRUE, 2, Text(""), 0); },
       kInvalidValue, 5, "Video Codec", {"CONF:DATA:CONT:IMS2:UPD:AMR:COD3:ENAB ON"}},
      {"EVSCodecChaw7", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodec(h, 1, 0, 0, 0, 0, 7); },
       kInvalidValue, 7, "CHAW",
       {"CONF:DATA:CONT:IMS1:UPD:EVS:STAR EPR", "CONF:DATA:CONT:IMS1:UPD:EVS:HFON BOTH",
        "CONF:DATA:CONT:IMS1:UPD:EVS:SYNC:SEL COMM", "CONF:DATA:CONT:IMS1:UPD:EVS:CMR DIS"}},
      {"SettingsAlignment2", [](ViSession h) { return tolvanex_ConfigureUpdateCallSettings(h, 1, Text("9"), 1, 2); },
       kInvalidValue, 5, "AMR Alignment",
       {"CONF:DATA:CONT:IMS1:UPD:CALL:ID \"9\"", "CONF:DATA:CONT:IMS1:UPD:AMR:TYPE WID"}},
  };
  // After such a failure the caller has to expect a partly changed configuration, for example a
  // new call ID and AMR type with the old alignment.
  ExpectEachRefuses(cases);
}

TEST_F(UpdateCallTest, ChatTextWithALineFeedIsRefusedBeforeAnyIO) {
  // A line feed ends a program message. The second line of this text is a complete command that
  // would start an update call, and quoting the text would not prevent that.
  EXPECT_LT(tolvanex_ConfigureUpdateChatText(handle_, Text("hi\nCONF:DATA:CONT:IMS2:UPD:PERF")), 0);
  EXPECT_EQ(Sent(), Lines{});
}

TEST_F(UpdateCallTest, InstrumentErrorOfAnActionIsItsStatus) {
  // The emulator raises this error for the action's own command, so the failure can be noticed
  // only after the command has gone out.
  script().injectError("CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF", -222, "");
  // The caller gets the general instrument status error, not the instrument's own code -222.
  EXPECT_EQ(tolvanex_InitiateUpdateChat(handle_), TOLVANEX_ERROR_INSTRUMENT_STATUS) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:IMS2:UPD:RCS:CHAT:PERF"});
}

class UpdateCallSimulationTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

// An action reads no value back, so it can succeed in simulation, where there is no response to
// parse.
TEST_F(UpdateCallSimulationTest, ActionsSucceed) {
  EXPECT_EQ(tolvanex_InitiateUpdateChat(handle_), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_InitiateUpdateCallInband(handle_), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_InitiateUpdateCall(handle_, 1), VI_SUCCESS) << Error();
}

TEST_F(UpdateCallSimulationTest, UnhandledSelectorWithRangeCheckingOff) {
  // The middle argument turns range checking off. Selector 5 then passes the up-front check and
  // reaches the choice of the header by selector.
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_FALSE, VI_TRUE), VI_SUCCESS) << Error();
  // Nothing is set, and the caller is told why.
  EXPECT_EQ(tolvanex_ConfigureUpdateCallEVSBandwidth(handle_, 1, 5, 0), kInvalidParameter);
  // The elaboration must begin with the parameter number and name, so the selector is still named
  // although its range check is off.
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 3 - 'Bandwidth Select'.", 0), 0u) << Error();
}

// The bitrate range function behaves differently from the bandwidth function here: an unknown
// selector leaves its command empty, and the refusal comes from the write. The test therefore asks
// for a negative status and for no particular parameter. Both rates are 0, which is valid, so the
// selector is the one bad argument.
TEST_F(UpdateCallTest, UnhandledRangeSelectorWithRangeCheckingOffSendsNothing) {
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_FALSE, VI_TRUE), VI_SUCCESS) << Error();
  // From here the log can hold only what the bitrate call sends, not traffic from opening or
  // configuring the session.
  ClearLog();
  // The empty command is refused by the write.
  EXPECT_LT(tolvanex_ConfigureUpdateCallEVSBitrateRange(handle_, 1, 5, 0, 0), 0);
  EXPECT_EQ(Sent(), Lines{});
}

}  // namespace
}  // namespace tvx::test
