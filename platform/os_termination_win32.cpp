#include <windows.h>

#include <atomic>

#include "os_termination.h"

namespace tvx::os {
namespace {

HANDLE requested = nullptr;
std::atomic<DWORD> requestType{CTRL_C_EVENT};

BOOL WINAPI onConsoleEvent(DWORD type) {
  requestType = type;
  SetEvent(requested);
  // A close or logoff ends the process once this returns: give the waiter a moment to stop cleanly.
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(2000);
  return TRUE;
}

}  // namespace

TerminationRequest::TerminationRequest() {
  if (!requested) requested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

const char* TerminationRequest::wait() {
  WaitForSingleObject(requested, INFINITE);
  switch (requestType.load()) {
    case CTRL_C_EVENT: return "Ctrl-C";
    case CTRL_BREAK_EVENT: return "Ctrl-Break";
    case CTRL_CLOSE_EVENT: return "console closed";
    default: return "shutdown";
  }
}

}  // namespace tvx::os
