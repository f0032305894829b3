// A session's attributes by id: lookup through the used-attributes cache,
// typed sets and gets of engine attributes, and the messages that name an
// attribute in the session's error information.
#pragma once

#include <string>

#include "attribute_list.h"
#include "vitypes.h"

struct ZrSession;  // session.h

// Finds the session's record for an id (cache first, then the table).
ViStatus ZrCoreInt_FindAttribute(ViSession handle, ViAttr id, ZrCoreAttribute** record);
ViStatus ZrCoreInt_FindAttribute(ZrSession& session, ViAttr id, ZrCoreAttribute** record);

// Always 0xBFFC0014, after recording "Invalid data type - %s[. %s]".
ViStatus ZrCoreInt_InvalidDataType(ViSession handle, ViInt32 code, const char* context);

// "<description> - <text>" as the session's elaboration, with overwrite.
ViStatus ZrCoreInt_ReportAttributeError(ViSession handle, const ZrCoreAttribute* record, ViStatus primary,
                                        ViStatus secondary, const char* text);
// By id in the session (lookup errors recorded as ZrCoreInt_FindAttribute does).
ViStatus ZrCoreInt_SetAttributeInt32(ViSession handle, ViAttr id, ViInt32 value);
ViStatus ZrCoreInt_SetAttributeReal64(ViSession handle, ViAttr id, ViReal64 value);
ViStatus ZrCoreInt_SetAttributeBoolean(ViSession handle, ViAttr id, ViBoolean value);
ViStatus ZrCoreInt_SetAttributeSession(ViSession handle, ViAttr id, ViSession value);
ViStatus ZrCoreInt_SetAttributeString(ViSession handle, ViAttr id, const char* value);
ViStatus ZrCoreInt_GetAttributeInt32(ViSession handle, ViAttr id, ViInt32* value);
ViStatus ZrCoreInt_GetAttributeInt32(ZrSession& session, ViAttr id, ViInt32* value);
ViStatus ZrCoreInt_GetAttributeBoolean(ViSession handle, ViAttr id, ViBoolean* value);
ViStatus ZrCoreInt_GetAttributeString(ViSession handle, ViAttr id, std::string& value);
ViStatus ZrCoreInt_GetAttributeString(ZrSession& session, ViAttr id, std::string& value);
