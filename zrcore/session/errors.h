// Error information: recording, reading and clearing the per-session and the
// process-wide primary/secondary status and elaboration, and the parameter checks.
#pragma once

#include <string>

#include "format.h"
#include "status.h"
#include "vitypes.h"

struct ZrSession;  // session.h


// Records by the overwrite rule: with overwrite always; otherwise only when the
// current primary is not negative and the new one is negative.
ViStatus ZrCore_SetErrorInfo(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char* elaboration);
// Same, with a printf-formatted elaboration cut at 4095 characters.
ViStatus ZrCore_SetErrorInfoF(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                              const char* format, ...) ZR_PRINTF(5, 6);
// The same for the call's own record, already resolved (also the process's).
ViStatus ZrCoreInt_SetErrorInfo(ZrSession& session, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                                const char* elaboration);
ViStatus ZrCoreInt_SetErrorInfoF(ZrSession& session, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                                 const char* format, ...) ZR_PRINTF(5, 6);
ViStatus ZrCore_ClearErrorInfo(ViSession handle);
// elaboration may be null; otherwise it receives at most 4095 characters and a terminator.
ViStatus ZrCore_GetErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, char* elaboration);
ViStatus ZrCore_AddParamErrorInfo(ViSession handle, ViStatus status, ViStatus paramErrorCode, const char* label);
ViStatus ZrCore_ParamErrorCode(ViInt32 position);
ViStatus ZrCore_StatusMessage(ViStatus status, ViInt32 bufferSize, char* buffer);

// The five parameter checks: 0, or ZR_ERROR_INVALID_PARAMETER after recording.
ViStatus InvalidViInt32Range(ViSession handle, ViInt32 value, ViInt32 minimum, ViInt32 maximum);
ViStatus InvalidViInt32RangeMin(ViSession handle, ViInt32 value, ViInt32 minimum);
ViStatus InvalidViInt32Value(ViSession handle, ViInt32 value);
ViStatus InvalidNullPointer(ViSession handle, const void* pointer);
ViStatus InvalidStringLength(ViSession handle, const char* text, ViInt32 minimumLength, ViInt32 maximumLength);

// The core table's message for a code, or null.
const char* ZrCoreInt_CoreStatusText(ViStatus status);
// "The status code passed to the operation could not be interpreted."
const char* ZrCoreInt_UnknownStatusText();
// The error information without clearing it (the session's, or the process's
// for an unknown handle), for diagnostics and tests.
void ZrCoreInt_PeekErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, std::string* elaboration);
void ZrCoreInt_PeekErrorInfo(const ZrSession& session, ViStatus* primary, ViStatus* secondary,
                             std::string* elaboration);
