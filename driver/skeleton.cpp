/*
 * Builds instrument commands from a format and arguments, sends them and parses the replies into
 * the caller's outputs. A Call locks the session for its lifetime and chains these steps: once one
 * has ended the chain, the later checks, attribute accesses, writes, queries and parsers do
 * nothing, and the status stays that of the step that ended it. A query step keeps its text in
 * query_ and the reply in response_, from which the parsing steps then read. Errors are recorded
 * on the session together with the parameter or response that caused them.
 */
#include "skeleton.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "binblock.h"
#include "callbacks.h"
#include "caller_text.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "repcap.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"

namespace tvx {

namespace {

constexpr size_t kSelectionMax = 127;  // the 128-byte selection buffer
constexpr ViInt32 kSelectionBufferSize = 128;
// Room for the reliability indicator in front of a measurement array.
constexpr ViInt32 kReliabilityChars = 64;
// Simulated queries answer the empty text, so a result has nothing to parse.
constexpr const char* kNoSimulatedData = "no result data in simulation";

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The text after a leading double quote up to the next one or the token's end;
// false when the token does not begin with a quote or the text is empty.
bool QuotedText(const std::string& token, std::string& text) {
  if (token.empty() || token[0] != '"') return false;
  size_t end = token.find('"', 1);
  // For the token "abc" the closing quote is at 4, so 4 - 1 = 3 characters are taken; without a
  // closing quote the size, also 4, gives the same text.
  text.assign(token, 1, (end == std::string::npos ? token.size() : end) - 1);
  return !text.empty();
}

// Stores a numeric or flag field into element `index` of its output.
bool StoreValue(const Field& field, const std::string& token, ViInt32 index) {
  // A null output pointer only skips the storing: the token is still checked, so a caller who
  // leaves out a result gets the same errors.
  switch (field.kind) {
    case Field::Kind::Token: {
      ViInt32 position = ZrCore_FindStringIndex(field.tokens, token.c_str());
      if (position < 0) return false;
      if (field.int32s) field.int32s[index] = position;
      return true;
    }
    case Field::Kind::ContainedToken:
      // Unlike Token, a text without a match is no error here: -1 is stored and the field counts
      // as read.
      if (field.int32s) field.int32s[index] = FindSubstringIndex(token.c_str(), field.tokens);
      return true;
    case Field::Kind::Int32:
    case Field::Kind::NonNegativeInt32: {
      ViInt32 value = ZrCore_ParseViInt32(token.c_str());
      // Refused before the store, so the output element keeps its old value.
      if (field.kind == Field::Kind::NonNegativeInt32 && value < 0) return false;
      if (field.int32s) field.int32s[index] = value;
      return true;
    }
    case Field::Kind::Real64:
      if (field.real64s) field.real64s[index] = ZrCore_ParseViReal64(token.c_str());
      return true;
    case Field::Kind::OnFlag:
      // The comparison is exact: anything but ON, such as 1 or on, gives VI_FALSE and no error.
      if (field.flags) field.flags[index] = token == "ON" ? VI_TRUE : VI_FALSE;
      return true;
    case Field::Kind::Text:
      // Text is accepted without being stored. ParseQuotedTuples collects its text columns itself
      // and does not come here for them; in ParseFixedFields such a field just uses up one token.
      return true;
  }
  return true;
}

// Whether `name` is a value name of the session's repCaps; `owner` receives
// the repCap whose value names begin with `stem` and a digit, for the message.
bool KnownValueName(ViSession handle, const std::string& name, const std::string& stem, const ZrRepCapEntry** owner) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session || !session->repCaps) return false;
  for (const ZrRepCapEntry& entry : session->repCaps->entries) {
    const std::string_view names = entry.valueNames;
    // With the stem P, a list beginning with Primary is passed over because r is not a digit,
    // while one beginning with P1 is taken. The first match stays the owner. The cast is needed
    // because isdigit is undefined for negative char values.
    if (names.size() > stem.size() && names.compare(0, stem.size(), stem) == 0 &&
        isdigit(static_cast<unsigned char>(names[stem.size()])) && !*owner)
      *owner = &entry;
    size_t start = 0;
    while (start <= names.size()) {
      size_t end = names.find(',', start);
      if (end == std::string_view::npos) end = names.size();
      // Found in any capability, the name counts as known, and the search ends at once; the owner
      // may then still be null, so it is of use only after a false result.
      if (names.substr(start, end - start) == name) return true;
      start = end + 1;
    }
  }
  return false;
}

}  // namespace

