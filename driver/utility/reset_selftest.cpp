// Reset, self-test and the self-test results.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "default_setup.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "utility.h"

namespace {

using tvx::Call;

constexpr char kSelfTestPassed[] = "Self-Test Passed.";
constexpr char kSelfTestFailed[] = "Self-Test Failed.";

// "*TST?" with operation complete; the answer is a 16-bit decimal integer.
ViStatus RunSelfTest(ViSession handle, ViInt16* result) {
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  // An unknown handle counts as simulated, as the engine switches say.
  if (status < 0 || ZrCoreInt_IsSimulated(*session)) {
    *result = 0;
    return VI_SUCCESS;
  }
  char answer[kZrShortQuerySize] = {};
  status = ZrCoreInt_QueryWithOpc(handle, "*TST?", VI_TRUE, session->selfTestTimeout, VI_TRUE, sizeof answer, answer,
                                  nullptr);
  if (status < 0) return status;
  // An answer that is no number must not pass as result 0, and a large one
  // must not wrap round to 0.
  char* end = nullptr;
  const long value = std::strtol(answer, &end, 10);
  if (end == answer || *end != '\0') {
    ZrCoreInt_SetErrorInfoF(*session, VI_FALSE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                            "Self-test answer '%s' is not a decimal number", answer);
    return ZR_ERROR_UNEXPECTED_RESPONSE;
  }
  *result = static_cast<ViInt16>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
  return status;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_reset(ViSession instrumentHandle) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    if (!call.running()) return;
    if (!ZrCoreInt_IsSimulated(instrumentHandle)) {
      // A failure while clearing ends the reset before "*RST".
      call.Then([&] {
        return tvx::utility::Relocked(instrumentHandle, [&] {
          const ViStatus status = ZrCore_ClearDeviceAndStatus(instrumentHandle);
          return status < 0 ? status : ZrCore_CheckStatus(instrumentHandle);
        });
      });
      call.Then([&] { return ZrCore_Write(instrumentHandle, "*RST"); });
      call.Then([&] { return ZrCoreInt_QueryViString64(instrumentHandle, "*OPC?", nullptr); });
    }
    call.Then([&] { return ZrCore_ApplyDefaultSetup(instrumentHandle); });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_self_test(ViSession instrumentHandle, ViInt16* selfTestResult,
                                         ViChar selfTestMessage[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    call.CheckPointer(selfTestResult, {2, "Null address for Test Result"});
    call.CheckPointer(selfTestMessage, {3, "Null address for Test Message"});
    call.Then([&] { return RunSelfTest(instrumentHandle, selfTestResult); });
    if (!call.running()) return;
    std::strcpy(selfTestMessage, *selfTestResult == 0 ? kSelfTestPassed : kSelfTestFailed);
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_SelfTestResults(ViSession instrumentHandle, ViInt32 bufferSize, ViChar results[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    tvx::utility::QueryText(call, "DIAG:SERV:STES:RES?", bufferSize, results, {3, "Value"});
  });
}

}  // extern "C"
