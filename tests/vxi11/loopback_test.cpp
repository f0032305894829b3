// The VXI-11 client against the emulator (its engine and VXI-11 server) over
// loopback, with a portmapper of the server's own on a free port.
#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "os_socket.h"
#include "instrument.h"
#include "portmap.h"
#include "portmapper.h"
#include "rpc_client.h"
#include "test_helpers.h"
#include "vxi11_client.h"
#include "vxi11_proto.h"
#include "vxi11_server.h"

using namespace tvx;
using namespace tvx::oncrpc;
using test::hex;
using test::word;
using visa::Connection;
using visa::ReadEnd;
using visa::ReadSettings;

namespace {

// Runs the client transport and an emulated instrument in one process and checks that statuses,
// bytes and server state agree. The first fixture starts a server, points the client at its
// portmapper and opens one connection, which the tests drive through small send and receive
// helpers. A derived fixture adds hand-built RPC calls on extra connections, mostly to the same
// server. Several of those tests end with a query on the first connection, to show that trouble on
// one connection leaves the others served. Scripted queries that never get an answer stand behind
// the timeout, abort and waiting tests. The last test drives a portmapper alone, over TCP and UDP.
constexpr const char* kIdn = "Orvanta,VQM,123456/789,1.23";

class Vxi11Loopback : public ::testing::Test {
 protected:
  // The order matters: the portmapper's port is known only once the server has started, and the
  // client must be told it before open, because the resource name carries a host but no port.
  void SetUp() override {
    server = std::make_unique<emu::Vxi11Server>(
        *instrument, "127.0.0.1",
        emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    ASSERT_NE(server->portmapperPort(), 0);
    visa::vxi11SetPortmapperPort(server->portmapperPort());
    ASSERT_EQ(open(connection), VI_SUCCESS) << reason;
  }
  void TearDown() override {
    // The client goes first, while the server can still answer whatever closing the connection
    // sends. The port setting belongs to the client library rather than to this fixture, so it is
    // put back to 0 or later tests in the same process would look for a portmapper that has gone.
    connection.reset();
    if (server) server->stop();
    visa::vxi11SetPortmapperPort(0);
  }

  // Leaves the outcome in the returned status and the explanation in the shared reason member,
  // which is cleared first so that text from an earlier failure cannot satisfy a later check.
  // Tests that expect a failure pass their own pointer and keep the fixture's connection.
  ViStatus open(std::unique_ptr<Connection>& out, const std::string& device = "inst0", ViUInt32 timeoutMs = 2000) {
    visa::ResourceName name;
    name.interfaceType = VI_INTF_TCPIP;
    name.resourceClass = "INSTR";
    name.host = "127.0.0.1";
    name.deviceName = device;
    reason.clear();
    return visa::kVxi11Transport.open(name, timeoutMs, out, reason);
  }

  // The byte count is checked only after success, since a failed write may have stopped anywhere.
  // With end set to false the message stays open on the instrument until a terminator follows.
  ViStatus send(const std::string& text, bool end = true) {
    size_t written = 0;
    const ViStatus s = connection->write(reinterpret_cast<const ViByte*>(text.data()), text.size(), end, 2000, written);
    if (s == VI_SUCCESS) {
      EXPECT_EQ(written, text.size());
    }
    return s;
  }

  // One viRead-style read into a buffer of `size` bytes.
  ViStatus receive(std::string& out, size_t size, ReadEnd& why, ViUInt32 timeoutMs = 2000, bool termChar = false,
                   char term = '\n') {
    // One guard byte sits behind the size the connection is told about. For size 2 the buffer
    // holds 3 bytes, and buffer[2] must still be 0xEE after the read.
    std::vector<ViByte> buffer(size + 1, 0xEE);
    ReadSettings settings;
    settings.timeoutMs = timeoutMs;
    settings.termCharEnabled = termChar;
    settings.termChar = static_cast<uint8_t>(term);
    size_t got = 0;
    const ViStatus s = connection->read(buffer.data(), size, settings, got, why);
    EXPECT_LE(got, size);
    EXPECT_EQ(buffer[size], 0xEE) << "read past the caller's buffer";
    // The bytes are handed over whatever the status is, so a test can also check what arrived
    // before a timeout.
    out.assign(reinterpret_cast<const char*>(buffer.data()), got);
    return s;
  }

  emu::Script& script() { return instrument->script(); }

  // Members are destroyed in reverse order of declaration. The server is built on a reference to
  // the instrument, so the instrument has to stay declared before it.
  std::unique_ptr<emu::Instrument> instrument = emu::Instrument::create();
  std::unique_ptr<emu::Vxi11Server> server;
  std::unique_ptr<Connection> connection;
  std::string reason;
};

// The answer is 28 bytes with its newline, well under the 256 offered, so the read can finish only
// through END and not because the buffer filled up.
TEST_F(Vxi11Loopback, QueryEndsWithEnd) {
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  std::string text;
  ReadEnd why;
  const ViStatus s = receive(text, 256, why);
  EXPECT_EQ(s, VI_SUCCESS) << hex(s);
  EXPECT_EQ(why, ReadEnd::End);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
  // The same with no time limit at all.
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(receive(text, 256, why, VI_TMO_INFINITE), VI_SUCCESS);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
  ViUInt16 stb = 0;
  EXPECT_EQ(connection->readStatusByte(stb, VI_TMO_INFINITE), VI_SUCCESS);

  const auto log = instrument->log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().text, "*IDN?");
  // Searching backwards from position 0 can match only at position 0, so this is a test for the
  // prefix.
  EXPECT_EQ(log.back().client.rfind("vxi11:", 0), 0u) << log.back().client;
}

// One way of cutting up the same six-byte answer: the buffer size and the term char setting hold
// for all reads of the case, and the reads together must consume the whole message.
struct ReadCase {
  const char* name;
  size_t bufferSize;
  bool termChar;
  // Each read's expected status and bytes, in order.
  std::vector<std::pair<ViStatus, std::string>> reads;
};

TEST_F(Vxi11Loopback, ReadsEndOnEndTermCharOrCount) {
  // Two lines in one response message: the term char splits, END ends.
  script().answerRaw("TWO?", "ab\ncd\n");
  // The cases also fix which reason wins when two apply at once. With a count of 2 the third read
  // returns "d\n", which fills the buffer and ends the message, and END wins: VI_SUCCESS, not
  // VI_SUCCESS_MAX_CNT. With a count of 1 and the term char on, "\n" fills the buffer and matches,
  // and the term char wins. At the very end of the message the term char wins over END as well.
  const ReadCase cases[] = {
      {.name = "END, large buffer", .bufferSize = 64, .termChar = false, .reads = {{VI_SUCCESS, "ab\ncd\n"}}},
      {.name = "term char", .bufferSize = 64, .termChar = true,
       .reads = {{VI_SUCCESS_TERM_CHAR, "ab\n"}, {VI_SUCCESS_TERM_CHAR, "cd\n"}}},
      {.name = "count of 2", .bufferSize = 2, .termChar = false,
       .reads = {{VI_SUCCESS_MAX_CNT, "ab"}, {VI_SUCCESS_MAX_CNT, "\nc"}, {VI_SUCCESS, "d\n"}}},
      {.name = "count of 4", .bufferSize = 4, .termChar = false, .reads = {{VI_SUCCESS_MAX_CNT, "ab\nc"}, {VI_SUCCESS, "d\n"}}},
      {.name = "count of 1 with term char", .bufferSize = 1, .termChar = true,
       .reads = {{VI_SUCCESS_MAX_CNT, "a"}, {VI_SUCCESS_MAX_CNT, "b"}, {VI_SUCCESS_TERM_CHAR, "\n"},
                 {VI_SUCCESS_MAX_CNT, "c"}, {VI_SUCCESS_MAX_CNT, "d"}, {VI_SUCCESS_TERM_CHAR, "\n"}}},
      {.name = "exact size", .bufferSize = 6, .termChar = false, .reads = {{VI_SUCCESS, "ab\ncd\n"}}},
  };
  for (const ReadCase& c : cases) {
    ASSERT_EQ(send("TWO?\n"), VI_SUCCESS) << c.name;
    for (const auto& [status, bytes] : c.reads) {
      std::string text;
      ReadEnd why;
      const ViStatus s = receive(text, c.bufferSize, why, 2000, c.termChar);
      EXPECT_EQ(s, status) << c.name << ": " << hex(s) << " after '" << text << "'";
      EXPECT_EQ(text, bytes) << c.name;
    }
    // Nothing may be left over for the next case.
    ViUInt16 stb = 0;
    ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS) << c.name;
    // Bit 16 is MAV, message available. If it were still set, the next case would read this one's
    // leftovers and fail for the wrong reason.
    EXPECT_EQ(stb & 16, 0) << c.name << ": bytes left behind";
  }
}

