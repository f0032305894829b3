// Direct access to any attribute by its identifier: typed set, get and check,
// and the repeated capabilities an attribute uses.
#include <cstring>
#include <string>

#include "attributes.h"
#include "boundary.h"
#include "explained.h"
#include "errors.h"
#include "pipeline.h"
#include "repcap.h"
#include "session.h"
#include "status.h"
#include "tolvanex.h"

namespace {

// The option handed to the engine with each typed set, get and check below.
constexpr ViInt32 kUserCall = ZR_OPTION_USER_CALL;

// The converted value: 8 bytes of any scalar type, zero-filled.
struct ScalarHolder {
  // The alignment lets the engine store a ViReal64 or any narrower scalar in place, and the check
  // then reads it back through a plain pointer.
  alignas(8) unsigned char bytes[16] = {};
};

// Lock, one engine call, its failure explained through the pinned record,
// unlock; the lock's own failure is left to the engine's session lookup, which
// finds no session for a call that a close shut out.
template <typename Body>
ViStatus Locked(ViSession instrumentHandle, Body&& body) {
  // Two boundaries are nested on purpose: the inner one covers just the engine call, so that its
  // outcome reaches Explained as a status, and the outer one covers the guard and Explained as
  // well.
  return ZrCoreInt_Boundary([&] {
    ZrSessionGuard guard(instrumentHandle);
    // The argument is evaluated first, so the engine call has finished when Explained runs, and
    // the guard is released only after both. Reading the failure's record after the unlock would
    // let another thread's call on the session come in between.
    return tvx::Explained(instrumentHandle, ZrCoreInt_Boundary(body));
  });
}

// The two text types differ in code only as far as this file is concerned: both carry their value
// as a character pointer.
bool IsText(ViInt32 type) { return type == ZR_VAL_STRING || type == ZR_VAL_RAWSTRING; }
// Text counts as one type, so a ZR_VAL_STRING value meets a ZR_VAL_RAWSTRING attribute
// unconverted. For scalars the codes must be equal, because the engine reads the value through an
// untyped pointer.
bool SameType(ViInt32 a, ViInt32 b) { return a == b || (IsText(a) && IsText(b)); }

// A value of another type is converted to the attribute's type first, as a set
// converts it: a check of 1000.0 on an integer attribute checks 1000.
ViStatus Check(ViSession instrumentHandle, ViConstString repeatedCapabilityName, ViUInt32 attributeID,
               ViInt32 dataType, const void* value) {
  // For scalars `value` points at the caller's variable, for text it is the character pointer
  // itself; `dataType` tells which.
  return Locked(instrumentHandle, [&] {
    ZrSession* session = ZrCoreInt_Session(instrumentHandle);
    // With no session or an unknown identifier this stays null, the conversion is skipped, and the
    // engine call at the end is left to report the failure.
    const ZrCoreAttribute* attribute = session ? session->attributes.findInTable(attributeID) : nullptr;
    // Declared outside the condition because `value` may point into it until the engine's check
    // has returned.
    ScalarHolder converted;
    // Access failures are the engine's to report, before any conversion.
    if (attribute && !SameType(attribute->dataType, dataType) && attribute->dataType != ZR_VAL_EVENT &&
        attribute->access != ZR_ACCESS_READ_ONLY && !(attribute->flags & ZR_VAL_NOT_USER_WRITABLE)) {
      // For 1000.0 given as ViReal64 to a ZR_VAL_INT32 attribute, the types differ, so the holder
      // receives the ViInt32 1000 and the check below sees that instead of the eight bytes of the
      // double.
      const ViStatus status =
          ZrCoreInt_CastValue(instrumentHandle, dataType, value, attribute->dataType, converted.bytes);
      // A value that cannot be converted ends the check here with the conversion's own status;
      // warnings, being positive, let it go on.
      if (status < 0) return status;
      value = converted.bytes;
    }
    // The engine gets no type code, so `value` must by now have the attribute's own type, except
    // where the access rules above skipped the conversion.
    return ZrCoreInt_CheckAttribute(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall, value);
  });
}

// The two listings share the buffer-size check (1..64) reported at `position`.
ViStatus CheckListingBuffer(ViSession instrumentHandle, ViInt32 bufferSize, ViInt32 position) {
  // Both ends are allowed: 1 and 64 pass, 0 and 65 fail.
  const ViStatus status = InvalidViInt32Range(instrumentHandle, bufferSize, 1, 64);
  // `position` counts the parameters of the exported function from 1, the instrument handle
  // included, so each caller must pass the place of its own buffer size.
  if (status < 0) ZrCore_AddParamErrorInfo(instrumentHandle, status, ZrCore_ParamErrorCode(position), "Buffer Size");
  return status;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_SetAttributeViInt32(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                   ViUInt32 attributeID, ViInt32 attributeValue) {
  // The lambda captures by reference, which holds because Locked needs its result before it can
  // return, while the parameters are still alive. The other typed sets and gets rely on the same.
  return Locked(instrumentHandle, [&] {
    return ZrCore_SetAttributeViInt32(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                      attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_SetAttributeViReal64(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViReal64 attributeValue) {
  // The value goes on as a ViReal64 whatever the attribute's type; unlike the checks, this layer
  // converts nothing for a set.
  return Locked(instrumentHandle, [&] {
    return ZrCore_SetAttributeViReal64(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                       attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_SetAttributeViString(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViConstString attributeValue) {
  // Only the pointer is passed on, so the caller's text must stay unchanged until the call
  // returns.
  return Locked(instrumentHandle, [&] {
    return ZrCore_SetAttributeViString(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                       attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_SetAttributeViBoolean(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViBoolean attributeValue) {
  return Locked(instrumentHandle, [&] {
    return ZrCore_SetAttributeViBoolean(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                        attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_SetAttributeViSession(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViSession attributeValue) {
  // Sessions have their own engine call here, whereas the check for a session value below goes
  // through the ViInt32 type.
  return Locked(instrumentHandle, [&] {
    return ZrCore_SetAttributeViSession(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                        attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeViInt32(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                   ViUInt32 attributeID, ViInt32* attributeValue) {
  // The output pointer goes straight to the engine, and nothing here writes to it, so what it
  // holds after a failure is the engine's doing.
  return Locked(instrumentHandle, [&] {
    return ZrCore_GetAttributeViInt32(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                      attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeViReal64(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViReal64* attributeValue) {
  return Locked(instrumentHandle, [&] {
    return ZrCore_GetAttributeViReal64(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                       attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeViString(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                    ViUInt32 attributeID, ViInt32 bufferSize,
                                                    ViChar attributeValue[]) {
  // The buffer size is passed on as given: the 1 to 64 limit of the repeated capability listings
  // does not apply to attribute values.
  return Locked(instrumentHandle, [&] {
    return ZrCore_GetAttributeViString(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall, bufferSize,
                                       attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeViBoolean(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViBoolean* attributeValue) {
  return Locked(instrumentHandle, [&] {
    return ZrCore_GetAttributeViBoolean(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                        attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeViSession(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViSession* attributeValue) {
  return Locked(instrumentHandle, [&] {
    return ZrCore_GetAttributeViSession(instrumentHandle, repeatedCapabilityName, attributeID, kUserCall,
                                        attributeValue);
  });
}

TOLVANEX_API ViStatus tolvanex_CheckAttributeViInt32(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                     ViUInt32 attributeID, ViInt32 attributeValue) {
  // The address is that of this function's own copy of the argument, which outlives the check.
  return Check(instrumentHandle, repeatedCapabilityName, attributeID, ZR_VAL_INT32, &attributeValue);
}

TOLVANEX_API ViStatus tolvanex_CheckAttributeViReal64(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                      ViUInt32 attributeID, ViReal64 attributeValue) {
  // The usual source of a conversion: a ViReal64 checked against an integer attribute is cast
  // first, and the cast value is what gets checked.
  return Check(instrumentHandle, repeatedCapabilityName, attributeID, ZR_VAL_REAL64, &attributeValue);
}

TOLVANEX_API ViStatus tolvanex_CheckAttributeViString(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                      ViUInt32 attributeID, ViConstString attributeValue) {
  // Text is passed as the pointer itself, not its address as with the scalars; adding an `&` would
  // still compile and hand the engine the wrong bytes.
  return Check(instrumentHandle, repeatedCapabilityName, attributeID, ZR_VAL_STRING, attributeValue);
}

TOLVANEX_API ViStatus tolvanex_CheckAttributeViBoolean(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                       ViUInt32 attributeID, ViBoolean attributeValue) {
  // The type code must match the argument's C type, since a ViBoolean is narrower than a ViInt32
  // and a wrong code would read past it.
  return Check(instrumentHandle, repeatedCapabilityName, attributeID, ZR_VAL_BOOLEAN, &attributeValue);
}

// Because the value is tagged ZR_VAL_INT32, a writable attribute of another type has it converted
// in Check first.
TOLVANEX_API ViStatus tolvanex_CheckAttributeViSession(ViSession instrumentHandle, ViConstString repeatedCapabilityName,
                                                       ViUInt32 attributeID, ViSession attributeValue) {
  // The same operation as the ViInt32 check: a 32-bit value.
  return Check(instrumentHandle, repeatedCapabilityName, attributeID, ZR_VAL_INT32, &attributeValue);
}

TOLVANEX_API ViStatus tolvanex_GetAttributeRepCapName(ViSession instrumentHandle, ViUInt32 attributeID,
                                                      ViConstString repcapNameID, ViInt32 index, ViInt32 bufferSize,
                                                      ViChar repcapname[]) {
  return tvx::Boundary(instrumentHandle, [&] {
    ZrSessionGuard guard(instrumentHandle);
    // Unlike Locked, this returns a failed lock's status directly, before the engine is called.
    if (guard.status() < 0) return guard.status();
    return ZrCore_GetAttributeRepCapName(instrumentHandle, attributeID, repcapNameID, index, bufferSize, repcapname);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeRepeatedCapabilityIds(ViSession instrumentHandle, ViUInt32 attributeID,
                                                                 ViInt32 bufferSize,
                                                                 ViChar repeatedCapabilityId_s[]) {
  return tvx::Boundary(instrumentHandle, [&] {
    // The size is checked before the attribute is looked up, so a call wrong in both reports the
    // buffer size. It is the third parameter, hence 3.
    ViStatus status = CheckListingBuffer(instrumentHandle, bufferSize, 3);
    if (status < 0) return status;
    ZrCoreAttribute* attribute = nullptr;
    // The listing below takes the attribute's record, not its identifier, so a failed lookup has
    // to return before the pointer is used.
    status = ZrCoreInt_FindAttribute(instrumentHandle, attributeID, &attribute);
    if (status < 0) return status;
    return ZrCoreInt_GetAttributeRepCapIds(instrumentHandle, attribute, bufferSize, repeatedCapabilityId_s);
  });
}

TOLVANEX_API ViStatus tolvanex_GetAttributeRepeatedCapabilityIdNames(ViSession instrumentHandle,
                                                                     ViUInt32 attributeID,
                                                                     ViConstString repeatedCapabilityId,
                                                                     ViInt32 bufferSize,
                                                                     ViChar repeatedCapabilityIdName_s[]) {
  return tvx::Boundary(instrumentHandle, [&] {
    // The buffer size is the fourth parameter here, after the capability identifier, hence 4 where
    // the listing above passes 3.
    const ViStatus status = CheckListingBuffer(instrumentHandle, bufferSize, 4);
    if (status < 0) return status;
    // This engine call takes the identifier itself, so no lookup comes first and an unknown
    // attribute is left for it to report.
    return ZrCore_GetAttributeRepCapValueNames(instrumentHandle, attributeID, repeatedCapabilityId, bufferSize,
                                               repeatedCapabilityIdName_s);
  });
}

}  // extern "C"
