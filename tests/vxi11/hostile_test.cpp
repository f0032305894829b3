// The VXI-11 client against servers that answer wrongly: every misbehaviour
// ends in a negative status within the timeout, never in a crash or a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

#include "os_socket.h"
#include "portmapper.h"
#include "rpc_server.h"
#include "test_helpers.h"
#include "vxi11_client.h"
#include "vxi11_proto.h"

using namespace tvx;
using namespace tvx::oncrpc;
using tvx::test::hex;

namespace {

// Runs the VXI-11 client against a real RPC server and portmapper on the loopback interface, with
// the server's answers written by each test. Creating and destroying a link are answered properly
// by default, so a test normally opens a connection first and meets the hostile answer only in the
// call it examines. Tests install an answer with setAnswer, open, then check the status and any
// output of a read, write or other operation. The connection must be closed before the server
// stops.
Vxi11ReadResp readResp(int32_t error, int32_t reason = 0, std::string data = {}) {
  Vxi11ReadResp r;
  r.error = error;
  r.reason = reason;
  r.data = std::move(data);
  return r;
}

// A core channel whose answers the test writes: `answer` gets the procedure
// and fills the result; by default a well-formed link is created.
class HostileServer : public ::testing::Test {
 protected:
  using Answer = std::function<AcceptStat(uint32_t procedure, XdrEncoder& result, RpcRequest& request)>;

  void SetUp() override {
    core.addProgram(kVxi11CoreProgram, kVxi11Version, [this](RpcRequest& r, XdrDecoder&, XdrEncoder& out) {
      // With hostileLink set, even link creation goes to the test's answer; otherwise the client
      // gets link 7 and can proceed to the call under test.
      if (r.procedure == kVxi11CreateLink && !hostileLink) {
        encode(out, Vxi11CreateLinkResp{.error = kVxi11NoError, .lid = 7, .abortPort = 0, .maxRecvSize = 4096});
        return AcceptStat::Success;
      }
      // Teardown calls are answered well whatever the test installed, so closing a connection
      // neither depends on the hostile answer nor runs it.
      if (r.procedure == kVxi11DestroyLink || r.procedure == kVxi11DestroyIntrChan) {
        out.putI32(kVxi11NoError);
        return AcceptStat::Success;
      }
      ++calls;
      Answer now;
      {
        // Cases swap the answer between calls; the socket orders them, but
        // the race detector cannot see through it.
        std::lock_guard<std::mutex> lock(answerMutex);
        // Copies the answer and calls it after the lock is released. One test's answer blocks
        // until the server stops, and holding the lock that long would block setAnswer as well.
        now = answer;
      }
      return now(r.procedure, out, r);
    });
    std::string error;
    // Port 0 lets the system choose a free port. The core server therefore has to start before its
    // port can be entered in the portmapper.
    ASSERT_TRUE(core.start("127.0.0.1", 0, error)) << error;
    ASSERT_TRUE(portmapper.start("127.0.0.1", 0, error)) << error;
    portmapper.set(PortMapping{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp,
                               .port = core.port()});
    // The client looks up the core channel through this portmapper instead of the well-known port.
    visa::vxi11SetPortmapperPort(portmapper.port());
  }
  void TearDown() override {
    // Closed first, while the server can still answer the destroy call.
    connection.reset();
    core.stop();
    visa::vxi11SetPortmapperPort(0);
  }

  // Leaves the result in the fixture: the connection on success, an explanation in `reason` on
  // failure.
  ViStatus open(ViUInt32 timeoutMs = 1000) {
    visa::ResourceName name;
    name.host = "127.0.0.1";
    name.deviceName = "inst0";
    return visa::kVxi11Transport.open(name, timeoutMs, connection, reason);
  }
  ViStatus readInto(size_t size, ViUInt32 timeoutMs = 1000) {
    // One byte more than the client is told about, filled with 0xEE. If it changes, the client
    // wrote past the buffer it was given.
    std::vector<ViByte> buffer(size + 1, 0xEE);
    visa::ReadSettings settings;
    settings.timeoutMs = timeoutMs;
    size_t got = 0;
    visa::ReadEnd why;
    const ViStatus s = connection->read(buffer.data(), size, settings, got, why);
    EXPECT_LE(got, size);
    EXPECT_EQ(buffer[size], 0xEE) << "read past the caller's buffer";
    return s;
  }

