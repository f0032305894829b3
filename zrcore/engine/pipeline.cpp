/*
 * Carries out set, get and check of an attribute on a session record. The public accessors lead to
 * one of three steps, RunSet, RunGet or RunCheck, and RunAndReport wraps each of them, turning
 * exceptions into a status and reporting what the step left in its Outcome. A set converts the
 * caller's value, writes it and stores it in the attribute last; a get refreshes the attribute
 * first and then copies or converts from it. The steps share the session's query parameter and
 * recorded error information, so the order of calls matters.
 */
#include "pipeline.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "attributes.h"
#include "callbacks.h"
#include "errors.h"
#include "identification.h"
#include "opc.h"
#include "query.h"
#include "rangetable.h"
#include "session.h"
#include "status.h"
#include "status_check.h"

namespace {


// The cast temporary: wide enough for every scalar type.
union ScalarValue {
  ViInt32 int32;
  ViInt64 int64;
  ViReal64 real64;
  ViBoolean boolean;
  ViSession session;
  void* addr;
  // Raw view for copying a value by its ScalarSize. Users of the union zero it first, so a 2-byte
  // ViBoolean leaves no stray bytes in the rest.
  unsigned char bytes[8];
};

// For these types a value pointer is the text itself, not the address of a variable holding it.
bool IsStringType(ViInt32 type) { return type == ZR_VAL_STRING || type == ZR_VAL_RAWSTRING; }

// Bytes to copy for a scalar type. Strings, events and unknown codes give 0, which callers take as
// "no scalar, copy nothing".
size_t ScalarSize(ViInt32 type) {
  switch (type) {
    case ZR_VAL_INT32:
    case ZR_VAL_SESSION:
      return 4;
    case ZR_VAL_INT64:
    case ZR_VAL_REAL64:
      return 8;
    case ZR_VAL_ADDR:
      return sizeof(void*);
    case ZR_VAL_BOOLEAN:
      return 2;
    default:
      return 0;
  }
}

// Tells whether an I/O result may go on to the status check. Success, warnings (positive values),
// an instrument status error and a timeout do; another error ends the operation at once.
bool Continues(ViStatus status) {
  return status >= 0 || status == ZR_ERROR_INSTRUMENT_STATUS || status == VI_ERROR_TMO;
}

// What the exit of an operation reports: empty texts for the access failures,
// otherwise the session's information when it belongs to this status.
struct Outcome {
  ViStatus status = VI_SUCCESS;
  bool emptyText = false;

