// The P-CSCF, subscriber and virtual subscriber profile functions against the
// emulator: the exact program messages of each function, the catalogs, the
// selectors and the edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

// Reported when an argument fails its range check or a selector has no branch. Such a call has
// sent nothing yet.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
// Reported when a setting cannot take the value it is given. Settings written earlier in the same
// call stay in force.
constexpr ViStatus kInvalidValue = TOLVANEX_ERROR_INVALID_VALUE;
// The attribute with which ProfileRangeOffTest switches range checking off for its session.
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

// The driver declares its input strings without const. The pointer may be handed only to
// parameters that are read, as a literal must not be written to.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// Key and OPC differ, so two swapped arguments would show up in the expected messages.
constexpr const char* kKey = "000102030405060708090A0B0C0D0E0F";
constexpr const char* kOpc = "F0E0D0C0B0A090807060504030201000";

// The IMS and profile numbers become part of the header: DeletePCSCFTab with 1 and 10 addresses
// IMS1:PCSC10. Functions without an IMS parameter, such as the SMS import file, the audio codec
// and the group chat, address IMS2. Where a call has several settings, the messages follow in the
// order listed. User IDs and the SMS text stand in double quotes, while destinations, file names
// and the forward address stand in single quotes. Only the enclosing kind of quote is doubled
// inside, so it's "ok" keeps its apostrophe as it is.
const CommandCase kCommandCases[] = {
    // P-CSCF profiles
    {"CreatePCSCFTab", [](ViSession h) { return tolvanex_CreatePCSCFTab(h, 2); }, {"CONF:DATA:CONT:IMS2:PCSC:ADD"}},
    {"DeletePCSCFTab", [](ViSession h) { return tolvanex_DeletePCSCFTab(h, 1, 10); },
     {"CONF:DATA:CONT:IMS1:PCSC10:DEL"}},
    {"UpdatePCSCFProfiles", [](ViSession h) { return tolvanex_UpdatePCSCFProfiles(h, 2); },
     {"CONF:DATA:CONT:IMS2:PCSC:CRE"}},
    {"PCSCFSettings", [](ViSession h) { return tolvanex_ConfigurePCSCFSettings(h, 2, 3, Text("10.1.2.3"), 1); },
     {"CONF:DATA:CONT:IMS2:PCSC3:IPAD \"10.1.2.3\"", "CONF:DATA:CONT:IMS2:PCSC3:BEH FAIL"}},
    {"PCSCFFailureSettings", [](ViSession h) { return tolvanex_ConfigurePCSCFFailureSettings(h, 1, 1, 5, 30); },
     {"CONF:DATA:CONT:IMS1:PCSC1:FAIL BUSY", "CONF:DATA:CONT:IMS1:PCSC1:RETR 30"}},
    {"RegistrationExpirationTime",
     [](ViSession h) { return tolvanex_ConfigurePCSCFRegistrationExpirationTime(h, 2, 4, 600, 3600, 7200); },
     {"CONF:DATA:CONT:IMS2:PCSC4:REG 600,3600,7200"}},
    {"SubscriptionExpirationTime",
     [](ViSession h) { return tolvanex_ConfigurePCSCFSubscriptionExpirationTime(h, 1, 10, 60, 120, 240); },
     {"CONF:DATA:CONT:IMS1:PCSC10:SUB 60,120,240"}},
    // Subscriber profiles
    {"CreateSubscriberTab", [](ViSession h) { return tolvanex_CreateSubscriberTab(h, 1); },
     {"CONF:DATA:CONT:IMS1:SUBS:ADD"}},
    {"DeleteSubscriberTab", [](ViSession h) { return tolvanex_DeleteSubscriberTab(h, 2, 5); },
     {"CONF:DATA:CONT:IMS2:SUBS5:DEL"}},
    {"UpdateSubscriberProfiles", [](ViSession h) { return tolvanex_UpdateSubscriberProfiles(h, 1); },
     {"CONF:DATA:CONT:IMS1:SUBS:CRE"}},
    {"PrivateUserIDQuoteDoubled",
     [](ViSession h) { return tolvanex_ConfigureSubscriberPrivateUserID(h, 1, 2, Text("a\"b@ims.test")); },
     {"CONF:DATA:CONT:IMS1:SUBS2:PRIV \"a\"\"b@ims.test\""}},
    {"Authentication", [](ViSession h) { return tolvanex_ConfigureSubscriberAuthentication(h, 2, 1, 2); },
     {"CONF:DATA:CONT:IMS2:SUBS1:AUTH:SCH AKA2"}},
    {"AuthenticationData",
     [](ViSession h) {
       // Five settings go out in the order of the arguments: algorithm 1 as MIL, then key, AMF,
       // OPC and the RES length as a plain number. The order matters for the failure cases further
       // down, where the position of the bad argument decides how much has been sent.
       return tolvanex_ConfigureSubscriberAuthenticationData(h, 1, 3, 1, Text(kKey), Text("8000"), Text(kOpc), 64);
     },
     {"CONF:DATA:CONT:IMS1:SUBS3:AUTH:ALG MIL", std::string("CONF:DATA:CONT:IMS1:SUBS3:AUTH:KEY \"") + kKey + "\"",
      "CONF:DATA:CONT:IMS1:SUBS3:AUTH:AMF \"8000\"",
      std::string("CONF:DATA:CONT:IMS1:SUBS3:AUTH:OPC \"") + kOpc + "\"", "CONF:DATA:CONT:IMS1:SUBS3:RESL 64"}},
    {"AuthenticationIPSec", [](ViSession h) { return tolvanex_ConfigureSubscriberAuthenticationIPSec(h, 2, 4, VI_TRUE, 1, 2); },
     {"CONF:DATA:CONT:IMS2:SUBS4:IPS:ENAB ON", "CONF:DATA:CONT:IMS2:SUBS4:IPS:ALG:INT HMSH",
      "CONF:DATA:CONT:IMS2:SUBS4:IPS:ALG:ENCR AES"}},
    {"PublicUserIDThird", [](ViSession h) { return tolvanex_ConfigureSubscriberPublicUserIDs(h, 1, 1, 3, Text("sip:3@ims")); },
     {"CONF:DATA:CONT:IMS1:SUBS1:PUBL3 \"sip:3@ims\""}},
    {"PublicUserIDTenth", [](ViSession h) { return tolvanex_ConfigureSubscriberPublicUserIDs(h, 2, 5, 10, Text("1230")); },
     {"CONF:DATA:CONT:IMS2:SUBS5:PUBL10 \"1230\""}},
    {"QCI", [](ViSession h) { return tolvanex_ConfigureSubscriberQCI(h, 1, 1, 255); },
     {"CONF:DATA:CONT:IMS1:SUBS1:CHAT 255"}},
    {"PAUHeader", [](ViSession h) { return tolvanex_ConfigureSubscriberPAUHeader(h, 2, 2, 7); },
     {"CONF:DATA:CONT:IMS2:SUBS2:IMPU:HEAD REGD"}},
    // Virtual subscriber profiles, identity and media
    {"CreateVirtualSubscriber", [](ViSession h) { return tolvanex_CreateVirtualSubscriberProfile(h, 2); },
     {"CONF:DATA:CONT:IMS2:VIRT:ADD"}},
    {"DeleteVirtualSubscriber", [](ViSession h) { return tolvanex_DeleteVirtualSubscriberProfile(h, 2, 7); },
     {"CONF:DATA:CONT:IMS2:VIRT7:DEL"}},
    {"UpdateVirtualSubscriber", [](ViSession h) { return tolvanex_UpdateVirtualSubscriberProfile(h, 1); },
     {"CONF:DATA:CONT:IMS1:VIRT:CRE"}},
    {"VSSettings", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSettings(h, 1, 20, Text("1234"), 6, 7); },
     {"CONF:DATA:CONT:IMS1:VIRT20:ID \"1234\"", "CONF:DATA:CONT:IMS1:VIRT20:BEH CD",
      "CONF:DATA:CONT:IMS1:VIRT20:SIGN EARL"}},
    {"VSSettingsSignalingSix", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSettings(h, 2, 1, Text("9"), 0, 6); },
     {"CONF:DATA:CONT:IMS2:VIRT1:ID \"9\"", "CONF:DATA:CONT:IMS2:VIRT1:BEH ANSW",
      "CONF:DATA:CONT:IMS2:VIRT1:SIGN WOTPrec183"}},
    {"Video", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberVideo(h, 1, 2, 1, Text("profile=1")); },
     {"CONF:DATA:CONT:IMS1:VIRT2:VID:COD H264", "CONF:DATA:CONT:IMS1:VIRT2:VID:ATTR \"profile=1\""}},
    {"MediaEndpoint", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMediaEndpoint(h, 2, 3, 3); },
     {"CONF:DATA:CONT:IMS2:VIRT3:MED PCAP"}},
    {"ForwardBand",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForward(h, 2, 3, Text("10.0.0.2"), 5000, 5002, 1); },
     {"CONF:DATA:CONT:IMS2:VIRT3:FORW '10.0.0.2',5000,5002,BAND"}},
    {"ForwardQuoteDoubled",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForward(h, 1, 1, Text("a'b"), 1, 2, 0); },
     {"CONF:DATA:CONT:IMS1:VIRT1:FORW 'a''b',1,2,OCT"}},
    {"AudioboardDtxSeven",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 4, 0, 7, 8, 9); },
     {"CONF:DATA:CONT:IMS1:VIRT4:AUD INST1,ON,FREE,FREE"}},
    {"AudioboardOff",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 2, 4, 0, VI_FALSE, 3, 8); },
     {"CONF:DATA:CONT:IMS2:VIRT4:AUD INST1,OFF,THRE,EIGH"}},
    {"Bearer", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberBearer(h, 1, 5, VI_TRUE); },
     {"CONF:DATA:CONT:IMS1:VIRT5:BEAR ON"}},
    {"ForceCodec", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForceCodec(h, 2, 5, VI_FALSE); },
     {"CONF:DATA:CONT:IMS2:VIRT5:FORC OFF"}},
    {"PCAPFile", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberPCAPFile(h, 1, 6, Text("call.pcap")); },
     {"CONF:DATA:CONT:IMS1:VIRT6:PCAP:SEL 'call.pcap'"}},
    // Codecs
    {"AMRVoiceCodec", [](ViSession h) { return tolvanex_ConfigureAMRVoiceCodec(h, 1, 1, 2, 1); },
     {"CONF:DATA:CONT:IMS1:VIRT1:AMR:TYPE EVS", "CONF:DATA:CONT:IMS1:VIRT1:AMR:ALIG BAND"}},
    {"AMRCodecRateFirst", [](ViSession h) { return tolvanex_ConfigureAMRCodecRates(h, 1, 2, 1, VI_TRUE); },
     {"CONF:DATA:CONT:IMS1:VIRT2:AMR:COD1:ENAB ON"}},
    {"AMRCodecRateNinth", [](ViSession h) { return tolvanex_ConfigureAMRCodecRates(h, 2, 2, 9, VI_FALSE); },
     {"CONF:DATA:CONT:IMS2:VIRT2:AMR:COD9:ENAB OFF"}},
    {"EVSCodec", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSCodec(h, 1, 3, 1, 1, 1, 2, 6); },
     {"CONF:DATA:CONT:IMS1:VIRT3:EVS:STAR EAMR", "CONF:DATA:CONT:IMS1:VIRT3:EVS:HFON HEAD",
      "CONF:DATA:CONT:IMS1:VIRT3:EVS:SYNC:SEL SEND", "CONF:DATA:CONT:IMS1:VIRT3:EVS:CMR PRES",
      "CONF:DATA:CONT:IMS1:VIRT3:EVS:CHAW NP"}},
    {"EVSDTX", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSDTX(h, 2, 3, 0, 1); },
     {"CONF:DATA:CONT:IMS2:VIRT3:EVS:DTX DIS", "CONF:DATA:CONT:IMS2:VIRT3:EVS:DTXR ENAB"}},
    {"EVSBandwidthCommon", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 0, 6); },
     {"CONF:DATA:CONT:IMS1:VIRT1:EVS:BWC NBFB"}},
    {"EVSBandwidthSend", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 1, 2); },
     {"CONF:DATA:CONT:IMS1:VIRT1:EVS:SEND:BW SWB"}},
    {"EVSBandwidthReceive", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 2, 3); },
     {"CONF:DATA:CONT:IMS1:VIRT1:EVS:REC:BW FB"}},
    {"EVSCodecEnable", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSCodecEnable(h, 2, 8, 4, VI_TRUE); },
     {"CONF:DATA:CONT:IMS2:VIRT8:EVS:COD4:ENAB ON"}},
    {"EVSBitrateCommon", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 2, 0, 0, 11); },
     {"CONF:DATA:CONT:IMS1:VIRT2:EVS:COMM:BITR:RANG R59,R1280"}},
    {"EVSBitrateSend", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 2, 1, 3, 4); },
     {"CONF:DATA:CONT:IMS1:VIRT2:EVS:SEND:BITR:RANG R96,R132"}},
    {"EVSBitrateReceive", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 2, 2, 2, 6, 10); },
     {"CONF:DATA:CONT:IMS2:VIRT2:EVS:REC:BITR:RANG R244,R960"}},
    {"EVSIOMode", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSIOModeConfig(h, 1, 9, 1); },
     {"CONF:DATA:CONT:IMS1:VIRT9:EVS:IO:MODE:CONF AMRW"}},
    // Mobile-terminated calls
    {"MTCDestination", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMTCDestination(h, 1, 1, Text("ue1")); },
     {"CONF:DATA:CONT:IMS1:VIRT1:MTC:DEST 'ue1'"}},
    {"MTCCallSettings", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMTCCallSettings(h, 2, 1, 1, 3, 1, 1); },
     {"CONF:DATA:CONT:IMS2:VIRT1:MTC:TYPE VID", "CONF:DATA:CONT:IMS2:VIRT1:MTC:SIGT REQU100",
      "CONF:DATA:CONT:IMS2:VIRT1:MTC:AMR:TYPE WID", "CONF:DATA:CONT:IMS2:VIRT1:MTC:AMR:ALIG BAND"}},
    {"MTCAMRCodecRate", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMTCAMRCodecRate(h, 1, 1, 2, VI_TRUE); },
     {"CONF:DATA:CONT:IMS1:VIRT1:MTC:AMR:COD2:ENAB ON"}},
    {"MTCVideoCodec", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMTCAMRVideoCodec(h, 1, 1, 0, Text("x")); },
     {"CONF:DATA:CONT:IMS1:VIRT1:MTC:VID:COD H263", "CONF:DATA:CONT:IMS1:VIRT1:MTC:VID:ATTR \"x\""}},
    {"MTCCall", [](ViSession h) { return tolvanex_InitiateVirtualSubscriberVoiceSettings(h, 2, 11); },
     {"CONF:DATA:CONT:IMS2:VIRT11:MTC:CALL"}},
    // SMS and group chat
    {"SMSSettings",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSMSSettings(h, 1, 2, Text("ue"), 7, Text("it's \"ok\"")); },
     {"CONF:DATA:CONT:IMS1:VIRT2:MTSM:DEST 'ue'", "CONF:DATA:CONT:IMS1:VIRT2:MTSM:TYPE GEN",
      "CONF:DATA:CONT:IMS1:VIRT2:MTSM:TEXT \"it's \"\"ok\"\"\""}},
    {"SMSEncoding", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSMSEncoding(h, 2, 2, 1); },
     {"CONF:DATA:CONT:IMS2:VIRT2:MTSM:ENC BASE64"}},
    {"SMSImportFile", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSMSImportFile(h, 12, Text("sms.txt")); },
     {"CONF:DATA:CONT:IMS2:VIRT12:MTSM:IMP:FILE 'sms.txt'"}},
    {"SendSMS", [](ViSession h) { return tolvanex_SendVirtualSubscriberSMS(h, 1, 3); },
     {"CONF:DATA:CONT:IMS1:VIRT3:MTSM:SEND"}},
    {"GroupChatAdd", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberGroupChatAddParticipant(h, Text("bob")); },
     {"CONF:DATA:CONT:IMS2:RCS:GRPC:PART:ADD 'bob'"}},
    {"GroupChatDelete",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberGroupChatDeleteParticipant(h, Text("bob")); },
     {"CONF:DATA:CONT:IMS2:RCS:GRPC:PART:DEL 'bob'"}},
    // Features and file transfer
    {"AudioCodec", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioCodec(h, 20, 2); },
     {"CONF:DATA:CONT:IMS2:VIRT20:ADC:TYPE EVS"}},
    {"SupportedFeaturesInOrder",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSupportedFeatures(h, 1, VI_TRUE, VI_FALSE, VI_TRUE, VI_FALSE); },
     {"CONF:DATA:CONT:IMS2:VIRT1:SUPP:FEAT:VID ON", "CONF:DATA:CONT:IMS2:VIRT1:SUPP:FEAT:SESS OFF",
      "CONF:DATA:CONT:IMS2:VIRT1:SUPP:FEAT:STAN ON", "CONF:DATA:CONT:IMS2:VIRT1:SUPP:FEAT:FIL OFF"}},
    {"FileTransferType", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberFileTransferType(h, 1, 4, 1); },
     {"CONF:DATA:CONT:IMS1:VIRT4:MTF:TYPE LARG"}},
    {"FileTransferChunkSize", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(h, 4, 4096); },
     {"CONF:DATA:CONT:IMS2:VIRT4:MTF:CHUN 4096"}},
    {"FileTransfer",
     [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberFileTransfer(h, 2, 4, Text("ue"), Text("a.bin")); },
     {"CONF:DATA:CONT:IMS2:VIRT4:MTF:DEST 'ue'", "CONF:DATA:CONT:IMS2:VIRT4:MTF:FILE:SEL 'a.bin'"}},
    {"InitiateFileTransfer", [](ViSession h) { return tolvanex_InitiateVirtualSubscriberFileTransfer(h, 2, 4); },
     {"CONF:DATA:CONT:IMS2:VIRT4:MTF:SEND"}},
};

