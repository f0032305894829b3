// Repeated-capability lookups and command building on a given table. The
// session-level entry points are in repcap_session.cpp.
#include "repcap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "errors.h"
#include "status.h"
#include "caller_text.h"

namespace {

// Selection items are cut to this length before they are compared, so a longer value name can
// never be matched by a selection.
constexpr size_t kSelectionItemMax = 254;
constexpr size_t kPlaceholderNameMax = 4095;
constexpr ViInt32 kTokenBufferSize = 255;
constexpr ViInt32 kRepCapIdsBufferSize = 4096;

// Hands back the status it was given, so a caller can record the message and return in one
// statement.
ViStatus Report(ViSession handle, ViStatus status, const std::string& text) {
  ZrCore_SetErrorInfo(handle, VI_TRUE, status, 0, text.c_str());
  return status;
}

// Calls visit(item) for each comma-separated item until it returns true;
// returns the index of that item or -1.
template <typename Visit>
ViInt32 FindItem(std::string_view list, char separator, Visit visit) {
  ViInt32 index = 0;
  // An empty list still yields one visit, with an empty item at index 0. After a trailing
  // separator, start equals the list's size, which substr accepts and turns into a last empty
  // item.
  size_t start = 0;
  for (;;) {
    const size_t end = list.find(separator, start);
    const std::string_view item = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (visit(item)) return index;
    if (end == std::string_view::npos) return -1;
    start = end + 1;
    ++index;
  }
}

// Adds a recorded message to the silent ZrCoreInt_GetListItem, but only for an index out of range;
// other failures pass through unrecorded. For the list "1,2" and index 2, the count is 2 and the
// message gives the valid range 0..1.
ViStatus ItemAtIndex(ViSession handle, const char* caller, const char* countLabel, const std::string& list,
                     ViInt32 index, ViInt32 bufferSize, char* text) {
  const ViStatus status = ZrCoreInt_GetListItem(list.c_str(), ',', index, text, bufferSize, nullptr);
  if (status != ZR_ERROR_INDEX_OUT_OF_RANGE) return status;
  const ViInt32 count = ZrCoreInt_ListItemCount(list.c_str(), ',');
  return Report(handle, status,
                ZrCore_Format(kZrElaborationMax,
                              "%s: 0-based index %ld is out of range. Valid range: 0..%ld (%s count is %ld)", caller,
                              static_cast<long>(index), static_cast<long>(count - 1), countLabel,
                              static_cast<long>(count)));
}

}  // namespace

// Null counts as 0 items but an empty string as 1, which agrees with ZrCoreInt_GetListItem
// returning an empty item at index 0 of "".
ViInt32 ZrCoreInt_ListItemCount(const char* list, char separator) {
  if (!list) return 0;
  ViInt32 count = 1;
  for (const char* p = list; *p; ++p)
    if (*p == separator) ++count;
  return count;
}

ViStatus ZrCoreInt_GetListItem(const char* list, char separator, ViInt32 index, char* text, ViInt32 bufferSize,
                               ViInt32* offset) {
  if (bufferSize <= 0) return ZR_ERROR_INVALID_PARAMETER;
  if (!list || !text) return ZR_ERROR_NULL_POINTER;
  if (index < 0) return ZR_ERROR_INDEX_OUT_OF_RANGE;
  const char* start = list;
  // Steps over one separator per skipped item. In "a,b", index 2 passes the comma, then meets the
  // terminator and is out of range; in "a," index 1 is valid and empty.
  for (ViInt32 k = 0; k < index; ++k) {
    while (*start && *start != separator) ++start;
    if (!*start) return ZR_ERROR_INDEX_OUT_OF_RANGE;
    ++start;
  }
  const char* end = start;
  while (*end && *end != separator) ++end;
  ZrCore_CopyCut(text, bufferSize, std::string_view(start, static_cast<size_t>(end - start)));
  // Written only on success, and counted from the start of the list, not from the previous item.
  if (offset) *offset = static_cast<ViInt32>(start - list);
  return VI_SUCCESS;
}

// The texts are copied into strings, so the rows need not outlive the call. A null rows pointer
// gives an empty table; otherwise the nameless last row is what stops the loop.
ZrRepCapTable ZrCoreInt_CopyRepCapRows(const ZrCoreRepCap* rows) {
  ZrRepCapTable table;
  for (const ZrCoreRepCap* row = rows; row && row->name; ++row)
    table.entries.push_back({row->name, row->valueNames ? row->valueNames : "", row->commands ? row->commands : ""});
  return table;
}

