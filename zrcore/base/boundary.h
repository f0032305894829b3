// The C boundary: every exported function runs its body through this, so no
// exception ever reaches a C caller.
#pragma once

#include <new>

#include "status.h"
#include "vitypes.h"

template <typename Body>
ViStatus ZrCoreInt_Boundary(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ZR_ERROR_ALLOCATION;
  } catch (...) {
    return ZR_ERROR_UNRECOVERABLE;
  }
}
