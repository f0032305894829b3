// What the IMS servers keep beyond plain settings: the numbered P-CSCF,
// subscriber and virtual-subscriber tabs that add and delete commands
// maintain and the catalogs list, and the server status, which follows the
// server's service state.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "settings_store.h"

namespace tvx::emu {

class ImsStore {
 public:
  // False when `header` adds or deletes no tab. Otherwise true, and `error` is
  // 0 or the SCPI error the command raises.
  bool command(const std::string& header, int& error);
  // False when `query` is no catalog or status of a server.
  bool query(const std::string& query, const SettingsStore& settings, std::string& answer) const;
  void clear() { tabs_.clear(); }

 private:
  // (server, kind) -> the tab numbers present
  std::map<std::pair<int, size_t>, std::set<int>> tabs_;
};

}  // namespace tvx::emu
