// The steps every instrument function is made of: the session lock, parameter
// checks reported with the parameter's position and label, the repCap
// selection, attribute sets and gets through the public accessors, composed
// commands and queries, the three response grammars and the status check.
//
// A function is one chain of steps on a Call:
//
//   return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
//     call.CheckRange(dnsServer, 0, 1, {2, "DNS Server"})
//         .SelectByIndex(kDnsServerType, "DNSServer", dnsServer, {2, "DNS Server"})
//         .SetInt32(kDnsServerType, type, {3, "Type"});
//   });
//
// Once a step has ended the sequence the later steps do nothing; the Call
// unlocks when it goes out of scope, whatever happened, and owns every
// response and work string.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "boundary.h"
#include "caller_text.h"
#include "explained.h"
#include "vitypes.h"

namespace tvx {

// A parameter as error messages name it: its 1-based place in the prototype
// (instrumentHandle is 1) and its label (null when it has none).
struct Param {
  ViInt32 position = 0;
  const char* label = nullptr;
};

// A fixed, ordered, null-terminated list of SCPI tokens; a token's position is
// the numeric value of an enumeration.
using TokenList = const char* const*;

// The token at `index`, or the empty text outside the list.
const char* TokenAt(TokenList list, ViInt32 index);
// Number of tokens of the list.
ViInt32 TokenCount(TokenList list);
// "ON" for any non-zero value, "OFF" for zero.
const char* OnOff(ViBoolean value);
// Index of the first list entry found anywhere inside `token` (case-sensitive
// substring test), or -1; never fails.
ViInt32 FindSubstringIndex(const char* token, TokenList list);

// One argument of a composed command: a ViInt32 goes in as "%ld", a text as
// "%s". Booleans have no constructor of their own: pass OnOff(flag). A caller
// text names its parameter, so a command it makes too long is refused there.
class Arg {
 public:
  Arg(ViInt32 number) : number_(number) {}
  Arg(const char* text) : text_(text ? text : ""), isText_(true) {}
  Arg(const char* text, Param param) : text_(text ? text : ""), isText_(true), param_(param) {}
  Arg(ViBoolean) = delete;
  bool isText() const { return isText_; }
  ViInt32 number() const { return number_; }
  const char* text() const { return text_; }
  const Param& param() const { return param_; }

 private:
  ViInt32 number_ = 0;
  const char* text_ = "";
  bool isText_ = false;
  Param param_;
};

// An index parameter that names a repCap value through a selection format.
struct Named {
  ViInt32 value = 0;
  Param param;
};

// Fills the "%ld" (or "%d") and "%s" fields of `format` with `args` in order. A text that
// stands between quote characters in the format gets that quote character
// doubled inside it (IEEE 488.2 section 7.7.5 string data), so it cannot end
// the string early. The result is cut at maxChars characters; `overflow`, when
// given, receives the argument being written when the limit was passed (null
// when it fits or the format's own text passed it).
std::string Compose(const char* format, std::initializer_list<Arg> args, size_t maxChars,
                    bool* cut = nullptr, const Arg** overflow = nullptr);

// One field of a list entry or a fixed-field result, with where it goes.
struct Field {
  enum class Kind { Text, Token, ContainedToken, Int32, NonNegativeInt32, Real64, OnFlag };
  Kind kind = Kind::Text;
  ViChar* text = nullptr;       // Text: the caller string of a list column
  TokenList tokens = nullptr;   // Token, ContainedToken
  ViInt32* int32s = nullptr;    // Token, ContainedToken, Int32, NonNegativeInt32
  ViReal64* real64s = nullptr;  // Real64
  ViBoolean* flags = nullptr;   // OnFlag: VI_TRUE exactly for "ON"
};
// A caller's 1-based index counted from 0. It wraps as 32-bit arithmetic
// does instead of overflowing: with range checking off any value may arrive.
constexpr ViInt32 ZeroBased(ViInt32 index) {
  return static_cast<ViInt32>(static_cast<uint32_t>(index) - 1u);
}

inline Field TextField(ViChar* column) { return {.kind = Field::Kind::Text, .text = column}; }
inline Field TokenField(TokenList tokens, ViInt32* out) {
  return {.kind = Field::Kind::Token, .tokens = tokens, .int32s = out};
}
// Looked up with FindSubstringIndex: -1 when no entry is inside the token, no error.
inline Field ContainedTokenField(TokenList tokens, ViInt32* out) {
  return {.kind = Field::Kind::ContainedToken, .tokens = tokens, .int32s = out};
}
inline Field Int32Field(ViInt32* out) { return {.kind = Field::Kind::Int32, .int32s = out}; }
// An integer that the instrument never sends negative.
inline Field CountField(ViInt32* out) { return {.kind = Field::Kind::NonNegativeInt32, .int32s = out}; }
inline Field Real64Field(ViReal64* out) { return {.kind = Field::Kind::Real64, .real64s = out}; }
inline Field OnField(ViBoolean* out) { return {.kind = Field::Kind::OnFlag, .flags = out}; }

// The tokens of a list or result response: split at every comma and line
// feed, empty tokens skipped. For the grammars of a function's own.
std::vector<std::string> SplitResponse(const std::string& response);

// The tokens of a response (as SplitResponse cuts them), taken in order.
class TokenReader {
 public:
  explicit TokenReader(const std::string& response) : tokens_(SplitResponse(response)) {}
  bool done() const { return next_ >= tokens_.size(); }
  size_t left() const { return tokens_.size() - next_; }
  const std::string& peek() const { return tokens_[next_]; }
  const std::string& take() { return tokens_[next_++]; }
  // False when the grammar needs a token that is not there.
  bool Take(std::string& token) {
    if (done()) return false;
    token = take();
    return true;
  }

