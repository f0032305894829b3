// TEMPORARY stand-ins for the error recording until the real one is in the
// tree; process-wide only, which is all these tests read.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "errors.h"

namespace {
// Holds one error record for the whole process, whatever session handle is passed. The setters
// fill it, and reading copies it out and clears it, so each error is seen once.
ViStatus gPrimary = 0;
ViStatus gSecondary = 0;
std::string gElaboration;
}  // namespace

ViStatus ZrCore_SetErrorInfo(ViSession, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char* elaboration) {
  // Without overwrite the first error wins: a negative status replaces 0 or a warning, but not an
  // earlier negative status.
  if (overwrite == VI_TRUE || (gPrimary >= 0 && primary < 0)) {
    gPrimary = primary;
    gSecondary = secondary;
    gElaboration = elaboration ? elaboration : "";
    // The cut lets the text and its terminator fit a caller's buffer of kZrElaborationMax + 1
    // characters, since the getter copies without a size.
    if (gElaboration.size() > kZrElaborationMax) gElaboration.resize(kZrElaborationMax);
  }
  return primary;
}

ViStatus ZrCore_SetErrorInfoF(ViSession handle, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                              const char* format, ...) {
  char buffer[kZrElaborationMax + 1];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return ZrCore_SetErrorInfo(handle, overwrite, primary, secondary, buffer);
}

ViStatus ZrCore_GetErrorInfo(ViSession, ViStatus* primary, ViStatus* secondary, char* elaboration) {
  if (primary) *primary = gPrimary;
  if (secondary) *secondary = gSecondary;
  // The extra byte copies the terminator.
  if (elaboration) memcpy(elaboration, gElaboration.c_str(), gElaboration.size() + 1);
  gPrimary = gSecondary = 0;
  gElaboration.clear();
  return 0;
}
