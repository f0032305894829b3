// The ePDG functions against the emulator: the exact program messages of each
// function, the IMSI connections and the parameters that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

// Calls the driver's ePDG functions on an open session and compares the messages sent with exact
// texts. One table pairs successful calls with their messages and is run over two kinds of link;
// another pairs refused calls with the status, the parameter blamed and whatever was sent before
// the refusal. The remaining tests script answers or instrument errors first, then call a function
// and look at its status, its buffer and the log. A simulated session covers the calls that must
// succeed without scripted answers.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kInvalidValue = TOLVANEX_ERROR_INVALID_VALUE;
constexpr ViStatus kInstrumentError = TOLVANEX_ERROR_INSTRUMENT_STATUS;

// The driver's C interface takes non-const strings. The cast is valid only for input parameters,
// since writing to a literal is undefined behaviour.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// These three values are 32 hex digits, or 16 bytes, written without a prefix; the expected
// messages show the #H that the driver adds.
constexpr const char* kKey = "000102030405060708090A0B0C0D0E0F";
constexpr const char* kRand = "F0E0D0C0B0A090807060504030201000";
constexpr const char* kOpc = "00112233445566778899AABBCCDDEEFF";

// Joins header and value with the single blank that the driver sends, so With("A", "1") gives "A
// 1".
std::string With(const char* header, const char* value) { return std::string(header) + " " + value; }

