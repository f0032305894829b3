// The IMS server functions against the emulator: the exact program messages
// of each function, what the queries parse, and the edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

// The refusal tables below separate two refusals. An invalid parameter is caught by a check before
// anything is sent. An invalid value is refused by the set of a single attribute, so the sets
// before it may already have gone out.
constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kInvalidValue = TOLVANEX_ERROR_INVALID_VALUE;

// The driver's string parameters are not const, so literals need this cast. Use it for inputs
// only: a function that wrote through the result would modify a string literal, which is undefined
// behaviour.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// The two hex strings differ so that a key sent in place of the random value, or the reverse,
// shows up in the expected messages.
constexpr const char* kKey = "000102030405060708090A0B0C0D0E0F";
constexpr const char* kRand = "F0E0D0C0B0A090807060504030201000";

// Each row holds a name, a call and the messages it must send, in order. Some numbers are easy to
// misread. In the SIP timer rows the 1 or 2 picks RFC or CUST, not the server: both go to IMS2,
// and only CUST is followed by a value. The codec mode counts from 0 but the command from 1, so 8
// becomes COD9. The address type sets ATYP and also picks the IPVF or IPVS ending of the address
// command. An empty SMS drops its type, so even 7 passes there, while 2 with a text is refused
// further down.
const CommandCase kCommandCases[] = {
    {"ServiceStateSecond", [](ViSession h) { return tolvanex_ConfigureIMSServiceState(h, 2, VI_TRUE); },
     {"SOUR:DATA:CONT:IMS2:STAT ON"}},
    {"ServiceStateFirstOff", [](ViSession h) { return tolvanex_ConfigureIMSServiceState(h, 1, VI_FALSE); },
     {"SOUR:DATA:CONT:IMS1:STAT OFF"}},
    {"CleanGeneralInfo", [](ViSession h) { return tolvanex_IMSCleanGeneralInfo(h, 2); },
     {"CONF:DATA:CONT:IMS2:CLE:GEN:INFO"}},
    {"GeneralParameters", [](ViSession h) { return tolvanex_ConfigureIMSGeneralParameters(h, 1, 1, Text("fc00::9")); },
     {"CONF:DATA:CONT:IMS:SUS EXT", "CONF:DATA:CONT:IMS:INT:PCSC:ATYP IPVS",
      "CONF:DATA:CONT:IMS:EXT:PCSC:ADDR:IPVS 'fc00::9'"}},
    {"AdvancedParametersIPv4",
     [](ViSession h) { return tolvanex_ConfigureIMSAdvancedParameters(h, 2, 0, 0, Text("10.0.0.7")); },
     {"CONF:DATA:CONT:IMS2:SUS INT", "CONF:DATA:CONT:IMS2:INT:PCSC:ATYP IPVF",
      "CONF:DATA:CONT:IMS2:EXT:PCSC:ADDR:IPVF '10.0.0.7'"}},
    {"AdvancedParametersIPv6",
     [](ViSession h) { return tolvanex_ConfigureIMSAdvancedParameters(h, 1, 1, 1, Text("fc00::7")); },
     {"CONF:DATA:CONT:IMS1:SUS EXT", "CONF:DATA:CONT:IMS1:INT:PCSC:ATYP IPVS",
      "CONF:DATA:CONT:IMS1:EXT:PCSC:ADDR:IPVS 'fc00::7'"}},
    {"TCPKeepAlive", [](ViSession h) { return tolvanex_ConfigureIMSTCPKeepAlive(h, 1, VI_FALSE); },
     {"CONF:DATA:CONT:IMS1:TCP OFF"}},
    {"SIPTimerRfcSendsNoValue", [](ViSession h) { return tolvanex_ConfigureIMSSIPTimerSettings(h, 1, 500.0); },
     {"CONF:DATA:CONT:IMS2:SIP:TIM:CASE:SEL RFC"}},
    {"SIPTimerCustom", [](ViSession h) { return tolvanex_ConfigureIMSSIPTimerSettings(h, 2, 2500.5); },
     {"CONF:DATA:CONT:IMS2:SIP:TIM:CASE:SEL CUST", "CONF:DATA:CONT:IMS2:SIP:TIM:VAL 2500.5"}},
    {"Threshold", [](ViSession h) { return tolvanex_ConfigureIMSThreshold(h, 2, 100); },
     {"CONF:DATA:CONT:IMS2:THR:VAL 100"}},
    {"TransportSelection", [](ViSession h) { return tolvanex_ConfigureIMSTransportSelection(h, 1, 3); },
     {"CONF:DATA:CONT:IMS1:TRAN:SEL CUST"}},
    {"Authentication", [](ViSession h) { return tolvanex_ConfigureIMSAuthentication(h, VI_TRUE, Text("u@ims.test"), 1); },
     {"CONF:DATA:CONT:IMS:UAUT ON", "CONF:DATA:CONT:IMS:UAUT:PUID 'u@ims.test'", "CONF:DATA:CONT:IMS:UAUT:ALG MIL"}},
    {"AuthenticationData",
     [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationData(h, Text(kKey), Text(kRand), Text("8001"), 2, 64); },
     {std::string("CONF:DATA:CONT:IMS:UAUT:KEY #H") + kKey, std::string("CONF:DATA:CONT:IMS:UAUT:RAND #H") + kRand,
      "CONF:DATA:CONT:IMS:UAUT:AMF #H8001", "CONF:DATA:CONT:IMS:UAUT:AKAV HTTP", "CONF:DATA:CONT:IMS:UAUT:RESL 64"}},
    {"KeyTypeOPc", [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationKeyType(h, 0, Text(kKey)); },
     {"CONF:DATA:CONT:IMS:UAUT:KTYP OPC", std::string("CONF:DATA:CONT:IMS:UAUT:AOPC #H") + kKey}},
    {"KeyTypeOP", [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationKeyType(h, 1, Text(kRand)); },
     {"CONF:DATA:CONT:IMS:UAUT:KTYP OP", std::string("CONF:DATA:CONT:IMS:UAUT:AOP #H") + kRand}},
    {"IPSec", [](ViSession h) { return tolvanex_ConfigureIMSIPSec(h, VI_TRUE, 0, 1); },
     {"CONF:DATA:CONT:IMS:UAUT:IPS ON", "CONF:DATA:CONT:IMS:UAUT:IPS:IALG HMMD", "CONF:DATA:CONT:IMS:UAUT:IPS:EALG AES"}},
    {"DeregisterMobile", [](ViSession h) { return tolvanex_DeregisterIMSMobile(h); }, {"CONF:DATA:CONT:IMS:MOB:DER"}},
    {"DeregisterAdvancedMobile", [](ViSession h) { return tolvanex_DeregisterAdvancedIMSMobile(h, 2, 5); },
     {"CONF:DATA:CONT:IMS2:MOB5:DER"}},
    {"VoiceSettings", [](ViSession h) { return tolvanex_ConfigureIMSVoiceSettings(h, 2, 0, Text("10.0.0.8"), 5004); },
     {"CONF:DATA:CONT:IMS:VOIC:PREC SIMP", "CONF:DATA:CONT:IMS:VOIC:AUD AUD",
      "CONF:DATA:CONT:IMS:VOIC:MEND:IPAD '10.0.0.8'", "CONF:DATA:CONT:IMS:VOIC:MEND:PORT 5004"}},
    {"VoiceOverIMSLastCodec", [](ViSession h) { return tolvanex_ConfigureVoiceOverIMS(h, 1, 2, 8, VI_TRUE, 1); },
     {"CONF:DATA:CONT:IMS:VOIC:TYPE VID", "CONF:DATA:CONT:IMS:VOIC:AMRT EVS", "CONF:DATA:CONT:IMS:VOIC:COD9:ENAB ON",
      "CONF:DATA:CONT:IMS:VOIC:VCOD H264"}},
    {"VoiceOverIMSFirstCodec", [](ViSession h) { return tolvanex_ConfigureVoiceOverIMS(h, 0, 0, 0, VI_FALSE, 0); },
     {"CONF:DATA:CONT:IMS:VOIC:TYPE AUD", "CONF:DATA:CONT:IMS:VOIC:AMRT NARR", "CONF:DATA:CONT:IMS:VOIC:COD1:ENAB OFF",
      "CONF:DATA:CONT:IMS:VOIC:VCOD H263"}},
    {"CallEstablish", [](ViSession h) { return tolvanex_VoiceOverIMSCall(h, 0); }, {"CONF:DATA:CONT:IMS:VOIC:CALL:EST"}},
    {"CallDisconnect", [](ViSession h) { return tolvanex_VoiceOverIMSCall(h, 1); }, {"CONF:DATA:CONT:IMS:VOIC:CALL:DISC"}},
    {"MobileTerminatedSMS", [](ViSession h) { return tolvanex_ConfigureIMSMobileTerminatedSMS(h, 1, Text("Hi there")); },
     {"CONF:DATA:CONT:IMS:SMS:TYPE TGP2", "CONF:DATA:CONT:IMS:SMS:TEXT 'Hi there'"}},
    {"SendSMSQuoteDoubled", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text("it's"), 0); },
     {"CONF:DATA:CONT:IMS:SMS:SEND 'it''s',TGPP"}},
    {"SendSMS3GPP2", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text("Hello"), 1); },
     {"CONF:DATA:CONT:IMS:SMS:SEND 'Hello',TGP2"}},
    {"SendEmptySMSIgnoresType", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text(""), 7); },
     {"CONF:DATA:CONT:IMS:SMS:SEND"}},
};

