#include "ims_store.h"

#include <cctype>
#include <cstring>

#include "scpi_parser.h"

namespace tvx::emu {

namespace {

// One row per kind of tab; headers are the resolved short forms, where a
// missing number means 1 ("IMS" is the first server, "PCSC" its first profile).
struct TabKind {
  const char* keyword;  // between the server and ADD, DEL or CAT
  const char* name;     // the catalog's entry, followed by the number
  int count;            // tabs a server holds at most
};

constexpr TabKind kTabKinds[] = {
    {"PCSC", "P-CSCF", 10},
    {"SUBS", "Subscriber", 5},
    {"VIRT", "Virtual Subscriber", 20},
};

constexpr int kServers = 2;
constexpr char kConfigure[] = "CONF:DATA:CONT:IMS";
constexpr char kSense[] = "SENS:DATA:CONT:IMS";

// Reads a keyword's numeric suffix at `pos` (1 when there is none).
bool suffix(const std::string& text, size_t& pos, int& number) {
  if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
    number = 1;
    return true;
  }
  number = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (number > 1000) return false;
    number = number * 10 + (text[pos++] - '0');
  }
  return true;
}

struct TabHeader {
  int server = 1;
  size_t kind = 0;
  int number = 1;
  std::string leaf;  // "ADD", "DEL", "CRE", "CAT?"
};

// "<root><server>:<kind><number>:<leaf>"
bool parse(const std::string& header, const char* root, TabHeader& out) {
  const size_t rootLength = std::strlen(root);
  if (header.compare(0, rootLength, root) != 0) return false;
  size_t pos = rootLength;
  if (!suffix(header, pos, out.server) || pos >= header.size() || header[pos] != ':') return false;
  ++pos;
  for (size_t k = 0; k < std::size(kTabKinds); ++k) {
    const size_t length = std::strlen(kTabKinds[k].keyword);
    if (header.compare(pos, length, kTabKinds[k].keyword) != 0) continue;
    size_t at = pos + length;
    if (!suffix(header, at, out.number) || at >= header.size() || header[at] != ':') return false;
    out.kind = k;
    out.leaf = header.substr(at + 1);
    return out.server >= 1 && out.server <= kServers;
  }
  return false;
}

bool switchedOn(const SettingsStore& settings, const std::string& key) {
  std::string value;
  if (!settings.get(key, value)) return false;
  value = upper(value);
  return value == "1" || value == "ON";
}

}  // namespace

bool ImsStore::command(const std::string& header, int& error) {
  error = 0;
  TabHeader h;
  if (!parse(header, kConfigure, h)) return false;
  const TabKind& kind = kTabKinds[h.kind];
  std::set<int>& tabs = tabs_[{h.server, h.kind}];
  if (h.leaf == "ADD") {
    // The new tab takes the lowest free number; a server that has them all
    // takes no more.
    for (int n = 1; n <= kind.count; ++n) {
      if (tabs.insert(n).second) return true;
    }
    error = kErrDataOutOfRange;
    return true;
  }
  if (h.leaf == "DEL") {
    if (h.number < 1 || h.number > kind.count) {
      error = kErrDataOutOfRange;
      return true;
    }
    // Deleting a tab that is not there leaves the catalog as it is.
    tabs.erase(h.number);
    return true;
  }
  return false;
}

bool ImsStore::query(const std::string& query, const SettingsStore& settings, std::string& answer) const {
  // The first server's status: running while its service is switched on.
  if (query == "SENS:DATA:CONT:IMS:PCSC:STAT?") {
    answer = switchedOn(settings, "SOUR:DATA:CONT:IMS:STAT") ? "RUNN" : "OFF";
    return true;
  }
  TabHeader h;
  if (!parse(query, kSense, h) || h.leaf != "CAT?" || h.number != 1) return false;
  answer.clear();
  const auto it = tabs_.find({h.server, h.kind});
  if (it == tabs_.end()) return true;
  for (int n : it->second) {
    if (!answer.empty()) answer += ',';
    answer += quote(std::string(kTabKinds[h.kind].name) + " " + std::to_string(n), '"');
  }
  return true;
}

}  // namespace tvx::emu
