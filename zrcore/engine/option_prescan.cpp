// The option string read before a session exists: the items, their names and
// values, and the switches creation needs.
#include <cstdlib>
#include <cstring>

#include "convert.h"
#include "options.h"

namespace {

// Changes only A to Z and so does not depend on the locale.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace


// Text in neither list is judged by its leading number: "2" is true, while "-1" and "maybe" (which
// reads as 0) are false. Null is false.
ViBoolean ZrCoreInt_OptionBoolean(const char* value) {
  static const char* const kTrue[] = {"1", "TRUE", "True", "true", "VI_TRUE", "ON", "On", "on", "ALL", "All", "all", nullptr};
  static const char* const kFalse[] = {"0",   "FALSE", "False", "false", "VI_FALSE", "OFF",
                                       "Off", "off",   "NONE",  "None",  "none",     nullptr};
  if (!value) return VI_FALSE;
  if (ZrCore_FindStringIndex(kTrue, value) >= 0) return VI_TRUE;
  if (ZrCore_FindStringIndex(kFalse, value) >= 0) return VI_FALSE;
  return strtol(value, nullptr, 10) > 0 ? VI_TRUE : VI_FALSE;
}

// Splits at the first equals sign, so "VisaTrace=a=b" gives "visatrace" and "a=b"; the value keeps
// its case. Both parts are cut to 255 characters before trimming. False means no equals sign or an
// empty name, and in the latter case the outputs have already been changed.
bool ZrCoreInt_SplitOption(const std::string& item, std::string& name, std::string& value) {
  size_t equals = item.find('=');
  if (equals == std::string::npos) return false;
  name = item.substr(0, equals).substr(0, 255);
  value = item.substr(equals + 1).substr(0, 255);
  ZrCore_TrimString(name, ZR_TRIM_ALL_QUOTES);
  ZrCore_TrimString(value, ZR_TRIM_ALL_QUOTES);
  if (name.empty()) return false;
  name = Lowered(name);
  return true;
}

// Commas split even inside quotes, and empty items are kept: "a,,b" gives three items and "a,"
// gives two. Characters past the 254th of an item are dropped.
std::vector<std::string> ZrCoreInt_OptionItems(const char* optionString) {
  std::vector<std::string> items;
  if (!optionString || !*optionString) return items;
  const char* start = optionString;
  for (;;) {
    const char* comma = strchr(start, ',');
    size_t length = comma ? static_cast<size_t>(comma - start) : strlen(start);
    items.emplace_back(start, length < 254 ? length : 254);
    if (!comma) break;
    start = comma + 1;
  }
  return items;
}

// Unknown names and items without a value are passed over without an error. When a name is
// repeated, the last one wins.
ZrPrescan ZrCore_PrescanOptions(const char* optionString) {
  ZrPrescan result;
  for (const std::string& item : ZrCoreInt_OptionItems(optionString)) {
    std::string name, value;
    if (!ZrCoreInt_SplitOption(item, name, value)) continue;
    if (name == "simulate")
      result.simulate = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "reusesession")
      result.reuseSession = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "useexternalsession")
      result.useExternalSession = ZrCoreInt_OptionBoolean(value.c_str());
    else if (name == "additionalflags")
      result.additionalFlags = ZrCore_ParseViInt32(value.c_str());
    else if (name == "visalibrary")
      result.visaLibrary = value;
    else if (name == "visatrace")
      result.visaTrace = value;
  }
  // Done after the loop so that it holds wherever the items stand: an external session forces
  // reuse even if "ReuseSession=0" comes later.
  if (result.useExternalSession) result.reuseSession = VI_TRUE;
  return result;
}
