// Initialisation and close.
#include "attributes.h"
#include "boundary.h"
#include "errors.h"
#include "io.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "version.h"

namespace {

constexpr const char* kDriverPrefix = "tolvanex";

// The attribute table the session copies (the engine's rows until the
// driver's own table joins them).
const ZrCoreAttribute* const* DriverAttributeTable() { return ZrCoreInt_EngineAttributeTable(); }

ViStatus InitSequence(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice, ViString optionString,
                      ViSession* instrumentHandle) {
  *instrumentHandle = 0;
  ViSession handle = 0;
  ViBoolean reused = VI_FALSE;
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
  ViStatus status = ZrCore_CreateSession(resourceName, kDriverPrefix, optionString, DriverAttributeTable(), defaults,
                                         &handle, &reused);
  if (status < 0) return status;

  ZrSession* session = nullptr;
  auto sequence = [&]() -> ViStatus {
    ViStatus result = ZrCore_CheckCoreVersion(handle, 3, 11, 0);
    if (result < 0) return result;
    if ((result = ZrCore_FindSession(handle, &session)) < 0) return result;
    if (!ZrCoreInt_IsSimulated(handle) && session->clearAtInit == VI_TRUE) {
      if ((result = ZrCore_DeviceClear(handle)) < 0) return result;
    }
    session->autoSystemErrorQuery = VI_FALSE;
    (void)idQuery;
    (void)resetDevice;
    return ZrCore_CheckStatus(handle);
  };
  status = sequence();
  if (status < 0) {
    if (session && status == ZR_ERROR_INSTRUMENT_STATUS && session->autoSystemErrorQuery == VI_FALSE) {
      // Read the instrument's error queue into the elaboration once.
      session->autoSystemErrorQuery = VI_TRUE;
      ZrCore_CheckStatus(handle);
      session->autoSystemErrorQuery = VI_FALSE;
    }
    // A failed session leaves the registry at once; its error information
    // stays readable through the process error information.
    if (!reused) {
      ZrCore_CloseVisaSessions(handle);
      ZrCore_DisposeSession(handle);
    }
    return status;
  }
  *instrumentHandle = handle;
  return status;
}

ViStatus NullHandle(ViStatus secondary) {
  ZrCore_SetErrorInfo(VI_NULL, VI_FALSE, ZR_ERROR_INVALID_PARAMETER, secondary, "Null address for Instrument Handle");
  return ZR_ERROR_INVALID_PARAMETER;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                    ViSession* instrumentHandle) {
  return ZrCoreInt_Boundary([&] {
    if (!instrumentHandle) return NullHandle(ZR_ERROR_PARAMETER1 + 3);
    return InitSequence(resourceName, idQuery, resetDevice, nullptr, instrumentHandle);
  });
}

TOLVANEX_API ViStatus tolvanex_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice,
                                               ViString optionString, ViSession* instrumentHandle) {
  return ZrCoreInt_Boundary([&] {
    if (!instrumentHandle) return NullHandle(ZR_ERROR_PARAMETER1 + 4);
    return InitSequence(resourceName, idQuery, resetDevice, optionString, instrumentHandle);
  });
}

TOLVANEX_API ViStatus tolvanex_close(ViSession instrumentHandle) {
  return ZrCoreInt_Boundary([&] {
    ViStatus lockStatus = ZrCore_LockSession(instrumentHandle);
    ViStatus status = 0;
    if (lockStatus >= 0) status = ZrCore_CloseVisaSessions(instrumentHandle);
    ZrCore_DisposeSession(instrumentHandle);
    ZrCore_UnlockSession(instrumentHandle);
    return lockStatus < 0 ? lockStatus : status;
  });
}

}  // extern "C"