  RpcServer core;
  emu::Portmapper portmapper;
  bool hostileLink = false;
  void setAnswer(Answer a) {
    std::lock_guard<std::mutex> lock(answerMutex);
    answer = std::move(a);
  }

  std::mutex answerMutex;
  // Until a test installs something else, calls beyond link handling are refused as unknown
  // procedures.
  Answer answer = [](uint32_t, XdrEncoder&, RpcRequest&) { return AcceptStat::ProcUnavail; };
  // Atomic because the server's handler increments it while the test runs.
  std::atomic<int> calls{0};
  std::unique_ptr<visa::Connection> connection;
  std::string reason;
};

TEST_F(HostileServer, BrokenCreateLinkRepliesFailTheOpen) {
  // Must be set before open, since the link reply itself is what these rows break.
  hostileLink = true;
  // The first row is a valid RPC reply whose result stops after the error word, so the failure
  // must come from decoding the link. The last is well formed and carries a device error, which
  // maps to its own status and not to the general I/O error.
  const struct {
    const char* name;
    Answer answer;
    ViStatus expected;
  } cases[] = {
      {.name = "truncated reply",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) { out.putI32(0); return AcceptStat::Success; },
       .expected = VI_ERROR_IO},
      {.name = "procedure unavailable",
       .answer = [](uint32_t, XdrEncoder&, RpcRequest&) { return AcceptStat::ProcUnavail; },
       .expected = VI_ERROR_IO},
      {.name = "connection dropped",
       .answer = [](uint32_t, XdrEncoder&, RpcRequest& r) { r.dropConnection = true; return AcceptStat::Success; },
       .expected = VI_ERROR_CONN_LOST},
      {.name = "out of resources",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, Vxi11CreateLinkResp{.error = kVxi11OutOfResources, .lid = 0, .abortPort = 0, .maxRecvSize = 0});
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_ALLOC},
  };
  for (const auto& c : cases) {
    setAnswer(c.answer);
    connection.reset();
    const ViStatus s = open();
    EXPECT_EQ(s, c.expected) << c.name << ": " << hex(s) << " " << reason;
    EXPECT_FALSE(connection) << c.name;
    // Every failed open must also explain itself, whatever the cause.
    EXPECT_FALSE(reason.empty()) << c.name;
  }
}

TEST_F(HostileServer, BrokenReadRepliesGiveErrorsWithinTheBuffer) {
  // The first row sends 64 bytes where 16 were asked for. The second reports neither an error, nor
  // data, nor a reason to stop, so a client that simply asked again would loop; it has to give up
  // with an I/O error. The last three rows are proper replies whose device errors must map to
  // distinct VISA statuses where those exist.
  const struct {
    const char* name;
    Answer answer;
    ViStatus expected;
  } cases[] = {
      {.name = "more data than requested",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, readResp(kVxi11NoError, kVxi11ReasonEnd, std::string(64, 'x')));
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_IO},
      {.name = "empty answers without a reason, forever",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, readResp(kVxi11NoError));
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_IO},
      {.name = "malformed reply",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) { out.putU32(0); return AcceptStat::Success; },
       .expected = VI_ERROR_IO},
      {.name = "device reports an I/O error",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, readResp(kVxi11IoError));
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_IO},
      {.name = "device reports a timeout",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, readResp(kVxi11IoTimeout));
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_TMO},
      {.name = "device reports a lock",
       .answer = [](uint32_t, XdrEncoder& out, RpcRequest&) {
         encode(out, readResp(kVxi11DeviceLocked));
         return AcceptStat::Success;
       },
       .expected = VI_ERROR_RSRC_LOCKED},
  };
  for (const auto& c : cases) {
    setAnswer(c.answer);
    connection.reset();
    // The link is still created normally, because hostileLink is false; only the read meets the
    // broken answer.
    ASSERT_EQ(open(), VI_SUCCESS) << c.name << ": " << reason;
    // A timeout generous enough for the thousand empty replies of a slow loopback.
    const ViStatus s = readInto(16, 10000);
    EXPECT_EQ(s, c.expected) << c.name << ": " << hex(s);
  }
}

