// The operations that programs other than the driver use: resource locks
// across sessions, resource search expressions and listing, resource-name
// parsing and buffer flushes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "test_helpers.h"
#include "transports.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

using test::LinePeer;

// Two sessions of one resource (the peer takes one connection each).
class Locks : public testing::Test {
 protected:
  // LinePeer's thread accepts one client, so a_ is the session that gets answers; b_ connects to
  // the same listening port but its lines are never read. A successful write(b_) therefore shows
  // only that the lock let the bytes out, not that anything answered.
  void SetUp() override {
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, first_.socketResource().c_str(), VI_NULL, 0, &a_), VI_SUCCESS);
    // Both names are spelled differently but are the same resource.
    std::string other = first_.socketResource();
    // "TCPIP0" and "tcpip0" are both six characters, so only the case of the prefix changes. The
    // lock tests hold only if locks are keyed on the resource and not on the text given to viOpen.
    other.replace(0, 6, "tcpip0");
    ASSERT_VI(viOpen(rm_, other.c_str(), VI_NULL, 0, &b_), VI_SUCCESS);
  }
  // Closing the manager also closes a_ and b_ and drops their locks, so tests may end while still
  // holding some.
  void TearDown() override { viClose(rm_); }
  ViStatus write(ViSession vi) { return test::writeText(vi, "*IDN?\n"); }
  ViUInt32 lockState(ViSession vi) {
    // 99 matches none of the states compared below, so a call that leaves the value unwritten
    // cannot pass for a real state.
    ViUInt32 state = 99;
    EXPECT_VI(viGetAttribute(vi, VI_ATTR_RSRC_LOCK_STATE, &state), VI_SUCCESS);
    return state;
  }

  LinePeer first_;
  ViSession rm_ = VI_NULL, a_ = VI_NULL, b_ = VI_NULL;
};