// The text is 2097173 bytes long: 10 before the x's, 2097162 x's and the closing quote. At 1 MiB a
// piece that makes two full pieces and one of 21 bytes.
TEST_F(Vxi11Loopback, LongWritesAreSplitWithEndOnlyOnTheLastPiece) {
  // Longer than two of the server's 1 MiB pieces: END on any but the last
  // would cut the message into several.
  const std::string big = "SYST:BIG '" + std::string(2 * 1024 * 1024 + 10, 'x') + "'";
  instrument->clearLog();
  // The text has no newline, so END alone completes it. The single log entry below therefore shows
  // both that END was sent and that it was not sent early.
  ASSERT_EQ(send(big, true), VI_SUCCESS);
  ASSERT_EQ(send("*CLS", false), VI_SUCCESS);
  auto log = instrument->log();
  // Still one entry, because "*CLS" has arrived but is not yet a complete message.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text.size(), big.size());
  // Without END the message waits for its terminator.
  ASSERT_EQ(send("\n", false), VI_SUCCESS);
  log = instrument->log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].text, "*CLS");
}

TEST_F(Vxi11Loopback, UnansweredQueryTimesOutAndTheLinkStaysUsable) {
  script().neverAnswer("SILENT?");
  ASSERT_EQ(send("SILENT?\n"), VI_SUCCESS);
  std::string text;
  ReadEnd why;
  const auto started = std::chrono::steady_clock::now();
  // Only this read has the short limit of 300 ms. The elapsed time is checked against 250 ms,
  // which leaves room for timer granularity while still catching a read that gives up at once.
  ViStatus s = receive(text, 64, why, 300);
  EXPECT_EQ(s, VI_ERROR_TMO) << hex(s);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  EXPECT_TRUE(text.empty());
  // A timeout of 0 must report that nothing is there, and neither wait nor be taken for no limit.
  s = receive(text, 64, why, 0);
  EXPECT_EQ(s, VI_ERROR_TMO) << "immediate timeout: " << hex(s);

  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  s = receive(text, 64, why);
  EXPECT_EQ(s, VI_SUCCESS) << hex(s);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
}

