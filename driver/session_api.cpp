// Initialisation and close.
#include "attribute_table.h"
#include "attributes.h"
#include "boundary.h"
#include "explained.h"
#include "default_setup.h"
#include "errors.h"
#include "identification.h"
#include "io_primitives.h"
#include "options.h"
#include "repcap.h"
#include "repcap_table.h"
#include "lifecycle.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "version.h"

namespace {

constexpr const char* kDriverPrefix = "tolvanex";
constexpr const char* kIdQueryPattern = "Orvanta";

ZrSessionDefaults DriverDefaults() {
  ZrSessionDefaults defaults;
  defaults.useFullModelName = VI_FALSE;
  defaults.writeDelay = 0;
  defaults.readDelay = 0;
  defaults.ioSegmentSize = 100000;
  defaults.opcWaitMode = 0;
  defaults.opcTimeout = 5000;
  defaults.visaTimeout = 15000;
  defaults.selfTestTimeout = 600000;
  defaults.binaryFloatFormat = 0;
  defaults.binaryIntegerFormat = 0;
  return defaults;
}

// Everything after the session's creation; a negative status ends it.
ViStatus InitSteps(ViSession handle, ViBoolean idQuery, ViBoolean resetDevice, ViConstString optionString,
                   ZrSession*& session) {
  ViStatus status = ZrCore_CheckCoreVersion(handle, 3, 11, 0);
  if (status < 0) return status;
  // InitSequence needs this pointer after a failure. When the version check above fails it is
  // still null, which is why InitSequence tests it first.
  if ((status = ZrCore_FindSession(handle, &session)) < 0) return status;
  // Runs before the option string is applied below, so clearAtInit is read here as session
  // creation left it.
  if (!ZrCoreInt_IsSimulated(*session) && session->clearAtInit == VI_TRUE) {
    if ((status = ZrCoreInt_DeviceClear(*session)) < 0) return status;
  }
  // InitSequence looks at this flag after a failure: only while it is VI_FALSE does it check the
  // status a second time with the flag turned on.
  session->autoSystemErrorQuery = VI_FALSE;
  if ((status = ZrCore_ApplyOptions(handle, optionString)) < 0) return status;
  if ((status = ZrCore_BuildRepCapTable(handle, kDriverRepCaps)) < 0) return status;
  if ((status = ZrCoreInt_QueryIdentity(*session, kZrSimulatedIdn, nullptr)) < 0) return status;
  if ((status = ZrCoreInt_QueryOptions(*session, "")) < 0) return status;
  // A reset at init is the reset a caller can ask for later.
  status = resetDevice == VI_TRUE ? tolvanex_reset(handle) : ZrCoreInt_ApplyDefaultSetup(*session);
  if (status < 0) return status;
  // The identity is queried above in any case; idQuery only adds the comparison with the pattern.
  if (idQuery == VI_TRUE) {
    if ((status = ZrCoreInt_CheckIdQuery(*session, kIdQueryPattern)) < 0) return status;
  }
  return ZrCore_CheckStatus(handle);
}

// The handle is zeroed first and stored only when every step succeeded, so a failed init leaves 0
// in it. A positive status counts as success: the caller gets both the handle and the warning.
ViStatus InitSequence(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice, ViConstString optionString,
                      ViSession* instrumentHandle) {
  *instrumentHandle = 0;
  ViSession handle = 0;
  ViBoolean reused = VI_FALSE;
  ViStatus status = ZrCore_CreateSession(resourceName, kDriverPrefix, optionString, DriverAttributeTable(),
                                         DriverDefaults(), &handle, &reused);
  if (status < 0) return status;

  ZrSession* session = nullptr;
  status = InitSteps(handle, idQuery, resetDevice, optionString, session);
  if (status >= 0) {
    *instrumentHandle = handle;
    return status;
  }
  if (session && status == ZR_ERROR_INSTRUMENT_STATUS && session->autoSystemErrorQuery == VI_FALSE) {
    // Once more with the error queue read into the elaboration.
    session->autoSystemErrorQuery = VI_TRUE;
    // The result is dropped on purpose of the return value: the caller still gets the first
    // status, and only the recorded error text gains from this call.
    ZrCore_CheckStatus(handle);
    session->autoSystemErrorQuery = VI_FALSE;
  }
  // A reused session belongs to the init that created it: it stays open.
  if (reused) return status;
  // The caller gets no handle, so the session cannot stay: its slot is freed
  // and its error information is left in the process error information.
  ViStatus primary = 0, secondary = 0;
  std::string elaboration;
  // The copy must be taken before the session is disposed of, since the handle then no longer
  // leads to its error information.
  ZrCoreInt_PeekErrorInfo(handle, &primary, &secondary, &elaboration);
  ZrCore_CloseVisaSessions(handle);
  ZrCore_DisposeSession(handle);
  // With primary 0 the session had recorded nothing, so the process error information is left as
  // it is.
  if (primary != 0) ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, primary, secondary, elaboration.c_str());
  return status;
}

// The error goes under VI_NULL because no session exists yet.
ViStatus NullHandle(ViStatus secondary) {
  ZrCore_SetErrorInfo(VI_NULL, VI_FALSE, ZR_ERROR_INVALID_PARAMETER, secondary, "Null address for Instrument Handle");
  return ZR_ERROR_INVALID_PARAMETER;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_init(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                    ViSession* instrumentHandle) {
  return ZrCoreInt_Boundary([&] {
    // ZR_ERROR_PARAMETER1 stands for the first parameter, so adding 3 names the fourth,
    // instrumentHandle; in tolvanex_InitWithOptions it is the fifth, hence 4 there. The test has
    // to come first because InitSequence writes through the pointer at once.
    if (!instrumentHandle) return NullHandle(ZR_ERROR_PARAMETER1 + 3);
    return InitSequence(resourceName, idQuery, resetDevice, nullptr, instrumentHandle);
  });
}

TOLVANEX_API ViStatus tolvanex_InitWithOptions(ViConstRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                               ViConstString optionString, ViSession* instrumentHandle) {
  return ZrCoreInt_Boundary([&] {
    if (!instrumentHandle) return NullHandle(ZR_ERROR_PARAMETER1 + 4);
    return InitSequence(resourceName, idQuery, resetDevice, optionString, instrumentHandle);
  });
}

TOLVANEX_API ViStatus tolvanex_close(ViSession instrumentHandle) {
  return tvx::Boundary(instrumentHandle, [&] {
    const ZrSessionGuard guard(instrumentHandle, ZrSessionGuard::ForClose{});
    // Unknown, or another thread's close has it: that close finishes the job.
    if (guard.status() == ZR_ERROR_INVALID_SESSION) return guard.status();
    ViStatus status = 0;
    // With any other guard failure the VISA sessions are left alone, but the session is still
    // disposed of below. A failure to close them does not stop the disposal either; its status is
    // returned afterwards, unless the guard has a failure of its own to report.
    if (guard.status() >= 0) status = ZrCore_CloseVisaSessions(instrumentHandle);
    ZrCore_DisposeSession(instrumentHandle);
    return guard.status() < 0 ? guard.status() : status;
  });
}

}  // extern "C"