// The table needs a suite name of its own, because the instantiation below binds the links to a
// suite by name.
class ImsCommandTest : public CommandTable {};

TEST_P(ImsCommandTest, EachFunctionSendsItsCommands) {
  // All rows run inside one test, so a new function needs only a new row and is then checked on
  // both links.
  ExpectEachSends(kCommandCases);
}

// Both links are held to the same table: the messages must not depend on the transport. LinkName
// supplies the suffix that tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Links, ImsCommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// These tests look at parsing and checks rather than at the transport, so one link is enough.
class ImsTest : public UnitSession {
 protected:
  // GoogleTest builds a new fixture for every test, so each body starts with its own open session.
  void SetUp() override { Open(Link::RawSocket); }
  // Scripts the emulator's reply to one exact query. The loops below call it again with the same
  // query and rely on the newer reply being the one that is read.
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
  // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
  // test. Whatever the elaboration says after the given line is not compared.
  bool Reported(const char* line) const { return Elaboration().rfind(line, 0) == 0; }
};

// Each row holds a name, the scripted replies, a call that flattens its outputs into one string,
// that expected string and the queries in order. Flattening lets getters with different signatures
// share one table.
const GetterCase kGetterCases[] = {
    {"IMSStatus",
     {{"SENS:DATA:CONT:IMS:PCSC:STAT?", "RUNN"}},
     [](ViSession h, std::string& out) {
       // -9 marks an output that was never written. -1 would not do, because the voice call status
       // below reads INV as -1.
       ViInt32 status = -9;
       const ViStatus result = tolvanex_QueryIMSStatus(h, &status);
       out = std::to_string(status);
       return result;
     },
     "1",
     {"SENS:DATA:CONT:IMS:PCSC:STAT?"}},
    {"PCSCFAddressCut",
     {{"SENS:DATA:CONT:IMS:INT:PCSC:ADDR?", "'10.0.0.100'"}},
     [](ViSession h, std::string& out) {
       ViChar address[8] = {};
       const ViStatus result = tolvanex_QueryIMSPCSCFAddress(h, 6, address);
       out = address;
       return result;
     },
     "10.0.",
     {"SENS:DATA:CONT:IMS:INT:PCSC:ADDR?"}},
    {"MobileInfo",
     {{"SENS:DATA:CONT:IMS:MOB:STAT?", "REG"},
      {"SENS:DATA:CONT:IMS:MOB:IPAD?", "'10.0.0.20'"},
      {"SENS:DATA:CONT:IMS:MOB:UID:PUBL?", "'sip:pub@ims.test'"},
      {"SENS:DATA:CONT:IMS:MOB:UID:PRIV?", "'priv@ims.test'"},
      {"SENS:DATA:CONT:IMS:MOB:HDOM?", "'ims.test'"}},
     [](ViSession h, std::string& out) {
       ViInt32 status = -9;
       // The function takes a single size for all four strings, so each array must hold at least
       // the 32 passed below.
       ViChar ip[32] = {}, pub[32] = {}, priv[32] = {}, domain[32] = {};
       const ViStatus result = tolvanex_QueryIMSMobileInfo(h, 32, &status, ip, pub, priv, domain);
       // The separators keep the fields apart, so a value stored in the wrong output changes the
       // result even though all the replies are text.
       out = std::to_string(status) + "|" + ip + "|" + pub + "|" + priv + "|" + domain;
       return result;
     },
     "1|10.0.0.20|sip:pub@ims.test|priv@ims.test|ims.test",
     {"SENS:DATA:CONT:IMS:MOB:STAT?", "SENS:DATA:CONT:IMS:MOB:IPAD?", "SENS:DATA:CONT:IMS:MOB:UID:PUBL?",
      "SENS:DATA:CONT:IMS:MOB:UID:PRIV?", "SENS:DATA:CONT:IMS:MOB:HDOM?"}},
    {"MobileStatusOfUE",
     {{"SENS:DATA:CONT:IMS2:MOB3:STAT?", "EXP"}},
     [](ViSession h, std::string& out) {
       ViInt32 status = -9;
       // The server comes first and the user equipment second: 2 and 3 give IMS2 and MOB3.
       // Different numbers are used so that swapping them would alter the query.
       const ViStatus result = tolvanex_QueryIMSMobileStatus(h, 2, 3, &status);
       out = std::to_string(status);
       return result;
     },
     "3",
     {"SENS:DATA:CONT:IMS2:MOB3:STAT?"}},
    {"VoiceOverIMSStatusInvalid",
     {{"SENS:DATA:CONT:IMS:VOIC:CALL:STAT?", "INV"}},
     [](ViSession h, std::string& out) {
       ViInt32 status = -9;
       // INV is a status like the others: it is returned as -1 through the output and is not
       // turned into a failed call.
       const ViStatus result = tolvanex_QueryVoiceOverIMSStatus(h, &status);
       out = std::to_string(status);
       return result;
     },
     "-1",
     {"SENS:DATA:CONT:IMS:VOIC:CALL:STAT?"}},
    {"SMSSendStatus",
     {{"SENS:DATA:CONT:IMS:SMS:SEND:STAT?", "SCOM"}},
     [](ViSession h, std::string& out) {
       ViInt32 status = -9;
       const ViStatus result = tolvanex_QueryIMSMobileTerminatedSMSStatus(h, &status);
       out = std::to_string(status);
       return result;
     },
     "2",
     {"SENS:DATA:CONT:IMS:SMS:SEND:STAT?"}},
    {"ReleaseCall",
     {{"CONF:DATA:CONT:IMS2:REL:CALL:ID?", "\"7\", \"19\""}},
     [](ViSession h, std::string& out) {
       ViChar ids[32] = {};
       // The list comes back without its quotes and without the blank after the comma: "7", "19"
       // becomes 7,19. This query sits under CONF, unlike the SENS queries of the other rows.
       const ViStatus result = tolvanex_QueryIMSReleaseCall(h, 2, 32, ids);
       out = ids;
       return result;
     },
     "7,19",
     {"CONF:DATA:CONT:IMS2:REL:CALL:ID?"}},
};

