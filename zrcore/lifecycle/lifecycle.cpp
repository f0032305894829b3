/*
 * Builds driver sessions and tears them down again. ZrCore_CreateSession pre-scans the option
 * string, lets MakeVisa choose the VISA layer, has ZrCore_NewSession reuse or open a connection
 * and register its record, and then writes the defaults and engine attributes into that record.
 * Errors that stop the creation before a handle exists are recorded under VI_NULL. At the end of a
 * session ZrCore_CloseVisaSessions has to run before ZrCore_DisposeSession, because it finds the
 * VISA handles through the registered record.
 */
#include "lifecycle.h"

#include <clocale>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "attributes.h"
#include "errors.h"
#include "io_primitives.h"
#include "options.h"
#include "os_library.h"
#include "session.h"
#include "status.h"
#include "version.h"
#include "visa_library.h"
#include "visa_trace.h"

namespace {

// strnlen stops at maxChars, so longer text is truncated, not refused: "abcdef" with 4 gives
// "abcd". Null gives an empty string.
std::string Cut(const char* text, size_t maxChars) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, maxChars));
}

// Uses VI_NULL because the caller has no session handle yet under which the error could be looked
// up.
void RecordCreationError(ViStatus status, const std::string& text) {
  ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, status, 0, text.c_str());
}

// The instrument goes first, since closing a resource manager session also closes what was opened
// through it. A zero handle was never opened, and equal handles are closed once.
void CloseVisa(const ZrVisa& visa, ViSession instrument, ViSession rm) {
  if (instrument) visa.close(instrument);
  if (rm && rm != instrument) visa.close(rm);
}

// Reading the resource manager attribute doubles as the validity test of the caller's handle. `rm`
// is written only on success, so a failure leaves the caller's value alone.
ViStatus ValidateExternal(const ZrVisa& visa, ViSession external, ViSession* rm) {
  ViSession found = 0;
  ViStatus status = visa.getAttribute(external, VI_ATTR_RM_SESSION, &found);
  if (status < 0) {
    RecordCreationError(status, ZrCore_Format(kZrMessageMax,
                                              "The externally entered VISA session is invalid. Session value: %ld (0x%lx).",
                                              static_cast<long>(external), static_cast<unsigned long>(external)));
    return status;
  }
  *rm = found;
  return 0;
}

// The port that a session's driver-setup tokens ask for: `library` empty or
// "builtin" is the built-in layer, "system" the installed VISA library
// (libvisa.so; visa64.dll or visa32.dll on Windows), anything
// else a path or file name to load; `tracePath` non-empty turns the trace on.
// Failures are recorded in the process error information.
ViStatus MakeVisa(const std::string& library, const std::string& tracePath, ZrVisa& out) {
  // The built-in table stays selected unless a library is named; `out` is assigned only once
  // everything has succeeded.
  const ZrVisaFunctions* functions = &ZrCoreInt_BuiltInVisa();
  std::string error;
  if (!library.empty() && library != "builtin") {
    const ViStatus status = ZrCoreInt_LoadVisaLibrary(library == "system" ? tvx::os::installedVisaLibrary() : library, &functions, error);
    if (status < 0) {
      ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, status, 0, error.c_str());
      return status;
    }
  }
  // Stays null without a trace path, and ZrVisa then gets an empty trace.
  std::shared_ptr<ZrVisaTrace> trace;
  if (!tracePath.empty()) {
    trace = ZrVisaTrace::open(tracePath, functions->viStatusDesc, error);
    // A trace that was asked for but cannot be opened fails the creation; it does not go on
    // untraced.
    if (!trace) {
      ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, ZR_ERROR_CANNOT_OPEN_FILE, 0,
                          ("The VISA trace file '" + tracePath + "' cannot be opened: " + error + ".").c_str());
      return ZR_ERROR_CANNOT_OPEN_FILE;
    }
  }
  out = ZrVisa(functions, std::move(trace));
  return VI_SUCCESS;
}

}  // namespace

