// The driver's C edge: every failure an exported function returns comes with
// error information, so tolvanex_GetError never answers 0 after one.
#pragma once

#include "boundary.h"
#include "vitypes.h"

namespace tvx {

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
