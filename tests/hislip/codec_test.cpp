// HiSLIP framing and resource names: exact header bytes, and which
// "hislipN[,port]" devices are HiSLIP resources.
#include <gtest/gtest.h>

#include <string>

#include "hislip_proto.h"
#include "transports.h"

namespace {

using tvx::hislip::Type;

// Checks HiSLIP headers byte for byte and the parsing of VISA resource names. Each message row is
// encoded, compared as lowercase hex text and decoded again, so both directions must agree. Each
// name row is parsed, compared with its canonical form and passed to the transport lookup.
std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  // Unsigned, because a negative char would give a negative index into digits for bytes from 0x80
  // up.
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

TEST(HislipCodec, HeadersAreBigEndianAfterThePrologue) {
  struct Case {
    Type type;
    uint8_t control;
    uint32_t parameter;
    std::string payload;
    const char* hex;
  };
  // A header is 16 bytes: 4853 for "HS", type, control, a four-byte parameter and an eight-byte
  // payload length. The first row reads 00, 00, 01005458, a length of 7 and then 686973, the "his"
  // of "hislip0".
  const Case cases[] = {
      {Type::Initialize, 0, 0x01005458, "hislip0", "48530000010054580000000000000007686973"},
      {Type::DataEnd, 1, 0xFFFFFF00, "*IDN?\n", "48530701ffffff0000000000000000062a49444e3f0a"},
      {Type::AsyncStatusQuery, 0, 0xFFFFFEFE, "", "48531500fffffefe0000000000000000"},
      {Type::AsyncMaximumMessageSize, 0, 0, tvx::hislip::encodeSize(0x0102030405060708ull),
       "48530f000000000000000000000000080102030405060708"},
  };
  for (const Case& c : cases) {
    const std::string bytes = tvx::hislip::encodeMessage(c.type, c.control, c.parameter, c.payload);
    const std::string hex = hexOf(bytes);
    // Compares only as many digits as the row lists, so a row may stop partway through the
    // payload.
    EXPECT_EQ(hex.substr(0, std::string(c.hex).size()), c.hex) << tvx::hislip::typeName(c.type);
    tvx::hislip::Header header;
    ASSERT_TRUE(tvx::hislip::decodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), header));
    EXPECT_EQ(header.type, c.type);
    EXPECT_EQ(header.control, c.control);
    EXPECT_EQ(header.parameter, c.parameter);
    EXPECT_EQ(header.length, c.payload.size());
  }
  // Only the second letter of the prologue is wrong; the other bytes are zero.
  const uint8_t wrong[16] = {'H', 'T'};
  tvx::hislip::Header header;
  EXPECT_FALSE(tvx::hislip::decodeHeader(wrong, header));
}

TEST(HislipResourceNames, HislipDevicesAndTheirPorts) {
  struct Case {
    const char* text;
    bool valid;
    bool hislip;
    uint16_t port;
    const char* canonical;
  };
  // The canonical form fills in board 0 and INSTR, lowercases the device and drops the port when
  // it is the default 4880. Port 5000 is kept, while 0 and 70000 are refused, the latter being
  // above the 16-bit limit of 65535.
  const Case cases[] = {
      {"TCPIP::10.0.0.5::hislip0::INSTR", true, true, 4880, "TCPIP0::10.0.0.5::hislip0::INSTR"},
      {"tcpip1::host::HISLIP2", true, true, 4880, "TCPIP1::host::hislip2::INSTR"},
      {"TCPIP::host::hislip0,5000::INSTR", true, true, 5000, "TCPIP0::host::hislip0,5000::INSTR"},
      {"TCPIP::host::hislip0,4880::INSTR", true, true, 4880, "TCPIP0::host::hislip0::INSTR"},
      {"TCPIP::[::1]::hislip0::INSTR", true, true, 4880, "TCPIP0::[::1]::hislip0::INSTR"},
      {"tcpip2::[fe80::1]::hislip1,4881", true, true, 4881, "TCPIP2::[fe80::1]::hislip1,4881::INSTR"},
      {"TCPIP::[::1::hislip0::INSTR", false, false, 0, ""},
      {"TCPIP::[]::hislip0::INSTR", false, false, 0, ""},
      {"TCPIP::host::inst0::INSTR", true, false, 0, "TCPIP0::host::inst0::INSTR"},
      {"TCPIP::host::hislip::INSTR", false, false, 0, ""},
      {"TCPIP::host::hislipX::INSTR", false, false, 0, ""},
      {"TCPIP::host::hislip0,::INSTR", false, false, 0, ""},
      {"TCPIP::host::hislip0,0::INSTR", false, false, 0, ""},
      {"TCPIP::host::hislip0,70000::INSTR", false, false, 0, ""},
      {"TCPIP::host::hislip0,50a::INSTR", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    tvx::visa::ResourceName name;
    const ViStatus status = tvx::visa::parseResourceName(c.text, name);
    ASSERT_EQ(status == VI_SUCCESS, c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(name.hislip, c.hislip) << c.text;
    EXPECT_EQ(name.canonical, c.canonical) << c.text;
    EXPECT_EQ(name.resourceClass, "INSTR") << c.text;
    // Compares addresses, so the lookup must return that very transport object for HiSLIP names
    // and something else for inst0.
    EXPECT_EQ(tvx::visa::findTransport(name) == &tvx::visa::kHislipTransport, c.hislip) << c.text;
    // The port is compared for HiSLIP names only; the 0 in the inst0 row is not checked.
    if (c.hislip) {
      EXPECT_EQ(name.port, c.port) << c.text;
    }
  }
}

}  // namespace
