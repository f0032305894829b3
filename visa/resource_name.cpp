/*
 * Turns a resource string into a ResourceName and its canonical spelling. parseResourceName checks
 * length and characters, splitTokens cuts the text at "::", and the first token's keyword and
 * board number choose the parser for the interface. That parser fills a local ResourceName, which
 * is moved to the caller's object only on success. The canonical text spells out defaults such as
 * board 0, "inst0" and "::INSTR"; the session code keys its locks by it, so spellings that differ
 * only in those defaults share one lock.
 */
#include <cctype>
#include <cstdio>
#include <vector>

#include "os_serial.h"
#include "transports.h"

namespace tvx::visa {
namespace {

// VISA keeps resource strings within its find buffer.
constexpr size_t kMaxNameLength = VI_FIND_BUFLEN - 1;
// Board numbers end up in a ViUInt16, so this limit keeps the casts in parseResourceName from
// losing bits.
constexpr unsigned long kMaxBoard = 0xFFFF;
constexpr unsigned long kMaxGpibAddress = 30;
constexpr unsigned long kHislipPort = 4880;

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // toupper is defined for unsigned char values and EOF, so a negative char has to be converted
    // first.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Decimal digits only, within `max`; an empty text is not a number.
bool parseDecimal(std::string_view text, unsigned long max, unsigned long& value) {
  // Ten digits reach at most 9999999999, which fits unsigned long long, so the sum cannot overflow
  // before it is compared with max. Leading zeros count towards the ten. On failure value keeps
  // what the caller put there.
  if (text.empty() || text.size() > 10) return false;
  unsigned long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > max) return false;
  value = static_cast<unsigned long>(v);
  return true;
}

// USB vendor and product codes: decimal or 0x-prefixed hexadecimal.
bool parseUsbCode(std::string_view text, unsigned long& value) {
  if (!startsWithNoCase(text, "0x")) return parseDecimal(text, 0xFFFF, value);
  text.remove_prefix(2);
  // Four hex digits cannot exceed 0xFFFF, so no range check follows. "0x1ab" accumulates 1, 26,
  // 427, and parseUsb later prints it as "0x01AB".
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = value * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return true;
}

// Splits at "::"; a TCPIP host may be an IPv6 literal in brackets, whose colons
// do not split. Empty tokens and single colons make the name invalid.
bool splitTokens(std::string_view text, std::vector<std::string_view>& tokens) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t pos = start;
    // The search for the separator starts behind the closing bracket, so "[::1]::inst0" gives
    // "[::1]" and "inst0" instead of breaking inside the address.
    if (pos < text.size() && text[pos] == '[') {
      const size_t close = text.find(']', pos);
      if (close == std::string_view::npos) return false;
      pos = close + 1;
    }
    const size_t sep = text.find("::", pos);
    const std::string_view token = text.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
    if (token.empty()) return false;
    const bool bracketed = token.front() == '[';
    // A colon left in an unbracketed token is a single one, as in "host:5025", or the surplus one
    // of "a:::b".
    if (!bracketed && token.find(':') != std::string_view::npos) return false;
    if (bracketed && token.back() != ']') return false;
    tokens.push_back(token);
    if (sep == std::string_view::npos) break;
    start = sep + 2;
    if (start == text.size()) return false;
  }
  return !tokens.empty();
}

bool isHostName(std::string_view host) {
  // splitTokens delivers non-empty tokens and makes sure that one starting with '[' also ends with
  // ']', so front() and the trimming by two are valid. "[]" passes the empty loop and is refused
  // by the size test.
  if (host.front() == '[') {
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '%') return false;
    }
    return host.size() > 2;
  }
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

std::string boardText(const char* keyword, ViUInt16 board) { return keyword + std::to_string(board); }

// "hislipN" or "hislipN,port": the sub-address and, unless it is 4880, the port.
ViStatus parseHislipDevice(const std::string& prefix, ResourceName& r) {
  constexpr size_t kKeyword = 6;
  const std::string_view device(r.deviceName);
  const size_t comma = device.find(',');
  unsigned long index = 0, port = kHislipPort;
  // parseTcpip has already matched the six letters of "hislip", so a comma stands at position 6 or
  // later and the subtraction cannot wrap. Bare "hislip" yields an empty number and is refused.
  if (!parseDecimal(device.substr(kKeyword, comma == std::string_view::npos ? std::string_view::npos : comma - kKeyword),
                    kMaxBoard, index)) {
    return VI_ERROR_INV_RSRC_NAME;
  }
  if (comma != std::string_view::npos && (!parseDecimal(device.substr(comma + 1), 0xFFFF, port) || port == 0)) {
    return VI_ERROR_INV_RSRC_NAME;
  }
  r.hislip = true;
  r.port = static_cast<uint16_t>(port);
  // Rewriting deviceName invalidates the view device, so both numbers have to be parsed before
  // this. "HISLIP0,4881" becomes "hislip0" with port 4881 and a canonical name ending in
  // "hislip0,4881::INSTR".
  r.deviceName = "hislip" + std::to_string(index);
  r.canonical = prefix + r.deviceName + (port == kHislipPort ? "" : "," + std::to_string(port)) + "::INSTR";
  return VI_SUCCESS;
}

