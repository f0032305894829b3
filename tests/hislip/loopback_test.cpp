// The HiSLIP client against the emulator's HiSLIP server over loopback, in
// synchronized and in overlapped mode: the read contract, status queries,
// device clear, service requests, locks and what they hold back, and
// interrupted responses.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hislip_proto.h"
#include "hislip_server.h"
#include "instrument.h"
#include "transports.h"
#include "tvx_visa.h"

using namespace tvx;
using visa::Connection;
using visa::ReadEnd;
using visa::ReadSettings;

namespace {

// Without the line feed that ends the answer on the wire: 27 characters here, 28 bytes as read.
constexpr const char* kIdn = "Orvanta,VQM,123456/789,1.23";

// Whether the server offers overlapped mode.
class HislipLoopback : public ::testing::TestWithParam<bool> {
 protected:
  // The port is chosen at start, so the server must be running before open() asks for its resource
  // string. A fatal failure here keeps the test body from running without a connection.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    ASSERT_EQ(open(connection), VI_SUCCESS) << reason;
  }
  // Closes the client while the server still runs, so the session ends in the ordinary way.
  void TearDown() override {
    connection.reset();
    server->stop();
  }

  // Also used by tests that need more sessions to the same server. It goes to the transport
  // directly, so lock and read statuses are the transport's own, without the nesting that viLock
  // adds.
  ViStatus open(std::unique_ptr<Connection>& out) {
    visa::ResourceName name;
    EXPECT_EQ(visa::parseResourceName(server->resourceString(), name), VI_SUCCESS);
    reason.clear();
    return visa::kHislipTransport.open(name, 2000, out, reason);
  }

  // With end false the message stays open and the instrument has no complete command yet; the
  // device clear test uses this to leave one half sent.
  static ViStatus send(Connection& c, const std::string& text, bool end = true) {
    size_t written = 0;
    return c.write(reinterpret_cast<const ViByte*>(text.data()), text.size(), end, 2000, written);
  }

  // Size is the count the read may return, and out holds what came even if the call timed out.
  static ViStatus receive(Connection& c, std::string& out, size_t size, ReadEnd& why, bool termChar = false,
                          char term = '\n', ViUInt32 timeoutMs = 2000) {
    std::vector<ViByte> buffer(size + 1);
    const ReadSettings settings{.termCharEnabled = termChar, .termChar = static_cast<uint8_t>(term), .timeoutMs = timeoutMs};
    size_t got = 0;
    const ViStatus s = c.read(buffer.data(), size, settings, got, why);
    out.assign(reinterpret_cast<const char*>(buffer.data()), got);
    return s;
  }

  // Declared before the server, which works on it by reference, so it is created first and
  // destroyed last.
  std::unique_ptr<emu::Instrument> instrument = emu::Instrument::create();
  // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
  // the fixture.
  std::unique_ptr<emu::HislipServer> server = std::make_unique<emu::HislipServer>(
      *instrument, "127.0.0.1", 0, emu::HislipServerOptions{.overlapped = GetParam()});
  std::unique_ptr<Connection> connection;
  // Filled by the latest open(), whichever connection that was for.
  std::string reason;
};

