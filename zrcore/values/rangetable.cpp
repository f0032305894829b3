/*
 * Checks attribute values against range tables, translates between table values and instrument
 * tokens, and snaps values to the nearest allowed one. ZrCoreInt_CheckRange first lets the
 * attribute's callback supply the table, then goes by the table's kind to the discrete search, the
 * range check or the coercion; of these only the coercion writes to the value. The searches walk
 * the entries up to an end marker and give up after a fixed number if there is none. A refused
 * value is recorded on the session with a text naming the recognized values or the limits, and the
 * same status is returned.
 */
#include "rangetable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "attributes.h"
#include "errors.h"
#include "status.h"

namespace {

constexpr size_t kItemMax = 254;

ViStatus Report(ViSession handle, ViStatus status, const std::string& text) {
  ZrCore_SetErrorInfo(handle, VI_TRUE, status, 0, text.c_str());
  return status;
}

const char* TokenText(const ZrCoreRangeTableEntry& entry) { return entry.cmdString ? entry.cmdString : ""; }

// The early return also guards the subtraction, which would wrap around once text is longer than
// maxChars.
void AppendCut(std::string& text, const std::string& piece, size_t maxChars) {
  if (text.size() >= maxChars) return;
  text.append(piece, 0, maxChars - text.size());
}

}  // namespace

// Drops the fraction toward zero and saturates, since casting a double that does not fit is
// undefined: -2.9 gives -2 and 1e10 gives 2147483647. NaN gives 0.
ViInt32 ZrCoreInt_TruncToInt32(ViReal64 value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<ViInt32>::max();
  if (value <= -2147483648.0) return std::numeric_limits<ViInt32>::min();
  return static_cast<ViInt32>(value);
}

ViInt64 ZrCoreInt_TruncToInt64(ViReal64 value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<ViInt64>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<ViInt64>::min();
  return static_cast<ViInt64>(value);
}

// kZrExactPrecision is the floor: it applies to a missing attribute, to a smaller setting and to
// NaN, for which the comparison is false.
ViReal64 ZrCoreInt_DiscretePrecision(const ZrCoreAttribute* attribute) {
  const ViReal64 precision = attribute ? attribute->comparisonPrecision : 0.0;
  return precision >= kZrExactPrecision ? precision : kZrExactPrecision;
}

// Appends the table's values without passing maxChars. String types give one quoted list such as '
// A, B ', numeric types one line per row such as 1: [ A ]. Other types leave text alone and return
// 0.
ViInt32 ZrCoreInt_AppendRecognizedValues(const ZrCoreRangeTable* table, ViInt32 dataType, size_t maxChars,
                                         std::string& text) {
  const bool stringForm = dataType == ZR_VAL_STRING || dataType == ZR_VAL_RAWSTRING;
  if (!table || !table->entries) return 0;
  if (dataType != ZR_VAL_INT32 && dataType != ZR_VAL_REAL64 && !stringForm) return 0;
  if (text.size() > maxChars) text.resize(maxChars);

  ViInt32 count = 0;
  // The limit ends the walk in a table without an end marker. Rows are counted even when no room
  // is left for their text.
  for (; count < kZrRangeTableMaxReadEntries; ++count) {
    const ZrCoreRangeTableEntry& entry = table->entries[count];
    if (ZrCoreInt_IsRangeTableEnd(entry)) break;
    std::string item;
    if (stringForm) {
      item = count == 0 ? "' " : ", ";
      item += TokenText(entry);
    } else {
      item = dataType == ZR_VAL_INT32
                 ? ZrCore_Format(kItemMax, "%ld: [ %s ]",
                                 static_cast<long>(ZrCoreInt_TruncToInt32(entry.discreteOrMinValue)), TokenText(entry))
                 : ZrCore_Format(kItemMax, "%.12lG: [ %s ]", entry.discreteOrMinValue, TokenText(entry));
      if (!text.empty()) item.insert(0, "\n");
    }
    AppendCut(text, item, maxChars);
  }
  if (stringForm) AppendCut(text, " '", maxChars);
  return count;
}