// On success *entry points into the table's vector, so it holds only while that vector is left
// unchanged. The first of several equal names wins, a null table counts as not found, and entry
// may be null when only existence matters.
ViStatus ZrCoreInt_FindRepCapIn(ViSession handle, const ZrRepCapTable* table, const char* name,
                                const ZrRepCapEntry** entry) {
  if (!name || !*name) return Report(handle, ZR_ERROR_NULL_POINTER, "FindRepCap: repCapNameId is NULL or empty");
  if (table) {
    for (const ZrRepCapEntry& candidate : table->entries) {
      if (candidate.name == name) {
        if (entry) *entry = &candidate;
        return VI_SUCCESS;
      }
    }
  }
  return Report(handle, ZR_ERROR_INVALID_REPCAP_NAME,
                ZrCore_Format(kZrElaborationMax, "FindRepCap: repCapNameId '%s' not found", name));
}

ViStatus GetRepCapNameAtIndex(ViSession handle, const ZrRepCapEntry* entry, ViInt32 index, ViInt32 bufferSize,
                              char* text) {
  if (!entry) return ZR_ERROR_NULL_POINTER;
  return ItemAtIndex(handle, "GetRepCapNameAtIndex", "RepCapName", entry->valueNames, index, bufferSize, text);
}

ViStatus GetRepCapCmdAtIndex(ViSession handle, const ZrRepCapEntry* entry, ViInt32 index, ViInt32 bufferSize,
                             char* text) {
  if (!entry) return ZR_ERROR_NULL_POINTER;
  return ItemAtIndex(handle, "GetRepCapCmdAtIndex", "RepCapCmds", entry->commands, index, bufferSize, text);
}

ViStatus ZrCoreInt_ResolveRepCapPlaceholderIn(ViSession handle, const ZrRepCapTable* table, const char* name,
                                              const char* selection, ViInt32 bufferSize, char* token) {
  const ZrRepCapEntry* entry = nullptr;
  const ViStatus status = ZrCoreInt_FindRepCapIn(handle, table, name, &entry);
  if (status < 0) return status;

  // Index 0 is the fallback for an empty selection and for one without a match.
  ViInt32 index = 0;
  if (selection && *selection) {
    // Items naming another repCap's values are passed over; none matching picks the first value.
    FindItem(selection, ',', [&](std::string_view item) {
      item = item.substr(0, kSelectionItemMax);
      const ViInt32 found = FindItem(entry->valueNames, ',', [&](std::string_view value) { return value == item; });
      if (found < 0) return false;
      index = found;
      return true;
    });
  }
  // The index comes from valueNames but is applied to commands; if commands has fewer items, this
  // reports an index out of range.
  return GetRepCapCmdAtIndex(handle, entry, index, bufferSize, token);
}

ViStatus ZrCoreInt_BuildCommandIn(ViSession handle, const ZrRepCapTable* table, const char* command,
                                  ViBoolean usercaps, const char* selection, std::string& built) {
  std::string text;
  try {
    text = command ? command : "";
  } catch (const std::bad_alloc&) {
    return Report(handle, ZR_ERROR_ALLOCATION, "Zr_BuildAttrCommandString command malloc");
  }
  // Only VI_TRUE itself turns substitution on.
  if (usercaps == VI_TRUE) {
    for (ViInt32 pass = 0; pass < kZrMaxPlaceholderSubstitutions; ++pass) {
      // Each pass searches from the start of the text, so braces inside an inserted token are
      // expanded too; the pass limit keeps that from going on forever.
      const size_t open = text.find('{');
      if (open == std::string::npos) break;
      const size_t close = text.find('}', open + 1);
      // An opening brace without a closing one ends the substitution and stays in the command as
      // it is.
      if (close == std::string::npos) break;
      char token[kTokenBufferSize];
      try {
        const std::string name = text.substr(open + 1, std::min(close - open - 1, kPlaceholderNameMax));
        const ViStatus status = ZrCoreInt_ResolveRepCapPlaceholderIn(handle, table, name.c_str(), selection,
                                                                     kTokenBufferSize, token);
        if (status < 0) {
          // On failure the caller receives the text as far as it was expanded, with the unresolved
          // placeholder still in it.
          built.swap(text);
          return status;
        }
        // Must be worked out before the replacement, which changes the text's size and makes close
        // stale.
        const bool atEnd = close + 1 == text.size();
        // Replaces the braces along with the name: in "A{IMS}B" open is 1 and close is 5, so 5
        // characters give way to the token "2", leaving "A2B".
        text.replace(open, close - open + 1, token);
        if (atEnd) break;
      } catch (const std::bad_alloc&) {
        return Report(handle, ZR_ERROR_ALLOCATION, "Memory reallocation for attribute command");
      }
    }
  }
  built.swap(text);
  return VI_SUCCESS;
}