// The cases share one connection and each must read its answer to the end; anything left over
// would turn up in the next case or in the last read.
TEST_P(HislipLoopback, ReadsStopAtEndTerminationCharacterOrCount) {
  struct Case {
    const char* name;
    size_t size;
    bool termChar;
    char term;
    // The reads expected for one query, in order, with the status and the text of each.
    std::vector<std::pair<ViStatus, std::string>> reads;
  };
  const std::string idn = std::string(kIdn) + "\n";
  // The order of precedence shows at the edges: a count equal to the 28-byte message still gives
  // VI_SUCCESS, so END wins over the count, while a line feed that comes together with END gives
  // VI_SUCCESS_TERM_CHAR. In pieces of 10 the answer comes as 10, 10 and 8 bytes, and only the
  // last is plain VI_SUCCESS.
  const Case cases[] = {
      {"whole", 256, false, '\n', {{VI_SUCCESS, idn}}},
      {"exactly the message", idn.size(), false, '\n', {{VI_SUCCESS, idn}}},
      {"in pieces", 10, false, '\n', {{VI_SUCCESS_MAX_CNT, idn.substr(0, 10)}, {VI_SUCCESS_MAX_CNT, idn.substr(10, 10)},
                                      {VI_SUCCESS, idn.substr(20)}}},
      {"at a comma", 256, true, ',', {{VI_SUCCESS_TERM_CHAR, "Orvanta,"}, {VI_SUCCESS_TERM_CHAR, "VQM,"},
                                      {VI_SUCCESS_TERM_CHAR, "123456/789,"}, {VI_SUCCESS, "1.23\n"}}},
      {"line feed and END together", 256, true, '\n', {{VI_SUCCESS_TERM_CHAR, idn}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS) << c.name;
    for (const auto& [status, text] : c.reads) {
      std::string got;
      ReadEnd why{};
      EXPECT_EQ(receive(*connection, got, c.size, why, c.termChar, c.term), status) << c.name;
      EXPECT_EQ(got, text) << c.name;
    }
  }
  // Nothing left: the next read waits out its timeout.
  std::string got;
  ReadEnd why{};
  EXPECT_EQ(receive(*connection, got, 16, why, false, '\n', 50), VI_ERROR_TMO);
}

TEST_P(HislipLoopback, StatusQueryShowsAMessageAvailableUntilItIsRead) {
  // Starts with all bits of the low byte set, so a call that left it untouched would fail the
  // check of bit 0x10.
  ViUInt16 stb = 0xFF;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);
  // Sent by the server or still held by the client: available either way.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
    EXPECT_EQ(stb & 0x10, 0x10) << i;
    std::string got;
    ReadEnd why{};
    // Between the two polls three of the 28 bytes are read. The first poll thus meets an answer
    // wholly unread, the second one that the client has partly handed over.
    if (i == 0) {
      ASSERT_EQ(receive(*connection, got, 3, why), VI_SUCCESS_MAX_CNT);
    }
  }
  std::string got;
  ReadEnd why{};
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
}

TEST_P(HislipLoopback, DeviceClearDropsPendingInputAndOutput) {
  // Delays the answer to *IDN? by 300 ms, so that the clear finds this query still at work.
  instrument->script().completeAfter("*IDN?", 300);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);  // answered and sent at once
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);  // still waiting in the instrument
  ASSERT_EQ(send(*connection, "*ID", false), VI_SUCCESS);  // a message cut short
  ASSERT_EQ(connection->clear(2000), VI_SUCCESS);
  // Longer than the 300 ms delay: an answer that survived the clear would have been produced by
  // the time of the status query.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ViUInt16 stb = 0;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0);
  // Also shows that the cut-off "*ID" is gone; left in the buffer, it would run together with this
  // query and spoil it.
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  std::string got;
  ReadEnd why{};
  EXPECT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, "0\n") << "a dropped response came back";
  // The dropped *OPT? answer has the same text as the new one, so the comparison above cannot tell
  // them apart. Only the absence of a second answer shows that the old one did not come back.
  EXPECT_EQ(receive(*connection, got, 256, why, false, '\n', 300), VI_ERROR_TMO) << got;
}

TEST_P(HislipLoopback, ServiceRequestsArriveOnlyWhileEnabled) {
  // *ESE 1 lets operation complete set the event summary bit, and *SRE 32 lets that bit, 0x20,
  // request service. Nothing is complete yet, so the first wait must time out.
  ASSERT_EQ(send(*connection, "*CLS;*ESE 1;*SRE 32\n"), VI_SUCCESS);
  ASSERT_EQ(connection->enableServiceRequests(true, 2000), VI_SUCCESS);
  EXPECT_EQ(connection->waitForServiceRequest(100), VI_ERROR_TMO);
  // *CLS clears the event register first, so that *OPC sets its bit afresh and gives a new reason
  // for service.
  ASSERT_EQ(send(*connection, "*CLS;*OPC\n"), VI_SUCCESS);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connection->waitForServiceRequest(2000), VI_SUCCESS);
  // The request must end the wait: running close to the full 2000 ms would mean it was found only
  // at the end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  ViUInt16 stb = 0;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  // 0x20 is the event summary and 0x40 the request for service, together 0x60.
  EXPECT_EQ(stb & 0x60, 0x60) << "ESB and RQS";
  ASSERT_EQ(connection->enableServiceRequests(false, 2000), VI_SUCCESS);
  // The same commands that raised a request above, so the timeout is due to the disabling alone.
  ASSERT_EQ(send(*connection, "*CLS;*OPC\n"), VI_SUCCESS);
  EXPECT_EQ(connection->waitForServiceRequest(200), VI_ERROR_TMO);
}

