// Readable error information for failure messages, read without clearing it:
// the session's set, or the process set for an unknown handle (VI_NULL).
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "errors.h"
#include "vitypes.h"

namespace tvx::test {

inline std::string Hex(ViStatus status) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, static_cast<uint32_t>(status));
  return text;
}

inline std::string ElaborationOf(ViSession handle) {
  std::string text;
  ViStatus primary = 0, secondary = 0;
  ZrCoreInt_PeekErrorInfo(handle, &primary, &secondary, &text);
  return text;
}

inline ViStatus SecondaryOf(ViSession handle) {
  ViStatus primary = 0, secondary = 0;
  ZrCoreInt_PeekErrorInfo(handle, &primary, &secondary, nullptr);
  return secondary;
}

// "primary 0x..., secondary 0x...: elaboration".
inline std::string ErrorOf(ViSession handle) {
  std::string text;
  ViStatus primary = 0, secondary = 0;
  ZrCoreInt_PeekErrorInfo(handle, &primary, &secondary, &text);
  return "primary " + Hex(primary) + ", secondary " + Hex(secondary) + ": " + text;
}

}  // namespace tvx::test