TEST_F(Vxi11Loopback, DeviceClearDropsPendingOutput) {
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  std::string text;
  ReadEnd why;
  // Three bytes, "Orv", are taken, which leaves 25 of the 28 pending. The clear has to discard
  // those, and the read after it must time out rather than return them.
  ASSERT_EQ(receive(text, 3, why), VI_SUCCESS_MAX_CNT);
  ASSERT_EQ(connection->clear(2000), VI_SUCCESS);
  EXPECT_EQ(receive(text, 64, why, 200), VI_ERROR_TMO) << "'" << text << "' survived the clear";
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(receive(text, 64, why), VI_SUCCESS);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
}

TEST_F(Vxi11Loopback, StatusByteBySerialPoll) {
  // Starts at a value the instrument would not report, so a call that succeeds without storing a
  // status byte is caught.
  ViUInt16 stb = 0xFFFF;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb, 0);
  ASSERT_EQ(send("NO:SUCH:HEADER?\n"), VI_SUCCESS);
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb, 4) << "error queue not empty";
  // *CLS empties the error queue before the query runs. Without it bit 4 would still be set and
  // the value would be 20 instead of 16.
  ASSERT_EQ(send("*CLS;*IDN?\n"), VI_SUCCESS);
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb, 16) << "MAV while the answer waits";
}

TEST_F(Vxi11Loopback, ServiceRequestArrivesOverTheInterruptChannel) {
  // The delay separates the command from its completion, so the request is raised while the client
  // is already waiting and not while it is still sending.
  script().completeAfter("INIT", 100);
  ASSERT_EQ(connection->enableServiceRequests(true, 2000), VI_SUCCESS);
  // This builds the chain that raises a request: *ESE 1 lets operation complete set ESB, which is
  // 32 in the status byte, and *SRE 32 lets ESB raise the request. The following *OPC sets the
  // operation complete bit once INIT is done.
  ASSERT_EQ(send("*CLS;*SRE 32;*ESE 1\n"), VI_SUCCESS);
  EXPECT_EQ(connection->waitForServiceRequest(200), VI_ERROR_TMO) << "no request was raised";
  ASSERT_EQ(send("INIT;*OPC\n"), VI_SUCCESS);
  ViStatus s = connection->waitForServiceRequest(10000);
  EXPECT_EQ(s, VI_SUCCESS) << hex(s);
  ViUInt16 stb = 0;
  ASSERT_EQ(connection->readStatusByte(stb, 2000), VI_SUCCESS);
  // 0x60 is RQS, 0x40, plus ESB, 0x20. Other bits are masked out because they don't matter here.
  EXPECT_EQ(stb & 0x60, 0x60) << "RQS and ESB";
  // One request is one event.
  EXPECT_EQ(connection->waitForServiceRequest(100), VI_ERROR_TMO);

  ASSERT_EQ(connection->enableServiceRequests(false, 2000), VI_SUCCESS);
  // *CLS resets the event register left set by the first round. Otherwise ESB would stay up, and a
  // second completion would be no change that could raise a request.
  ASSERT_EQ(send("*CLS;INIT;*OPC\n"), VI_SUCCESS);
  // The wait of 500 ms is well beyond the 100 ms that INIT takes, so a request that was still
  // being delivered would show up here.
  EXPECT_EQ(connection->waitForServiceRequest(500), VI_ERROR_TMO) << "disabled requests still arrive";

  // Enabled again, the next request arrives on the channel already set up.
  ASSERT_EQ(connection->enableServiceRequests(true, 2000), VI_SUCCESS);
  ASSERT_EQ(send("*CLS;INIT;*OPC\n"), VI_SUCCESS);
  s = connection->waitForServiceRequest(10000);
  EXPECT_EQ(s, VI_SUCCESS) << hex(s);
}

TEST_F(Vxi11Loopback, DroppedConnectionIsReportedNotHung) {
  script().dropConnectionOn("DROP");
  const ViStatus w = send("DROP\n");
  std::string text;
  ReadEnd why;
  const ViStatus r = receive(text, 64, why, 2000);
  // Whether the write or the read notices the loss depends on when the drop reaches the client, so
  // either may report it. After that the loss has to stick: the next write must fail the same way.
  EXPECT_TRUE(w == VI_ERROR_CONN_LOST || r == VI_ERROR_CONN_LOST) << hex(w) << " " << hex(r);
  EXPECT_EQ(send("*IDN?\n"), VI_ERROR_CONN_LOST);
}

TEST_F(Vxi11Loopback, StoppedServerGivesConnectionLost) {
  // TearDown stops the server again after this, so stop has to accept a second call.
  server->stop();
  std::string text;
  ReadEnd why;
  const ViStatus s = receive(text, 64, why, 2000);
  EXPECT_TRUE(s == VI_ERROR_CONN_LOST || s == VI_ERROR_IO) << hex(s);
}

