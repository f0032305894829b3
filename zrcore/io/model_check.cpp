/*
 * Decides whether a session's instrument meets the model lists and option expressions that a
 * caller or an attribute sets as conditions. The two public checks find the session by handle,
 * read its stored model and installed-option strings, and parse the condition afresh on each call.
 * An absent condition counts as met, a malformed one is an error whatever the caller's report
 * flag, and an unmet one becomes an error only with that flag. Option names are compared as whole
 * strings with the comma-separated entries of the installed list. A separate path turns a raw
 * option answer into that comma-separated form, sorted and free of duplicates.
 */
#include "model_check.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "session.h"
#include "status.h"

namespace {

// Longer option items and model names are cut to this many bytes before they are interpreted or
// compared.
constexpr size_t kItemMax = 254;
// Added to the number of a B option so that it sorts behind the K options: K7 has key 7, B4 has
// key 1000004.
constexpr long kBOptionKeyBase = 1000000;
constexpr long kOtherOptionKey = 2000000;

std::string Trimmed(std::string text) {
  ZrCore_TrimString(text, ZR_TRIM_ALL_QUOTES);
  return text;
}

// Returns at least one item. Empty text gives one empty string, and neighbouring or trailing
// separators give empty items too, which the callers skip or reject.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

// The "%[KB]%ld" reading of an option name: how many fields matched (as
// sscanf counts them, -1 for an empty text), the letters and the number.
struct OptionCode {
  int fields = 0;
  std::string letters;
  long number = 0;
};

OptionCode ReadOptionCode(const std::string& text) {
  OptionCode code;
  if (text.empty()) {
    code.fields = -1;
    return code;
  }
  size_t letters = 0;
  while (letters < text.size() && (text[letters] == 'K' || text[letters] == 'B')) ++letters;
  if (letters == 0) return code;
  code.letters = text.substr(0, letters);
  code.fields = 1;
  char* end = nullptr;
  const char* digits = text.c_str() + letters;
  const long number = std::strtol(digits, &end, 10);
  // strtol leaves end at the start when it finds no number, so "KM333" stops at one field while
  // "K333" gives two.
  if (end != digits) {
    code.fields = 2;
    code.number = number;
  }
  return code;
}

// Sort key: K options by number, then B options, then everything else. A
// letter run followed by other letters (KM333) still sorts by its number.
long OptionKey(const std::string& entry) {
  const OptionCode code = ReadOptionCode(entry);
  if (code.fields < 1) return kOtherOptionKey;
  long number = code.number;
  if (code.fields == 1) {
    // The search starts behind the letters already matched. For KM333 it finds the digits at index
    // 2 and the key becomes 333, next to K333.
    const size_t digit = entry.find_first_of("0123456789", code.letters.size());
    if (digit != std::string::npos) number = std::strtol(entry.c_str() + digit, nullptr, 10);
  }
  // Only the exact letter run "B" moves up to the B range; K and mixed runs such as KB keep the
  // bare number.
  if (code.letters != "B") return number;
  // An answer may carry any digits: saturate instead of overflowing.
  return number > LONG_MAX - kBOptionKeyBase ? LONG_MAX : kBOptionKeyBase + number;
}

// Reduces one item of the answer to its option name. Text before a colon wins if it is not blank,
// so "K7: text" gives K7. Of two parts around a dash, the one that reads better as an option code
// is kept.
std::string ItemName(std::string item) {
  if (item.size() > kItemMax) item.resize(kItemMax);
  std::string text = item;
  const size_t colon = item.find(':');
  if (colon != std::string::npos) {
    const std::string before = Trimmed(item.substr(0, colon));
    if (!before.empty()) text = before;
  }
  const size_t dash = text.find('-');
  if (dash != std::string::npos) {
    const std::string left = Trimmed(text.substr(0, dash));
    const std::string right = Trimmed(text.substr(dash + 1));
    // The left part wins only if the right one matches fewer fields. "K7-Text" scores 2 against 0
    // and gives K7, "Text-K7" gives K7 as well, and a tie such as "B4-K7" goes to the right. An
    // empty right part scores -1 and loses even to plain text.
    if (!left.empty()) text = ReadOptionCode(right).fields < ReadOptionCode(left).fields ? left : right;
  }
  return Trimmed(text);
}

bool OptionInstalled(const ZrSession& session, const std::string& installed, const std::string& name) {
  // With the override allowed and K0 present, every name starting with K counts as installed. This
  // comes before the empty-list test, so it holds even when no options are stored.
  if (session.allowK0Override == 1 && session.hasK0Option == 1 && !name.empty() && name[0] == 'K') return true;
  if (installed.empty()) return false;
  for (const std::string& entry : Split(installed, ',')) {
    // Whole entries are compared, case included, so K7 is not satisfied by K70. Blanks around a
    // name in an expression are part of the name.
    if (entry == name) return true;
  }
  return false;
}

// Names joined by & and |, evaluated strictly from left to right.
bool ListInstalled(const ZrSession& session, const std::string& installed, const std::string& list) {
  // An empty list asks for nothing, which also makes a group with empty brackets succeed for its
  // model.
  if (list.empty()) return true;
  bool result = false;
  char op = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find_first_of("&|", start);
    const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool present = OptionInstalled(session, installed, name);
    // & does not bind tighter than |. With only K1 installed, "K1|K2&K3" is (true or false) and
    // false, hence false.
    result = op == 0 ? present : op == '&' ? (result && present) : (result || present);
    if (end == std::string::npos) return result;
    op = list[end];
    start = end + 1;
  }
}

}  // namespace
// "AB12-3" gives "AB"; without a digit or dash, find_first_of returns npos and substr keeps the
// whole text.
std::string ZrCoreInt_ShortModel(const std::string& model) {
  const size_t end = model.find_first_of("-0123456789");
  if (end == 0) return model;
  return model.substr(0, end);
}

