// What a configure command leaves behind for its query to read back, and the
// files that "MMEM:DATA" transfers.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tvx::emu {

class SettingsStore {
 public:
  // `HEADER a,b,c` is kept under "HEADER" as "a,b,c" and, with more than one
  // parameter, under "HEADER a" as "b,c", so that `HEADER? a` reads back what
  // was configured for `a`.
  void configure(const std::string& header, const std::vector<std::string>& params);
  void set(const std::string& key, const std::string& value) { values_[key] = value; }
  // `HEADER? params`: the value under "HEADER params", else under "HEADER".
  bool lookup(const std::string& header, const std::vector<std::string>& params, std::string& value) const;
  bool get(const std::string& key, std::string& value) const;
  void clear() { values_.clear(); }

  void putFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  const std::string* file(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> files_;
};

}  // namespace tvx::emu