ViStatus parseTcpip(const std::vector<std::string_view>& t, ResourceName& r) {
  if (t.size() < 2 || !isHostName(t[1])) return VI_ERROR_INV_RSRC_NAME;
  r.interfaceType = VI_INTF_TCPIP;
  r.host = std::string(t[1].front() == '[' ? t[1].substr(1, t[1].size() - 2) : t[1]);
  const std::string prefix = boardText("TCPIP", r.board) + "::" + std::string(t[1]) + "::";
  if (t.size() == 4 && equalsNoCase(t[3], "SOCKET")) {
    unsigned long port = 0;
    if (!parseDecimal(t[2], 0xFFFF, port) || port == 0) return VI_ERROR_INV_RSRC_NAME;
    r.resourceClass = "SOCKET";
    r.port = static_cast<uint16_t>(port);
    r.canonical = prefix + std::to_string(port) + "::SOCKET";
    return VI_SUCCESS;
  }
  // TCPIP::host, TCPIP::host::INSTR, TCPIP::host::device, TCPIP::host::device::INSTR
  size_t count = t.size();
  // A trailing INSTR is dropped before counting, so three remaining tokens mean that a device name
  // was given. "TCPIP::h::INSTR" leaves two and gets "inst0"; "TCPIP::h::inst1::INSTR" leaves
  // three.
  if (count >= 3 && equalsNoCase(t[count - 1], "INSTR")) --count;
  if (count > 3) return VI_ERROR_INV_RSRC_NAME;
  // A class word in the device's place is a malformed name, such as "TCPIP::h::SOCKET" without its
  // port.
  if (count == 3 && (equalsNoCase(t[2], "SOCKET") || equalsNoCase(t[2], "INSTR"))) return VI_ERROR_INV_RSRC_NAME;
  r.resourceClass = "INSTR";
  r.deviceName = count == 3 ? std::string(t[2]) : "inst0";
  if (startsWithNoCase(r.deviceName, "hislip")) return parseHislipDevice(prefix, r);
  r.canonical = prefix + r.deviceName + "::INSTR";
  return VI_SUCCESS;
}

ViStatus parseGpib(const std::vector<std::string_view>& t, ResourceName& r) {
  r.interfaceType = VI_INTF_GPIB;
  if (t.size() == 2 && equalsNoCase(t[1], "INTFC")) {
    r.resourceClass = "INTFC";
    r.canonical = boardText("GPIB", r.board) + "::INTFC";
    return VI_SUCCESS;
  }
  size_t count = t.size();
  if (count >= 3 && equalsNoCase(t[count - 1], "INSTR")) --count;
  unsigned long primary = 0, secondary = 0;
  // The count is tested first, so a bare "GPIB0" is refused before t[1] is read.
  if (count < 2 || count > 3 || !parseDecimal(t[1], kMaxGpibAddress, primary)) return VI_ERROR_INV_RSRC_NAME;
  if (count == 3 && !parseDecimal(t[2], kMaxGpibAddress, secondary)) return VI_ERROR_INV_RSRC_NAME;
  r.resourceClass = "INSTR";
  r.gpibPrimary = static_cast<int>(primary);
  r.canonical = boardText("GPIB", r.board) + "::" + std::to_string(primary);
  if (count == 3) {
    r.gpibSecondary = static_cast<int>(secondary);
    r.canonical += "::" + std::to_string(secondary);
  }
  r.canonical += "::INSTR";
  return VI_SUCCESS;
}

ViStatus parseAsrl(const std::vector<std::string_view>& t, std::string_view path, ResourceName& r) {
  if (t.size() > 2 || (t.size() == 2 && !equalsNoCase(t[1], "INSTR"))) return VI_ERROR_INV_RSRC_NAME;
  r.interfaceType = VI_INTF_ASRL;
  r.resourceClass = "INSTR";
  // A path is kept letter for letter, as device file names can be case-sensitive. A numbered port
  // keeps its number in the canonical name, while devicePath gets the system's name for it.
  if (!path.empty()) {
    r.devicePath = std::string(path);
    r.canonical = "ASRL" + r.devicePath + "::INSTR";
  } else {
    // ASRL1 is the first port, COM1 on Windows.
    r.devicePath = os::serialPortName(r.board);
    r.canonical = boardText("ASRL", r.board) + "::INSTR";
  }
  return VI_SUCCESS;
}

