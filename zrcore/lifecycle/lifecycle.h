// Creating and disposing of sessions: the registry record, the VISA
// connection and the engine attributes every session starts with.
#pragma once

#include "attribute.h"
#include "session.h"
#include "visa_library.h"
#include "vitypes.h"

// The registry part of creation; `handle` carries the external session in
// and the session's handle out (0 on failure).
// `reused` (may be null) tells whether a registered record was handed back.
ViStatus ZrCore_NewSession(const char* resourceName, const ZrCoreAttribute* const* table, ViBoolean simulate,
                           ViBoolean reuseSession, ViBoolean useExternalSession, ViSession* handle,
                           ViBoolean* reused = nullptr, const ZrVisa& visa = ZrVisa());

// The core's part of initialisation; `handle` in: external session, out: the
// session. `reused` (may be null) tells whether a registered session was
// reused. A failure leaves no new record behind.
ViStatus ZrCore_CreateSession(const char* resourceName, const char* driverPrefix, const char* optionString,
                              const ZrCoreAttribute* const* table, const ZrSessionDefaults& defaults,
                              ViSession* handle, ViBoolean* reused = nullptr);
ViStatus ZrCore_CloseVisaSessions(ViSession handle);
ViStatus ZrCore_DisposeSession(ViSession handle);
