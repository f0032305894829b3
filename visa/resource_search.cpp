// What viFindRsrc lists: the serial lines and USBTMC devices this machine has,
// matched against a VISA search expression. LAN instruments cannot be found
// without broadcasting, so they are not listed.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "os_serial.h"
#include "transports.h"

namespace tvx::visa {
namespace {

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<std::string> entriesStartingWith(const std::string& directory, std::string_view prefix) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string usbCode(const std::string& sysfsHex) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(sysfsHex.c_str(), &end, 16);
  if (sysfsHex.empty() || *end != '\0' || value > 0xFFFF) return {};
  char text[8];
  std::snprintf(text, sizeof text, "0x%04lX", value);
  return text;
}

}  // namespace

std::vector<std::string> listResources(const std::string& devDirectory, const std::string& usbmiscDirectory) {
  std::vector<std::string> names;
  // Ports the system numbers itself (COMn on Windows) are ASRLn.
  for (const unsigned number : os::numberedSerialPorts()) names.push_back("ASRL" + std::to_string(number) + "::INSTR");
  // USB serial adapters; built-in ttyS ports exist whether or not a line is there.
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    for (const std::string& device : entriesStartingWith(devDirectory, prefix)) {
      names.push_back("ASRL" + devDirectory + "/" + device + "::INSTR");
    }
  }
  for (const std::string& node : entriesStartingWith(usbmiscDirectory, "usbtmc")) {
    const std::string device = usbmiscDirectory + "/" + node + "/device/../";
    const std::string vendor = usbCode(firstLine(device + "idVendor"));
    const std::string product = usbCode(firstLine(device + "idProduct"));
    const std::string serial = firstLine(device + "serial");
    ResourceName parsed;
    const std::string name = "USB0::" + vendor + "::" + product + "::" + serial + "::INSTR";
    if (!vendor.empty() && !product.empty() && parseResourceName(name, parsed) == VI_SUCCESS) {
      names.push_back(parsed.canonical);
    }
  }
  return names;
}

ViStatus matchResources(std::string_view expression, const std::vector<std::string>& candidates,
                        std::vector<std::string>& matches) {
  matches.clear();
  // VISA's search grammar: ? one character, * and + repeat what precedes them,
  // [..] a set, (..|..) alternatives, \ quotes; everything else is literal.
  std::string pattern;
  bool inSet = false;
  for (size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    if (inSet && (c == '^' || c == '-')) {
      pattern += c;
      continue;
    }
    switch (c) {
      case '?': pattern += inSet ? "?" : "."; break;
      case '[':
        inSet = true;
        pattern += c;
        break;
      case ']':
        inSet = false;
        pattern += c;
        break;
      case '*':
      case '+':
      case '(':
      case ')':
      case '|': pattern += c; break;
      case '\\':
        if (++i == expression.size()) return VI_ERROR_INV_EXPR;
        pattern += '\\';
        pattern += expression[i];
        break;
      case '{':
        // Attribute conditions are not evaluated here: refusing them is
        // better than listing resources that do not meet them.
        return VI_ERROR_INV_EXPR;
      default:
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= 0x7F) return VI_ERROR_INV_EXPR;
        if (!std::isalnum(static_cast<unsigned char>(c))) pattern += '\\';
        pattern += c;
        break;
    }
  }
  if (pattern.empty()) return VI_ERROR_INV_EXPR;
  try {
    const std::regex compiled(pattern, std::regex::ECMAScript | std::regex::icase);
    for (const std::string& name : candidates) {
      if (std::regex_match(name, compiled)) matches.push_back(name);
    }
  } catch (const std::regex_error&) {
    return VI_ERROR_INV_EXPR;
  }
  return VI_SUCCESS;
}

}  // namespace tvx::visa
