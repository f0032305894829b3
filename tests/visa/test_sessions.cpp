// Objects, attributes, events and status texts of the VISA layer; the sessions
// here are raw sockets to the in-test peer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_helpers.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

using test::LinePeer;

// Drives the VISA calls of this layer directly and checks their status codes, their output values
// and the texts that describe a status. For the fixture's tests, set-up opens a resource manager
// first and then a raw socket session through it to a peer in the same process; closing the
// manager in tear-down is enough, because it takes its sessions with it. Output variables are
// often preset to values that the call must replace, so an untouched output shows up as a failure.
// The tests after the fixture's need no peer: they look up status texts without a session, or open
// resources that must fail and then ask the manager why.
class Sessions : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in set-up skips the test body, so no test runs with a handle that was never
    // opened.
    ASSERT_NE(peer_.port(), 0);
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, peer_.socketResource().c_str(), VI_NULL, 0, &vi_), VI_SUCCESS);
  }
  void TearDown() override {
    // Tear-down also runs after a failed set-up, when rm_ may still be VI_NULL. Closing the
    // manager closes vi_ as well, so vi_ needs no call of its own.
    if (rm_ != VI_NULL) viClose(rm_);
  }
  // The buffer starts zeroed, so the result is a terminated string even when the call writes
  // nothing. A bad status is recorded without ending the test, and the caller's comparison still
  // runs.
  std::string text(ViObject object, ViAttr attribute) {
    ViChar value[256] = {};
    EXPECT_VI(viGetAttribute(object, attribute, value), VI_SUCCESS);
    return value;
  }

  // A member of the fixture is destroyed after TearDown, so the peer is still there while the
  // sessions close.
  LinePeer peer_;
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

TEST_F(Sessions, HandlesAreSmallAndDistinct) {
  EXPECT_GT(rm_, 0u);
  // A handle below 0x80000000 stays positive when a caller keeps it in a signed 32-bit integer.
  EXPECT_LT(vi_, 0x80000000u);
  EXPECT_NE(rm_, vi_);
}

struct NumericAttribute {
  ViAttr id;
  const char* name;
  // Width in bytes of the attribute's own type. The expected value is held in 64 bits, so one loop
  // can compare attributes of different widths.
  size_t size;
  uint64_t expected;
};

TEST_F(Sessions, AttributesStartWithVisaDefaults) {
  // The table is built inside the test because some expected values, the manager's handle and the
  // peer's port, exist only at run time.
  const NumericAttribute cases[] = {
      {VI_ATTR_TMO_VALUE, "TMO_VALUE", 4, 2000},
      {VI_ATTR_INTF_TYPE, "INTF_TYPE", 2, VI_INTF_TCPIP},
      {VI_ATTR_INTF_NUM, "INTF_NUM", 2, 0},
      {VI_ATTR_RM_SESSION, "RM_SESSION", 4, rm_},
      {VI_ATTR_TERMCHAR, "TERMCHAR", 1, '\n'},
      {VI_ATTR_TERMCHAR_EN, "TERMCHAR_EN", 2, VI_FALSE},
      {VI_ATTR_SEND_END_EN, "SEND_END_EN", 2, VI_TRUE},
      {VI_ATTR_WR_BUF_OPER_MODE, "WR_BUF_OPER_MODE", 2, VI_FLUSH_WHEN_FULL},
      {VI_ATTR_RD_BUF_OPER_MODE, "RD_BUF_OPER_MODE", 2, VI_FLUSH_DISABLE},
      {VI_ATTR_RSRC_IMPL_VERSION, "RSRC_IMPL_VERSION", 4, 0x00100000},
      {VI_ATTR_RSRC_SPEC_VERSION, "RSRC_SPEC_VERSION", 4, VI_SPEC_VERSION},
      {VI_ATTR_TCPIP_PORT, "TCPIP_PORT", 2, peer_.port()},
      {VI_ATTR_TCPIP_NODELAY, "TCPIP_NODELAY", 2, VI_TRUE},
      {VI_ATTR_USER_DATA, "USER_DATA", sizeof(ViAttrState), 0},
  };
  for (const NumericAttribute& c : cases) {
    SCOPED_TRACE(c.name);
    // A guard byte after the value shows that exactly the attribute's size is written.
    unsigned char value[sizeof(uint64_t) + 1];
    // The filler is not zero, so an attribute whose default is 0 must really be written: two
    // untouched bytes would read as 0xA5A5.
    std::memset(value, 0xA5, sizeof value);
    ASSERT_VI(viGetAttribute(vi_, c.id, value), VI_SUCCESS);
    uint64_t got = 0;
    // Copying into the low addresses of a zeroed integer yields the value on a little-endian
    // machine: 2000 arrives as D0 07 00 00 and the upper four bytes stay 0.
    std::memcpy(&got, value, c.size);
    EXPECT_EQ(got, c.expected);
    // The array has nine bytes, so even an eight-byte attribute leaves index 8 for the guard.
    EXPECT_EQ(value[c.size], 0xA5);
  }
  EXPECT_EQ(text(vi_, VI_ATTR_RSRC_CLASS), "SOCKET");
  EXPECT_EQ(text(vi_, VI_ATTR_RSRC_NAME), peer_.socketResource());
  EXPECT_EQ(text(vi_, VI_ATTR_RSRC_MANF_NAME), "tolvanex VISA");
  EXPECT_EQ(text(rm_, VI_ATTR_RSRC_MANF_NAME), "tolvanex VISA");
  EXPECT_EQ(text(vi_, VI_ATTR_TCPIP_HOSTNAME), "127.0.0.1");
}