// For "B4,K7: text,K7,K0" the names are B4, K7, K7 and K0; the second K7 is dropped and the keys
// 1000004, 7 and 0 give "K0,K7,B4". Null text is treated as empty and gives an empty list with
// hasK0 false.
std::string ZrCoreInt_NormaliseOptions(const char* text, ViBoolean* hasK0) {
  if (hasK0) *hasK0 = VI_FALSE;
  const std::string options = Trimmed(text ? text : "");
  if (options.empty()) return "";
  std::vector<std::string> entries;
  // A set keeps a long answer from making the duplicate test quadratic.
  std::unordered_set<std::string> seen;
  for (const std::string& item : Split(options, ',')) {
    const std::string name = ItemName(item);
    if (name.empty()) continue;
    if (name == "K0" && hasK0) *hasK0 = VI_TRUE;
    if (seen.insert(name).second) entries.push_back(name);
  }
  std::vector<std::pair<long, std::string>> keyed;
  for (const std::string& entry : entries) keyed.emplace_back(OptionKey(entry), entry);
  // Stability matters because all names outside the K and B families share one key; they keep the
  // order of the answer.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string normalised;
  for (const auto& entry : keyed) {
    if (!normalised.empty()) normalised += ',';
    normalised += entry.second;
  }
  if (normalised.size() > options.size()) normalised.resize(options.size());
  return normalised;
}

ViStatus ZrCoreInt_CheckInstrumentModel(ViSession handle, const char* modelsList, ViBoolean report,
                                        ViBoolean* supported) {
  // The answer is preset to yes, so a null or empty list passes without a session lookup. A failed
  // lookup leaves it preset, so the status has to be looked at first.
  if (supported) *supported = VI_TRUE;
  if (!modelsList || !*modelsList) return VI_SUCCESS;
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  const bool negated = modelsList[0] == '!';
  std::vector<std::string> names;
  // The whole list is parsed before any name is compared. An empty token, as in "AB||CD" or a lone
  // "!", is therefore an error even if another name matches, and it is reported even without the
  // report flag.
  for (std::string name : Split(negated ? modelsList + 1 : modelsList, '|')) {
    ZrCore_TrimString(name, ZR_TRIM_WHITESPACE);
    if (name.size() > kItemMax) name.resize(kItemMax);
    if (name.empty()) {
      if (supported) *supported = VI_FALSE;
      ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                           "ZrCoreInt_CheckInstrumentModel: Empty token in the modelsList expression: '%s'",
                           modelsList);
      return ZR_ERROR_INVALID_VALUE;
    }
    names.push_back(name);
  }
  const std::string model = ZrCoreInt_ValueString(session->instrumentModelAttr);
  const auto matches = [&](const std::string& name) {
    // Unless full names are demanded, a list name matches as a prefix: "AB" accepts model "AB12".
    return session->useFullModelName == 1 ? model == name : model.compare(0, name.size(), name) == 0;
  };
  const bool listed = std::any_of(names.begin(), names.end(), matches);
  // Success means listed in a plain list or not listed in a negated one.
  if (listed != negated) return VI_SUCCESS;
  if (supported) *supported = VI_FALSE;
  if (!report) return VI_SUCCESS;
  ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_MODEL_NOT_PRESENT, 0,
                       negated ? "Current instrument model %s is in the list of not-supported models: '%s'"
                               : "Current instrument model %s is not in the list of supported models: '%s'",
                       session->modelDescription.c_str(), modelsList);
  return ZR_ERROR_MODEL_NOT_PRESENT;
}