// Each row holds a name, a call and the messages in the order they must be sent. Numeric arguments
// are positions in a token list: the IKE arguments 0, 2, 2, 7 must come out as CBC, ePDGIKEPRF,
// XCBC and GR18, so reordering a list in the driver breaks a row here. File names go out in single
// quotes and other strings in double quotes, and a quote of the enclosing kind is doubled, as in
// 'it''s.key'. A certificate that is switched off sends neither file name.
const CommandCase kCommandCases[] = {
    {"ServiceStateOn", [](ViSession h) { return tolvanex_ConfigureePDGServiceState(h, 1); },
     {"SOUR:DATA:CONT:EPDG:STAT ON"}},
    {"ServiceStateOff", [](ViSession h) { return tolvanex_ConfigureePDGServiceState(h, 0); },
     {"SOUR:DATA:CONT:EPDG:STAT OFF"}},
    {"IPAddress", [](ViSession h) { return tolvanex_ConfigureePDGIPAddress(h, Text("10.0.0.5"), Text("fc01::5")); },
     {"CONF:DATA:CONT:EPDG:ADDR:IPVF \"10.0.0.5\"", "CONF:DATA:CONT:EPDG:ADDR:IPVS \"fc01::5\""}},
    {"IDKey", [](ViSession h) { return tolvanex_ConfigureePDGID(h, 4, Text("epdg.test")); },
     {"CONF:DATA:CONT:EPDG:ID:TYPE KEY", "CONF:DATA:CONT:EPDG:ID:VAL \"epdg.test\""}},
    {"IDIPv4", [](ViSession h) { return tolvanex_ConfigureePDGID(h, 0, Text("10.0.0.5")); },
     {"CONF:DATA:CONT:EPDG:ID:TYPE IPVF", "CONF:DATA:CONT:EPDG:ID:VAL \"10.0.0.5\""}},
    {"IKEOwnPrf", [](ViSession h) { return tolvanex_ConfigureePDGInternetKeyExchangeProtocol(h, 0, 2, 2, 7); },
     {"CONF:DATA:CONT:EPDG:IKE:ENCR CBC", "CONF:DATA:CONT:EPDG:IKE:PRF ePDGIKEPRF", "CONF:DATA:CONT:EPDG:IKE:INT XCBC",
      "CONF:DATA:CONT:EPDG:IKE:DHGR GR18"}},
    {"IKEFirstValues", [](ViSession h) { return tolvanex_ConfigureePDGInternetKeyExchangeProtocol(h, 0, 0, 0, 0); },
     {"CONF:DATA:CONT:EPDG:IKE:ENCR CBC", "CONF:DATA:CONT:EPDG:IKE:PRF NONE", "CONF:DATA:CONT:EPDG:IKE:INT MD5",
      "CONF:DATA:CONT:EPDG:IKE:DHGR GR1"}},
    {"ESP", [](ViSession h) { return tolvanex_ConfigureePDGEncapsulatingSecurityPayload(h, 0, 1); },
     {"CONF:DATA:CONT:EPDG:ESP:ENCR CBC", "CONF:DATA:CONT:EPDG:ESP:INT SHA1"}},
    {"DeadPeerDetectionOn", [](ViSession h) { return tolvanex_ConfigureePDGDeadPeerDetectionEnabled(h, VI_TRUE); },
     {"CONF:DATA:CONT:EPDG:DPD:ENAB ON"}},
    {"DeadPeerDetectionOff", [](ViSession h) { return tolvanex_ConfigureePDGDeadPeerDetectionEnabled(h, VI_FALSE); },
     {"CONF:DATA:CONT:EPDG:DPD:ENAB OFF"}},
    {"DeadPeerDetectionLimits", [](ViSession h) { return tolvanex_ConfigureePDGDeadPeerDetection(h, 100, 10000); },
     {"CONF:DATA:CONT:EPDG:DPD:INT 100", "CONF:DATA:CONT:EPDG:DPD:TIM 10000"}},
    {"CertificateOffSendsNoFiles",
     [](ViSession h) { return tolvanex_ConfigureePDGSSLCertificate(h, VI_FALSE, Text("k.pem"), Text("c.pem")); },
     {"CONF:DATA:CONT:EPDG:CERT:ENAB OFF"}},
    {"CertificateOnSendsKeyThenCertificate",
     [](ViSession h) { return tolvanex_ConfigureePDGSSLCertificate(h, VI_TRUE, Text("k.pem"), Text("c.pem")); },
     {"CONF:DATA:CONT:EPDG:CERT:ENAB ON", "CONF:DATA:CONT:EPDG:CERT:KEY 'k.pem'",
      "CONF:DATA:CONT:EPDG:CERT:CERT 'c.pem'"}},
    {"CertificateFileQuoteDoubled",
     [](ViSession h) { return tolvanex_ConfigureePDGSSLCertificate(h, VI_TRUE, Text("it's.key"), Text("c")); },
     {"CONF:DATA:CONT:EPDG:CERT:ENAB ON", "CONF:DATA:CONT:EPDG:CERT:KEY 'it''s.key'",
      "CONF:DATA:CONT:EPDG:CERT:CERT 'c'"}},
    {"PCSCFAuto", [](ViSession h) { return tolvanex_ConfigureePDGPCSFIKEv2Auto(h, VI_TRUE); },
     {"CONF:DATA:CONT:EPDG:PCSC:AUTO ON"}},
    {"ClearEventLog", [](ViSession h) { return tolvanex_ClearePDGEventLog(h); }, {"CONF:DATA:CONT:EPDG:CLE:GEN:INFO"}},
    {"IMSI", [](ViSession h) { return tolvanex_ConfigureePDGIMSI(h, Text("001010000000042")); },
     {"CONF:DATA:CONT:EPDG:AUTH:IMSI \"001010000000042\""}},
    {"AuthenticationAlgorithm", [](ViSession h) { return tolvanex_ConfigureePDGAuthenticationAlgorithm(h, 1); },
     {"CONF:DATA:CONT:EPDG:AUTH:ALG MIL"}},
    {"AuthenticationData",
     [](ViSession h) {
       // Key type 0 becomes OPC and is sent before the OPc value, so the type is already set when
       // the value arrives.
       return tolvanex_ConfigureePDGAuthenticationDataSettings(h, Text(kKey), Text(kRand), Text("8001"), 0, Text(kOpc));
     },
     {With("CONF:DATA:CONT:EPDG:AUTH:KEY", "#H000102030405060708090A0B0C0D0E0F"),
      With("CONF:DATA:CONT:EPDG:AUTH:RAND", "#HF0E0D0C0B0A090807060504030201000"), "CONF:DATA:CONT:EPDG:AUTH:AMF #H8001",
      "CONF:DATA:CONT:EPDG:AUTH:KEY:TYPE OPC", With("CONF:DATA:CONT:EPDG:AUTH:OPC", "#H00112233445566778899AABBCCDDEEFF")}},
};

