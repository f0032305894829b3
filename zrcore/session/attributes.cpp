/*
 * Turns an attribute id into a session's record and reads or writes the value through it. The
 * typed setters and getters go through FindTyped, which runs ZrCoreInt_FindAttribute and then
 * MatchType; a value is stored or loaded after both succeed. The ViSession overloads resolve the
 * handle first, while the ZrSession overloads start from a session already at hand. A missing id,
 * an unsupported attribute or a wrong type is recorded as error information here before its status
 * is returned, so callers just pass the status on.
 */
#include "attributes.h"

#include <cstring>
#include <new>
#include <string>

#include "errors.h"
#include "session.h"
#include "status.h"

// The record is nulled before the handle is resolved, so a bad handle also leaves the caller with
// null, not a stale pointer.
ViStatus ZrCoreInt_FindAttribute(ViSession handle, ViAttr id, ZrCoreAttribute** record) {
  if (record) *record = nullptr;
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  return ZrCoreInt_FindAttribute(*session, id, record);
}

// A null record is allowed and turns the call into a check that the id exists and is supported. On
// failure the caller's pointer stays null, because it is filled in last.
ViStatus ZrCoreInt_FindAttribute(ZrSession& session, ViAttr id, ZrCoreAttribute** record) {
  if (record) *record = nullptr;
  const ViSession handle = session.handle;
  ViStatus status = VI_SUCCESS;
  ZrAttributeList& list = session.attributes;
  ZrCoreAttribute* found = list.findInCache(id);
  if (!found) {
    found = list.findInTable(id);
    if (!found) {
      ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_ATTRIBUTE, 0, "Attribute not found in the attributes table");
      return ZR_ERROR_INVALID_ATTRIBUTE;
    }
    const char* failure = "";
    // A record found in the table still counts as a failed lookup if it can't be cached;
    // addToCache supplies the text to record.
    status = list.addToCache(found, &failure);
    if (status < 0) {
      ZrCore_SetErrorInfo(handle, VI_TRUE, status, 0, failure);
      return status;
    }
  }
  // Tested after both lookup paths, so an unsupported record that was cached by an earlier call is
  // refused again on a cache hit.
  if (found->flags & ZR_VAL_NOT_SUPPORTED) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_NOT_SUPPORTED, 0,
                        "Attribute is not supported - the flag ZR_VAL_NOT_SUPPORTED is set to TRUE");
    return ZR_ERROR_NOT_SUPPORTED;
  }
  if (record) *record = found;
  // Returns plain 0, so a positive status from addToCache does not reach the caller.
  return 0;
}

// Returns the fixed error code so that a caller can record and return in one statement. With a
// null context the text ends after the type name.
ViStatus ZrCoreInt_InvalidDataType(ViSession handle, ViInt32 code, const char* context) {
  std::string text = context ? ZrCore_Format(kZrElaborationMax, "Invalid data type - %s. %s", ZrCoreInt_DataTypeName(code), context)
                             : ZrCore_Format(kZrElaborationMax, "Invalid data type - %s", ZrCoreInt_DataTypeName(code));
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_TYPE, 0, text.c_str());
  return ZR_ERROR_INVALID_TYPE;
}

// Returns primary unchanged, whatever the recording returns. A null text is treated as empty,
// leaving the description followed by " - ".
ViStatus ZrCoreInt_ReportAttributeError(ViSession handle, const ZrCoreAttribute* record, ViStatus primary,
                                        ViStatus secondary, const char* text) {
  std::string message = ZrCoreInt_DescribeAttribute(record);
  message += " - ";
  message += text ? text : "";
  if (message.size() > kZrElaborationMax) message.resize(kZrElaborationMax);
  ZrCore_SetErrorInfo(handle, VI_TRUE, primary, secondary, message.c_str());
  return primary;
}

namespace {

// The record's type against the wanted one, after a lookup that returned `status`.
ViStatus MatchType(ViSession handle, ViStatus status, ViInt32 type, ZrCoreAttribute** record) {
  // Must come before the dereference: a failed lookup has left *record null. The lookup has
  // already recorded its own error, so nothing is added here.
  if (status < 0) return status;
  // Types must be equal, except that two codes which both pass ZrCoreInt_IsStringType match each
  // other even when they differ.
  bool matches = (*record)->dataType == type || (ZrCoreInt_IsStringType(type) && ZrCoreInt_IsStringType((*record)->dataType));
  if (!matches) {
    // Read before the pointer is nulled; the message names the type the record has, not the one
    // asked for.
    ViInt32 actual = (*record)->dataType;
    *record = nullptr;
    return ZrCoreInt_InvalidDataType(handle, actual, nullptr);
  }
  return 0;
}

// The lookup runs as an argument, so *record is already filled in or null when MatchType reads it.
// record itself must not be null here.
ViStatus FindTyped(ViSession handle, ViAttr id, ViInt32 type, ZrCoreAttribute** record) {
  return MatchType(handle, ZrCoreInt_FindAttribute(handle, id, record), type, record);
}

ViStatus FindTyped(ZrSession& session, ViAttr id, ViInt32 type, ZrCoreAttribute** record) {
  return MatchType(session.handle, ZrCoreInt_FindAttribute(session, id, record), type, record);
}

}  // namespace

