/*
 * Turns a byte stream into SCPI program units and converts parameters between raw text and values.
 * MessageFramer collects bytes across feed() calls and emits whole messages; a UnitReader then
 * walks one message, each next() resolving a header against the path left by the unit before it
 * and splitting off raw parameter tokens. Those tokens keep their quotes and block headers until
 * unquote, parseBlock or parseInteger is applied. Framer and reader both parse strings and blocks,
 * so a change to that syntax has to be made in both.
 */
#include "scpi_parser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "long_forms.h"

namespace tvx::emu {

namespace {

constexpr size_t kOversizedPrefix = 256;
// Nineteen digits are the most that fit a uint64_t whatever their values, so the length can't
// overflow while it is summed up.
constexpr int kMaxParenDigits = 19;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A line feed is left out: inside a message it is not a separator, and in a header it gives the
// invalid character error.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isHeaderChar(char c) { return isAlpha(c) || isDigit(c) || c == '_' || c == ':' || c == '*' || c == '?'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isSpace(s.front()) || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (isSpace(s.back()) || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Length of a block starting at text[pos] == '#': header plus data, or 0 when
// it is not block syntax; `truncated` when fewer data bytes follow than announced.
size_t blockExtent(std::string_view text, size_t pos, bool& truncated) {
  truncated = false;
  // A '#' at the very end is not taken as a block, and the caller treats it as an ordinary
  // character.
  if (pos + 1 >= text.size()) return 0;
  const char kind = text[pos + 1];
  if (kind == '0') return text.size() - pos;  // runs to the end of the message
  uint64_t length = 0;
  size_t dataStart = 0;
  if (kind >= '1' && kind <= '9') {
    const size_t digits = static_cast<size_t>(kind - '0');
    if (pos + 2 + digits > text.size()) {
      truncated = true;
      return text.size() - pos;
    }
    for (size_t i = 0; i < digits; ++i) {
      const char c = text[pos + 2 + i];
      if (!isDigit(c)) {
        truncated = true;
        return text.size() - pos;
      }
      length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    dataStart = pos + 2 + digits;
  } else if (kind == '(') {
    size_t i = pos + 2;
    int count = 0;
    while (i < text.size() && isDigit(text[i]) && count < kMaxParenDigits) {
      length = length * 10 + static_cast<uint64_t>(text[i] - '0');
      ++i;
      ++count;
    }
    if (i >= text.size() || text[i] != ')' || count == 0) {
      truncated = true;
      return text.size() - pos;
    }
    dataStart = i + 1;
  } else {
    // Other characters after '#', as in "#H1F", are no block and no error either.
    return 0;
  }
  // Compared with what is left instead of adding to dataStart, because a huge announced length
  // could wrap the sum. dataStart is at most text.size() here, so the subtraction can't wrap.
  if (length > text.size() - dataStart) {
    truncated = true;
    return text.size() - pos;
  }
  // "#15hello" at position 4 has its data at 7 and a length of 5, so the extent is 7 + 5 - 4 = 8.
  return dataStart + static_cast<size_t>(length) - pos;
}

}  // namespace

std::string upper(std::string_view text) {
  std::string out(text);
  // Program headers are ASCII: no locale decides what a letter is.
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string shortFormPath(std::string_view path) {
  // The path must come without its '?', which would count as a letter: "COUNT?" would be cut to
  // "COUN" and the mark lost.
  std::string out;
  out.reserve(path.size());
  size_t start = 0;
  for (;;) {
    const size_t colon = path.find(':', start);
    const std::string_view node = path.substr(start, colon == std::string_view::npos ? colon : colon - start);
    // The keyword is cut to the standard short form: its first four letters,
    // or three when the fourth is a vowel. A numeric suffix stays, except 1,
    // which is what a keyword without one means.
    size_t letters = node.size();
    while (letters > 0 && std::isdigit(static_cast<unsigned char>(node[letters - 1]))) --letters;
    size_t keep = letters;
    // Words of up to four letters stay whole, even with a vowel in fourth place: "DATA" is kept,
    // while "TOTAL" becomes "TOT" and "COUNT" becomes "COUN".
    if (letters > 4) keep = std::strchr("AEIOUaeiou", node[3]) != nullptr ? 3 : 4;
    out += upper(node.substr(0, keep));
    if (node.substr(letters) != "1") out += node.substr(letters);
    if (colon == std::string_view::npos) break;
    out += ':';
    start = colon + 1;
  }
  return out;
}

// ---- framing ----

void MessageFramer::reset() {
  // sendsEnd_ is left alone: finish() comes through here after each message, and what was learnt
  // about the client must outlast it.
  state_ = State::Normal;
  buffer_.clear();
  size_ = 0;
  oversized_ = false;
  blockLeft_ = 0;
}

void MessageFramer::keep(std::string_view bytes) {
  // Counted before anything is dropped, so the reported size is the real one and idle() stays
  // false for a message whose bytes are discarded.
  size_ += bytes.size();
  if (oversized_) return;
  if (buffer_.size() + bytes.size() > maxBytes_) {
    oversized_ = true;
    // With a limit of 1000, 900 bytes held and 200 arriving, there is no room left: the buffer is
    // cut to 256 bytes while size_ says 1100.
    const size_t room = buffer_.size() < kOversizedPrefix ? kOversizedPrefix - buffer_.size() : 0;
    buffer_.append(bytes.substr(0, room));
    if (buffer_.size() > kOversizedPrefix) buffer_.resize(kOversizedPrefix);
    buffer_.shrink_to_fit();
    return;
  }
  buffer_.append(bytes);
}

void MessageFramer::finish(std::vector<FramedMessage>& out) {
  FramedMessage message;
  message.text = std::move(buffer_);
  message.size = size_;
  message.oversized = oversized_;
  out.push_back(std::move(message));
  reset();
}

void MessageFramer::feed(std::string_view bytes, bool end, std::vector<FramedMessage>& out) {
  // Set before the loop, so that the line feeds of this very write are already judged by the END
  // rule.
  if (end) sendsEnd_ = true;
  size_t i = 0;
  size_t runStart = 0;  // bytes [runStart, i) still to be kept
  auto flushRun = [&] {
    keep(bytes.substr(runStart, i - runStart));
    runStart = i;
  };
  while (i < bytes.size()) {
    const char c = bytes[i];
    switch (state_) {
      case State::BlockData: {
        // Block data is skipped without looking at it, so line feeds and quotes in it have no
        // effect. The count survives the call: of 10 announced bytes with 4 in this chunk, 6 are
        // still expected from the next.
        const uint64_t take = std::min<uint64_t>(blockLeft_, bytes.size() - i);
        i += static_cast<size_t>(take);
        blockLeft_ -= take;
        if (blockLeft_ == 0) state_ = State::Normal;
        continue;
      }
      case State::Quote:
        // A doubled quote closes the string and the next byte opens it again, so it needs no case
        // of its own.
        if (c == quote_) state_ = State::Normal;
        if (c == '\n') {
          // String data cannot hold the terminator: the message ends here and
          // its unterminated string is a -150, as on the instrument, instead
          // of swallowing the messages that follow.
          state_ = State::Normal;
          // Going on without advancing `i` lets the Normal state see the same line feed and end
          // the message there.
          continue;
        }
        break;
      case State::AfterHash:
        if (c == '0') {
          state_ = State::Indefinite;
        } else if (c >= '1' && c <= '9') {
          digitsLeft_ = c - '0';
          blockLeft_ = 0;
          state_ = State::BlockDigits;
        } else if (c == '(') {
          blockLeft_ = 0;
          parenDigits_ = 0;
          state_ = State::BlockParen;
        } else {
          state_ = State::Normal;
          continue;  // not a block: look at this byte again
        }
        break;
      case State::BlockDigits:
        if (!isDigit(c)) {
          // A malformed length drops back to Normal and the byte is looked at again, since it may
          // be the line feed that ends the message.
          state_ = State::Normal;
          continue;
        }
        blockLeft_ = blockLeft_ * 10 + static_cast<uint64_t>(c - '0');
        // An empty block such as "#10" has no data to wait for; in BlockData it would go on only
        // with the next byte.
        if (--digitsLeft_ == 0) state_ = blockLeft_ > 0 ? State::BlockData : State::Normal;
        break;
      case State::BlockParen:
        if (isDigit(c) && parenDigits_ < kMaxParenDigits) {
          blockLeft_ = blockLeft_ * 10 + static_cast<uint64_t>(c - '0');
          ++parenDigits_;
        } else if (c == ')' && parenDigits_ > 0) {
          state_ = blockLeft_ > 0 ? State::BlockData : State::Normal;
        } else {
          state_ = State::Normal;
          continue;
        }
        break;
      case State::Indefinite:
        // Once END has been seen, a line feed counts as data unless it is the last byte of a write
        // flagged with END.
        if (c == '\n' && (!sendsEnd_ || (end && i + 1 == bytes.size()))) {
          flushRun();
          ++i;
          runStart = i;
          finish(out);
          continue;
        }
        break;
      case State::Normal:
        if (c == '\n') {
          flushRun();
          // Stepping over the line feed before the next run starts keeps it out of both messages.
          // An empty line still yields an empty message.
          ++i;
          runStart = i;
          finish(out);
          continue;
        }
        if (c == '"' || c == '\'') {
          quote_ = c;
          state_ = State::Quote;
        } else if (c == '#') {
          state_ = State::AfterHash;
        }
        break;
    }
    // A line feed inside a string still ends the message: a stray quote in
    // garbage must not swallow the rest of the stream.
    if (c == '\n' && state_ == State::Quote) {
      flushRun();
      ++i;
      runStart = i;
      finish(out);
      continue;
    }
    ++i;
  }
  // The caller's bytes are held only as a view, so an unfinished message has to be copied before
  // returning.
  flushRun();
  // After "A" and a line feed sent with END the framer is idle again, and the check avoids a
  // second, empty message.
  if (end && !idle()) finish(out);
}

// ---- units ----

std::string ProgramUnit::storeHeader() const {
  if (query && !header.empty() && header.back() == '?') return header.substr(0, header.size() - 1);
  return header;
}

std::string ProgramUnit::key() const {
  if (params.empty()) return header;
  // Parameters go in as written, so 'a' and "a" make different keys although they unquote to the
  // same text.
  std::string k = header + " ";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) k += ",";
    k += params[i];
  }
  return k;
}

bool UnitReader::scanParams(std::vector<std::string>& params, int& errorCode) {
  // A token runs from its first significant byte to its last; white space
  // around it is dropped, but never bytes of a string or block inside it.
  size_t start = std::string_view::npos;
  size_t last = 0;
  int depth = 0;
  auto emit = [&]() {
    // No significant byte since the last comma means an empty parameter: "1,,2" and a trailing
    // comma are both syntax errors.
    if (start == std::string_view::npos) {
      errorCode = kErrSyntax;
      return false;
    }
    params.emplace_back(text_.substr(start, last - start));
    start = std::string_view::npos;
    return true;
  };
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // Separators count only outside parentheses: "(@1,2),3" gives the two tokens "(@1,2)" and "3".
    // The ';' is not consumed here; next() does that.
    if (depth == 0 && (c == ',' || c == ';')) {
      if (!emit()) return false;
      if (c == ';') return true;
      ++pos_;
      continue;
    }
    // `last` stays where it was, so trailing blanks fall away while "1 V" keeps its inner one.
    if (isSpace(c)) {
      ++pos_;
      continue;
    }
    if (start == std::string_view::npos) start = pos_;
    if (c == '\'' || c == '"') {
      const size_t close = text_.find(c, pos_ + 1);
      if (close == std::string_view::npos) {
        errorCode = kErrStringData;
        return false;
      }
      // The token goes on after the closing quote, so 'it''s' is read as two adjacent strings that
      // end up in one token.
      pos_ = last = close + 1;
      continue;
    }
    if (c == '#') {
      bool truncated = false;
      const size_t extent = blockExtent(text_, pos_, truncated);
      if (truncated) {
        errorCode = kErrBlockData;
        return false;
      }
      if (extent > 0) {
        // Jumping over the whole block keeps commas, semicolons and quotes in its data from
        // splitting the token.
        pos_ = last = pos_ + extent;
        continue;
      }
    }
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    last = ++pos_;
  }
  return emit();
}

