/*
 * Turns attribute values into instrument commands and instrument answers back into stored
 * attribute values. A write builds the command for the repeated capability, lets the attribute
 * refresh its range table, appends the value as text and sends the result. A read shares the first
 * two steps, then queries, converts the answer by data type and stores it through
 * ZrCore_SetAttributeP2Value. Attributes with a discrete table exchange tokens with the instrument
 * instead of plain values. Functions taking a handle look up the session, then pass the record on
 * to the overloads and helpers that take a ZrSession.
 */
#include "callbacks.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "rangetable.h"
#include "repcap.h"
#include "session.h"
#include "status.h"

namespace {

// Null stands for the template; an empty command means there is nothing to send.
bool HasCommand(const ZrCoreAttribute* attribute, const char* command) {
  const char* text = command ? command : attribute->command;
  return text && *text;
}

// The callback gets the address of the attribute's table pointer, so it may put another table in
// place. Code that looks at attribute->rangeTable must therefore run after this, as FormatArgument
// and the discrete test in ZrCoreInt_ReadCallbackCommand do.
ViStatus RunRangeTableCallback(ZrSession& session, const char* repCap, ZrCoreAttribute* attribute) {
  if (!attribute->rangeTableCallback) return VI_SUCCESS;
  return attribute->rangeTableCallback(session.handle, repCap, attribute, &attribute->rangeTable);
}

// The built command for the selection, after the run-time range table.
ViStatus PrepareCommand(ZrSession& session, const char* repCap, ZrCoreAttribute* attribute, const char* command,
                        std::string& built) {
  ViStatus status = Zr_BuildAttrCommandString(session, attribute, repCap, command, built);
  // Negative statuses are errors throughout; zero and positive ones let the work go on. A positive
  // status from the build is not passed on, because the result of the range table step takes its
  // place.
  if (status < 0) return status;
  return RunRangeTableCallback(session, repCap, attribute);
}

bool HasDiscreteTable(const ZrCoreAttribute* attribute) {
  return attribute->rangeTable && attribute->rangeTable->kind == ZR_RT_DISCRETE;
}

ViStatus AllocationFailure(ViSession handle, bool wasEmpty) {
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                      wasEmpty ? "ZrCore_StrCatDynamicString: Allocation of a new buffer buffer"
                               : "ZrCore_StrCatDynamicString: Reallocation of the buffer");
  return ZR_ERROR_ALLOCATION;
}

// Reads a T through an untyped pointer that must point to at least sizeof(T) bytes. Copying with
// memcpy avoids any demand on the pointer's alignment. A null pointer yields the fallback, so a
// numeric write without a value sends 0 and a boolean one sends OFF.
template <typename T>
T ValueOr(const void* value, T fallback) {
  if (!value) return fallback;
  T result;
  std::memcpy(&result, value, sizeof(T));
  return result;
}

std::string Real64Text(ViReal64 value) { return std::isnan(value) ? "NAN" : ZrCoreInt_FormatReal64(value); }

// The token of the value in a discrete table.
ViStatus DiscreteToken(ZrSession& session, const ZrCoreAttribute* attribute, const void* value, const char* context,
                       const char** token) {
  switch (attribute->dataType) {
    case ZR_VAL_INT32:
      // A ViReal64 holds every 32-bit integer exactly, so the widened value can be compared with
      // exact precision. Real values take a precision derived from the attribute instead.
      return ZrCoreInt_FindDiscreteRangeTableCmd(session.handle, attribute->rangeTable, ZR_VAL_INT32,
                                                 static_cast<ViReal64>(ValueOr<ViInt32>(value, 0)), kZrExactPrecision,
                                                 token);
    case ZR_VAL_REAL64:
      return ZrCoreInt_FindDiscreteRangeTableCmd(session.handle, attribute->rangeTable, ZR_VAL_REAL64,
                                                 ValueOr<ViReal64>(value, 0.0), ZrCoreInt_DiscretePrecision(attribute),
                                                 token);
    default:
      return ZrCoreInt_InvalidDataType(session.handle, attribute->dataType, context);
  }
}

// How a write formats its argument: the default write quotes strings and puts a
// blank in front, the surrounding write uses the caller's prefix and suffix.
struct ArgumentStyle {
  // A null prefix or suffix adds nothing, since ZrCore_StrCatDynamicString skips null parts.
  const char* prefix;
  const char* suffix;
  bool quoteStrings;
  const char* discreteContext;
};

