/*
 * Keeps the entries that add and delete commands maintain and answers catalog queries from them,
 * all driven by one table of rows. command() looks for the row whose add or remove header matches,
 * checks the parameters and edits that row's entries; query() finds a row by its catalog header
 * and joins the listed fields with commas. Both use the row's address as the map key, so an entry
 * is found again only through the same static table. Nothing here locks, so concurrent calls must
 * be serialised by the caller.
 */
#include "list_store.h"

#include <algorithm>
#include <cstring>

#include "scpi_parser.h"

namespace tvx::emu {

// The digits in listed and named index into fields, one character each, so every digit must be
// smaller than the length of fields. The loops stop at the first row without a catalog, so the
// empty row has to stay last.
const ListSpec kUnitLists[] = {
    {.add = "CONF:DATA:CONT:DNS:LOC:ADD",
     .remove = "CONF:DATA:CONT:DNS:LOC:DEL",
     .catalog = "SENS:DATA:CONT:DNS:LOC:CAT?",
     .fields = "ss",
     .listed = "01",
     .named = "01"},
    {.add = "CONF:DATA:CONT:DNS:ASER:ADD",
     .remove = "CONF:DATA:CONT:DNS:ASER:DEL",
     .catalog = "SENS:DATA:CONT:DNS:ASER:CAT?",
     .fields = "sstt",
     .listed = "0123",
     .named = "0"},
    {.add = "CONF:DATA:CONT:FTP:USER:ADD",
     .remove = "CONF:DATA:CONT:FTP:USER:DEL",
     .catalog = "SENS:DATA:CONT:FTP:USER:CAT?",
     .fields = "ssttt",
     .listed = "0234",  // passwords are not listed
     .named = "0"},
    {.add = "CONF:DATA:CONT:IPVF:STAT:ADDR:ADD",
     .remove = "CONF:DATA:CONT:IPVF:STAT:ADDR:DEL",
     .catalog = "SENS:DATA:CONT:IPVF:STAT:ADDR:CAT?",
     .fields = "s",
     .listed = "0",
     .named = "0"},
    {.add = "CONF:DATA:CONT:IPVS:STAT:PREF:ADD",
     .remove = "CONF:DATA:CONT:IPVS:STAT:PREF:DEL",
     .catalog = "SENS:DATA:CONT:IPVS:STAT:PREF:CAT?",
     .fields = "s",
     .listed = "0",
     .named = "0"},
    {.add = "CONF:DATA:CONT:IPVS:MAN:ROUT:ADD",
     .remove = "CONF:DATA:CONT:IPVS:MAN:ROUT:DEL",
     .catalog = "SENS:DATA:CONT:IPVS:MAN:ROUT:CAT?",
     .fields = "ss",
     .listed = "01",
     .named = "0"},
    // What the unit finds for itself: nothing on an emulated LAN.
    {.catalog = "SENS:DATA:CONT:IPVF:AUT:ADDR:CAT?"},
    {.catalog = "SENS:DATA:CONT:IPVF:DHCP:ADDR:CAT?"},
    {.catalog = "SENS:DATA:CONT:IPVS:DHCP:PREF:CAT?"},
    {.catalog = "SENS:DATA:CONT:IPVS:AUT:PREF:CAT?"},
    {},
};

namespace {

// A parameter as the field it fills: strings unquoted, tokens upper case.
bool fieldValue(char kind, const std::string& param, std::string& value) {
  if (kind == 's') return unquote(param, value);
  value = upper(param);
  return true;
}

}  // namespace

// True means the header was recognised, even when error is set.
bool ListStore::command(const std::string& header, const std::vector<std::string>& params, int& error) {
  error = 0;
  for (const ListSpec* kind = kUnitLists; kind->catalog; ++kind) {
    if (!kind->add) continue;
    std::vector<Entry>& list = entries_[kind];
    if (header == kind->add) {
      const size_t count = strlen(kind->fields);
      if (params.size() != count) {
        // For fields "ss", one parameter is reported as missing and three are a syntax error.
        error = params.size() < count ? kErrMissingParameter : kErrSyntax;
        return true;
      }
      // The entry is built completely before the list is touched, so a bad later field leaves the
      // list as it was.
      Entry entry(count);
      for (size_t i = 0; i < count; ++i) {
        if (!fieldValue(kind->fields[i], params[i], entry[i])) {
          error = kErrDataType;
          return true;
        }
      }
      // An entry with the same first field is replaced, not doubled.
      auto same = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e[0] == entry[0]; });
      // Replacing in place keeps the entry's position, so the indexes a client may delete by do
      // not shift.
      if (same != list.end()) *same = std::move(entry);
      else list.push_back(std::move(entry));
      return true;
    }
    if (header == kind->remove) {
      if (params.empty()) {
        error = kErrMissingParameter;
        return true;
      }
      std::vector<std::string> texts(params.size());
      long long index = 0;
      // A single parameter that does not unquote is taken as an index. With two entries 0 and 1
      // are accepted and 2 is out of range; an empty list refuses every index.
      if (params.size() == 1 && !unquote(params[0], texts[0])) {
        if (!parseInteger(params[0], index) || index < 0 || index >= static_cast<long long>(list.size())) {
          error = kErrDataOutOfRange;
          return true;
        }
        list.erase(list.begin() + index);
        return true;
      }
      for (size_t i = 0; i < params.size(); ++i) {
        if (!unquote(params[i], texts[i])) {
          error = kErrDataType;
          return true;
        }
      }
      auto matches = [&](const Entry& e) {
        if (texts.size() == 1) {
          for (const char* f = kind->named; *f; ++f) {
            if (e[static_cast<size_t>(*f - '0')] == texts[0]) return true;
          }
          return false;
        }
        // Several texts are compared with the leading fields in order, so they may be fewer than
        // the entry has, but one too many never matches.
        for (size_t i = 0; i < texts.size(); ++i) {
          if (i >= e.size() || e[i] != texts[i]) return false;
        }
        return true;
      };
      // Only the first match in list order is deleted.
      auto found = std::find_if(list.begin(), list.end(), matches);
      if (found == list.end()) error = kErrDataOutOfRange;
      else list.erase(found);
      return true;
    }
  }
  return false;
}

bool ListStore::query(const std::string& query, std::string& answer) const {
  for (const ListSpec* kind = kUnitLists; kind->catalog; ++kind) {
    if (query != kind->catalog) continue;
    answer.clear();
    const auto it = entries_.find(kind);
    // A catalog whose list was never touched is still a known query: true with an empty answer.
    if (it == entries_.end()) return true;
    for (const Entry& entry : it->second) {
      for (const char* f = kind->listed; *f; ++f) {
        const size_t i = static_cast<size_t>(*f - '0');
        // Entries run on without a mark between them: two entries of a list with listed "01" give
        // four comma-separated values.
        if (!answer.empty()) answer += ',';
        answer += kind->fields[i] == 's' ? quote(entry[i], '"') : entry[i];
      }
    }
    return true;
  }
  return false;
}

}  // namespace tvx::emu