// Commas and line feeds both separate, and empty pieces are dropped: 1,,2 followed by a line feed
// gives the two tokens 1 and 2. Callers therefore count the tokens that are present, not the
// positions between commas.
std::vector<std::string> SplitResponse(const std::string& response) {
  std::vector<std::string> tokens;
  size_t start = 0;
  while (start <= response.size()) {
    size_t end = response.find_first_of(",\n", start);
    if (end == std::string::npos) end = response.size();
    if (end > start) tokens.emplace_back(response, start, end - start);
    start = end + 1;
  }
  return tokens;
}

// A token containing INV comes back whole, with quotes if it has them. Otherwise the result is the
// text between the first two quotes, the rest of the token if the second is missing, or empty text
// if there is no quote at all.
std::string FieldText(const std::string& token) {
  if (token.find("INV") != std::string::npos) return token;
  const size_t open = token.find('"');
  if (open == std::string::npos) return {};
  const size_t close = token.find('"', open + 1);
  return token.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// Differs from FieldText in one case: a token without quotes is returned as it is instead of as
// empty text.
std::string LooseText(const std::string& token) {
  return token.find('"') == std::string::npos ? token : FieldText(token);
}

// Walks the list up to its null end instead of indexing it directly, so an index past the end is
// harmless to pass. The result is never null; callers recognise a bad index by the empty text.
const char* TokenAt(TokenList list, ViInt32 index) {
  if (!list || index < 0) return "";
  for (ViInt32 i = 0; list[i]; ++i) {
    if (i == index) return list[i];
  }
  return "";
}

ViInt32 TokenCount(TokenList list) {
  ViInt32 count = 0;
  while (list && list[count]) ++count;
  return count;
}

const char* OnOff(ViBoolean value) { return value ? "ON" : "OFF"; }

// The first match in list order wins, not the longest: with the entries A and AB, the token AB
// gives 0. Longer entries must therefore stand before those they contain.
ViInt32 FindSubstringIndex(const char* token, TokenList list) {
  if (!token || !list) return -1;
  for (ViInt32 i = 0; list[i]; ++i) {
    if (strstr(token, list[i])) return i;
  }
  return -1;
}

// The placeholders %s, %d and %ld only mark a place; whether text or a number is written depends
// on the argument itself. A placeholder with no argument left writes nothing, and surplus
// arguments are ignored. On return, overflow points into args, so it may be used only while that
// list lives.
std::string Compose(const char* format, std::initializer_list<Arg> args, size_t maxChars, bool* cut,
                    const Arg** overflow) {
  std::string out;
  if (cut) *cut = false;
  if (overflow) *overflow = nullptr;
  const Arg* next = args.begin();
  const std::string_view f = format ? format : "";
  // The loop goes on until the text is longer than maxChars, not just equal to it: the excess is
  // what tells a cut text from one that fits exactly.
  for (size_t i = 0; i < f.size() && out.size() <= maxChars; ++i) {
    if (f[i] != '%') {
      out += f[i];
      continue;
    }
    size_t length = 0;
    if (f.compare(i, 2, "%s") == 0 || f.compare(i, 2, "%d") == 0) length = 2;
    else if (f.compare(i, 3, "%ld") == 0) length = 3;
    else if (f.compare(i, 2, "%%") == 0) {
      out += '%';
      ++i;
      continue;
    }
    if (length == 0) {
      // Any other percent sign is plain text; the character after it is copied in the next round.
      out += '%';
      continue;
    }
    const char opening = i > 0 ? f[i - 1] : '\0';
    // A placeholder counts as quoted only with the same quote character on both sides. That
    // character is then doubled inside the text, so it cannot end the string early: '%s' with the
    // text it's becomes 'it''s'.
    const bool quoted = IsQuote(opening) && i + length < f.size() && f[i + length] == opening;
    if (next != args.end()) {
      if (next->isText()) {
        for (const char* c = next->text(); *c && out.size() <= maxChars; ++c) {
          out += *c;
          if (quoted && *c == opening) out += opening;
        }
      } else {
        // The longest 32-bit value, -2147483648, takes 11 characters and the terminator.
        char number[16];
        snprintf(number, sizeof number, "%ld", static_cast<long>(next->number()));
        out += number;
      }
      // Keeps the first argument that went over the limit. It stays null when the format's own
      // characters did, so a caller must be ready for a cut without a culprit.
      if (overflow && !*overflow && out.size() > maxChars) *overflow = next;
      ++next;
    }
    // The loop's own increment adds the last step: a %ld at 4 moves i to 6 here and to 7 for the
    // next round.
    i += length - 1;
  }
  if (out.size() > maxChars) {
    out.resize(maxChars);
    if (cut) *cut = true;
  }
  return out;
}

namespace {

const char* KindName(Field::Kind kind) {
  switch (kind) {
    case Field::Kind::Text: return "text";
    case Field::Kind::Token:
    case Field::Kind::ContainedToken: return "token";
    case Field::Kind::Int32: return "integer";
    case Field::Kind::NonNegativeInt32: return "count";
    case Field::Kind::Real64: return "real";
    case Field::Kind::OnFlag: return "flag";
  }
  return "value";
}

// Field and entry arrive counted from 0 and are shown counted from 1; an entry of -1 is left out.
// A null token means the response ended too early: field 2 of entry 0, an Int32, reads "entry 1,
// field 3 (integer) is missing".
void Explain(std::string* why, size_t field, const Field& kind, const std::string* token, ViInt32 entry = -1) {
  if (!why) return;
  std::string where = entry >= 0 ? ZrCore_Format(kZrMessageMax, "entry %ld, ", static_cast<long>(entry + 1)) : "";
  *why = token ? ZrCore_Format(kZrMessageMax, "%sfield %zu (%s): unexpected token '%.40s'", where.c_str(), field + 1,
                               KindName(kind.kind), token->c_str())
               : ZrCore_Format(kZrMessageMax, "%sfield %zu (%s) is missing", where.c_str(), field + 1,
                               KindName(kind.kind));
}

}  // namespace

// Only the first 120 characters are shown, with line ends turned into blanks, but the size given
// is that of the whole response: one of 500 characters is shown as 120 and three dots.
std::string IncorrectResponseText(const std::string& query, const std::string& what, const std::string& response) {
  constexpr size_t kShown = 120;
  std::string shown = response.substr(0, kShown);
  for (char& c : shown)
    if (c == '\n' || c == '\r') c = ' ';
  // A query's own terminator would break the message's line.
  const std::string shownQuery = ZrCore_TrimmedWhiteSpace(query.substr(0, kZrMessageMax));
  const std::string to = shownQuery.empty() ? "" : " to '" + shownQuery + "'";
  return ZrCore_Format(kZrElaborationMax, "Incorrect response%s: %s. Response (%zu characters): '%s%s'", to.c_str(),
                       what.c_str(), response.size(), shown.c_str(), response.size() > kShown ? "..." : "");
}

// Reads entries of one token per field. With a Text and an Int32 field, the response "a",1,"b",2
// gives the text a,b, the numbers 1 and 2, and a count of 2. Numbers are stored as they are read,
// so after an error the earlier entries are already in the arrays; the text buffers are written
// only once all entries are through. Each output array needs room for arraySize elements.
ViStatus ParseQuotedTuples(const std::string& response, ViInt32 arraySize, ViInt32 bufferSize,
                           std::initializer_list<Field> fields, ViInt32* count, std::string* why, ZrCut cut) {
  if (fields.size() == 0) return 0;
  const std::vector<std::string> tokens = SplitResponse(response);
  // One work string per text column, in field order.
  std::vector<std::string> columns(fields.size());
  size_t next = 0;
  ViInt32 entries = 0;
  std::string text;
  for (ViInt32 i = 0; i < arraySize && next < tokens.size(); ++i) {
    // A first token that is unquoted or has empty text ends the list without an error. Past this
    // point the entry has begun, and a missing field is one.
    if (!QuotedText(tokens[next], text)) break;
    ++next;
    columns[0] += text;
    columns[0] += ',';
    size_t column = 1;
    for (auto field = fields.begin() + 1; field < fields.end(); ++field, ++column) {
      if (next >= tokens.size()) {
        Explain(why, column, *field, nullptr, i);
        return TVX_ERROR_RESPONSE_INCORRECT;
      }
      const std::string& token = tokens[next++];
      if (field->kind == Field::Kind::Text) {
        if (QuotedText(token, text)) columns[column] += text;
        // Added even when the token gave no text, so that the n-th item of this column still
        // belongs to the n-th entry.
        columns[column] += ',';
      } else if (!StoreValue(*field, token, i)) {
        Explain(why, column, *field, &token, i);
        return TVX_ERROR_RESPONSE_INCORRECT;
      }
    }
    entries = i + 1;
  }
  size_t column = 0;
  for (const Field& field : fields) {
    std::string& work = columns[column++];
    if (field.kind != Field::Kind::Text) continue;
    // Removes the comma after the last item.
    if (!work.empty()) work.pop_back();
    ZrCore_CopyCut(field.text, bufferSize, work, cut);
  }
  // The first caller string is empty after the copy.
  if (count) *count = bufferSize < 2 || columns[0].empty() ? 0 : entries;
  return 0;
}

// Takes one token per field in order and ignores any left over. Each output receives a single
// value, at element 0, and those stored before a failing field stay stored.
ViStatus ParseFixedFields(const std::string& response, std::initializer_list<Field> fields, std::string* why) {
  const std::vector<std::string> tokens = SplitResponse(response);
  size_t next = 0;
  for (const Field& field : fields) {
    if (next >= tokens.size()) {
      Explain(why, next, field, nullptr);
      return TVX_ERROR_RESPONSE_INCORRECT;
    }
    if (!StoreValue(field, tokens[next], 0)) {
      Explain(why, next, field, &tokens[next]);
      return TVX_ERROR_RESPONSE_INCORRECT;
    }
    ++next;
  }
  return 0;
}

// If the lock fails, running_ starts out false: the chained steps are passed over and status_
// keeps the lock's error. As running_ is computed from status_, the class must declare status_
// before it.
Call::Call(ViSession handle) : handle_(handle), status_(ZrCore_LockSession(handle)), running_(status_ >= 0) {}

Call::~Call() { ZrCore_UnlockSession(handle_); }

// The status is replaced each time, so a warning that does not end the chain is lost once a later
// step returns 0. Nothing here sets running_ back to true.
Call& Call::Step(ViStatus result, bool warningEnds) {
  status_ = result;
  if (result < 0 || (warningEnds && result != 0)) running_ = false;
  return *this;
}

// Uses status_, so the failing result must have gone through Step before.
Call& Call::Report(Param param) {
  ZrCore_AddParamErrorInfo(handle_, status_, ZrCore_ParamErrorCode(param.position), param.label ? param.label : "");
  return *this;
}

Call& Call::IncorrectResponse(const std::string& what) {
  // In simulation an empty response is expected, so the caller's complaint about a field gives way
  // to a text saying so.
  const bool simulated = ZrCoreInt_IsSimulated(handle_) && response_.empty();
  ZrCore_SetErrorInfo(handle_, VI_FALSE, TVX_ERROR_RESPONSE_INCORRECT, 0,
                      IncorrectResponseText(query_, simulated ? kNoSimulatedData : what, response_).c_str());
  return Step(TVX_ERROR_RESPONSE_INCORRECT, true);
}

// An incorrect response is described with the query and reply this call still holds; for other
// failures only the status is passed on.
void Call::RecordUnexplainedFailure() {
  if (status_ != TVX_ERROR_RESPONSE_INCORRECT) {
    Explained(handle_, status_);
    return;
  }
  const char* what = ZrCoreInt_IsSimulated(handle_) && response_.empty()
                         ? kNoSimulatedData
                         : "the response does not have the fields expected";
  Explained(handle_, status_, IncorrectResponseText(query_, what, response_).c_str());
}

// Here a warning ends the chain just like an error, and both are reported against the parameter.
Call& Call::Checked(ViStatus result, Param param) {
  Step(result, true);
  if (result != 0) Report(param);
  return *this;
}

Call& Call::CheckRange(ViInt32 value, ViInt32 minimum, ViInt32 maximum, Param param) {
  if (!running_) return *this;
  return Checked(InvalidViInt32Range(handle_, value, minimum, maximum), param);
}

Call& Call::CheckMin(ViInt32 value, ViInt32 minimum, Param param) {
  if (!running_) return *this;
  return Checked(InvalidViInt32RangeMin(handle_, value, minimum), param);
}

// Does not look at running_, so callers test it first; otherwise a refusal would replace the
// status that ended the chain. A position of 0 or less means there is no parameter to name.
Call& Call::Refused(ViStatus status, Param param, const std::string& elaboration) {
  ZrCore_SetErrorInfo(handle_, VI_TRUE, status, 0, elaboration.c_str());
  Step(status, true);
  if (param.position > 0) Report(param);
  return *this;
}

// The check's own message, recorded with range checking off too: this value
// has nothing the function could do with it.
Call& Call::RejectValue(ViInt32 value, Param param) {
  if (!running_) return *this;
  return Refused(ZR_ERROR_INVALID_PARAMETER, param,
                 ZrCore_Format(kZrMessageMax, "InvalidViInt32Value: value %ld is invalid", static_cast<long>(value)));
}

Call& Call::Refuse(Param param, const std::string& elaboration) {
  if (!running_) return *this;
  return Refused(ZR_ERROR_INVALID_PARAMETER, param, elaboration);
}

Call& Call::CheckPointer(const void* pointer, Param param) {
  if (!running_) return *this;
  return Checked(InvalidNullPointer(handle_, pointer), param);
}

const char* Call::Token(TokenList list, ViInt32 value, Param param) {
  if (!running_) return "";
  // The list is indexed only after this test of its own, which does not depend on an earlier range
  // check. After a refusal the empty text goes no further, because Composed turns down a chain
  // that has ended.
  if (value >= 0 && value < TokenCount(list)) return list[value];
  RejectValue(value, param);
  return "";
}

Call& Call::CheckBufferSize(ViInt32 size, Param param) {
  if (!running_ || size >= 1) return *this;
  return Refused(ZR_ERROR_INVALID_PARAMETER, param,
                 ZrCore_Format(kZrMessageMax, "InvalidViInt32RangeMin: value %ld is smaller than allowed minimum 1",
                               static_cast<long>(size)));
}

Call& Call::CheckUnsigned(ViUInt32 value, Param param) {
  // This is 2147483647, the largest ViInt32. One more would become negative in the cast that
  // SetUInt32 makes after this check.
  constexpr ViUInt32 kLargest = 0x7FFFFFFF;
  if (!running_ || value <= kLargest) return *this;
  return Refused(ZR_ERROR_INVALID_PARAMETER, param,
                 ZrCore_Format(kZrMessageMax, "InvalidViInt32Range: value %lu is out of allowed range 0..%lu",
                               static_cast<unsigned long>(value), static_cast<unsigned long>(kLargest)));
}

Call& Call::Select(const char* valueNames) {
  // A new selection drops the prefix as well, so Prefix has to be called after Select.
  prefix_.clear();
  valueNames_ = valueNames ? valueNames : "";
  return *this;
}

Call& Call::Select(TokenList valueNames, ViInt32 index, Param param) {
  if (!running_) return *this;
  const char* name = TokenAt(valueNames, index);
  if (*name) return Select(name);
  // Only reachable with range checking off. An unknown value name would
  // select the default value, i.e. another server than the caller named.
  return Refused(ZR_ERROR_INDEX_OUT_OF_RANGE, param,
                 ZrCore_Format(kZrMessageMax, "Select: 0-based index %ld is out of range. Valid range: 0..%ld",
                               static_cast<long>(index), static_cast<long>(TokenCount(valueNames) - 1)));
}

// The selection changes only when all pieces resolve; after a refusal the old one is still in
// place.
Call& Call::SelectFormatted(const char* format, std::initializer_list<Named> items) {
  std::string selection;
  if (ResolveIndexes(format, items, selection)) Select(selection.c_str());
  return *this;
}

// Makes the same checks and refusals as SelectFormatted but leaves the current selection alone.
Call& Call::CheckIndexes(const char* format, std::initializer_list<Named> items) {
  std::string selection;
  ResolveIndexes(format, items, selection);
  return *this;
}

// Resolves the format piece by piece between commas. For Server,IMS%ld and the value 2 the second
// piece becomes IMS2 and the result Server,IMS2; the value 3 gives IMS3, which is refused with the
// valid names of the capability beginning with IMS1.
bool Call::ResolveIndexes(const char* format, std::initializer_list<Named> items, std::string& selection) {
  if (!running_) return false;
  const std::string_view f = format ? format : "";
  const Named* item = items.begin();
  size_t start = 0;
  while (start <= f.size()) {
    size_t end = f.find(',', start);
    if (end == std::string_view::npos) end = f.size();
    const std::string piece(f.substr(start, end - start));
    // Only pieces with a placeholder are looked up and use up an item; fixed names are copied
    // unchecked. Each such piece gets a single argument, so it can hold one placeholder.
    const bool indexed = piece.find('%') != std::string::npos;
    std::string name = piece;
    if (indexed && item != items.end()) name = Compose(piece.c_str(), {Arg(item->value)}, kSelectionMax);
    if (indexed) {
      const std::string stem = piece.substr(0, piece.find('%'));
      const ZrRepCapEntry* owner = nullptr;
      if (!KnownValueName(handle_, name, stem, &owner)) {
        Refused(ZR_ERROR_INDEX_OUT_OF_RANGE, item != items.end() ? item->param : Param{},
                ZrCore_Format(kZrMessageMax,
                              "Select: %ld names no value of the repeated capability '%s'. Valid value names: %s",
                              static_cast<long>(item != items.end() ? item->value : 0),
                              owner ? owner->name.c_str() : stem.c_str(), owner ? owner->valueNames.c_str() : ""));
        return false;
      }
      if (item != items.end()) ++item;
    }
    if (!selection.empty()) selection += ',';
    selection += name;
    start = end + 1;
  }
  return true;
}

Call& Call::SelectByIndex(ViAttr attribute, const char* repCapName, ViInt32 index, Param param) {
  if (!running_) return *this;
  char name[kSelectionBufferSize] = {};
  Checked(ZrCore_GetAttributeRepCapName(handle_, attribute, repCapName, index, kSelectionBufferSize, name), param);
  if (running_) Select(name);
  return *this;
}

// Adds the name behind those already selected, where SelectByIndex would replace them.
Call& Call::AppendByIndex(ViAttr attribute, const char* repCapName, ViInt32 index, Param param) {
  if (!running_) return *this;
  char name[kSelectionBufferSize] = {};
  Checked(ZrCore_GetAttributeRepCapName(handle_, attribute, repCapName, index, kSelectionBufferSize, name), param);
  return running_ ? AppendName(name) : *this;
}

Call& Call::AppendName(const char* valueName) {
  if (!valueNames_.empty()) valueNames_ += ',';
  valueNames_ += valueName ? valueName : "";
  return *this;
}

Call& Call::CheckCount(const char* repCapName, ViInt32 value, Param param) {
  if (!running_) return *this;
  ViInt32 count = 0;
  // The range check needs the count just fetched, so it runs only if that succeeded. Values count
  // from 1: with a count of 2, the values 1 and 2 pass and 0 is out of range.
  if (Checked(ZrCore_GetRepCapValueCount(handle_, repCapName, &count), param).running_)
    CheckRange(value, 1, count, param);
  return *this;
}

// The prefix is joined to the value names without a separator, so it must bring its own comma if
// one is needed.
Call& Call::Prefix(const char* prefix) {
  prefix_ = prefix ? prefix : "";
  return *this;
}

// The public accessors take a ViString; they never write through it.
ViChar* Call::selection() {
  // Built anew for each access into a member, so the returned pointer holds only until the next
  // call of this method or the end of the Call.
  selection_ = prefix_ + valueNames_;
  if (selection_.size() > kSelectionMax) selection_.resize(kSelectionMax);
  return selection_.data();
}

Call& Call::SetInt32(ViAttr attribute, ViInt32 value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_SetAttributeViInt32(handle_, selection(), attribute, value), param);
}

