/*
 * Keeps the latest error as a primary status, a secondary status and a text, once per session and
 * once for the process. Recording through a known session writes both sets; an unknown handle uses
 * the process set alone. ZrCore_GetErrorInfo empties what it reads, whereas the peek functions
 * leave it in place. The parameter checks report through RecordCheckFailure, which goes down the
 * same recording path. The mutex guards the process set, and StoreProcess relies on its caller to
 * hold it.
 */
#include "errors.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "attributes.h"
#include "session.h"
#include "visa_library.h"
#include "caller_text.h"

namespace {

constexpr const char* kUnknownStatusText = "The status code passed to the operation could not be interpreted.";

// The process error information. It has a lock of its own because any thread
// may write it while another reads it.
struct ZrProcessErrorInfo {
  std::mutex mutex;
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string elaboration;
};

// The local static is built on first use, and C++ makes that initialization thread-safe. The
// reference comes back unlocked, so callers take the mutex before touching the fields.
ZrProcessErrorInfo& ProcessErrorInfo() {
  static ZrProcessErrorInfo info;
  return info;
}

// strnlen stops at the limit, so longer text is cut without being scanned to its end. Null becomes
// an empty string.
std::string CutElaboration(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, kZrElaborationMax));
}

// The caller must already hold info.mutex. Locking it here as well would deadlock, since
// std::mutex is not recursive.
void StoreProcess(ViStatus primary, ViStatus secondary, const std::string& elaboration) {
  ZrProcessErrorInfo& info = ProcessErrorInfo();
  info.primary = primary;
  info.secondary = secondary;
  try {
    info.elaboration = elaboration;
  } catch (const std::bad_alloc&) {
    info.elaboration.clear();  // the statuses remain readable
  }
}

// The session's set and its three mirror attributes.
void StoreSession(ZrSession& session, ViStatus primary, ViStatus secondary, const std::string& elaboration) {
  // The statuses are set before the string assignment, which can throw, so they survive when
  // memory runs out and just the text is lost.
  session.primaryError = primary;
  session.secondaryError = secondary;
  try {
    session.elaboration = elaboration;
  } catch (const std::bad_alloc&) {
    session.elaboration.clear();
  }
  // Uses findInTable directly, not ZrCoreInt_FindAttribute: that function records its failures
  // through ZrCore_SetErrorInfo, which would lead back here. A mirror record that isn't found is
  // skipped.
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_PRIMARY_ERROR)) ZrCoreInt_StoreInt32(record, primary);
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_SECONDARY_ERROR))
    ZrCoreInt_StoreInt32(record, secondary);
  // Copies from session.elaboration, not the parameter, so after a failed assignment the mirror is
  // given the same empty text as the session.
  if (ZrCoreAttribute* record = session.attributes.findInTable(ZR_ATTR_ERROR_ELABORATION))
    ZrCoreInt_StoreString(record, session.elaboration.c_str());
}

// Overwrites whatever was recorded before, so a failed check replaces an earlier error.
ViStatus RecordCheckFailure(ViSession handle, const std::string& text) {
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_PARAMETER, 0, text.c_str());
  return ZR_ERROR_INVALID_PARAMETER;
}

}  // namespace

ViStatus ZrCoreInt_SetErrorInfo(ZrSession& session, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                                const char* elaboration) {
  // Without overwrite the first error is kept: a stored 0 or warning gives way to a negative
  // status, but a stored -1 is not replaced by -2. The session's primary decides for both sets;
  // the process's own primary is not consulted. Only VI_TRUE itself counts as overwrite.
  if (overwrite == VI_TRUE || (session.primaryError >= 0 && primary < 0)) {
    const std::string text = CutElaboration(elaboration);
    StoreSession(session, primary, secondary, text);
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    StoreProcess(primary, secondary, text);
  }
  // Returns 0 whether or not something was recorded, unlike the process path in
  // ZrCore_SetErrorInfo.
  return 0;
}

