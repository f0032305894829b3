// The rules every function keeps at its edges, each shown across the network,
// IMS and measurement areas over the emulator, with range checking on and off:
// an index or an enumeration value without an entry is refused, a selector
// value without a branch fails, and a command that does not fit the command
// limit is refused instead of cut. Every refusal happens before any I/O, names
// the parameter, and leaves its code and an elaboration for tolvanex_GetError.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

// Calls driver functions with values at or past their limits and checks the status, the stored
// error and what was sent. Apart from the test of the exact command length, the EdgeRules tests
// build lists of Refusal cases, which ExpectEachRefused runs one by one on the session opened in
// SetUp. The suite is instantiated twice, so the same cases run with range checking on and off and
// pick their expected status by that setting. IncorrectResponses opens its own links and covers
// the opposite direction: answers that do not parse, and simulated reads that have no data.
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
// Expected just with range checking off: the index is still refused then, but under this code
// instead of kInvalidParameter.
constexpr ViStatus kIndexOutOfRange = TOLVANEX_ERROR_INDEX_OUT_OF_RANGE;
// Expected with both settings, since the command length is held to its limit even when range
// checking is off.
constexpr ViStatus kDataTooLong = TOLVANEX_ERROR_DATA_TOO_LONG;

// Lets literals and c_str() results go to ViChar* parameters. Use it for inputs only: writing
// through the result would change a literal or a const string, which is undefined.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// A call refused at one parameter: the status with range checking on and off.
struct Refusal {
  // Appears in failure messages only, to tell the cases of one list apart.
  const char* name;
  // Receives the fixture's session. A call that also captures the fixture can ignore the argument,
  // as the buffer size cases do.
  std::function<ViStatus(ViSession)> call;
  ViStatus checkedStatus;    // range checking on
  ViStatus uncheckedStatus;  // range checking off
  // Counts from 1 with the session as the first parameter. In
  // tolvanex_FetchFTTriggerThroughputTrace(h, 1, 1, 11, ...) the refused 11 is therefore number 4.
  ViInt32 position;
  // Must equal the name in the error report letter for letter, which can differ between functions:
  // the same kind of index is "IMS" in one and "Instance" in another.
  const char* label;
};

// Fixture whose bool parameter is the range checking setting, so each TEST_P body has to hold for
// both values.
class EdgeRules : public UnitSession, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Comes first because the next call needs the open session in handle_.
    Open(Link::RawSocket);
    // Only the third argument follows the test parameter; the two other switches stay on in both
    // runs. A failed ASSERT in SetUp keeps the test body from running under the wrong setting.
    ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, RangeChecking() ? VI_TRUE : VI_FALSE, VI_TRUE),
              VI_SUCCESS);
  }
  bool RangeChecking() const { return GetParam(); }

  // Runs each case and checks four things: the returned status, the start of the elaboration, that
  // nothing was sent, and the code that tolvanex_GetError hands back. The checks are EXPECTs, so
  // one failing case does not hide the next.
  void ExpectEachRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      // Without this, commands from SetUp or from an earlier case would show up in Sent() and be
      // blamed on this one.
      ClearLog();
      const ViStatus expected = RangeChecking() ? c.checkedStatus : c.uncheckedStatus;
      EXPECT_EQ(c.call(handle_), expected) << c.name << ": " << Error();
      // For position 2 and label IMS this gives: Error related to function parameter no. 2 -
      // 'IMS'.
      const std::string report = "Error related to function parameter no. " + std::to_string(c.position) + " - '" +
                                 c.label + "'.";
      // rfind with start 0 can match only at the beginning, so this tests for a prefix. The
      // elaboration may go on with details that the cases don't pin.
      EXPECT_EQ(Elaboration().rfind(report, 0), 0u) << c.name << ": " << Error();
      EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.name;
      // Starts at 0, which is no error code, so a tolvanex_GetError that leaves it unwritten fails
      // the comparison below.
      ViStatus code = 0;
      ViChar text[4096] = {};
      EXPECT_EQ(tolvanex_GetError(handle_, &code, sizeof text, text), VI_SUCCESS);
      EXPECT_EQ(code, expected) << c.name;
    }
  }
};

