// Init and close given texts far beyond their limits, option strings made of
// separators only, and failures repeated past the registry's size.
#include <gtest/gtest.h>

#include <string>

#include "attributes.h"
#include "errors.h"
#include "init_fixture.h"
#include "net.h"
#include "session.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// The driver's text parameters are not const, so the cast drops it. The pointer lives only as long
// as the string passed in, which for a temporary ends with the full expression holding the call.
ViChar* Text(const std::string& text) { return const_cast<ViChar*>(text.c_str()); }

struct OptionCase {
  const char* what;
  std::string options;
  // The driver-setup text the session must report after the init.
  std::string driverSetup;
};

TEST(InitBoundary, OddOptionStringsOpenSimulatedSessions) {
  const std::string longName(300, 'n');
  const std::string longValue(300, 'v');
  const std::string many = [] {
    std::string text = "Simulate=1";
    // Adds 12 characters a round, about 240,000 in all. Each piece is a known token, so the
    // driver-setup text stays empty.
    for (int i = 0; i < 20000; ++i) text += ",ReadDelay=" + std::to_string(i % 3);
    return text;
  }();
  // One item keeps at most 254 characters. The long name therefore loses its "=1" and leaves 254
  // times 'n', while "X=" keeps 252 times 'v'.
  const OptionCase cases[] = {
      {"separators only", "Simulate=1,,,,,", ""},
      {"names without values", "Simulate=1,=,==,= =", "=,==,= ="},
      {"long name", "Simulate=1," + longName + "=1", (longName + "=1").substr(0, 254)},
      {"long value", "Simulate=1,X=" + longValue, ("X=" + longValue).substr(0, 254)},
      {"quotes only", "Simulate=1,'',\"", "\""},  // an empty piece adds no comma
      {"many tokens", many, ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ViSession handle = 0;
    ASSERT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::192.0.2.9::inst0::INSTR"), VI_FALSE, VI_FALSE,
                                       Text(c.options), &handle),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
    std::string driverSetup;
    EXPECT_EQ(ZrCoreInt_GetAttributeString(handle, ZR_ATTR_DRIVER_SETUP, driverSetup), VI_SUCCESS);
    EXPECT_EQ(driverSetup, c.driverSetup);
    EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
  }
}

TEST(InitBoundary, AHugeResourceNameIsCutNotOverflowed) {
  const std::string resource = "TCPIP0::" + std::string(100000, 'h') + "::inst0::INSTR";
  ViSession handle = 0;
  ASSERT_EQ(tolvanex_InitWithOptions(Text(resource), VI_FALSE, VI_FALSE, Text("Simulate=1"), &handle), VI_SUCCESS)
      << ErrorOf(VI_NULL);
  // The session keeps the first 63 characters: the 8 of "TCPIP0::" and 55 times 'h'.
  EXPECT_EQ(ZrCoreInt_Session(handle)->resourceName, resource.substr(0, 63));
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
  EXPECT_EQ(tolvanex_close(handle), TOLVANEX_ERROR_INVALID_SESSION) << "closed once only";
}

TEST(InitBoundary, ALongOpcWaitModeValueIsCutInItsMessage) {
  ViSession handle = 0;
  // With "OpcWaitMode=" in front the item has 252 characters and passes the item limit of 254
  // whole, so the cut seen below is that of the message.
  const std::string value(240, 'W');
  EXPECT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::192.0.2.9::inst0::INSTR"), VI_FALSE, VI_FALSE,
                                     Text("Simulate=1,OpcWaitMode=" + value), &handle),
            TOLVANEX_ERROR_INVALID_VALUE);
  ViStatus primary = 0, secondary = 0;
  std::string elaboration;
  ZrCoreInt_PeekErrorInfo(VI_NULL, &primary, &secondary, &elaboration);
  // The text before the value takes 42 characters, so 42 + 240 would already pass 254 without the
  // closing words.
  EXPECT_EQ(elaboration.size(), 254u) << elaboration;
  // Searching backwards from position 0 matches only at the start. The value comes back in lower
  // case.
  EXPECT_EQ(elaboration.rfind("Option string token 'OpcWaitMode', value '" + std::string(10, 'w'), 0), 0u)
      << elaboration;
}

// Resources that open nothing fail the init without keeping a slot.
TEST(InitBoundary, ResourcesThatOpenNothingKeepNoSlot) {
  const std::string closedPort = [] {
    // A port that was free a moment ago, and is closed again.
    tvx::oncrpc::Socket listener;
    // Port 0 lets the system choose a free port. The listener is local to this lambda, so it is
    // gone before the init tries the port.
    uint16_t port = 0;
    std::string error;
    EXPECT_TRUE(tvx::oncrpc::listenTcp("127.0.0.1", 0, listener, port, error)) << error;
    return "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
  }();
  const std::string resources[] = {closedPort, "NOSUCH0::INSTR", "", "TCPIP0::" + std::string(5000, '9') + "::SOCKET"};
  // Compared with later counts in place of zero, so sessions open elsewhere in the process do no
  // harm.
  const ViInt32 before = ZrCoreInt_SessionCount();
  for (const std::string& resource : resources) {
    SCOPED_TRACE(resource.substr(0, 40));
    // Starts at a value other than 0, so the check below proves that the failing init wrote the
    // handle.
    ViSession handle = 7;
    // The resources fail for different reasons, so only the sign of the status is checked.
    EXPECT_LT(tolvanex_InitWithOptions(Text(resource), VI_TRUE, VI_TRUE, Text("VisaTimeout=2000"), &handle), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(ZrCoreInt_SessionCount(), before);
  }
}

// Each failing init gives its slot back: more failures than the registry
// holds leave room for the next session.
TEST(InitBoundary, FailuresBeyondTheRegistrySizeKeepNoSlot) {
  const ViInt32 before = ZrCoreInt_SessionCount();
  for (int i = 0; i < 60; ++i) {
    ViSession handle = 0;
    EXPECT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::192.0.2.10::inst0::INSTR"), VI_FALSE, VI_FALSE,
                                       Text("Simulate=1,OpcWaitMode=Polling"), &handle),
              TOLVANEX_ERROR_INVALID_VALUE);
    EXPECT_EQ(handle, 0u);
  }
  // A slot lost in each round would show here as before + 60.
  EXPECT_EQ(ZrCoreInt_SessionCount(), before);
  ViSession handle = 0;
  ASSERT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::192.0.2.10::inst0::INSTR"), VI_FALSE, VI_FALSE,
                                     Text("Simulate=1"), &handle),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
}

}  // namespace
}  // namespace tvx::test