TEST_F(Vxi11Loopback, OpenFailuresAreReportedWithAReason) {
  std::unique_ptr<Connection> other;
  // The device name is refused by the server itself, after the portmapper lookup has succeeded.
  // The two cases further down fail earlier, at the lookup.
  EXPECT_EQ(open(other, "bogus"), VI_ERROR_RSRC_NFOUND);
  EXPECT_NE(reason.find("bogus"), std::string::npos) << reason;
  EXPECT_FALSE(other);

  // A portmapper that knows no VXI-11 program.
  emu::Portmapper empty;
  std::string error;
  ASSERT_TRUE(empty.start("127.0.0.1", 0, error)) << error;
  visa::vxi11SetPortmapperPort(empty.port());
  EXPECT_EQ(open(other), VI_ERROR_RSRC_NFOUND);
  EXPECT_NE(reason.find("not registered"), std::string::npos) << reason;

  // Nothing listening at all.
  const uint16_t closedPort = empty.port();
  // The port was read before stopping and was in use a moment ago, so it is very likely to have no
  // listener now. The failure must come with a reason, whose wording is left open because it may
  // depend on the system.
  empty.stop();
  visa::vxi11SetPortmapperPort(closedPort);
  EXPECT_EQ(open(other), VI_ERROR_RSRC_NFOUND);
  EXPECT_FALSE(reason.empty());
}

// Raw RPC against the core channel, for what a well-behaved client never sends.
class Vxi11Raw : public Vxi11Loopback {
 protected:
  // A port of 0 means the server's core channel; the abort test passes the other program and port.
  // The method returns void because ASSERT needs that, and a failed ASSERT leaves only this
  // helper, not the test that called it.
  void connectRaw(RpcClient& client, uint32_t program = kVxi11CoreProgram, uint16_t port = 0) {
    ASSERT_EQ(client.connect(0x7F000001u, port ? port : server->corePort(), program, kVxi11Version,
                             Deadline::after(std::chrono::seconds(5))),
              CallResult::Ok)
        << client.error();
  }
  // Returns a link id that is bound to the connection it was created on. It uses EXPECT because a
  // function with a result cannot use ASSERT, so after a failure the test carries on with whatever
  // id was decoded.
  int32_t createLink(RpcClient& client) {
    std::string result;
    EXPECT_EQ(client.call(kVxi11CreateLink, encoded(Vxi11CreateLinkParms{.device = "inst0"}), result,
                          Deadline::after(std::chrono::seconds(5))),
              CallResult::Ok);
    XdrDecoder in(result);
    Vxi11CreateLinkResp resp;
    EXPECT_TRUE(decode(in, resp));
    EXPECT_EQ(resp.error, kVxi11NoError);
    EXPECT_EQ(resp.abortPort, server->abortPort());
    return resp.lid;
  }
  // Reads just the first word of the result, so it suits procedures whose result begins with the
  // error code. The start value of -1 keeps an undecodable reply from passing as kVxi11NoError,
  // and the call gives up after 5 seconds whatever timeouts the arguments ask for.
  int32_t errorOf(RpcClient& client, uint32_t procedure, const std::string& args) {
    std::string result;
    EXPECT_EQ(client.call(procedure, args, result, Deadline::after(std::chrono::seconds(5))), CallResult::Ok)
        << client.error();
    XdrDecoder in(result);
    int32_t error = -1;
    EXPECT_TRUE(in.getI32(error));
    return error;
  }
};

TEST_F(Vxi11Raw, UnknownLinksAndForeignLinksAreInvalid) {
  RpcClient a, b;
  connectRaw(a);
  connectRaw(b);
  const int32_t lid = createLink(a);
  // The second case uses an id that does exist, so it passes only if the server checks which
  // connection owns the link and not merely whether the id is known.
  const struct {
    const char* name;
    RpcClient* client;
    int32_t lid;
  } cases[] = {
      {.name = "unknown link", .client = &a, .lid = lid + 1000},
      {.name = "another connection's link", .client = &b, .lid = lid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(*c.client, kVxi11DeviceWrite, encoded(Vxi11WriteParms{.lid = c.lid, .data = "*CLS\n"})),
              kVxi11InvalidLink)
        << c.name;
    EXPECT_EQ(errorOf(*c.client, kVxi11DeviceRead, encoded(Vxi11ReadParms{.lid = c.lid, .requestSize = 10})),
              kVxi11InvalidLink)
        << c.name;
    EXPECT_EQ(errorOf(*c.client, kVxi11DeviceReadStb, encoded(Vxi11GenericParms{.lid = c.lid})), kVxi11InvalidLink)
        << c.name;
    XdrEncoder destroy;
    destroy.putI32(c.lid);
    EXPECT_EQ(errorOf(*c.client, kVxi11DestroyLink, destroy.bytes()), kVxi11InvalidLink) << c.name;
  }
  XdrEncoder destroy;
  destroy.putI32(lid);
  // This success also proves that b's attempt to destroy the link in the loop above had no effect
  // on it.
  EXPECT_EQ(errorOf(a, kVxi11DestroyLink, destroy.bytes()), kVxi11NoError);
  EXPECT_EQ(errorOf(a, kVxi11DestroyLink, destroy.bytes()), kVxi11InvalidLink) << "destroyed twice";
}