TEST_P(HislipLoopback, LocksAreExclusiveOrSharedByKeyAcrossSessions) {
  std::unique_ptr<Connection> other;
  ASSERT_EQ(open(other), VI_SUCCESS) << reason;
  EXPECT_EQ(connection->unlock(2000), VI_ERROR_SESN_NLOCKED);
  ASSERT_EQ(connection->lock(true, "", 1000), VI_SUCCESS);
  const auto start = std::chrono::steady_clock::now();
  // The holder never lets go during these calls, so the request waits its 150 ms and fails; the
  // next one, with timeout 0, fails without waiting. A shared key is no help against an exclusive
  // lock.
  EXPECT_EQ(other->lock(true, "", 150), VI_ERROR_TMO);
  EXPECT_EQ(other->lock(false, "key", 0), VI_ERROR_TMO);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  // At this level a lock does not nest: the holder's own second request is refused outright and
  // not queued behind itself.
  EXPECT_EQ(connection->lock(true, "", 0), VI_ERROR_RSRC_LOCKED) << "a second request while holding it";
  ASSERT_EQ(connection->unlock(2000), VI_SUCCESS);
  // A shared lock is now held under "key". A different key and an exclusive request are both
  // turned away, while the same key joins, so afterwards each session has to unlock for itself.
  ASSERT_EQ(other->lock(false, "key", 0), VI_SUCCESS);
  EXPECT_EQ(connection->lock(false, "other key", 0), VI_ERROR_TMO);
  EXPECT_EQ(connection->lock(true, "", 0), VI_ERROR_TMO);
  EXPECT_EQ(connection->lock(false, "key", 0), VI_SUCCESS);
  EXPECT_EQ(other->unlock(2000), VI_SUCCESS);
  EXPECT_EQ(connection->unlock(2000), VI_SUCCESS);
  // A lock held by a session that goes away is released with it.
  ASSERT_EQ(other->lock(true, "", 0), VI_SUCCESS);
  other.reset();
  // Given time to wait, because the server may notice the closed session a little after reset()
  // returns.
  EXPECT_EQ(connection->lock(true, "", 2000), VI_SUCCESS);
}

