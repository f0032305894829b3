// Every ViUInt32 parameter of the public header keeps its value: one that goes
// on as a ViInt32 (an integer attribute, an OPC timeout of the core) is refused
// above 2147483647 instead of being sent as a negative number; the others are
// unsigned all the way (the VISA timeout, attribute identifiers). The header is
// read here, so a new ViUInt32 parameter fails this test until it is covered.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViUInt32 kAboveInt32 = 0x80000000u;
constexpr ViUInt32 kLargestInt32 = 0x7FFFFFFFu;

ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// "function parameter" for every ViUInt32 (not pointer) parameter of the header.
std::set<std::string> HeaderUnsignedParameters() {
  std::ifstream file(TVX_PUBLIC_HEADER);
  std::stringstream text;
  text << file.rdbuf();
  const std::string header = text.str();
  std::set<std::string> found;
  const std::regex prototype(R"(TOLVANEX_API\s+ViStatus\s+(tolvanex_\w+)\s*\(([^)]*)\))");
  const std::regex unsignedParameter(R"((?:^|,)\s*ViUInt32\s+(\w+)\s*(?=,|$))");
  for (auto p = std::sregex_iterator(header.begin(), header.end(), prototype); p != std::sregex_iterator(); ++p) {
    const std::string parameters = (*p)[2];
    for (auto q = std::sregex_iterator(parameters.begin(), parameters.end(), unsignedParameter);
         q != std::sregex_iterator(); ++q)
      found.insert((*p)[1].str() + " " + (*q)[1].str());
  }
  return found;
}

// The attribute identifier parameters: an identifier is looked up as it is.
const std::set<std::string> kAttributeIdentifiers = [] {
  std::set<std::string> names;
  for (const char* function :
       {"tolvanex_SetAttributeViInt32", "tolvanex_SetAttributeViReal64", "tolvanex_SetAttributeViString",
        "tolvanex_SetAttributeViBoolean", "tolvanex_SetAttributeViSession", "tolvanex_GetAttributeViInt32",
        "tolvanex_GetAttributeViReal64", "tolvanex_GetAttributeViString", "tolvanex_GetAttributeViBoolean",
        "tolvanex_GetAttributeViSession", "tolvanex_CheckAttributeViInt32", "tolvanex_CheckAttributeViReal64",
        "tolvanex_CheckAttributeViString", "tolvanex_CheckAttributeViBoolean", "tolvanex_CheckAttributeViSession",
        "tolvanex_GetAttributeRepCapName", "tolvanex_GetAttributeRepeatedCapabilityIds",
        "tolvanex_GetAttributeRepeatedCapabilityIdNames"})
    names.insert(std::string(function) + " attributeID");
  return names;
}();

// A parameter refused above 2147483647: the call with a given value.
struct Narrowed {
  std::function<ViStatus(ViSession, ViUInt32)> call;
  ViInt32 position;
  const char* label;
  std::vector<std::string> sentAtLargest;  // what the largest accepted value sends
};

const std::map<std::string, Narrowed> kNarrowed = {
    {"tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize chunkSize",
     {[](ViSession h, ViUInt32 v) { return tolvanex_ConfigureVirtualSubscriberFileTransferChunkSize(h, 1, v); }, 3,
      "Chunk Size", {"CONF:DATA:CONT:IMS2:VIRT1:MTF:CHUN 2147483647"}}},
    {"tolvanex_WriteCommandWithOPCSync timeout",
     {[](ViSession h, ViUInt32 v) { return tolvanex_WriteCommandWithOPCSync(h, Text("CONF:DATA:CONT:MTU 1500"), v); }, 3, "Timeout",
      {"CONF:DATA:CONT:MTU 1500;*OPC"}}},
    {"tolvanex_QueryWithOPCSync timeout",
     {[](ViSession h, ViUInt32 v) {
        ViChar text[64];
        ViUInt32 read = 0;
        return tolvanex_QueryWithOPCSync(h, Text("*IDN?"), v, sizeof text, text, &read);
      },
      3, "Timeout", {}}},
};

class UnsignedParameters : public UnitSession, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Open(Link::RawSocket);
    ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, GetParam() ? VI_TRUE : VI_FALSE, VI_TRUE), VI_SUCCESS);
  }
};

TEST(UnsignedParameterCoverage, EveryHeaderParameterIsCovered) {
  const std::set<std::string> header = HeaderUnsignedParameters();
  ASSERT_FALSE(header.empty());
  std::set<std::string> covered = kAttributeIdentifiers;
  covered.insert("tolvanex_SetVISATimeout visaTimeout");
  for (const auto& [name, narrowed] : kNarrowed) covered.insert(name);
  EXPECT_EQ(header, covered);
}

TEST_P(UnsignedParameters, ValuesAboveTheInt32RangeAreRefused) {
  for (const auto& [name, n] : kNarrowed) {
    for (const ViUInt32 value : {kAboveInt32, 0xFFFFFFFFu}) {
      ClearLog();
      EXPECT_EQ(n.call(handle_, value), kInvalidParameter) << name << " " << value;
      const std::string report =
          "Error related to function parameter no. " + std::to_string(n.position) + " - '" + n.label + "'.";
      EXPECT_EQ(Elaboration().rfind(report, 0), 0u) << name << ": " << Error();
      EXPECT_NE(Elaboration().find("value " + std::to_string(value) + " is out of allowed range 0..2147483647"),
                std::string::npos)
          << name << ": " << Error();
      EXPECT_EQ(Sent(), std::vector<std::string>{}) << name;
      tolvanex_ClearError(handle_);
    }
    ClearLog();
    EXPECT_GE(n.call(handle_, kLargestInt32), 0) << name << ": " << Error();
    EXPECT_EQ(Sent(), n.sentAtLargest) << name;
  }
}

TEST_P(UnsignedParameters, TheVisaTimeoutAndIdentifiersStayUnsigned) {
  // VI_TMO_INFINITE is the largest value.
  ASSERT_EQ(tolvanex_SetVISATimeout(handle_, 0xFFFFFFFFu), VI_SUCCESS) << Error();
  ViUInt32 timeout = 0;
  ASSERT_EQ(tolvanex_GetVISATimeout(handle_, &timeout), VI_SUCCESS) << Error();
  EXPECT_EQ(timeout, 0xFFFFFFFFu);
  ASSERT_EQ(tolvanex_SetVISATimeout(handle_, 5000), VI_SUCCESS) << Error();
  // An identifier with the top bit set names no attribute, and not one whose
  // identifier it would be as a negative number.
  ClearLog();
  EXPECT_LT(tolvanex_SetAttributeViInt32(handle_, Text(""), kAboveInt32 | 1150124u, 1500), 0);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RangeChecking, UnsignedParameters, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
}  // namespace tvx::test