  // Records the final result of a step, success included: a step that ends well calls it with
  // VI_SUCCESS. Each call sets both fields, so an earlier emptyText does not survive a later call.
  ViStatus fail(ViStatus failure, bool withoutText = false) {
    status = failure;
    emptyText = withoutText;
    return failure;
  }
};

// Passes a result other than VI_SUCCESS, warnings too, to the attribute error report. The
// secondary code and text come from the error information already recorded for the session.
void ReportOutcome(ViSession handle, const ZrCoreAttribute* attribute, const Outcome& outcome,
                   const std::string* replacement) {
  if (outcome.status == VI_SUCCESS) return;
  ViStatus primary = 0, secondary = 0;
  std::string text;
  ZrCoreInt_PeekErrorInfo(handle, &primary, &secondary, &text);
  // Recorded information with another primary code belongs to some earlier failure. If the session
  // still holds a timeout and this operation failed as not writable, the timeout's text must not
  // appear beside the new status.
  if (outcome.emptyText || primary != outcome.status) {
    secondary = 0;
    text.clear();
  }
  // Comes after the clearing above, so a replacement text is used even when the recorded one was
  // dropped.
  if (replacement) text = *replacement;
  ZrCoreInt_ReportAttributeError(handle, attribute, outcome.status, secondary, text.c_str());
}

// Fills a format with two type names, the caller's first and the attribute's second; both mismatch
// formats below rely on that order.
std::string MismatchText(const char* format, ViInt32 callerType, ViInt32 attributeType) {
  return ZrCore_Format(kZrElaborationMax, format, ZrCoreInt_DataTypeName(callerType),
                       ZrCoreInt_DataTypeName(attributeType));
}

// The status check after a user set or get (none in simulation but the
// attribute's own check, which is skipped there too).
ViStatus CheckStatusAfterIo(ViSession handle, ZrSession* session, const ZrCoreAttribute* attribute,
                            ViBoolean simulated, ViStatus status) {
  // An attribute's own check replaces the general one entirely, including the test for an
  // operation-complete timeout below.
  if (attribute->statusCheckCallback) {
    return simulated ? status : attribute->statusCheckCallback(handle, status);
  }
  if (simulated) return status;
  // The elaboration already tells of an operation-complete timeout, so the status goes back as it
  // is and ZrCoreInt_CheckStatus is not run.
  if ((attribute->flags & ZR_VAL_OPC_SYNC) && session->elaboration.find(kZrOpcTimeoutText) != std::string::npos) {
    return status;
  }
  return ZrCoreInt_CheckStatus(*session, status);
}

// All three must hold: status query is on for the session, the attribute does not opt out, and the
// call is a user call. Internal sets and gets therefore skip the check.
bool WantsStatusCheck(ViInt32 optionFlags, ViBoolean statusQuery, const ZrCoreAttribute* attribute) {
  return statusQuery == VI_TRUE && !(attribute->flags & ZR_VAL_NO_STATUS_CHECK) && (optionFlags & ZR_OPTION_USER_CALL);
}

// Reading the standard event status register with *ESR? also clears it, as IEEE 488.2 defines.
// Only that effect is wanted, so the response is dropped.
ViStatus ClearEventStatus(ViSession handle) {
  char response[kZrShortQuerySize] = {};
  return ZrCoreInt_QueryViString64(handle, "*ESR?", response);
}

// Finds the attribute in the call's session; on failure the status (with its
// message recorded).
ViStatus Lookup(ZrSession* session, ViAttr id, ZrCoreAttribute** attribute) {
  *attribute = nullptr;
  // The overloads that take a handle pass on whatever record they found; a null one ends here,
  // before any step touches it.
  if (!session) return ZR_ERROR_INVALID_SESSION;
  const ViStatus status = ZrCoreInt_FindAttribute(*session, id, attribute);
  // A failed lookup names no attribute ("<NULL>"), also for an unsupported one.
  if (status < 0) *attribute = nullptr;
  return status;
}

// A numeric value read into the temporary (zero for a null pointer); strings
// and events keep pointing at the caller's value.
const void* TakeValue(ViInt32 type, const void* value, ScalarValue& temporary) {
  // Copying by bytes keeps the caller's variable unchanged when a later step alters the value. The
  // result may point into `temporary`, which must therefore live as long as the pointer is used.
  const size_t size = ScalarSize(type);
  if (size == 0) return value;
  std::memset(&temporary, 0, sizeof temporary);
  if (value) std::memcpy(temporary.bytes, value, size);
  return &temporary;
}

// Runs a set in fixed order: access, type conversion, access callback or else model and range
// checks, write, status check, store. `attribute` is a reference so that the report can name the
// attribute even when a later step fails.
ViStatus RunSet(ZrSession* session, ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                ViInt32 dataType, const void* value, ZrCoreAttribute*& attribute, Outcome& outcome) {
  ViStatus status = Lookup(session, id, &attribute);
  if (status < 0) return outcome.fail(status);
  const ViBoolean simulated = ZrCoreInt_IsSimulated(*session);
  const ViBoolean statusQuery = ZrCoreInt_QueryStatusOn(*session);
  const ViBoolean rangeCheck = ZrCoreInt_RangeCheckOn(*session);
  const bool userCall = (optionFlags & ZR_OPTION_USER_CALL) != 0;

  // Read-only holds for internal calls as well, while the flag on the next line stops user calls
  // only. Both ask for an empty text in the report.
  if (attribute->access == ZR_ACCESS_READ_ONLY) return outcome.fail(ZR_ERROR_ATTR_NOT_WRITABLE, true);
  if (userCall && (attribute->flags & ZR_VAL_NOT_USER_WRITABLE)) return outcome.fail(ZR_ERROR_NOT_SUPPORTED, true);

  ScalarValue temporary;
  void* current = const_cast<void*>(value);
  // Event attributes skip this and take the caller's pointer untouched. For others a differing
  // type is either refused or converted, as the session setting says: a ViInt32 5 for a ViReal64
  // attribute continues as 5.0 in `temporary`. Strings have no conversion, so a string given for a
  // numeric attribute fails in the cast.
  if (dataType != attribute->dataType && attribute->dataType != ZR_VAL_EVENT) {
    if (session->reportAttrDataTypeMismatch) return outcome.fail(ZR_ERROR_INVALID_TYPE);
    ScalarValue source;
    std::memset(&temporary, 0, sizeof temporary);
    status = ZrCoreInt_CastValue(handle, dataType, TakeValue(dataType, value, source), attribute->dataType,
                                 &temporary);
    if (status < 0) return outcome.fail(status);
    current = &temporary;
  } else if (attribute->dataType != ZR_VAL_EVENT) {
    current = const_cast<void*>(TakeValue(dataType, value, temporary));
  }

  // An access callback takes over the rest of the set: no model, range or status check follows
  // here. The value is stored only on exactly VI_SUCCESS; a warning is returned with nothing
  // stored by this code.
  if (attribute->accessCallback) {
    status = attribute->accessCallback(handle, repCap, attribute, 0, current);
    if (status == VI_SUCCESS) status = ZrCore_SetAttributeP2Value(handle, attribute, current);
    return outcome.fail(status);
  }

  if (userCall) {
    status = ZrCoreInt_CheckAttributeModelAndOptions(*session, attribute);
    if (status != VI_SUCCESS) return outcome.fail(status);
  }

  // The check gets a writable pointer because a coerced table may replace the value. Both types
  // are scalars, so `current` points at `temporary` here, and the write and the store below use
  // the coerced value.
  if ((attribute->dataType == ZR_VAL_INT32 || attribute->dataType == ZR_VAL_REAL64) && rangeCheck == VI_TRUE) {
    status = ZrCoreInt_CheckRange(handle, repCap, attribute, current);
    if (status != VI_SUCCESS) return outcome.fail(status);
  }

  // A store-only set has still passed the access, type, model and range steps above; it leaves out
  // just the write, the status check and the event status query.
  if (!(optionFlags & ZR_OPTION_STORE_ONLY)) {
    status = VI_SUCCESS;
    // A row that names the default write explicitly is treated as one without
    // a callback: the formatting then runs in simulation too.
    if (attribute->writeCallback && attribute->writeCallback != &ZrCore_WriteCallback) {
      // In simulation a custom callback is skipped unless its flag asks for it. The status then
      // stays VI_SUCCESS and the value is stored as if written.
      if (!simulated || (attribute->flags & ZR_VAL_CALLBACKS_IN_SIMULATION)) {
        status = attribute->writeCallback(handle, repCap, attribute, current);
      }
    } else {
      status = ZrCore_WriteCallback(handle, repCap, attribute, current);
    }
    if (!Continues(status)) return outcome.fail(status);

    if (WantsStatusCheck(optionFlags, statusQuery, attribute)) {
      status = CheckStatusAfterIo(handle, session, attribute, simulated, status);
    }
    // A timeout or warning that came through Continues ends here if the check did not run or did
    // not clear it, so the attribute keeps its former value.
    if (status != VI_SUCCESS) return outcome.fail(status);

    if ((attribute->flags & ZR_VAL_OPC_SYNC) && session->opcWaitMode != ZR_OPC_WAIT_OPC_QUERY) {
      status = ClearEventStatus(handle);
      if (status != VI_SUCCESS) return outcome.fail(status);
    }
  }
  // Storing comes last so that a failed write does not leave the attribute holding a value the
  // instrument never accepted.
  return outcome.fail(ZrCore_SetAttributeP2Value(handle, attribute, current));
}

// Runs a get in two halves: the read callback brings the attribute's own value up to date, then
// that value is copied or converted for the caller. A failure in the first half returns before the
// copy.
ViStatus RunGet(ZrSession* session, ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value, ViInt32* length,
                ZrCoreAttribute*& attribute, Outcome& outcome) {
  ViStatus status = Lookup(session, id, &attribute);
  if (status < 0) return outcome.fail(status);
  const ViBoolean simulated = ZrCoreInt_IsSimulated(*session);
  const ViBoolean statusQuery = ZrCoreInt_QueryStatusOn(*session);

  if (attribute->access == ZR_ACCESS_WRITE_ONLY) return outcome.fail(ZR_ERROR_ATTR_NOT_READABLE, true);

  // Set before any callback runs, and on each get: a null parameter becomes an empty one, so the
  // parameter of an earlier get cannot slip into this query. Longer text is cut at
  // kZrQueryParameterMax.
  session->queryParameter = queryParameter ? queryParameter : "";
  if (session->queryParameter.size() > kZrQueryParameterMax) session->queryParameter.resize(kZrQueryParameterMax);

  if (dataType != attribute->dataType && session->reportAttrDataTypeMismatch) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_TYPE, 0,
                        MismatchText("The required output data value type '%s' does not match the attribute data "
                                     "type '%s'",
                                     dataType, attribute->dataType)
                            .c_str());
    return outcome.fail(ZR_ERROR_INVALID_TYPE);
  }

  // The access callback receives the caller's buffer and size, and stands in for the model check,
  // the read and the status check. On success control still reaches the copy below, which takes
  // the value from the attribute.
  if (attribute->accessCallback) {
    status = attribute->accessCallback(handle, repCap, attribute, bufferSize, value);
    if (status != VI_SUCCESS) return outcome.fail(status);
  } else {
    if (optionFlags & ZR_OPTION_USER_CALL) {
      status = ZrCoreInt_CheckAttributeModelAndOptions(*session, attribute);
      if (status != VI_SUCCESS) return outcome.fail(status);
    }
    status = VI_SUCCESS;
    // As in a set, the default read named explicitly counts as no callback and so runs in
    // simulation too; a custom one needs the flag there.
    if (attribute->readCallback && attribute->readCallback != &ZrCore_ReadCallback) {
      if (!simulated || (attribute->flags & ZR_VAL_CALLBACKS_IN_SIMULATION)) {
        status = attribute->readCallback(handle, repCap, attribute);
      }
    } else {
      status = ZrCore_ReadCallback(handle, repCap, attribute);
    }
    // The same rule as for a write: a timeout may still reach the status check, while other errors
    // stop before it.
    if (!Continues(status)) return outcome.fail(status);
    if (WantsStatusCheck(optionFlags, statusQuery, attribute)) {
      status = CheckStatusAfterIo(handle, session, attribute, simulated, status);
    }
    if (status != VI_SUCCESS) return outcome.fail(status);
    // The condition differs from the one in a set: here it is endTerminatesReads, not the wait
    // mode, that decides whether the register is cleared.
    if ((attribute->flags & ZR_VAL_OPC_SYNC) && session->endTerminatesReads) {
      status = ClearEventStatus(handle);
      if (status != VI_SUCCESS) return outcome.fail(status);
    }
  }

  if (dataType == attribute->dataType) {
    status = ZrCoreInt_CopyAttributeValue(attribute, value, bufferSize);
  } else {
    ScalarValue converted;
    std::memset(&converted, 0, sizeof converted);
    // For string types the source is the text, which the cast refuses, so reading a string
    // attribute as a number gives ZR_ERROR_INVALID_TYPE.
    const void* source = IsStringType(attribute->dataType) ? static_cast<const void*>(ZrCoreInt_ValueString(attribute))
                                                           : attribute->value;
    status = ZrCoreInt_CastValue(handle, attribute->dataType, source, dataType, &converted);
    // Only the size of the caller's type is copied. A ViBoolean takes 2 bytes; copying all 8 of
    // the union would overwrite what lies behind the caller's variable.
    if (status == VI_SUCCESS && value) std::memcpy(value, converted.bytes, ScalarSize(dataType));
  }
  if (status != VI_SUCCESS) return outcome.fail(status);

  // The length is that of the stored text without its terminator, whatever bufferSize is. Asking
  // for it on another type fails, though the value has been handed over by then.
  if (length) {
    if (!IsStringType(attribute->dataType)) return outcome.fail(ZR_ERROR_INVALID_TYPE);
    *length = static_cast<ViInt32>(std::strlen(ZrCoreInt_ValueString(attribute)));
  }
  return outcome.fail(VI_SUCCESS);
}

