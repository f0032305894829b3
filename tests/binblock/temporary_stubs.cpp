// TEMPORARY stand-in for the error recording until errors.cpp is in the tree.
#include <cstdarg>
#include <cstdio>

#include "errors.h"

ViStatus ZrCore_SetErrorInfo(ViSession, ViBoolean, ViStatus primary, ViStatus, const char*) { return primary; }

ViStatus ZrCore_SetErrorInfoF(ViSession, ViBoolean, ViStatus primary, ViStatus, const char*, ...) { return primary; }