 private:
  std::vector<std::string> tokens_;
  size_t next_ = 0;
};

// A text field of a result: a token with "INV" in it stays as it is (quotes
// included); any other gives the text between its first two double quotes,
// or nothing without a quote.
std::string FieldText(const std::string& token);
// A text field that may also come bare: a token without a double quote as it
// is, any other as FieldText gives it.
std::string LooseText(const std::string& token);

// The quoted-tuple list grammar: entries of fields.size() fields, the first a
// non-empty double-quoted string; at most arraySize entries. Numeric and flag
// fields go to element i of their arrays as they are read; string columns are
// copied into the caller strings (bufferSize characters, cut by `cut`) only
// when the whole list was read. Null outputs are skipped. On failure `why`,
// when given, names the field and the token that failed.
ViStatus ParseQuotedTuples(const std::string& response, ViInt32 arraySize, ViInt32 bufferSize,
                           std::initializer_list<Field> fields, ViInt32* count, std::string* why = nullptr,
                           ZrCut cut = ZrCut::FillWithNul);
// The fixed-field grammar: one value per field, in order; outputs are element 0.
ViStatus ParseFixedFields(const std::string& response, std::initializer_list<Field> fields,
                          std::string* why = nullptr);

// The elaboration of an incorrect response: the query, what failed and the
// response cut to a readable length.
std::string IncorrectResponseText(const std::string& query, const std::string& what, const std::string& response);

// One call of an instrument function.
class Call {
 public:
  explicit Call(ViSession handle);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  ViSession handle() const { return handle_; }
  ViStatus status() const { return status_; }
  // False once a step has ended the sequence.
  bool running() const { return running_; }

  // Parameter checks (skipped by the core while range checking is off).
  Call& CheckRange(ViInt32 value, ViInt32 minimum, ViInt32 maximum, Param param);
  Call& CheckMin(ViInt32 value, ViInt32 minimum, Param param);
  // The size of a caller's text output: below 1 it holds no terminator, so
  // the call is refused in every mode and the output is left alone.
  Call& CheckBufferSize(ViInt32 size, Param param);
  // A caller's ViUInt32 that goes on as a ViInt32: above 2147483647 it would
  // turn negative, so it is refused in every mode.
  Call& CheckUnsigned(ViUInt32 value, Param param);
  // A selector value the function does not handle: fails in every mode.
  Call& RejectValue(ViInt32 value, Param param);
  // A parameter refused in every mode with an elaboration of the function's
  // own, recorded as the checks record theirs: over what an earlier call left.
  Call& Refuse(Param param, const std::string& elaboration);
  // A caller pointer the function cannot do without.
  Call& CheckPointer(const void* pointer, Param param);
  // The token of an enumeration value for a composed command. A value outside
  // the list fails in every mode (an empty or another token would change what
  // the command does); the result is then the empty text.
  const char* Token(TokenList list, ViInt32 value, Param param);