ViStatus ZrCore_SetErrorInfo(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char* elaboration) {
  // A known session is handled entirely by the other function, which takes the process mutex
  // itself, so the lock below must not be acquired before this call.
  if (ZrSession* session = ZrCoreInt_Session(handle))
    return ZrCoreInt_SetErrorInfo(*session, overwrite, primary, secondary, elaboration);
  std::string text = CutElaboration(elaboration);
  ZrProcessErrorInfo& process = ProcessErrorInfo();
  std::lock_guard<std::mutex> guard(process.mutex);
  // The test and the store share one lock, so no other thread can record an error between them.
  if (overwrite == VI_TRUE || (process.primary >= 0 && primary < 0)) {
    StoreProcess(primary, secondary, text);
    return primary;
  }
  // Reached when the handle has no session and the overwrite rule kept the existing process error.
  return VI_ERROR_INV_OBJECT;
}

ViStatus ZrCore_SetErrorInfoF(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                              const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The extra byte holds the terminator; vsnprintf cuts longer output and still terminates it.
  char buffer[kZrElaborationMax + 1];
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return ZrCore_SetErrorInfo(handle, overwrite, primary, secondary, buffer);
}

ViStatus ZrCoreInt_SetErrorInfoF(ZrSession& session, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                                 const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[kZrElaborationMax + 1];
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Formats like ZrCore_SetErrorInfoF but needs no handle lookup, as the session is already
  // resolved.
  return ZrCoreInt_SetErrorInfo(session, overwrite, primary, secondary, buffer);
}

// The inner block releases the process mutex before the session is touched. With an unknown handle
// the process set is still cleared and the result is still 0.
ViStatus ZrCore_ClearErrorInfo(ViSession handle) {
  {
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    StoreProcess(0, 0, std::string());
  }
  if (ZrSession* session = ZrCoreInt_Session(handle)) StoreSession(*session, 0, 0, std::string());
  return 0;
}

// Reading consumes the error: a second call straight after the first yields 0, 0 and an empty
// text. Output pointers may be null, but the error is cleared even then. A non-null elaboration
// needs room for kZrElaborationMax + 1 bytes.
ViStatus ZrCore_GetErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, char* elaboration) {
  ViStatus first = 0;
  ViStatus second = 0;
  std::string text;
  if (ZrSession* session = ZrCoreInt_Session(handle)) {
    first = session->primaryError;
    second = session->secondaryError;
    // Takes the text without copying it; StoreSession then resets the statuses and the mirror
    // attributes too.
    text.swap(session->elaboration);
    StoreSession(*session, 0, 0, std::string());
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    // Reading through a session also clears the process set, whichever session recorded there
    // last.
    StoreProcess(0, 0, std::string());
  } else {
    ZrProcessErrorInfo& process = ProcessErrorInfo();
    std::lock_guard<std::mutex> guard(process.mutex);
    first = process.primary;
    second = process.secondary;
    text.swap(process.elaboration);
    StoreProcess(0, 0, std::string());
  }
  if (primary) *primary = first;
  if (secondary) *secondary = second;
  if (elaboration) ZrCore_CopyCut(elaboration, static_cast<ViInt32>(kZrElaborationMax + 1), text.c_str());
  return 0;
}

// Positions 1 to 8 map to consecutive codes, so 1 gives ZR_ERROR_PARAMETER1 and 3 gives
// ZR_ERROR_PARAMETER1 + 2. Others, such as 0 or 9, give the general code.
ViStatus ZrCore_ParamErrorCode(ViInt32 position) {
  if (position >= 1 && position <= 8) return ZR_ERROR_PARAMETER1 + (position - 1);
  return ZR_ERROR_INVALID_PARAMETER;
}