// Tries a registered session first, then obtains a connection, fills a record and registers it
// last. Nothing is visible to other threads until that last step, and each failure after the null
// check leaves 0 in `handle`.
ViStatus ZrCore_NewSession(const char* resourceName, const ZrCoreAttribute* const* table, ViBoolean simulate,
                           ViBoolean reuseSession, ViBoolean useExternalSession, ViSession* handle,
                           ViBoolean* reused, const ZrVisa& visa) {
  if (reused) *reused = VI_FALSE;
  if (!handle) return ZR_ERROR_NULL_POINTER;
  // The external session must be read before the same variable is cleared for output.
  ViSession external = *handle;
  *handle = 0;
  std::string name = Cut(resourceName, kZrSessionTextMax);

  // The lookup takes the truncated name, which is also the form stored in the record. A hit
  // ignores `table` and `visa`: the registered session keeps its own.
  if (reuseSession) {
    if (std::shared_ptr<ZrSession> found = ZrCoreInt_FindReusable(name)) {
      if (useExternalSession) {
        ViSession rm = 0;
        // Checked through the registered session's own VISA layer, since that is the layer which
        // will use the handle from now on. If it fails, the record keeps its old handles.
        ViStatus status = ValidateExternal(found->visa, external, &rm);
        if (status < 0) return status;
        ZrCoreInt_RehandleSession(*found, external, rm);
      }
      *handle = found->handle;
      if (reused) *reused = VI_TRUE;
      return 0;
    }
  }

  // VISA is opened outside the registry lock: a connection can take seconds.
  ViSession instrument = 0;
  ViSession rm = 0;
  // True when no VISA handle exists at all; registration then has to supply one.
  bool madeUp = false;
  if (useExternalSession) {
    instrument = external;
    if (simulate) {
      // Simulation makes no VISA call, so the resource manager cannot be asked for and the
      // external handle stands in for it.
      rm = external;
    } else {
      ViStatus status = ValidateExternal(visa, external, &rm);
      if (status < 0) return status;
    }
  } else if (simulate) {
    madeUp = true;
  } else {
    ViStatus status = ZrCore_OpenResource(resourceName ? resourceName : "", &rm, &instrument, visa);
    if (status < 0) return status;
  }
  // Gives back only what this call opened: an external session belongs to the caller, and a
  // made-up one has nothing behind it.
  auto abandon = [&](ViStatus status) {
    if (!madeUp && !useExternalSession) CloseVisa(visa, instrument, rm);
    return status;
  };

  if (!madeUp && instrument == 0) return abandon(ZR_ERROR_INVALID_SESSION);  // handle 0 could never be found again
  if (!madeUp && !useExternalSession && ZrCoreInt_Session(instrument)) {
    // Two VISA libraries number their sessions independently: a handle that a
    // registered session already has would make both unreachable.
    RecordCreationError(ZR_ERROR_INVALID_SESSION,
                        ZrCore_Format(kZrMessageMax,
                                      "The VISA library gave session %lu, which another driver session already uses. "
                                      "Open sessions of different VISA libraries in separate processes.",
                                      static_cast<unsigned long>(instrument)));
    return abandon(ZR_ERROR_INVALID_SESSION);
  }
  std::shared_ptr<ZrSession> session;
  // Turns running out of memory into a status, so that the open connection is still closed through
  // abandon.
  try {
    session = std::make_shared<ZrSession>();
    session->resourceName = name;
  } catch (const std::bad_alloc&) {
    RecordCreationError(ZR_ERROR_ALLOCATION, "");
    return abandon(ZR_ERROR_ALLOCATION);
  }
  session->handle = instrument;
  session->rmSession = rm;
  session->visa = visa;
  const char* failure = "";
  // The attributes are loaded before registration, so a faulty table never leaves a half-built
  // record in the registry.
  ViStatus status = session->attributes.load(table, &failure);
  if (status < 0) {
    RecordCreationError(status, failure);
    return abandon(status);
  }
  // A full registry shows up only here, after the connection was opened, which is why this failure
  // also goes through abandon.
  status = ZrCoreInt_RegisterSession(session, madeUp);
  if (status == ZR_ERROR_MAX_SESSIONS) {
    RecordCreationError(ZR_ERROR_MAX_SESSIONS,
                        "Maximum number of sessions (50) reached. Make sure you are closing the opened sessions. "
                        "Alternatively, use the InitWithOptions optionString parameter to enter 'ReuseSession = 1'");
  }
  if (status < 0) return abandon(status);
  *handle = session->handle;
  return 0;
}