TEST_F(Sessions, AttributesKeepWhatIsSetAndRefuseWhatIsNot) {
  // The refusals come in three kinds. A value outside the attribute's range gives
  // VI_ERROR_NSUP_ATTR_STATE, such as 256 for a one-byte character or 2 for a boolean. An
  // attribute that exists but is fixed gives VI_ERROR_ATTR_READONLY, and one that a socket session
  // does not have gives VI_ERROR_NSUP_ATTR.
  test::expectAttributeSets(vi_, {
      {VI_ATTR_TMO_VALUE, "TMO_VALUE", 15000, VI_SUCCESS},
      {VI_ATTR_TMO_VALUE, "TMO_VALUE infinite", VI_TMO_INFINITE, VI_SUCCESS},
      {VI_ATTR_TERMCHAR, "TERMCHAR", '\r', VI_SUCCESS},
      {VI_ATTR_TERMCHAR, "TERMCHAR too large", 256, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_TERMCHAR_EN, "TERMCHAR_EN", VI_TRUE, VI_SUCCESS},
      {VI_ATTR_TERMCHAR_EN, "TERMCHAR_EN not boolean", 2, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_SEND_END_EN, "SEND_END_EN", VI_FALSE, VI_SUCCESS},
      {VI_ATTR_WR_BUF_OPER_MODE, "WR_BUF_OPER_MODE", VI_FLUSH_ON_ACCESS, VI_SUCCESS},
      {VI_ATTR_RD_BUF_OPER_MODE, "RD_BUF_OPER_MODE", VI_FLUSH_ON_ACCESS, VI_SUCCESS},
      {VI_ATTR_WR_BUF_OPER_MODE, "WR_BUF_OPER_MODE 7", 7, VI_ERROR_NSUP_ATTR_STATE},
      {VI_ATTR_TCPIP_NODELAY, "TCPIP_NODELAY", VI_FALSE, VI_SUCCESS},
      {VI_ATTR_TCPIP_KEEPALIVE, "TCPIP_KEEPALIVE", VI_TRUE, VI_SUCCESS},
      {VI_ATTR_INTF_TYPE, "INTF_TYPE read-only", VI_INTF_GPIB, VI_ERROR_ATTR_READONLY},
      {VI_ATTR_RSRC_CLASS, "RSRC_CLASS read-only", 0, VI_ERROR_ATTR_READONLY},
      {VI_ATTR_ASRL_BAUD, "ASRL_BAUD on a socket", 9600, VI_ERROR_NSUP_ATTR},
      {VI_ATTR_TCPIP_DEVICE_NAME, "TCPIP_DEVICE_NAME on a socket", 0, VI_ERROR_NSUP_ATTR},
      {0x3FFF0FFF, "unknown attribute", 0, VI_ERROR_NSUP_ATTR},
  });
}

TEST_F(Sessions, UserDataHoldsAWholePointer) {
  int anchor = 0;
  // The address of a local variable usually needs more than 32 bits on a 64-bit system, so storing
  // the attribute in a narrower type would lose its upper half and fail the comparison.
  const ViAttrState pointer = reinterpret_cast<uintptr_t>(&anchor);
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_USER_DATA, pointer), VI_SUCCESS);
  ViAttrState got = 0;
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_USER_DATA, &got), VI_SUCCESS);
  EXPECT_EQ(got, pointer);
}

