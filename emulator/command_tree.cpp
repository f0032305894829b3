/*
 * Builds a lookup from short-form command headers to what each accepts and answers, so the
 * emulator follows the driver's own tables. The constructor walks the attribute rows first and the
 * composed rows second; add() expands each template into concrete headers and merges rows that
 * share one. After that the map does not change, and find() hands out pointers into it. A node
 * then goes to check(), which validates parameters and rewrites them into the form a query
 * returns, or to defaultAnswer(), which supplies the reply for a value not yet set. Both prefer
 * the attribute's type and range table where the node has one, with composed rows covering the
 * rest.
 */
#include "command_tree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attribute.h"
#include "attribute_table.h"
#include "composed_commands.h"
#include "rangetable.h"
#include "repcap.h"
#include "repcap_table.h"
#include "scpi_parser.h"
#include "special_callbacks.h"

namespace tvx::emu {

namespace {

// Null gives no items, but an empty string gives one empty item. Empty fields are kept, so "A,,B"
// yields "A", "" and "B".
std::vector<std::string> splitCommas(const char* list) {
  std::vector<std::string> items;
  if (!list) return items;
  std::string item;
  for (const char* c = list;; ++c) {
    // The terminator is handled like a comma so that the last item is pushed before the loop ends.
    if (*c == ',' || *c == '\0') {
      items.push_back(item);
      item.clear();
      if (*c == '\0') break;
    } else {
      item += *c;
    }
  }
  return items;
}

// The name must match exactly, including case; the table ends at a row with a null name.
const ZrCoreRepCap* findRepCap(const std::string& name) {
  for (const ZrCoreRepCap* r = kDriverRepCaps; r->name; ++r) {
    if (name == r->name) return r;
  }
  return nullptr;
}

// Replaces the first placeholder at or after `from` with each of its tokens and recurses on the
// rest, so several placeholders multiply: one with 2 tokens followed by one with 3 gives 6
// headers. `built` is passed by value, which keeps each branch's prefix separate.
void expandFrom(const std::string& templ, size_t from, std::string built, std::vector<std::string>& out) {
  const size_t open = templ.find('{', from);
  if (open == std::string::npos) {
    out.push_back(built + templ.substr(from));
    return;
  }
  const size_t close = templ.find('}', open);
  built += templ.substr(from, open - from);
  // An unclosed brace and an unknown name both end up as a null repCap, and that branch then adds
  // nothing to `out`.
  const ZrCoreRepCap* repCap = close == std::string::npos ? nullptr : findRepCap(templ.substr(open + 1, close - open - 1));
  if (!repCap) return;  // a template the driver could not build either
  for (const std::string& token : splitCommas(repCap->commands)) expandFrom(templ, close + 1, built + token, out);
}

// The whole token has to be consumed, so "12X" fails although strtod reads 12 from it. `value` may
// be overwritten even when the result is false.
bool parseNumber(const std::string& token, double& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  return end && *end == '\0' && !std::isnan(value);
}

// Reals keep 12 significant digits and switch to an exponent when large, so 0.5 gives "0.5" and
// 1e12 gives "1E+12". Every other type is cut toward zero: 2.9 gives "2".
std::string formatNumber(double value, ViInt32 dataType) {
  char text[64];
  if (dataType == ZR_VAL_REAL64) {
    std::snprintf(text, sizeof text, "%.12G", value);
  } else {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  }
  return text;
}

// Hex attributes share the string data types with plain text, so the read callback is what tells
// them apart.
bool isHexAttribute(const ZrCoreAttribute& a) { return a.readCallback == ReadHexStringCallback; }

// A discrete token as the instrument accepts it: its short form, or any longer
// form that starts with it, in any case.
const ZrCoreRangeTableEntry* findToken(const ZrCoreRangeTable& table, const std::string& param) {
  // Both sides are upper-cased and compared whole. Entries without a cmdString are passed over
  // here; checkAttribute matches those by number instead.
  const std::string wanted = upper(param);
  for (const ZrCoreRangeTableEntry* e = table.entries; e && !ZrCoreInt_IsRangeTableEnd(*e); ++e) {
    if (e->cmdString && upper(e->cmdString) == wanted) return e;
  }
  return nullptr;
}

const ZrCoreRangeTableEntry* findDiscreteValue(const ZrCoreRangeTable& table, double value) {
  for (const ZrCoreRangeTableEntry* e = table.entries; e && !ZrCoreInt_IsRangeTableEnd(*e); ++e) {
    // The tolerance absorbs rounding from parsing decimal text, where an exact comparison of
    // doubles could miss.
    if (std::fabs(e->discreteOrMinValue - value) < 1e-9) return e;
  }
  return nullptr;
}

// One matching entry is enough and both bounds are inclusive. With entries 1..5 and 10..20, 5
// passes and 7 does not; a table without entries admits nothing.
bool withinRanges(const ZrCoreRangeTable& table, double value) {
  for (const ZrCoreRangeTableEntry* e = table.entries; e && !ZrCoreInt_IsRangeTableEnd(*e); ++e) {
    if (value >= e->discreteOrMinValue && value <= e->maxValue) return true;
  }
  return false;
}

// The branches run from the most specific type to plain numbers, and only the first parameter is
// examined. `stored` is written only on success, so a refused command leaves the caller's value as
// it was.
int checkAttribute(const ZrCoreAttribute& a, const std::vector<std::string>& params, std::string& stored) {
  // Events carry no value, so this comes before the missing-parameter check; otherwise a bare
  // "SYST:PRES" would be refused.
  if (a.dataType == ZR_VAL_EVENT) {
    stored.clear();
    return 0;
  }
  if (params.empty()) return kErrMissingParameter;
  const std::string& p = params[0];
  if (a.dataType == ZR_VAL_STRING || a.dataType == ZR_VAL_RAWSTRING) {
    std::string text;
    if (isHexAttribute(a)) {
      if (p.size() < 2 || upper(p.substr(0, 2)) != "#H") return kErrDataType;
      for (size_t i = 2; i < p.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(p[i]))) return kErrDataType;
      }
      // The prefix and digits are normalized to upper case, so "#h1f" is stored as "#H1F".
      stored = "#H" + upper(p.substr(2));
    } else if (unquote(p, text)) {
      // Quoted and bare text end up in the same double-quoted form, so the query's answer does not
      // depend on how the text was sent.
      stored = quote(text, '"');
    } else {
      stored = quote(p, '"');
    }
    return 0;
  }
  if (a.dataType == ZR_VAL_BOOLEAN) {
    const std::string u = upper(p);
    // Words are reduced to digits because the stored text is what the query answers: "on" is
    // stored as "1".
    if (u == "ON" || u == "1") stored = "1";
    else if (u == "OFF" || u == "0") stored = "0";
    else return kErrIllegalParameterValue;
    return 0;
  }
  const ZrCoreRangeTable* table = a.rangeTable;
  if (table && table->kind == ZR_RT_DISCRETE) {
    if (const ZrCoreRangeTableEntry* e = findToken(*table, p)) {
      // The table's own spelling is stored rather than the caller's, so a token sent in lower case
      // is answered as the table writes it.
      stored = e->cmdString;
      return 0;
    }
    double value = 0;
    if (parseNumber(p, value)) {
      const ZrCoreRangeTableEntry* e = findDiscreteValue(*table, value);
      // A number is accepted only for an entry that has no token. If the entry for 1 has a
      // cmdString, sending "1" is refused and the token must be used.
      if (e && !e->cmdString) {
        stored = formatNumber(value, a.dataType);
        return 0;
      }
    }
    return kErrIllegalParameterValue;
  }
  double value = 0;
  // The error depends on the first character: "ABC" gives kErrIllegalParameterValue, "12X" gives
  // kErrDataType.
  if (!parseNumber(p, value)) {
    // A numeric attribute the instrument answers with tokens of its own
    // (INV, NAN) takes them back too.
    return std::isalpha(static_cast<unsigned char>(p[0])) ? kErrIllegalParameterValue : kErrDataType;
  }
  // The range is tested before an integer is cut, so 10.5 against 0..10 is refused rather than
  // stored as 10. Without a ranged table, a parsed number is not limited.
  if (table && table->kind == ZR_RT_RANGED && !withinRanges(*table, value)) return kErrDataOutOfRange;
  stored = formatNumber(value, a.dataType);
  return 0;
}