// Exclusive locks nest by count: two viLock calls on a_ need two viUnlock calls. The first unlock
// reports VI_SUCCESS_NESTED_EXCLUSIVE and b_ stays shut out; the second returns plain VI_SUCCESS
// and frees the resource.
TEST_F(Locks, AnExclusiveLockKeepsOtherSessionsOutUntilTheLastUnlock) {
  ASSERT_VI(viLock(a_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viLock(a_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_SUCCESS_NESTED_EXCLUSIVE);
  // The lock state belongs to the resource, so b_ sees the lock that a_ holds, and reading the
  // attribute is allowed while I/O on b_ is refused.
  EXPECT_EQ(lockState(b_), ViUInt32{VI_EXCLUSIVE_LOCK});
  EXPECT_VI(write(b_), VI_ERROR_RSRC_LOCKED);
  ViUInt16 stb = 0;
  EXPECT_VI(viReadSTB(b_, &stb), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(viClear(b_), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(viLock(b_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(write(a_), VI_SUCCESS);
  // An unlock from a session that holds nothing fails and must leave a_'s count alone; the next
  // unlock still finds it at two.
  EXPECT_VI(viUnlock(b_), VI_ERROR_SESN_NLOCKED);
  EXPECT_VI(viUnlock(a_), VI_SUCCESS_NESTED_EXCLUSIVE);
  EXPECT_VI(write(b_), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(viUnlock(a_), VI_SUCCESS);
  EXPECT_EQ(lockState(b_), ViUInt32{VI_NO_LOCK});
  EXPECT_VI(write(b_), VI_SUCCESS);
  EXPECT_VI(viUnlock(a_), VI_ERROR_SESN_NLOCKED);
}

TEST_F(Locks, ASharedLockAdmitsTheSessionsThatKnowItsKey) {
  // With no requested key, viLock makes one up and writes it here; b_ can join only by passing
  // back this same text.
  ViChar key[VI_FIND_BUFLEN] = {};
  ASSERT_VI(viLock(a_, VI_SHARED_LOCK, 0, VI_NULL, key), VI_SUCCESS);
  EXPECT_GT(std::strlen(key), 0u);
  EXPECT_EQ(lockState(a_), ViUInt32{VI_SHARED_LOCK});
  EXPECT_VI(write(b_), VI_ERROR_RSRC_LOCKED);
  ViChar other[VI_FIND_BUFLEN] = {};
  // The last argument is where the granted key is written and the one before it is the key asked
  // for, so a mismatch is refused however the output buffer looks.
  EXPECT_VI(viLock(b_, VI_SHARED_LOCK, 0, "wrong key", other), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(viLock(b_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_ERROR_RSRC_LOCKED);
  ASSERT_VI(viLock(b_, VI_SHARED_LOCK, 0, key, other), VI_SUCCESS);
  EXPECT_STREQ(other, key);
  EXPECT_VI(write(b_), VI_SUCCESS);
  // Joining a second time with the right key nests within b_, just as exclusive locks do, but
  // reports the shared variant of the status.
  EXPECT_VI(viLock(b_, VI_SHARED_LOCK, 0, key, other), VI_SUCCESS_NESTED_SHARED);
  // The holder of a shared lock can take the exclusive one only when alone.
  EXPECT_VI(viLock(a_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_ERROR_RSRC_LOCKED);
  EXPECT_VI(viLock(a_, 7, 0, VI_NULL, VI_NULL), VI_ERROR_INV_LOCK_TYPE);
  // A shared lock must hand its key back, so a null output buffer is an error here, while the
  // exclusive calls above pass null freely.
  EXPECT_VI(viLock(a_, VI_SHARED_LOCK, 0, key, VI_NULL), VI_ERROR_INV_PARAMETER);
}

// The timeout is in milliseconds. The 100 ms wait must run out because a_ keeps its lock; the
// 20000 ms wait has ample margin over the 100 ms after which the thread unlocks.
TEST_F(Locks, AWaitingLockIsGrantedWhenTheHolderLetsGoAndTimesOutOtherwise) {
  ASSERT_VI(viLock(a_, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viLock(b_, VI_EXCLUSIVE_LOCK, 100, VI_NULL, VI_NULL), VI_ERROR_TMO);
  // The unlock comes from another thread while this one is blocked inside viLock, so a waiting
  // viLock must not hold anything that viUnlock needs.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    viUnlock(a_);
  });
  EXPECT_VI(viLock(b_, VI_EXCLUSIVE_LOCK, 20000, VI_NULL, VI_NULL), VI_SUCCESS);
  // The thread must be joined before it goes out of scope, or its destructor ends the program.
  // That is why the waiting viLock above is an EXPECT and not an ASSERT, which would return early.
  release.join();
  EXPECT_VI(write(a_), VI_ERROR_RSRC_LOCKED);
  // Closing the holder releases its locks.
  ASSERT_VI(viClose(b_), VI_SUCCESS);
  EXPECT_VI(write(a_), VI_SUCCESS);
}

TEST(ResourceSearch, ExpressionsFollowVisaRules) {
  const std::vector<std::string> names = {
      "ASRL/dev/ttyUSB0::INSTR", "ASRL/dev/ttyACM1::INSTR", "USB0::0x0AAD::0x0117::123456::INSTR",
      "TCPIP0::10.0.0.2::5025::SOCKET",
  };
  struct Case {
    const char* expression;
    ViStatus status;
    std::vector<std::string> matches;
  };
  // In these expressions ? stands for one character and * repeats what precedes it, so ?* matches
  // any non-empty text. A match must cover the whole name and ignores case. For example, tty[^U]?*
  // drops ttyUSB0, whose next letter is U, and keeps ttyACM1. A well-formed expression without
  // matches is still VI_SUCCESS here, unlike in viFindRsrc.
  const Case cases[] = {
      {"?*", VI_SUCCESS, names},
      {"?*::INSTR", VI_SUCCESS, {names[0], names[1], names[2]}},
      {"?*instr", VI_SUCCESS, {names[0], names[1], names[2]}},
      {"USB?*", VI_SUCCESS, {names[2]}},
      {"ASRL/dev/tty[A-Z]+0::INSTR", VI_SUCCESS, {names[0]}},
      {"ASRL/dev/tty[^U]?*", VI_SUCCESS, {names[1]}},
      {"(USB|TCPIP)?*", VI_SUCCESS, {names[2], names[3]}},
      {"TCPIP0::10.0.0.2::5025::SOCKET", VI_SUCCESS, {names[3]}},
      {"TCPIP0::10a0.0.2?*", VI_SUCCESS, {}},  // the dot is literal
      {"GPIB?*", VI_SUCCESS, {}},
      {"?*INSTR{VI_ATTR_INTF_NUM==0}", VI_ERROR_INV_EXPR, {}},
      {"(USB", VI_ERROR_INV_EXPR, {}},
      {"", VI_ERROR_INV_EXPR, {}},
      {"USB\\", VI_ERROR_INV_EXPR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // The leftover entry proves that the output is replaced on every path, including an empty
    // result and an invalid expression.
    std::vector<std::string> matches = {"stale"};
    EXPECT_VI(matchResources(c.expression, names, matches), c.status);
    EXPECT_EQ(matches, c.matches);
  }
}

TEST(ResourceSearch, ListsSerialAdaptersAndUsbtmcDevicesFromTheSystemTree) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and generic_string gives forward slashes so that the
  // expected names can be built by plain concatenation.
  const std::string root =
      (fs::temp_directory_path() / ("tvx-find-" + std::to_string(tvx::os::processId()))).generic_string();
  fs::remove_all(root);
  const std::string dev = root + "/dev", usbmisc = root + "/usbmisc", usb = root + "/usb1";
  // This mimics sysfs: usbtmc0/device links to usb1/intf, while the id files sit one level higher
  // in usb1, so the listing has to go from the link's target to its parent.
  for (const std::string& dir : {dev, usbmisc, usb, usb + "/intf", usbmisc + "/usbtmc0"}) fs::create_directories(dir);
  // ttyS0 and null are decoys: neither may appear in the listing.
  for (const char* name : {"ttyUSB0", "ttyACM3", "ttyS0", "null"}) std::ofstream(dev + "/" + name);
  // As in sysfs, the ids are bare hex digits with a line feed; "0aad\n" must come out as 0x0AAD in
  // the resource name.
  std::ofstream(usb + "/idVendor") << "0aad\n";
  std::ofstream(usb + "/idProduct") << "0117\n";
  std::ofstream(usb + "/serial") << "100234\n";
  std::error_code linked;
  fs::create_directory_symlink(usb + "/intf", usbmisc + "/usbtmc0/device", linked);
  if (linked == std::errc::function_not_supported) {
    fs::remove_all(root);
    GTEST_SKIP() << "the sysfs tree needs a symbolic link, which this system does not make";
  }
  ASSERT_FALSE(linked) << linked.message();
  // The comparison includes the order: serial ports come before USB devices, and ttyUSB0 before
  // ttyACM3, which a plain alphabetical sort would reverse.
  const std::vector<std::string> expected = {
      "ASRL" + dev + "/ttyUSB0::INSTR", "ASRL" + dev + "/ttyACM3::INSTR", "USB0::0x0AAD::0x0117::100234::INSTR"};
  EXPECT_EQ(listResources(dev, usbmisc), expected);
  // Directories that do not exist give an empty list and no exception.
  EXPECT_TRUE(listResources(root + "/none", root + "/none").empty());
  std::filesystem::remove_all(root);
}

TEST(ResourceSearch, FindListsHandOutEveryMatchOnceAndCloseWithTheirManager) {
  ViSession rm = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  // The outputs start with non-zero values so that the checks after the failed search can tell
  // cleared outputs from untouched ones.
  ViFindList list = 5;
  ViUInt32 count = 5;
  ViChar desc[VI_FIND_BUFLEN] = "x";
  EXPECT_VI(viFindRsrc(rm, "NOTHING::HERE", &list, &count, desc), VI_ERROR_RSRC_NFOUND);
  EXPECT_EQ(list, ViFindList{VI_NULL});
  EXPECT_EQ(count, 0u);
  EXPECT_STREQ(desc, "");
  EXPECT_VI(viFindRsrc(rm, "?*{x}", &list, &count, desc), VI_ERROR_INV_EXPR);
  EXPECT_VI(viFindRsrc(rm, VI_NULL, &list, &count, desc), VI_ERROR_INV_EXPR);
  EXPECT_VI(viFindRsrc(0x7FFFFFF0, "?*", &list, &count, desc), VI_ERROR_INV_OBJECT);

  // This lists the devices of the machine running the test, so the result may be empty and both
  // outcomes are handled below.
  const std::vector<std::string> present = listResources();
  const ViStatus status = viFindRsrc(rm, "?*", &list, &count, desc);
  if (present.empty()) {
    EXPECT_VI(status, VI_ERROR_RSRC_NFOUND);
  } else {
    ASSERT_VI(status, VI_SUCCESS);
    // viFindRsrc has already delivered the first match in desc, so viFindNext supplies only the
    // rest: with three devices it succeeds twice, while count is 3.
    std::vector<std::string> found = {desc};
    while (viFindNext(list, desc) == VI_SUCCESS) found.push_back(desc);
    EXPECT_EQ(found, present);
    EXPECT_EQ(count, present.size());
    EXPECT_VI(viFindNext(list, desc), VI_ERROR_RSRC_NFOUND);
  }
  ASSERT_VI(viClose(rm), VI_SUCCESS);
  // Only a successful search made a list. Closing the manager closes that list too, so its handle
  // is no longer a valid object.
  if (status == VI_SUCCESS) {
    EXPECT_VI(viFindNext(list, desc), VI_ERROR_INV_OBJECT);
  }
}

TEST(ResourceParsing, GivesInterfaceClassAndCanonicalName) {
  ViSession rm = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  struct Case {
    const char* name;
    ViStatus status;
    ViUInt16 type, board;
    const char* resourceClass;
    const char* canonical;
  };
  // A missing board number becomes 0 and a missing LAN device becomes inst0. USB ids may be
  // decimal or hex: 279 is 0x117 and is written as 0x0117.
  const Case cases[] = {
      {"tcpip::192.168.1.2::5025::socket", VI_SUCCESS, VI_INTF_TCPIP, 0, "SOCKET", "TCPIP0::192.168.1.2::5025::SOCKET"},
      {"TCPIP3::host", VI_SUCCESS, VI_INTF_TCPIP, 3, "INSTR", "TCPIP3::host::inst0::INSTR"},
      {"GPIB1::7::INSTR", VI_SUCCESS, VI_INTF_GPIB, 1, "INSTR", "GPIB1::7::INSTR"},
      {"ASRL2::INSTR", VI_SUCCESS, VI_INTF_ASRL, 2, "INSTR", "ASRL2::INSTR"},
      {"USB::0xaad::279::S1::INSTR", VI_SUCCESS, VI_INTF_USB, 0, "INSTR", "USB0::0x0AAD::0x0117::S1::INSTR"},
      {"TCPIP::host::0::SOCKET", VI_ERROR_INV_RSRC_NAME, 0, 0, "", ""},
      {"nonsense", VI_ERROR_INV_RSRC_NAME, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViUInt16 type = 0, board = 0, shortType = 0, shortBoard = 0;
    // The alias buffer starts as "x" because a name without an alias must set it to an empty
    // string, not leave it alone.
    ViChar resourceClass[VI_FIND_BUFLEN] = {}, canonical[VI_FIND_BUFLEN] = {}, alias[VI_FIND_BUFLEN] = "x";
    EXPECT_VI(viParseRsrcEx(rm, c.name, &type, &board, resourceClass, canonical, alias), c.status);
    EXPECT_VI(viParseRsrc(rm, c.name, &shortType, &shortBoard), c.status);
    if (c.status != VI_SUCCESS) continue;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(board, c.board);
    EXPECT_EQ(shortType, c.type);
    EXPECT_EQ(shortBoard, c.board);
    EXPECT_STREQ(resourceClass, c.resourceClass);
    EXPECT_STREQ(canonical, c.canonical);
    EXPECT_STREQ(alias, "");
  }
  // Each output pointer may be null when the caller wants only the verdict on the name.
  EXPECT_VI(viParseRsrcEx(rm, "GPIB::1", VI_NULL, VI_NULL, VI_NULL, VI_NULL, VI_NULL), VI_SUCCESS);
  EXPECT_VI(viParseRsrc(0x7FFFFFF0, "GPIB::1", VI_NULL, VI_NULL), VI_ERROR_INV_OBJECT);
  viClose(rm);
}

TEST(Flush, AcceptsTheStandardMasksAndRefusesContradictions) {
  LinePeer peer;
  ViSession rm = VI_NULL, vi = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_VI(viOpen(rm, peer.socketResource().c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
  for (ViUInt16 mask : {VI_READ_BUF, VI_WRITE_BUF, VI_READ_BUF_DISCARD | VI_WRITE_BUF_DISCARD, VI_IO_IN_BUF_DISCARD,
                        VI_IO_OUT_BUF}) {
    EXPECT_VI(viFlush(vi, mask), VI_SUCCESS) << mask;
  }
  // Refused masks are an empty one, an unknown bit, and pairs that ask to both flush and discard
  // the same buffer. Discarding two different buffers at once is accepted above.
  for (ViUInt16 mask : {0, 0x100, VI_READ_BUF | VI_READ_BUF_DISCARD, VI_IO_OUT_BUF | VI_IO_OUT_BUF_DISCARD}) {
    EXPECT_VI(viFlush(vi, mask), VI_ERROR_INV_MASK) << mask;
  }
  // The resource manager session has no I/O buffers, so the operation itself is unsupported
  // whatever the mask.
  EXPECT_VI(viFlush(rm, VI_READ_BUF), VI_ERROR_NSUP_OPER);
  viClose(rm);
}

}  // namespace
}  // namespace tvx::visa