TEST_P(HislipLoopback, VisaSessionsOpenLockAndReadThroughTheResourceName) {
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(visa::viOpen(rm, server->resourceString().c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
  ViChar text[256] = {};
  ASSERT_EQ(visa::viGetAttribute(vi, VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
  EXPECT_STREQ(text, "INSTR");
  ViChar key[256] = {};
  EXPECT_EQ(visa::viLock(vi, VI_SHARED_LOCK, 1000, "bench", key), VI_SUCCESS);
  EXPECT_STREQ(key, "bench");
  // The VISA layer counts repeated locks of one session: two locks need two unlocks, the first
  // answering that a lock remains and the second giving it up. A third finds nothing to release.
  EXPECT_EQ(visa::viLock(vi, VI_SHARED_LOCK, 1000, "bench", key), VI_SUCCESS_NESTED_SHARED);
  EXPECT_EQ(visa::viUnlock(vi), VI_SUCCESS_NESTED_SHARED);
  EXPECT_EQ(visa::viUnlock(vi), VI_SUCCESS);
  EXPECT_EQ(visa::viUnlock(vi), VI_ERROR_SESN_NLOCKED);
  ViUInt32 count = 0;
  ASSERT_EQ(visa::viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &count), VI_SUCCESS);
  ViByte answer[64] = {};
  EXPECT_EQ(visa::viRead(vi, answer, sizeof answer, &count), VI_SUCCESS);
  // Built with the count, since viRead does not end the data with a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), count), std::string(kIdn) + "\n");
  ViUInt16 stb = 0;
  EXPECT_EQ(visa::viReadSTB(vi, &stb), VI_SUCCESS);
  EXPECT_EQ(visa::viClear(vi), VI_SUCCESS);
  // Closing the resource manager session also closes the sessions opened through it, so vi is not
  // closed separately.
  EXPECT_EQ(visa::viClose(rm), VI_SUCCESS);
}

// A message that comes while a response is unread abandons it in synchronized
// mode only, with -410 in the error queue; in overlapped mode both are read.
TEST_P(HislipLoopback, UnreadResponsesAreInterruptedInSynchronizedModeOnly) {
  const bool overlapped = GetParam();
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  std::string got;
  ReadEnd why{};
  // Overlapped mode keeps both answers and returns them in the order of the queries, so the first
  // must be read before "0\n" can be.
  if (overlapped) {
    ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
    EXPECT_EQ(got, std::string(kIdn) + "\n");
  }
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, "0\n");
  EXPECT_EQ(receive(*connection, got, 256, why, false, '\n', 100), VI_ERROR_TMO) << got;
  ASSERT_EQ(send(*connection, "SYST:ERR?\n"), VI_SUCCESS);
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  // Only the start is compared: "0," stands for an empty error queue and "-410," for a query
  // interrupted, whatever text follows.
  EXPECT_EQ(got.rfind(overlapped ? "0," : "-410,", 0), 0u) << got;
  // A partly read answer is abandoned as well, and what is left of it never shows.
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);
  // Takes four of the 28 bytes. In overlapped mode the next read continues at the fifth, even
  // though another query has been sent meanwhile.
  ASSERT_EQ(receive(*connection, got, 4, why), VI_SUCCESS_MAX_CNT);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, overlapped ? std::string(kIdn).substr(4) + "\n" : "0\n");
  if (overlapped) {
    ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
    EXPECT_EQ(got, "0\n");
  }
  // An answer that comes only after the next message was sent is never taken for that message's.
  instrument->script().completeAfter("*IDN?", 300);
  ASSERT_EQ(send(*connection, "*IDN?\n"), VI_SUCCESS);
  // Gives up after 50 ms while the answer needs 300, so the next query goes out before there is
  // any answer to abandon.
  EXPECT_EQ(receive(*connection, got, 256, why, false, '\n', 50), VI_ERROR_TMO);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  if (overlapped) {
    ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
    EXPECT_EQ(got, std::string(kIdn) + "\n");
  }
  // In synchronized mode this must be the answer to *OPT? although the one to *IDN? was due first;
  // the last read then checks that the late answer does not follow it.
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, "0\n");
  EXPECT_EQ(receive(*connection, got, 256, why, false, '\n', 100), VI_ERROR_TMO) << got;
}

