/*
 * Builds a session's private copy of a constant attribute table and gives typed access to the
 * values in it. ZrAttributeList::load copies the rows, gives each record a zeroed value buffer and
 * indexes the records by id; defaults reach the buffers separately, through
 * ZrCoreInt_LoadDefaultValue. Both the table and the used-attributes cache find ids through a
 * ZrIdIndex, and the cache holds plain pointers into the record vector, so clearing the records
 * must drop the cache too. The free functions work on a single record: they describe it for
 * messages, copy its value out, or read and store it by type. For string types, defaultInt32 in
 * the session copy means the buffer size, and the load, store and default steps all rely on that.
 */
#include "attribute_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "format.h"
#include "status.h"
#include "caller_text.h"

namespace {

// All four sets include ZR_VAL_NO_STATUS_CHECK, and every engine row below uses one of them.
// kHidden blocks both directions, since 0x0018 is the not-readable bit 0x0008 plus the
// not-writable bit 0x0010.
constexpr ViUInt32 kNoCheck = ZR_VAL_NO_STATUS_CHECK;
constexpr ViUInt32 kPlain = ZR_VAL_NO_STATUS_CHECK | ZR_VAL_FLAG_0004;
constexpr ViUInt32 kHidden = ZR_VAL_NO_STATUS_CHECK | ZR_VAL_HIDDEN;
constexpr ViUInt32 kUnsupported = ZR_VAL_NO_STATUS_CHECK | ZR_VAL_NOT_SUPPORTED;

}  // namespace

// Fields a row leaves out take the struct's defaults, so a row without .access is read-write. The
// array size is fixed by kZrEngineAttributeCount: a surplus row does not compile, but a missing
// one does and leaves a record with id 0 at the end, so change the count together with the rows.
const ZrCoreAttribute kZrEngineAttributes[kZrEngineAttributeCount] = {
    {.id = ZR_ATTR_RANGE_CHECK, .dataType = ZR_VAL_BOOLEAN, .flags = kNoCheck},
    {.id = ZR_ATTR_QUERY_INSTRUMENT_STATUS, .dataType = ZR_VAL_BOOLEAN, .flags = kNoCheck},
    {.id = ZR_ATTR_CACHE, .dataType = ZR_VAL_BOOLEAN, .flags = kNoCheck},
    {.id = ZR_ATTR_SIMULATE, .dataType = ZR_VAL_BOOLEAN, .flags = kNoCheck},
    {.id = 1050006, .dataType = ZR_VAL_BOOLEAN, .flags = kUnsupported},
    {.id = 1050021, .dataType = ZR_VAL_BOOLEAN, .flags = kUnsupported},
    {.id = 1050022, .dataType = ZR_VAL_BOOLEAN, .flags = kUnsupported},
    {.id = 1050023, .dataType = ZR_VAL_BOOLEAN, .flags = kUnsupported | ZR_VAL_NO_COERCION},
    {.id = ZR_ATTR_CLASS_DRIVER_DESCRIPTION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_PREFIX, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_VENDOR, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_REVISION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_DESCRIPTION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_LOCATOR, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_VENDOR, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_SUPPORTED_INSTRUMENT_MODELS, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_GROUP_CAPABILITIES, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_FUNCTION_CAPABILITIES, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MAJOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_MAJOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MINOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_CLASS_DRIVER_MINOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_PREFIX, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_REVISION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_CHANNEL_COUNT, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_DRIVER_SETUP, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_INSTRUMENT_MANUFACTURER, .dataType = ZR_VAL_STRING, .defaultString = "Orvanta", .flags = kPlain},
    {.id = ZR_ATTR_INSTRUMENT_MODEL, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_INSTRUMENT_OPTIONS, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_RESOURCE_DESCRIPTOR, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_LOGICAL_NAME, .access = ZR_ACCESS_READ_ONLY, .dataType = ZR_VAL_STRING, .flags = kUnsupported},
    {.id = ZR_ATTR_PRIMARY_ERROR, .dataType = ZR_VAL_INT32, .flags = kNoCheck},
    {.id = ZR_ATTR_SECONDARY_ERROR, .dataType = ZR_VAL_INT32, .flags = kNoCheck},
    {.id = ZR_ATTR_ERROR_ELABORATION, .dataType = ZR_VAL_STRING, .flags = kHidden},
    {.id = ZR_ATTR_VISA_RM_SESSION, .dataType = ZR_VAL_SESSION, .flags = kHidden},
    {.id = ZR_ATTR_IO_SESSION, .dataType = ZR_VAL_SESSION, .flags = kPlain},
    {.id = ZR_ATTR_IO_SESSION_TYPE, .dataType = ZR_VAL_STRING, .flags = kUnsupported | ZR_VAL_FLAG_0004},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_MINOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_SPECIFIC_DRIVER_BUILD_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_ENGINE_MAJOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_ENGINE_MINOR_VERSION, .dataType = ZR_VAL_INT32, .flags = kPlain},
    {.id = ZR_ATTR_ENGINE_REVISION, .dataType = ZR_VAL_STRING, .flags = kPlain},
    {.id = ZR_ATTR_OPC_CALLBACK, .dataType = ZR_VAL_ADDR, .flags = kHidden},
    {.id = ZR_ATTR_CHECK_STATUS_CALLBACK, .dataType = ZR_VAL_ADDR, .flags = kHidden},
    {.id = ZR_ATTR_OPC_TIMEOUT, .dataType = ZR_VAL_INT32, .flags = kHidden},
};