// Adds nothing to CommandTable; it gives this table a suite name of its own to instantiate.
class EpdgCommandTest : public CommandTable {};

TEST_P(EpdgCommandTest, EachFunctionSendsItsCommands) {
  ExpectEachSends(kCommandCases);
}

// The whole table runs once per link, so the messages must be the same over both.
INSTANTIATE_TEST_SUITE_P(Links, EpdgCommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

class EpdgTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
  // With a start position of 0, rfind matches only at the beginning, so text following the
  // expected line does not matter.
  bool Reported(const char* line) const { return Elaboration().rfind(line, 0) == 0; }
};

// Serves both as the script key and as the expected message, so the two cannot drift apart.
constexpr const char* kConnectionsQuery = "SENS:DATA:CONT:EPDG:CONN:IMSI?";

TEST_F(EpdgTest, ConnectionsAreJoinedByCommasWithinTheArraySize) {
  // In CutAtTheSize, 20 bytes hold 19 characters and the terminator: 15 digits, the comma and the
  // first three digits of the second number. Cutting is no error; that row expects VI_SUCCESS like
  // the others.
  const struct {
    const char* name;
    const char* answer;
    ViInt32 arraySize;
    const char* joined;
  } cases[] = {
      {"TwoQuoted", "\"001010000000001\",\"001010000000002\"", 64, "001010000000001,001010000000002"},
      {"BlanksAndSingleQuotes", " '001010000000001' , '001010000000002' ", 64, "001010000000001,001010000000002"},
      {"CutAtTheSize", "\"001010000000001\",\"001010000000002\"", 20, "001010000000001,001"},
      {"SizeOneHoldsOnlyTheTerminator", "\"001010000000001\"", 1, ""},
      {"None", "", 64, ""},
  };
  for (const auto& k : cases) {
    script().answer(kConnectionsQuery, k.answer);
    // Drops the previous case's query, so that Sent() holds only the one made below.
    ClearLog();
    // Larger than the biggest array size in the table, 64, so the check one past that size stays
    // inside the buffer.
    ViChar connections[80];
    // Filling the buffer with a character that no answer contains makes a stray write visible.
    std::fill(std::begin(connections), std::end(connections), 'x');
    EXPECT_EQ(tolvanex_QueryePDGIMSIConnections(handle_, k.arraySize, connections), VI_SUCCESS) << k.name << ": "
                                                                                                  << Error();
    EXPECT_STREQ(connections, k.joined) << k.name;
    // This is the first byte beyond the size passed in; for size 1 it is the byte right after the
    // terminator.
    EXPECT_EQ(connections[k.arraySize], 'x') << k.name << ": written past the array size";
    EXPECT_EQ(Sent(), Lines{kConnectionsQuery}) << k.name;
  }
}