// Turning range checking off changes the code but not the outcome: kInvalidParameter becomes
// kIndexOutOfRange. The list has values on both sides, such as IMS 0 and IMS 3, and takes the
// index from different parameter positions.
TEST_P(EdgeRules, IndexesWithoutAValueNameAreRefused) {
  const ViStatus unnamed = kIndexOutOfRange;
  ExpectEachRefused({
      {"IMS 3", [](ViSession h) { return tolvanex_ConfigureIMSTCPKeepAlive(h, 3, VI_TRUE); }, kInvalidParameter,
       unnamed, 2, "IMS"},
      {"IMS 0 of a virtual subscriber",
       [](ViSession h) { return tolvanex_DeleteVirtualSubscriberProfile(h, 0, 1); }, kInvalidParameter, unnamed, 2,
       "IMS"},
      {"virtual subscriber 21", [](ViSession h) { return tolvanex_DeleteVirtualSubscriberProfile(h, 1, 21); },
       kInvalidParameter, unnamed, 3, "Virtual Subscriber"},
      {"P-CSCF tab 11", [](ViSession h) { return tolvanex_DeletePCSCFTab(h, 1, 11); }, kInvalidParameter, unnamed, 3,
       "Profile Number"},
      {"virtual-subscriber codec index 0",
       [](ViSession h) { return tolvanex_ConfigureAMRCodecRates(h, 1, 1, 0, VI_TRUE); }, kInvalidParameter, unnamed,
       4, "Codec Index"},
      {"update-call codec index 10",
       [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSCodecEnable(h, 1, 10, VI_TRUE); }, kInvalidParameter,
       unnamed, 3, "Index"},
      {"user equipment 6", [](ViSession h) { return tolvanex_DeregisterAdvancedIMSMobile(h, 1, 6); },
       kInvalidParameter, unnamed, 3, "User Equipment"},
      {"service 4", [](ViSession h) { return tolvanex_ConfigureServiceState(h, 4, VI_TRUE); }, kInvalidParameter,
       unnamed, 2, "Service"},
      {"measurement instance 17", [](ViSession h) { return tolvanex_ConfigurePingTimeout(h, 17, 2.0); },
       kInvalidParameter, unnamed, 2, "Instance"},
      {"QoS profile 16",
       [](ViSession h) { return tolvanex_ConfigureQoSProfile(h, 1, 16, VI_TRUE, Text("1.2.3.4"), 0, VI_FALSE, 1); },
       kInvalidParameter, unnamed, 3, "Profile"},
  });
}