// The pointer list is filled once, on the first call, and shared by all later callers; C++ makes
// that initialisation of a local static thread-safe.
const ZrCoreAttribute* const* ZrCoreInt_EngineAttributeTable() {
  static const ZrCoreAttribute* const* table = [] {
    // One element more than there are rows: static zero-initialisation leaves the last pointer
    // null, which is the terminator load() counts up to.
    static const ZrCoreAttribute* rows[kZrEngineAttributeCount + 1] = {};
    for (size_t i = 0; i < kZrEngineAttributeCount; ++i) rows[i] = &kZrEngineAttributes[i];
    return rows;
  }();
  return table;
}

namespace {


// Gives the initial buffer size for a record. A string gets room for its default text and the
// terminator, so "Orvanta" needs 8 bytes and a missing default 1. A boolean gets 4 bytes although
// fewer are copied out. The 8-byte default covers 64-bit integers, reals and addresses, and also
// any type code not named here.
size_t ValueBufferSize(const ZrCoreAttribute& record) {
  switch (record.dataType) {
    case ZR_VAL_INT32:
    case ZR_VAL_SESSION:
    case ZR_VAL_BOOLEAN:
      return 4;
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING:
      return record.defaultString ? strlen(record.defaultString) + 1 : 1;
    default:
      return 8;
  }
}

// Returns zero when there is no record or no buffer. T is not compared with dataType, so the
// caller has to pick the matching accessor: an 8-byte read from the 4-byte buffer of an INT32
// record would run past its end. memcpy keeps the access free of alignment and aliasing
// assumptions about the untyped buffer.
template <typename T>
T ReadValue(const ZrCoreAttribute* record) {
  T value{};
  if (record && record->value) memcpy(&value, record->value, sizeof value);
  return value;
}

// Drops the value silently when there is no record or buffer. As with reading, T must fit the
// buffer made for the record's type.
template <typename T>
void WriteValue(ZrCoreAttribute* record, T value) {
  if (record && record->value) memcpy(record->value, &value, sizeof value);
}

struct ZrTypeName {
  ViInt32 code;
  const char* name;
};

constexpr ZrTypeName kTypeNames[] = {
    {.code = ZR_VAL_UNKNOWN_TYPE, .name = "ZR_VAL_UNKNOWN_TYPE"},
    {.code = ZR_VAL_INT32, .name = "ZR_VAL_INT32"},
    {.code = ZR_VAL_INT64, .name = "ZR_VAL_INT64"},
    {.code = ZR_VAL_REAL64, .name = "ZR_VAL_REAL64"},
    {.code = ZR_VAL_STRING, .name = "ZR_VAL_STRING"},
    {.code = ZR_VAL_ADDR, .name = "ZR_VAL_ADDR"},
    {.code = ZR_VAL_SESSION, .name = "ZR_VAL_SESSION"},
    {.code = ZR_VAL_BOOLEAN, .name = "ZR_VAL_BOOLEAN"},
    {.code = ZR_VAL_EVENT, .name = "ZR_VAL_EVENT"},
    {.code = ZR_VAL_RAWSTRING, .name = "ZR_VAL_RAWSTRING"},
};

struct ZrIdBase {
  // One above base, so an id equal to a base belongs to the range below it: 1250000 is described
  // as ZR_CLASS_PRIVATE_ATTR_BASE plus 50000.
  ViAttr first;  // lowest id of the range
  ViAttr base;
  // Must take a long (the offset from base) and then a string (the command suffix), in that order,
  // because one call formats all the rows.
  const char* format;
};

// Highest range first; the spacing around "+" differs on purpose.
constexpr ZrIdBase kIdBases[] = {
    {.first = 1250001, .base = ZR_CLASS_PUBLIC_ATTR_BASE, .format = "Attribute ID ZR_CLASS_PUBLIC_ATTR_BASE + %ld%s"},
    {.first = 1200001, .base = ZR_CLASS_PRIVATE_ATTR_BASE, .format = "Attribute ID ZR_CLASS_PRIVATE_ATTR_BASE +%ld%s"},
    {.first = 1150001, .base = ZR_SPECIFIC_PUBLIC_ATTR_BASE, .format = "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +%ld%s"},
    {.first = 1100001,
     .base = ZR_SPECIFIC_PRIVATE_ATTR_BASE,
     .format = "Attribute ID ZR_SPECIFIC_PRIVATE_ATTR_BASE + %ld%s"},
    {.first = 1050001, .base = ZR_ENGINE_PUBLIC_ATTR_BASE, .format = "Attribute ID ZR_ENGINE_PUBLIC_ATTR_BASE + %ld%s"},
    {.first = 1000001, .base = ZR_ENGINE_PRIVATE_ATTR_BASE, .format = "Attribute ID ZR_ENGINE_PRIVATE_ATTR_BASE + %ld%s"},
};

}  // namespace

