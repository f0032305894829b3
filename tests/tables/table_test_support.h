// Reading back what a failing lookup recorded. These tests run without a
// session, so errors land in the process error information (handle 0).
#pragma once

#include <string>

#include "errors.h"
#include "vitypes.h"

constexpr ViSession kNoSession = 0;

struct RecordedError {
  ViStatus primary = 0;
  std::string elaboration;
};

inline RecordedError TakeError(ViSession handle = kNoSession) {
  ViStatus primary = 0, secondary = 0;
  char elaboration[kZrElaborationMax + 1] = "";
  ZrCore_GetErrorInfo(handle, &primary, &secondary, elaboration);
  return {primary, elaboration};
}

inline std::string Hex(ViStatus status) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
  return text;
}