TEST_F(EpdgTest, FailingParameterIsReportedAtItsPlaceAfterTheEarlierSets) {
  // Static storage lets the lambda below use the buffer without a capture, which it needs in order
  // to convert to a plain function pointer.
  static ViChar connections[8];
  // After the call come the status, the parameter's position, its name and the messages already
  // sent. Positions count the session as 1, so the first real argument is 2. Values are checked
  // and sent one at a time: with interval 5 and timeout 10001 the interval goes out, then the
  // timeout is refused as parameter 3. Earlier sets are not undone. The ID value with a line feed
  // must be refused whole, because the line feed would end the message and turn the rest into a
  // command of its own.
  const RefusedCase cases[] = {
      {"ArraySize0", [](ViSession h) { return tolvanex_QueryePDGIMSIConnections(h, 0, connections); },
       kInvalidParameter, 2, "Array Size", {}},
      {"ServiceState7", [](ViSession h) { return tolvanex_ConfigureePDGServiceState(h, 7); },
       kInvalidValue, 2, "Service State", {}},
      {"Interval0SendsNoTimeout", [](ViSession h) { return tolvanex_ConfigureePDGDeadPeerDetection(h, 0, 10); },
       kInvalidValue, 2, "Interval", {}},
      {"Timeout10001", [](ViSession h) { return tolvanex_ConfigureePDGDeadPeerDetection(h, 5, 10001); },
       kInvalidValue, 3, "Timeout", {"CONF:DATA:CONT:EPDG:DPD:INT 5"}},
      {"IdType5", [](ViSession h) { return tolvanex_ConfigureePDGID(h, 5, Text("epdg.test")); },
       kInvalidValue, 2, "ID Type", {}},
      {"IdValueWithLineFeed", [](ViSession h) { return tolvanex_ConfigureePDGID(h, 1, Text("a\nSOUR:DATA:CONT:STAT OFF")); },
       kInvalidValue, 3, "IDValue", {"CONF:DATA:CONT:EPDG:ID:TYPE FQDN"}},
      {"Prf3", [](ViSession h) { return tolvanex_ConfigureePDGInternetKeyExchangeProtocol(h, 0, 3, 0, 0); },
       kInvalidValue, 3, "PRF", {"CONF:DATA:CONT:EPDG:IKE:ENCR CBC"}},
      {"DiffieHellman8", [](ViSession h) { return tolvanex_ConfigureePDGInternetKeyExchangeProtocol(h, 0, 1, 1, 8); },
       kInvalidValue, 5, "Diffie Hellman",
       {"CONF:DATA:CONT:EPDG:IKE:ENCR CBC", "CONF:DATA:CONT:EPDG:IKE:PRF MD5", "CONF:DATA:CONT:EPDG:IKE:INT SHA1"}},
      {"EspEncryption1", [](ViSession h) { return tolvanex_ConfigureePDGEncapsulatingSecurityPayload(h, 1, 0); },
       kInvalidValue, 2, "Encryption", {}},
      {"EspIntegrity3", [](ViSession h) { return tolvanex_ConfigureePDGEncapsulatingSecurityPayload(h, 0, 3); },
       kInvalidValue, 3, "Integrity", {"CONF:DATA:CONT:EPDG:ESP:ENCR CBC"}},
      {"AuthenticationAlgorithm2", [](ViSession h) { return tolvanex_ConfigureePDGAuthenticationAlgorithm(h, 2); },
       kInvalidValue, 2, "Authentication Algorithm", {}},
      {"KeyType1AfterKeyRandAmf",
       [](ViSession h) {
         // Key type 1 is refused after the key, RAND and AMF have gone out, and the OPc is then
         // not sent.
         return tolvanex_ConfigureePDGAuthenticationDataSettings(h, Text(kKey), Text(kRand), Text("0000"), 1, Text(kOpc));
       },
       kInvalidValue, 5, "key Type",
       {With("CONF:DATA:CONT:EPDG:AUTH:KEY", "#H000102030405060708090A0B0C0D0E0F"),
        With("CONF:DATA:CONT:EPDG:AUTH:RAND", "#HF0E0D0C0B0A090807060504030201000"), "CONF:DATA:CONT:EPDG:AUTH:AMF #H0000"}},
      {"KeyNotHex",
       [](ViSession h) {
         // The key is the first value handled, so its failure leaves nothing sent.
         return tolvanex_ConfigureePDGAuthenticationDataSettings(h, Text("00GG"), Text(kRand), Text("0000"), 0, Text(kOpc));
       },
       kInvalidValue, 2, "Key", {}},
      {"OpcNotHex",
       [](ViSession h) {
         // The semicolon would start a second command, *RST, if the text were passed on. The hex
         // check stops it after the key type has been sent.
         return tolvanex_ConfigureePDGAuthenticationDataSettings(h, Text(kKey), Text(kRand), Text("0000"), 0,
                                                                 Text("00;*RST"));
       },
       kInvalidValue, 6, "Authentication OPc",
       {With("CONF:DATA:CONT:EPDG:AUTH:KEY", "#H000102030405060708090A0B0C0D0E0F"),
        With("CONF:DATA:CONT:EPDG:AUTH:RAND", "#HF0E0D0C0B0A090807060504030201000"), "CONF:DATA:CONT:EPDG:AUTH:AMF #H0000",
        "CONF:DATA:CONT:EPDG:AUTH:KEY:TYPE OPC"}},
  };
  ExpectEachRefuses(cases);
}