Call& Call::SetUInt32(ViAttr attribute, ViUInt32 value, Param param) {
  // The check must run before SetInt32 uses the cast value; if it refuses, SetInt32 finds the
  // chain ended and does nothing.
  return CheckUnsigned(value, param).SetInt32(attribute, static_cast<ViInt32>(value), param);
}

Call& Call::SetReal64(ViAttr attribute, ViReal64 value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_SetAttributeViReal64(handle_, selection(), attribute, value), param);
}

Call& Call::SetBoolean(ViAttr attribute, ViBoolean value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_SetAttributeViBoolean(handle_, selection(), attribute, value), param);
}

Call& Call::SetString(ViAttr attribute, const char* value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_SetAttributeViString(handle_, selection(), attribute, const_cast<ViChar*>(value)),
                 param);
}

Call& Call::GetInt32(ViAttr attribute, ViInt32* value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_GetAttributeViInt32(handle_, selection(), attribute, value), param);
}

Call& Call::GetReal64(ViAttr attribute, ViReal64* value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_GetAttributeViReal64(handle_, selection(), attribute, value), param);
}

Call& Call::GetBoolean(ViAttr attribute, ViBoolean* value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_GetAttributeViBoolean(handle_, selection(), attribute, value), param);
}

Call& Call::GetString(ViAttr attribute, ViInt32 bufferSize, ViChar* value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_GetAttributeViString(handle_, selection(), attribute, bufferSize, value), param);
}