// Appends the argument for the value (nothing for an event: its command goes
// alone), or returns a status with its message recorded.
ViStatus FormatArgument(ZrSession& session, const ZrCoreAttribute* attribute, const void* value,
                        const ArgumentStyle& style, std::string& command) {
  // The table is tested before the data type, so an integer or real with a discrete table is sent
  // as its token and not as digits. A string or boolean attribute with such a table ends in the
  // invalid data type path of DiscreteToken.
  if (HasDiscreteTable(attribute)) {
    const char* token = nullptr;
    ViStatus status = DiscreteToken(session, attribute, value, style.discreteContext, &token);
    if (status < 0) return status;
    return ZrCore_StrCatDynamicString(session.handle, command, style.prefix, token, style.suffix);
  }
  switch (attribute->dataType) {
    case ZR_VAL_INT32:
      return ZrCore_StrCatDynamicStringViInt32(session.handle, command, style.prefix, ValueOr<ViInt32>(value, 0),
                                               style.suffix);
    case ZR_VAL_INT64:
      return ZrCore_StrCatDynamicStringViInt64(session.handle, command, style.prefix, ValueOr<ViInt64>(value, 0),
                                               style.suffix);
    case ZR_VAL_REAL64:
      return ZrCore_StrCatDynamicStringViReal64(session.handle, command, style.prefix, ValueOr<ViReal64>(value, 0.0),
                                                style.suffix);
    case ZR_VAL_STRING: {
      const char* text = static_cast<const char*>(value);
      if (!style.quoteStrings) return ZrCore_StrCatDynamicString(session.handle, command, style.prefix, text, style.suffix);
      const ViStatus status = ZrCoreInt_CheckStringData(session.handle, text);
      if (status < 0) return status;
      // ZrCoreInt_QuoteString runs while the arguments are evaluated, before
      // ZrCore_StrCatDynamicString enters its own try block, so running out of memory there has to
      // be caught here. Nothing has been appended at that point, and command.empty() still
      // describes the text before the append.
      try {
        return ZrCore_StrCatDynamicString(session.handle, command, style.prefix, ZrCoreInt_QuoteString(text, '\'').c_str(),
                                          style.suffix);
      } catch (const std::bad_alloc&) {
        return AllocationFailure(session.handle, command.empty());
      }
    }
    case ZR_VAL_RAWSTRING:
      return ZrCore_StrCatDynamicString(session.handle, command, style.prefix, static_cast<const char*>(value), style.suffix);
    case ZR_VAL_BOOLEAN:
      // Exactly 1 is written as ON; every other value, 2 for instance, is written as OFF.
      return ZrCore_StrCatDynamicString(session.handle, command, style.prefix,
                                        ValueOr<ViBoolean>(value, VI_FALSE) == 1 ? "ON" : "OFF", style.suffix);
    case ZR_VAL_EVENT:
      return VI_SUCCESS;
    default:
      return ZrCoreInt_InvalidDataType(session.handle, attribute->dataType, nullptr);
  }
}

ViStatus FormattedWrite(ZrSession& session, const char* repCap, ZrCoreAttribute* attribute, const char* command,
                        const void* value, const ArgumentStyle& style) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  if (!HasCommand(attribute, command)) return VI_SUCCESS;
  std::string built;
  ViStatus status = PrepareCommand(session, repCap, attribute, command, built);
  if (status < 0) return status;
  // The argument is appended to the built command itself. If that is "FREQ" and the value is the
  // integer 5, the default style with its blank prefix makes "FREQ 5".
  status = FormatArgument(session, attribute, value, style, built);
  if (status < 0) return status;
  return ZrCoreInt_WriteAttributeCommand(session, attribute, built.c_str());
}

constexpr char kDefaultDiscreteContext[] =
    "ZrCore_WriteCallback: Discrete Range Table data types can only be ZR_VAL_INT32, ZR_VAL_REAL64";
constexpr char kSurroundDiscreteContext[] =
    "ZrCore_SpecialCallback_SurroundParamWrite: Discrete Range Table data types can only be ZR_VAL_INT32, "
    "ZR_VAL_REAL64";