namespace {

// T is deduced from both value and store, so the two must agree exactly. store returns nothing,
// which is why strings, whose store can fail, have their own setter.
template <typename T>
ViStatus SetTyped(ViSession handle, ViAttr id, ViInt32 type, T value, void (*store)(ZrCoreAttribute*, T)) {
  ZrCoreAttribute* record = nullptr;
  ViStatus status = FindTyped(handle, id, type, &record);
  if (status < 0) return status;
  store(record, value);
  return 0;
}

// Where is deduced as ViSession or ZrSession and so picks the FindTyped overload. A null value
// still performs the lookup and type check; on failure *value is left untouched.
template <typename Where, typename T>
ViStatus GetTyped(Where& handle, ViAttr id, ViInt32 type, T* value, T (*load)(const ZrCoreAttribute*)) {
  ZrCoreAttribute* record = nullptr;
  ViStatus status = FindTyped(handle, id, type, &record);
  if (status < 0) return status;
  if (value) *value = load(record);
  return 0;
}

}  // namespace

ViStatus ZrCoreInt_SetAttributeInt32(ViSession handle, ViAttr id, ViInt32 value) {
  return SetTyped(handle, id, ZR_VAL_INT32, value, ZrCoreInt_StoreInt32);
}

ViStatus ZrCoreInt_SetAttributeReal64(ViSession handle, ViAttr id, ViReal64 value) {
  return SetTyped(handle, id, ZR_VAL_REAL64, value, ZrCoreInt_StoreReal64);
}

ViStatus ZrCoreInt_SetAttributeBoolean(ViSession handle, ViAttr id, ViBoolean value) {
  return SetTyped(handle, id, ZR_VAL_BOOLEAN, value, ZrCoreInt_StoreBoolean);
}

ViStatus ZrCoreInt_SetAttributeSession(ViSession handle, ViAttr id, ViSession value) {
  return SetTyped(handle, id, ZR_VAL_SESSION, value, ZrCoreInt_StoreSession);
}

ViStatus ZrCoreInt_SetAttributeString(ViSession handle, ViAttr id, const char* value) {
  ZrCoreAttribute* record = nullptr;
  ViStatus status = FindTyped(handle, id, ZR_VAL_STRING, &record);
  if (status < 0) return status;
  status = ZrCoreInt_StoreString(record, value);
  // The record is valid at this point, so the message can name the attribute whose string could
  // not be stored.
  if (status < 0) ZrCoreInt_ReportAttributeError(handle, record, status, 0, "Attribute value buffer allocation");
  return status;
}

ViStatus ZrCoreInt_GetAttributeInt32(ViSession handle, ViAttr id, ViInt32* value) {
  return GetTyped(handle, id, ZR_VAL_INT32, value, ZrCoreInt_ValueInt32);
}

ViStatus ZrCoreInt_GetAttributeBoolean(ViSession handle, ViAttr id, ViBoolean* value) {
  return GetTyped(handle, id, ZR_VAL_BOOLEAN, value, ZrCoreInt_ValueBoolean);
}

ViStatus ZrCoreInt_GetAttributeInt32(ZrSession& session, ViAttr id, ViInt32* value) {
  return GetTyped(session, id, ZR_VAL_INT32, value, ZrCoreInt_ValueInt32);
}

// The string is emptied first, so a failed call leaves it empty, unlike the numeric getters, which
// leave the old value in place.
ViStatus ZrCoreInt_GetAttributeString(ZrSession& session, ViAttr id, std::string& value) {
  value.clear();
  ZrCoreAttribute* record = nullptr;
  const ViStatus status = FindTyped(session, id, ZR_VAL_STRING, &record);
  if (status < 0) return status;
  value = ZrCoreInt_ValueString(record);
  return 0;
}

ViStatus ZrCoreInt_GetAttributeString(ViSession handle, ViAttr id, std::string& value) {
  value.clear();
  ZrCoreAttribute* record = nullptr;
  ViStatus status = FindTyped(handle, id, ZR_VAL_STRING, &record);
  if (status < 0) return status;
  // Assigning to the std::string gives the caller a copy that later changes to the record don't
  // affect.
  value = ZrCoreInt_ValueString(record);
  return 0;
}