TEST_F(HostileServer, BrokenWriteAndStatusRepliesGiveErrors) {
  ASSERT_EQ(open(), VI_SUCCESS) << reason;
  // Installed after the open. The write, status and clear calls below each reach a different
  // branch.
  setAnswer([](uint32_t procedure, XdrEncoder& out, RpcRequest&) {
    if (procedure == kVxi11DeviceWrite) {
      encode(out, Vxi11WriteResp{.error = kVxi11NoError, .size = 0});  // took nothing, said nothing
    } else if (procedure == kVxi11DeviceReadStb) {
      out.putI32(0);  // no status byte
    } else {
      // The clear call ends up here, so it fails at the RPC level with no device error to
      // translate.
      return AcceptStat::GarbageArgs;
    }
    return AcceptStat::Success;
  });
  const ViByte data[] = {'*', 'C', 'L', 'S', '\n'};
  // Starts at 99, so the 0 expected below proves that the client reported the count itself.
  size_t written = 99;
  EXPECT_EQ(connection->write(data, sizeof data, true, 1000, written), VI_ERROR_IO);
  EXPECT_EQ(written, 0u);
  ViUInt16 stb = 0;
  EXPECT_EQ(connection->readStatusByte(stb, 1000), VI_ERROR_IO);
  EXPECT_EQ(connection->clear(1000), VI_ERROR_IO);
}

TEST_F(HostileServer, SilentServerTimesOutAndTheConnectionIsThenLost) {
  ASSERT_EQ(open(), VI_SUCCESS) << reason;
  // The reply to device_read never comes: the socket wait gives up after the
  // VISA timeout and its margin.
  setAnswer([this](uint32_t, XdrEncoder&, RpcRequest&) {
    tvx::os::PollEntry stopped{core.wakeFd(), tvx::os::kPollIn, 0};
    // Waits without a limit on the server's wake descriptor, which lets the handler return once
    // the server stops. A plain endless wait would keep the server from shutting down.
    tvx::os::poll(&stopped, 1, -1);
    return AcceptStat::SystemErr;
  });
  EXPECT_EQ(readInto(16, 100), VI_ERROR_TMO);
  EXPECT_EQ(readInto(16, 100), VI_ERROR_CONN_LOST) << "the stream position is unknown after a lost reply";
}

TEST_F(HostileServer, WritesHonourAPartialAcceptance) {
  ASSERT_EQ(open(), VI_SUCCESS) << reason;
  std::vector<size_t> offered;
  setAnswer([&offered](uint32_t procedure, XdrEncoder& out, RpcRequest&) {
    if (procedure != kVxi11DeviceWrite) return AcceptStat::ProcUnavail;
    // Takes at most 3 bytes a call, as a device with a tiny buffer may.
    offered.push_back(offered.size());
    // Always claims 3 bytes, even for the last call, where one byte is left. The client must not
    // count more than it offered, or `written` would pass the 7 bytes of the text.
    encode(out, Vxi11WriteResp{.error = kVxi11NoError, .size = 3});
    return AcceptStat::Success;
  });
  // Seven bytes, which 3 does not divide, so the final write is a short one.
  const std::string text = "*IDN?\n\n";
  size_t written = 0;
  EXPECT_EQ(connection->write(reinterpret_cast<const ViByte*>(text.data()), text.size(), true, 1000, written),
            VI_SUCCESS);
  EXPECT_EQ(written, text.size());
  EXPECT_EQ(offered.size(), 3u) << "3 + 3 + 1 bytes";
}

}  // namespace