// Tests a value without writing it. No type is passed in, so there is no conversion, and the
// session's range check setting is not consulted: the check runs even when sets would skip it.
ViStatus RunCheck(ZrSession* session, ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                  const void* value, ZrCoreAttribute*& attribute, Outcome& outcome) {
  ViStatus status = Lookup(session, id, &attribute);
  if (status < 0) return outcome.fail(status);
  const bool userCall = (optionFlags & ZR_OPTION_USER_CALL) != 0;
  if (attribute->access == ZR_ACCESS_READ_ONLY) return outcome.fail(ZR_ERROR_ATTR_NOT_WRITABLE, true);
  if (userCall && (attribute->flags & ZR_VAL_NOT_USER_WRITABLE)) return outcome.fail(ZR_ERROR_NOT_SUPPORTED, true);

  // A coerced table may change the value: the caller's stays as it was.
  ScalarValue temporary;
  void* current = const_cast<void*>(TakeValue(attribute->dataType, value, temporary));
  if (attribute->accessCallback) return outcome.fail(attribute->accessCallback(handle, repCap, attribute, 0, current));
  if (userCall) {
    status = ZrCoreInt_CheckAttributeModelAndOptions(*session, attribute);
    if (status != VI_SUCCESS) return outcome.fail(status);
  }
  // An attribute's own check callback takes the place of the range table; it is not run in
  // addition.
  status = attribute->checkCallback ? attribute->checkCallback(handle, repCap, attribute, current)
                                    : ZrCoreInt_CheckRange(handle, repCap, attribute, current);
  return outcome.fail(status);
}

