// The two ends of an attribute access that touch the wire: the write side
// formats a typed value as the argument of the attribute's command and sends
// it, the read side sends the query form and parses the response into the
// attribute's value buffer. Also the appends that build commands and the store
// into a value buffer.
#pragma once

#include <string>

#include "attribute.h"
#include "convert.h"
#include "vitypes.h"

struct ZrSession;  // session.h

// Size of the response buffer for numbers, booleans and discrete tokens.
constexpr ViInt32 kZrAttributeResponseSize = 4096;
// Longest session query parameter kept for the next attribute query.
constexpr size_t kZrQueryParameterMax = 254;

// The default callbacks, with the signatures of the record's slots: the
// command is the attribute's template.
ViStatus ZrCore_WriteCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value);
ViStatus ZrCore_ReadCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute);

// The same with a command of the caller's (null: the template).
ViStatus ZrCoreInt_WriteCallbackCommand(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                        const char* command, void* value);
ViStatus ZrCoreInt_ReadCallbackCommand(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                       const char* command);

// The value written as prefix + value + suffix, no blank added (null prefix or
// suffix: empty). Always the attribute's own template.
ViStatus ZrCore_SpecialCallback_SurroundParamWrite(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                                   const char* prefix, void* value, const char* suffix);

// Sends a finished attribute command: with OPC for ZR_VAL_OPC_SYNC, else a
// plain write followed by "*WAI" for ZR_VAL_WAIT_AFTER_WRITE.
ViStatus ZrCoreInt_WriteAttributeCommand(ViSession handle, const ZrCoreAttribute* attribute, const char* command);

// Sends the query form of command ("?" appended unless it holds one, then the
// session query parameter, which is emptied) and reads the response.
// Without `allocate` into `buffer` (kZrAttributeResponseSize bytes, always
// terminated); with it into `response`. With `trim` the response loses white
// space at both ends; without it the raw bytes stay (binary scalars).
// `length` (may be null) gets the trimmed length or the raw byte count.
ViStatus ZrCoreInt_QueryAttribute(ViSession handle, const ZrCoreAttribute* attribute, const char* command,
                                  ViBoolean allocate, ViBoolean trim, char* buffer, std::string* response,
                                  ViInt64* length);
// The same two on the record a call has already resolved.
ViStatus ZrCoreInt_WriteAttributeCommand(ZrSession& session, const ZrCoreAttribute* attribute, const char* command);
ViStatus ZrCoreInt_QueryAttribute(ZrSession& session, const ZrCoreAttribute* attribute, const char* command,
                                  ViBoolean allocate, ViBoolean trim, char* buffer, std::string* response,
                                  ViInt64* length);

// Stores a value in the attribute's value buffer by the attribute's type
// (null: 0 or the empty text). String buffers grow, never shrink.
ViStatus ZrCore_SetAttributeP2Value(ViSession handle, ZrCoreAttribute* attribute, const void* value);

// Appends prefix + value + suffix to text (null prefix, suffix or value: empty).
// 0, or 0xBFFC006E with the allocation message.
ViStatus ZrCore_StrCatDynamicString(ViSession handle, std::string& text, const char* prefix, const char* value,
                                    const char* suffix);
ViStatus ZrCore_StrCatDynamicStringViInt32(ViSession handle, std::string& text, const char* prefix, ViInt32 value,
                                           const char* suffix);
ViStatus ZrCore_StrCatDynamicStringViInt64(ViSession handle, std::string& text, const char* prefix, ViInt64 value,
                                           const char* suffix);
// "%.12lG" in the neutral locale; "NAN" for a not-a-number value.
ViStatus ZrCore_StrCatDynamicStringViReal64(ViSession handle, std::string& text, const char* prefix, ViReal64 value,
                                            const char* suffix);