TEST_F(Sessions, SetBufRemembersSizesAndChecksTheMask) {
  EXPECT_VI(viSetBuf(vi_, VI_READ_BUF | VI_WRITE_BUF, 4000), VI_SUCCESS);
  ViUInt32 size = 0;
  ASSERT_VI(viGetAttribute(vi_, VI_ATTR_RD_BUF_SIZE, &size), VI_SUCCESS);
  EXPECT_EQ(size, 4000u);
  // The mask has to name a buffer: 0 selects none, and a bit that belongs to neither buffer is
  // refused in the same way.
  EXPECT_VI(viSetBuf(vi_, 0, 4000), VI_ERROR_INV_MASK);
  EXPECT_VI(viSetBuf(vi_, 0x100, 4000), VI_ERROR_INV_MASK);
}

TEST_F(Sessions, EveryOperationOnAClosedOrUnknownObjectIsInvalid) {
  // Only the session is closed here. The manager stays open, so tear-down still has a valid handle
  // to close.
  ViSession closed = vi_;
  ASSERT_VI(viClose(closed), VI_SUCCESS);
  // Three ways to be invalid: a handle that was valid until just now, a number that was not handed
  // out here, and the null handle. They must be indistinguishable to the caller in the calls
  // below.
  for (ViObject object : {closed, ViObject{0x7FFFFFF0}, ViObject{VI_NULL}}) {
    SCOPED_TRACE(object);
    ViByte buffer[8];
    // Starts at 99 so that the check for 0 proves that a failing write resets the count.
    ViUInt32 count = 99;
    ViUInt16 stb = 0;
    ViUInt32 value = 0;
    ViEventType type = 1;
    // Like the opened handle below, this starts at 1, so finding VI_NULL afterwards proves that
    // the failing call cleared it.
    ViEvent event = 1;
    ViSession opened = 1;
    EXPECT_VI(viWrite(object, buffer, 1, &count), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(count, 0u);
    EXPECT_VI(viRead(object, buffer, sizeof buffer, &count), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viReadSTB(object, &stb), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viClear(object), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viGetAttribute(object, VI_ATTR_TMO_VALUE, &value), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viSetAttribute(object, VI_ATTR_TMO_VALUE, 100), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viSetBuf(object, VI_READ_BUF, 4000), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viEnableEvent(object, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viDisableEvent(object, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viDiscardEvents(object, VI_EVENT_SERVICE_REQ, VI_ALL_MECH), VI_ERROR_INV_OBJECT);
    EXPECT_VI(viWaitOnEvent(object, VI_EVENT_SERVICE_REQ, 0, &type, &event), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(event, ViEvent{VI_NULL});
    // The resource name is well formed, so the status can only come from the object, which is
    // judged before a connection to that port matters.
    EXPECT_VI(viOpen(object, "TCPIP::127.0.0.1::1::SOCKET", VI_NULL, 0, &opened), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(opened, ViSession{VI_NULL});
  }
  EXPECT_VI(viClose(closed), VI_ERROR_INV_OBJECT);
  // Closing the null handle is a warning, a positive status, while closing a stale handle is an
  // error. Code that tests for negative values may therefore close a handle it never opened.
  EXPECT_VI(viClose(VI_NULL), VI_WARN_NULL_OBJECT);
}

TEST_F(Sessions, OperationsAnObjectDoesNotHaveAreNotSupported) {
  ViByte buffer[8];
  ViUInt16 stb = 0;
  ViSession opened = 1;
  // The manager's handle is valid, so the answer must be that the operation is not supported, not
  // that the object is invalid.
  EXPECT_VI(viRead(rm_, buffer, sizeof buffer, VI_NULL), VI_ERROR_NSUP_OPER);
  EXPECT_VI(viWrite(rm_, buffer, 1, VI_NULL), VI_ERROR_NSUP_OPER);
  EXPECT_VI(viReadSTB(rm_, &stb), VI_ERROR_NSUP_OPER);
  EXPECT_VI(viClear(rm_), VI_ERROR_NSUP_OPER);
  EXPECT_VI(viEnableEvent(rm_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_NSUP_OPER);
  // The reverse case: a socket session is a valid object but cannot open others, and the output
  // handle is still cleared.
  EXPECT_VI(viOpen(vi_, peer_.socketResource().c_str(), VI_NULL, 0, &opened), VI_ERROR_NSUP_OPER);
  EXPECT_EQ(opened, ViSession{VI_NULL});
  ViUInt16 intf = 0;
  // Reading attributes is an operation the manager does have, so here the status blames the
  // attribute instead of the operation.
  EXPECT_VI(viGetAttribute(rm_, VI_ATTR_INTF_TYPE, &intf), VI_ERROR_NSUP_ATTR);
}

TEST_F(Sessions, ClosingTheResourceManagerClosesItsSessions) {
  ASSERT_VI(viClose(rm_), VI_SUCCESS);
  ViUInt32 value = 0;
  EXPECT_VI(viGetAttribute(vi_, VI_ATTR_TMO_VALUE, &value), VI_ERROR_INV_OBJECT);
  EXPECT_VI(viClose(vi_), VI_ERROR_INV_OBJECT);
  // The manager is already closed; without this, tear-down would close the stale handle again.
  rm_ = VI_NULL;
}

TEST_F(Sessions, ServiceRequestEventsFollowTheQueueRules) {
  ViEventType type = 1;
  ViEvent event = 1;
  // Waiting for an event that was not enabled is refused outright; it does not run into the
  // timeout.
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 0, &type, &event), VI_ERROR_NENABLED);
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_IO_COMPLETION, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT);
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_HNDLR, VI_NULL), VI_ERROR_HNDLR_NINSTALLED);
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, 0x40, VI_NULL), VI_ERROR_INV_MECH);
  EXPECT_VI(viDiscardEvents(vi_, VI_EVENT_SERVICE_REQ, VI_ALL_MECH), VI_SUCCESS_QUEUE_EMPTY);
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS);
  // Enabling twice succeeds with a different positive status, which tells the caller that the
  // event was already enabled. Disabling twice below behaves alike.
  EXPECT_VI(viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_SUCCESS_EVENT_EN);
  // A raw socket has no service-request line: the wait always ends with its timeout.
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 50, &type, &event), VI_ERROR_TMO);
  // The outputs for type and event may both be null, and a timeout of 0 only looks at the queue.
  EXPECT_VI(viWaitOnEvent(vi_, VI_ALL_ENABLED_EVENTS, 0, VI_NULL, VI_NULL), VI_ERROR_TMO);
  EXPECT_EQ(event, ViEvent{VI_NULL});
  EXPECT_VI(viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS);
  EXPECT_VI(viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
  EXPECT_VI(viWaitOnEvent(vi_, VI_EVENT_SERVICE_REQ, 0, VI_NULL, VI_NULL), VI_ERROR_NENABLED);
}