// An empty class of its own gives this table a suite name, under which its runs per link are
// listed.
class ProfileCommandTest : public CommandTable {};

// Token numbers need not be contiguous, nor equal between similar parameters. Signaling type 6 is
// WOTPrec183 and 7 is EARL, but 5 has no token. In the audioboard command FREE is 8 for narrowband
// and 9 for wideband, where 8 is EIGH. A DTX argument of 7 is sent as ON, because it is a boolean
// and a value other than 0 counts as true.
TEST_P(ProfileCommandTest, EachFunctionSendsItsCommands) {
  // The rows reach the upper limits that the refusal table exceeds by one: P-CSCF profile 10,
  // subscriber 5, virtual subscriber 20, public user ID 10 and codec index 9. If a limit changes,
  // both tables have to follow.
  ExpectEachSends(kCommandCases);
}

// Raw socket and VXI-11 must carry the same text, so one list of expected messages serves both
// links.
INSTANTIATE_TEST_SUITE_P(Links, ProfileCommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// The tests that need scripted responses or expect refusals run on one link. The comparison
// between links is left to the command table.
class ProfileTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
  // A response has to be scripted before the call that asks for it, and the query must match the
  // driver's text exactly, numbers in the header included.
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
};

// The catalogs and lists: the names of the response joined by commas, unquoted.
TEST_F(ProfileTest, CatalogsJoinTheNamesUnquoted) {
  // The five queries differ in header and argument list but are expected to treat a response
  // alike, so one loop checks them with the same names.
  const struct {
    const char* name;
    const char* query;
    // One signature for the five functions: session, buffer size, output buffer. The lambdas fill
    // in the IMS number and, for the two destination lists, the virtual subscriber.
    std::function<ViStatus(ViSession, ViInt32, ViChar*)> call;
  } cases[] = {
      {"PCSCF", "SENS:DATA:CONT:IMS2:PCSC:CAT?",
       [](ViSession h, ViInt32 n, ViChar* out) { return tolvanex_QueryPCSCFCatalog(h, 2, n, out); }},
      {"Subscriber", "SENS:DATA:CONT:IMS1:SUBS:CAT?",
       [](ViSession h, ViInt32 n, ViChar* out) { return tolvanex_QuerySubscriberCatalog(h, 1, n, out); }},
      {"VirtualSubscriber", "SENS:DATA:CONT:IMS2:VIRT:CAT?",
       [](ViSession h, ViInt32 n, ViChar* out) { return tolvanex_QueryVirtualSubscriberCatalog(h, 2, n, out); }},
      {"MTCDestinations", "SENS:DATA:CONT:IMS1:VIRT3:MTC:DEST:LIST?",
       [](ViSession h, ViInt32 n, ViChar* out) {
         // The arguments 1 and 3 have to appear as IMS1:VIRT3 in the query above.
         return tolvanex_QueryVirtualSubscriberMTCDestinationList(h, 1, 3, n, out);
       }},
      {"SMSDestinations", "SENS:DATA:CONT:IMS2:VIRT20:MTSM:DEST:LIST?",
       [](ViSession h, ViInt32 n, ViChar* out) {
         // Virtual subscriber 20 is the highest valid one, and its two digits have to arrive
         // complete in the header.
         return tolvanex_QueryVirtualSubscriberSMSDestinationList(h, 2, 20, n, out);
       }},
  };
  for (const auto& c : cases) {
    // One response mixes a double-quoted, a single-quoted and a bare name, and has a space after
    // none of its commas but within two names. The result must lose the quotes and keep the spaces
    // inside the names.
    Answer(c.query, "\"Profile 1\", 'Profile 2',Third");
    // Queries of the cases before would otherwise still be in the log when it is compared below.
    ClearLog();
    ViChar list[64];
    // Filled without a terminator, so the text comparison can succeed only if the function writes
    // the terminator itself.
    std::memset(list, 'x', sizeof list);
    EXPECT_EQ(c.call(handle_, sizeof list, list), VI_SUCCESS) << c.name << ": " << Error();
    EXPECT_STREQ(list, "Profile 1,Profile 2,Third") << c.name;
    // Compared before the second call, which sends the same query again and would add a second
    // line to the log.
    EXPECT_EQ(Sent(), Lines{c.query}) << c.name;
    // A small buffer is cut and terminated, never overrun.
    ViChar small[8];
    // The array has eight characters, but the call is told six. The two behind them serve as a
    // guard.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(c.call(handle_, 6, small), VI_SUCCESS) << c.name << ": " << Error();
    // Six characters hold five of the text and the terminator: Profile 1,... becomes Profi. The
    // cut may fall in the middle of a name, and the status is still VI_SUCCESS.
    EXPECT_STREQ(small, "Profi") << c.name;
    // Index 5 holds the terminator, so index 6 is the first place an overrun would change.
    EXPECT_EQ(small[6], 'x') << c.name;
  }
}