constexpr char kSetMismatchFormat[] =
    "SetAttribute: The entered data value type '%s' does not match the attribute data type '%s'";
constexpr char kGetMismatchFormat[] =
    "GetAttribute: The return data value type '%s' does not match the attribute data type '%s'";

// Runs one operation and reports its failure: the description, " - " and the
// text; a type failure (with a mismatch format) names the two types instead.
// The steps below work on the record; `handle` names the session in the reports.
template <typename Body>
ViStatus RunAndReport(ZrSession* session, ViSession handle, const char* mismatchFormat, ViInt32 callerType,
                      Body body) {
  // Starts as success, and the body's return value is ignored: a step must put its result into
  // `outcome` or it counts as successful.
  Outcome outcome;
  ZrCoreAttribute* attribute = nullptr;
  try {
    body(session, attribute, outcome);
  } catch (...) {
    // Whatever was thrown becomes ZR_ERROR_ALLOCATION, so no exception raised in a step reaches
    // the caller. The new record also replaces older error information, which keeps the report
    // consistent with the status.
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "");
    outcome.fail(ZR_ERROR_ALLOCATION);
  }
  // Takes in each ZR_ERROR_INVALID_TYPE, whichever step gave it. If no attribute was found, the
  // unknown type stands in for its name.
  if (mismatchFormat && outcome.status == ZR_ERROR_INVALID_TYPE) {
    const std::string text =
        MismatchText(mismatchFormat, callerType, attribute ? attribute->dataType : ZR_VAL_UNKNOWN_TYPE);
    ReportOutcome(handle, attribute, outcome, &text);
  } else {
    ReportOutcome(handle, attribute, outcome, nullptr);
  }
  return outcome.status;
}