// What the server sends, message by message, seen by a bare protocol client.
TEST_P(HislipLoopback, ServerTagsResponsesAndInterruptsOnBothChannelsByMode) {
  const bool overlapped = GetParam();
  visa::ResourceName name;
  ASSERT_EQ(visa::parseResourceName(server->resourceString(), name), VI_SUCCESS);
  // A second client made of bare sockets, beside the fixture's connection. It sees control codes,
  // ids and notices that the Connection interface hides.
  oncrpc::Socket sync, async;
  hislip::MessageReader syncReader, asyncReader;
  const auto deadline = [] { return oncrpc::Deadline::after(std::chrono::seconds(2)); };
  // A fatal assertion inside this lambda, or in expect below, leaves only the lambda; the test
  // goes on with its next step.
  const auto put = [&](oncrpc::Socket& channel, hislip::Type type, uint8_t control, uint32_t parameter,
                       std::string_view payload = {}) {
    ASSERT_EQ(hislip::sendMessage(channel.fd(), type, control, parameter, payload, deadline()), oncrpc::IoResult::Ok);
  };
  struct Expect {
    hislip::Type type;
    uint8_t control;
    uint32_t parameter;
    std::string payload;
  };
  // Takes exactly one message from the chosen channel, so a notice that is missing or unasked for
  // makes this step or a later one on that channel fail.
  const auto expect = [&](bool onSync, const Expect& e, const char* step) {
    hislip::Message m;
    ASSERT_EQ((onSync ? syncReader : asyncReader).next(onSync ? sync.fd() : async.fd(), deadline(), 1 << 20, m),
              hislip::Received::Ok)
        << step;
    // Compares names and not numbers so that a failure says which message came instead.
    EXPECT_EQ(hislip::typeName(m.header.type), std::string(hislip::typeName(e.type))) << step;
    EXPECT_EQ(m.header.control, e.control) << step;
    EXPECT_EQ(m.header.parameter, e.parameter) << step;
    EXPECT_EQ(m.payload, e.payload) << step;
  };
  std::string error;
  for (oncrpc::Socket* channel : {&sync, &async}) {
    ASSERT_EQ(oncrpc::connectTcpHost(name.host, name.port, deadline(), *channel, error), oncrpc::IoResult::Ok) << error;
    // The readers and sendMessage are used on blocking sockets here, so the mode is set once the
    // connection is made.
    ASSERT_TRUE(oncrpc::setBlocking(channel->fd()));
  }
  using hislip::Type;
  const uint8_t mode = overlapped ? hislip::kOverlapped : 0;
  // The parameter packs the protocol version into the upper 16 bits and the vendor id into the
  // lower; the payload names the device wanted.
  put(sync, Type::Initialize, 0, uint32_t{hislip::kProtocolVersion} << 16 | hislip::kVendorId, "hislip0");
  hislip::Message m;
  ASSERT_EQ(syncReader.next(sync.fd(), deadline(), 64, m), hislip::Received::Ok);
  ASSERT_EQ(m.header.type, Type::InitializeResponse);
  EXPECT_EQ(m.header.control, mode) << "the mode offered";
  // The low 16 bits of the response are the session id, which joins this second connection to the
  // first.
  put(async, Type::AsyncInitialize, 0, m.header.parameter & 0xFFFF);
  expect(false, {Type::AsyncInitializeResponse, 0, hislip::kVendorId, ""}, "async initialize");

  const uint32_t id = hislip::kFirstMessageId;
  const std::string idn = std::string(kIdn) + "\n";
  put(sync, Type::DataEnd, 0, id, "*IDN?\n");
  expect(true, {Type::DataEnd, 0, id, idn}, "answer under its message id");
  // Read, but not said to be delivered: in synchronized mode it is abandoned.
  put(sync, Type::DataEnd, 0, id + 2, "*OPT?\n");
  // The notice carries the id of the message that interrupts, id + 2, and not that of the
  // abandoned answer. It must come before the new answer on this channel.
  if (!overlapped) expect(true, {Type::Interrupted, 0, id + 2, ""}, "interrupted");
  expect(true, {Type::DataEnd, 0, id + 2, "0\n"}, "next answer");
  // In synchronized mode the notice was sent when the second query interrupted, before this status
  // query, so it is read first. Control 0 does not report the last answer as delivered, which
  // keeps 0x10 set; the error adds 0x04, making 0x14.
  put(async, Type::AsyncStatusQuery, 0, id + 2);
  if (!overlapped) expect(false, {Type::AsyncInterrupted, 0, id + 2, ""}, "async interrupted");
  // MAV: the answer is not known to be delivered; in synchronized mode the error queue holds -410.
  expect(false, {Type::AsyncStatusResponse, static_cast<uint8_t>(overlapped ? 0x10 : 0x14), 0, ""}, "status");
  // The flag tells the server that the previous answer was read to its end, so there is nothing to
  // interrupt in either mode.
  put(sync, Type::DataEnd, hislip::kRmtDelivered, id + 4, "*OPT?\n");
  expect(true, {Type::DataEnd, 0, id + 4, "0\n"}, "delivered: nothing interrupted");
  if (overlapped) {
    // Both queries go out before either answer is read, so the ids show that each answer is tagged
    // with its own query and that order is kept.
    put(sync, Type::DataEnd, hislip::kRmtDelivered, id + 6, "*IDN?\n");
    put(sync, Type::DataEnd, 0, id + 8, "*OPT?\n");
    expect(true, {Type::DataEnd, 0, id + 6, idn}, "first of two queued");
    expect(true, {Type::DataEnd, 0, id + 8, "0\n"}, "second of two queued");
  }
  // Device clear: the server offers its mode and grants overlapped only where it offers it.
  for (const uint8_t asked : {hislip::kOverlapped, uint8_t{0}}) {
    put(async, Type::AsyncDeviceClear, 0, 0);
    expect(false, {Type::AsyncDeviceClearAcknowledge, mode, 0, ""}, "clear acknowledged");
    put(sync, Type::DeviceClearComplete, asked, 0);
    // The client's wish is masked by the server's mode: asking for overlapped gives kOverlapped &
    // 0 = 0 on a synchronized server, and asking for 0 gives 0 on both.
    expect(true, {Type::DeviceClearAcknowledge, static_cast<uint8_t>(asked & mode), 0, ""}, "clear complete");
  }
}