TEST_F(Vxi11Raw, LockKeepsOtherLinksOut) {
  RpcClient a, b;
  connectRaw(a);
  connectRaw(b);
  const int32_t la = createLink(a);
  const int32_t lb = createLink(b);
  EXPECT_EQ(errorOf(a, kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = la})), kVxi11NoError);
  // No wait flag is set, so the refusal comes at once. The lock request after it does wait, for 50
  // ms, and must end with the same error.
  EXPECT_EQ(errorOf(b, kVxi11DeviceWrite, encoded(Vxi11WriteParms{.lid = lb, .data = "*CLS\n"})), kVxi11DeviceLocked);
  EXPECT_EQ(errorOf(b, kVxi11DeviceLock,
                    encoded(Vxi11LockParms{.lid = lb, .flags = kVxi11FlagWaitLock, .lockTimeout = 50})),
            kVxi11DeviceLocked);
  XdrEncoder unlockB;
  unlockB.putI32(lb);
  EXPECT_EQ(errorOf(b, kVxi11DeviceUnlock, unlockB.bytes()), kVxi11NoLockHeld);
  // Closing the holder's connection releases its lock.
  a.close();
  // The server learns of the closed connection on its own time, so b has to wait for the lock
  // instead of trying once. The reply must still come within the 5 seconds errorOf allows.
  EXPECT_EQ(errorOf(b, kVxi11DeviceLock,
                    encoded(Vxi11LockParms{.lid = lb, .flags = kVxi11FlagWaitLock, .lockTimeout = 10000})),
            kVxi11NoError);
}

TEST_F(Vxi11Raw, ClientVanishingDuringALongReadFreesItsLink) {
  script().neverAnswer("SILENT?");
  RpcClient a, b;
  connectRaw(a);
  connectRaw(b);
  const int32_t la = createLink(a);
  const int32_t lb = createLink(b);
  EXPECT_EQ(errorOf(a, kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = la})), kVxi11NoError);
  EXPECT_EQ(errorOf(a, kVxi11DeviceWrite,
                    encoded(Vxi11WriteParms{.lid = la, .flags = kVxi11FlagEnd, .data = "SILENT?\n"})),
            kVxi11NoError);
  // post sends the call without waiting for its reply, which leaves the read pending on the server
  // when the connection closes. Its timeout of 600000 ms is ten minutes, so the read cannot have
  // ended by itself when b gets the lock.
  ASSERT_EQ(a.post(kVxi11DeviceRead, encoded(Vxi11ReadParms{.lid = la, .requestSize = 64, .ioTimeout = 600000}),
                   Deadline::after(std::chrono::seconds(5))),
            CallResult::Ok);
  a.close();
  // The lock goes with the vanished client's link, long before its read would time out.
  EXPECT_EQ(errorOf(b, kVxi11DeviceLock,
                    encoded(Vxi11LockParms{.lid = lb, .flags = kVxi11FlagWaitLock, .lockTimeout = 30000})),
            kVxi11NoError);
}

TEST_F(Vxi11Raw, AbortChannelEndsABlockedRead) {
  script().neverAnswer("SILENT?");
  RpcClient core, abortChannel;
  connectRaw(core);
  const int32_t lid = createLink(core);
  // Aborting needs a second connection, because the core connection is occupied by the very read
  // that is to be ended.
  connectRaw(abortChannel, kVxi11AbortProgram, server->abortPort());
  ASSERT_EQ(errorOf(core, kVxi11DeviceWrite,
                    encoded(Vxi11WriteParms{.lid = lid, .flags = kVxi11FlagEnd, .data = "SILENT?\n"})),
            kVxi11NoError);
  std::thread aborter([&] {
    // Gives the main thread time to get its read blocked on the server before the abort is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XdrEncoder args;
    args.putI32(lid);
    std::string result;
    abortChannel.call(kVxi11DeviceAbort, args.bytes(), result, Deadline::after(std::chrono::seconds(5)));
  });
  // The read would wait 60 seconds while errorOf waits 5, so only the abort can bring a reply in
  // time. No ASSERT may come between starting the thread and joining it: an early return would
  // destroy a joinable thread and end the process.
  const int32_t error =
      errorOf(core, kVxi11DeviceRead, encoded(Vxi11ReadParms{.lid = lid, .requestSize = 64, .ioTimeout = 60000}));
  aborter.join();
  EXPECT_EQ(error, kVxi11Abort);
}