Call& Call::Fire(ViAttr attribute) {
  if (!running_) return *this;
  // The attribute is set with a null value since there is none to pass, and without a parameter to
  // blame the result goes to Step directly.
  return Step(tolvanex_SetAttributeViString(handle_, selection(), attribute, nullptr), true);
}

// Caller text in a composed command: string data has no escape for the
// message terminator, so a line feed would run the rest as commands of its own.
static ViStatus CheckTextArguments(ViSession handle, std::initializer_list<Arg> args) {
  for (const Arg& arg : args) {
    if (!arg.isText()) continue;
    const ViStatus status = ZrCoreInt_CheckStringData(handle, arg.text());
    if (status < 0) return status;
  }
  return VI_SUCCESS;
}

// A command cut at the limit could leave a quote open and lose its later
// fields, so one that does not fit is not sent at all.
bool Call::Composed(const char* format, std::initializer_list<Arg> args, std::string& command) {
  // The text is checked before anything is composed, so a refused argument never reaches the
  // command.
  if (!running_ || Step(CheckTextArguments(handle_, args), false).status_ < 0) return false;
  bool cut = false;
  const Arg* culprit = nullptr;
  command = Compose(format, args, kZrCommandMax, &cut, &culprit);
  if (!cut) return true;
  // Without a culprit the fixed part of the format ran over the limit, and no argument is named.
  Refused(ZR_ERROR_DATA_TOO_LONG, culprit ? culprit->param() : Param{},
          ZrCore_Format(kZrMessageMax, "The command does not fit the limit of %zu characters: '%.48s...'",
                        kZrCommandMax, command.c_str()));
  return false;
}

