// Every exported function with valid arguments against the bare emulator, as
// a new user's first program would call them: each succeeds (or gives its
// documented warning) and none waits for a timeout, because the emulator
// knows every header the driver sends and answers every query it asks.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "scratch_directory.h"
#include "sweep_arguments.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using namespace tvx::sweep;

#include "sweep_calls.inc"

// Functions that open sessions get a resource name, not a digit: they are
// called on their own below.
bool OpensSessions(const std::string& name) { return name == "tolvanex_init" || name == "tolvanex_InitWithOptions"; }

// Where 1 is no valid value: the parameter's value of its own (attribute
// functions get attributes of their type, raw I/O real commands).
const std::map<std::string, std::map<std::string, std::string>> kValidValues = {
    {"tolvanex_ReliabilityIndicator", {{"reliabilityCode", "0"}}},
    {"tolvanex_WriteInstrData", {{"writeBuffer", "*IDN?"}}},
    {"tolvanex_QueryViBoolean", {{"command", "*OPC?"}}},
    {"tolvanex_QueryViInt32", {{"command", "*ESR?"}}},
    {"tolvanex_QueryViReal64", {{"command", "*OPC?"}}},
    {"tolvanex_QueryViString", {{"command", "*IDN?"}}},
    {"tolvanex_WriteCommandWithOPCSync", {{"writeBuffer", "*CLS"}}},
    {"tolvanex_QueryWithOPCSync", {{"writeBuffer", "*IDN?"}}},
    {"tolvanex_SetAttributeViInt32", {{"attributeID", "1150054"}, {"repeatedCapabilityName", "DNSPrimary"}}},
    {"tolvanex_GetAttributeViInt32", {{"attributeID", "1150054"}, {"repeatedCapabilityName", "DNSPrimary"}}},
    {"tolvanex_CheckAttributeViInt32", {{"attributeID", "1150054"}, {"repeatedCapabilityName", "DNSPrimary"}}},
    {"tolvanex_SetAttributeViReal64", {{"attributeID", "1150392"}, {"repeatedCapabilityName", ""}, {"attributeValue", "2000"}}},
    {"tolvanex_GetAttributeViReal64", {{"attributeID", "1150392"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_CheckAttributeViReal64", {{"attributeID", "1150392"}, {"repeatedCapabilityName", ""}, {"attributeValue", "2000"}}},
    {"tolvanex_SetAttributeViString", {{"attributeID", "1150204"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_GetAttributeViString", {{"attributeID", "1150204"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_CheckAttributeViString", {{"attributeID", "1150204"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_SetAttributeViBoolean", {{"attributeID", "1150216"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_GetAttributeViBoolean", {{"attributeID", "1150216"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_CheckAttributeViBoolean", {{"attributeID", "1150216"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_GetAttributeViSession", {{"attributeID", "1050322"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_CheckAttributeViSession", {{"attributeID", "1050322"}, {"repeatedCapabilityName", ""}}},
    {"tolvanex_GetAttributeRepCapName", {{"attributeID", "1150054"}, {"repcapNameID", "DNSServer"}, {"index", "0"}}},
    {"tolvanex_GetAttributeRepeatedCapabilityIds", {{"attributeID", "1150054"}, {"bufferSize", "64"}}},
    {"tolvanex_GetAttributeRepeatedCapabilityIdNames",
     {{"attributeID", "1150054"}, {"repeatedCapabilityId", "DNSServer"}, {"bufferSize", "64"}}},
    {"tolvanex_ConfigureMTU", {{"maximumTransmissionUnit", "1500"}}},
    {"tolvanex_ConfigureIPv6RoutingSetupMode", {{"type", "0"}}},
    {"tolvanex_ConfigureIPv6PrefixDeleteByIndex", {{"index", "0"}}},
    {"tolvanex_ConfigureIPv6RoutingDeleteByIndex", {{"index", "0"}}},
    {"tolvanex_ConfigureIMSAuthenticationData", {{"resLength", "32"}}},
    {"tolvanex_ConfigureSubscriberAuthenticationData", {{"resLength", "32"}}},
    {"tolvanex_ConfigureThroughputMeasurementPoints", {{"points", "100"}}},
    {"tolvanex_ConfigureThroughputMaxCount", {{"maxCount", "5"}}},
    {"tolvanex_ReadMeasurementOverallThroughputResult", {{"resultType", "0"}}},
    {"tolvanex_ConfigureePDGInternetKeyExchangeProtocol", {{"encryption", "0"}}},
    {"tolvanex_ConfigureePDGEncapsulatingSecurityPayload", {{"encryption", "0"}}},
    {"tolvanex_ConfigureePDGAuthenticationDataSettings", {{"keyType", "0"}}},
    {"tolvanex_ConfigureQoSProfileDelay", {{"reorderingRate", "0"}}},
    {"tolvanex_ConfigureQoSProfileRates",
     {{"packetlossRate", "0"}, {"duplicatesRate", "0"}, {"corruptionRate", "0"}}},
    {"tolvanex_ConfigureAudioDelayMaximumSamples", {{"maximumSamples", "1500"}}},
    {"tolvanex_ConfigureVirtualSubscriberAudioboard", {{"instance", "0"}}},
    // Entries of several values each: the arrays hold them all.
    {"tolvanex_FetchTCPAnalysisAllResults", {{"arraySize", "600"}}},
    {"tolvanex_FetchIPConnectivityAllResults", {{"arraySize", "600"}}},
};

class EveryFunction : public UnitSession, public ::testing::WithParamInterface<Link> {
 protected:
  // Host files that the file transfers create land in a scratch directory.
  ScratchDirectory scratch_{"tvx_every"};
};

TEST_P(EveryFunction, SucceedsWithValidArgumentsAndNeverWaitsForATimeout) {
  Open(GetParam());
  // A query left unanswered would cost this much; no call may come near it.
  constexpr ViUInt32 kVisaTimeoutMs = 4000;
  const auto kSlow = std::chrono::milliseconds(2000);
  int called = 0;
  for (const SweptFunction& function : kSweptFunctions) {
    const std::string name = function.name;
    if (OpensSessions(name) || name == "tolvanex_close") continue;
    tolvanex_SetVISATimeout(handle_, kVisaTimeoutMs);
    Arguments arguments(handle_, kValidProfile, false, LimitsOf(name));
    if (const auto it = kValidValues.find(name); it != kValidValues.end()) {
      for (const auto& [parameter, value] : it->second) arguments.SetValid(parameter, value);
    }
    // Entries that a delete or a file read finds, as a user's program would have them.
    if (name == "tolvanex_ConfigureIPv6PrefixDeleteByIndex") tolvanex_ConfigureIPv6PrefixAdd(handle_, const_cast<ViChar*>("fc02::/64"));
    if (name == "tolvanex_ConfigureIPv6RoutingDeleteByIndex") tolvanex_ConfigureIPv6RoutingAdd(handle_, const_cast<ViChar*>("fc02::/64"), const_cast<ViChar*>("fc01::1"));
    if (name == "tolvanex_ReadToFileFromInstrument") instrument_->putFile("1", "file contents");
    if (name == "tolvanex_SetAttributeViSession") {
      ViSession io = 0;
      tolvanex_GetAttributeViSession(handle_, const_cast<ViChar*>(""), 1050322, &io);
      arguments.SetValid("attributeID", "1050322");
      arguments.SetValid("repeatedCapabilityName", "");
      arguments.SetValid("attributeValue", std::to_string(io));
    }
    const auto start = std::chrono::steady_clock::now();
    const ViStatus status = function.call(arguments);
    const auto took = std::chrono::steady_clock::now() - start;
    ++called;
    EXPECT_GE(status, VI_SUCCESS) << name << ": " << Error();
    EXPECT_LT(took, kSlow) << name << " took "
                           << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(arguments.Overrun(), "") << name;
    if (status < 0) tolvanex_ClearError(handle_);
  }
  EXPECT_EQ(called, 373);
  // The session opened by each init works against the same emulator.
  ViSession second = 0;
  const std::string resource = Resource();
  EXPECT_EQ(tolvanex_init(const_cast<ViChar*>(resource.c_str()), VI_TRUE, VI_TRUE, &second), VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(tolvanex_close(second), VI_SUCCESS);
  EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
  handle_ = 0;
}

INSTANTIATE_TEST_SUITE_P(Links, EveryFunction, ::testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

}  // namespace
}  // namespace tvx::test