// Works in two stages: up to ZrCore_NewSession a failure just clears `handle`; after it, each
// failure goes through `fail`, which also removes a record created by this call.
ViStatus ZrCore_CreateSession(const char* resourceName, const char* driverPrefix, const char* optionString,
                              const ZrCoreAttribute* const* table, const ZrSessionDefaults& defaults,
                              ViSession* handle, ViBoolean* reused) {
  if (reused) *reused = VI_FALSE;
  if (!handle) return ZR_ERROR_NULL_POINTER;
  // Changes the locale of the whole process; the "C" locale fixes the decimal point as '.' for the
  // C conversion functions.
  setlocale(LC_ALL, "C");
  // These options decide how the session is opened, so they are needed before there is a session
  // to apply them to.
  ZrPrescan prescan = ZrCore_PrescanOptions(optionString);

  // Nothing calls VISA in simulation: no library is loaded and nothing traced.
  ZrVisa visa;
  if (!prescan.simulate) {
    // ZrCore_NewSession has not run yet, so `handle` still holds the external session and has to
    // be cleared here on failure.
    ViStatus status = MakeVisa(prescan.visaLibrary, prescan.visaTrace, visa);
    if (status < 0) {
      *handle = 0;
      return status;
    }
  }
  ViBoolean wasReused = VI_FALSE;
  ViStatus status = ZrCore_NewSession(resourceName, table, prescan.simulate, prescan.reuseSession,
                                      prescan.useExternalSession, handle, &wasReused, visa);
  if (status < 0) {
    *handle = 0;
    return status;
  }
  ViSession created = *handle;
  bool isReused = wasReused == VI_TRUE;
  if (reused) *reused = wasReused;
  // A reused session existed before this call and may still be in use, so it stays open and
  // registered. For a new one, closing comes before disposing because closing needs the record.
  auto fail = [&](ViStatus failing) {
    if (!isReused) {
      ZrCore_CloseVisaSessions(created);
      ZrCore_DisposeSession(created);
    }
    *handle = 0;
    return failing;
  };

  ZrSession* session = ZrCoreInt_Session(created);
  if (!session) return fail(ZR_ERROR_INVALID_SESSION);
  // The assignments from here on also run for a reused session, so tuning from its earlier
  // initialisation falls back to the defaults.
  session->driverPrefix = Cut(driverPrefix, kZrSessionTextMax);
  session->clearAtInit = VI_TRUE;
  session->reuseSession = prescan.reuseSession;
  session->useExternalSession = prescan.useExternalSession;
  session->interfaceKind = ZR_INTF_VXI11;
  session->optionChecking = VI_TRUE;
  session->useFullModelName = defaults.useFullModelName;
  session->fastSweep = 0;
  session->writeDelay = defaults.writeDelay;
  session->readDelay = defaults.readDelay;
  session->ioSegmentSize = defaults.ioSegmentSize;
  session->opcWaitMode = defaults.opcWaitMode;
  session->selfTestTimeout = defaults.selfTestTimeout;
  session->binaryFloatFormat = defaults.binaryFloatFormat;
  session->binaryIntegerFormat = defaults.binaryIntegerFormat;
  session->maxResponseSize = kZrMaxResponseSizeDefault;
  session->refusedResponsePending = VI_FALSE;
  session->refusedBlockLength = 0;
  session->viReadStbVisaTimeout = 0;
  session->sendOpcQueryInCheckStatus = VI_FALSE;
  session->autoSystemErrorQuery = VI_FALSE;
  session->recogniseLongResponses = VI_FALSE;
  session->reportAttrDataTypeMismatch = VI_FALSE;
  session->recogniseScalarNumberBinFormat = VI_TRUE;
  session->instrStatusStbQueryFirst = VI_TRUE;
  session->assureResponseEndWithLf = VI_FALSE;
  session->hasK0Option = VI_FALSE;
  session->allowK0Override = VI_TRUE;
  session->multiThreadLocking = VI_FALSE;

  struct EngineReference {
    ViAttr id;
    ZrCoreAttribute* ZrSession::*field;
  };
  // Each entry ties an attribute ID to the session field that caches its record, so later checks
  // need no search. The driver's table must provide them all: one failed lookup ends the creation.
  static constexpr EngineReference kReferences[] = {
      {.id = ZR_ATTR_INSTRUMENT_OPTIONS, .field = &ZrSession::installedOptionsAttr},
      {.id = ZR_ATTR_INSTRUMENT_MODEL, .field = &ZrSession::instrumentModelAttr},
      {.id = ZR_ATTR_OPC_CALLBACK, .field = &ZrSession::opcCallbackAttr},
      {.id = ZR_ATTR_QUERY_INSTRUMENT_STATUS, .field = &ZrSession::queryStatusAttr},
      {.id = ZR_ATTR_RANGE_CHECK, .field = &ZrSession::rangeCheckAttr},
      {.id = ZR_ATTR_CHECK_STATUS_CALLBACK, .field = &ZrSession::checkStatusCallbackAttr},
      {.id = ZR_ATTR_SIMULATE, .field = &ZrSession::simulateAttr},
  };
  for (const EngineReference& reference : kReferences) {
    ZrCoreAttribute* record = nullptr;
    status = ZrCoreInt_FindAttribute(created, reference.id, &record);
    if (status < 0) return fail(status);
    session->*reference.field = record;
  }

  // Has to come before the steps below, because ZrCoreInt_IsSimulated answers from this record.
  ZrCoreInt_StoreBoolean(session->simulateAttr, prescan.simulate ? VI_TRUE : VI_FALSE);
  ZrCore_ClearErrorInfo(created);
  // The chain stops at the first negative status, which `fail` then returns.
  if ((status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_ENGINE_MAJOR_VERSION, kZrCoreMajor)) < 0 ||
      (status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_ENGINE_MINOR_VERSION, kZrCoreMinor)) < 0 ||
      (status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_ENGINE_REVISION, kZrCoreRevision)) < 0)
    return fail(status);

  if (!prescan.simulate) {
    status = ZrCore_PrepareVisaSession(created, defaults.visaTimeout, prescan.additionalFlags);
    if (status < 0) return fail(status);
  }

  // A table without this attribute gives null and no flags are touched. Otherwise only the low 16
  // bits survive, so 0x12345 is first cut to 0x2345 before one flag is cleared and one added.
  ZrCoreAttribute* resource = session->attributes.findInTable(ZR_ATTR_RESOURCE_DESCRIPTOR);
  if (resource) {
    // The resource name is the engine's to set, not the user's.
    resource->flags = (resource->flags & 0xFFFFu & ~static_cast<ViUInt32>(ZR_VAL_FLAG_0004)) | ZR_VAL_NOT_USER_WRITABLE;
  }
  // Range checking and status queries are switched on here whatever a reused session had set
  // before.
  if ((status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_SPECIFIC_DRIVER_PREFIX, session->driverPrefix.c_str())) < 0 ||
      (status = ZrCoreInt_SetAttributeBoolean(created, ZR_ATTR_RANGE_CHECK, VI_TRUE)) < 0 ||
      (status = ZrCoreInt_SetAttributeBoolean(created, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE)) < 0 ||
      (status = ZrCoreInt_SetAttributeSession(created, ZR_ATTR_VISA_RM_SESSION, session->rmSession)) < 0 ||
      (status = ZrCoreInt_SetAttributeInt32(created, ZR_ATTR_OPC_TIMEOUT, defaults.opcTimeout)) < 0 ||
      (status = ZrCoreInt_SetAttributeString(created, ZR_ATTR_RESOURCE_DESCRIPTOR, session->resourceName.c_str())) < 0)
    return fail(status);
  return 0;
}

// Leaves the record registered with its handle intact, since ZrCore_DisposeSession still has to
// find it by that handle.
ViStatus ZrCore_CloseVisaSessions(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) {
    // An unregistered non-zero handle has no record to name its VISA layer, so a default ZrVisa
    // closes it.
    if (handle) ZrVisa().close(handle);
    return 0;
  }
  // Nothing was opened in simulation, and an external session is the caller's to close.
  if (ZrCoreInt_IsSimulated(handle) || session->useExternalSession == VI_TRUE) return 0;
  CloseVisa(session->visa, session->handle, session->rmSession);
  session->rmSession = 0;
  return 0;
}

// An unknown or already disposed handle counts as success, so a repeated call does no harm. The
// local pointer keeps the record alive while its lock is released.
ViStatus ZrCore_DisposeSession(ViSession handle) {
  std::shared_ptr<ZrSession> session = ZrCoreInt_UnregisterSession(handle);
  if (!session) return 0;
  // Waiting threads wake up, see the record gone and leave; the record is
  // freed when the last of them lets go of it.
  session->lock.releaseAllHeldByThisThread();
  return 0;
}