// Leaves the instrument's status unchecked, so several writes can share one check; Send adds it
// for a single command.
Call& Call::Write(const char* format, std::initializer_list<Arg> args) {
  std::string command;
  if (!Composed(format, args, command)) return *this;
  return Step(ZrCore_Write(handle_, command.c_str()), false);
}

Call& Call::Send(const char* format, std::initializer_list<Arg> args) { return Write(format, args).CheckStatus(); }

bool Call::Queried(const char* format, std::initializer_list<Arg> args) {
  std::string query;
  if (!Composed(format, args, query)) return false;
  query_ = std::move(query);
  // Emptied before the query is sent, so a failed query cannot leave the previous reply to be
  // parsed or quoted in a message. read_ goes back with it, being a position in that text.
  response_.clear();
  read_ = 0;
  return true;
}

Call& Call::Query(const char* format, std::initializer_list<Arg> args) {
  if (!Queried(format, args)) return *this;
  return Step(ZrCore_QueryViStringUnknownLength(handle_, query_.c_str(), response_), false);
}

Call& Call::QueryBounded(const char* format, std::initializer_list<Arg> args) {
  if (!Queried(format, args)) return *this;
  std::vector<char> buffer(kZrScratchQuerySize);
  const ViStatus status = ZrCoreInt_QueryViString4096(handle_, query_.c_str(), buffer.data());
  // On failure the response stays empty.
  if (status >= 0) response_ = buffer.data();
  return Step(status, false);
}

