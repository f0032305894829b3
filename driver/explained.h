// The driver's C edge: every failure an exported function returns comes with
// error information, so tolvanex_GetError never answers 0 after one.
#pragma once

#include "boundary.h"
#include "session.h"
#include "vitypes.h"

namespace tvx {

// A session that is still registered but could not be locked is being closed
// (or its lock is broken): its error information belongs to the call still
// inside it, so it is neither read nor written. An unknown handle locks with
// an error too, but then the process's information is the one to use.
bool ShutOutByClose(ViSession handle, const ZrSessionGuard& lock);

// A failure that left no error information gets one (`text`, or the status
// code's message when null); the status is returned unchanged.
ViStatus Explained(ViSession handle, ViStatus status, const char* text = nullptr);

// Runs body() at the C boundary: no exception leaves it and a failure always
// leaves error information.
template <typename Body>
ViStatus Boundary(ViSession handle, Body&& body) noexcept {
  const ViStatus status = ZrCoreInt_Boundary(body);
  return ZrCoreInt_Boundary([&] { return Explained(handle, status); });
}

}  // namespace tvx