ZrAttributeList::~ZrAttributeList() { clear(); }

// Invalidates every record pointer handed out by the find methods or held in the cache.
void ZrAttributeList::clear() {
  for (ZrCoreAttribute& record : records_) {
    // Records hold their buffers as raw pointers and have no destructor, so emptying the vector
    // alone would leak them. Buffers that were never allocated are null, which free() accepts.
    free(record.value);
    record.value = nullptr;
  }
  records_.clear();
  tableIndex_.reset(0);
  clearCache();
}

// Frees the two arrays but not the records they point to, which belong to records_. The zero
// capacity sends the next addToCache down its first-allocation path.
void ZrAttributeList::clearCache() {
  free(cacheIds_);
  free(cacheRecords_);
  cacheIds_ = nullptr;
  cacheRecords_ = nullptr;
  cacheCount_ = 0;
  cacheCapacity_ = 0;
  cacheIndex_.reset(0);
}

// Replaces whatever was loaded before. A null table counts as empty and succeeds with no records.
// Any allocation failure leaves the list empty, not half loaded.
ViStatus ZrAttributeList::load(const ZrCoreAttribute* const* table, const char** failure) {
  clear();
  size_t count = 0;
  while (table && table[count]) ++count;
  try {
    // Sized once, before any pointer to a record is given out. Growing the vector later would move
    // the records and leave the cache pointing at freed memory.
    records_.resize(count);
  } catch (const std::bad_alloc&) {
    if (failure) *failure = "Allocation of memory for Attributes list";
    return ZR_ERROR_ALLOCATION;
  }
  for (size_t i = 0; i < count; ++i) {
    ZrCoreAttribute& record = records_[i];
    record = *table[i];
    // The row copy brings the table's value pointer along; it is cleared first so that a clear()
    // after a failed calloc frees nothing the session does not own.
    record.value = nullptr;
    size_t size = ValueBufferSize(record);
    // Zeroed memory makes numbers 0 and strings empty. The default text has determined the size
    // but is not copied here.
    record.value = calloc(1, size);
    if (!record.value) {
      if (failure) *failure = "Allocation of memory for Attribute values";
      clear();
      return ZR_ERROR_ALLOCATION;
    }
    // From here on the field holds the buffer size for string records. Their numeric default is
    // overwritten in the copy, while the table row keeps its own.
    if (ZrCoreInt_IsStringType(record.dataType)) record.defaultInt32 = static_cast<ViInt32>(size);
  }
  try {
    // Reserves room for all ids up front, so none of the inserts below has to grow the index and
    // their results need no check.
    tableIndex_.reset(count);
  } catch (const std::bad_alloc&) {
    if (failure) *failure = "Allocation of memory for Attributes list";
    clear();
    return ZR_ERROR_ALLOCATION;
  }
  // The first row of an id wins, as a scan of the table would find it.
  for (size_t i = 0; i < count; ++i) tableIndex_.insert(static_cast<ViAttr>(records_[i].id), static_cast<ViInt32>(i));
  return 0;
}