// Linux lists one directory per thread of the process there, so the count covers the server's
// threads as well as the test's.
size_t threadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST_F(Vxi11Raw, WaitingReadsHoldNeitherAThreadNorOtherClients) {
  script().neverAnswer("SILENT?");
  // Taken after SetUp, so the threads of the server and of the fixture's connection are already
  // included.
  const size_t threadsBefore = threadCount();
  // Keeps the clients alive to the end of the test. If they were destroyed inside the loop, their
  // connections would close and no reads would be left waiting.
  std::vector<std::unique_ptr<RpcClient>> waiting;
  for (int i = 0; i < 64; ++i) {
    waiting.push_back(std::make_unique<RpcClient>());
    RpcClient& c = *waiting.back();
    connectRaw(c);
    const int32_t lid = createLink(c);
    ASSERT_EQ(errorOf(c, kVxi11DeviceWrite,
                      encoded(Vxi11WriteParms{.lid = lid, .flags = kVxi11FlagEnd, .data = "SILENT?\n"})),
              kVxi11NoError);
    ASSERT_EQ(c.post(kVxi11DeviceRead, encoded(Vxi11ReadParms{.lid = lid, .requestSize = 64, .ioTimeout = 600000}),
                     Deadline::after(std::chrono::seconds(5))),
              CallResult::Ok);
  }
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  std::string answer;
  ReadEnd why;
  ASSERT_EQ(receive(answer, 256, why), VI_SUCCESS) << "a client was held up by reads waiting elsewhere";
  EXPECT_EQ(answer, std::string(kIdn) + "\n");
  // A thread for each connection would add 64, far above the margin of 4, which leaves room for a
  // few that the server may start for other reasons.
  EXPECT_LE(threadCount(), threadsBefore + 4) << "connections or their waiting reads cost threads";
}

TEST_F(Vxi11Raw, ALockWaitEndsWhenTheHolderUnlocksAndHoldsNoOneElseUp) {
  RpcClient a, b, c;
  connectRaw(a);
  connectRaw(b);
  connectRaw(c);
  const int32_t la = createLink(a);
  const int32_t lb = createLink(b);
  const int32_t lc = createLink(c);
  ASSERT_EQ(errorOf(a, kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = la})), kVxi11NoError);
  // Posted rather than called, since the reply is due only after a unlocks and this thread has to
  // go on to do that.
  ASSERT_EQ(b.post(kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = lb, .flags = kVxi11FlagWaitLock, .lockTimeout = 600000}),
                   Deadline::after(std::chrono::seconds(5))),
            CallResult::Ok);
  std::string result;
  ASSERT_EQ(c.call(kVxi11DeviceReadStb, encoded(Vxi11GenericParms{.lid = lc}), result,
                   Deadline::after(std::chrono::seconds(5))),
            CallResult::Ok)
      << "a client was held up by a lock wait elsewhere";
  XdrDecoder stb(result);
  Vxi11ReadStbResp resp;
  ASSERT_TRUE(decode(stb, resp));
  // The lock by a refuses c's request, but the refusal has to arrive promptly. The test is about c
  // getting an answer at all while b waits.
  EXPECT_EQ(resp.error, kVxi11DeviceLocked);
  XdrEncoder unlock;
  unlock.putI32(la);
  EXPECT_EQ(errorOf(a, kVxi11DeviceUnlock, unlock.bytes()), kVxi11NoError);
  // b's next call is taken only once its waiting lock is answered: b holds the lock now.
  EXPECT_EQ(errorOf(b, kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = lb})), kVxi11NoError);
  // Confirms that the lock really passed to b; had it merely been released, a would get it here.
  EXPECT_EQ(errorOf(a, kVxi11DeviceLock, encoded(Vxi11LockParms{.lid = la})), kVxi11DeviceLocked);
}

TEST_F(Vxi11Raw, ASlowInterruptChannelHoldsNoOneElseUp) {
  // A listener on the client's own address that never accepts, its backlog
  // full, so that a connect to it waits.
  const int listener = tvx::os::openSocket(AF_INET, SOCK_STREAM);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7F000001u);
  // The port is left at 0, so the system picks a free one, and getsockname then fills it into the
  // address used for the connects and for the call below.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::vector<int> queued;
  // Eight attempts, because a system may still queue a connection or so with a backlog of 0. They
  // are non-blocking, as otherwise the test itself would hang once the queue is full.
  for (int i = 0; i < 8; ++i) {
    queued.push_back(tvx::os::openSocket(AF_INET, SOCK_STREAM));
    tvx::os::setNonBlocking(queued.back(), true);
    ::connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  RpcClient a, b;
  connectRaw(a);
  connectRaw(b);
  ASSERT_EQ(a.post(kVxi11CreateIntrChan,
                   encoded(Vxi11RemoteFunc{.hostAddr = 0x7F000001u, .hostPort = ntohs(address.sin_port),
                                           .progNum = kVxi11InterruptProgram, .progVers = kVxi11Version}),
                   Deadline::after(std::chrono::seconds(5))),
            CallResult::Ok);
  // Has to be answered while the server is still trying to reach the listener on a's behalf.
  createLink(b);
  tvx::os::PollEntry answered{a.fd(), tvx::os::kPollIn, 0};
  // A poll with a timeout of 0 only looks. No data on a's socket means its call is still
  // unanswered, so b was really served in the meantime and not after it.
  EXPECT_EQ(tvx::os::poll(&answered, 1, 0), 0) << "b was served only once a's interrupt channel had been tried";
  for (int fd : queued) tvx::os::closeSocket(fd);
  tvx::os::closeSocket(listener);
}

// The bytes go to the socket exactly as they are, so each case supplies its own record marking.
struct BadStream {
  const char* name;
  std::string bytes;
};

