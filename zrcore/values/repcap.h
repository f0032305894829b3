// Repeated capabilities: named dimensions (IMS server, subscriber, measurement
// instance, ...) whose value names pick the command token that replaces a
// {placeholder} in an attribute's command template. The driver's table is
// constant data, one row per repCap, ended by a row without a name:
//
//   constexpr ZrCoreRepCap kRepCaps[] = {
//       {.name = "IMS", .valueNames = "IMS1,IMS2", .commands = "1,2"},
//       {},
//   };
#pragma once

#include <string>
#include <vector>

#include "attribute.h"
#include "vitypes.h"

struct ZrSession;  // session.h

struct ZrCoreRepCap {
  const char* name = nullptr;        // matched exactly (case-sensitive)
  const char* valueNames = nullptr;  // comma-separated, in order
  const char* commands = nullptr;    // comma-separated, parallel to valueNames
};

// One registered repCap: the session's own copies of the three texts.
struct ZrRepCapEntry {
  std::string name;
  std::string valueNames;
  std::string commands;
};

// The session's registered repeated capabilities (ZrSession::repCaps).
struct ZrRepCapTable {
  std::vector<ZrRepCapEntry> entries;
};

constexpr ViInt32 kZrMaxPlaceholderSubstitutions = 10;

// Number of items of a comma list: 1 plus the number of separators.
ViInt32 ZrCoreInt_ListItemCount(const char* list, char separator);

// Copies the index-th item (cut to bufferSize - 1 characters); *offset, when
// asked, receives the item's start. No message is recorded.
ViStatus ZrCoreInt_GetListItem(const char* list, char separator, ViInt32 index, char* text, ViInt32 bufferSize,
                               ViInt32* offset);

// Copies the rows up to the one with a null name (null texts are taken as empty).
ZrRepCapTable ZrCoreInt_CopyRepCapRows(const ZrCoreRepCap* rows);

// Registration at session start; a reused session's table is replaced.
ViStatus ZrCore_BuildRepCapTable(ViSession handle, const ZrCoreRepCap* rows);
ViStatus ZrCoreInt_FreeRepCapTable(ViSession handle);

// Lookups on a given table; errors are recorded for the handle.
ViStatus ZrCoreInt_FindRepCapIn(ViSession handle, const ZrRepCapTable* table, const char* name,
                                const ZrRepCapEntry** entry);
ViStatus ZrCoreInt_ResolveRepCapPlaceholderIn(ViSession handle, const ZrRepCapTable* table, const char* name,
                                              const char* selection, ViInt32 bufferSize, char* token);
// Substitutes the placeholders of command (at most 10, left to right) when
// usercaps is VI_TRUE; otherwise the command is copied unchanged.
ViStatus ZrCoreInt_BuildCommandIn(ViSession handle, const ZrRepCapTable* table, const char* command,
                                  ViBoolean usercaps, const char* selection, std::string& built);

// The same through the session's registered table.
ViStatus FindRepCap(ViSession handle, const char* name, const ZrRepCapEntry** entry);
ViStatus ZrCoreInt_ResolveRepCapPlaceholder(ViSession handle, const char* name, const char* selection,
                                            ViInt32 bufferSize, char* token);
// command null means the attribute's template. The built command is owned by
// the caller's string.
ViStatus Zr_BuildAttrCommandString(ViSession handle, const ZrCoreAttribute* attribute, const char* selection,
                                   const char* command, std::string& built);
ViStatus Zr_BuildAttrCommandString(ZrSession& session, const ZrCoreAttribute* attribute, const char* selection,
                                   const char* command, std::string& built);

ViStatus GetRepCapNameAtIndex(ViSession handle, const ZrRepCapEntry* entry, ViInt32 index, ViInt32 bufferSize,
                              char* text);
ViStatus GetRepCapCmdAtIndex(ViSession handle, const ZrRepCapEntry* entry, ViInt32 index, ViInt32 bufferSize,
                             char* text);
ViStatus ZrCore_GetRepCapValueCount(ViSession handle, const char* name, ViInt32* count);

// The repCap names that the attribute's template uses, in template order,
// comma-separated, within bufferSize characters including the terminator.
ViStatus ZrCoreInt_GetAttributeRepCapIds(ViSession handle, const ZrCoreAttribute* attribute, ViInt32 bufferSize,
                                         char* list);
// Succeeds when the attribute's template names the repCap (a substring test).
ViStatus ZrCoreInt_CheckAttributeRepCap(ViSession handle, const ZrRepCapEntry* entry,
                                        const ZrCoreAttribute* attribute);

// For an attribute and one of its repCaps: the value name at the 0-based index.
ViStatus ZrCore_GetAttributeRepCapName(ViSession handle, ViAttr attributeID, const char* repCapName, ViInt32 index,
                                       ViInt32 bufferSize, char* text);
// For an attribute and one of its repCaps: the whole value-name list, cut to bufferSize - 1.
ViStatus ZrCore_GetAttributeRepCapValueNames(ViSession handle, ViAttr attributeID, const char* repCapName,
                                             ViInt32 bufferSize, char* text);