// Commands that carry the index in their own text ("IMS%ld:VIRT%ld",
// "MEAS%ld") are held to the same value names, or the caller's number would
// go out as it is with range checking off.
TEST_P(EdgeRules, IndexesFormattedIntoACommandAreRefused) {
  const ViStatus unnamed = kIndexOutOfRange;
  ExpectEachRefused({
      {"event log of IMS 3",
       [](ViSession h) {
         // One element and 8 characters match the capacities 1 and 8 passed below, so the index is
         // the only argument meant to be refused.
         ViChar id[8], stamp[8], source[8], destination[8];
         ViInt32 type[1], status[1], count = 0;
         return tolvanex_QueryIMSEventLog(h, 3, 1, 8, id, stamp, source, destination, type, status, &count);
       },
       kInvalidParameter, unnamed, 2, "IMS"},
      {"advanced info of IMS 0",
       [](ViSession h) {
         // Sized like the arguments 1 and 8 of the call. IMS 0 tests the lower side here, where
         // the other IMS cases of this list use 3.
         ViChar stamp[8], info[8];
         ViInt32 types[1], count = 0;
         return tolvanex_QueryAdvancedIMSInfo(h, 0, 1, 8, stamp, types, info, &count);
       },
       kInvalidParameter, unnamed, 2, "IMS"},
      {"release call of IMS 3",
       [](ViSession h) {
         ViChar ids[8];
         return tolvanex_QueryIMSReleaseCall(h, 3, sizeof ids, ids);
       },
       kInvalidParameter, unnamed, 2, "IMS"},
      {"subscriber catalog of IMS 3",
       [](ViSession h) {
         ViChar catalog[8];
         return tolvanex_QuerySubscriberCatalog(h, 3, sizeof catalog, catalog);
       },
       kInvalidParameter, unnamed, 2, "IMS"},
      {"virtual subscriber catalog of IMS 3",
       [](ViSession h) {
         // The same kind of index as in the case before, but this function reports it under the
         // label "Instance".
         ViChar catalog[8];
         return tolvanex_QueryVirtualSubscriberCatalog(h, 3, sizeof catalog, catalog);
       },
       kInvalidParameter, unnamed, 2, "Instance"},
      {"expiration times of P-CSCF 11",
       [](ViSession h) { return tolvanex_ConfigurePCSCFRegistrationExpirationTime(h, 1, 11, 1, 2, 3); },
       kInvalidParameter, unnamed, 3, "Profile Numbeer"},
      {"forward of virtual subscriber 21",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForward(h, 1, 21, Text("1.2.3.4"), 1, 2, 0); },
       kInvalidParameter, unnamed, 3, "Virtual Subscriber"},
      {"audioboard of virtual subscriber 0",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 0, 0, VI_FALSE, 0, 0); },
       kInvalidParameter, unnamed, 3, "Virtual Subscriber"},
      {"EVS range of virtual subscriber 21",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 21, 0, 0, 1); },
       kInvalidParameter, unnamed, 3, "Virtual Subscriber"},
      {"MTC destinations of IMS 3",
       [](ViSession h) {
         // The arguments before the buffer size are 3 and 1, and position 2 shows that the 3 was
         // the one refused.
         ViChar list[8];
         return tolvanex_QueryVirtualSubscriberMTCDestinationList(h, 3, 1, sizeof list, list);
       },
       kInvalidParameter, unnamed, 2, "IMS"},
      {"update-call EVS range of IMS 3",
       [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 3, 0, 0, 1); }, kInvalidParameter,
       unnamed, 2, "IMS"},
      {"keyword search of instance 17",
       [](ViSession h) {
         // The outputs are real variables, not null pointers, so that no other argument gives a
         // reason to refuse the call.
         ViChar results[8];
         ViInt32 reliability = 0, count = 0;
         return tolvanex_FetchKeywordSearchResults(h, 17, sizeof results, &reliability, results, &count);
       },
       kInvalidParameter, unnamed, 2, "Instance"},
      {"QoS port range of profile 16",
       [](ViSession h) { return tolvanex_ConfigureQoSProfilePortRange(h, 1, 16, 1, 2, 3, 4); }, kInvalidParameter,
       unnamed, 3, "Profile"},
      {"throughput trace 11",
       [](ViSession h) {
         // The two indexes before the trace are both 1; position 4 proves that the 11 was refused
         // and not one of them.
         ViReal64 values[1];
         ViInt32 reliability = 0, flow = 0, count = 0;
         return tolvanex_FetchFTTriggerThroughputTrace(h, 1, 1, 11, &reliability, &flow, values, &count);
       },
       kInvalidParameter, unnamed, 4, "Trace Index"},
  });
}