// A power of two is exact in a double. INT64_MAX is not: it would round up to this same value.
constexpr ViReal64 kInt64Limit = 9223372036854775808.0;  // 2^63

// Clamps first, since converting a double outside the target's range is undefined in C++. Within
// range the fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3. NaN gives INT32_MIN.
ViInt32 Real64ToInt32(ViReal64 v) {
  if (v > 2147483647.0) return INT32_MAX;
  if (v < -2147483648.0 || std::isnan(v)) return INT32_MIN;
  return static_cast<ViInt32>(v);
}

ViInt64 Real64ToInt64(ViReal64 v) {
  // 2^63 itself does not fit either.
  if (v >= kInt64Limit) return INT64_MAX;
  // Unlike the upper limit, -2^63 itself fits, so the comparison is strict and that value is
  // converted normally.
  if (v < -kInt64Limit || std::isnan(v)) return INT64_MIN;
  return static_cast<ViInt64>(v);
}

}  // namespace

// Copies the source into a zeroed union, converts by target and source type, and touches the
// target only on success. A null source counts as zero. Equal types are not handled and fail like
// an impossible pair, so callers must sort those out first, as RunSet and RunGet do.
ViStatus ZrCoreInt_CastValue(ViSession handle, ViInt32 sourceType, const void* source, ViInt32 targetType,
                             void* target) {
  ScalarValue in;
  std::memset(&in, 0, sizeof in);
  const size_t size = ScalarSize(sourceType);
  if (source && size) std::memcpy(in.bytes, source, size);
  ScalarValue out;
  std::memset(&out, 0, sizeof out);
  bool done = true;
  switch (targetType) {
    case ZR_VAL_INT32:
      if (sourceType == ZR_VAL_INT64) {
        // Clamps instead of dropping the high bits: 3000000000 becomes 2147483647.
        out.int32 = in.int64 > INT32_MAX ? INT32_MAX : in.int64 < INT32_MIN ? INT32_MIN : static_cast<ViInt32>(in.int64);
      } else if (sourceType == ZR_VAL_REAL64) {
        out.int32 = Real64ToInt32(in.real64);
      } else if (sourceType == ZR_VAL_SESSION) {
        // A session handle is an unsigned 32-bit number, so a large one turns negative here; the
        // cast back to a session restores it.
        out.int32 = static_cast<ViInt32>(in.session);
      } else if (sourceType == ZR_VAL_BOOLEAN) {
        out.int32 = in.boolean ? 1 : 0;
      } else {
        done = false;
      }
      break;
    case ZR_VAL_INT64:
      if (sourceType == ZR_VAL_INT32) {
        out.int64 = in.int32;
      } else if (sourceType == ZR_VAL_REAL64) {
        out.int64 = Real64ToInt64(in.real64);
      } else if (sourceType == ZR_VAL_BOOLEAN) {
        out.int64 = in.boolean ? 1 : 0;
      } else {
        done = false;
      }
      break;
    case ZR_VAL_REAL64:
      if (sourceType == ZR_VAL_INT32) {
        out.real64 = in.int32;
      } else if (sourceType == ZR_VAL_INT64) {
        // Above 2^53 not every integer has its own double: 9007199254740993 becomes
        // 9007199254740992.
        out.real64 = static_cast<ViReal64>(in.int64);
      } else if (sourceType == ZR_VAL_BOOLEAN) {
        out.real64 = in.boolean ? 1.0 : 0.0;
      } else {
        done = false;
      }
      break;
    case ZR_VAL_BOOLEAN:
      if (sourceType == ZR_VAL_INT32) {
        out.boolean = in.int32 != 0 ? VI_TRUE : VI_FALSE;
      } else if (sourceType == ZR_VAL_INT64) {
        out.boolean = in.int64 != 0 ? VI_TRUE : VI_FALSE;
      } else if (sourceType == ZR_VAL_REAL64) {
        // Values within kZrExactPrecision of zero count as false, so a tiny rounding residue does
        // not read as true. NaN fails the comparison and is false too.
        out.boolean = std::fabs(in.real64) > kZrExactPrecision ? VI_TRUE : VI_FALSE;
      } else {
        done = false;
      }
      break;
    case ZR_VAL_SESSION:
      if (sourceType == ZR_VAL_INT32) {
        out.session = static_cast<ViSession>(in.int32);
      } else {
        done = false;
      }
      break;
    default:
      done = false;
  }
  if (!done) {
    ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_TYPE, 0, "Cannot data type cast '%s' -> '%s'",
                         ZrCoreInt_DataTypeName(sourceType), ZrCoreInt_DataTypeName(targetType));
    return ZR_ERROR_INVALID_TYPE;
  }
  // All 8 bytes are written whatever the target type, which is why RunGet converts into a union of
  // its own and not straight into the caller's variable.
  if (target) std::memcpy(target, out.bytes, sizeof out.bytes);
  return VI_SUCCESS;
}

