// The engine's attribute table, a session's copy of an attribute table with its
// value buffers, the used-attributes cache, the texts that name an attribute in
// messages, and typed access to a record's value buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "attribute.h"
#include "vitypes.h"

// Engine attribute identifiers.
enum : ViAttr {
  ZR_ATTR_RANGE_CHECK = 1050002,
  ZR_ATTR_QUERY_INSTRUMENT_STATUS = 1050003,
  ZR_ATTR_CACHE = 1050004,
  ZR_ATTR_SIMULATE = 1050005,
  ZR_ATTR_DRIVER_SETUP = 1050007,
  ZR_ATTR_PRIMARY_ERROR = 1050101,
  ZR_ATTR_SECONDARY_ERROR = 1050102,
  ZR_ATTR_ERROR_ELABORATION = 1050103,
  ZR_ATTR_CHANNEL_COUNT = 1050203,
  ZR_ATTR_CLASS_DRIVER_PREFIX = 1050301,
  ZR_ATTR_SPECIFIC_DRIVER_PREFIX = 1050302,
  ZR_ATTR_SPECIFIC_DRIVER_LOCATOR = 1050303,
  ZR_ATTR_RESOURCE_DESCRIPTOR = 1050304,
  ZR_ATTR_LOGICAL_NAME = 1050305,
  ZR_ATTR_VISA_RM_SESSION = 1050321,
  ZR_ATTR_IO_SESSION = 1050322,
  ZR_ATTR_IO_SESSION_TYPE = 1050324,
  ZR_ATTR_SUPPORTED_INSTRUMENT_MODELS = 1050327,
  ZR_ATTR_GROUP_CAPABILITIES = 1050401,
  ZR_ATTR_FUNCTION_CAPABILITIES = 1050402,
  ZR_ATTR_ENGINE_MAJOR_VERSION = 1050501,
  ZR_ATTR_ENGINE_MINOR_VERSION = 1050502,
  ZR_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION = 1050503,
  ZR_ATTR_SPECIFIC_DRIVER_MINOR_VERSION = 1050504,
  ZR_ATTR_CLASS_DRIVER_MAJOR_VERSION = 1050505,
  ZR_ATTR_CLASS_DRIVER_MINOR_VERSION = 1050506,
  ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION = 1050510,
  ZR_ATTR_INSTRUMENT_MANUFACTURER = 1050511,
  ZR_ATTR_INSTRUMENT_MODEL = 1050512,
  ZR_ATTR_SPECIFIC_DRIVER_VENDOR = 1050513,
  ZR_ATTR_SPECIFIC_DRIVER_DESCRIPTION = 1050514,
  ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION = 1050515,
  ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION = 1050516,
  ZR_ATTR_CLASS_DRIVER_VENDOR = 1050517,
  ZR_ATTR_CLASS_DRIVER_DESCRIPTION = 1050518,
  ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MAJOR_VERSION = 1050519,
  ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MINOR_VERSION = 1050520,
  ZR_ATTR_SPECIFIC_DRIVER_REVISION = 1050551,
  ZR_ATTR_CLASS_DRIVER_REVISION = 1050552,
  ZR_ATTR_ENGINE_REVISION = 1050553,
  ZR_ATTR_SPECIFIC_DRIVER_BUILD_VERSION = 1050590,
  ZR_ATTR_INSTRUMENT_OPTIONS = 1050591,
  ZR_ATTR_OPC_CALLBACK = 1050602,
  ZR_ATTR_CHECK_STATUS_CALLBACK = 1050603,
  ZR_ATTR_OPC_TIMEOUT = 1051001,
};

constexpr size_t kZrEngineAttributeCount = 49;
// The engine's own rows, in table order; the driver's table starts with them.
extern const ZrCoreAttribute kZrEngineAttributes[kZrEngineAttributeCount];
// The same rows as the null-terminated list of row pointers a session copies.
const ZrCoreAttribute* const* ZrCoreInt_EngineAttributeTable();

// The first id of the driver's own attributes (the default setup reloads these).
constexpr ViAttr kZrDriverAttributeFirst = 1100000;

constexpr ViInt32 kZrAttributeCacheStep = 64;