ViInt32 ZrCoreInt_AppendRecognizedValues(const ZrCoreRangeTable* table, ViInt32 dataType, ViInt32 bufferSize,
                                         char* text) {
  if (!text || bufferSize <= 0) return 0;
  // One place is kept for the NUL. strnlen reads no further than maxChars characters, so a buffer
  // without a terminator is accepted as well.
  const size_t maxChars = static_cast<size_t>(bufferSize) - 1;
  try {
    std::string work(text, strnlen(text, maxChars));
    const ViInt32 count = ZrCoreInt_AppendRecognizedValues(table, dataType, maxChars, work);
    memcpy(text, work.c_str(), work.size() + 1);
    return count;
  } catch (...) {
    // An exception must still leave a proper C string: the old text stays, cut to the buffer if it
    // had no terminator.
    text[strnlen(text, maxChars)] = '\0';
    return 0;
  }
}

// Looks for the first entry within precision of value and hands out its command string. The token
// points into the table, so it is valid only as long as the table is, and it may be null.
ViStatus ZrCoreInt_FindDiscreteRangeTableCmd(ViSession handle, const ZrCoreRangeTable* table, ViInt32 dataType,
                                             ViReal64 value, ViReal64 precision, const char** token) {
  if (dataType != ZR_VAL_INT32 && dataType != ZR_VAL_REAL64)
    return ZrCoreInt_InvalidDataType(
        handle, dataType, "ZrCoreInt_FindDiscreteRangeTableCmdString only accepts type ZR_VAL_INT32 and ZR_VAL_REAL64");
  try {
    const ViInt32 integer = ZrCoreInt_TruncToInt32(value);
    // An integer is compared without its fraction, so the number searched for is the one named in
    // the error text.
    const ViReal64 wanted = dataType == ZR_VAL_INT32 ? static_cast<ViReal64>(integer) : value;
    if (table && table->entries) {
      for (ViInt32 i = 0; i < kZrRangeTableMaxEntries; ++i) {
        const ZrCoreRangeTableEntry& entry = table->entries[i];
        // Reaching the marker means the table is properly ended but has no such value; the message
        // then lists what would have been accepted.
        if (ZrCoreInt_IsRangeTableEnd(entry)) {
          std::string message =
              dataType == ZR_VAL_INT32
                  ? ZrCore_Format(kZrElaborationMax,
                                  "Entered integer value %ld is not in the list of the recognized discrete integer "
                                  "values:",
                                  static_cast<long>(integer))
                  : ZrCore_Format(kZrElaborationMax,
                                  "Entered double value %.12lG is not in the list of the recognized discrete float "
                                  "values:",
                                  value);
          ZrCoreInt_AppendRecognizedValues(table, dataType, kZrElaborationMax, message);
          return Report(handle, ZR_ERROR_INVALID_VALUE, message);
        }
        // The tolerance counts in both directions: with precision 0.01 the value 10.004 finds an
        // entry of 10. If several entries are close enough, table order decides.
        if (std::fabs(entry.discreteOrMinValue - wanted) <= precision) {
          if (token) *token = entry.cmdString;
          return VI_SUCCESS;
        }
      }
    }
    // Reached without a table or entries, or when the limit was hit before an end marker.
    return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE,
                  "ZrCoreInt_FindDiscreteRangeTableCmd: Range table has improper ending");
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "");
    return ZR_ERROR_ALLOCATION;
  }
}

ViStatus ZrCoreInt_FindDiscreteRangeTableValue(ViSession handle, const ZrCoreRangeTable* table,
                                               const char* response, ViBoolean recogniseLongResponses,
                                               ViReal64* value) {
  const char* text = response ? response : "";
  try {
    if (table && table->entries) {
      for (ViInt32 i = 0; i < kZrRangeTableMaxReadEntries; ++i) {
        const ZrCoreRangeTableEntry& entry = table->entries[i];
        if (ZrCoreInt_IsRangeTableEnd(entry)) {
          std::string message = ZrCore_Format(
              kZrElaborationMax, "Cannot find the instrument response '%s' in the list of recognized values: ", text);
          ZrCoreInt_AppendRecognizedValues(table, ZR_VAL_STRING, kZrElaborationMax, message);
          return Report(handle, ZR_ERROR_INVALID_VALUE, message);
        }
        // An entry without a command string cannot match, and strcmp must not get a null pointer.
        if (!entry.cmdString) continue;
        // With long responses the entry need only be the start of the response: NORM accepts
        // NORMAL. The first match wins, so an entry that is the beginning of a longer one must
        // stand after it.
        const bool match = recogniseLongResponses
                               ? strncmp(text, entry.cmdString, strlen(entry.cmdString)) == 0
                               : strcmp(text, entry.cmdString) == 0;
        if (match) {
          if (value) *value = entry.discreteOrMinValue;
          return VI_SUCCESS;
        }
      }
    }
    return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE,
                  "ZrCore_FindDiscreteRangeTableNumericValue: The Range table has improper ending");
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "");
    return ZR_ERROR_ALLOCATION;
  }
}