TEST_F(ProfileTest, StringGettersCutToTheBuffer) {
  // Unlike the catalogs above, this response is one quoted string with the comma inside. It is
  // returned as a whole, without the quotes.
  Answer("SENS:DATA:CONT:IMS2:RCS:PART:LIST?", "'alice,bob'");
  Answer("SENS:DATA:CONT:IMS1:VIRT5:MTF:DEST:LIST?", "'ue1,ue2'");
  // The second buffer has five characters although its call is given a size of 4, which leaves the
  // last one as a guard.
  ViChar participants[32] = {}, destinations[5];
  std::memset(destinations, 'x', sizeof destinations);
  EXPECT_EQ(tolvanex_QueryVirtualSubscriberGroupChatParticipants(handle_, sizeof participants, participants),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(participants, "alice,bob");
  // A cut string may be reported by a positive warning status, so the test accepts 0 and above.
  // The call before has room for its text and must return VI_SUCCESS.
  EXPECT_GE(tolvanex_QueryVirtualSubscriberFileTransferDestinationList(handle_, 1, 5, 4, destinations), 0) << Error();
  // ue1,ue2 is cut to three characters and the terminator. That the cut falls at the end of a name
  // is a matter of these lengths; the getter does not look for commas.
  EXPECT_STREQ(destinations, "ue1");
  // The terminator belongs at index 3, so the guard at index 4 must still hold its x.
  EXPECT_EQ(destinations[4], 'x');
}

// The values lie just outside the valid ranges: 0 and 3 for IMS, 0 or 11 for P-CSCF profiles, 0
// and 6 for subscribers, 0 and 21 for virtual subscribers, 0 and 10 for codec indexes. A buffer
// size of 0 is refused as well, since not even a terminator would fit.
TEST_F(ProfileTest, ParameterChecksFailBeforeAnythingIsSent) {
  // The lambdas have no captures and can use this buffer only because it is static. Its content
  // does not matter, as the calls are to fail before a query is sent.
  static ViChar list[16];
  // The parameter number counts the session handle as 1. IMS is therefore 2 and the virtual
  // subscriber 3, but in functions without an IMS parameter the virtual subscriber moves up to 2.
  // The name is the driver's own label and can differ for the same argument: the virtual
  // subscriber catalog calls its IMS number Instance. Both have to be adapted here when a
  // signature changes.
  const RefusedCase cases[] = {
      {"DeletePCSCFProfile11", [](ViSession h) { return tolvanex_DeletePCSCFTab(h, 1, 11); },
       kInvalidParameter, 3, "Profile Number", {}},
      {"UpdatePCSCFIms3", [](ViSession h) { return tolvanex_UpdatePCSCFProfiles(h, 3); },
       kInvalidParameter, 2, "IMS", {}},
      {"PCSCFCatalogBufferSize0", [](ViSession h) { return tolvanex_QueryPCSCFCatalog(h, 1, 0, list); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"RegistrationProfile0",
       [](ViSession h) { return tolvanex_ConfigurePCSCFRegistrationExpirationTime(h, 1, 0, 1, 2, 3); },
       kInvalidParameter, 3, "Profile Numbeer", {}},
      {"SubscriptionIms0",
       [](ViSession h) { return tolvanex_ConfigurePCSCFSubscriptionExpirationTime(h, 0, 1, 1, 2, 3); },
       kInvalidParameter, 2, "IMS", {}},
      {"SubscriptionProfile11",
       [](ViSession h) { return tolvanex_ConfigurePCSCFSubscriptionExpirationTime(h, 1, 11, 1, 2, 3); },
       kInvalidParameter, 3, "Profile Numbeer", {}},
      {"SubscriberTabIms3", [](ViSession h) { return tolvanex_CreateSubscriberTab(h, 3); },
       kInvalidParameter, 2, "IMS", {}},
      {"DeleteSubscriber6", [](ViSession h) { return tolvanex_DeleteSubscriberTab(h, 1, 6); },
       kInvalidParameter, 3, "Subscriber", {}},
      {"QCISubscriber0", [](ViSession h) { return tolvanex_ConfigureSubscriberQCI(h, 1, 0, 5); },
       kInvalidParameter, 3, "Subscriber", {}},
      {"VSCatalogIms3", [](ViSession h) { return tolvanex_QueryVirtualSubscriberCatalog(h, 3, 16, list); },
       kInvalidParameter, 2, "Instance", {}},
      {"VSCatalogBufferSize0", [](ViSession h) { return tolvanex_QueryVirtualSubscriberCatalog(h, 1, 0, list); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"DeleteVS21", [](ViSession h) { return tolvanex_DeleteVirtualSubscriberProfile(h, 1, 21); },
       kInvalidParameter, 3, "Virtual Subscriber", {}},
      {"ForwardAlignment2",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForward(h, 1, 1, Text("10.0.0.2"), 1, 2, 2); },
       kInvalidParameter, 7, "AMR Alignment Mode", {}},
      {"AudioboardNarrowband9",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 1, 0, VI_TRUE, 9, 0); },
       kInvalidParameter, 6, "Force Mode Narrowband", {}},
      {"AudioboardWideband10",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 1, 0, VI_TRUE, 0, 10); },
       kInvalidParameter, 7, "Force Mode Wideband", {}},
      {"AudioboardInstance1",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 1, 1, VI_TRUE, 0, 0); },
       kInvalidParameter, 4, "Instance", {}},
      {"AMRCodecIndex0", [](ViSession h) { return tolvanex_ConfigureAMRCodecRates(h, 1, 1, 0, VI_TRUE); },
       kInvalidParameter, 4, "Codec Index", {}},
      {"AMRCodecIndex10", [](ViSession h) { return tolvanex_ConfigureAMRCodecRates(h, 1, 1, 10, VI_TRUE); },
       kInvalidParameter, 4, "Codec Index", {}},
      {"MTCCodecIndex10",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberMTCAMRCodecRate(h, 1, 1, 10, VI_TRUE); },
       kInvalidParameter, 4, "Codec Index", {}},
      {"EVSCodecIndex0", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSCodecEnable(h, 1, 1, 0, VI_TRUE); },
       kInvalidParameter, 4, "Index", {}},
      {"EVSBandwidthSelect3", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 3, 0); },
       kInvalidParameter, 4, "Bandwidth Select", {}},
      {"BitrateSelect3", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 1, 3, 0, 0); },
       kInvalidParameter, 4, "Bandwidth Select", {}},
      {"BitrateLower12", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 1, 0, 12, 0); },
       kInvalidParameter, 5, "Bitrate Lower", {}},
      {"BitrateHigher12", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 1, 0, 0, 12); },
       kInvalidParameter, 6, "Bitrate Higher", {}},
      {"MTCListBufferSize0",
       [](ViSession h) { return tolvanex_QueryVirtualSubscriberMTCDestinationList(h, 1, 1, 0, list); },
       kInvalidParameter, 4, "Buffer Size", {}},
      {"SMSImportVS0", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSMSImportFile(h, 0, Text("f")); },
       kInvalidParameter, 2, "Virtual Subscriber", {}},
      {"SupportedFeaturesVS21",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSupportedFeatures(h, 21, 1, 1, 1, 1); },
       kInvalidParameter, 2, "Virtual Subscriber", {}},
      {"AudioCodecVS0", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioCodec(h, 0, 1); },
       kInvalidParameter, 2, "Virtual Subscriber", {}},
      {"CreatePCSCFTabIms3", [](ViSession h) { return tolvanex_CreatePCSCFTab(h, 3); },
       kInvalidParameter, 2, "IMS", {}},
      {"PublicUserIDIndex0", [](ViSession h) { return tolvanex_ConfigureSubscriberPublicUserIDs(h, 1, 1, 0, Text("x")); },
       kInvalidParameter, 4, "Index", {}},
      {"PublicUserIDIndex11", [](ViSession h) { return tolvanex_ConfigureSubscriberPublicUserIDs(h, 1, 1, 11, Text("x")); },
       kInvalidParameter, 4, "Index", {}},
      {"ChunkSizeVS21", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(h, 21, 1); },
       kInvalidParameter, 2, "Virtual Subscriber", {}},
  };
  // An empty message list in each row means that even functions with several settings make these
  // checks first. SupportedFeaturesVS21, for example, sends none of its four messages.
  ExpectEachRefuses(cases);
}