namespace {

ViStatus SetAttribute(ZrSession* session, ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                      ViInt32 dataType, const void* value) {
  // The body runs before RunAndReport returns, so capturing the arguments by reference is sound.
  // `dataType` goes along a second time to be named in a mismatch text.
  return RunAndReport(session, handle, kSetMismatchFormat, dataType,
                      [&](ZrSession* found, ZrCoreAttribute*& attribute, Outcome& outcome) {
    RunSet(found, handle, repCap, id, optionFlags, dataType, value, attribute, outcome);
  });
}

ViStatus GetAttribute(ZrSession* session, ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                      ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value,
                      ViInt32* length) {
  return RunAndReport(session, handle, kGetMismatchFormat, dataType,
                      [&](ZrSession* found, ZrCoreAttribute*& attribute, Outcome& outcome) {
    RunGet(found, handle, repCap, id, optionFlags, dataType, queryParameter, bufferSize, value, length, attribute,
           outcome);
  });
}

}  // namespace

// The session is resolved here, once: the steps below work on the record.
ViStatus ZrCoreInt_SetAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const void* value) {
  return SetAttribute(ZrCoreInt_Session(handle), handle, repCap, id, optionFlags, dataType, value);
}

ViStatus ZrCoreInt_SetAttribute(ZrSession& session, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const void* value) {
  // For callers that already hold the record: no second lookup by handle is made, and the record's
  // own handle names the session in callbacks and reports.
  return SetAttribute(&session, session.handle, repCap, id, optionFlags, dataType, value);
}

