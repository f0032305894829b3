/*
 * Checks parseResourceName directly, with no session or device involved. One table pairs accepted
 * spellings with the fields and canonical name they must give, another lists names to refuse, and
 * a generator joins fragments at random to reach combinations that the tables lack. The property
 * shared by the accepted and the random names is stability: a canonical name must itself parse,
 * and give the same canonical name again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "transports.h"

namespace tvx::visa {
namespace {

// One accepted spelling with the values it must parse to; canonical is the full form, with
// defaults filled in and keywords in capitals.
struct GoodName {
  const char* text;
  ViUInt16 interfaceType;
  ViUInt16 board;
  const char* resourceClass;
  const char* canonical;
};

// Defaults and number forms are exercised together: usb1::2733::279 becomes USB1::0x0AAD::0x0117,
// since 2733 is 0xAAD and 279 is 0x117. A serial name with a device path keeps the path and
// reports board 0, while a bare "asrl" becomes ASRL0.
constexpr GoodName kGoodNames[] = {
    {"TCPIP0::192.168.0.2::5025::SOCKET", VI_INTF_TCPIP, 0, "SOCKET", "TCPIP0::192.168.0.2::5025::SOCKET"},
    {"tcpip::localhost::5025::socket", VI_INTF_TCPIP, 0, "SOCKET", "TCPIP0::localhost::5025::SOCKET"},
    {"TCPIP3::host-a.lab::1::SOCKET", VI_INTF_TCPIP, 3, "SOCKET", "TCPIP3::host-a.lab::1::SOCKET"},
    {"TCPIP::10.0.0.1", VI_INTF_TCPIP, 0, "INSTR", "TCPIP0::10.0.0.1::inst0::INSTR"},
    {"TCPIP0::10.0.0.1::INSTR", VI_INTF_TCPIP, 0, "INSTR", "TCPIP0::10.0.0.1::inst0::INSTR"},
    {"TcpIp1::10.0.0.1::inst1", VI_INTF_TCPIP, 1, "INSTR", "TCPIP1::10.0.0.1::inst1::INSTR"},
    {"TCPIP::10.0.0.1::gpib0,5::instr", VI_INTF_TCPIP, 0, "INSTR", "TCPIP0::10.0.0.1::gpib0,5::INSTR"},
    {"TCPIP::[fe80::1]::INSTR", VI_INTF_TCPIP, 0, "INSTR", "TCPIP0::[fe80::1]::inst0::INSTR"},
    {"tcpip1::[::1]::5025::socket", VI_INTF_TCPIP, 1, "SOCKET", "TCPIP1::[::1]::5025::SOCKET"},
    {"ASRL1::INSTR", VI_INTF_ASRL, 1, "INSTR", "ASRL1::INSTR"},
    {"asrl", VI_INTF_ASRL, 0, "INSTR", "ASRL0::INSTR"},
    {"ASRL/dev/ttyUSB0::INSTR", VI_INTF_ASRL, 0, "INSTR", "ASRL/dev/ttyUSB0::INSTR"},
    {"GPIB0::5::INSTR", VI_INTF_GPIB, 0, "INSTR", "GPIB0::5::INSTR"},
    {"gpib2::30::12", VI_INTF_GPIB, 2, "INSTR", "GPIB2::30::12::INSTR"},
    {"GPIB::INTFC", VI_INTF_GPIB, 0, "INTFC", "GPIB0::INTFC"},
    {"USB::0x0AAD::0x0117::100234::INSTR", VI_INTF_USB, 0, "INSTR", "USB0::0x0AAD::0x0117::100234::INSTR"},
    {"usb1::2733::279::SN-9::0::raw", VI_INTF_USB, 1, "RAW", "USB1::0x0AAD::0x0117::SN-9::0::RAW"},
    {"USB0::0xaad::0x117::X", VI_INTF_USB, 0, "INSTR", "USB0::0x0AAD::0x0117::X::INSTR"},
};

TEST(ResourceNames, ParseCaseInsensitivelyIntoTheCanonicalForm) {
  for (const GoodName& c : kGoodNames) {
    SCOPED_TRACE(c.text);
    ResourceName r;
    ASSERT_EQ(parseResourceName(c.text, r), VI_SUCCESS);
    EXPECT_EQ(r.interfaceType, c.interfaceType);
    EXPECT_EQ(r.board, c.board);
    EXPECT_EQ(r.resourceClass, c.resourceClass);
    EXPECT_EQ(r.canonical, c.canonical);
    // Parsing the canonical form into a fresh object shows that normalising is idempotent, so
    // canonical names can be compared as plain text.
    ResourceName again;
    ASSERT_EQ(parseResourceName(r.canonical, again), VI_SUCCESS);
    EXPECT_EQ(again.canonical, r.canonical);
  }
}

// Keywords ignore case but the host keeps the case it was typed in. Brackets around an IPv6
// address separate its colons from the :: delimiters and are left out of host, though the
// canonical name keeps them.
TEST(ResourceNames, KeepTheFieldsTransportsNeed) {
  ResourceName r;
  ASSERT_EQ(parseResourceName("TCPIP::Instr.Lab::5025::SOCKET", r), VI_SUCCESS);
  EXPECT_EQ(r.host, "Instr.Lab");
  EXPECT_EQ(r.port, 5025);
  ASSERT_EQ(parseResourceName("TCPIP::[fe80::1]::inst2", r), VI_SUCCESS);
  EXPECT_EQ(r.host, "fe80::1");
  EXPECT_EQ(r.deviceName, "inst2");
  ASSERT_EQ(parseResourceName("ASRL/dev/pts/7::INSTR", r), VI_SUCCESS);
  EXPECT_EQ(r.devicePath, "/dev/pts/7");
  ASSERT_EQ(parseResourceName("ASRL2", r), VI_SUCCESS);
  // Serial port 2: the second ttyS on Linux, COM2 on Windows.
  EXPECT_EQ(r.devicePath, TVX_TEST_LOCAL_BUS ? "/dev/ttyS1" : "COM2");
  ASSERT_EQ(parseResourceName("GPIB0::7::3::INSTR", r), VI_SUCCESS);
  EXPECT_EQ(r.gpibPrimary, 7);
  EXPECT_EQ(r.gpibSecondary, 3);
  // The ids are stored as text padded to four hex digits, in the same form as in the canonical
  // name, while the interface number is kept as a number.
  ASSERT_EQ(parseResourceName("USB::0x1::0x2::abc::4::INSTR", r), VI_SUCCESS);
  EXPECT_EQ(r.usbManufacturer, "0x0001");
  EXPECT_EQ(r.usbModel, "0x0002");
  EXPECT_EQ(r.usbSerial, "abc");
  EXPECT_EQ(r.usbInterface, 4);
}

// Many rows sit just past a limit: port 0 and 65536, board 65536, GPIB address 31, USB id 0x10000
// and USB interface 256. Others break the structure with empty fields, surplus fields, an unclosed
// bracket, blanks, control characters or bytes outside ASCII.
constexpr const char* kBadNames[] = {
    "",
    "TCPIP",
    "TCPIP::",
    "::TCPIP0::host::INSTR",
    "TCPIP0::host::",
    "TCPIP0::::INSTR",
    "TCPIP0::host::SOCKET",
    "TCPIP0::host::0::SOCKET",
    "TCPIP0::host::65536::SOCKET",
    "TCPIP0::host::50x5::SOCKET",
    "TCPIP0::host:5025::SOCKET",
    "TCPIP0::host::inst0::INSTR::extra",
    "TCPIP0::ho st::INSTR",
    "TCPIP0::host\t::INSTR",
    "TCPIP0::[fe80::1::INSTR",
    "TCPIP0::h\xC3\xA9::INSTR",
    "TCPIP65536::host::INSTR",
    "TCPIPx::host::INSTR",
    "TCPIP-1::host::INSTR",
    "VXI0::1::INSTR",
    "GPIB-VXI0::1::INSTR",
    "PXI0::1::INSTR",
    "GPIB0::31::INSTR",
    "GPIB0::::INSTR",
    "GPIB0::5::6::7::INSTR",
    "GPIB0::INSTR",
    "ASRL1::SOCKET",
    "ASRL1::INSTR::INSTR",
    "ASRLx::INSTR",
    "USB0::0x10000::0x1::SN::INSTR",
    "USB0::0xAAD::SN::INSTR",
    "USB0::0xAAD::0x117::SN::256::INSTR",
    "USB0::0xZZ::0x117::SN::INSTR",
    "Instrument",
    "TCPIP0:::host::INSTR",
};

TEST(ResourceNames, BadNamesAreRejected) {
  for (const char* text : kBadNames) {
    SCOPED_TRACE(text);
    ResourceName r;
    EXPECT_EQ(parseResourceName(text, r), VI_ERROR_INV_RSRC_NAME);
  }
  ResourceName r;
  // Only the length is wrong here: 8 + 300 + 7 gives 315 characters, more than a VI_FIND_BUFLEN
  // buffer of 256 can hold.
  EXPECT_EQ(parseResourceName("TCPIP0::" + std::string(300, 'a') + "::INSTR", r), VI_ERROR_INV_RSRC_NAME);
}

// Garbage built from the pieces of real names: nothing may crash, and whatever
// parses must parse again to the same canonical form.
TEST(ResourceNames, GarbageNeverCrashesAndParsedNamesAreStable) {
  static const char* const kPieces[] = {"TCPIP", "ASRL", "GPIB", "USB", "::", ":", "0", "5025", "65535", "99999",
                                        "SOCKET", "INSTR", "RAW", "INTFC", "[", "]", "fe80", "0x", "AAD", "/dev/tty",
                                        "host", ".", "-", " ", "\x01", "\xFF", ",", "inst0", "", "::::"};
  // The fixed seed makes each run produce the same names, so a failure can be reproduced.
  std::mt19937 random(20261221);
  int parsed = 0;
  for (int i = 0; i < 50000; ++i) {
    std::string text;
    // Between 0 and 9 pieces are joined, so the empty name occurs as well.
    const int pieces = static_cast<int>(random() % 10);
    for (int p = 0; p < pieces; ++p) text += kPieces[random() % std::size(kPieces)];
    ResourceName r;
    const ViStatus status = parseResourceName(text, r);
    ASSERT_TRUE(status == VI_SUCCESS || status == VI_ERROR_INV_RSRC_NAME) << text;
    if (status != VI_SUCCESS) continue;
    ++parsed;
    ResourceName again;
    ASSERT_EQ(parseResourceName(r.canonical, again), VI_SUCCESS) << text << " -> " << r.canonical;
    ASSERT_EQ(again.canonical, r.canonical) << text;
  }
  // Without at least one parsed name the stability checks above would never have run, and the test
  // would pass without proving anything.
  EXPECT_GT(parsed, 0);
}

}  // namespace
}  // namespace tvx::visa
