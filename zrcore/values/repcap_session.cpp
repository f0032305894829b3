// The repCap operations that find the registered table through the session.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "attributes.h"
#include "errors.h"
#include "repcap.h"
#include "session.h"
#include "status.h"
#include "caller_text.h"

namespace {

// Turns a session handle into that session's repCap table and hands the table to the helpers that
// look up entries, resolve placeholders and build commands. The build function below installs the
// table on the session and the free function drops it. A session built from no rows holds no
// table, so a valid handle can still yield a null pointer here; callers must test the status, not
// the pointer, to tell a bad handle from an empty session.
const ZrRepCapTable* TableOf(ViSession handle, ViStatus& status) {
  ZrSession* session = ZrCoreInt_Session(handle);
  status = session ? VI_SUCCESS : ZR_ERROR_INVALID_SESSION;
  return session ? session->repCaps.get() : nullptr;
}

// Finds the attribute, its repCap, and checks that the attribute uses it.
ViStatus FindAttributeRepCap(ViSession handle, ViAttr attributeID, const char* repCapName,
                             const ZrRepCapEntry** entry) {
  ZrCoreAttribute* attribute = nullptr;
  ViStatus status = ZrCoreInt_FindAttribute(handle, attributeID, &attribute);
  if (status < 0) return status;
  status = FindRepCap(handle, repCapName, entry);
  if (status < 0) return status;
  // By now *entry has been through the lookup, so a failure here can leave it set; callers go by
  // the status alone.
  return ZrCoreInt_CheckAttributeRepCap(handle, *entry, attribute);
}

}  // namespace

ViStatus ZrCore_BuildRepCapTable(ViSession handle, const ZrCoreRepCap* rows) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // A second build is refused unless the session has reuseSession set, in which case the new rows
  // replace the old table.
  if (session->repCaps) {
    if (!session->reuseSession) {
      ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_REPCAP_TABLE_EXISTS, 0, "");
      return ZR_ERROR_REPCAP_TABLE_EXISTS;
    }
    // The old table goes before the new rows are read, so an empty list or a failed allocation
    // below leaves the session with no table.
    ZrCoreInt_FreeRepCapTable(handle);
  }
  ViInt32 count = 0;
  // The row list ends at the first null name, and null rows count as zero: rows named A and B
  // followed by a null name give 2.
  for (const ZrCoreRepCap* row = rows; row && row->name; ++row) ++count;
  // Stored ahead of the early return so that a count of zero reaches the attribute too.
  if (ZrCoreAttribute* countAttribute = session->attributes.findInTable(ZR_ATTR_CHANNEL_COUNT))
    ZrCoreInt_StoreInt32(countAttribute, count);
  if (count == 0) return VI_SUCCESS;
  // Running out of memory becomes a status here, so bad_alloc does not leave this function.
  try {
    session->repCaps = std::make_shared<ZrRepCapTable>(ZrCoreInt_CopyRepCapRows(rows));
  } catch (const std::bad_alloc&) {
    return ZR_ERROR_ALLOCATION;
  }
  return VI_SUCCESS;
}

ViStatus ZrCoreInt_FreeRepCapTable(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Gives up only the session's share of the table; with no table this does nothing and still
  // succeeds.
  session->repCaps.reset();
  return VI_SUCCESS;
}

ViStatus FindRepCap(ViSession handle, const char* name, const ZrRepCapEntry** entry) {
  ViStatus status;
  const ZrRepCapTable* table = TableOf(handle, status);
  if (status < 0) return status;
  return ZrCoreInt_FindRepCapIn(handle, table, name, entry);
}

ViStatus ZrCoreInt_ResolveRepCapPlaceholder(ViSession handle, const char* name, const char* selection,
                                            ViInt32 bufferSize, char* token) {
  ViStatus status;
  const ZrRepCapTable* table = TableOf(handle, status);
  if (status < 0) return status;
  return ZrCoreInt_ResolveRepCapPlaceholderIn(handle, table, name, selection, bufferSize, token);
}

ViStatus Zr_BuildAttrCommandString(ViSession handle, const ZrCoreAttribute* attribute, const char* selection,
                                   const char* command, std::string& built) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  ViStatus status;
  const ZrRepCapTable* table = TableOf(handle, status);
  // A bad handle stops only attributes whose usercaps is VI_TRUE; the others go on with a null
  // table.
  if (status < 0 && attribute->usercaps == VI_TRUE) return status;
  // Only a null command falls back to the attribute's own; an empty string counts as given.
  return ZrCoreInt_BuildCommandIn(handle, table, command ? command : attribute->command, attribute->usercaps,
                                  selection, built);
}

// Starts from the session itself, so there is no handle lookup and no invalid-session result.
ViStatus Zr_BuildAttrCommandString(ZrSession& session, const ZrCoreAttribute* attribute, const char* selection,
                                   const char* command, std::string& built) {
  if (!attribute) return ZR_ERROR_NULL_POINTER;
  return ZrCoreInt_BuildCommandIn(session.handle, session.repCaps.get(), command ? command : attribute->command,
                                  attribute->usercaps, selection, built);
}

ViStatus ZrCore_GetRepCapValueCount(ViSession handle, const char* name, ViInt32* count) {
  const ZrRepCapEntry* entry = nullptr;
  const ViStatus status = FindRepCap(handle, name, &entry);
  if (status < 0) return status;
  // Checked after the lookup, so an unknown name is reported ahead of a null count.
  if (!count) return ZR_ERROR_NULL_POINTER;
  *count = ZrCoreInt_ListItemCount(entry->valueNames.c_str(), ',');
  return VI_SUCCESS;
}

ViStatus ZrCore_GetAttributeRepCapName(ViSession handle, ViAttr attributeID, const char* repCapName, ViInt32 index,
                                       ViInt32 bufferSize, char* text) {
  const ZrRepCapEntry* entry = nullptr;
  const ViStatus status = FindAttributeRepCap(handle, attributeID, repCapName, &entry);
  if (status < 0) return status;
  return GetRepCapNameAtIndex(handle, entry, index, bufferSize, text);
}

ViStatus ZrCore_GetAttributeRepCapValueNames(ViSession handle, ViAttr attributeID, const char* repCapName,
                                             ViInt32 bufferSize, char* text) {
  const ZrRepCapEntry* entry = nullptr;
  const ViStatus status = FindAttributeRepCap(handle, attributeID, repCapName, &entry);
  if (status < 0) return status;
  if (!text) return ZR_ERROR_NULL_POINTER;
  ZrCore_CopyCut(text, bufferSize, entry->valueNames);
  return VI_SUCCESS;
}
