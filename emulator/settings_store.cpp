/*
 * Keeps configured parameters as comma-joined text under string keys, so that a query can read
 * them back.
 */
#include "settings_store.h"

namespace tvx::emu {

namespace {

std::string join(const std::vector<std::string>& params, size_t first) {
  std::string out;
  for (size_t i = first; i < params.size(); ++i) {
    if (i > first) out += ",";
    out += params[i];
  }
  return out;
}

}  // namespace

// CONF with A,1,2 stores "A,1,2" under "CONF" and "1,2" under "CONF A". Without parameters an
// empty value is stored, which get still finds.
void SettingsStore::configure(const std::string& header, const std::vector<std::string>& params) {
  values_[header] = join(params, 0);
  if (params.size() > 1) values_[header + " " + params[0]] = join(params, 1);
}

bool SettingsStore::lookup(const std::string& header, const std::vector<std::string>& params,
                           std::string& value) const {
  // No shorter list is tried in between: A,B goes from "CONF A,B" straight to "CONF".
  if (!params.empty() && get(header + " " + join(params, 0), value)) return true;
  return get(header, value);
}

bool SettingsStore::get(const std::string& key, std::string& value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

const std::string* SettingsStore::file(const std::string& name) const {
  const auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

}  // namespace tvx::emu