// While one session holds the lock, another's messages wait in the server
// until it is released; a lock request and a device clear still go through.
TEST_P(HislipLoopback, LocksHoldBackOtherSessionsMessagesUntilReleased) {
  std::unique_ptr<Connection> other, third;
  ASSERT_EQ(open(other), VI_SUCCESS) << reason;
  ASSERT_EQ(open(third), VI_SUCCESS) << reason;
  // Counts the commands that reached the instrument, leaving out its responses. This tells a
  // message held back in the server from one that ran and whose answer was withheld.
  const auto executed = [&](const std::string& text) {
    int n = 0;
    for (const emu::LoggedMessage& m : instrument->log()) n += !m.response && m.text == text;
    return n;
  };
  std::string got;
  ReadEnd why{};
  ASSERT_EQ(connection->lock(true, "", 1000), VI_SUCCESS);
  ASSERT_EQ(send(*other, "*IDN?\n"), VI_SUCCESS);
  // The query has been sent whole, so only the lock held by the other session keeps its answer
  // away.
  EXPECT_EQ(receive(*other, got, 256, why, false, '\n', 300), VI_ERROR_TMO);
  EXPECT_EQ(other->lock(true, "", 100), VI_ERROR_TMO) << "its lock request times out";
  ViUInt16 stb = 0xFF;
  auto start = std::chrono::steady_clock::now();
  // The poll must overtake the held message: it has 2000 ms but is expected within 500, and shows
  // no message available because the query has not run.
  EXPECT_EQ(other->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "a serial poll is answered";
  EXPECT_EQ(stb & 0x10, 0);
  ASSERT_EQ(send(*connection, "*OPT?\n"), VI_SUCCESS);
  ASSERT_EQ(receive(*connection, got, 256, why), VI_SUCCESS) << "the holder goes on";
  // Checked before the unlock, since the held query runs as soon as the lock is free.
  EXPECT_EQ(executed("*IDN?"), 0);
  ASSERT_EQ(connection->unlock(2000), VI_SUCCESS);
  ASSERT_EQ(receive(*other, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, std::string(kIdn) + "\n");

  // A device clear drops the held message.
  ASSERT_EQ(connection->lock(true, "", 1000), VI_SUCCESS);
  ASSERT_EQ(send(*other, "*IDN?\n"), VI_SUCCESS);
  start = std::chrono::steady_clock::now();
  // The clear has to finish while the lock is still held; if it waited for the release it would
  // time out, as the unlock comes only after it.
  ASSERT_EQ(other->clear(2000), VI_SUCCESS);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  ASSERT_EQ(connection->unlock(2000), VI_SUCCESS);
  EXPECT_EQ(receive(*other, got, 256, why, false, '\n', 300), VI_ERROR_TMO) << got;
  // Still the one run from the first part of the test: the query that was cleared never reached
  // the instrument.
  EXPECT_EQ(executed("*IDN?"), 1);

  // A shared lock holds back only the sessions without it.
  ASSERT_EQ(connection->lock(false, "key", 1000), VI_SUCCESS);
  ASSERT_EQ(send(*other, "*OPT?\n"), VI_SUCCESS);
  // Joining the lock under the same key lets this session's messages through while those of the
  // session without the key stay held.
  ASSERT_EQ(third->lock(false, "key", 1000), VI_SUCCESS);
  ASSERT_EQ(send(*third, "*IDN?\n"), VI_SUCCESS);
  ASSERT_EQ(receive(*third, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(receive(*other, got, 256, why, false, '\n', 200), VI_ERROR_TMO);
  ASSERT_EQ(connection->unlock(2000), VI_SUCCESS);
  EXPECT_EQ(receive(*other, got, 256, why, false, '\n', 200), VI_ERROR_TMO) << "still one holder";
  // The last holder leaves, and the message sent before either unlock is carried out at last.
  ASSERT_EQ(third->unlock(2000), VI_SUCCESS);
  ASSERT_EQ(receive(*other, got, 256, why), VI_SUCCESS);
  EXPECT_EQ(got, "0\n");
}

TEST_P(HislipLoopback, MissingServersFailToOpenWithAReason) {
  std::string why;
  std::unique_ptr<Connection> out;
  visa::ResourceName name;
  // Port 1 normally has no listener, so the connection is refused; that must be reported as a
  // resource not found, with a reason that mentions the connect.
  ASSERT_EQ(visa::parseResourceName("TCPIP::127.0.0.1::hislip0,1::INSTR", name), VI_SUCCESS);
  EXPECT_EQ(visa::kHislipTransport.open(name, 1000, out, why), VI_ERROR_RSRC_NFOUND);
  EXPECT_NE(why.find("connect"), std::string::npos) << why;
}

// Beside 127.0.0.1 the server listens on ::1 with the same port: sessions
// over either family reach one instrument and share its locks.
TEST(HislipIpv6, LoopbackSessionsReachTheSameInstrument) {
  auto instrument = emu::Instrument::create();
  emu::HislipServer server(*instrument, "127.0.0.1", 0);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  const std::string resource6 = server.ipv6ResourceString();
  // An empty string means the server has no second listener, in which case there is nothing to
  // compare and the test is skipped.
  if (resource6.empty()) GTEST_SKIP() << "no IPv6 loopback (::1) on this machine: HiSLIP listens on IPv4 only";
  EXPECT_EQ(resource6, "TCPIP0::[::1]::hislip0," + std::to_string(server.port()) + "::INSTR");
  ViSession rm = 0, v6 = 0, v4 = 0;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  // The same endpoint written differently: other letter case, the address in full length and no
  // closing ::INSTR. It must open the same way as the server's own spelling.
  const std::string spelled = "tcpip::[0:0:0:0:0:0:0:1]::HISLIP0," + std::to_string(server.port());
  for (const std::string& name : {resource6, spelled}) {
    ASSERT_EQ(visa::viOpen(rm, name.c_str(), VI_NULL, 0, &v6), VI_SUCCESS) << name;
    ViUInt32 count = 0;
    ASSERT_EQ(visa::viWrite(v6, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &count), VI_SUCCESS);
    ViByte answer[64] = {};
    ASSERT_EQ(visa::viRead(v6, answer, sizeof answer, &count), VI_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), count), std::string(kIdn) + "\n");
    ViUInt16 stb = 0xFF;
    EXPECT_EQ(visa::viReadSTB(v6, &stb), VI_SUCCESS);
    EXPECT_EQ(stb & 0x10, 0);
    EXPECT_EQ(visa::viClear(v6), VI_SUCCESS);
    // Leaves the second session open, because the lock checks below need v6 to be a live session.
    if (name == spelled) break;
    visa::viClose(v6);
  }
  ASSERT_EQ(visa::viOpen(rm, server.resourceString().c_str(), VI_NULL, 0, &v4), VI_SUCCESS);
  // Locks belong to the instrument's server and not to a listener, so a session over IPv6 must
  // keep out one over IPv4 until it unlocks.
  ASSERT_EQ(visa::viLock(v6, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_SUCCESS);
  EXPECT_EQ(visa::viLock(v4, VI_EXCLUSIVE_LOCK, 100, VI_NULL, VI_NULL), VI_ERROR_TMO);
  EXPECT_EQ(visa::viUnlock(v6), VI_SUCCESS);
  EXPECT_EQ(visa::viLock(v4, VI_EXCLUSIVE_LOCK, 0, VI_NULL, VI_NULL), VI_SUCCESS);
  visa::viClose(rm);
  server.stop();
}

// An IPv6 address of its own is served alone.
TEST(HislipIpv6, AnIpv6ListenAddressIsNamedInBrackets) {
  auto instrument = emu::Instrument::create();
  emu::HislipServer server(*instrument, "::1", 0);
  std::string error;
  // Every failure to start is taken as a machine without IPv6 loopback and skips the test, with
  // the server's error in the message.
  if (!server.start(error)) GTEST_SKIP() << "no IPv6 loopback (::1) on this machine: " << error;
  EXPECT_EQ(server.resourceString(), "TCPIP0::[::1]::hislip0," + std::to_string(server.port()) + "::INSTR");
  // The second resource string is only for an IPv6 listener beside an IPv4 one; here the main
  // string already names the IPv6 address.
  EXPECT_EQ(server.ipv6ResourceString(), "");
  ViSession rm = 0, vi = 0;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  EXPECT_EQ(visa::viOpen(rm, server.resourceString().c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
  visa::viClose(rm);
  server.stop();
}

// Runs every TEST_P above twice, with false and with true; the HislipIpv6 tests are plain TESTs
// and run once.
INSTANTIATE_TEST_SUITE_P(Modes, HislipLoopback, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made only of letters, digits and underscores.
                           return info.param ? "Overlapped" : "Synchronized";
                         });

}  // namespace
