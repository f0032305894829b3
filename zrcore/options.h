// The main pass of the option string: every token that tunes a session once it
// and its VISA connection exist (the pre-scan is in session.h), and the
// driver-setup text of whatever is no token.
#pragma once

#include "vitypes.h"

// Applies the option string to the session; a null or empty string does
// nothing. A failing item ends the pass; the items before it have taken effect
// and the driver-setup attribute (1050007) is then left as it was.
ViStatus ZrCore_ApplyOptions(ViSession handle, const char* optionString);