  // The repCap selection that later Sets and Gets use (empty: the defaults).
  Call& Select(const char* valueNames);
  // The value name at `index` of a token list; outside the list (range
  // checking off) it fails like SelectByIndex.
  Call& Select(TokenList valueNames, ViInt32 index, Param param);
  // One "%ld" item per index parameter, e.g. SelectFormatted("IMS%ld,VS%ld", {{ims, kIms}, {vs, kVs}}).
  // Every item must be a registered value name: the engine would take the
  // first value for an unknown one, i.e. change an item the caller did not
  // name. So this fails in every mode, at the parameter of the first stray item.
  Call& SelectFormatted(const char* format, std::initializer_list<Named> items);
  // The same check for the indexes that a composed command formats into its
  // text ("IMS%ld:VIRT%ld"), without changing the selection: with range
  // checking off the number would otherwise go out as it is.
  Call& CheckIndexes(const char* format, std::initializer_list<Named> items);
  // The value name at 0-based `index` of the attribute's repCap `repCapName`.
  Call& SelectByIndex(ViAttr attribute, const char* repCapName, ViInt32 index, Param param);
  // A fixed value name added to the selection after a comma.
  Call& AppendName(const char* valueName);
  // SelectByIndex that adds the value name to the selection, after a comma,
  // instead of replacing it.
  Call& AppendByIndex(ViAttr attribute, const char* repCapName, ViInt32 index, Param param);
  // A 1-based value checked against the number of value names of the repCap
  // `repCapName` (with the range checks); a failed count lookup is reported
  // at `param` too.
  Call& CheckCount(const char* repCapName, ViInt32 value, Param param);
  // A fixed value name and comma put in front of the looked-up name ("IPv4,").
  Call& Prefix(const char* prefix);

  Call& SetInt32(ViAttr attribute, ViInt32 value, Param param);
  // A ViUInt32 parameter for an integer attribute, after CheckUnsigned.
  Call& SetUInt32(ViAttr attribute, ViUInt32 value, Param param);
  Call& SetReal64(ViAttr attribute, ViReal64 value, Param param);
  Call& SetBoolean(ViAttr attribute, ViBoolean value, Param param);
  Call& SetString(ViAttr attribute, const char* value, Param param);
  Call& GetInt32(ViAttr attribute, ViInt32* value, Param param);
  Call& GetReal64(ViAttr attribute, ViReal64* value, Param param);
  Call& GetBoolean(ViAttr attribute, ViBoolean* value, Param param);
  Call& GetString(ViAttr attribute, ViInt32 bufferSize, ViChar* value, Param param);
  // An event attribute: the command alone.
  Call& Fire(ViAttr attribute);

  // Composed command, then the instrument status check.
  Call& Send(const char* format, std::initializer_list<Arg> args = {});
  // Composed command alone, for several commands that one status check follows.
  Call& Write(const char* format, std::initializer_list<Arg> args = {});
  // Writes the query and keeps its response for the parse that follows.
  Call& Query(const char* format, std::initializer_list<Arg> args = {});
  // A query whose response, trimmed, must fit the 4096-byte scratch buffer;
  // a longer one fails as unexpected. Keeps it for the parse that follows.
  Call& QueryBounded(const char* format, std::initializer_list<Arg> args = {});
  // A READ query that waits for operation complete with `timeout` (0 or
  // negative: the OPC timeout); keeps its response, trimmed of white space,
  // for the parse that follows.
  Call& QueryWithOpc(ViInt32 timeout, const char* format, std::initializer_list<Arg> args = {});
  // A measurement's reliability indicator and array of reals (ASCII list or
  // block), then the status check: with timeout 0 a plain query, otherwise
  // one that waits as QueryWithOpc does. Ends with the number of values the
  // instrument sent when arraySize is smaller; an empty array is an incorrect
  // response. `reliability` and `returnedValues` may be null.
  Call& QueryArray(ViInt32 timeout, const char* format, std::initializer_list<Arg> args, ViInt32 arraySize,
                   ViInt32* reliability, ViReal64 values[], ViInt32* returnedValues);
  // The whole response into the caller's text, cut to bufferSize - 1
  // characters; a cut text is no failure.
  Call& CopyResponse(ViInt32 bufferSize, ViChar* text);
  // An integer array without a reliability indicator (ASCII list or block),
  // then the status check. `returnedValues` (may be null) gets the number the
  // instrument sent; at most arraySize are copied, and a smaller array is no
  // failure: the count tells the caller.
  Call& QueryIntegers(const char* format, std::initializer_list<Arg> args, ViInt32 arraySize, ViInt32 values[],
                      ViInt32* returnedValues);
  // Simple catalog of the response; no status check follows.
  Call& ParseCatalog(ViInt32 bufferSize, ViChar* list, ViInt32* count);
  // The reliability indicator in front of a result: the response's first
  // token (separators before it skipped), stored when `reliability` is not
  // null; missing, the response is incorrect. The parses that follow read
  // what comes after it.
  Call& TakeReliability(ViInt32* reliability);
  // The response's text up to its first comma as a position in `list`
  // (`position` may be null). Empty, the response is incorrect; not in the
  // list, the position becomes -1 and the response is incorrect. Then the
  // status check.
  Call& ParseLeadingToken(TokenList list, ViInt32* position);
  // A grammar of the function's own: read(tokens) takes the unread tokens of
  // the response (as SplitResponse cuts them) and gives what failed, or the
  // empty text. A failure is an incorrect response that names it; success is
  // followed by the status check.
  template <typename Grammar>
  Call& ParseTokens(Grammar&& read) {
    return ParseText([&](const std::string& text) {
      TokenReader tokens(text);
      return read(tokens);
    });
  }
  // The same for a grammar that cuts the unread text itself.
  template <typename Grammar>
  Call& ParseText(Grammar&& read) {
    if (!running_) return *this;
    const std::string why = read(unread());
    if (!why.empty()) return IncorrectResponse(why);
    return CheckStatus();
  }
  // Quoted-tuple list of the response, then the status check.
  Call& ParseList(ViInt32 arraySize, ViInt32 bufferSize, ViInt32* count, std::initializer_list<Field> fields,
                  ZrCut cut = ZrCut::FillWithNul);
  // Fixed fields of the response, then the status check.
  Call& ParseResult(std::initializer_list<Field> fields);
  Call& CheckStatus();