// Defaults take the same form that checkAttribute stores, so a query looks alike before and after
// a value is set. Strings, booleans, reals and events return from the switch; the remaining types
// use defaultInt32, adjusted to the range table.
std::string attributeDefault(const ZrCoreAttribute& a) {
  switch (a.dataType) {
    case ZR_VAL_STRING:
    case ZR_VAL_RAWSTRING: {
      const std::string text = a.defaultString ? a.defaultString : "";
      // The "#H" prefix is added here, so the row's default holds digits only; an empty default
      // becomes "#H0".
      if (isHexAttribute(a)) return "#H" + (text.empty() ? std::string("0") : text);
      return quote(text, '"');
    }
    case ZR_VAL_BOOLEAN:
      return a.defaultBoolean ? "1" : "0";
    case ZR_VAL_REAL64:
      return formatNumber(a.defaultReal64, ZR_VAL_REAL64);
    case ZR_VAL_EVENT:
      return "";
    default:
      break;
  }
  if (a.rangeTable && a.rangeTable->kind == ZR_RT_DISCRETE) {
    const ZrCoreRangeTableEntry* e = findDiscreteValue(*a.rangeTable, a.defaultInt32);
    if (!e) e = a.rangeTable->entries;  // a default outside the table: the first token
    // A discrete table with no entries falls through to the plain number at the end.
    if (e && !ZrCoreInt_IsRangeTableEnd(*e)) {
      return e->cmdString ? e->cmdString : formatNumber(e->discreteOrMinValue, a.dataType);
    }
  }
  // A default outside all ranges is replaced by the first range's minimum, so that the answer is
  // one the attribute would accept: default 0 with a range 1..10 gives "1".
  if (a.rangeTable && a.rangeTable->kind == ZR_RT_RANGED && a.rangeTable->entries &&
      !ZrCoreInt_IsRangeTableEnd(a.rangeTable->entries[0]) && !withinRanges(*a.rangeTable, a.defaultInt32)) {
    return formatNumber(a.rangeTable->entries[0].discreteOrMinValue, a.dataType);
  }
  return formatNumber(a.defaultInt32, a.dataType);
}

}  // namespace

