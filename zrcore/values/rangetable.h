// Range tables: which values an attribute accepts and, for enumerated
// attributes, which SCPI token stands for each value. The driver's tables are
// constant data written with the builders below, one row per entry:
//
//   constexpr ZrCoreRangeTableEntry rtContFtpStypEntries[] = {
//       ZrDiscreteEntry(0, "SERV"), ZrDiscreteEntry(1, "TGEN"), kZrRangeTableEnd};
//   constexpr ZrCoreRangeTable rtContFtpStyp = {.kind = ZR_RT_DISCRETE, .entries = rtContFtpStypEntries};
#pragma once

#include <string>

#include "attribute.h"
#include "vitypes.h"

// Table kinds; any other value makes a table invalid.
enum : ViInt32 { ZR_RT_DISCRETE = 0, ZR_RT_RANGED = 1, ZR_RT_COERCED = 2 };

// cmdValue of the entry that ends every table.
constexpr ViInt32 ZR_RT_END_CMD_VALUE = -999999;
constexpr ViReal64 ZR_RT_END_VALUE = 1e308;

// Guards against a table that lacks its end entry.
constexpr ViInt32 kZrRangeTableMaxEntries = 999999;
constexpr ViInt32 kZrRangeTableMaxReadEntries = 99999;

// Smallest positive normalised double: turns the precision test into equality.
constexpr ViReal64 kZrExactPrecision = 2.2250738585072014e-308;

struct ZrCoreRangeTableEntry {
  ViReal64 discreteOrMinValue = 0.0;  // discrete: the value; ranged/coerced: lower bound
  ViReal64 maxValue = 0.0;            // ranged/coerced: upper bound
  ViReal64 coercedValue = 0.0;        // coerced: the value the entry's range snaps to
  const char* cmdString = nullptr;    // discrete: the token written and expected back
  ViInt32 cmdValue = 0;               // ZR_RT_END_CMD_VALUE marks the end entry
};

struct ZrCoreRangeTable {
  ViInt32 kind = ZR_RT_DISCRETE;
  ViBoolean flag1 = VI_FALSE;  // carried for the layout only; never read
  ViBoolean flag2 = VI_FALSE;
  const char* unit = nullptr;  // descriptive only
  const ZrCoreRangeTableEntry* entries = nullptr;
};

constexpr ZrCoreRangeTableEntry kZrRangeTableEnd = {
    ZR_RT_END_VALUE, ZR_RT_END_VALUE, ZR_RT_END_VALUE, nullptr, ZR_RT_END_CMD_VALUE};

constexpr ZrCoreRangeTableEntry ZrDiscreteEntry(ViReal64 value, const char* token) {
  return {value, 0.0, 0.0, token, 0};
}
constexpr ZrCoreRangeTableEntry ZrRangedEntry(ViReal64 minimum, ViReal64 maximum) {
  return {minimum, maximum, 0.0, nullptr, 0};
}
constexpr ZrCoreRangeTableEntry ZrCoercedEntry(ViReal64 lower, ViReal64 upper, ViReal64 coerced) {
  return {lower, upper, coerced, nullptr, 0};
}

inline bool ZrCoreInt_IsRangeTableEnd(const ZrCoreRangeTableEntry& entry) {
  return entry.cmdValue == ZR_RT_END_CMD_VALUE;
}

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
ViInt32 ZrCoreInt_TruncToInt32(ViReal64 value);
ViInt64 ZrCoreInt_TruncToInt64(ViReal64 value);

// Value to token. For ZR_VAL_INT32 the value is truncated first. On success
// *token points at the table's own text (may be null for a token-less entry).
ViStatus ZrCoreInt_FindDiscreteRangeTableCmd(ViSession handle, const ZrCoreRangeTable* table, ViInt32 dataType,
                                             ViReal64 value, ViReal64 precision, const char** token);

// Token to value, with the session's "recogniselongresponses" option.
ViStatus ZrCore_FindDiscreteRangeTableNumericValue(ViSession handle, const ZrCoreRangeTable* table,
                                                   const char* response, ViReal64* value);
// Same with the option passed in: prefix matching when recogniseLongResponses is VI_TRUE.
ViStatus ZrCoreInt_FindDiscreteRangeTableValue(ViSession handle, const ZrCoreRangeTable* table,
                                               const char* response, ViBoolean recogniseLongResponses,
                                               ViReal64* value);

// Appends the listing of the recognised values to the text already in the
// buffer, never beyond bufferSize - 1 characters. Returns the number of entries.
ViInt32 ZrCoreInt_AppendRecognizedValues(const ZrCoreRangeTable* table, ViInt32 dataType, ViInt32 bufferSize,
                                         char* text);
// Same onto a string, with maxChars as the limit of the whole text.
ViInt32 ZrCoreInt_AppendRecognizedValues(const ZrCoreRangeTable* table, ViInt32 dataType, size_t maxChars,
                                         std::string& text);

// The precision the write path and the check use for a discrete lookup.
ViReal64 ZrCoreInt_DiscretePrecision(const ZrCoreAttribute* attribute);

// The default check (value points at a ViInt32, ViInt64 or ViReal64 as the
// attribute's type says); a coerced table may change the value.
ViStatus ZrCoreInt_CheckRange(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value);

// Coerces the value in place through a coerced table.
ViStatus ZrCore_CoerceCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value);