namespace {

// Runs the attribute's run-time table supplier; negative results end the step.
ViStatus RunRangeTableCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute) {
  if (!attribute->rangeTableCallback) return VI_SUCCESS;
  // The callback gets the address of the rangeTable field and may replace the table, so callers
  // must read attribute->rangeTable again after this call.
  const ViStatus status = attribute->rangeTableCallback(handle, repCap, attribute, &attribute->rangeTable);
  // A positive status counts as success and is dropped.
  return status < 0 ? status : VI_SUCCESS;
}

template <typename T>
bool Outside(T value, T minimum, T maximum) {
  return !(value >= minimum && value <= maximum);  // NaN is outside every range
}

ViStatus CheckRanged(ViSession handle, const ZrCoreAttribute* attribute, const ZrCoreRangeTable* table,
                     const void* value) {
  if (!table->entries) return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE, "");
  // A ranged table has its limits in the first entry; further entries are not looked at.
  const ZrCoreRangeTableEntry& limits = table->entries[0];
  switch (attribute->dataType) {
    case ZR_VAL_INT32: {
      const ViInt32 v = *static_cast<const ViInt32*>(value);
      const ViInt32 lo = ZrCoreInt_TruncToInt32(limits.discreteOrMinValue);
      // A limit beyond the type saturates: a maximum of 1e12 becomes 2147483647 and so excludes no
      // ViInt32.
      const ViInt32 hi = ZrCoreInt_TruncToInt32(limits.maxValue);
      if (Outside(v, lo, hi))
        return Report(handle, ZR_ERROR_INVALID_VALUE,
                      ZrCore_Format(kZrElaborationMax, "Entered value %ld is out of allowed range %ld..%ld",
                                    static_cast<long>(v), static_cast<long>(lo), static_cast<long>(hi)));
      return VI_SUCCESS;
    }
    case ZR_VAL_INT64: {
      const ViInt64 v = *static_cast<const ViInt64*>(value);
      const ViInt64 lo = ZrCoreInt_TruncToInt64(limits.discreteOrMinValue);
      const ViInt64 hi = ZrCoreInt_TruncToInt64(limits.maxValue);
      if (Outside(v, lo, hi))
        return Report(handle, ZR_ERROR_INVALID_VALUE,
                      ZrCore_Format(kZrElaborationMax, "Entered value %lld is out of allowed range %lld..%lld",
                                    static_cast<long long>(v), static_cast<long long>(lo),
                                    static_cast<long long>(hi)));
      return VI_SUCCESS;
    }
    case ZR_VAL_REAL64: {
      const ViReal64 v = *static_cast<const ViReal64*>(value);
      if (Outside(v, limits.discreteOrMinValue, limits.maxValue))
        return Report(handle, ZR_ERROR_INVALID_VALUE,
                      ZrCore_Format(kZrElaborationMax, "Entered value %.12lG is out of allowed range %.12lG..%.12lG", v,
                                    limits.discreteOrMinValue, limits.maxValue));
      return VI_SUCCESS;
    }
    default:
      return VI_SUCCESS;
  }
}

}  // namespace

ViStatus ZrCoreInt_CheckRange(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  ViStatus status = RunRangeTableCallback(handle, repCap, attribute);
  if (status < 0) return status;
  // Read only now, since the callback may just have set it. No table means no restriction.
  const ZrCoreRangeTable* table = attribute->rangeTable;
  if (!table) return VI_SUCCESS;
  const bool numeric = attribute->dataType == ZR_VAL_INT32 || attribute->dataType == ZR_VAL_INT64 ||
                       attribute->dataType == ZR_VAL_REAL64;
  if (numeric && !value) return ZR_ERROR_NULL_POINTER;

  switch (table->kind) {
    case ZR_RT_DISCRETE:
      if (attribute->dataType == ZR_VAL_INT32)
        return ZrCoreInt_FindDiscreteRangeTableCmd(handle, table, ZR_VAL_INT32, *static_cast<ViInt32*>(value),
                                                   kZrExactPrecision, nullptr);
      if (attribute->dataType == ZR_VAL_REAL64)
        return ZrCoreInt_FindDiscreteRangeTableCmd(handle, table, ZR_VAL_REAL64, *static_cast<ViReal64*>(value),
                                                   ZrCoreInt_DiscretePrecision(attribute), nullptr);
      return VI_SUCCESS;
    case ZR_RT_RANGED:
      return CheckRanged(handle, attribute, table, value);
    case ZR_RT_COERCED:
      // With this flag a coerced table neither changes nor refuses the value.
      if (attribute->flags & ZR_VAL_NO_COERCION) return VI_SUCCESS;
      // This runs the table callback a second time, so that callback has to bear being repeated.
      return ZrCore_CoerceCallback(handle, repCap, attribute, value);
    default:
      return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE, "");
  }
}