// A query into the 4096-byte buffer; `preset` is what stays when nothing comes.
ViStatus QueryBuffer(ZrSession& session, const ZrCoreAttribute* attribute, const std::string& command, ViBoolean trim,
                     char* buffer, const char* preset, ViInt64* length) {
  // The buffer must have kZrAttributeResponseSize bytes. Clearing all of it first leaves an empty,
  // terminated string when the query stores nothing, so the conversions do not read leftover stack
  // bytes.
  std::memset(buffer, 0, kZrAttributeResponseSize);
  if (preset) std::strcpy(buffer, preset);
  return ZrCoreInt_QueryAttribute(session, attribute, command.c_str(), VI_FALSE, trim, buffer, nullptr, length);
}

ViStatus ReadDiscrete(ZrSession& session, ZrCoreAttribute* attribute, const std::string& command) {
  char buffer[kZrAttributeResponseSize];
  ViStatus status = QueryBuffer(session, attribute, command, VI_TRUE, buffer, nullptr, nullptr);
  if (status < 0) return status;
  ViReal64 value = 0.0;
  const ViStatus found = ZrCore_FindDiscreteRangeTableNumericValue(session.handle, attribute->rangeTable, buffer, &value);
  if (found < 0) return found;
  // ZrCore_SetAttributeP2Value reads as many bytes as the attribute's data type has, so the
  // pointer must match that type. Handing it the real for an integer attribute would store four
  // bytes of the floating-point pattern instead of the number.
  if (attribute->dataType == ZR_VAL_INT32) {
    const ViInt32 integer = ZrCoreInt_TruncToInt32(value);
    return ZrCore_SetAttributeP2Value(session.handle, attribute, &integer);
  }
  return ZrCore_SetAttributeP2Value(session.handle, attribute, &value);
}

// Each case passes ZrCore_SetAttributeP2Value a variable of the very type that function will read
// for the same data type. Keep the two switches in step when a type is added or changed.
ViStatus ReadByType(ZrSession& session, ZrCoreAttribute* attribute, const std::string& command) {
  char buffer[kZrAttributeResponseSize];
  ViInt64 length = 0;
  ViStatus status = VI_SUCCESS;
  switch (attribute->dataType) {
    case ZR_VAL_INT32: {
      // The answer is left untrimmed and goes on with its length, because the converter also takes
      // binary data, in which a byte that looks like a blank or a NUL can belong to the value. The
      // length comes from a ViInt32 count, so the cast back loses nothing.
      status = QueryBuffer(session, attribute, command, VI_FALSE, buffer, nullptr, &length);
      if (status < 0) return status;
      ViInt32 value = 0;
      const ViStatus converted =
          Convert_BinOrAsciiData_To_ScalarInteger(session.handle, buffer, static_cast<ViInt32>(length), &value);
      if (converted < 0) return converted;
      return ZrCore_SetAttributeP2Value(session.handle, attribute, &value);
    }
    case ZR_VAL_INT64: {
      // This type is parsed as text alone, so the answer can be trimmed. With the preset "0", a
      // query that succeeds without storing anything is parsed as zero rather than as an empty
      // string.
      status = QueryBuffer(session, attribute, command, VI_TRUE, buffer, "0", nullptr);
      if (status < 0) return status;
      const ViInt64 value = ZrCoreInt_ParseViInt64(buffer);
      return ZrCore_SetAttributeP2Value(session.handle, attribute, &value);
    }
    case ZR_VAL_REAL64: {
      status = QueryBuffer(session, attribute, command, VI_FALSE, buffer, nullptr, &length);
      if (status < 0) return status;
      ViReal64 value = 0.0;
      const ViStatus converted =
          Convert_BinOrAsciiData_To_ScalarFloat(session.handle, buffer, static_cast<ViInt32>(length), &value);
      if (converted < 0) return converted;
      return ZrCore_SetAttributeP2Value(session.handle, attribute, &value);
    }
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING: {
      // Strings may be longer than the fixed buffer, so the query fills a growing string. White
      // space goes first, inside the query; the quotes it may have hidden at the ends are stripped
      // afterwards.
      std::string response;
      status = ZrCoreInt_QueryAttribute(session, attribute, command.c_str(), VI_TRUE, VI_TRUE, nullptr, &response,
                                        nullptr);
      if (status < 0) return status;
      ZrCore_TrimString(response, ZR_TRIM_ALL_QUOTES);
      return ZrCore_SetAttributeP2Value(session.handle, attribute, response.c_str());
    }
    case ZR_VAL_BOOLEAN: {
      status = QueryBuffer(session, attribute, command, VI_TRUE, buffer, "0", nullptr);
      if (status < 0) return status;
      const ViBoolean value = ZrCore_ParseViBoolean(buffer);
      return ZrCore_SetAttributeP2Value(session.handle, attribute, &value);
    }
    default:
      return ZrCoreInt_InvalidDataType(session.handle, attribute->dataType,
                                       "ZrCore_ReadCallback: Allowed data types: ZR_VAL_INT32, ZR_VAL_INT64, "
                                       "ZR_VAL_REAL64, ZR_VAL_STRING, ZR_VAL_BOOLEAN, ZR_VAL_RAWSTRING");
  }
}

}  // namespace