ViStatus ZrCoreInt_GetAttributeRepCapIds(ViSession handle, const ZrCoreAttribute* attribute, ViInt32 bufferSize,
                                         char* list) {
  if (!list || !attribute) return Report(handle, ZR_ERROR_NULL_POINTER, "");
  if (attribute->usercaps == VI_FALSE) return Report(handle, ZR_ERROR_NOT_REPCAP_ATTRIBUTE, "");
  // A terminator needs one byte; nothing fits a buffer of none.
  if (bufferSize <= 0) return ZR_ERROR_INVALID_PARAMETER;
  try {
    const std::string_view command = attribute->command ? attribute->command : "";
    std::string ids;
    size_t position = 0;
    for (;;) {
      const size_t open = command.find('{', position);
      if (open == std::string_view::npos) break;
      const size_t close = command.find('}', open + 1);
      if (close == std::string_view::npos) break;
      const std::string_view name = command.substr(open + 1, close - open - 1);
      // Each name is charged with a comma, and the last comma's byte later serves the terminator.
      // With bufferSize 8, "IMS" and "SUB" need 4 + 4 and fit exactly as "IMS,SUB". A name that
      // does not fit ends the list without an error and is never cut.
      if (ids.size() + name.size() + 1 > static_cast<size_t>(bufferSize)) break;
      ids.append(name);
      ids.push_back(',');
      position = close + 1;
    }
    if (!ids.empty()) ids.pop_back();
    memcpy(list, ids.c_str(), ids.size() + 1);
    return VI_SUCCESS;
  } catch (const std::bad_alloc&) {
    // Writable here because bufferSize was checked to be positive above.
    list[0] = '\0';
    return Report(handle, ZR_ERROR_ALLOCATION, "");
  }
}

// Works on the list from ZrCoreInt_GetAttributeRepCapIds, so a name that no longer fitted into
// that buffer counts as not allowed.
ViStatus ZrCoreInt_CheckAttributeRepCap(ViSession handle, const ZrRepCapEntry* entry,
                                        const ZrCoreAttribute* attribute) {
  if (!attribute || !entry) return Report(handle, ZR_ERROR_NULL_POINTER, "");
  if (attribute->usercaps == VI_FALSE)
    return Report(handle, ZR_ERROR_NOT_REPCAP_ATTRIBUTE,
                  "Attribute has no repCaps allowed (property usercaps is FALSE)");
  try {
    std::string ids(kRepCapIdsBufferSize, '\0');
    const ViStatus status = ZrCoreInt_GetAttributeRepCapIds(handle, attribute, kRepCapIdsBufferSize, ids.data());
    if (status < 0) return status;
    // Drops the padding zeros; without this the string would keep its full buffer length and the
    // empty test below could never succeed.
    ids.resize(strlen(ids.c_str()));
    if (ids.empty())
      return Report(handle, ZR_ERROR_NO_REPCAP_STRINGS,
                    ZrCore_Format(kZrMessageMax, "Attribute has empty RepCaps list, required repCapNameId: '%s'",
                                  entry->name.c_str()));
    if (ids.find(entry->name) == std::string::npos)
      return Report(handle, ZR_ERROR_REPCAP_NOT_ALLOWED,
                    ZrCore_Format(kZrMessageMax,
                                  "Required repCapNameId '%s' is not in the attribute's list of repCapIDs '%s'",
                                  entry->name.c_str(), ids.c_str()));
    return VI_SUCCESS;
  } catch (const std::bad_alloc&) {
    return Report(handle, ZR_ERROR_ALLOCATION, "");
  }
}
