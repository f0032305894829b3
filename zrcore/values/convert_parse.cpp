// Text to numbers and booleans, with the instrument's special tokens.
#include <stdlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "os_locale.h"
#include "convert.h"

// Each list ends with nullptr, where ZrCore_FindStringIndex stops. The match is exact in case and
// length, so every accepted spelling needs its own entry.
const char* const kZrNanTokens[] = {"Nan", "NAN", "nan", "NaN", "NAV",  "NaV",  "NCAP",
                                    "DTX", "INV", "NONE", "none", "None", "UND", nullptr};
const char* const kZrPlusInfTokens[] = {"Inf",  "INF",       "INFINITY", "+inf",      "+Infinity",
                                        "+infinity", "+Inf", "+INF",     "+INFINITY", nullptr};
const char* const kZrMinusInfTokens[] = {"-Inf", "-INF", "-INFINITY", "-inf", "-Infinity", "-infinity", nullptr};
const char* const kZrOverflowTokens[] = {"OFL", "ofl", "Ofl", "OK", "ULEU", "Uleu", nullptr};
// "OFF" and "Off" are also in kZrFalseTokens: the number parsers read them as underflow,
// ZrCore_ParseViBoolean as false.
const char* const kZrUnderflowTokens[] = {"UFL", "ufl", "Ufl", "OFF", "Off", "DC", "ULEL", "Ulel", nullptr};
const char* const kZrTrueTokens[] = {"1",  "TRUE", "True", "true", "VI_TRUE", "ON",
                                     "On", "on",   "ALL",  "All",  "all",     nullptr};
const char* const kZrFalseTokens[] = {"0",   "FALSE", "False", "false", "VI_FALSE", "OFF",
                                      "Off", "off",   "NONE",  "None",  "none",     nullptr};

