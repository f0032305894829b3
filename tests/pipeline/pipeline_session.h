// A core session on the engine's rows plus a handful of test attributes that
// cover every type, flag and callback, against the emulator.
#pragma once

#include <string>
#include <vector>

#include "attribute.h"
#include "unit_session.h"

namespace tvx::test {

// Test attribute ids (ZR_SPECIFIC_PUBLIC_ATTR_BASE + n).
enum : ViAttr {
  kMtu = 1150124,        // INT32, ranged 0..9000
  kInterval = 1150201,   // REAL64
  kSmsText = 1150202,    // STRING
  kRaw = 1150203,        // RAWSTRING
  kEnable = 1150204,     // BOOLEAN
  kBig = 1150205,        // INT64
  kStart = 1150206,      // EVENT with OPC sync and a repCap
  kDnsType = 1150207,    // INT32, discrete, repCap
  kFactor = 1150208,     // REAL64, discrete
  kLanState = 1150209,   // read-only, template with "?"
  kWriteOnly = 1150210,  // write-only
  kHidden = 1150211,     // not user-writable
  kWait = 1150212,       // *WAI after the write
  kIpAddress = 1150213,  // WriteQuotedStringCallback
  kAmf = 1150214,        // WriteHexStringCallback / ReadHexStringCallback
  kQuiet = 1150215,      // no status check
  kModelBound = 1150216, // supported models "VQM100"
  kOptionBound = 1150217,// required option "K99"
  kUnsupported = 1150218,
  kSurround = 1150219,   // writes through the surrounding write
  kFetch = 1150220,      // REAL64 query with OPC sync
  kNoCommand = 1150221,  // STRING without command
  kSessionId = 1150222,  // SESSION
  kError = 1150223,      // INT32 whose command the instrument rejects
  kSimulatedHex = 1150224,  // WriteHexStringCallback that also runs in simulation
  kAccessed = 1150225,   // INT32 with an accessCallback
  kChecked = 1150226,    // INT32 with a checkCallback (even values only)
  kOwnStatus = 1150227,  // INT32 with a statusCheckCallback (answers a warning)
  kNamedDefaults = 1150228,  // discrete INT32 whose row names the default callbacks
};

// Calls of the test's accessCallback and statusCheckCallback so far.
extern int gAccessCalls;
extern int gStatusCalls;
// What the accessCallback answers a get with.
constexpr ViInt32 kAccessedValue = 4711;

class PipelineSession : public LinkSession {
 protected:
  void SetUp() override;
  // A session on the test table (also in simulation with options "Simulate=1").
  void OpenWithTable(const std::string& options);
  // The program messages received since the last clear, once the instrument
  // has handled them (the trailing synchronisation query left out).
  std::vector<std::string> Sent() { return TakeReceived(); }
};

}  // namespace tvx::test