// The size check is the function's own; the values' ranges are the attributes'.
TEST_F(EpdgTest, RangeFailuresCarryTheirCodes) {
  // The text must survive the refused call: with size 0 not even a terminator may be written.
  ViChar connections[8] = "x";
  EXPECT_EQ(tolvanex_QueryePDGIMSIConnections(handle_, 0, connections), kInvalidParameter) << Error();
  EXPECT_STREQ(connections, "x");
  EXPECT_EQ(tolvanex_ConfigureePDGDeadPeerDetection(handle_, 0, 10), kInvalidValue) << Error();
}

TEST_F(EpdgTest, RejectedCertificateFileIsTheFourthParameter) {
  // The error is tied to the third message only, so the enable and key messages succeed first.
  script().injectError("CONF:DATA:CONT:EPDG:CERT:CERT", -222, "");
  EXPECT_EQ(tolvanex_ConfigureePDGSSLCertificate(handle_, VI_TRUE, Text("k.pem"), Text("c.pem")), kInstrumentError)
      << Error();
  // Counting the session as 1, the enable flag is 2, the key file 3 and the certificate file 4.
  EXPECT_TRUE(Reported("Error related to function parameter no. 4 - 'Server Certificate File'.")) << Error();
  // The certificate message is in the log, so the failure came from the instrument's answer and
  // not from a check before sending.
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:CONT:EPDG:CERT:ENAB ON", "CONF:DATA:CONT:EPDG:CERT:KEY 'k.pem'",
                           "CONF:DATA:CONT:EPDG:CERT:CERT 'c.pem'"}));
}

TEST_F(EpdgTest, InstrumentErrorOfTheEventLogClearIsTheStatus) {
  // The function has no parameter besides the session, so only the status is checked, with no
  // position in the error text.
  script().injectError("CONF:DATA:CONT:EPDG:CLE:GEN:INFO", -222, "");
  EXPECT_EQ(tolvanex_ClearePDGEventLog(handle_), kInstrumentError) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:EPDG:CLE:GEN:INFO"});
}

TEST_F(EpdgTest, IdValueQuoteIsDoubledInsideItsDoubleQuotes) {
  // The value a"b must arrive as "a""b"; a lone quote would end the string early.
  EXPECT_EQ(tolvanex_ConfigureePDGID(handle_, 1, Text("a\"b")), VI_SUCCESS) << Error();
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:CONT:EPDG:ID:TYPE FQDN", "CONF:DATA:CONT:EPDG:ID:VAL \"a\"\"b\""}));
}

class EpdgSimulationTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

TEST_F(EpdgSimulationTest, NoConnectionsAndSettersSucceed) {
  ViChar connections[8] = "x";
  // The initial "x" must be replaced by an empty string, which shows that an empty list still
  // writes the terminator.
  EXPECT_EQ(tolvanex_QueryePDGIMSIConnections(handle_, sizeof connections, connections), VI_SUCCESS) << Error();
  EXPECT_STREQ(connections, "");
  EXPECT_EQ(tolvanex_ConfigureePDGSSLCertificate(handle_, VI_TRUE, Text("k.pem"), Text("c.pem")), VI_SUCCESS)
      << Error();
  EXPECT_EQ(tolvanex_ClearePDGEventLog(handle_), VI_SUCCESS) << Error();
}

TEST_F(EpdgSimulationTest, ArraySizeZeroWithRangeCheckingOffLeavesTheBuffer) {
  // Only the middle flag, range checking, is off; with it on, size 0 is refused as an invalid
  // parameter.
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_FALSE, VI_TRUE), VI_SUCCESS) << Error();
  ViChar connections[4] = "x";
  EXPECT_EQ(tolvanex_QueryePDGIMSIConnections(handle_, 0, connections), VI_SUCCESS) << Error();
  // Success with size 0 still must not touch the buffer, since there is no room even for a
  // terminator.
  EXPECT_STREQ(connections, "x");
}

}  // namespace
}  // namespace tvx::test