// Rewrites the current elaboration so that it also names the parameter at fault. A status of 0
// leaves the error information alone; warnings are processed like errors. The return value is 0,
// not the status passed in.
ViStatus ZrCore_AddParamErrorInfo(ViSession handle, ViStatus status, ViStatus paramErrorCode, const char* label) {
  if (status == 0) return 0;
  // Three cases share this variable: -1 means the code is not a parameter code, 0 a parameter of
  // unknown number, and 1 to 8 its position. ZR_ERROR_PARAMETER1 + 2, for example, gives 3.
  long position = -1;
  if (paramErrorCode >= ZR_ERROR_PARAMETER1 && paramErrorCode <= ZR_ERROR_PARAMETER1 + 7)
    position = static_cast<long>(paramErrorCode - ZR_ERROR_PARAMETER1) + 1;
  else if (paramErrorCode == ZR_ERROR_INVALID_PARAMETER)
    position = 0;
  std::string previous(kZrElaborationMax + 1, '\0');
  // This read also clears the stored error; the overwrite at the end puts the combined text back
  // under the new statuses.
  ZrCore_GetErrorInfo(handle, nullptr, nullptr, previous.data());
  previous.resize(strlen(previous.c_str()));
  const char* name = label ? label : "";
  const char* e = previous.c_str();
  std::string text;
  // For a code that isn't a parameter code the label follows the old text; in the other branches
  // the parameter line comes first. Position 3, label "Range" and old text "x" give "Error related
  // to function parameter no. 3 - 'Range'.", a newline, then "x".
  if (position < 0)
    text = ZrCore_Format(kZrElaborationMax, "%s\n%s", e, name);
  else if (*name && position > 0)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter no. %ld - '%s'.\n%s", position, name, e);
  else if (*name)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter '%s'.\n%s", name, e);
  else if (position > 0)
    text = ZrCore_Format(kZrElaborationMax, "Error related to function parameter no. %ld.\n%s", position, e);
  else
    text = ZrCore_Format(kZrElaborationMax, "Error related to unknown function parameter.\n%s", e);
  // With an empty old text or label, a format can leave a newline at one end, so the text is
  // trimmed before it is recorded.
  ZrCore_TrimWhiteSpace(text);
  ZrCore_SetErrorInfo(handle, VI_TRUE, status, paramErrorCode, text.c_str());
  return 0;
}

// Null tells ZrCore_StatusMessage to go on and ask the VISA library.
const char* ZrCoreInt_CoreStatusText(ViStatus status) {
  for (const ZrStatusRow& row : kZrCoreStatusRows)
    if (row.code == status) return row.message;
  return nullptr;
}

const char* ZrCoreInt_UnknownStatusText() { return kUnknownStatusText; }

// Looks in the core table first, then asks VISA, and finally falls back to the fixed text with a
// warning status. The buffer is emptied at the start if it has room.
ViStatus ZrCore_StatusMessage(ViStatus status, ViInt32 bufferSize, char* buffer) {
  if (bufferSize > 0 && buffer) buffer[0] = '\0';
  if (const char* message = ZrCoreInt_CoreStatusText(status)) {
    ZrCore_CopyCut(buffer, bufferSize, message);
    return 0;
  }
  char description[512] = {};
  ViStatus visaStatus = ZrCoreInt_BuiltInVisa().viStatusDesc(VI_NULL, status, description);
  // Forces a terminator in the last byte, because the string functions below depend on one.
  description[sizeof description - 1] = '\0';
  // A description can come back with a non-negative status and still say the code is unknown, so
  // the text is checked as well.
  if (visaStatus < 0 || strstr(description, "Unknown status value")) {
    ZrCore_CopyCut(buffer, bufferSize, kUnknownStatusText);
    return VI_WARN_UNKNOWN_STATUS;
  }
  const char* text = description;
  // Drops the symbolic name: "VI_ERROR_TMO: Timeout expired." becomes "Timeout expired." Without a
  // ": " the whole text is kept, as are texts with another prefix.
  if (strncmp(text, "VI_ERROR_", 9) == 0) {
    if (const char* colon = strstr(text, ": ")) text = colon + 2;
  }
  ZrCore_CopyCut(buffer, bufferSize, text);
  return 0;
}

