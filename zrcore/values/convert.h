// Value conversions: SCPI response text (numbers, special tokens, booleans,
// based integers, quoted strings, comma lists, small binary scalars) to typed
// values and back. Every conversion is independent of the process locale.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "format.h"
#include "vitypes.h"

// Null-terminated token lists; comparisons are exact and case-sensitive.
extern const char* const kZrNanTokens[];
extern const char* const kZrPlusInfTokens[];
extern const char* const kZrMinusInfTokens[];
extern const char* const kZrOverflowTokens[];
extern const char* const kZrUnderflowTokens[];
extern const char* const kZrTrueTokens[];
extern const char* const kZrFalseTokens[];

// The instrument's not-a-number value and the overflow/underflow stand-ins.
constexpr ViReal64 kZrNanReal64 = 9.91e37;
constexpr ViReal64 kZrOverflowReal64 = 1e299;
constexpr ViReal64 kZrUnderflowReal64 = -1e299;

// Quote handling of ZrCore_TrimString.
enum : ViInt32 {
  ZR_TRIM_ALL_QUOTES = 0,
  ZR_TRIM_SINGLE_QUOTES = 1,
  ZR_TRIM_DOUBLE_QUOTES = 2,
  ZR_TRIM_WHITESPACE = 3,
};

// Binary scalar modes (the float and integer formats of one mode number).
enum : ViInt32 {
  ZR_BIN_SCALAR_NORMAL = 0,        // Single / Int32
  ZR_BIN_SCALAR_SWAPPED = 1,       // Single Swapped / Int32 Swapped
  ZR_BIN_SCALAR_WIDE = 2,          // Double / Int16
  ZR_BIN_SCALAR_WIDE_SWAPPED = 3,  // Double Swapped / Int16 Swapped
};

// Never fail; a null or non-numeric text gives 0.
ViInt32 ZrCore_ParseViInt32(const char* text);
ViInt64 ZrCoreInt_ParseViInt64(const char* text);
ViReal64 ZrCore_ParseViReal64(const char* text);
ViBoolean ZrCore_ParseViBoolean(const char* text);

// The decimal conversion behind the parsers: leading white space, sign,
// digits with optional point and exponent, or INF/INFINITY in any case.
// Stops at the first character that does not fit; no digits gives 0.
ViReal64 ZrCoreInt_DecimalToReal64(const char* text);
// printf in the neutral locale (decimal point "."), cut at maxChars characters;
// for commands that carry numbers, whatever locale the caller's thread uses.
std::string ZrCoreInt_FormatNeutral(size_t maxChars, const char* format, ...) ZR_PRINTF(2, 3);
// "%.12lG" in the neutral locale, as numbers go on the wire.
std::string ZrCoreInt_FormatReal64(ViReal64 value);

// Index of the first entry of a null-terminated list equal to text, or -1.
ViInt32 ZrCore_FindStringIndex(const char* const* list, const char* text);

// Trims white space and removes enclosing quotes in place (modes above).
void ZrCore_TrimString(char* text, ViInt32 mode);
void ZrCore_TrimString(std::string& text, ViInt32 mode);

// 0 when the whole source fitted, 1 when it was cut or size <= 0.
ViInt32 ZrCore_CopyString(char* destination, ViInt32 size, const char* source);

// The array holds count elements, or one 0 when the text is empty (count 0).
ViStatus Zr_ConvertCsvStringToViInt32Array(ViSession session, const char* inputString,
                                           std::vector<ViInt32>* intArray, ViInt32* count);
ViStatus Zr_ConvertCsvStringToViReal64Array(ViSession session, const char* inputString,
                                            std::vector<ViReal64>* dblArray, ViInt32* count);

// prefix (may be null) followed by ON/OFF per value, comma-separated.
ViStatus ZrCore_Convert_ViBooleanArray_To_String(ViSession session, const ViBoolean* values, ViInt32 count,
                                                 const char* prefix, std::string* outResultString);

// Exactly the format's size of bytes; swapped modes reverse data in place.
ViStatus Convert_BinData_To_ScalarFloat(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount,
                                        ViReal64* value);
ViStatus Convert_BinData_To_ScalarInteger(ViSession session, ViInt32 mode, ViByte* data, ViInt32 byteCount,
                                          ViInt32* value);

// What the binary-or-ASCII scalar conversions take from the session.
struct ZrScalarFormat {
  ViBoolean recogniseBinFormat = VI_TRUE;
  ViInt32 floatMode = ZR_BIN_SCALAR_NORMAL;
  ViInt32 integerMode = ZR_BIN_SCALAR_NORMAL;
};
// The session's settings; the defaults for an unknown handle.
ZrScalarFormat ZrCoreInt_ScalarFormat(ViSession session);

// A response of responseSize bytes (need not be terminated): text or "#1n" block.
ViStatus Convert_BinOrAsciiData_To_ScalarFloat(ViSession session, const ViChar* response, ViInt32 responseSize,
                                               ViReal64* value);
ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession session, const ViChar* response, ViInt32 responseSize,
                                                 ViInt32* value);
ViStatus ZrCoreInt_BinOrAsciiToScalarFloat(ViSession session, const ZrScalarFormat& format, const ViChar* response,
                                           ViInt32 responseSize, ViReal64* value);
ViStatus ZrCoreInt_BinOrAsciiToScalarInteger(ViSession session, const ZrScalarFormat& format,
                                             const ViChar* response, ViInt32 responseSize, ViInt32* value);

// IEEE singles to doubles; with swap 1 each 4-byte group is reversed in place first.
ViStatus ZrCoreInt_ConvertSingleBlockToViReal64Array(ViSession session, ViByte* data, ViInt32 byteCount,
                                                     std::vector<ViReal64>* values, ViInt32* count, ViBoolean swap);

// 0-based position of item in a separated list (whole items compared);
// index is -1 on failure. No message is recorded.
ViStatus ZrCoreInt_FindListItem(const char* list, char separator, const char* item, ViInt32* index,
                                ViInt32* offset);

// Comma list response to a comma list of trimmed, unquoted items cut to
// bufferSize - 1 characters; count (may be null) is the number of items.
ViStatus ZrCore_ParseCatalog(const char* response, ViInt32 bufferSize, char* list, ViInt32* count);

// IEEE 488.2 string data: the text between `quote` characters, each `quote`
// inside doubled, so the value cannot end the string early.
std::string ZrCoreInt_QuoteString(const char* text, char quote);
// 0, or 0xBFFC0010 with its message for a text holding a line feed: string
// data has no escape for the message terminator, so the rest of the value
// would reach the instrument as a command of its own.
ViStatus ZrCoreInt_CheckStringData(ViSession handle, const char* text);
