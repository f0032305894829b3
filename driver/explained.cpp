#include "explained.h"

#include "errors.h"
#include "session.h"
#include "status.h"

namespace tvx {

namespace {

// Gives the failure its information unless it has some: through the record
// when there is one, else the process's.
ViStatus Explain(ZrSession* record, ViSession handle, ViStatus status, const char* text) {
  ViStatus primary = 0;
  if (record) {
    ZrCoreInt_PeekErrorInfo(*record, &primary, nullptr, nullptr);
  } else {
    ZrCoreInt_PeekErrorInfo(handle, &primary, nullptr, nullptr);
  }
  if (primary < 0) return status;
  char message[256] = {};
  if (!text) {
    ZrCore_StatusMessage(status, sizeof message, message);
    text = message;
  }
  if (record) {
    ZrCoreInt_SetErrorInfo(*record, VI_FALSE, status, 0, text);
  } else {
    ZrCore_SetErrorInfo(handle, VI_FALSE, status, 0, text);
  }
  return status;
}

}  // namespace

bool ShutOutByClose(ViSession handle, const ZrSessionGuard& lock) {
  return lock.status() < 0 && ZrCoreInt_IsRegistered(handle);
}

ViStatus Explained(ViSession handle, ViStatus status, const char* text) {
  if (status >= 0) return status;
  // Inside the call: its own pinned record, no second lookup.
  if (ZrSession* call = ZrCoreInt_PinnedSession(handle)) return Explain(call, handle, status, text);
  // After the call (or for one a close shut out): pin the record again, so
  // that a close on another thread cannot free it while it is written here.
  ZrSessionGuard pinned(handle);
  if (ShutOutByClose(handle, pinned)) return status;
  return Explain(ZrCoreInt_PinnedSession(handle), handle, status, text);
}

}  // namespace tvx