// Several attributes: the sets before the failing one have reached the instrument.
TEST_F(ProfileTest, FailingLaterSetIsReportedAtItsParameterAfterTheEarlierOnes) {
  // A value refused by its setting, not by a check up front, is noticed when its turn comes. The
  // number of messages in a row follows from that position: a bad QCI is the only setting and
  // leaves nothing sent, a bad behaviour comes after the address, and CHAW 7 comes after four
  // other EVS settings.
  const RefusedCase cases[] = {
      {"QCI256", [](ViSession h) { return tolvanex_ConfigureSubscriberQCI(h, 1, 1, 256); },
       kInvalidValue, 4, "QCI", {}},
      {"EVSBandwidth7", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 2, 7); },
       kInvalidValue, 5, "Bandwidth", {}},
      {"AudioCodec3", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioCodec(h, 1, 3); },
       kInvalidValue, 3, "Virtual Subscriber Audio Codec", {}},
      {"AMFWithLineFeed",
       [](ViSession h) {
         // The line feed in the AMF would end the program message early. Algorithm and key come
         // before it and have been sent; the OPC and the RES length are not sent any more.
         return tolvanex_ConfigureSubscriberAuthenticationData(h, 1, 2, 0, Text(kKey), Text("80\n00"), Text(kOpc), 32);
       },
       kInvalidValue, 6, "AMF",
       {"CONF:DATA:CONT:IMS1:SUBS2:AUTH:ALG XOR", std::string("CONF:DATA:CONT:IMS1:SUBS2:AUTH:KEY \"") + kKey + "\""}},
      {"ResLength20",
       [](ViSession h) {
         // The RES length is the last of the five settings, so the four others are already in
         // force when 20 is refused. The command table shows 64 as an accepted length.
         return tolvanex_ConfigureSubscriberAuthenticationData(h, 1, 2, 0, Text(kKey), Text("0000"), Text(kOpc), 20);
       },
       kInvalidValue, 8, "RES Length",
       {"CONF:DATA:CONT:IMS1:SUBS2:AUTH:ALG XOR", std::string("CONF:DATA:CONT:IMS1:SUBS2:AUTH:KEY \"") + kKey + "\"",
        "CONF:DATA:CONT:IMS1:SUBS2:AUTH:AMF \"0000\"", std::string("CONF:DATA:CONT:IMS1:SUBS2:AUTH:OPC \"") + kOpc + "\""}},
      {"PCSCFBehavior2", [](ViSession h) { return tolvanex_ConfigurePCSCFSettings(h, 1, 1, Text("10.0.0.1"), 2); },
       kInvalidValue, 5, "Behavior", {"CONF:DATA:CONT:IMS1:PCSC1:IPAD \"10.0.0.1\""}},
      {"SignalingType5", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberSettings(h, 1, 1, Text("1"), 0, 5); },
       kInvalidValue, 6, "Signaling Type",
       {"CONF:DATA:CONT:IMS1:VIRT1:ID \"1\"", "CONF:DATA:CONT:IMS1:VIRT1:BEH ANSW"}},
      {"ChawSeven", [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSCodec(h, 1, 1, 0, 0, 0, 0, 7); },
       kInvalidValue, 8, "CHAW",
       {"CONF:DATA:CONT:IMS1:VIRT1:EVS:STAR EPR", "CONF:DATA:CONT:IMS1:VIRT1:EVS:HFON BOTH",
        "CONF:DATA:CONT:IMS1:VIRT1:EVS:SYNC:SEL COMM", "CONF:DATA:CONT:IMS1:VIRT1:EVS:CMR DIS"}},
  };
  // There is no rollback. A caller that gets one of these errors has to write the profile again to
  // reach a known state.
  ExpectEachRefuses(cases);
}

