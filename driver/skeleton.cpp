#include "skeleton.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "callbacks.h"
#include "convert.h"
#include "errors.h"
#include "io.h"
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

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The text after a leading double quote up to the next one or the token's end;
// false when the token does not begin with a quote or the text is empty.
bool QuotedText(const std::string& token, std::string& text) {
  if (token.empty() || token[0] != '"') return false;
  size_t end = token.find('"', 1);
  text.assign(token, 1, (end == std::string::npos ? token.size() : end) - 1);
  return !text.empty();
}

// Stores a numeric or flag field into element `index` of its output.
bool StoreValue(const Field& field, const std::string& token, ViInt32 index) {
  switch (field.kind) {
    case Field::Kind::Token: {
      ViInt32 position = ZrCore_FindStringIndex(field.tokens, token.c_str());
      if (position < 0) return false;
      if (field.int32s) field.int32s[index] = position;
      return true;
    }
    case Field::Kind::ContainedToken:
      if (field.int32s) field.int32s[index] = FindSubstringIndex(token.c_str(), field.tokens);
      return true;
    case Field::Kind::Int32:
    case Field::Kind::NonNegativeInt32: {
      ViInt32 value = ZrCore_ParseViInt32(token.c_str());
      if (field.kind == Field::Kind::NonNegativeInt32 && value < 0) return false;
      if (field.int32s) field.int32s[index] = value;
      return true;
    }
    case Field::Kind::Real64:
      if (field.real64s) field.real64s[index] = ZrCore_ParseViReal64(token.c_str());
      return true;
    case Field::Kind::OnFlag:
      if (field.flags) field.flags[index] = token == "ON" ? VI_TRUE : VI_FALSE;
      return true;
    case Field::Kind::Text:
      return true;
  }
  return true;
}

// strncpy semantics: at most bufferSize - 1 characters, the rest NUL.
void CopyColumn(ViChar* destination, ViInt32 bufferSize, const std::string& column) {
  if (!destination || bufferSize < 1) return;
  const size_t size = static_cast<size_t>(bufferSize);
  const size_t length = std::min(column.size(), size - 1);
  memcpy(destination, column.data(), length);
  memset(destination + length, 0, size - length);
}

}  // namespace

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

const char* TokenAt(TokenList list, ViInt32 index) {
  if (!list || index < 0) return "";
  for (ViInt32 i = 0; list[i]; ++i) {
    if (i == index) return list[i];
  }
  return "";
}

const char* OnOff(ViBoolean value) { return value ? "ON" : "OFF"; }

ViInt32 FindSubstringIndex(const char* token, TokenList list) {
  if (!token || !list) return -1;
  for (ViInt32 i = 0; list[i]; ++i) {
    if (strstr(token, list[i])) return i;
  }
  return -1;
}

std::string Compose(const char* format, std::initializer_list<Arg> args, size_t maxChars) {
  std::string out;
  const Arg* next = args.begin();
  const std::string_view f = format ? format : "";
  for (size_t i = 0; i < f.size() && out.size() < maxChars; ++i) {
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
      out += '%';
      continue;
    }
    const char opening = i > 0 ? f[i - 1] : '\0';
    const bool quoted = IsQuote(opening) && i + length < f.size() && f[i + length] == opening;
    if (next != args.end()) {
      if (next->isText()) {
        for (const char* c = next->text(); *c; ++c) {
          out += *c;
          if (quoted && *c == opening) out += opening;
        }
      } else {
        char number[16];
        snprintf(number, sizeof number, "%ld", static_cast<long>(next->number()));
        out += number;
      }
      ++next;
    }
    i += length - 1;
  }
  if (out.size() > maxChars) out.resize(maxChars);
  return out;
}

