/*
 * Looks up scripted rules by program header, and turns script text into calls on a Script and an
 * Instrument. applyScriptText walks the lines, splitDirective cuts each into keyword, key and
 * value, and applyDirective checks the value and makes the call that the keyword selects. A line
 * takes effect as soon as it is read, so when a later one fails, those before it stay applied.
 */
#include "script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tvx::emu {

uint64_t Answer::materialisedSize() const {
  uint64_t total = 0;
  for (const ResponseSegment& s : segments) {
    // A repeated segment takes no memory for its count: 10 literal bytes and a repeat of a million
    // give 10 here.
    if (!s.repeated) total += s.bytes.size();
  }
  return total;
}

// Creates the rule on first use. Spellings that normalise to the same key share one rule, and the
// reference stays valid while others are added, until clear().
ScriptRule& ScriptRules::rule(const std::string& keyText) {
  std::string key;
  if (!normaliseKey(keyText, key)) key = upper(keyText);  // matches nothing, harmlessly
  return rules_[key];
}

// A rule for the header with its parameters wins over one for the bare header, which also serves
// parameters that have no rule. The pointer leads into rules_, so clear() ends its life.
const ScriptRule* ScriptRules::find(const ProgramUnit& unit) const {
  if (rules_.empty()) return nullptr;
  if (!unit.params.empty()) {
    const auto it = rules_.find(unit.key());
    if (it != rules_.end()) return &it->second;
  }
  const auto it = rules_.find(unit.header);
  return it == rules_.end() ? nullptr : &it->second;
}

// ---- script files ----

namespace {

// One script line, with escapes in the value not yet decoded. hasValue tells an empty value after
// "=>" from no "=>" at all.
struct Directive {
  std::string keyword;
  std::string key;
  std::string value;
  bool hasValue = false;
};

// Stripping \r as well lets files with CRLF line ends read like the others.
std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// \n \r \t \\ and \xHH.
bool unescape(const std::string& in, std::string& out, std::string& error) {
  // `out` must not be the same string as `in`, which this would empty. After a failure it holds
  // what was decoded before the bad escape.
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i >= in.size()) {
      error = "a lone \\ at the end";
      return false;
    }
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        // A digit past the end counts as -1, so a cut-off \x4 fails just like a bad digit.
        const int hi = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
        const int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          error = "\\x needs two hex digits";
          return false;
        }
        // Exactly two digits are taken: \x414 is 4 * 16 + 1 = 65, 'A', followed by a plain '4'.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        error = std::string("unknown escape \\") + in[i];
        return false;
    }
  }
  return true;
}

// The number must run to the end of the text and lie within min and max, both included; otherwise
// `value` is left alone.
bool parseCount(const std::string& text, long long min, long long max, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but never resets it, so an old error would fail a good
  // number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  value = v;
  return true;
}

// Expects a trimmed line. The first "=>" splits it, so a value may contain another but a key may
// not. A line without a key, such as "answer => 1", gives false.
bool splitDirective(const std::string& line, Directive& d) {
  const size_t space = line.find_first_of(" \t");
  d.keyword = line.substr(0, space);
  for (char& c : d.keyword) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (space == std::string::npos) return false;
  const std::string rest = line.substr(space + 1);
  const size_t arrow = rest.find("=>");
  d.hasValue = arrow != std::string::npos;
  d.key = trimmed(d.hasValue ? rest.substr(0, arrow) : rest);
  if (d.hasValue) {
    // Trailing blanks went when the whole line was trimmed, so a value that must end in a space
    // writes it as \x20.
    d.value = rest.substr(arrow + 2);
    if (!d.value.empty() && d.value.front() == ' ') d.value.erase(0, 1);  // one space after "=>"
    while (!d.value.empty() && d.value.back() == '\r') d.value.pop_back();
  }
  return !d.key.empty();
}