// Replaces *value by the nearest coercedValue of the table, or hands over to the attribute's own
// coerceCallback. Without such a callback, a table of another kind leaves the value as it is.
ViStatus ZrCore_CoerceCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  if (!attribute || !attribute->rangeTable) return VI_SUCCESS;
  ViStatus status = RunRangeTableCallback(handle, repCap, attribute);
  if (status < 0) return status;
  // A row may name this function as its own coerceCallback; calling it again would never end.
  if (attribute->coerceCallback && attribute->coerceCallback != &ZrCore_CoerceCallback)
    return attribute->coerceCallback(handle, repCap, attribute, value);
  const ZrCoreRangeTable* table = attribute->rangeTable;
  if (!table || table->kind != ZR_RT_COERCED) return VI_SUCCESS;

  ViReal64 current = 0.0;
  // The type is checked before the value is read, because it decides how the untyped pointer is
  // used.
  switch (attribute->dataType) {
    case ZR_VAL_INT32:
    case ZR_VAL_INT64:
    case ZR_VAL_REAL64:
      break;
    default:
      return ZrCoreInt_InvalidDataType(
          handle, attribute->dataType,
          "ZrCore_CoerceCallback: Coerced Range Table data types can only be ZR_VAL_INT32, ZR_VAL_INT64, "
          "ZR_VAL_REAL64");
  }
  if (!value) return ZR_ERROR_NULL_POINTER;
  if (attribute->dataType == ZR_VAL_INT32) current = *static_cast<ViInt32*>(value);
  if (attribute->dataType == ZR_VAL_INT64) current = static_cast<ViReal64>(*static_cast<ViInt64*>(value));
  if (attribute->dataType == ZR_VAL_REAL64) current = *static_cast<ViReal64*>(value);
  if (!table->entries) return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE, "");

  ViInt32 count = 0;
  ViReal64 smallest = 0.0, largest = 0.0, nearest = 0.0, nearestDistance = 0.0;
  for (; count < kZrRangeTableMaxEntries; ++count) {
    const ZrCoreRangeTableEntry& entry = table->entries[count];
    if (ZrCoreInt_IsRangeTableEnd(entry)) break;
    const ViReal64 candidate = entry.coercedValue;
    const ViReal64 distance = std::fabs(candidate - current);
    // The first entry seeds all four variables, so that their initial zeros do not count as
    // candidates.
    if (count == 0) {
      smallest = largest = nearest = candidate;
      nearestDistance = distance;
      continue;
    }
    if (candidate < smallest) smallest = candidate;
    if (candidate > largest) largest = candidate;
    // Strictly smaller, so a tie keeps the earlier entry: 15 between 10 and 20 becomes 10 if 10
    // comes first.
    if (distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  if (count == kZrRangeTableMaxEntries) return Report(handle, ZR_ERROR_INVALID_RANGE_TABLE, "");
  if (count == 0) return VI_SUCCESS;  // nothing to snap to

  // The outer bounds matter for infinities, whose distance to every finite entry is infinite and
  // would pick the first one: with 10 and 5, minus infinity gives 5. For NaN both comparisons fail
  // and the first entry's value is taken.
  const ViReal64 result = current < smallest ? smallest : current > largest ? largest : nearest;
  // Integer types drop the fraction of coercedValue: 2.7 is stored as 2.
  if (attribute->dataType == ZR_VAL_INT32) *static_cast<ViInt32*>(value) = ZrCoreInt_TruncToInt32(result);
  if (attribute->dataType == ZR_VAL_INT64) *static_cast<ViInt64*>(value) = ZrCoreInt_TruncToInt64(result);
  if (attribute->dataType == ZR_VAL_REAL64) *static_cast<ViReal64*>(value) = result;
  return VI_SUCCESS;
}