ViStatus ParseQuotedTuples(const std::string& response, ViInt32 arraySize, ViInt32 bufferSize,
                           std::initializer_list<Field> fields, ViInt32* count) {
  if (fields.size() == 0) return 0;
  const std::vector<std::string> tokens = SplitResponse(response);
  // One work string per text column, in field order.
  std::vector<std::string> columns(fields.size());
  size_t next = 0;
  ViInt32 entries = 0;
  std::string text;
  for (ViInt32 i = 0; i < arraySize && next < tokens.size(); ++i) {
    if (!QuotedText(tokens[next], text)) break;
    ++next;
    columns[0] += text;
    columns[0] += ',';
    size_t column = 1;
    for (auto field = fields.begin() + 1; field < fields.end(); ++field, ++column) {
      if (next >= tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
      const std::string& token = tokens[next++];
      if (field->kind == Field::Kind::Text) {
        if (QuotedText(token, text)) columns[column] += text;
        columns[column] += ',';
      } else if (!StoreValue(*field, token, i)) {
        return TVX_ERROR_RESPONSE_INCORRECT;
      }
    }
    entries = i + 1;
  }
  size_t column = 0;
  for (const Field& field : fields) {
    std::string& work = columns[column++];
    if (field.kind != Field::Kind::Text) continue;
    if (!work.empty()) work.pop_back();
    CopyColumn(field.text, bufferSize, work);
  }
  // The first caller string is empty after the copy.
  if (count) *count = bufferSize < 2 || columns[0].empty() ? 0 : entries;
  return 0;
}

ViStatus ParseFixedFields(const std::string& response, std::initializer_list<Field> fields) {
  const std::vector<std::string> tokens = SplitResponse(response);
  size_t next = 0;
  for (const Field& field : fields) {
    if (next >= tokens.size()) return TVX_ERROR_RESPONSE_INCORRECT;
    if (!StoreValue(field, tokens[next++], 0)) return TVX_ERROR_RESPONSE_INCORRECT;
  }
  return 0;
}

Call::Call(ViSession handle) : handle_(handle), status_(ZrCore_LockSession(handle)), running_(status_ >= 0) {}

Call::~Call() { ZrCore_UnlockSession(handle_); }

Call& Call::Step(ViStatus result, bool warningEnds) {
  status_ = result;
  if (result < 0 || (warningEnds && result != 0)) running_ = false;
  return *this;
}

Call& Call::Report(Param param) {
  ZrCore_AddParamErrorInfo(handle_, status_, ZrCore_ParamErrorCode(param.position), param.label ? param.label : "");
  return *this;
}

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

Call& Call::RejectValue(ViInt32 value, Param param) {
  if (!running_) return *this;
  return Checked(InvalidViInt32Value(handle_, value), param);
}

Call& Call::Select(const char* valueNames) {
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
  ViInt32 count = 0;
  while (valueNames && valueNames[count]) ++count;
  ZrCore_SetErrorInfoF(handle_, VI_FALSE, ZR_ERROR_INDEX_OUT_OF_RANGE, 0,
                       "Select: 0-based index %ld is out of range. Valid range: 0..%ld", static_cast<long>(index),
                       static_cast<long>(count - 1));
  return Checked(ZR_ERROR_INDEX_OUT_OF_RANGE, param);
}

Call& Call::SelectComposed(const char* format, std::initializer_list<Arg> args) {
  return Select(Compose(format, args, kSelectionMax).c_str());
}

Call& Call::SelectByIndex(ViAttr attribute, const char* repCapName, ViInt32 index, Param param) {
  if (!running_) return *this;
  char name[kSelectionBufferSize] = {};
  Checked(ZrCore_GetAttributeRepCapName(handle_, attribute, repCapName, index, kSelectionBufferSize, name), param);
  if (running_) Select(name);
  return *this;
}

Call& Call::Prefix(const char* prefix) {
  prefix_ = prefix ? prefix : "";
  return *this;
}

// The public accessors take a ViString; they never write through it.
ViChar* Call::selection() {
  selection_ = prefix_ + valueNames_;
  if (selection_.size() > kSelectionMax) selection_.resize(kSelectionMax);
  return selection_.data();
}

Call& Call::SetInt32(ViAttr attribute, ViInt32 value, Param param) {
  if (!running_) return *this;
  return Checked(tolvanex_SetAttributeViInt32(handle_, selection(), attribute, value), param);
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

Call& Call::Send(const char* format, std::initializer_list<Arg> args) {
  if (!running_ || Step(CheckTextArguments(handle_, args), false).status_ < 0) return *this;
  const std::string command = Compose(format, args, kZrCommandMax);
  Step(ZrCore_Write(handle_, command.c_str()), false);
  return CheckStatus();
}

Call& Call::Query(const char* format, std::initializer_list<Arg> args) {
  if (!running_ || Step(CheckTextArguments(handle_, args), false).status_ < 0) return *this;
  const std::string query = Compose(format, args, kZrCommandMax);
  return Step(ZrCore_QueryViStringUnknownLength(handle_, query.c_str(), response_), false);
}

Call& Call::ParseCatalog(ViInt32 bufferSize, ViChar* list, ViInt32* count) {
  if (!running_) return *this;
  return Step(ZrCore_ParseCatalog(response_.c_str(), bufferSize, list, count), true);
}

Call& Call::ParseList(ViInt32 arraySize, ViInt32 bufferSize, ViInt32* count, std::initializer_list<Field> fields) {
  if (!running_) return *this;
  Step(ParseQuotedTuples(response_, arraySize, bufferSize, fields, count), true);
  return CheckStatus();
}

Call& Call::ParseResult(std::initializer_list<Field> fields) {
  if (!running_) return *this;
  Step(ParseFixedFields(response_, fields), true);
  return CheckStatus();
}

Call& Call::CheckStatus() {
  if (!running_) return *this;
  return Step(ZrCore_CheckStatus(handle_), false);
}

}  // namespace tvx