// Unlike the indexes, these values give kInvalidParameter with both settings. Values above and
// below are covered, such as 12 for the lower EVS bit rate and -1 for the higher one. In the
// forward alignment case the last two arguments are both 2, and only position 7 tells which was
// refused.
TEST_P(EdgeRules, EnumerationValuesOutsideTheirTokensAreRefused) {
  ExpectEachRefused({
      {"application protocol", [](ViSession h) { return tolvanex_AddApplicationEntry(h, Text("a"), Text("b"), 2, 80); },
       kInvalidParameter, kInvalidParameter, 4, "Protocol"},
      {"IPv4 catalog mode",
       [](ViSession h) {
         // Large enough for a real list, so the mode 3 is the only argument out of line.
         ViChar list[64];
         ViInt32 count = 0;
         return tolvanex_QueryIPv4AddressesCatalog(h, 3, sizeof list, list, &count);
       },
       kInvalidParameter, kInvalidParameter, 2, "Mode"},
      {"SMS type", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text("hi"), 2); },
       kInvalidParameter, kInvalidParameter, 3, "SMS Type"},
      {"forward alignment",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberForward(h, 1, 1, Text("1.2.3.4"), 1, 2, 2); },
       kInvalidParameter, kInvalidParameter, 7, "AMR Alignment Mode"},
      {"audioboard force mode",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 1, 0, VI_FALSE, 9, 0); },
       kInvalidParameter, kInvalidParameter, 6, "Force Mode Narrowband"},
      {"audioboard instance",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberAudioboard(h, 1, 1, 1, VI_FALSE, 0, 0); },
       kInvalidParameter, kInvalidParameter, 4, "Instance"},
      {"update-call EVS bit rate",
       [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 0, 12, 0); }, kInvalidParameter,
       kInvalidParameter, 4, "Bitrate Lower"},
      {"virtual-subscriber EVS bit rate",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBitrateRange(h, 1, 1, 0, 0, -1); },
       kInvalidParameter, kInvalidParameter, 6, "Bitrate Higher"},
      {"voice call action", [](ViSession h) { return tolvanex_VoiceOverIMSCall(h, 2); }, kInvalidParameter,
       kInvalidParameter, 2, "Call"},
      {"update-call bandwidth selection",
       [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, 3, 0); }, kInvalidParameter,
       kInvalidParameter, 3, "Bandwidth Select"},
      {"replay interface", [](ViSession h) { return tolvanex_ConfigureIPReplayInterface(h, 1, Text("f.pcap"), 3); },
       kInvalidParameter, kInvalidParameter, 4, "Network Interface"},
      {"measurement kind",
       [](ViSession h) {
         // The three outputs are set only to be defined; the case checks the refusal of kind 7 and
         // does not look at them.
         ViInt32 a = 0, b = 0, c = 0;
         return tolvanex_QueryDataAppMeasStatus(h, 1, 7, &a, &b, &c);
       },
       kInvalidParameter, kInvalidParameter, 3, "Measurement"},
  });
}

// A selector decides which path the function takes, so a value without one must end in an error
// and not in a success that did nothing. Bit-rate range 3,0,0 is refused at the selector, position
// 3, whereas 0,12,0 in the test above passes it and fails at position 4.
TEST_P(EdgeRules, SelectorValuesWithoutABranchFail) {
  ExpectEachRefused({
      {"voice call", [](ViSession h) { return tolvanex_VoiceOverIMSCall(h, 2); }, kInvalidParameter,
       kInvalidParameter, 2, "Call"},
      {"virtual-subscriber bandwidth",
       [](ViSession h) { return tolvanex_ConfigureVirtualSubscriberEVSBandwidth(h, 1, 1, 3, 0); }, kInvalidParameter,
       kInvalidParameter, 4, "Bandwidth Select"},
      {"update-call bandwidth", [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBandwidth(h, 1, -1, 0); },
       kInvalidParameter, kInvalidParameter, 3, "Bandwidth Select"},
      {"update-call bit-rate range",
       [](ViSession h) { return tolvanex_ConfigureUpdateCallEVSBitrateRange(h, 1, 3, 0, 0); }, kInvalidParameter,
       kInvalidParameter, 3, "Bandwidth Select"},
      {"analysis view", [](ViSession h) { return tolvanex_ConfigureIPAnalysisResults(h, 1, 99, VI_TRUE); },
       kInvalidParameter, kInvalidParameter, 3, "View"},
      {"TCP threshold", [](ViSession h) { return tolvanex_ConfigureTCPAnalysisResults(h, 1, -1, 1.0); },
       kInvalidParameter, kInvalidParameter, 3, "Type"},
  });
}

