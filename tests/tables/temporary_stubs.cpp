// TEMPORARY stand-ins for the error recording and the type message until the
// real ones are in the tree; process-wide only, which is all these tests read.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "attribute.h"
#include "errors.h"

namespace {
// Keeps one error record for the whole process and formats the text that goes into it.
// ZrCoreInt_InvalidDataType builds its message with ZrCore_Format and stores it through
// ZrCore_SetErrorInfo. ZrCore_GetErrorInfo hands the record out and clears it, so a second read
// finds no error.
ViStatus gPrimary = 0;
ViStatus gSecondary = 0;
std::string gElaboration;
}  // namespace

std::string ZrCore_Format(size_t maxChars, const char* format, ...) {
  char buffer[8192];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string text(buffer);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

ViStatus ZrCore_SetErrorInfo(ViSession, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char* elaboration) {
  // Without overwrite the first error stays: a new status is stored only when it is negative and
  // the recorded one is not.
  if (overwrite == VI_TRUE || (gPrimary >= 0 && primary < 0)) {
    gPrimary = primary;
    gSecondary = secondary;
    gElaboration = elaboration ? elaboration : "";
    if (gElaboration.size() > kZrElaborationMax) gElaboration.resize(kZrElaborationMax);
  }
  return primary;
}

ViStatus ZrCore_GetErrorInfo(ViSession, ViStatus* primary, ViStatus* secondary, char* elaboration) {
  if (primary) *primary = gPrimary;
  if (secondary) *secondary = gSecondary;
  // ZrCore_SetErrorInfo has cut the text to kZrElaborationMax, so the caller's buffer needs that
  // many bytes plus one for the terminator.
  if (elaboration) memcpy(elaboration, gElaboration.c_str(), gElaboration.size() + 1);
  gPrimary = gSecondary = 0;
  gElaboration.clear();
  return 0;
}

ViStatus ZrCoreInt_InvalidDataType(ViSession handle, ViInt32 code, const char* context) {
  const char* name = code == ZR_VAL_STRING ? "ZR_VAL_STRING" : code == ZR_VAL_BOOLEAN ? "ZR_VAL_BOOLEAN" : "?";
  std::string text = ZrCore_Format(kZrElaborationMax, context ? "Invalid data type - %s. %s" : "Invalid data type - %s",
                                   name, context ? context : "");
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_TYPE, 0, text.c_str());
  return ZR_ERROR_INVALID_TYPE;
}
