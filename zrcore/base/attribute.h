// The attribute record: one row of the driver's constant attribute table, and
// (copied, with a value buffer) one entry of a session's attribute list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vitypes.h"

struct ZrCoreRangeTable;
struct ZrCoreAttribute;

// Data type codes; the names are what messages print.
enum : ViInt32 {
  ZR_VAL_INT32 = 1,
  ZR_VAL_INT64 = 2,
  ZR_VAL_REAL64 = 4,
  ZR_VAL_STRING = 5,
  ZR_VAL_ADDR = 10,
  ZR_VAL_SESSION = 11,
  ZR_VAL_BOOLEAN = 13,
  ZR_VAL_UNKNOWN_TYPE = 14,
  ZR_VAL_EVENT = 15,
  ZR_VAL_RAWSTRING = 16,
};

// Access codes.
enum : ViInt32 { ZR_ACCESS_READ_ONLY = 0, ZR_ACCESS_WRITE_ONLY = 1, ZR_ACCESS_READ_WRITE = 2 };

// Flag bits.
enum : ViUInt32 {
  ZR_VAL_NOT_SUPPORTED = 0x0001,
  ZR_VAL_FLAG_0004 = 0x0004,  // carried by most engine attributes, no effect
  ZR_VAL_NOT_USER_READABLE = 0x0008,
  ZR_VAL_NOT_USER_WRITABLE = 0x0010,
  ZR_VAL_HIDDEN = 0x0018,
  ZR_VAL_WAIT_AFTER_WRITE = 0x0080,
  ZR_VAL_FLAG_0400 = 0x0400,  // no effect, preserved
  ZR_VAL_NO_COERCION = 0x0800,
  ZR_VAL_OPC_SYNC = 0x2000,
  ZR_VAL_CALLBACKS_IN_SIMULATION = 0x4000,
  ZR_VAL_NO_STATUS_CHECK = 0x8000,
};

// Identifier bases.
// The two public bases are macros, as the public header defines them too.
#ifndef ZR_ENGINE_PUBLIC_ATTR_BASE
#define ZR_ENGINE_PUBLIC_ATTR_BASE 1050000L
#endif
#ifndef ZR_SPECIFIC_PUBLIC_ATTR_BASE
#define ZR_SPECIFIC_PUBLIC_ATTR_BASE 1150000L
#endif
enum : ViAttr {
  ZR_ENGINE_PRIVATE_ATTR_BASE = 1000000,
  ZR_SPECIFIC_PRIVATE_ATTR_BASE = 1100000,
  ZR_CLASS_PRIVATE_ATTR_BASE = 1200000,
  ZR_CLASS_PUBLIC_ATTR_BASE = 1250000,
};

using ZrReadCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute);
using ZrWriteCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute, void* value);
using ZrCheckCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute, void* value);
using ZrStatusCheckCallback = ViStatus (*)(ViSession session, ViStatus statusSoFar);
using ZrCoerceCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute, void* value);
using ZrRangeTableCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute,
                                          const ZrCoreRangeTable** rangeTable);
using ZrAccessCallback = ViStatus (*)(ViSession session, const char* repCap, ZrCoreAttribute* attribute,
                                      ViInt32 bufferSize, void* value);

// Fields in declaration order, so constant tables can be written with
// designated initialisers.
struct ZrCoreAttribute {
  ViInt32 id = 0;
  ViInt32 access = ZR_ACCESS_READ_WRITE;
  ViInt32 dataType = ZR_VAL_INT32;
  const ZrCoreRangeTable* rangeTable = nullptr;
  const char* command = nullptr;
  ViInt32 defaultInt32 = 0;       // for string types in the session copy: value buffer size
  ViReal64 defaultReal64 = 0.0;
  ViBoolean defaultBoolean = VI_FALSE;
  const char* defaultString = nullptr;
  ViSession defaultSession = 0;
  ViReal64 comparisonPrecision = 0.001;
  ZrReadCallback readCallback = nullptr;
  ZrWriteCallback writeCallback = nullptr;
  ZrCheckCallback checkCallback = nullptr;
  ZrStatusCheckCallback statusCheckCallback = nullptr;
  ZrCoerceCallback coerceCallback = nullptr;
  ZrRangeTableCallback rangeTableCallback = nullptr;
  ZrAccessCallback accessCallback = nullptr;
  ViUInt32 flags = 0;
  const char* supportedModels = nullptr;
  const char* requiredOptions = nullptr;
  void* value = nullptr;          // null in the constant table; the session copy owns it
  ViBoolean usercaps = VI_FALSE;  // the template holds placeholders to substitute
};