// Picks a power of two of at least 16 and at least twice count: 8 ids give 16 slots, 49 ids give
// 128. The power of two lets a mask replace the modulo, and the spare half keeps probe runs short.
void ZrIdIndex::reset(size_t count) {
  used_ = 0;
  // Releases the storage without allocating, so clear(), and with it the destructor, cannot throw
  // here.
  if (count == 0) {
    std::vector<Slot>().swap(slots_);  // nothing to allocate
    return;
  }
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  slots_.assign(size, Slot{.id = 0, .position = -1});
}

// Linear probing from the id's home slot, wrapping at the end. The first empty slot proves the id
// absent, which holds because ids are never removed one by one. The loop ends because insert()
// keeps at least half of the slots empty.
ViInt32 ZrIdIndex::find(ViAttr id) const {
  // Without slots the mask would wrap to all ones and the probe would index an empty vector.
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = home(id);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position < 0) return -1;
    if (slot.id == id) return slot.position;
  }
}

// True means the id is in the index, not that this position was stored: for an id already present
// the earlier position stays.
bool ZrIdIndex::insert(ViAttr id, ViInt32 position) {
  try {
    // Grows before the table would be more than half full. With 8 ids in 16 slots the ninth gives
    // 18 > 16, and reset(16) makes 32 slots; an empty index starts with reset(1), which makes 16.
    if (2 * (used_ + 1) > slots_.size()) {
      std::vector<Slot> old;
      old.swap(slots_);
      // Saved because reset() sets used_ to 0; the nested inserts count the ids again. They cannot
      // recurse further, as the new table has room for them all.
      const size_t held = used_;
      reset(held + 1 > old.size() ? held + 1 : old.size());
      for (const Slot& slot : old)
        if (slot.position >= 0) insert(slot.id, slot.position);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t mask = slots_.size() - 1;
  for (size_t i = home(id);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position >= 0) {
      if (slot.id == id) return true;
      continue;
    }
    slot = Slot{.id = id, .position = position};
    ++used_;
    return true;
  }
}

// The pointer stays valid until the next load() or clear().
ZrCoreAttribute* ZrAttributeList::findInTable(ViAttr id) {
  const ViInt32 position = tableIndex_.find(id);
  return position < 0 ? nullptr : &records_[static_cast<size_t>(position)];
}

ZrCoreAttribute* ZrAttributeList::findInCache(ViAttr id) const {
  const ViInt32 position = cacheIndex_.find(id);
  return position < 0 ? nullptr : cacheRecords_[position];
}

// Appends without looking for the id first. Adding an id twice takes a second array entry, while
// findInCache keeps returning the first, so look it up before adding. The record must not be null
// and must outlive the cache entry.
ViStatus ZrAttributeList::addToCache(ZrCoreAttribute* record, const char** failure) {
  if (cacheCapacity_ == 0) {
    auto* ids = static_cast<ViAttr*>(malloc(sizeof(ViAttr) * kZrAttributeCacheStep));
    auto* records = static_cast<ZrCoreAttribute**>(malloc(sizeof(ZrCoreAttribute*) * kZrAttributeCacheStep));
    if (!ids || !records) {
      free(ids);
      free(records);
      if (failure) *failure = "";
      return ZR_ERROR_ALLOCATION;
    }
    cacheIds_ = ids;
    cacheRecords_ = records;
    cacheCapacity_ = kZrAttributeCacheStep;
  } else if (cacheCount_ >= cacheCapacity_) {
    // Grows by a fixed step: the 65th entry raises the capacity from 64 to 128.
    size_t grown = static_cast<size_t>(cacheCapacity_) + kZrAttributeCacheStep;
    auto* records = static_cast<ZrCoreAttribute**>(realloc(cacheRecords_, sizeof(ZrCoreAttribute*) * grown));
    if (!records) {
      if (failure) *failure = "Cache for used attributes cache->attrs";
      return ZR_ERROR_ALLOCATION;
    }
    // Stored at once because realloc may have freed the old block. If the ids array then fails to
    // grow, the capacity still has its old value, which both arrays satisfy.
    cacheRecords_ = records;
    auto* ids = static_cast<ViAttr*>(realloc(cacheIds_, sizeof(ViAttr) * grown));
    if (!ids) {
      if (failure) *failure = "Cache for used attributes cache->IDs";
      return ZR_ERROR_ALLOCATION;
    }
    cacheIds_ = ids;
    cacheCapacity_ = static_cast<ViInt32>(grown);
  }
  // Indexed before the arrays and the count are touched, so a failure here adds no entry. The
  // position is the old count, the slot filled just below.
  if (!cacheIndex_.insert(static_cast<ViAttr>(record->id), cacheCount_)) {
    if (failure) *failure = "Cache for used attributes cache->IDs";
    return ZR_ERROR_ALLOCATION;
  }
  cacheIds_[cacheCount_] = static_cast<ViAttr>(record->id);
  cacheRecords_[cacheCount_] = record;
  ++cacheCount_;
  return 0;
}

const char* ZrCoreInt_DataTypeName(ViInt32 code) {
  for (const ZrTypeName& row : kTypeNames)
    if (row.code == code) return row.name;
  return "ZR_VAL_UNKNOWN_TYPE";
}

// Id 1050005 without a command gives "Attribute ID ZR_ENGINE_PUBLIC_ATTR_BASE + 5". An id below
// 1000001 matches no range and gives an empty string.
std::string ZrCoreInt_DescribeAttribute(const ZrCoreAttribute* record) {
  if (!record) return "<NULL>";
  std::string suffix;
  if (record->command && *record->command)
    suffix = ZrCore_Format(kZrMessageMax, ", SCPI cmd '%s'", record->command);
  ViAttr id = static_cast<ViAttr>(record->id);
  // The first match wins, so the ranges must stay in descending order; with the lowest first,
  // every id from 1000001 up would be named after the engine private base.
  for (const ZrIdBase& range : kIdBases) {
    if (id >= range.first)
      return ZrCore_Format(kZrElaborationMax, range.format, static_cast<long>(id - range.base), suffix.c_str());
  }
  return std::string();
}

// Cuts the text to size - 1 characters. Returning the terminator lets a caller append more text
// there. With a null buffer or size 0 nothing is written and buffer itself comes back.
char* ZrCoreInt_DescribeAttribute(const ZrCoreAttribute* record, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  std::string text = ZrCoreInt_DescribeAttribute(record);
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return buffer + length;
}

// A null out is a successful no-op, tested even before the record. bufferSize matters for strings
// alone; for other types out must be large enough for the type. The fixed-size copies read
// record->value directly and need a loaded record, whereas the address and string cases go through
// accessors that tolerate a missing buffer.
ViStatus ZrCoreInt_CopyAttributeValue(const ZrCoreAttribute* record, void* out, ViInt32 bufferSize) {
  if (!out) return 0;
  if (!record) return ZR_ERROR_NULL_POINTER;
  switch (record->dataType) {
    case ZR_VAL_INT32:
    case ZR_VAL_SESSION:
      memcpy(out, record->value, 4);
      return 0;
    case ZR_VAL_INT64:
    case ZR_VAL_REAL64:
      memcpy(out, record->value, 8);
      return 0;
    case ZR_VAL_ADDR:
      // An address is stored in 8 bytes; the caller's variable is a pointer.
      *static_cast<void**>(out) = ZrCoreInt_ValueAddr(record);
      return 0;
    case ZR_VAL_BOOLEAN:
      // Copies the 2 bytes of a ViBoolean, although the buffer has 4; copying all 4 would
      // overwrite memory behind the caller's variable.
      memcpy(out, record->value, 2);
      return 0;
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING: {
      ZrCore_CopyCut(static_cast<char*>(out), bufferSize, ZrCoreInt_ValueString(record));
      return 0;
    }
    default:
      return ZR_ERROR_INVALID_TYPE;
  }
}

ViInt32 ZrCoreInt_ValueInt32(const ZrCoreAttribute* record) { return ReadValue<ViInt32>(record); }
ViInt64 ZrCoreInt_ValueInt64(const ZrCoreAttribute* record) { return ReadValue<ViInt64>(record); }
ViReal64 ZrCoreInt_ValueReal64(const ZrCoreAttribute* record) { return ReadValue<ViReal64>(record); }
ViBoolean ZrCoreInt_ValueBoolean(const ZrCoreAttribute* record) { return ReadValue<ViBoolean>(record); }
ViSession ZrCoreInt_ValueSession(const ZrCoreAttribute* record) { return ReadValue<ViSession>(record); }
void* ZrCoreInt_ValueAddr(const ZrCoreAttribute* record) { return ReadValue<void*>(record); }

// Returns the record's own buffer, not a copy. The pointer goes stale when a longer string is
// stored or the list is cleared.
const char* ZrCoreInt_ValueString(const ZrCoreAttribute* record) {
  if (!record || !record->value || !ZrCoreInt_IsStringType(record->dataType)) return "";
  return static_cast<const char*>(record->value);
}

void ZrCoreInt_StoreInt32(ZrCoreAttribute* record, ViInt32 value) { WriteValue(record, value); }
void ZrCoreInt_StoreInt64(ZrCoreAttribute* record, ViInt64 value) { WriteValue(record, value); }
void ZrCoreInt_StoreReal64(ZrCoreAttribute* record, ViReal64 value) { WriteValue(record, value); }
void ZrCoreInt_StoreBoolean(ZrCoreAttribute* record, ViBoolean value) { WriteValue(record, value); }
void ZrCoreInt_StoreSession(ZrCoreAttribute* record, ViSession value) { WriteValue(record, value); }
void ZrCoreInt_StoreAddr(ZrCoreAttribute* record, void* value) { WriteValue(record, value); }

// Meant for string records, since defaultInt32 is taken as the buffer size; in other types it is a
// numeric default. Null text is stored as an empty string. The buffer grows to exactly the size
// needed and never shrinks: "ABCDEFGHIJ" in an 8-byte buffer makes it 11 bytes, and a shorter text
// later leaves it at 11.
ViStatus ZrCoreInt_StoreString(ZrCoreAttribute* record, const char* text) {
  if (!record) return ZR_ERROR_NULL_POINTER;
  if (!text) text = "";
  size_t needed = strlen(text) + 1;
  // The size must fit the signed 32-bit defaultInt32.
  if (needed > 0x7FFFFFFF) return ZR_ERROR_DATA_TOO_LONG;
  // The sign test comes first because a negative size cast to size_t would look huge and suppress
  // the growth.
  if (!record->value || record->defaultInt32 < 0 || needed > static_cast<size_t>(record->defaultInt32)) {
    void* grown = realloc(record->value, needed);
    if (!grown) return ZR_ERROR_ALLOCATION;
    record->value = grown;
    record->defaultInt32 = static_cast<ViInt32>(needed);
  }
  // memmove because text may point into this same buffer, for example at the tail of the current
  // value. Such a tail fits the present size, so the realloc above has not moved it.
  memmove(record->value, text, needed);
  return 0;
}

// Reads the defaults from the table row, because a string record's own defaultInt32 now holds its
// buffer size. Types without a case here, such as INT64, SESSION and ADDR, keep their current
// value.
void ZrCoreInt_LoadDefaultValue(ZrCoreAttribute* record, const ZrCoreAttribute& tableRow) {
  if (!record || !record->value) return;
  switch (record->dataType) {
    case ZR_VAL_INT32:
      ZrCoreInt_StoreInt32(record, tableRow.defaultInt32);
      break;
    case ZR_VAL_REAL64:
      ZrCoreInt_StoreReal64(record, tableRow.defaultReal64);
      break;
    case ZR_VAL_BOOLEAN:
      ZrCoreInt_StoreBoolean(record, tableRow.defaultBoolean);
      break;
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING: {
      size_t size = record->defaultInt32 > 0 ? static_cast<size_t>(record->defaultInt32) : 0;
      // Guards the size - 1 below, which would wrap around for 0.
      if (size == 0) break;
      const char* text = tableRow.defaultString ? tableRow.defaultString : "";
      // Never grows the buffer. A freshly loaded "Orvanta" has size 8, so all 7 characters are
      // copied and the terminator goes to index 7.
      size_t length = strnlen(text, size - 1);
      memcpy(record->value, text, length);
      static_cast<char*>(record->value)[length] = '\0';
      break;
    }
    default:
      break;
  }
}

bool ZrCoreInt_IsStringType(ViInt32 type) { return type == ZR_VAL_STRING || type == ZR_VAL_RAWSTRING; }