TEST_F(Vxi11Raw, MalformedStreamsCloseOnlyTheirConnection) {
  CallHeader h;
  h.program = kVxi11CoreProgram;
  h.version = kVxi11Version;
  h.procedure = kVxi11DeviceWrite;
  CallHeader link = h;
  link.procedure = kVxi11CreateLink;
  // The top bit of a record's first word marks the last fragment and the other 31 give its length:
  // 0xFFFFFFFF announces 2147483647 bytes, and 17u << 20 announces 17 MiB, one above the limit.
  // The truncated call carries a single argument word, the link id. The call cut to 30 bytes has a
  // header that promises more than ever arrives. The last case is a complete record whose string
  // length, 0xFFFFFFF0, far exceeds the bytes behind it, so the length must be checked before
  // anything is allocated.
  const BadStream cases[] = {
      {.name = "fragment header of 2 GiB", .bytes = word(0xFFFFFFFFu)},
      {.name = "fragment above 16 MiB", .bytes = word(kLastFragmentBit | (17u << 20))},
      {.name = "garbage record", .bytes = encodeRecord("this is no RPC call")},
      {.name = "call with truncated arguments", .bytes = encodeRecord(encodeCall(h, word(1)))},
      {.name = "call cut in the middle", .bytes = encodeRecord(encodeCall(h, std::string(40, 'a'))).substr(0, 30)},
      {.name = "create_link with a 4 GiB name",
       .bytes = encodeRecord(encodeCall(link,
                                        word(0) + word(0) + word(0) + word(0xFFFFFFF0u)))},
  };
  for (const BadStream& c : cases) {
    Socket s;
    std::string error;
    ASSERT_EQ(connectTcp(0x7F000001u, server->corePort(), Deadline::after(std::chrono::seconds(5)), s, error),
              IoResult::Ok)
        << error;
    ASSERT_EQ(sendAll(s.fd(), c.bytes.data(), c.bytes.size(), Deadline::after(std::chrono::seconds(5))), IoResult::Ok);
    char reply[256];
    size_t got = 0;
    // Either an RPC error reply or a closed connection; never a hang or a crash.
    const IoResult r = receiveSome(s.fd(), reply, sizeof reply, got, Deadline::after(std::chrono::milliseconds(500)));
    // Anything but Error passes, so the cases don't fix whether the server replies or closes.
    EXPECT_NE(r, IoResult::Error) << c.name;
  }
  // The server still serves everybody else.
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  std::string text;
  ReadEnd why;
  EXPECT_EQ(receive(text, 64, why), VI_SUCCESS);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
}

CallHeader coreCall(uint32_t xid, uint32_t procedure) {
  CallHeader h;
  h.xid = xid;
  h.program = kVxi11CoreProgram;
  h.version = kVxi11Version;
  h.procedure = procedure;
  return h;
}

// Many connections at once sending random bytes and random arguments to every
// procedure: the server answers or closes each, and keeps serving.
TEST_F(Vxi11Raw, RandomTrafficFromManyClientsLeavesTheServerServing) {
  // Besides the named procedures there is 0, the null procedure of ONC RPC, and 99, which stands
  // for a number outside the named ones.
  constexpr uint32_t kProcedures[] = {kVxi11CreateLink,     kVxi11DeviceWrite,   kVxi11DeviceRead,  kVxi11DeviceReadStb,
                                      kVxi11DeviceTrigger,  kVxi11DeviceClear,   kVxi11DeviceRemote, kVxi11DeviceLocal,
                                      kVxi11DeviceLock,     kVxi11DeviceUnlock,  kVxi11DeviceEnableSrq,
                                      kVxi11DeviceDocmd,    kVxi11DestroyLink,   kVxi11CreateIntrChan,
                                      kVxi11DestroyIntrChan, 0, 99};
  // Each thread has its own generator with a fixed seed, so the streams are the same on every run,
  // though how the threads interleave is not. Nothing is asserted in here; the verdict is the
  // query after all threads have finished.
  auto traffic = [this, &kProcedures](uint32_t seed) {
    std::mt19937 random(seed);
    auto bytes = [&random](size_t n) {
      std::string s(n, '\0');
      for (char& c : s) c = static_cast<char>(random());
      return s;
    };
    for (int round = 0; round < 25; ++round) {
      Socket s;
      std::string error;
      if (connectTcp(0x7F000001u, server->corePort(), Deadline::after(std::chrono::seconds(5)), s, error) !=
          IoResult::Ok) {
        continue;
      }
      std::string stream;
      // About one round in four sends 0 to 299 bytes of pure noise, which tests the record layer.
      // The other rounds send well-formed calls, so that the random arguments get as far as the
      // procedures.
      if (random() % 4 == 0) {
        stream = bytes(random() % 300);
      } else {
        // A link first, so that lid 0.. are sometimes real.
        stream = encodeRecord(encodeCall(coreCall(1, kVxi11CreateLink), encoded(Vxi11CreateLinkParms{.device = "inst0"})));
        for (int i = 0; i < 6; ++i) {
          const CallHeader h = coreCall(static_cast<uint32_t>(i + 2), kProcedures[random() % std::size(kProcedures)]);
          std::string args = bytes(random() % 48);
          // In about half the calls the first word, where most procedures expect the link id,
          // becomes 0. Purely random ids would almost never hit an existing link.
          if (random() % 2 && args.size() >= 4) args.replace(0, 4, std::string(4, '\0'));
          std::string record = encodeRecord(encodeCall(h, args));
          // A cut record throws the rest of the stream out of step, as the server then takes bytes
          // of the next record for the missing ones. A record is never empty, so the modulo has no
          // zero divisor.
          if (random() % 10 == 0) record = record.substr(0, random() % record.size());
          stream += record;
        }
      }
      // The result is ignored because the server may close the connection before everything is
      // sent.
      sendAll(s.fd(), stream.data(), stream.size(), Deadline::after(std::chrono::seconds(5)));
      char reply[4096];
      size_t got = 0;
      // Takes replies until the connection ends or stays quiet for 50 ms, so that the server's
      // answers are read and not left to fill the socket.
      while (receiveSome(s.fd(), reply, sizeof reply, got, Deadline::after(std::chrono::milliseconds(50))) ==
             IoResult::Ok) {
      }
    }
  };
  std::vector<std::thread> clients;
  // Eight threads with 25 rounds each make up to 200 connections.
  for (uint32_t seed = 1; seed <= 8; ++seed) clients.emplace_back(traffic, seed);
  for (auto& t : clients) t.join();

  // A lock that a random call happened to obtain would stand in the way here if it outlived its
  // connection.
  ASSERT_EQ(send("*IDN?\n"), VI_SUCCESS);
  std::string text;
  ReadEnd why;
  EXPECT_EQ(receive(text, 64, why), VI_SUCCESS);
  EXPECT_EQ(text, std::string(kIdn) + "\n");
}

