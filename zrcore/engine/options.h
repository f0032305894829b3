// The main pass of the option string: every token that tunes a session once it
// and its VISA connection exist (the pre-scan, below, runs before), and the
// driver-setup text of whatever is no token.
#pragma once

#include <string>
#include <vector>

#include "vitypes.h"

// Applies the option string to the session; a null or empty string does
// nothing. A failing item ends the pass; the items before it have taken effect
// and the driver-setup attribute (1050007) is then left as it was.
ViStatus ZrCore_ApplyOptions(ViSession handle, const char* optionString);

// What the pre-scan of the option string gives.
struct ZrPrescan {
  ViBoolean simulate = VI_FALSE;
  ViBoolean reuseSession = VI_FALSE;
  ViBoolean useExternalSession = VI_FALSE;
  ViInt32 additionalFlags = 0;
  // Driver-setup tokens: a VISA library to use instead of the built-in layer
  // ("builtin", "system" for the installed VISA library, or a path) and a file
  // that receives the session's I/O trace. Empty when not given.
  std::string visaLibrary;
  std::string visaTrace;
};
ZrPrescan ZrCore_PrescanOptions(const char* optionString);

// Reads the option-string boolean forms ("1", "TRUE", "On", "ALL", ... else a
// decimal integer above 0).
ViBoolean ZrCoreInt_OptionBoolean(const char* value);
// The option string's items (split at every comma, each cut at 254 characters).
std::vector<std::string> ZrCoreInt_OptionItems(const char* optionString);
// A token assignment: the lowered, trimmed, unquoted name and the trimmed,
// unquoted value. False for items without "=" or with an empty name.
bool ZrCoreInt_SplitOption(const std::string& item, std::string& name, std::string& value);