TEST_F(ImsTest, GettersQueryAndReturnTheirValues) {
  ExpectEachReads(kGetterCases);
}

// The information log of either form, read into its columns.
struct InfoLog {
  // The tests pass 64 as the buffer size and at most 4 as the array size. Both must stay within
  // these arrays, since the driver knows only the numbers it is given.
  ViChar timestamp[64];
  ViInt32 infoType[4];
  ViChar genericInfo[64];
  ViInt32 count;
  // The strings start empty, while the types and the count start at -9, so entries the driver did
  // not fill can be told from a real type, including NONE, which is 0.
  InfoLog() : timestamp{}, infoType{-9, -9, -9, -9}, genericInfo{}, count(-9) {}
};

// The reply is a flat list of timestamp, type and text, repeated for each entry. Six fields make
// two entries, and the driver spreads them over two comma-joined strings and one array.
TEST_F(ImsTest, InfoLogJoinsTimestampsAndTextsAndReadsTheTypes) {
  Answer("SENS:DATA:CONT:IMS:GINF?", "\"10:00:01\",INFO,\"Server up\",\"10:00:02\",WARN,\"Slow\"");
  InfoLog log;
  EXPECT_EQ(tolvanex_QueryIMSInfo(handle_, 4, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(log.timestamp, "10:00:01,10:00:02");
  EXPECT_STREQ(log.genericInfo, "Server up,Slow");
  // INFO reads as 1 and WARN as 2. The third element is compared too, to show that nothing is
  // written past the last entry.
  EXPECT_EQ(std::vector<ViInt32>(log.infoType, log.infoType + 3), (std::vector<ViInt32>{1, 2, -9}));
  EXPECT_EQ(log.count, 2);
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS:GINF?"});
}

// The reply has three entries but the array size is 2. The third is dropped without an error, from
// the strings as well as from the types, and the count gives the entries returned, not those
// available.
TEST_F(ImsTest, AdvancedInfoLogAsksItsServerAndStopsAtArraySize) {
  Answer("SENS:DATA:CONT:IMS2:GINF?", "\"t1\",NONE,\"a\",\"t2\",ERR,\"b\",\"t3\",INFO,\"c\"");
  InfoLog log;
  EXPECT_EQ(
      tolvanex_QueryAdvancedIMSInfo(handle_, 2, 2, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
      VI_SUCCESS)
      << Error();
  EXPECT_STREQ(log.timestamp, "t1,t2");
  EXPECT_STREQ(log.genericInfo, "a,b");
  // NONE reads as 0 and ERR as 3, which with INFO and WARN above covers the four type tokens used
  // in these replies.
  EXPECT_EQ(std::vector<ViInt32>(log.infoType, log.infoType + 3), (std::vector<ViInt32>{0, 3, -9}));
  EXPECT_EQ(log.count, 2);
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS2:GINF?"});
}

// A comma separates fields even between quotes, so the first text ends at "one". The rest of it
// does not begin a new entry, and the t2 entry is lost as well. The call still succeeds, so a
// caller sees only the lower count.
TEST_F(ImsTest, InfoTextWithACommaIsCutAndEndsTheList) {
  Answer("SENS:DATA:CONT:IMS:GINF?", "\"t1\",INFO,\"one, two\",\"t2\",INFO,\"three\"");
  InfoLog log;
  EXPECT_EQ(tolvanex_QueryIMSInfo(handle_, 4, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(log.timestamp, "t1");
  EXPECT_STREQ(log.genericInfo, "one");
  EXPECT_EQ(log.count, 1);
}

// The two strings are written only once the whole log has been read, whereas the types are stored
// entry by entry. After a failure the strings are therefore still the caller's, but the types may
// be partly new.
TEST_F(ImsTest, MalformedInfoLogFailsAndLeavesTheStrings) {
  const char* responses[] = {
      "\"t1\",INFO,\"a\",\"t2\",DEBUG,\"b\"",  // a type that is not in the list
      "\"t1\",info,\"a\"",                     // compared case-sensitively
      "\"t1\",INFO",                           // the text is missing
      "\"t1\"",                                // the type is missing
  };
  for (const char* response : responses) {
    Answer("SENS:DATA:CONT:IMS:GINF?", response);
    InfoLog log;
    // Markers are needed because the strings start empty: without them, a string that was cleared
    // would look the same as one left alone.
    log.timestamp[0] = 'x';
    log.genericInfo[0] = 'y';
    EXPECT_EQ(tolvanex_QueryIMSInfo(handle_, 4, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
              kResponseIncorrect)
        << response;
    EXPECT_STREQ(log.timestamp, "x") << response;
    EXPECT_STREQ(log.genericInfo, "y") << response;
  }
  // The entries before the bad one keep their types.
  Answer("SENS:DATA:CONT:IMS:GINF?", "\"t1\",WARN,\"a\",\"t2\",DEBUG,\"b\"");
  InfoLog log;
  EXPECT_EQ(tolvanex_QueryIMSInfo(handle_, 4, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
            kResponseIncorrect);
  // WARN of the first entry was stored as 2 before DEBUG in the second entry stopped the parse.
  EXPECT_EQ(log.infoType[0], 2);
}

TEST_F(ImsTest, ReceivedSmsTypeAndText) {
  struct Case {
    const char* response;
    // Counts the terminator, so 4 returns three characters of Hello. No row may exceed the 32
    // characters of the text array in the loop.
    ViInt32 bufferSize;
    ViInt32 type;
    const char* text;
  };
  const Case cases[] = {
      {"TGPP,\"Hello\"", 32, 0, "Hello"},          // the whole text, its last character too
      {"TGP2,\"Hello\"", 4, 1, "Hel"},             // cut to the buffer
      {"TGPP,\"Hello, world\"", 32, 0, "Hello"},   // cut at its comma
      {"TGPP,Hello world", 32, 0, "Hello"},        // unquoted: the first word
      {"TGPP,\"\"", 32, 0, ""},
      {"XYZ,\"Hi\"", 32, -1, "Hi"},                // an unknown type is no error
  };
  for (const Case& c : cases) {
    Answer("SENS:DATA:CONT:IMS:SMS:REC?", c.response);
    // The log is cleared for each row, otherwise the check of the sent lines would also see the
    // queries of the rows before.
    ClearLog();
    ViInt32 type = -9;
    ViChar text[32] = "untouched";
    EXPECT_EQ(tolvanex_QueryIMSMobileOriginatedSMS(handle_, c.bufferSize, &type, text), VI_SUCCESS)
        << c.response << ": " << Error();
    // TGPP reads as 0 and TGP2 as 1. An unknown token gives -1 and the text is still returned,
    // unlike the information log, where an unknown type fails the call.
    EXPECT_EQ(type, c.type) << c.response;
    EXPECT_STREQ(text, c.text) << c.response;
    EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS:SMS:REC?"});
  }
}

// The type is stored before the missing text is noticed, so the call fails with the type already
// set to 1 and only the text left as it was.
TEST_F(ImsTest, ReceivedSmsWithoutTextFailsAndKeepsTheCallersText) {
  Answer("SENS:DATA:CONT:IMS:SMS:REC?", "TGP2");
  ViInt32 type = -9;
  ViChar text[16] = "untouched";
  EXPECT_EQ(tolvanex_QueryIMSMobileOriginatedSMS(handle_, 16, &type, text), kResponseIncorrect);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(text, "untouched");
}

// The number in each row is the position in the function's signature with the session as 1, so the
// codec mode of ConfigureVoiceOverIMS is no. 4. The empty list at the end of a row means that no
// message may go out.
TEST_F(ImsTest, ParameterChecksFailBeforeAnythingIsSent) {
  // Static, so that the lambdas can use them without a capture. The sizes match the largest buffer
  // size, 16, and the array size, 2, passed in the rows.
  static ViChar a[16], b[16], c[16], d[16];
  static ViInt32 n, types[2];
  // Several values lie just outside what the command table accepts: servers 0 and 3 around 1 and
  // 2, user equipment 0 and 6 around 5, codec mode 9 after 8.
  const RefusedCase cases[] = {
      {"ServiceStateIms3", [](ViSession h) { return tolvanex_ConfigureIMSServiceState(h, 3, VI_TRUE); },
       kInvalidParameter, 2, "IMS", {}},
      {"ThresholdIms0", [](ViSession h) { return tolvanex_ConfigureIMSThreshold(h, 0, 5); },
       kInvalidParameter, 2, "IMS", {}},
      {"CodecMode9", [](ViSession h) { return tolvanex_ConfigureVoiceOverIMS(h, 0, 0, 9, VI_TRUE, 0); },
       kInvalidParameter, 4, "Codec Mode", {}},
      {"CallIs2", [](ViSession h) { return tolvanex_VoiceOverIMSCall(h, 2); },
       kInvalidParameter, 2, "Call", {}},
      {"UserEquipment6", [](ViSession h) { return tolvanex_QueryIMSMobileStatus(h, 1, 6, &n); },
       kInvalidParameter, 3, "User Equipment", {}},
      {"DeregisterUserEquipment0", [](ViSession h) { return tolvanex_DeregisterAdvancedIMSMobile(h, 1, 0); },
       kInvalidParameter, 3, "User Equipment", {}},
      {"InfoBufferSize0", [](ViSession h) { return tolvanex_QueryIMSInfo(h, 2, 0, a, types, b, &n); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"AdvancedInfoIms3", [](ViSession h) { return tolvanex_QueryAdvancedIMSInfo(h, 3, 2, 16, a, types, b, &n); },
       kInvalidParameter, 2, "IMS", {}},
      {"AdvancedInfoBufferSize0", [](ViSession h) { return tolvanex_QueryAdvancedIMSInfo(h, 1, 2, 0, a, types, b, &n); },
       kInvalidParameter, 4, "Buffer Size", {}},
      {"ReleaseCallBufferSize0", [](ViSession h) { return tolvanex_QueryIMSReleaseCall(h, 1, 0, c); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"ReceivedSmsBufferSize0", [](ViSession h) { return tolvanex_QueryIMSMobileOriginatedSMS(h, 0, &n, d); },
       kInvalidParameter, 2, "Buffer Size", {}},
      {"SendSmsType2", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text("Hi"), 2); },
       kInvalidParameter, 3, "SMS Type", {}},
      {"AdvancedParametersIms3",
       [](ViSession h) { return tolvanex_ConfigureIMSAdvancedParameters(h, 3, 0, 0, Text("10.0.0.1")); },
       kInvalidParameter, 2, "IMS", {}},
  };
  ExpectEachRefuses(cases);
}

// Several attributes: the sets before the failing one have reached the instrument.
TEST_F(ImsTest, FailingLaterSetIsReportedAtItsParameterAfterTheEarlierOnes) {
  // The last field lists what was sent before the failure; the refused set itself is absent. For
  // port 70000 the precondition, audio and address commands have gone out and are not taken back.
  // An empty list means that the first set was the one refused, as for key type 2 or a key that is
  // not hex.
  const RefusedCase cases[] = {
      {"ResLength20",
       [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationData(h, Text(kKey), Text(kRand), Text("8000"), 0, 20); },
       kInvalidValue, 6, "RES Length",
       {std::string("CONF:DATA:CONT:IMS:UAUT:KEY #H") + kKey, std::string("CONF:DATA:CONT:IMS:UAUT:RAND #H") + kRand,
        "CONF:DATA:CONT:IMS:UAUT:AMF #H8000", "CONF:DATA:CONT:IMS:UAUT:AKAV AKA1"}},
      {"MediaPort70000", [](ViSession h) { return tolvanex_ConfigureIMSVoiceSettings(h, 0, 1, Text("10.0.0.8"), 70000); },
       kInvalidValue, 5, "Media Endpoint Port",
       {"CONF:DATA:CONT:IMS:VOIC:PREC WPR", "CONF:DATA:CONT:IMS:VOIC:AUD LOOP",
        "CONF:DATA:CONT:IMS:VOIC:MEND:IPAD '10.0.0.8'"}},
      {"SIPTimerTooShort", [](ViSession h) { return tolvanex_ConfigureIMSSIPTimerSettings(h, 2, 5.0); },
       kInvalidValue, 3, "Timer", {"CONF:DATA:CONT:IMS2:SIP:TIM:CASE:SEL CUST"}},
      {"KeyType2", [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationKeyType(h, 2, Text(kKey)); },
       kInvalidValue, 2, "Key Type", {}},
      {"AddressType2", [](ViSession h) { return tolvanex_ConfigureIMSGeneralParameters(h, 1, 2, Text("10.0.0.1")); },
       kInvalidValue, 3, "Address Type", {"CONF:DATA:CONT:IMS:SUS EXT"}},
      {"Threshold0", [](ViSession h) { return tolvanex_ConfigureIMSThreshold(h, 1, 0); },
       kInvalidValue, 3, "Threshold", {}},
      {"KeyNotHex", [](ViSession h) { return tolvanex_ConfigureIMSAuthenticationData(h, Text("00GG"), Text(kRand), Text("8000"), 0, 32); },
       kInvalidValue, 2, "Key", {}},
  };
  ExpectEachRefuses(cases);
}

TEST_F(ImsTest, FailingMobileReadIsReportedAtItsParameterAndKeepsTheEarlierOnes) {
  Answer("SENS:DATA:CONT:IMS:MOB:STAT?", "REG");
  Answer("SENS:DATA:CONT:IMS:MOB:IPAD?", "'10.0.0.20'");
  Answer("SENS:DATA:CONT:IMS:MOB:UID:PUBL?", "'pub'");
  Answer("SENS:DATA:CONT:IMS:MOB:UID:PRIV?", "'priv'");
  Answer("SENS:DATA:CONT:IMS:MOB:HDOM?", "'ims.test'");
  // The home domain has a reply scripted as well, so it is the injected error that fails the last
  // read, not a missing answer.
  script().injectError("SENS:DATA:CONT:IMS:MOB:HDOM?", -222, "");
  ViInt32 status = -9;
  ViChar ip[16] = {}, pub[16] = {}, priv[16] = {}, domain[16] = "untouched";
  EXPECT_LT(tolvanex_QueryIMSMobileInfo(handle_, 16, &status, ip, pub, priv, domain), 0);
  // Counting the session and the buffer size, the status is no. 3 and the home domain no. 7.
  EXPECT_TRUE(Reported("Error related to function parameter no. 7 - 'Home Domain'.")) << Error();
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(priv, "priv");
}

// A line feed ends a program message on a raw socket, so the rest of this text would arrive as a
// command of its own. The text must therefore be refused before the SMS command is built and sent.
TEST_F(ImsTest, SmsTextWithALineFeedIsRefusedBeforeAnyIO) {
  EXPECT_LT(tolvanex_SendIMSMobileTerminatedSMS(handle_, Text("a\nSOUR:DATA:CONT:STAT OFF"), 0), 0);
  EXPECT_EQ(Sent(), Lines{});
}

// An event carries no value that the driver could check beforehand. The command goes out first,
// and the failure is known only from the error the instrument reports for it.
TEST_F(ImsTest, InstrumentErrorOfAnEventIsTheStatus) {
  script().injectError("CONF:DATA:CONT:IMS:VOIC:CALL:EST", -222, "");
  EXPECT_EQ(tolvanex_VoiceOverIMSCall(handle_, 0), TOLVANEX_ERROR_INSTRUMENT_STATUS) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:IMS:VOIC:CALL:EST"});
}

// A simulated session has no emulator behind it to script, so these tests show what the driver
// returns by itself.
class ImsSimulationTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

TEST_F(ImsSimulationTest, ListsAreEmptyAndReleasedCallsToo) {
  // The buffer starts with a character so that the empty result proves the driver wrote a
  // terminator.
  ViChar ids[8] = "x";
  EXPECT_EQ(tolvanex_QueryIMSReleaseCall(handle_, 1, sizeof ids, ids), VI_SUCCESS) << Error();
  EXPECT_STREQ(ids, "");
  InfoLog log;
  EXPECT_EQ(tolvanex_QueryIMSInfo(handle_, 4, 64, log.timestamp, log.infoType, log.genericInfo, &log.count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(log.timestamp, "");
  EXPECT_EQ(log.count, 0);
  ViInt32 type = -9;
  ViChar text[8] = "x";
  // An empty list is a valid result, but a received SMS must have a text. Without one the call
  // fails just as it does for a real reply that lacks it.
  EXPECT_EQ(tolvanex_QueryIMSMobileOriginatedSMS(handle_, sizeof text, &type, text), kResponseIncorrect);
}

TEST_F(ImsSimulationTest, OutOfRangeValuesSendNothingWithRangeCheckingOff) {
  // Asserted rather than expected, because the checks below mean nothing unless range checking is
  // off.
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_FALSE, VI_TRUE), VI_SUCCESS) << Error();
  // The call selector picks which command to send, and 5 matches none, so it is refused even with
  // range checking off.
  EXPECT_EQ(tolvanex_VoiceOverIMSCall(handle_, 5), kInvalidParameter);
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 2 - 'Call'.", 0), 0u) << Error();
  // The address type's own set still finds no token, before the selector.
  EXPECT_LT(tolvanex_ConfigureIMSAdvancedParameters(handle_, 1, 0, 4, Text("10.0.0.1")), 0);
  // The 4 given as address type is the fourth parameter, after the session, the server and the 0,
  // which is why the report names no. 4.
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 4 - 'Address Type'.", 0), 0u) << Error();
  ViChar text[4] = "x";
  ViInt32 type = -9;
  // A size that holds no terminator leaves the caller's buffer alone.
  EXPECT_EQ(tolvanex_QueryIMSMobileOriginatedSMS(handle_, 0, &type, text), kResponseIncorrect);
  EXPECT_STREQ(text, "x");
}

}  // namespace
}  // namespace tvx::test
