#include "explained.h"

#include "errors.h"
#include "session.h"
#include "status.h"

namespace tvx {

ViStatus Explained(ViSession handle, ViStatus status, const char* text) {
  if (status >= 0) return status;
  // The call's own pin is gone by now: pin the record again, so that a close
  // on another thread cannot free it while it is read and written here.
  ZrSessionGuard pinned(handle);
  // A call shut out by a close leaves the session's record to the call inside
  // it; an unknown handle's failure goes to the process's record.
  if (pinned.status() < 0 && ZrCoreInt_Session(handle)) return status;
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