bool applyDirective(const Directive& d, ScriptTarget target, std::string& error) {
  Script& script = target.script;
  const std::string& k = d.keyword;
  // An unknown keyword without "=>" is therefore reported as lacking a value, not as unknown.
  const bool needsValue = k != "never" && k != "drop";
  if (needsValue && !d.hasValue) {
    error = "\"" + k + "\" needs \"=> value\"";
    return false;
  }
  if (!needsValue && d.hasValue) {
    error = "\"" + k + "\" takes no value";
    return false;
  }
  std::string bytes;
  if (k == "answer" || k == "block" || k == "indefinite" || k == "raw" || k == "set" || k == "file") {
    if (!unescape(d.value, bytes, error)) return false;
    if (k == "answer") script.answer(d.key, bytes);
    if (k == "block") script.answerBlock(d.key, bytes, false);
    if (k == "indefinite") script.answerBlock(d.key, bytes, true);
    if (k == "raw") script.answerRaw(d.key, bytes);
    if (k == "set") {
      // The normalised key serves only as a check; the setting gets the key as written.
      std::string key;
      if (!normaliseKey(d.key, key)) {
        error = "not a header: " + d.key;
        return false;
      }
      target.instrument.setSetting(d.key, bytes);
    }
    if (k == "file") target.instrument.putFile(d.key, bytes);
    return true;
  }
  if (k == "repeat" || k == "repeatblock") {
    // Count and fill are split at white space, so a space as fill has to be written \x20. "3 \x42"
    // means BBB, and "3" alone AAA.
    std::istringstream in(d.value);
    std::string countText, fillText;
    in >> countText >> fillText;
    long long count = 0;
    if (!parseCount(countText, 0, (1LL << 53), count)) {
      error = "bad count: " + countText;
      return false;
    }
    char fill = 'A';
    if (!fillText.empty()) {
      if (!unescape(fillText, bytes, error)) return false;
      if (bytes.size() != 1) {
        error = "the fill is one byte: " + fillText;
        return false;
      }
      fill = bytes[0];
    }
    script.answerRepeat(d.key, static_cast<uint64_t>(count), fill, k == "repeatblock");
    return true;
  }
  if (k == "delay") {
    long long ms = 0;
    // At most one day, 86400000 ms, which fits the int below.
    if (!parseCount(trimmed(d.value), 0, 24LL * 3600 * 1000, ms)) {
      error = "bad milliseconds: " + d.value;
      return false;
    }
    script.completeAfter(d.key, static_cast<int>(ms));
    return true;
  }
  if (k == "error") {
    const std::string value = trimmed(d.value);
    const size_t comma = value.find(',');
    long long code = 0;
    // The limits let the code fit an int, and 0 is refused because it stands for "No error".
    // Without a comma, substr takes the whole value.
    if (!parseCount(trimmed(value.substr(0, comma)), -2147483647LL, 2147483647LL, code) || code == 0) {
      error = "bad error code: " + value;
      return false;
    }
    std::string message;
    if (comma != std::string::npos) {
      const std::string text = trimmed(value.substr(comma + 1));
      // Text that is not a valid quoted string becomes the message as it stands.
      if (!unquote(text, message)) message = text;
    }
    script.injectError(d.key, static_cast<int>(code), message);
    return true;
  }
  if (k == "never") {
    script.neverAnswer(d.key);
    return true;
  }
  if (k == "drop") {
    script.dropConnectionOn(d.key);
    return true;
  }
  error = "unknown directive \"" + k + "\"";
  return false;
}

}  // namespace

bool applyScriptText(const std::string& text, ScriptTarget target, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // file.
    ++number;
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == '#') continue;
    Directive d;
    std::string reason;
    if (!splitDirective(t, d)) {
      reason = "expected \"<directive> <header> [=> <value>]\"";
    } else if (applyDirective(d, target, reason)) {
      continue;
    }
    error = "line " + std::to_string(number) + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace tvx::emu