ViStatus ZrCore_StrCatDynamicString(ViSession handle, std::string& text, const char* prefix, const char* value,
                                    const char* suffix) {
  // Taken before the appends, because a failure in a later part finds the text already changed.
  // The parts are added one by one and are not rolled back: if the value fails, the prefix stays
  // in the text.
  const bool wasEmpty = text.empty();
  try {
    if (prefix) text += prefix;
    if (value) text += value;
    if (suffix) text += suffix;
  } catch (const std::bad_alloc&) {
    return AllocationFailure(handle, wasEmpty);
  } catch (const std::length_error&) {
    return AllocationFailure(handle, wasEmpty);
  }
  return VI_SUCCESS;
}

ViStatus ZrCore_StrCatDynamicStringViInt32(ViSession handle, std::string& text, const char* prefix, ViInt32 value,
                                           const char* suffix) {
  return ZrCore_StrCatDynamicStringViInt64(handle, text, prefix, value, suffix);
}

ViStatus ZrCore_StrCatDynamicStringViInt64(ViSession handle, std::string& text, const char* prefix, ViInt64 value,
                                           const char* suffix) {
  // Decimal digits without printf: this runs on every integer set.
  char digits[24];
  // The last byte is kept for the terminator, which to_chars does not write. The longest value,
  // -9223372036854775808, takes 20 characters of the 23 offered, so the conversion cannot run out
  // of room.
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits - 1, value);
  *end.ptr = '\0';
  return ZrCore_StrCatDynamicString(handle, text, prefix, digits, suffix);
}

ViStatus ZrCore_StrCatDynamicStringViReal64(ViSession handle, std::string& text, const char* prefix, ViReal64 value,
                                            const char* suffix) {
  // The temporary string lives until the call has returned, so its c_str() stays valid during the
  // append.
  return ZrCore_StrCatDynamicString(handle, text, prefix, Real64Text(value).c_str(), suffix);
}

ViStatus ZrCoreInt_WriteAttributeCommand(ViSession handle, const ZrCoreAttribute* attribute, const char* command) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_WriteAttributeCommand(*session, attribute, command) : ZR_ERROR_INVALID_SESSION;
}

ViStatus ZrCoreInt_WriteAttributeCommand(ZrSession& session, const ZrCoreAttribute* attribute, const char* command) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  // Synchronised writes leave here, so an attribute with both flags gets no *WAI. Without this
  // flag, *WAI follows as a separate write, and just when the command itself went out without an
  // error; it makes the instrument finish pending operations before it executes later commands.
  if (attribute->flags & ZR_VAL_OPC_SYNC) return ZrCoreInt_WriteWithOpc(session.handle, command, VI_FALSE, 0);
  ViStatus status = ZrCoreInt_Write(session, command);
  if (status >= 0 && (attribute->flags & ZR_VAL_WAIT_AFTER_WRITE)) status = ZrCoreInt_Write(session, "*WAI");
  return status;
}

namespace {

// The caller's arguments before the session matters.
ViStatus CheckQueryArguments(const ZrCoreAttribute* attribute, const char* command, ViBoolean allocate, char* buffer,
                             std::string* response, ViInt64* length) {
  // The outputs are reset before anything is checked, so a call refused here or at the session
  // lookup leaves a length of 0 and an empty response, not the results of an earlier query.
  if (length) *length = 0;
  if (response) response->clear();
  if (!command || !*command) return VI_ERROR_INV_PARAMETER;
  // The allocate flag picks the destination that must exist: the string when it is set, the fixed
  // buffer when it is not. The other one may be null.
  if (!attribute || (allocate ? !response : !buffer)) return ZR_ERROR_NULL_POINTER;
  return VI_SUCCESS;
}

}  // namespace

