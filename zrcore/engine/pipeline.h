// Set, get and check of an attribute: lookup, access and user restrictions,
// type handling, custom callbacks, model and option checks, range check, the
// write or read, the instrument status check, operation complete, and the
// value stored or returned. Callers hold the session lock.
#pragma once

#include "attribute.h"
#include "vitypes.h"

struct ZrSession;  // session.h

// Option flags of every set, get and check.
enum : ViInt32 {
  ZR_OPTION_USER_CALL = 0x1,   // from an exported function: user restrictions, model/option and status checks
  ZR_OPTION_STORE_ONLY = 0x2,  // a set only stores the value
};

// value points at the caller's value of `dataType` (the text itself for the
// string types); the caller's variable is never changed.
ViStatus ZrCoreInt_SetAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const void* value);
// queryParameter (may be null) is appended to the attribute's query. bufferSize
// counts for strings; length (may be null) is only for string attributes.
ViStatus ZrCoreInt_GetAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value,
                                ViInt32* length);
// The value is read as the attribute's own type; nothing is sent or stored.
// The same on the record a call has already resolved.
ViStatus ZrCoreInt_SetAttribute(ZrSession& session, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const void* value);
ViStatus ZrCoreInt_GetAttribute(ZrSession& session, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value,
                                ViInt32* length);
ViStatus ZrCoreInt_CheckAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                  const void* value);

// Converts between two different types into target (8 bytes). An impossible
// pair records "Cannot data type cast '%s' -> '%s'" and gives 0xBFFC0014.
ViStatus ZrCoreInt_CastValue(ViSession handle, ViInt32 sourceType, const void* source, ViInt32 targetType,
                             void* target);

ViStatus ZrCore_SetAttributeViInt32(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                    ViInt32 value);
ViStatus ZrCore_SetAttributeViReal64(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViReal64 value);
ViStatus ZrCore_SetAttributeViBoolean(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViBoolean value);
ViStatus ZrCore_SetAttributeViSession(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViSession value);
ViStatus ZrCore_SetAttributeViString(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     const char* value);

ViStatus ZrCore_GetAttributeViInt32(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                    ViInt32* value);
ViStatus ZrCore_GetAttributeViReal64(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViReal64* value);
ViStatus ZrCore_GetAttributeViBoolean(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViBoolean* value);
ViStatus ZrCore_GetAttributeViSession(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViSession* value);
ViStatus ZrCore_GetAttributeViString(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViInt32 bufferSize, ViChar* value);