std::vector<std::string> expandTemplate(const std::string& templ) {
  std::string t = templ;
  // Removing the leading ':' and the trailing '?' gives a command and its query the same key,
  // which lets add() merge them.
  if (!t.empty() && t.front() == ':') t.erase(0, 1);
  if (!t.empty() && t.back() == '?') t.pop_back();
  std::vector<std::string> expanded;
  expandFrom(t, 0, {}, expanded);
  // Shortening comes after expansion because the inserted tokens are part of the path too.
  for (std::string& header : expanded) header = shortFormPath(header);
  return expanded;
}

CommandTree::CommandTree() {
  // Attribute rows go in before composed ones, and add() depends on that order: a composed row can
  // then only supply a form the attribute lacks. The table ends with a null pointer.
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row) {
    const ZrCoreAttribute& a = **row;
    // The empty-command test must stay ahead of the strlen(...) - 1 index below, which would
    // otherwise wrap around.
    if (!a.command || !*a.command || a.command[0] == '*') continue;
    if (a.flags & ZR_VAL_NOT_SUPPORTED) continue;
    const bool queryOnly = a.command[std::strlen(a.command) - 1] == '?';
    CommandNode node;
    node.attribute = &a;
    // A '?' in the command overrides the access flag, so such a row is never settable. Without it,
    // read-only rows lose the command form, and write-only rows and events lose the query form.
    node.settable = !queryOnly && a.access != ZR_ACCESS_READ_ONLY;
    node.queryable = a.dataType != ZR_VAL_EVENT && (queryOnly || a.access != ZR_ACCESS_WRITE_ONLY);
    add(a.command, node);
  }
  for (const ComposedCommand* c = kComposedCommands; c->header; ++c) {
    add(c->header, CommandNode{.composed = c, .settable = c->command, .queryable = c->query});
  }
}

void CommandTree::add(const std::string& templ, const CommandNode& node) {
  for (const std::string& header : expandTemplate(templ)) {
    // emplace leaves an existing node untouched. If the later row brings neither a new command
    // form nor a new query form, the first row stands unchanged.
    auto [it, inserted] = nodes_.emplace(header, node);
    if (inserted) continue;
    // The same header as command of one row and query of another: both forms.
    CommandNode& known = it->second;
    // The row that brings the command form also brings its attribute, since check() validates
    // against it. A composed command has none, so an attribute already known is kept.
    if (!known.settable && node.settable) {
      known.settable = true;
      if (!known.attribute || node.attribute) known.attribute = node.attribute;
      if (node.composed) known.composed = node.composed;
    }
    // Here a known attribute takes precedence: a query row arriving later only makes the header
    // queryable, and the existing attribute goes on supplying the default answer.
    if (!known.queryable && node.queryable) {
      known.queryable = true;
      if (node.composed && !known.attribute) known.composed = node.composed;
      if (node.attribute && !known.attribute) known.attribute = node.attribute;
    }
  }
}

// Built on the first call; the language guarantees that concurrent first calls construct it once.
// Later calls only read it.
const CommandTree& CommandTree::instance() {
  static const CommandTree tree;
  return tree;
}

// The key must already be in short form without '?', as no normalization happens here. Null means
// an unknown header; other results stay valid because the map does not change after construction.
const CommandNode* CommandTree::find(const std::string& header) const {
  const auto it = nodes_.find(header);
  return it == nodes_.end() ? nullptr : &it->second;
}

int CommandTree::check(const CommandNode& node, const std::vector<std::string>& params, std::string& stored) {
  if (node.attribute) return checkAttribute(*node.attribute, params, stored);
  stored.clear();
  // Composed commands have no type information, so their parameters are accepted unchecked and
  // joined again: "ASC" and "10" become "ASC,10".
  for (size_t i = 0; i < params.size(); ++i) stored += (i ? "," : "") + params[i];
  return 0;
}

std::string CommandTree::defaultAnswer(const CommandNode& node, const std::vector<std::string>&) {
  // On a merged node the composed row answers only if it has a query form itself. A command-only
  // row would give its empty default, so the attribute's default is used instead.
  if (node.composed && (!node.attribute || node.composed->query)) return node.composed->answer;
  if (node.attribute) return attributeDefault(*node.attribute);
  return "";
}

}  // namespace tvx::emu
