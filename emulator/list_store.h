// The lists that add and delete commands maintain on the unit (local DNS
// table, application table, FTP users, additional IPv4 addresses, IPv6
// prefixes and manual routes), answered by their catalog queries.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tvx::emu {

// One list: its commands and the shape of an entry. Headers are the resolved
// short forms the instrument logs.
struct ListSpec {
  const char* add = nullptr;      // one entry per command, its fields as parameters; null: read-only
  const char* remove = nullptr;   // by the entry's text, or by its 0-based index
  const char* catalog = nullptr;  // the entries, comma-separated
  // One letter per parameter of the add command: 's' a quoted string (answered
  // in double quotes), 't' a token or number (answered as sent).
  const char* fields = nullptr;
  // Positions of the fields the catalog answers, in order ("0234").
  const char* listed = nullptr;
  // Positions of the fields a delete with one text may name ("01": either).
  const char* named = nullptr;
};

// Ended by a row without a catalog.
extern const ListSpec kUnitLists[];

class ListStore {
 public:
  // False when `header` belongs to no list. Otherwise true, and `error` is 0
  // or the SCPI error the command raises.
  bool command(const std::string& header, const std::vector<std::string>& params, int& error);
  // False when `query` is no catalog of a list.
  bool query(const std::string& query, std::string& answer) const;
  void clear() { entries_.clear(); }

 private:
  using Entry = std::vector<std::string>;  // unquoted fields
  std::map<const ListSpec*, std::vector<Entry>> entries_;
};

}  // namespace tvx::emu