ViStatus parseUsb(const std::vector<std::string_view>& t, ResourceName& r) {
  size_t count = t.size();
  std::string cls = "INSTR";
  // The class word is stripped only from five or more tokens, because the fourth token is the
  // serial number: in "USB::1::2::INSTR" the serial is "INSTR" and the class is the default.
  if (count >= 5 && equalsNoCase(t[count - 1], "INSTR")) {
    --count;
  } else if (count >= 5 && equalsNoCase(t[count - 1], "RAW")) {
    cls = "RAW";
    --count;
  }
  unsigned long manufacturer = 0, model = 0, intf = 0;
  if (count < 4 || count > 5 || !parseUsbCode(t[1], manufacturer) || !parseUsbCode(t[2], model)) {
    return VI_ERROR_INV_RSRC_NAME;
  }
  if (count == 5 && !parseDecimal(t[4], 0xFF, intf)) return VI_ERROR_INV_RSRC_NAME;
  char code[8];
  r.interfaceType = VI_INTF_USB;
  r.resourceClass = cls;
  // Both codes are at most 0xFFFF, so "0x", four digits and the terminator take 7 of the 8 bytes.
  // Decimal 2391 and 0x957 both become "0x0957" and so share a canonical name.
  std::snprintf(code, sizeof code, "0x%04lX", manufacturer);
  r.usbManufacturer = code;
  std::snprintf(code, sizeof code, "0x%04lX", model);
  r.usbModel = code;
  r.usbSerial = std::string(t[3]);
  r.canonical = boardText("USB", r.board) + "::" + r.usbManufacturer + "::" + r.usbModel + "::" + r.usbSerial;
  if (count == 5) {
    r.usbInterface = static_cast<int>(intf);
    r.canonical += "::" + std::to_string(intf);
  }
  r.canonical += "::" + cls;
  return VI_SUCCESS;
}

struct Keyword {
  const char* text;
  ViStatus (*parse)(const std::vector<std::string_view>& tokens, ResourceName& out);
};

// Longest first where one keyword begins another.
constexpr Keyword kKeywords[] = {
    {.text = "TCPIP", .parse = parseTcpip},
    {.text = "GPIB", .parse = parseGpib},
    {.text = "USB", .parse = parseUsb},
};

}  // namespace

ViStatus parseResourceName(std::string_view text, ResourceName& out) {
  if (text.empty() || text.size() > kMaxNameLength) return VI_ERROR_INV_RSRC_NAME;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return VI_ERROR_INV_RSRC_NAME;
  }
  std::vector<std::string_view> tokens;
  if (!splitTokens(text, tokens)) return VI_ERROR_INV_RSRC_NAME;

  ResourceName r;
  const std::string_view first = tokens[0];
  unsigned long board = 0;
  // ASRL is handled apart from the table because its first token may carry a device path instead
  // of a number, as in "ASRL/dev/ttyUSB0".
  if (startsWithNoCase(first, "ASRL")) {
    const std::string_view rest = first.substr(4);
    const bool isPath = !rest.empty() && rest.front() == '/';
    if (!isPath && !rest.empty() && !parseDecimal(rest, kMaxBoard, board)) return VI_ERROR_INV_RSRC_NAME;
    r.board = static_cast<ViUInt16>(board);
    const ViStatus status = parseAsrl(tokens, isPath ? rest : std::string_view(), r);
    if (status == VI_SUCCESS) out = std::move(r);
    return status;
  }
  for (const Keyword& keyword : kKeywords) {
    const std::string_view name(keyword.text);
    if (!startsWithNoCase(first, name)) continue;
    // Without digits the board stays 0, so "TCPIP::h" and "TCPIP0::h" mean the same. Text that is
    // not a number, as in "TCPIPX", ends the search instead of trying further keywords.
    const std::string_view digits = first.substr(name.size());
    if (!digits.empty() && !parseDecimal(digits, kMaxBoard, board)) return VI_ERROR_INV_RSRC_NAME;
    r.board = static_cast<ViUInt16>(board);
    const ViStatus status = keyword.parse(tokens, r);
    if (status == VI_SUCCESS) out = std::move(r);
    return status;
  }
  return VI_ERROR_INV_RSRC_NAME;
}

}  // namespace tvx::visa