TEST_F(Sessions, OpenChecksAccessModeAndNames) {
  ViSession other = VI_NULL;
  // The resource name is the one that set-up opened successfully, so only the access mode can be
  // the cause of the refusal.
  EXPECT_VI(viOpen(rm_, peer_.socketResource().c_str(), 0x100, 0, &other), VI_ERROR_INV_ACC_MODE);
  EXPECT_VI(viOpen(rm_, nullptr, VI_NULL, 0, &other), VI_ERROR_INV_RSRC_NAME);
  EXPECT_VI(viOpen(rm_, "not a resource", VI_NULL, 0, &other), VI_ERROR_INV_RSRC_NAME);
  EXPECT_EQ(other, ViSession{VI_NULL});
}

TEST(StatusDescriptions, NameAndDescriptionForKnownCodes) {
  struct Case {
    ViStatus status;
    const char* text;
  };
  const Case cases[] = {
      {VI_ERROR_TMO, "VI_ERROR_TMO: Timeout expired before operation completed."},
      {VI_SUCCESS, "VI_SUCCESS: Operation completed successfully."},
      {VI_SUCCESS_TERM_CHAR, "VI_SUCCESS_TERM_CHAR: The specified termination character was read."},
      {VI_SUCCESS_MAX_CNT, "VI_SUCCESS_MAX_CNT: The number of bytes read is equal to the input count."},
      {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT: The given session or object reference is invalid."},
      {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST: The connection for the given session has been lost."},
  };
  for (const Case& c : cases) {
    ViChar desc[256];
    // The object is VI_NULL: looking up a known code needs no open session.
    EXPECT_VI(viStatusDesc(VI_NULL, c.status, desc), VI_SUCCESS);
    EXPECT_STREQ(desc, c.text);
  }
}

TEST(StatusDescriptions, EveryCodeTheLayerReturnsIsKnown) {
  const ViStatus codes[] = {
      VI_SUCCESS_EVENT_EN,       VI_SUCCESS_EVENT_DIS,   VI_SUCCESS_QUEUE_EMPTY,  VI_WARN_NULL_OBJECT,
      VI_WARN_UNKNOWN_STATUS,    VI_ERROR_SYSTEM_ERROR,  VI_ERROR_RSRC_NFOUND,    VI_ERROR_INV_RSRC_NAME,
      VI_ERROR_INV_ACC_MODE,     VI_ERROR_NSUP_ATTR,     VI_ERROR_NSUP_ATTR_STATE, VI_ERROR_ATTR_READONLY,
      VI_ERROR_INV_EVENT,        VI_ERROR_INV_MECH,      VI_ERROR_HNDLR_NINSTALLED, VI_ERROR_INV_CONTEXT,
      VI_ERROR_NENABLED,         VI_ERROR_ABORT,         VI_ERROR_ALLOC,          VI_ERROR_INV_MASK,
      VI_ERROR_IO,               VI_ERROR_USER_BUF,      VI_ERROR_RSRC_BUSY,      VI_ERROR_INV_PARAMETER,
  };
  for (ViStatus code : codes) {
    ViChar desc[256];
    EXPECT_VI(viStatusDesc(VI_NULL, code, desc), VI_SUCCESS) << desc;
    // The colon and space separate the symbolic name from the sentence, as in the texts compared
    // in full above.
    EXPECT_NE(std::strstr(desc, ": "), nullptr) << desc;
    EXPECT_LT(std::strlen(desc), 256u);
  }
}

TEST(StatusDescriptions, UnknownCodesSaySo) {
  // Two of the codes are negative, like errors, and two positive, like warnings. Both kinds give a
  // warning and still fill the buffer, so a caller can print the text without checking first.
  for (ViStatus code : {ViStatus(0xBFFC0101), ViStatus(0x3FFC0001), ViStatus(-1), ViStatus(12345)}) {
    ViChar desc[256];
    EXPECT_VI(viStatusDesc(VI_NULL, code, desc), VI_WARN_UNKNOWN_STATUS);
    EXPECT_NE(std::strstr(desc, "Unknown status value"), nullptr) << desc;
  }
}

TEST(OpenFailures, InterfacesWithoutTransportAreNotFoundAndSayWhy) {
  ViSession rm = VI_NULL;
  ASSERT_VI(viOpenDefaultRM(&rm), VI_SUCCESS);
  struct Case {
    const char* name;
    ViStatus expected;
    const char* reason;
  };
  // A port that was free a moment ago is (almost surely) closed now.
  oncrpc::Socket probe;
  uint16_t freePort = 0;
  std::string error;
  ASSERT_TRUE(oncrpc::listenTcp("127.0.0.1", 0, probe, freePort, error)) << error;
  // The listener has to be closed before the open below, or the connection would be accepted
  // instead of refused.
  probe.reset();
  const std::string refused = "TCPIP::127.0.0.1::" + std::to_string(freePort) + "::SOCKET";
  // Without the Linux device transports (Windows: COM ports, USB through an
  // installed VISA) these say so in the system's words.
  constexpr bool kLocalBus = TVX_TEST_LOCAL_BUS;
  // The table keeps a pointer into the string refused, which must therefore outlive it. The last
  // row differs in status: port 0 makes the name itself invalid, so no lookup or connection is
  // reported.
  const Case cases[] = {
      {"GPIB0::5::INSTR", VI_ERROR_RSRC_NFOUND, "GPIB"},
      {"GPIB0::INTFC", VI_ERROR_RSRC_NFOUND, "no transport"},
      {"USB::0x0AAD::0x0117::123::INSTR", VI_ERROR_RSRC_NFOUND, kLocalBus ? "no USBTMC device 0x0AAD:0x0117" : "need an installed VISA"},
      {"USB::0x0AAD::0x0117::123::RAW", VI_ERROR_RSRC_NFOUND, "USB RAW"},
      {"ASRL/dev/tolvanex-no-such-tty::INSTR", VI_ERROR_RSRC_NFOUND, "no-such-tty"},
      {"ASRL/dev/null::INSTR", VI_ERROR_RSRC_NFOUND, kLocalBus ? "not a serial line" : "/dev/null"},
      {refused.c_str(), VI_ERROR_RSRC_NFOUND, "refused"},
      {"TCPIP::no-such-host.invalid::5025::SOCKET", VI_ERROR_RSRC_NFOUND, "no-such-host"},
      {"TCPIP0::host::0::SOCKET", VI_ERROR_INV_RSRC_NAME, "not a resource name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViSession vi = 1;
    EXPECT_VI(viOpen(rm, c.name, VI_NULL, 0, &vi), c.expected);
    EXPECT_EQ(vi, ViSession{VI_NULL});
    ViChar desc[256];
    // Asking on the manager's handle adds the reason of the open that has just failed to the fixed
    // text. It is read within the same pass, before the next open can replace that reason.
    viStatusDesc(rm, c.expected, desc);
    EXPECT_NE(std::strstr(desc, c.reason), nullptr) << desc;
  }
  EXPECT_VI(viClose(rm), VI_SUCCESS);
}

}  // namespace
}  // namespace tvx::visa
