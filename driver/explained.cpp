#include "explained.h"

#include "errors.h"
#include "session.h"
#include "status.h"

namespace tvx {

ViStatus Explained(ViSession handle, ViStatus status, const char* text) {
  if (status >= 0) return status;
  // A call shut out by a close leaves the session's record to the call inside
  // it; an unknown handle's failure goes to the process's record.
  if (status == ZR_ERROR_INVALID_SESSION && ZrCoreInt_Session(handle)) return status;
  ViStatus primary = 0;
  ZrCoreInt_PeekErrorInfo(handle, &primary, nullptr, nullptr);
  if (primary < 0) return status;
  char message[256] = {};
  if (!text) {
    ZrCore_StatusMessage(status, sizeof message, message);
    text = message;
  }
  ZrCore_SetErrorInfo(handle, VI_FALSE, status, 0, text);
  return status;
}

}  // namespace tvx
