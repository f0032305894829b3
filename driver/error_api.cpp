// The error functions: status messages and the error information.
#include <cstdio>
#include <cstring>
#include <string>

#include "boundary.h"
#include "errors.h"
#include "explained.h"
#include "session.h"
#include "status.h"
#include "tolvanex.h"
#include "caller_text.h"

namespace {

// tolvanex_error_message takes no buffer size, so this is also the size its caller's errorMessage
// array must have, terminator included.
constexpr ViInt32 kMessageSize = 256;
// Upper limit of the assembled description in characters, applied before the text is fitted to the
// caller's buffer.
constexpr size_t kDescriptionMax = 4096;

// `record` false: a failure is returned, not recorded.
ViStatus ErrorMessage(ViSession handle, ViStatus errorCode, ViChar* errorMessage, bool record = true) {
  // Answered before anything else, because the null check below ends in adding parameter
  // information for the handle, which an unrecorded call must not do.
  if (!errorMessage && !record) return ZR_ERROR_INVALID_PARAMETER;
  ViStatus status = InvalidNullPointer(handle, errorMessage);
  if (status < 0) {
    // The 3 is the position of errorMessage in tolvanex_error_message. tolvanex_GetError passes a
    // local array and so does not come through here.
    ZrCore_AddParamErrorInfo(handle, status, ZrCore_ParamErrorCode(3), "Null address for Error Message");
    return status;
  }
  status = ZrCore_StatusMessage(errorCode, kMessageSize, errorMessage);
  // The engine does not know the code, so the driver's own rows are searched. A match turns the
  // warning into 0; without one the generic text is copied and the warning itself is returned.
  if (status == VI_WARN_UNKNOWN_STATUS) {
    for (const ZrStatusRow& row : kZrDriverStatusRows) {
      if (row.code == errorCode) {
        ZrCore_CopyCut(errorMessage, kMessageSize, row.message);
        return 0;
      }
    }
    ZrCore_CopyCut(errorMessage, kMessageSize, ZrCoreInt_UnknownStatusText());
  }
  return status;
}

void AppendLine(std::string& text, const char* label, ViStatus code, const char* message) {
  // The 64 extra bytes hold the label and the code: "Secondary Error" takes 15 characters and the
  // fixed text, eight hex digits and newline 20 more, so a 255-character message still fits with
  // its terminator.
  char line[kMessageSize + 64];
  // The cast prints a negative status as its two's complement bits, so -1 appears as 0xFFFFFFFF.
  snprintf(line, sizeof line, "%s: (Hex 0x%08X) %s\n", label, static_cast<unsigned>(code), message);
  text += line;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]) {
  return ZrCoreInt_Boundary([&] {
    ZrSessionGuard lock(instrumentHandle);  // also serves unknown handles
    return ErrorMessage(instrumentHandle, errorCode, errorMessage, !tvx::ShutOutByClose(instrumentHandle, lock));
  });
}

TOLVANEX_API ViStatus tolvanex_GetError(ViSession instrumentHandle, ViStatus* code, ViInt32 bufferSize,
                                        ViChar description[]) {
  return ZrCoreInt_Boundary([&] {
    ZrSessionGuard lock(instrumentHandle);
    if (tvx::ShutOutByClose(instrumentHandle, lock)) {
      // What the caller gets instead: why the session's information is out of reach.
      const ViStatus refused = lock.status();
      // Either output may be null on this path; the normal path below reports a null pointer as a
      // parameter error instead.
      if (code) *code = refused;
      if (description && bufferSize > 0) {
        char message[kMessageSize] = {};
        ErrorMessage(instrumentHandle, refused, message, false);
        std::string text;
        AppendLine(text, "Primary Error", refused, message);
        ZrCore_CopyCut(description, bufferSize, text.c_str());
      }
      return refused;
    }
    ViStatus status = InvalidNullPointer(instrumentHandle, code);
    if (status < 0) {
      ZrCore_AddParamErrorInfo(instrumentHandle, status, ZrCore_ParamErrorCode(2), "Null address for Error");
      return status;
    }
    status = InvalidNullPointer(instrumentHandle, description);
    if (status < 0) {
      ZrCore_AddParamErrorInfo(instrumentHandle, status, ZrCore_ParamErrorCode(4), "Null address for Description");
      return status;
    }
    ViStatus primary = 0;
    ViStatus secondary = 0;
    // One extra byte leaves room for the terminator; the resize below then cuts the string to the
    // text actually written.
    std::string elaboration(kZrElaborationMax + 1, '\0');
    ZrCore_GetErrorInfo(instrumentHandle, &primary, &secondary, elaboration.data());
    elaboration.resize(strlen(elaboration.c_str()));
    std::string text;
    ViStatus result = 0;
    char message[kMessageSize] = {};
    if (primary != 0) {
      result = ErrorMessage(instrumentHandle, primary, message);
      // Leaving here writes neither output, since code and description are only filled once the
      // whole text has been assembled.
      if (result < 0) return result;
      AppendLine(text, "Primary Error", primary, message);
    }
    if (secondary != 0) {
      // This replaces the result of the primary lookup, so when both codes are set, a warning
      // returned at the end comes from the secondary one.
      result = ErrorMessage(instrumentHandle, secondary, message);
      if (result < 0) return result;
      AppendLine(text, "Secondary Error", secondary, message);
    }
    // With both codes 0 and no elaboration the description is an empty string.
    if (!elaboration.empty()) text += "Elaboration: " + elaboration;
    if (text.size() > kDescriptionMax) text.resize(kDescriptionMax);
    *code = primary;
    ZrCore_CopyCut(description, bufferSize, text.c_str());
    return result;
  });
}

TOLVANEX_API ViStatus tolvanex_ClearError(ViSession instrumentHandle) {
  return ZrCoreInt_Boundary([&] { return ZrCore_ClearErrorInfo(instrumentHandle); });
}

}  // extern "C"
