/*
 * Decides whether each keyword of a colon-separated path is written as a short form or as a whole
 * long form. keywordsSpelledOut() cuts the path into nodes, and keywordSpelledOut() compares each
 * with the long forms filed under its short form. That lookup table is built from kLongForms on
 * first use and only read afterwards, so threads can share it.
 */
#include "long_forms.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "scpi_parser.h"

namespace tvx::emu {

namespace {

// One row per long form; a short form may have several (TIMeout, TIMer).
constexpr std::string_view kLongForms[] = {
    "ABORt",       "ADDRess",   "ALGorithm",   "APPLication", "ATTRibute",  "AUDio",       "AUTHentication",
    "BEARer",      "CALCulate", "CATalog",     "CERTificate", "CLIent",     "CODec",       "CONFigure",
    "CONNection",  "CONTrol",   "COUNt",       "CURRent",     "DELete",     "DESTination", "DIAGnostic",
    "DISPlay",     "ENABle",    "ENCRyption",  "ERRor",       "FETCh",      "FILTer",      "FORMat",
    "FORWard",     "HEADer",    "HISTory",     "INITiate",    "INTegrity",  "LENGth",      "MEASurement",
    "MMEMory",     "PACKet",    "PRESet",      "PRIVate",     "PROTocol",   "PUBLic",      "REGister",
    "RELease",     "RESult",    "ROUTe",       "SAMPle",      "SEARch",     "SELect",      "SENSe",
    "SERVer",      "SERVice",   "SESSion",     "SOURce",      "STARt",      "STATe",       "STATus",
    "SYSTem",      "THRoughput", "TIMeout",    "TIMer",       "TOTal",      "TRACe",       "TRAFfic",
    "TRIGger",     "UPDate",    "VERSion",     "VIDeo",       "VOICe",
};

// The capitals of a row are its short form, so their spelling decides the key: TIMeout and TIMer
// both give TIM, and table() files both under it.
std::string shortPart(std::string_view longForm) {
  std::string s;
  for (char c : longForm) {
    if (std::isupper(static_cast<unsigned char>(c))) s += c;
  }
  return s;
}

// Short form -> long forms, in upper case.
const std::unordered_map<std::string, std::vector<std::string>>& table() {
  static const auto map = [] {
    std::unordered_map<std::string, std::vector<std::string>> m;
    for (std::string_view l : kLongForms) m[shortPart(l)].push_back(upper(l));
    return m;
  }();
  return map;
}

bool keywordSpelledOut(std::string_view node) {
  // Trailing digits are a numeric suffix and are left out of the comparison: CLIENT2 is checked as
  // CLIENT.
  size_t letters = node.size();
  while (letters > 0 && std::isdigit(static_cast<unsigned char>(node[letters - 1]))) --letters;
  const std::string written = upper(node.substr(0, letters));
  const std::string shortForm = shortFormPath(written);
  // Also lets an empty node pass, such as the one before a leading colon.
  if (written.size() <= shortForm.size()) return true;
  const auto it = table().find(shortForm);
  if (it == table().end()) return true;
  for (const std::string& l : it->second) {
    if (l == written) return true;
  }
  // SYSTE ends here: it is longer than SYST, and the only long form filed under that key is
  // SYSTEM.
  return false;
}

}  // namespace

bool keywordsSpelledOut(std::string_view path) {
  size_t start = 0;
  for (;;) {
    const size_t colon = path.find(':', start);
    // For the last node the length is npos, which makes substr take the rest of the path.
    if (!keywordSpelledOut(path.substr(start, colon == std::string_view::npos ? colon : colon - start))) return false;
    if (colon == std::string_view::npos) return true;
    start = colon + 1;
  }
}

// The array is static: the pointer stays valid for the whole run and the caller must not free it.
const std::string_view* longForms(size_t& count) {
  count = sizeof kLongForms / sizeof kLongForms[0];
  return kLongForms;
}

}  // namespace tvx::emu
