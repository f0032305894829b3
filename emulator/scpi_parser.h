// IEEE 488.2 program message syntax: framing a byte stream into program
// messages, splitting a message into units with SCPI header paths, and the
// parameter forms (strings with doubled quotes, arbitrary blocks, numbers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::emu {

struct FramedMessage {
  std::string text;       // terminator removed; only a prefix when `oversized`
  uint64_t size = 0;      // bytes the message really had
  bool oversized = false;
};

// Finds where program messages end. A line feed ends a message unless it is
// inside block data; END (a write flagged as the last one) ends it anywhere.
// An indefinite block (#0) runs to a line feed sent with END once the client
// has shown that it sends END; a raw socket never does, so there any line
// feed ends it. Memory is bounded: a message longer than `maxBytes` keeps only
// a short prefix and is reported as oversized.
class MessageFramer {
 public:
  explicit MessageFramer(size_t maxBytes) : maxBytes_(maxBytes) {}
  void feed(std::string_view bytes, bool end, std::vector<FramedMessage>& out);
  void reset();
  bool idle() const { return size_ == 0 && state_ == State::Normal; }

 private:
  enum class State { Normal, Quote, AfterHash, BlockDigits, BlockParen, BlockData, Indefinite };
  void keep(std::string_view bytes);
  void finish(std::vector<FramedMessage>& out);

  size_t maxBytes_;
  State state_ = State::Normal;
  char quote_ = 0;
  int digitsLeft_ = 0;
  int parenDigits_ = 0;
  uint64_t blockLeft_ = 0;
  std::string buffer_;
  uint64_t size_ = 0;
  bool oversized_ = false;
  bool sendsEnd_ = false;
};

// SCPI errors this parser reports; the status model holds their texts.
enum ScpiErrorCode : int {
  kErrInvalidCharacter = -101,
  kErrSyntax = -102,
  kErrDataType = -104,
  kErrMissingParameter = -109,
  kErrUndefinedHeader = -113,
  kErrStringData = -150,
  kErrBlockData = -160,
  kErrDataOutOfRange = -222,
  kErrTooMuchData = -223,
  kErrIllegalParameterValue = -224,
  kErrFileNameNotFound = -256,
  kErrQueueOverflow = -350,
  kErrQueryInterrupted = -410,
};

struct ProgramUnit {
  std::string header;               // resolved, short forms in upper case, without a leading ':'; '?' kept
  bool query = false;
  bool common = false;              // "*XYZ"
  // No keyword is cut short between its short and long form ("SYSTe").
  bool spelledOut = true;
  std::vector<std::string> params;  // raw tokens, white space trimmed
  // Header alone, or header, a space and the parameters joined by ",".
  std::string key() const;
  std::string storeHeader() const;  // header without '?'
};

// Reads the units of one program message in order. A unit that does not start
// with ':' or '*' continues the header path of the previous unit, as SCPI's
// compound headers do.
class UnitReader {
 public:
  explicit UnitReader(std::string_view text, size_t pos = 0, std::string path = {})
      : text_(text), pos_(pos), path_(std::move(path)) {}
  enum class Result { Unit, End, Error };
  // On Error, `errorCode` is the SCPI error; the rest of the message is dropped.
  Result next(ProgramUnit& unit, int& errorCode);
  size_t position() const { return pos_; }
  const std::string& path() const { return path_; }

 private:
  bool scanParams(std::vector<std::string>& params, int& errorCode);
  std::string_view text_;
  size_t pos_;
  std::string path_;
};

// A unit's header and parameters as a lookup key ("HEADER? 'a',1"): the form
// script rules and the settings store are keyed by. False if not a unit.
bool normaliseKey(std::string_view text, std::string& key);

// 'text' or "text" with the enclosing quote doubled inside (IEEE 488.2 7.7.5).
bool unquote(std::string_view token, std::string& out);
std::string quote(std::string_view text, char q = '"');
// #<n><len>data, #(<len>)data or #0data.
bool parseBlock(std::string_view token, std::string& data);
std::string definiteBlockHeader(uint64_t length);
// Decimal numeric data rounded to an integer.
bool parseInteger(std::string_view token, long long& value);
std::string upper(std::string_view text);
// A header path with every keyword in its upper-case short form, so that
// "SYSTem:ERRor:COUNt" and "syst:err:coun" name the same node ("SYST:ERR:COUN"),
// and "TRACe1" and "TRAC" too (a missing suffix means 1).
std::string shortFormPath(std::string_view path);

}  // namespace tvx::emu