TEST_P(EdgeRules, CommandsLongerThanTheLimitAreRefused) {
  // 5000 characters exceed the limit of 4095 on their own, whatever the rest of the command adds.
  // It is static so that the lambdas below can use it without a capture; a plain local would not
  // compile there.
  static const std::string longText(5000, 'a');
  ExpectEachRefused({
      {"DNS entry domain", [](ViSession h) { return tolvanex_AddDNSEntry(h, Text(longText.c_str()), Text("1.2.3.4")); },
       kDataTooLong, kDataTooLong, 2, "Domain"},
      {"FTP password",
       [](ViSession h) {
         // The short user name "u" leaves the password as the only long part, so the report has to
         // name position 3.
         return tolvanex_ConfigureFTPUserAdd(h, Text("u"), Text(longText.c_str()), VI_TRUE, VI_TRUE, VI_TRUE);
       },
       kDataTooLong, kDataTooLong, 3, "Password"},
      {"SMS text", [](ViSession h) { return tolvanex_SendIMSMobileTerminatedSMS(h, Text(longText.c_str()), 0); },
       kDataTooLong, kDataTooLong, 2, "SMS Text"},
      {"forward address",
       [](ViSession h) {
         // The address is the long argument here, and the numbers around it are the ones that get
         // past the checks up to the alignment mode in the enumeration test.
         return tolvanex_ConfigureVirtualSubscriberForward(h, 1, 1, Text(longText.c_str()), 1, 2, 0);
       },
       kDataTooLong, kDataTooLong, 4, "IP Address"},
      {"event ID",
       [](ViSession h) {
         // The event ID is an input that sits between the buffer size and the outputs, so the
         // output arrays still have to be supplied.
         ViChar stamp[16], text[16];
         ViInt32 type[1], encoding[1], count = 0;
         return tolvanex_QueryIMSSMSEventHistory(h, 1, 1, sizeof stamp, Text(longText.c_str()), stamp, type,
                                                 encoding, text, &count);
       },
       kDataTooLong, kDataTooLong, 5, "Event ID"},
      {"replay file name",
       [](ViSession h) { return tolvanex_ConfigureIPReplayIteration(h, 1, Text(longText.c_str()), 1); },
       kDataTooLong, kDataTooLong, 3, "File Name"},
  });
}