// A session's copy of an attribute table: records in table order, each owning
// its value buffer (malloc'ed, so string buffers can grow), plus the
// used-attributes cache: parallel arrays of ids and record pointers.
// Positions by attribute id: open addressing over a power-of-two table, so a
// lookup costs a few instructions whatever the number of attributes.
class ZrIdIndex {
 public:
  // Forgets everything; room for `count` ids without growing.
  void reset(size_t count);
  // -1 when the id is not in the index.
  ViInt32 find(ViAttr id) const;
  // Keeps the first position of an id. False when memory runs out.
  bool insert(ViAttr id, ViInt32 position);

 private:
  struct Slot {
    ViAttr id;
    ViInt32 position;  // -1: empty
  };
  size_t home(ViAttr id) const { return (static_cast<size_t>(id) * 0x9E3779B1u) & (slots_.size() - 1); }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

class ZrAttributeList {
 public:
  ZrAttributeList() = default;
  ~ZrAttributeList();
  ZrAttributeList(const ZrAttributeList&) = delete;
  ZrAttributeList& operator=(const ZrAttributeList&) = delete;

  // table: null-terminated array of record pointers. 0 or 0xBFFC006E; on
  // failure `failure` names what could not be allocated.
  ViStatus load(const ZrCoreAttribute* const* table, const char** failure);
  void clear();

  std::vector<ZrCoreAttribute>& records() { return records_; }
  const std::vector<ZrCoreAttribute>& records() const { return records_; }
  ZrCoreAttribute* findInTable(ViAttr id);

  // Cache: the entries in first-use order.
  ZrCoreAttribute* findInCache(ViAttr id) const;
  // 0, or 0xBFFC006E with the elaboration text in `failure` (empty on the first allocation).
  ViStatus addToCache(ZrCoreAttribute* record, const char** failure);
  ViInt32 cacheCount() const { return cacheCount_; }
  ViInt32 cacheCapacity() const { return cacheCapacity_; }
  void clearCache();

 private:
  std::vector<ZrCoreAttribute> records_;
  ZrIdIndex tableIndex_;
  ZrIdIndex cacheIndex_;
  ViAttr* cacheIds_ = nullptr;
  ZrCoreAttribute** cacheRecords_ = nullptr;
  ViInt32 cacheCount_ = 0;
  ViInt32 cacheCapacity_ = 0;
};

const char* ZrCoreInt_DataTypeName(ViInt32 code);
// Strings and raw strings share their buffer rules.
bool ZrCoreInt_IsStringType(ViInt32 type);
// Writes the description into buffer (size bytes, always terminated when size > 0);
// returns a pointer to its terminator.
char* ZrCoreInt_DescribeAttribute(const ZrCoreAttribute* record, char* buffer, size_t size);
std::string ZrCoreInt_DescribeAttribute(const ZrCoreAttribute* record);
// Copies the value buffer into `out` by the record's type (see the sizes there).
ViStatus ZrCoreInt_CopyAttributeValue(const ZrCoreAttribute* record, void* out, ViInt32 bufferSize);

// ---- Typed value access (no checks against access or range) ----
ViInt32 ZrCoreInt_ValueInt32(const ZrCoreAttribute* record);
ViInt64 ZrCoreInt_ValueInt64(const ZrCoreAttribute* record);
ViReal64 ZrCoreInt_ValueReal64(const ZrCoreAttribute* record);
ViBoolean ZrCoreInt_ValueBoolean(const ZrCoreAttribute* record);
ViSession ZrCoreInt_ValueSession(const ZrCoreAttribute* record);
void* ZrCoreInt_ValueAddr(const ZrCoreAttribute* record);
// "" for a record without buffer.
const char* ZrCoreInt_ValueString(const ZrCoreAttribute* record);

void ZrCoreInt_StoreInt32(ZrCoreAttribute* record, ViInt32 value);
void ZrCoreInt_StoreInt64(ZrCoreAttribute* record, ViInt64 value);
void ZrCoreInt_StoreReal64(ZrCoreAttribute* record, ViReal64 value);
void ZrCoreInt_StoreBoolean(ZrCoreAttribute* record, ViBoolean value);
void ZrCoreInt_StoreSession(ZrCoreAttribute* record, ViSession value);
void ZrCoreInt_StoreAddr(ZrCoreAttribute* record, void* value);
// Grows the buffer when the text does not fit (defaultInt32 holds its size).
// 0, or 0xBFFC006E when it cannot grow (the old value stays).
ViStatus ZrCoreInt_StoreString(ZrCoreAttribute* record, const char* text);
// The table default into the value buffer; strings cut to the current buffer size.
void ZrCoreInt_LoadDefaultValue(ZrCoreAttribute* record, const ZrCoreAttribute& tableRow);