ViStatus ZrCoreInt_GetAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value,
                                ViInt32* length) {
  return GetAttribute(ZrCoreInt_Session(handle), handle, repCap, id, optionFlags, dataType, queryParameter,
                      bufferSize, value, length);
}

ViStatus ZrCoreInt_GetAttribute(ZrSession& session, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                ViInt32 dataType, const char* queryParameter, ViInt32 bufferSize, void* value,
                                ViInt32* length) {
  return GetAttribute(&session, session.handle, repCap, id, optionFlags, dataType, queryParameter, bufferSize,
                      value, length);
}

ViStatus ZrCoreInt_CheckAttribute(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                  const void* value) {
  // Without a mismatch format a type failure is reported like any other, and the caller type of 0
  // is never used.
  return RunAndReport(ZrCoreInt_Session(handle), handle, nullptr, 0,
                      [&](ZrSession* session, ZrCoreAttribute*& attribute, Outcome& outcome) {
    RunCheck(session, handle, repCap, id, optionFlags, value, attribute, outcome);
  });
}

namespace {

// The engine's code for each scalar type the typed accessors take.
template <typename T>
struct ScalarCode;
// The general template has no definition, so a typed accessor for a type not listed here fails to
// compile instead of passing a wrong code.
template <>
struct ScalarCode<ViInt32> : std::integral_constant<ViInt32, ZR_VAL_INT32> {};
template <>
struct ScalarCode<ViReal64> : std::integral_constant<ViInt32, ZR_VAL_REAL64> {};
template <>
struct ScalarCode<ViBoolean> : std::integral_constant<ViInt32, ZR_VAL_BOOLEAN> {};
template <>
struct ScalarCode<ViSession> : std::integral_constant<ViInt32, ZR_VAL_SESSION> {};

// The address is that of the by-value parameter, which lives until the call returns.
template <typename T>
ViStatus SetScalar(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags, T value) {
  return ZrCoreInt_SetAttribute(handle, repCap, id, optionFlags, ScalarCode<T>::value, &value);
}

// The type code is tied to T, so the number of bytes written always matches the variable behind
// `value`. No query parameter or length is passed.
template <typename T>
ViStatus GetScalar(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags, T* value) {
  return ZrCoreInt_GetAttribute(handle, repCap, id, optionFlags, ScalarCode<T>::value, nullptr,
                                static_cast<ViInt32>(sizeof(T)), value, nullptr);
}

}  // namespace

// The flags go through unchanged here and in the accessors below: without ZR_OPTION_USER_CALL from
// the caller, the user restrictions, model check and status check do not apply.
ViStatus ZrCore_SetAttributeViInt32(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                    ViInt32 value) {
  return SetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_SetAttributeViReal64(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViReal64 value) {
  return SetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_SetAttributeViBoolean(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViBoolean value) {
  return SetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_SetAttributeViSession(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViSession value) {
  return SetScalar(handle, repCap, id, optionFlags, value);
}

// Passes the text pointer itself, not its address, as the string types expect; hence no use of
// SetScalar.
ViStatus ZrCore_SetAttributeViString(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     const char* value) {
  return ZrCoreInt_SetAttribute(handle, repCap, id, optionFlags, ZR_VAL_STRING, value);
}

ViStatus ZrCore_GetAttributeViInt32(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                    ViInt32* value) {
  return GetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_GetAttributeViReal64(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViReal64* value) {
  return GetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_GetAttributeViBoolean(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViBoolean* value) {
  return GetScalar(handle, repCap, id, optionFlags, value);
}

ViStatus ZrCore_GetAttributeViSession(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                      ViSession* value) {
  return GetScalar(handle, repCap, id, optionFlags, value);
}

// Here bufferSize matters, as it goes with the buffer to the copy of the text; the scalar getters
// pass the size of their type.
ViStatus ZrCore_GetAttributeViString(ViSession handle, const char* repCap, ViAttr id, ViInt32 optionFlags,
                                     ViInt32 bufferSize, ViChar* value) {
  return ZrCoreInt_GetAttribute(handle, repCap, id, optionFlags, ZR_VAL_STRING, nullptr, bufferSize, value, nullptr);
}