// The limit itself: a command of exactly 4095 characters goes out whole, one
// more is refused.
TEST_P(EdgeRules, ACommandOfTheLimitGoesOutWhole) {
  // prefix and suffix spell out the command around the domain, including the quotes, so their
  // sizes can be used to fill it to an exact length.
  const std::string prefix = "CONF:DATA:CONT:DNS:LOC:ADD '";
  const std::string suffix = "','1.2.3.4'";
  // The prefix has 28 characters and the suffix 11, which leaves 4095 - 39 = 4056 for the domain.
  const std::string domain(4095 - prefix.size() - suffix.size(), 'd');
  ClearLog();
  EXPECT_EQ(tolvanex_AddDNSEntry(handle_, Text(domain.c_str()), Text("1.2.3.4")), VI_SUCCESS) << Error();
  // Comparing the whole text shows that nothing was cut, which a check of the status alone would
  // miss.
  EXPECT_EQ(Sent(), std::vector<std::string>{prefix + domain + suffix});
  // 4057 characters make a command of 4096, one above the limit.
  const std::string longer = domain + "d";
  ClearLog();
  EXPECT_EQ(tolvanex_AddDNSEntry(handle_, Text(longer.c_str()), Text("1.2.3.4")), kDataTooLong);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // Doubled quotes count: 2040 quotes make a command of 4119 characters.
  const std::string quotes(2040, '\'');
  // Without doubling, the command would have 2040 + 39 = 2079 characters and fit. With it, 4080 +
  // 39 = 4119 do not, so the length has to be taken after the quotes are doubled.
  ClearLog();
  EXPECT_EQ(tolvanex_AddDNSEntry(handle_, Text(quotes.c_str()), Text("1.2.3.4")), kDataTooLong);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// A text output of 0 characters holds no terminator: the call is refused and
// the output is left alone.
TEST_P(EdgeRules, BufferSizesBelowOneAreRefused) {
  // Runs `call` on an output of 8 bytes that must stay untouched.
  auto untouched = [](const char* name, std::function<ViStatus(ViChar*)> call) {
    // Captures by copy because the returned function runs later, inside ExpectEachRefused, when
    // the parameters of untouched are gone. The session argument is ignored, as the inner calls
    // use handle_ of the fixture.
    return [name, call](ViSession) {
      // Seven characters and the terminator fill the 8 bytes. Even a lone terminator written to
      // the first byte would make the text "" and fail the comparison.
      ViChar out[8] = "XXXXXXX";
      const ViStatus status = call(out);
      // Has to happen here, while the buffer still exists; the status goes back to
      // ExpectEachRefused for the remaining checks.
      EXPECT_STREQ(out, "XXXXXXX") << name;
      return status;
    };
  };
  ExpectEachRefused({
      {"TCP flow destination",
       untouched("TCP flow",
                 [this](ViChar* out) {
                   // Twelve results match the 12 in the call, so the 0 at position 4 is the only
                   // size that is refused.
                   ViInt32 results[12], count = 0;
                   return tolvanex_QueryTCPAnalysisResults(handle_, 1, 12, 0, 1, results, &count, out);
                 }),
       kInvalidParameter, kInvalidParameter, 4, "Destination Array Size"},
      {"IP connectivity features",
       untouched("features",
                 [this](ViChar* out) { return tolvanex_QueryIPConnectivityFeatures(handle_, 1, 0, 1, out, out); }),
       kInvalidParameter, kInvalidParameter, 3, "Buffer Size"},
      {"data per protocol",
       untouched("protocol",
                 [this](ViChar* out) {
                   // Uses -1 where the other cases use 0, so a test for zero alone would not be
                   // enough. The arrays of 2 match the count passed before it.
                   ViInt32 reliability = 0, data[2], count = 0;
                   ViReal64 percent[2];
                   return tolvanex_FetchDataPerProtocolResults(handle_, 1, 2, -1, &reliability, out, data, percent,
                                                               &count);
                 }),
       kInvalidParameter, kInvalidParameter, 4, "Buffer Size"},
      {"port scan",
       untouched("port scan",
                 [this](ViChar* out) {
                   // With the session first and the instance second, the size 0 is parameter 3.
                   ViInt32 reliability = 0, count = 0;
                   return tolvanex_FetchPortScanResults(handle_, 1, 0, &reliability, out, &count);
                 }),
       kInvalidParameter, kInvalidParameter, 3, "Buffer Size"},
      {"handshake version",
       untouched("version",
                 [this](ViChar* out) {
                   // The numeric outputs are valid here; only the text buffer has no room.
                   ViInt32 reliability = 0, id = 0, count = 0;
                   return tolvanex_FetchSecurityHandshakeVersion(handle_, 1, 0, &reliability, out, &id, &count);
                 }),
       kInvalidParameter, kInvalidParameter, 3, "Buffer Size"},
      {"negotiated handshake",
       untouched("negotiated",
                 [this](ViChar* out) { return tolvanex_FetchSecurityHandshakeNegotiated(handle_, 1, 0, 1, out); }),
       kInvalidParameter, kInvalidParameter, 3, "Buffer Size"},
      {"negotiated point format",
       untouched("point format",
                 [this](ViChar* out) {
                   // Both text outputs get the same buffer, so a write through either one is
                   // noticed.
                   ViInt32 reliability = 0, count = 0;
                   return tolvanex_FetchSecurityHandshakeNegotiatedECPFormat(handle_, 1, 0, 1, &reliability, out, out,
                                                                             &count);
                 }),
       kInvalidParameter, kInvalidParameter, 3, "Buffer Size"},
  });
}

// Bool() yields false and true, and the lambda turns them into the suffixes Off and On, which
// would otherwise be the indexes 0 and 1. Without this instantiation the TEST_P bodies above would
// not run at all.
INSTANTIATE_TEST_SUITE_P(RangeChecking, EdgeRules, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// An incorrect response names the query, the field and the token, and shows
// the response cut to a readable length.
class IncorrectResponses : public UnitSession {};

// Needs a link with scripted answers, because the parameters are valid and the error arises only
// once the reply is parsed.
TEST_F(IncorrectResponses, TheElaborationNamesTheQueryTheFieldAndTheToken) {
  Open(Link::RawSocket);
  struct Case {
    const char* name;
    std::string answer;
    // Fragments that must all occur in the error text, in no fixed order, so the wording between
    // them is free to change.
    std::vector<std::string> parts;
  };
  // Fields count from 1: in the first answer BAD is the third token, and the answer has 28
  // characters. The second answer has two tokens, so field 3 is the first one missing. The last is
  // X and 500 times y, 501 characters in one token, and the closing dots show that it was cut.
  const std::vector<Case> cases = {
      {"unknown token", "SUCC,FAIL,BAD,NONE,SUCC,SUCC",
       {"Incorrect response to 'SENS:DATA:CONT:DNS:TEST:RES?'", "field 3 (token): unexpected token 'BAD'",
        "Response (28 characters): 'SUCC,FAIL,BAD,NONE,SUCC,SUCC'"}},
      {"missing field", "SUCC,SUCC", {"SENS:DATA:CONT:DNS:TEST:RES?", "field 3 (token) is missing"}},
      {"long response", "X" + std::string(500, 'y'),
       {"field 1 (token): unexpected token 'Xyyy", "Response (501 characters): 'Xyy", "yyy...'"}},
  };
  for (const Case& c : cases) {
    // Sets the reply before the query is made, so each turn of the loop parses its own answer.
    script().answer("SENS:DATA:CONT:DNS:TEST:RES?", c.answer);
    ViInt32 v[6];
    EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
              TOLVANEX_ERROR_RESPONSE_INCORRECT)
        << c.name;
    ViStatus code = 0;
    ViChar text[4096] = {};
    // The return value is not checked; a failure would leave code at 0 and the next line would
    // report it.
    tolvanex_GetError(handle_, &code, sizeof text, text);
    EXPECT_EQ(code, TOLVANEX_ERROR_RESPONSE_INCORRECT) << c.name;
    for (const std::string& part : c.parts)
      EXPECT_NE(std::string(text).find(part), std::string::npos) << c.name << ": " << text;
    // Guards the shortening. In the long case the token and the response are the same 501
    // characters, so two uncut copies alone would need 1002.
    EXPECT_LT(std::string(text).size(), 600u) << c.name;
  }
}

// In simulation a result query has no data to parse; the caller is told so.
TEST_F(IncorrectResponses, SimulatedResultReadsSayWhy) {
  // Other than in the test above, no answer is scripted, since simulation supplies no result data.
  Open(Link::Simulation);
  // The calls use valid arguments and buffer sizes, so the status they return comes from the
  // missing data and not from a refused parameter.
  const std::vector<std::pair<const char*, std::function<ViStatus(ViSession)>>> calls = {
      {"DNS test results",
       [](ViSession h) {
         ViInt32 v[6];
         return tolvanex_QueryForeignDNSServerDomainTestResults(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
       }},
      {"SMS received",
       [](ViSession h) {
         ViInt32 type = 0;
         ViChar text[16];
         return tolvanex_QueryIMSMobileOriginatedSMS(h, sizeof text, &type, text);
       }},
      {"TCP flow",
       [](ViSession h) {
         // The same function as in the buffer size test, now with a destination of 16 bytes, which
         // gets it past the size check there.
         ViInt32 results[12], count = 0;
         ViChar destination[16];
         return tolvanex_QueryTCPAnalysisResults(h, 1, 12, sizeof destination, 1, results, &count, destination);
       }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(handle_), TOLVANEX_ERROR_RESPONSE_INCORRECT) << name;
    ViStatus code = 0;
    ViChar text[4096] = {};
    tolvanex_GetError(handle_, &code, sizeof text, text);
    EXPECT_EQ(code, TOLVANEX_ERROR_RESPONSE_INCORRECT) << name;
    // The status is the same as for a malformed answer, so this text is what tells a caller that
    // simulation is the cause.
    EXPECT_NE(std::string(text).find("no result data in simulation"), std::string::npos) << name << ": " << text;
  }
}

}  // namespace
}  // namespace tvx::test