UnitReader::Result UnitReader::next(ProgramUnit& unit, int& errorCode) {
  unit = ProgramUnit();
  for (;;) {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return Result::End;
    if (text_[pos_] != ';') break;
    ++pos_;  // an empty unit
  }
  const size_t start = pos_;
  while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != ';') {
    if (!isHeaderChar(text_[pos_])) {
      errorCode = kErrInvalidCharacter;
      // Moving to the end drops the remaining units, so the next call returns End.
      pos_ = text_.size();
      return Result::Error;
    }
    ++pos_;
  }
  std::string_view header = text_.substr(start, pos_ - start);
  // back() is valid: the loop above stopped at a byte that is neither blank nor ';', so the header
  // has at least one character.
  const bool query = header.back() == '?';
  std::string_view body = query ? header.substr(0, header.size() - 1) : header;
  bool valid = !body.empty() && body.find('?') == std::string_view::npos;
  if (valid && body.front() == '*') {
    body.remove_prefix(1);
    valid = !body.empty();
    for (char c : body) valid = valid && isAlpha(c);
    unit.common = true;
  } else if (valid) {
    const bool absolute = body.front() == ':';
    if (absolute) body.remove_prefix(1);
    valid = !body.empty() && body.back() != ':' && body.find('*') == std::string_view::npos &&
            body.find("::") == std::string_view::npos && isAlpha(body.front());
    for (size_t i = 0; valid && i + 1 < body.size(); ++i) {
      if (body[i] == ':' && !isAlpha(body[i + 1])) valid = false;
    }
    // A leading ':' restarts at the root, but a malformed header leaves the path as it was.
    if (valid && absolute) path_.clear();
  }
  if (!valid) {
    errorCode = kErrSyntax;
    pos_ = text_.size();
    return Result::Error;
  }
  // Common commands don't touch path_: in "SYST:ERR?;*OPC?;VERS?" the last unit still resolves to
  // "SYST:VERS?".
  if (unit.common) {
    unit.spelledOut = true;
    unit.header = upper(header);
  } else {
    unit.spelledOut = keywordsSpelledOut(body);
    std::string full = path_ + shortFormPath(body);
    const size_t lastColon = full.rfind(':');
    // The path is everything up to the last colon: after "SYST:ERR:COUN?" it is "SYST:ERR:", and a
    // following "NEXT?" becomes "SYST:ERR:NEXT?".
    path_ = lastColon == std::string::npos ? std::string() : full.substr(0, lastColon + 1);
    unit.header = query ? full + "?" : full;
  }
  unit.query = query;
  while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] != ';') {
    if (!scanParams(unit.params, errorCode)) {
      pos_ = text_.size();
      return Result::Error;
    }
  }
  if (pos_ < text_.size() && text_[pos_] == ';') ++pos_;
  return Result::Unit;
}