ViStatus ZrCoreInt_QueryAttribute(ViSession handle, const ZrCoreAttribute* attribute, const char* command,
                                  ViBoolean allocate, ViBoolean trim, char* buffer, std::string* response,
                                  ViInt64* length) {
  // Checked ahead of the lookup, so a bad argument is reported even when the handle is invalid as
  // well. The overload below checks again because internal callers enter there directly.
  const ViStatus checked = CheckQueryArguments(attribute, command, allocate, buffer, response, length);
  if (checked < 0) return checked;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_QueryAttribute(*session, attribute, command, allocate, trim, buffer, response, length);
}

ViStatus ZrCoreInt_QueryAttribute(ZrSession& call, const ZrCoreAttribute* attribute, const char* command,
                                  ViBoolean allocate, ViBoolean trim, char* buffer, std::string* response,
                                  ViInt64* length) {
  const ViStatus checked = CheckQueryArguments(attribute, command, allocate, buffer, response, length);
  if (checked < 0) return checked;
  ZrSession* session = &call;
  const ViSession handle = call.handle;

  std::string query(command);
  ZrCore_TrimString(query, ZR_TRIM_WHITESPACE);
  // A question mark anywhere counts: "FREQ" becomes "FREQ?", while "FREQ? MAX" stays as it is.
  if (query.find('?') == std::string::npos) query += '?';
  // The parameter serves one query. With "MAX" pending, "FREQ?" goes out as "FREQ? MAX". It is
  // cleared before sending, so it is gone even if the query then fails, whereas a call refused by
  // the argument check leaves it for the next one.
  if (!session->queryParameter.empty()) {
    query += ' ';
    query += session->queryParameter;
    session->queryParameter.clear();
  }

  ViStatus status = VI_SUCCESS;
  ViInt32 count = 0;
  if (attribute->flags & ZR_VAL_OPC_SYNC) {
    if (!allocate) {
      status = ZrCoreInt_QueryWithOpc(handle, query.c_str(), VI_FALSE, 0, VI_FALSE, kZrAttributeResponseSize,
                                      buffer, &count);
      if (trim) {
        ZrCore_TrimString(buffer, ZR_TRIM_WHITESPACE);
        // Trimming shortens the text in place, so the count from the query no longer fits and is
        // measured again.
        count = static_cast<ViInt32>(std::strlen(buffer));
      }
      if (length) *length = count;
    } else {
      status = ZrCoreInt_QueryUnknownLengthWithOpc(handle, query.c_str(), VI_FALSE, 0, *response, nullptr);
      if (trim) ZrCore_TrimString(*response, ZR_TRIM_WHITESPACE);
      if (length) *length = static_cast<ViInt64>(response->size());
    }
    return status;
  }
  if (!allocate) {
    status = ZrCoreInt_QueryViString(call, query.c_str(), trim, kZrAttributeResponseSize, buffer, &count);
    if (length) *length = count;
  } else if (trim) {
    status = ZrCoreInt_QueryViStringUnknownLength(call, query.c_str(), *response);
    ZrCore_TrimString(*response, ZR_TRIM_WHITESPACE);
    if (length) *length = static_cast<ViInt64>(response->size());
  } else {
    // Without trimming, the write and the read are separate steps, so the length is the byte count
    // reported by the read. If the write fails, nothing is read and the length is 0.
    status = ZrCoreInt_Write(call, query.c_str());
    ViInt64 received = 0;
    if (status >= 0) status = ZrCoreInt_ReadViStringUnknownLength(call, VI_TRUE, *response, received);
    if (length) *length = received;
  }
  return status;
}