Call& Call::QueryWithOpc(ViInt32 timeout, const char* format, std::initializer_list<Arg> args) {
  if (!Queried(format, args)) return *this;
  const ViStatus status =
      ZrCoreInt_QueryUnknownLengthWithOpc(handle_, query_.c_str(), VI_FALSE, timeout, response_, nullptr);
  ZrCore_TrimWhiteSpace(response_);
  return Step(status, false);
}

Call& Call::QueryArray(ViInt32 timeout, const char* format, std::initializer_list<Arg> args, ViInt32 arraySize,
                       ViInt32* reliability, ViReal64 values[], ViInt32* returnedValues) {
  if (!Queried(format, args)) return *this;
  const std::string& query = query_;
  char prefix[kReliabilityChars + 1] = {};
  ZrArray<ViReal64> array;
  ViInt32 count = 0;
  const ZrOpcOptions opc{.timeout = timeout};
  // A timeout of 0 means a plain query without the OPC options.
  if (Step(QueryFloatArray(handle_, query.c_str(), sizeof prefix, ',', prefix, timeout == 0 ? nullptr : &opc, array,
                           &count),
           false)
          .status_ < 0)
    return *this;
  // Stored before the status check, so the caller has the indicator even if that check fails.
  if (reliability) *reliability = ZrCore_ParseViInt32(prefix);
  if (CheckStatus().status_ < 0) return *this;
  if (array.empty()) {
    ZrCore_SetErrorInfo(handle_, VI_FALSE, TVX_ERROR_RESPONSE_INCORRECT, 0,
                        "Incorrect response to a measurement query");
    return Step(TVX_ERROR_RESPONSE_INCORRECT, false);
  }
  const ViInt32 n = static_cast<ViInt32>(array.size());
  if (returnedValues) *returnedValues = n;
  if (values && arraySize > 0) std::copy_n(array.data(), std::min(arraySize, n), values);
  // An array too small is reported by a positive status that holds the full count. With room for
  // 10 and 25 values read, 10 are copied, and both returnedValues and the status are 25.
  return Step(arraySize >= n ? 0 : n, false);
}

