// The driver's own read and write callbacks, named by attribute rows: strings
// in double quotes, and hexadecimal digit strings sent and read as #H data.
#pragma once

#include "attribute.h"
#include "vitypes.h"

// " \"" + value + "\"", each double quote inside the value doubled.
ViStatus WriteQuotedStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value);
// "<command> #H<value>"; a value that is not all hexadecimal digits fails with
// 0xBFFC0010 before anything is sent.
ViStatus WriteHexStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value);
// Stores the digits after "#H" of the response (the empty text when it lacks "#H").
ViStatus ReadHexStringCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute);