  // ---- Steps of the utility functions (utility_steps.cpp) ----
  // A caller command of at least one character, reported at `param`.
  Call& CheckCommand(const char* command, Param param);
  // work() while the call runs: a negative result ends the call, a warning
  // lasts only until the next step.
  template <typename Work>
  Call& Then(Work&& work) {
    if (running_) Step(work(), false);
    return *this;
  }
  // check() while the call runs: any result but 0 ends the call and is
  // reported at `param`.
  template <typename Check>
  Call& CheckedBy(Param param, Check&& check) {
    if (running_) Checked(check(), param);
    return *this;
  }
  // The caller's command as it is (no fields filled in) and its response of
  // any length without the final line feed, kept for the steps that follow.
  Call& QueryCommand(const char* command);
  // The same with operation complete (timeout 0 or negative: the OPC
  // timeout) and the instrument status checked by the wait.
  Call& QueryCommandWithOpc(ViInt32 timeout, const char* command);
  // The instrument's pending response of any length without its final line
  // feed, kept for the steps that follow.
  Call& ReadResponse();
  // The kept response without its leading and trailing white space.
  Call& TrimResponse();
  // The kept response's length into *count (skipped when null), at most 0xFFFFFFFF.
  Call& ResponseLength(ViUInt32* count);
  // At most bufferSize - 1 bytes of the kept response and a terminator into
  // `buffer`; a call that had ended with 0 then answers the size the whole
  // response needs when it did not fit.
  Call& CopyRequired(ViInt32 bufferSize, ViChar* buffer);

  // The response of the last Query, for a grammar of the function's own.
  const std::string& response() const { return response_; }
  // What TakeReliability left of it.
  std::string unread() const { return response_.substr(read_); }

  // A step of a function's own: a negative result always ends the sequence,
  // a positive one only where `warningEnds`.
  Call& Step(ViStatus result, bool warningEnds);
  // Report with the parameter's position and label, for a failed step of a
  // function's own.
  Call& Report(Param param);
  // Ends the call with 0xBFFC2002 for the last query's response; `what` names
  // the field and the token that failed.
  Call& IncorrectResponse(const std::string& what);
  // A failure that left no error information gets one: no failure may leave
  // tolvanex_GetError answering 0.
  void RecordUnexplainedFailure();

 private:
  Call& Checked(ViStatus result, Param param);
  Call& Refused(ViStatus status, Param param, const std::string& elaboration);
  // The composed command, or a failure when it does not fit the command limit.
  bool Composed(const char* format, std::initializer_list<Arg> args, std::string& command);
  ViChar* selection();
  // The value names of SelectFormatted's items, or false after a refusal.
  bool ResolveIndexes(const char* format, std::initializer_list<Named> items, std::string& selection);

  ViSession handle_;
  ViStatus status_;
  bool running_;
  std::string prefix_;
  std::string valueNames_;
  std::string selection_;
  // Keeps the composed query for the parse that follows.
  bool Queried(const char* format, std::initializer_list<Arg> args);

  std::string query_;
  std::string response_;
  size_t read_ = 0;  // characters of response_ that TakeReliability consumed
};

// Runs body(call) at the C boundary: no exception leaves it, the session is
// unlocked on every path, and the call's status is returned.
template <typename Body>
ViStatus Run(ViSession handle, Body&& body) noexcept {
  return ZrCoreInt_Boundary([&] {
    Call call(handle);
    body(call);
    call.RecordUnexplainedFailure();
    return call.status();
  });
}

}  // namespace tvx