Call& Call::TakeReliability(ViInt32* reliability) {
  if (!running_) return *this;
  constexpr const char* kSeparators = ",\n";
  const size_t start = response_.find_first_not_of(kSeparators, read_);
  if (start == std::string::npos) return IncorrectResponse("the reliability indicator is missing");
  // When no separator follows, find_first_of gives npos, the largest size_t, and the minimum turns
  // it into the end of the response.
  const size_t end = std::min(response_.find_first_of(kSeparators, start), response_.size());
  if (reliability) *reliability = ZrCore_ParseViInt32(response_.substr(start, end - start).c_str());
  // Parsing goes on from the separator after the indicator; the text before it is not read again.
  read_ = end;
  return *this;
}

Call& Call::ParseLeadingToken(TokenList list, ViInt32* position) {
  if (!running_) return *this;
  const std::string unparsed = unread();
  const std::string token = unparsed.substr(0, unparsed.find(','));
  const Field field = TokenField(list, position);
  std::string why;
  if (token.empty()) {
    Explain(&why, 0, field, nullptr);
    return IncorrectResponse(why);
  }
  const ViInt32 index = ZrCore_FindStringIndex(list, token.c_str());
  // Written even when nothing matched, so the caller then finds a negative position beside the
  // error.
  if (position) *position = index;
  if (index < 0) {
    Explain(&why, 0, field, &token);
    return IncorrectResponse(why);
  }
  return CheckStatus();
}