ViStatus ZrCoreInt_CheckInstrumentOptions(ViSession handle, const char* optionsExpression, ViBoolean report,
                                          ViBoolean* installed) {
  if (installed) *installed = VI_TRUE;
  if (!optionsExpression || !*optionsExpression) return VI_SUCCESS;
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  const std::string expression(optionsExpression);
  const std::string model = ZrCoreInt_ValueString(session->instrumentModelAttr);
  // Syntax errors set the answer to no and are recorded whatever the report flag says. The format
  // must take exactly one string, the expression.
  const auto malformed = [&](const char* format) {
    if (installed) *installed = VI_FALSE;
    ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0, format, optionsExpression);
    return ZR_ERROR_INVALID_VALUE;
  };

  std::string list = expression;
  // A left bracket anywhere selects the grouped form; otherwise the whole expression is one list
  // for every model.
  if (expression.find('(') != std::string::npos) {
    bool selected = false;
    size_t position = 0;
    // For model "CD5" and "AB(K1|K2)|CD(K3)", group AB does not match, position moves from 0 to 10
    // past the bracket and the bar, and group CD selects "K3". The first matching group ends the
    // walk, so later groups are not checked for syntax.
    while (position < expression.size()) {
      const size_t left = expression.find('(', position);
      if (left == std::string::npos) break;
      if (left == position) {
        return malformed(
            "ZrCoreInt_CheckInstrumentOptions: Found left bracket without preceding instrument model string: '%s'");
      }
      const size_t right = expression.find(')', left + 1);
      if (right == std::string::npos) {
        return malformed(
            "ZrCoreInt_CheckInstrumentOptions: Unpaired brackets in the optionsExpression - found left bracket, "
            "missing right bracket: '%s'");
      }
      const std::string groupModel = expression.substr(position, left - position);
      // The group's model is always compared as a prefix here, independent of the session's
      // full-name setting.
      if (model.compare(0, groupModel.size(), groupModel) == 0) {
        list = expression.substr(left + 1, right - left - 1);
        selected = true;
        break;
      }
      position = right + 1;
      if (position < expression.size() && expression[position] == '|') {
        ++position;
        if (position == expression.size()) {
          return malformed("ZrCoreInt_CheckInstrumentOptions: Semicolon at the end of the optionsExpression: '%s'");
        }
      }
    }
    // No group names this model, so it needs no option and the preset yes stands.
    if (!selected) return VI_SUCCESS;
  }

  const std::string options = ZrCoreInt_ValueString(session->installedOptionsAttr);
  if (ListInstalled(*session, options, list)) return VI_SUCCESS;
  if (installed) *installed = VI_FALSE;
  if (!report) return VI_SUCCESS;
  ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_OPTION_NOT_PRESENT, 0,
                       "Zr_CheckInstrumentOptions: Instrument option not installed. Required option: '%s', current "
                       "instrument model %s, installed options '%s'",
                       optionsExpression, session->modelDescription.c_str(), options.c_str());
  return ZR_ERROR_OPTION_NOT_PRESENT;
}

// A handle without a session is not checked and gives success.
ViStatus ZrCoreInt_CheckAttributeModelAndOptions(ViSession handle, const ZrCoreAttribute* attribute) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_CheckAttributeModelAndOptions(*session, attribute) : VI_SUCCESS;
}

// Both checks run with reporting on, the model first, so an unsupported model is reported in
// preference to a missing option. Either string may be null or empty, because the callee then
// passes it.
ViStatus ZrCoreInt_CheckAttributeModelAndOptions(ZrSession& session, const ZrCoreAttribute* attribute) {
  if (!attribute || session.optionChecking != VI_TRUE) return VI_SUCCESS;
  const ViSession handle = session.handle;
  const bool models = attribute->supportedModels && *attribute->supportedModels;
  const bool options = attribute->requiredOptions && *attribute->requiredOptions;
  if (!models && !options) return VI_SUCCESS;
  ViStatus status = ZrCoreInt_CheckInstrumentModel(handle, attribute->supportedModels, VI_TRUE, nullptr);
  if (status != VI_SUCCESS) return status;
  return ZrCoreInt_CheckInstrumentOptions(handle, attribute->requiredOptions, VI_TRUE, nullptr);
}