bool normaliseKey(std::string_view text, std::string& key) {
  UnitReader reader(text);
  ProgramUnit unit;
  int error = 0;
  // Only the first unit makes the key; anything after its ';' is ignored.
  if (reader.next(unit, error) != UnitReader::Result::Unit) return false;
  key = unit.key();
  return true;
}

// ---- parameter forms ----

bool unquote(std::string_view token, std::string& out) {
  token = trim(token);
  // A single quote character would otherwise pass as both the opening and the closing one.
  if (token.size() < 2) return false;
  const char q = token.front();
  if ((q != '\'' && q != '"') || token.back() != q) return false;
  out.clear();
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    if (token[i] == q) {
      // The second half of a pair must not be the closing quote, so 'a'' is refused while 'it''s'
      // gives it's. On this failure `out` already holds part of the text.
      if (i + 2 >= token.size() || token[i + 1] != q) return false;  // a lone quote inside
      ++i;
    }
    out += token[i];
  }
  return true;
}

std::string quote(std::string_view text, char q) {
  std::string out(1, q);
  for (char c : text) {
    out += c;
    if (c == q) out += q;
  }
  out += q;
  return out;
}

bool parseBlock(std::string_view token, std::string& data) {
  if (token.size() < 2 || token.front() != '#') return false;
  if (token[1] == '0') {
    data.assign(token.substr(2));
    return true;
  }
  bool truncated = false;
  const size_t extent = blockExtent(token, 0, truncated);
  // The block must fill the token exactly: "#15hello" passes, "#15helloX" doesn't.
  if (extent == 0 || truncated || extent != token.size()) return false;
  size_t dataStart = 0;
  if (token[1] == '(') {
    dataStart = token.find(')') + 1;
  } else {
    dataStart = 2 + static_cast<size_t>(token[1] - '0');
  }
  data.assign(token.substr(dataStart));
  return true;
}

std::string definiteBlockHeader(uint64_t length) {
  const std::string digits = std::to_string(length);
  std::string header(1, '#');
  // One digit announces how many follow, so nine is the limit of the plain form: 1024 gives
  // "#41024", 1000000000 gives "#(1000000000)".
  if (digits.size() > 9) {
    header.append(1, '(').append(digits).append(1, ')');
  } else {
    header.append(1, static_cast<char>('0' + digits.size())).append(digits);
  }
  return header;
}

bool parseInteger(std::string_view token, long long& value) {
  const std::string text(trim(token));
  if (text.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // The whole text must be a number, which rules out units such as "5 V". The bound lies below the
  // largest long long, about 9.22e18, so llround can't overflow. Going through a double accepts
  // "1e3" but loses exactness beyond 2^53.
  if (end != text.c_str() + text.size() || !std::isfinite(d) || std::fabs(d) > 9.0e18) return false;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  value = std::llround(d);
  return true;
}

}  // namespace tvx::emu