TEST(Vxi11Portmapper, SetGetUnsetDumpOverTheWire) {
  emu::Portmapper pm;
  std::string error;
  ASSERT_TRUE(pm.start("127.0.0.1", 0, error)) << error;
  // Makes a new 5 second limit for each call, so that slow calls don't use up the time of later
  // ones.
  const auto deadline = [] { return Deadline::after(std::chrono::seconds(5)); };
  // Nothing listens on 4321. The portmapper only records the number, so any port would do.
  const PortMapping core{.program = kVxi11CoreProgram, .version = 1, .protocol = kIpProtoTcp, .port = 4321};
  EXPECT_TRUE(pmapPing(0x7F000001u, pm.port(), deadline()));
  EXPECT_EQ(pmapSet(0x7F000001u, pm.port(), core, false, deadline(), error), PmapResult::Ok) << error;
  // The flag is false for set and true for unset, as the last calls show. A mapping that already
  // exists must be refused, not overwritten.
  EXPECT_EQ(pmapSet(0x7F000001u, pm.port(), core, false, deadline(), error), PmapResult::Refused) << "set twice";
  uint16_t port = 0;
  EXPECT_EQ(pmapGetPort(0x7F000001u, pm.port(), core, port, deadline(), error), PmapResult::Ok) << error;
  EXPECT_EQ(port, 4321);
  std::vector<PortMapping> list;
  ASSERT_EQ(pmapDump(0x7F000001u, pm.port(), list, deadline(), error), PmapResult::Ok) << error;
  EXPECT_EQ(list.size(), 3u) << "itself over TCP and UDP, and the core channel";

  // Clients built on some RPC libraries ask over UDP: one datagram, no record marking.
  Socket udp(tvx::os::openSocket(AF_INET, SOCK_DGRAM));
  ASSERT_TRUE(udp.valid());
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(pm.port());
  to.sin_addr.s_addr = htonl(0x7F000001u);
  XdrEncoder query;
  // The UDP query asks for the same mapping as the TCP one above, so it has to run before the
  // unset at the end.
  encodeMapping(query, core);
  CallHeader call;
  call.xid = 99;
  call.program = kPmapProgram;
  call.version = kPmapVersion;
  call.procedure = kPmapProcGetPort;
  const std::string datagram = encodeCall(call, query.bytes());
  // On a UDP socket connect only fixes the peer: the send needs no address, and datagrams from
  // elsewhere are not delivered.
  ASSERT_EQ(::connect(udp.fd(), reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  ASSERT_EQ(tvx::os::sendNow(udp.fd(), datagram.data(), datagram.size()), static_cast<long>(datagram.size()));
  // Bounds the wait to 5 seconds, since a lost or unanswered datagram would otherwise never be
  // noticed.
  tvx::os::PollEntry p{udp.fd(), tvx::os::kPollIn, 0};
  ASSERT_EQ(tvx::os::poll(&p, 1, 5000), 1) << "no UDP answer";
  char reply[512];
  const long n = tvx::os::receiveNow(udp.fd(), reply, sizeof reply);
  ASSERT_GT(n, 0);
  const std::string message(reply, static_cast<size_t>(n));
  XdrDecoder in(message);
  ReplyHeader header;
  uint32_t udpPort = 0;
  // The reply header comes first and the port follows as a single word, the same layout as over
  // TCP without the fragment header.
  ASSERT_TRUE(decodeReply(in, header) && in.getU32(udpPort));
  EXPECT_EQ(header.xid, 99u);
  EXPECT_EQ(udpPort, 4321u);

  EXPECT_EQ(pmapSet(0x7F000001u, pm.port(), core, true, deadline(), error), PmapResult::Ok) << error;
  EXPECT_EQ(pmapGetPort(0x7F000001u, pm.port(), core, port, deadline(), error), PmapResult::NotRegistered);
}

}  // namespace