TEST_F(ProfileTest, ForwardRefusesALineFeedInTheAddress) {
  // The address shares a single message with the ports and the alignment. Refusing the address
  // therefore refuses the whole command, and no part of it is sent.
  EXPECT_LT(tolvanex_ConfigureVirtualSubscriberForward(handle_, 1, 1, Text("10.0.0.2\n*RST"), 1, 2, 0), 0);
  // Neither the forward command nor the *RST behind the line feed may show up in the log.
  EXPECT_EQ(Sent(), Lines{});
}

// With range checking off, a selector gets past the first check, which lets the tests see what the
// functions do with one they have no header for.
class ProfileRangeOffTest : public UnitSession {
 protected:
  void SetUp() override {
    // The session has to be open first, because the attribute is set through its handle.
    Open(Link::RawSocket);
    // An ASSERT in SetUp keeps the test body from running when it fails. Otherwise the test could
    // pass with range checking still on, as the same status is returned then.
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, VI_FALSE), VI_SUCCESS) << Error();
    // Traffic from opening the session and setting the attribute must not count against the
    // expectation that nothing is sent.
    ClearLog();
  }
};

// Both functions choose their header by the selector, where 0, 1 and 2 have one and 3 does not.
// The other arguments are valid, so the failure can come only from the selector.
TEST_F(ProfileRangeOffTest, UnknownSelectorsSendNothing) {
  // A selector value without a branch fails at the selector, range checking or not.
  EXPECT_EQ(tolvanex_ConfigureVirtualSubscriberEVSBandwidth(handle_, 1, 1, 3, 0), kInvalidParameter);
  // Checked before the next call, which sets an elaboration of its own. The comparison covers the
  // start of the text, so whatever follows the parameter name may change.
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 4 - 'Bandwidth Select'.", 0), 0u) << Error();
  // Here the bitrate range function reports the selector itself, whereas its update call
  // counterpart ends with an empty command that the write refuses.
  EXPECT_EQ(tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(handle_, 1, 1, 3, 0, 0), kInvalidParameter);
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 4 - 'Bandwidth Select'.", 0), 0u) << Error();
  // One check for both calls: the log was cleared in SetUp and not since.
  EXPECT_EQ(Sent(), Lines{});
}

// Simulation needs no scripted responses; the test looks at what a catalog query makes of having
// none.
class ProfileSimulationTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

TEST_F(ProfileSimulationTest, CatalogsAreEmpty) {
  // The preset separates an empty result that was written from a buffer that was left alone.
  ViChar list[16] = "untouched";
  // An empty catalog is a valid answer, so the call succeeds. The event log and history reads,
  // which need certain texts, report an incorrect response in the same situation.
  EXPECT_EQ(tolvanex_QueryVirtualSubscriberCatalog(handle_, 1, sizeof list, list), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "");
}

}  // namespace
}  // namespace tvx::test