Call& Call::CopyResponse(ViInt32 bufferSize, ViChar* text) {
  if (!running_) return *this;
  ZrCore_CopyCut(text, bufferSize, unread());
  return *this;
}

Call& Call::QueryIntegers(const char* format, std::initializer_list<Arg> args, ViInt32 arraySize, ViInt32 values[],
                          ViInt32* returnedValues) {
  if (!Queried(format, args)) return *this;
  ZrArray<ViInt32> array;
  ViInt32 count = 0;
  if (Step(QueryIntegerArray(handle_, query_.c_str(), 0, 0, nullptr, nullptr, array, &count), false).status_ < 0)
    return *this;
  const ViInt32 n = static_cast<ViInt32>(array.size());
  // At most arraySize values are copied. Unlike in QueryArray, a short array gives no warning
  // here: the caller sees it from returnedValues being larger than arraySize.
  if (values && arraySize > 0) std::copy_n(array.data(), std::min(arraySize, n), values);
  if (returnedValues) *returnedValues = n;
  return CheckStatus();
}

Call& Call::ParseCatalog(ViInt32 bufferSize, ViChar* list, ViInt32* count) {
  if (!running_) return *this;
  // A warning from the catalog parser ends the chain, and no status check follows.
  return Step(ZrCore_ParseCatalog(unread().c_str(), bufferSize, list, count), true);
}

Call& Call::ParseList(ViInt32 arraySize, ViInt32 bufferSize, ViInt32* count, std::initializer_list<Field> fields,
                      ZrCut cut) {
  if (!running_) return *this;
  std::string why;
  // The status is checked only after a successful parse, so a malformed reply is reported as such
  // and not replaced by an instrument error.
  if (ParseQuotedTuples(unread(), arraySize, bufferSize, fields, count, &why, cut) < 0) return IncorrectResponse(why);
  return CheckStatus();
}

Call& Call::ParseResult(std::initializer_list<Field> fields) {
  if (!running_) return *this;
  std::string why;
  if (ParseFixedFields(unread(), fields, &why) < 0) return IncorrectResponse(why);
  return CheckStatus();
}

Call& Call::CheckStatus() {
  if (!running_) return *this;
  return Step(ZrCore_CheckStatus(handle_), false);
}

}  // namespace tvx