namespace {

// The special values one integer width maps the token classes to.
template <typename T>
struct SpecialIntegers {
  // NaN and minus infinity share the lowest value, so an integer caller cannot tell them apart.
  static constexpr T kNan = std::numeric_limits<T>::min();
  static constexpr T kPlusInf = std::numeric_limits<T>::max();
  static constexpr T kMinusInf = std::numeric_limits<T>::min();
  // One step inside the limit, as kUnderflow is at the other end, so that both stay distinct from
  // the infinities: 2147483646 and -2147483647 for 32 bits.
  static constexpr T kOverflow = std::numeric_limits<T>::max() - 1;
  static constexpr T kUnderflow = std::numeric_limits<T>::min() + 1;
};

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// word must be in lower case, as only text is folded. A shorter text is not overrun: its NUL
// differs from the letter expected there and ends the loop.
bool StartsWithNoCase(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if (LowerAscii(*text) != *word) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// scanf's %llx / %llo: white space, sign, digits (and 0x for hex); nothing
// read gives 0. Saturates like strtoull, so both builds read the same.
uint64_t ScanUnsigned(const char* p, unsigned base) {
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // The prefix is skipped only when a hex digit follows; otherwise "0x" reads as the digit 0 and
  // stops at the x.
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
  uint64_t value = 0;
  bool saturated = false;
  for (int d; (d = HexDigit(*p)) >= 0 && static_cast<unsigned>(d) < base; ++p) {
    // Tested before multiplying, since unsigned arithmetic wraps silently. The loop still runs to
    // the last digit, but the flag overrides whatever value holds then.
    if (value > (std::numeric_limits<uint64_t>::max() - static_cast<unsigned>(d)) / base) saturated = true;
    value = value * base + static_cast<unsigned>(d);
  }
  if (saturated) return std::numeric_limits<uint64_t>::max();
  // Negation wraps modulo 2^64, so "-1" becomes all ones and is -1 again after the casts in
  // ParseInteger.
  return negative ? (0 - value) : value;
}

// "#B" digits, blanks ignored; higher bits than the width fall off.
uint64_t ScanBinary(const char* p) {
  uint64_t value = 0;
  for (; *p == '0' || *p == '1' || *p == ' '; ++p) {
    if (*p != ' ') value = (value << 1) | static_cast<uint64_t>(*p - '0');
  }
  return value;
}

// Every special token starts with a letter, or a sign and a letter: a number
// never needs the token tables.
bool MayBeToken(const char* text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return letter(text[0]) || ((text[0] == '+' || text[0] == '-') && letter(text[1]));
}

// Tries the special tokens first, then decimal text, then the '#' bases. A token must fill the
// whole text; with a leading blank MayBeToken already says no.
template <typename T>
T ParseInteger(const char* text) {
  using S = SpecialIntegers<T>;
  if (text == nullptr) return 0;
  if (MayBeToken(text)) {
    if (ZrCore_FindStringIndex(kZrNanTokens, text) >= 0) return S::kNan;
    if (ZrCore_FindStringIndex(kZrPlusInfTokens, text) >= 0) return S::kPlusInf;
    if (ZrCore_FindStringIndex(kZrMinusInfTokens, text) >= 0) return S::kMinusInf;
    if (ZrCore_FindStringIndex(kZrOverflowTokens, text) >= 0) return S::kOverflow;
    if (ZrCore_FindStringIndex(kZrUnderflowTokens, text) >= 0) return S::kUnderflow;
  }
  if (text[0] != '#') {
    // Going through double lets integers arrive with a fraction or an exponent: "1.9" gives 1 and
    // "1E3" gives 1000.
    const double value = ZrCoreInt_DecimalToReal64(text);
    // Both limits are powers of two, so exact as doubles; NaN fails too.
    constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double kHigh = -kLow;
    // Casting a double outside the range of T is undefined, so it must be caught first.
    // "3000000000" as ViInt32 gives the lowest value, the same as kNan.
    if (!(value >= kLow && value < kHigh)) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
  }
  using U = std::make_unsigned_t<T>;
  // The unsigned step keeps the low bits and the last cast gives them their sign: "#HFFFFFFFF" is
  // -1 as ViInt32 but 4294967295 as ViInt64. A lone "#" has its NUL here and gives 0.
  switch (text[1]) {
    case 'B':
      return static_cast<T>(static_cast<U>(ScanBinary(text + 2)));
    case 'H':
      return static_cast<T>(static_cast<U>(ScanUnsigned(text + 2, 16)));
    case 'Q':
      return static_cast<T>(static_cast<U>(ScanUnsigned(text + 2, 8)));
    default:
      return 0;
  }
}

}  // namespace

// Reads the longest decimal prefix and ignores what follows, so "12.5 V" gives 12.5. Text without
// a digit gives 0.0 and no error.
ViReal64 ZrCoreInt_DecimalToReal64(const char* text) {
  if (text == nullptr) return 0.0;
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  if (StartsWithNoCase(p, "inf")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // Only the decimal syntax is handed on, so strtod's hex and NaN forms never apply.
  const char* mantissa = p;
  while (IsDigit(*p)) ++p;
  bool digits = p != mantissa;
  // A plain integer of up to 15 digits is exact as a double: no strtod needed
  // for the common answers ("1", "0", "552").
  if (digits && p - mantissa <= 15 && *p != '.' && *p != 'e' && *p != 'E') {
    double whole = 0.0;
    for (const char* d = mantissa; d != p; ++d) whole = whole * 10.0 + (*d - '0');
    return negative ? -whole : whole;
  }
  if (*p == '.') {
    const char* fraction = ++p;
    while (IsDigit(*p)) ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    // An exponent counts only with a digit in it; "2E+" is read as 2.
    if (IsDigit(*exponent)) {
      p = exponent;
      while (IsDigit(*p)) ++p;
    }
  }
  const std::string number(start, p);
  return tvx::os::parseDoubleNeutral(number.c_str(), nullptr);
}

std::string ZrCoreInt_FormatNeutral(size_t maxChars, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first formatting pass uses up args, so the second pass for long results needs its own
  // copy.
  va_copy(again, args);
  char small[256];
  // A result of 256 characters or more does not fit with its NUL and is formatted again at the
  // size reported here. A negative result leaves the text empty.
  const int needed = tvx::os::formatNeutral(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
    text.assign(small, static_cast<size_t>(needed));
  } else if (needed >= 0) {
    text.resize(static_cast<size_t>(needed) + 1);
    tvx::os::formatNeutral(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(needed));
  }
  va_end(again);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

std::string ZrCoreInt_FormatReal64(ViReal64 value) { return ZrCoreInt_FormatNeutral(64, "%.12lG", value); }

ViInt32 ZrCore_FindStringIndex(const char* const* list, const char* text) {
  if (list == nullptr || text == nullptr) return -1;
  for (ViInt32 i = 0; list[i] != nullptr; ++i) {
    if (std::strcmp(list[i], text) == 0) return i;
  }
  return -1;
}

ViInt32 ZrCore_ParseViInt32(const char* text) { return ParseInteger<ViInt32>(text); }

ViInt64 ZrCoreInt_ParseViInt64(const char* text) { return ParseInteger<ViInt64>(text); }

// The infinity lists are not consulted, because ZrCoreInt_DecimalToReal64 recognises "inf" itself,
// in either case and with or without a sign.
ViReal64 ZrCore_ParseViReal64(const char* text) {
  if (text == nullptr) return 0.0;
  if (MayBeToken(text)) {
    if (ZrCore_FindStringIndex(kZrNanTokens, text) >= 0) return kZrNanReal64;
    if (ZrCore_FindStringIndex(kZrOverflowTokens, text) >= 0) return kZrOverflowReal64;
    if (ZrCore_FindStringIndex(kZrUnderflowTokens, text) >= 0) return kZrUnderflowReal64;
  }
  return ZrCoreInt_DecimalToReal64(text);
}

ViBoolean ZrCore_ParseViBoolean(const char* text) {
  if (text == nullptr) return VI_FALSE;
  if (ZrCore_FindStringIndex(kZrTrueTokens, text) >= 0) return VI_TRUE;
  if (ZrCore_FindStringIndex(kZrFalseTokens, text) >= 0) return VI_FALSE;
  // "%ld" greater than 0: a plus sign (or none) and any non-zero digit.
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Looks for a non-zero digit instead of computing the number, so a long text cannot overflow.
  // "007" is true; "-3" is false, and so is "0.5", where the scan ends at the point.
  for (; IsDigit(*p); ++p) {
    if (*p != '0') return negative ? VI_FALSE : VI_TRUE;
  }
  return VI_FALSE;
}