ViStatus InvalidViInt32Range(ViSession handle, ViInt32 value, ViInt32 minimum, ViInt32 maximum) {
  // Both bounds are inclusive. With range checking off for the handle, an out-of-range value
  // passes as 0 and nothing is recorded.
  if (!ZrCoreInt_RangeCheckOn(handle) || (value >= minimum && value <= maximum)) return 0;
  return RecordCheckFailure(handle,
                            ZrCore_Format(kZrMessageMax, "InvalidViInt32Range: value %ld is out of allowed range %ld..%ld",
                                          static_cast<long>(value), static_cast<long>(minimum),
                                          static_cast<long>(maximum)));
}

ViStatus InvalidViInt32RangeMin(ViSession handle, ViInt32 value, ViInt32 minimum) {
  if (!ZrCoreInt_RangeCheckOn(handle) || value >= minimum) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax, "InvalidViInt32RangeMin: value %ld is smaller than allowed minimum %ld",
                            static_cast<long>(value), static_cast<long>(minimum)));
}

// Makes no comparison: the caller has already judged the value invalid, and this reports it if
// range checking is on.
ViStatus InvalidViInt32Value(ViSession handle, ViInt32 value) {
  if (!ZrCoreInt_RangeCheckOn(handle)) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax, "InvalidViInt32Value: value %ld is invalid", static_cast<long>(value)));
}

ViStatus InvalidNullPointer(ViSession handle, const void* pointer) {
  // Does not consult the range-check setting, so a null pointer is reported even with checking
  // off.
  if (pointer) return 0;
  return RecordCheckFailure(handle, "InvalidNullPointer: parameter pointer is NULL");
}

ViStatus InvalidStringLength(ViSession handle, const char* text, ViInt32 minimumLength, ViInt32 maximumLength) {
  // Comes before the range-check test, so null is an error in either mode and strlen never sees
  // it.
  if (!text) return InvalidNullPointer(handle, text);
  if (!ZrCoreInt_RangeCheckOn(handle)) return 0;
  size_t size = strlen(text);
  // Caps the length so that it fits a 32-bit long, as on Windows.
  long length = size > 0x7FFFFFFF ? 0x7FFFFFFFL : static_cast<long>(size);
  // A negative maximum means no upper limit: with minimum 2 and maximum -1, "abc" passes and "a"
  // is reported as too short.
  if (maximumLength < 0) {
    if (length >= minimumLength) return 0;
    return RecordCheckFailure(
        handle,
        ZrCore_Format(kZrMessageMax,
                      "InvalidStringLength: string length %ld is below defined minimum length %ld. String value: '%s'",
                      length, static_cast<long>(minimumLength), text));
  }
  if (length >= minimumLength && length <= maximumLength) return 0;
  return RecordCheckFailure(
      handle, ZrCore_Format(kZrMessageMax,
                            "InvalidStringLength: string length %ld is out of defined range %ld..%ld. String value: '%s'",
                            length, static_cast<long>(minimumLength), static_cast<long>(maximumLength), text));
}

// Copies the session's set without clearing it and without using the process mutex.
void ZrCoreInt_PeekErrorInfo(const ZrSession& session, ViStatus* primary, ViStatus* secondary,
                             std::string* elaboration) {
  if (primary) *primary = session.primaryError;
  if (secondary) *secondary = session.secondaryError;
  if (elaboration) *elaboration = session.elaboration;
}

void ZrCoreInt_PeekErrorInfo(ViSession handle, ViStatus* primary, ViStatus* secondary, std::string* elaboration) {
  if (const ZrSession* session = ZrCoreInt_Session(handle)) {
    ZrCoreInt_PeekErrorInfo(*session, primary, secondary, elaboration);
    return;
  }
  ZrProcessErrorInfo& process = ProcessErrorInfo();
  // Held while the text is copied, so another thread can't replace the string halfway through.
  std::lock_guard<std::mutex> guard(process.mutex);
  if (primary) *primary = process.primary;
  if (secondary) *secondary = process.secondary;
  if (elaboration) *elaboration = process.elaboration;
}