// For numbers, booleans, sessions and addresses, value points to a variable of the attribute's
// type, and null stores zero, false or a null address. For strings, value is the text itself.
ViStatus ZrCore_SetAttributeP2Value(ViSession handle, ZrCoreAttribute* attribute, const void* value) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  switch (attribute->dataType) {
    case ZR_VAL_INT32:
      ZrCoreInt_StoreInt32(attribute, ValueOr<ViInt32>(value, 0));
      return VI_SUCCESS;
    case ZR_VAL_SESSION:
      ZrCoreInt_StoreSession(attribute, ValueOr<ViSession>(value, 0));
      return VI_SUCCESS;
    case ZR_VAL_INT64:
      ZrCoreInt_StoreInt64(attribute, ValueOr<ViInt64>(value, 0));
      return VI_SUCCESS;
    case ZR_VAL_REAL64:
      ZrCoreInt_StoreReal64(attribute, ValueOr<ViReal64>(value, 0.0));
      return VI_SUCCESS;
    case ZR_VAL_ADDR:
      // Here value is the address of a pointer variable; the pointer held in it is what gets
      // stored.
      ZrCoreInt_StoreAddr(attribute, ValueOr<void*>(value, nullptr));
      return VI_SUCCESS;
    case ZR_VAL_BOOLEAN:
      ZrCoreInt_StoreBoolean(attribute, ValueOr<ViBoolean>(value, VI_FALSE));
      return VI_SUCCESS;
    case ZR_VAL_EVENT:
      return VI_SUCCESS;
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING: {
      const ViStatus status = ZrCoreInt_StoreString(attribute, static_cast<const char*>(value));
      // Running out of memory is the one failure recorded here; any other status from the store is
      // returned without adding error information.
      if (status == ZR_ERROR_ALLOCATION) {
        ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "");
      }
      return status;
    }
    default:
      return ZrCoreInt_InvalidDataType(handle, attribute->dataType, "ZrCore_SetAttributeP2Value");
  }
}

namespace {

// The callbacks' entry: the attribute and its command first, then the record
// of the handle, resolved once for everything below.
ViStatus WriteEntry(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, const char* command,
                    const void* value, const ArgumentStyle& style) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  // An attribute with nothing to send succeeds before the handle is looked at, so such a write
  // returns success even for an invalid session.
  if (!HasCommand(attribute, command)) return VI_SUCCESS;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return FormattedWrite(*session, repCap, attribute, command, value, style);
}

}  // namespace

ViStatus ZrCoreInt_WriteCallbackCommand(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                        const char* command, void* value) {
  // The blank separates command and argument, so a boolean set to 1 on a built command "OUTP" is
  // sent as "OUTP ON".
  static constexpr ArgumentStyle kDefault = {" ", nullptr, true, kDefaultDiscreteContext};
  return WriteEntry(handle, repCap, attribute, command, value, kDefault);
}

ViStatus ZrCore_WriteCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute, void* value) {
  return ZrCoreInt_WriteCallbackCommand(handle, repCap, attribute, nullptr, value);
}

ViStatus ZrCore_SpecialCallback_SurroundParamWrite(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                                   const char* prefix, void* value, const char* suffix) {
  // No separator or quotes are added, so the prefix has to bring its own blank. With prefix " (@",
  // suffix ")" and the integer 3, a built command "ROUT" becomes "ROUT (@3)".
  const ArgumentStyle style = {prefix, suffix, false, kSurroundDiscreteContext};
  return WriteEntry(handle, repCap, attribute, nullptr, value, style);
}

ViStatus ZrCoreInt_ReadCallbackCommand(ViSession handle, const char* repCap, ZrCoreAttribute* attribute,
                                       const char* command) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  if (!HasCommand(attribute, command)) return VI_SUCCESS;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  std::string built;
  ViStatus status = PrepareCommand(*session, repCap, attribute, command, built);
  if (status < 0) return status;
  // The simulation test comes after PrepareCommand, so a simulated session still gets its range
  // table updated and still reports build errors. The value stored in the attribute is left as it
  // was.
  if (ZrCoreInt_IsSimulated(*session)) return VI_SUCCESS;
  if (HasDiscreteTable(attribute)) {
    // Refused before the query, so nothing is sent for a type that ReadDiscrete could not store.
    // It relies on this test: whatever is not ZR_VAL_INT32 there is stored as a real.
    if (attribute->dataType != ZR_VAL_INT32 && attribute->dataType != ZR_VAL_REAL64) {
      return ZrCoreInt_InvalidDataType(
          handle, attribute->dataType,
          "ZrCore_ReadCallback: Discrete Range table data type must be either ZR_VAL_INT32 or ZR_VAL_REAL64");
    }
    return ReadDiscrete(*session, attribute, built);
  }
  return ReadByType(*session, attribute, built);
}

ViStatus ZrCore_ReadCallback(ViSession handle, const char* repCap, ZrCoreAttribute* attribute) {
  return ZrCoreInt_ReadCallbackCommand(handle, repCap, attribute, nullptr);
}
