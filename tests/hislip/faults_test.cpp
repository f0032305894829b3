// The HiSLIP client against a scripted server that misbehaves: every fault
// ends the call with a clear status within its timeout, and the framing the
// client sends (message ids, splitting, RMT-delivered) is as the protocol says.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hislip_proto.h"
#include "os_socket.h"
#include "transports.h"

using namespace tvx;
using hislip::Message;
using hislip::Received;
using hislip::Type;
using oncrpc::Deadline;
using visa::Connection;
using visa::ReadEnd;
using visa::ReadSettings;

namespace {

using Clock = std::chrono::steady_clock;

// The scripted server's view of one client: two descriptors and a reader for each. The descriptors
// are borrowed from the sockets that run() owns, so nothing here closes them. They stay -1 until
// serve() has accepted the channel, and async is still -1 while an onInitialize hook runs, so such
// a hook can use only the synchronous channel.
struct Channels {
  int sync = -1, async = -1;
  hislip::MessageReader syncReader, asyncReader;

  // Folds every outcome other than Ok into false, so a scenario cannot tell a timeout from a
  // closed channel. Most scenarios ignore the result and go on with whatever m holds.
  bool next(bool onSync, Message& m, int ms = 3000) {
    return (onSync ? syncReader : asyncReader)
               .next(onSync ? sync : async, Deadline::after(std::chrono::milliseconds(ms)), 1 << 20, m) == Received::Ok;
  }
  // The result of the send is dropped: a message that cannot be sent shows up only as the status
  // the client reports.
  void send(bool onSync, Type type, uint8_t control, uint32_t parameter, const std::string& payload = {}) {
    hislip::sendMessage(onSync ? sync : async, type, control, parameter, payload, Deadline::after(std::chrono::seconds(2)));
  }
};

// Has to stand outside ScriptedServer: compilers reject the constructor's default argument
// Options{} when the member initializers belong to a class nested in the one still being defined.
struct ServerOptions {
  // Told to the client in the handshake as the largest message the server takes, header included:
  // kHeaderSize + 8 leaves eight payload bytes a message.
  uint64_t maxMessageSize = 1 << 20;
  // Answers the Initialize itself and stops (no scenario).
  std::function<void(Channels&, const Message&)> onInitialize;
};

// Accepts one client, completes the handshake unless told otherwise, then runs the scenario.
class ScriptedServer {
 public:
  using Scenario = std::function<void(Channels&)>;
  using Options = ServerOptions;

  // Listens before the thread starts, so the port is known and a client can connect as soon as the
  // constructor returns, even if the thread has not reached its first accept. The scenario runs on
  // that thread; whatever it captures by reference must outlive this object.
  explicit ScriptedServer(Scenario scenario, Options options = Options{}) {
    std::string error;
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor. The thread starts even after a failure here, so the destructor can join it
    // regardless.
    EXPECT_TRUE(oncrpc::listenTcp("127.0.0.1", 0, listener_, port_, error)) << error;
    thread_ = std::thread([this, scenario = std::move(scenario), options = std::move(options)] {
      run(scenario, options);
    });
  }
  ~ScriptedServer() {
    // Wakes a scenario waiting on a channel; the sockets close when it has ended.
    for (const std::atomic<int>* fd : {&syncFd_, &asyncFd_}) {
      os::shutdownSocket(*fd);
    }
    // Set only after the shutdowns: run() keeps the sockets open until it sees this flag, so the
    // descriptor numbers above still belong to them. Set earlier, the thread could close them and
    // the numbers could be reused by another connection.
    done_ = true;
    // The thread uses the members and the scenario's captures, so it must have ended before they
    // go; destroying a joinable std::thread would also terminate the program.
    thread_.join();
  }
  std::string resource() const { return "TCPIP::127.0.0.1::hislip0," + std::to_string(port_) + "::INSTR"; }
 private:
  // Polls instead of waiting for good, so that a client that never connects cannot hold up the
  // destructor: 300 tries 10 ms apart give about three seconds, and done_ ends it sooner. On
  // false, out is left as it was.
  bool accept(oncrpc::Socket& out) {
    for (int i = 0; i < 300 && !done_; ++i) {
      const int fd = os::acceptSocket(listener_.fd());
      if (fd >= 0) {
        // The channels are read by blocking reads, whatever mode the listener hands on.
        os::setNonBlocking(fd, false);
        out = oncrpc::Socket(fd);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The sockets stay open until the destructor has woken everything that uses them.
  void run(const Scenario& scenario, const Options& options) {
    oncrpc::Socket sync, async;
    // When serve() gives up early, its sockets live on here, so the client meets silence and not a
    // closed connection. The silent open test counts on this to get a timeout.
    serve(scenario, options, sync, async);
    while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Plays the server's half of the handshake in protocol order: Initialize on the first
  // connection, then AsyncInitialize and the maximum message size on the second. Anything
  // unexpected ends it without an answer and without running the scenario, and the client's open
  // then fails.
  void serve(const Scenario& scenario, const Options& options, oncrpc::Socket& sync, oncrpc::Socket& async) {
    Channels c;
    if (!accept(sync)) return;
    // Published before the first blocking read, so the destructor, on another thread, can shut the
    // socket down and wake that read.
    c.sync = syncFd_ = sync.fd();
    Message m;
    if (!c.next(true, m) || m.header.type != Type::Initialize) return;
    if (options.onInitialize) {
      options.onInitialize(c, m);
      return;
    }
    // Control 0 chooses synchronized mode. The low 16 bits of the parameter are the session id,
    // here 7, which the client must send back on its second connection.
    c.send(true, Type::InitializeResponse, 0, 0x01000007);
    if (!accept(async)) return;
    c.async = asyncFd_ = async.fd();
    // The session id is what ties the second connection to the first; a client that sends any
    // other than 7 gets no answer.
    if (!c.next(false, m) || m.header.type != Type::AsyncInitialize || m.header.parameter != 7) return;
    c.send(false, Type::AsyncInitializeResponse, 0, hislip::kVendorId);
    if (!c.next(false, m) || m.header.type != Type::AsyncMaximumMessageSize) return;
    c.send(false, Type::AsyncMaximumMessageSizeResponse, 0, 0, hislip::encodeSize(options.maxMessageSize));
    scenario(c);
  }

  oncrpc::Socket listener_;
  // Copies of the descriptors for the destructor, written by the server thread and therefore
  // atomic; -1 until the channel is accepted.
  std::atomic<int> syncFd_{-1}, asyncFd_{-1};
  uint16_t port_ = 0;
  // Ends both the accept loop and the wait in run() that keeps the sockets open.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Opens through the transport itself, below the VISA session calls, so the tests see the status
// and reason the transport gives.
ViStatus openClient(const ScriptedServer& server, std::unique_ptr<Connection>& out, std::string& reason,
                    ViUInt32 timeoutMs = 2000) {
  visa::ResourceName name;
  EXPECT_EQ(visa::parseResourceName(server.resource(), name), VI_SUCCESS);
  return visa::kHislipTransport.open(name, timeoutMs, out, reason);
}

// Writes the text with END, so its last piece goes out as DataEnd. The count written is not
// checked.
ViStatus send(Connection& c, const std::string& text) {
  size_t written = 0;
  return c.write(reinterpret_cast<const ViByte*>(text.data()), text.size(), true, 2000, written);
}

// Hands over what was read even when the call fails, so out may hold part of an answer. The 256
// bytes exceed any complete answer scripted here, so a successful read is ended by END and not by
// the count.
ViStatus receive(Connection& c, std::string& out, ViUInt32 timeoutMs) {
  std::vector<ViByte> buffer(256);
  size_t got = 0;
  ReadEnd why{};
  const ViStatus s = c.read(buffer.data(), buffer.size(), ReadSettings{.timeoutMs = timeoutMs}, got, why);
  out.assign(reinterpret_cast<const char*>(buffer.data()), got);
  return s;
}

// One row of the table below. The pair of statuses tells whether a fault ends the session
// (VI_ERROR_CONN_LOST afterwards) or only the one call (VI_ERROR_TMO afterwards, as the client
// still waits for an answer).
struct Fault {
  const char* name;
  ScriptedServer::Scenario scenario;
  bool statusQuery;     // the call that meets the fault: a status query, else a query read
  ViStatus status;      // what that call ends with
  ViStatus afterwards;  // what the next call ends with
};

// Every row gets its own server and client, so one fault cannot colour the next. A query is sent
// first in each case, which gives the scenarios that read the synchronous channel something to
// wake on.
TEST(HislipFaults, EachFaultEndsTheCallWithAClearStatusInTime) {
  constexpr ViUInt32 kTimeoutMs = 400;
  const Fault faults[] = {
      {.name = "server closes inside a message",
       .scenario = [](Channels& c) {
         Message m;
         c.next(true, m);
         std::string cut = hislip::encodeMessage(Type::DataEnd, 0, m.header.parameter, std::string(100, 'x'));
         // The header still announces 100 payload bytes but only 10 follow, so the client is left
         // waiting for 90 when the channel shuts.
         cut.resize(hislip::kHeaderSize + 10);
         oncrpc::sendAll(c.sync, cut.data(), cut.size(), Deadline::after(std::chrono::seconds(2)));
         // Shut down and not closed: the descriptors belong to the sockets in run(), which close
         // them later.
         os::shutdownSocket(c.sync);
         os::shutdownSocket(c.async);
       },
       .statusQuery = false, .status = VI_ERROR_CONN_LOST, .afterwards = VI_ERROR_CONN_LOST},
      {.name = "fatal error",
       .scenario = [](Channels& c) {
         Message m;
         c.next(true, m);
         c.send(true, Type::FatalError, uint8_t(hislip::FatalCode::Unidentified), 0, "device fault");
       },
       .statusQuery = false, .status = VI_ERROR_IO, .afterwards = VI_ERROR_CONN_LOST},
      {.name = "fatal error on the asynchronous channel",
       .scenario = [](Channels& c) {
         Message m;
         // Waits for the client's status query, so the error arrives while that call is under way.
         c.next(false, m);
         c.send(false, Type::FatalError, uint8_t(hislip::FatalCode::TooManyClients), 0, "");
       },
       .statusQuery = true, .status = VI_ERROR_RSRC_BUSY, .afterwards = VI_ERROR_CONN_LOST},
      {.name = "stalled asynchronous channel", .scenario = [](Channels&) {},
       .statusQuery = true, .status = VI_ERROR_TMO, .afterwards = VI_ERROR_TMO},
      {.name = "error message",
       .scenario = [](Channels& c) {
         Message m;
         c.next(true, m);
         // Unlike a fatal error, this ends only the current call: the next read waits and times
         // out instead of finding the connection gone.
         c.send(true, Type::Error, uint8_t(hislip::ErrorCode::UnrecognizedType), 0, "what?");
       },
       .statusQuery = false, .status = VI_ERROR_NSUP_OPER, .afterwards = VI_ERROR_TMO},
      {.name = "header without the prologue",
       .scenario = [](Channels& c) {
         Message m;
         c.next(true, m);
         // The length is given as a number because the literal holds zero bytes: taken as a C
         // string it would end after three characters instead of 16.
         oncrpc::sendAll(c.sync, "XX\x07\0\0\0\0\0\0\0\0\0\0\0\0\0", 16, Deadline::after(std::chrono::seconds(2)));
       },
       .statusQuery = false, .status = VI_ERROR_IO, .afterwards = VI_ERROR_CONN_LOST},
  };
  for (const Fault& f : faults) {
    ScriptedServer server(f.scenario);
    std::unique_ptr<Connection> client;
    std::string reason;
    ASSERT_EQ(openClient(server, client, reason), VI_SUCCESS) << f.name << ": " << reason;
    std::string text;
    ViUInt16 stb = 0;
    ASSERT_EQ(send(*client, "*IDN?\n"), VI_SUCCESS) << f.name;
    const auto start = Clock::now();
    const ViStatus status = f.statusQuery ? client->readStatusByte(stb, kTimeoutMs) : receive(*client, text, kTimeoutMs);
    const auto took = Clock::now() - start;
    EXPECT_EQ(status, f.status) << f.name;
    // Allows 300 ms for scheduling on a busy machine, so a call given 400 ms must be back within
    // 700.
    EXPECT_LT(took, std::chrono::milliseconds(kTimeoutMs + 300)) << f.name;
    if (f.status == VI_ERROR_TMO) {
      // A timeout must also not come early; the 5 ms forgive rounding between clocks, making 395
      // ms the least accepted.
      EXPECT_GE(took, std::chrono::milliseconds(kTimeoutMs - 5)) << f.name;
    }
    const ViStatus next = f.statusQuery ? client->readStatusByte(stb, 100) : receive(*client, text, 100);
    EXPECT_EQ(next, f.afterwards) << f.name;
  }
}

TEST(HislipFaults, OpenFailsWithTheServersReasonOrInTime) {
  {
    ScriptedServer::Options refuse;
    // Refuses in place of the InitializeResponse, so the open has to turn the fatal code into its
    // status and carry the server's text into the reason.
    refuse.onInitialize = [](Channels& c, const Message&) {
      c.send(true, Type::FatalError, uint8_t(hislip::FatalCode::TooManyClients), 0, "all seats taken");
    };
    ScriptedServer server([](Channels&) {}, refuse);
    std::unique_ptr<Connection> client;
    std::string reason;
    EXPECT_EQ(openClient(server, client, reason), VI_ERROR_RSRC_BUSY);
    EXPECT_NE(reason.find("all seats taken"), std::string::npos) << reason;
  }
  {
    ScriptedServer::Options silent;
    // An empty hook still counts as set, so serve() stops after Initialize: the connection stands
    // but no answer comes, and the open must give up by its own 300 ms timeout.
    silent.onInitialize = [](Channels&, const Message&) {};
    ScriptedServer server([](Channels&) {}, silent);
    std::unique_ptr<Connection> client;
    std::string reason;
    const auto start = Clock::now();
    EXPECT_EQ(openClient(server, client, reason, 300), VI_ERROR_TMO) << reason;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(800));
  }
}

TEST(HislipFaults, InterruptedResponsesAreDropped) {
  ScriptedServer server([](Channels& c) {
    Message m;
    c.next(true, m);
    // Data and not DataEnd: the first answer is still incomplete when the notices abandon it, so
    // the client must drop a fragment that will never get its END.
    c.send(true, Type::Data, 0, m.header.parameter, "stale");
    c.send(true, Type::Interrupted, 0, m.header.parameter);
    c.send(false, Type::AsyncInterrupted, 0, m.header.parameter);
    c.next(true, m);
    c.send(true, Type::DataEnd, 0, m.header.parameter, "fresh\n");
  });
  std::unique_ptr<Connection> client;
  std::string reason;
  ASSERT_EQ(openClient(server, client, reason), VI_SUCCESS) << reason;
  ASSERT_EQ(send(*client, "A?\n"), VI_SUCCESS);
  ASSERT_EQ(send(*client, "B?\n"), VI_SUCCESS);
  std::string text;
  EXPECT_EQ(receive(*client, text, 2000), VI_SUCCESS);
  EXPECT_EQ(text, "fresh\n");
}

// The two notices of an interrupt come on their own channels: one that comes
// after the next answer has begun must leave that answer alone.
TEST(HislipFaults, LateInterruptNoticesKeepTheNewAnswer) {
  ScriptedServer server([](Channels& c) {
    Message a, b, query;
    c.next(true, a);
    c.send(true, Type::Data, 0, a.header.parameter, "sta");
    // Takes the second query before going on, so the rest of the first answer is sent after the
    // client has moved to a new message id. Only the id tells "le\n" from the answer now wanted.
    c.next(true, b);
    c.send(true, Type::Data, 0, a.header.parameter, "le\n");  // already on its way
    c.send(true, Type::DataEnd, 0, b.header.parameter, "fresh\n");
    c.send(true, Type::Interrupted, 0, b.header.parameter);
    // Waiting for the status query places the asynchronous notice after the client's first read,
    // when "fre" has been handed over and "sh\n" is still to come.
    if (c.next(false, query) && query.header.type == Type::AsyncStatusQuery) {
      c.send(false, Type::AsyncInterrupted, 0, b.header.parameter);
      c.send(false, Type::AsyncStatusResponse, 0x10, 0);
    }
    c.next(true, a);
  });
  std::unique_ptr<Connection> client;
  std::string reason;
  ASSERT_EQ(openClient(server, client, reason), VI_SUCCESS) << reason;
  ASSERT_EQ(send(*client, "A?\n"), VI_SUCCESS);
  ASSERT_EQ(send(*client, "B?\n"), VI_SUCCESS);
  // Three bytes stop the read halfway through the six of "fresh\n", so an answer is partly read
  // when the late notices are handled.
  std::vector<ViByte> buffer(3);
  size_t got = 0;
  ReadEnd why{};
  ASSERT_EQ(client->read(buffer.data(), buffer.size(), ReadSettings{.timeoutMs = 2000}, got, why), VI_SUCCESS_MAX_CNT);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "fre");
  ViUInt16 stb = 0;
  ASSERT_EQ(client->readStatusByte(stb, 2000), VI_SUCCESS);
  EXPECT_EQ(stb & 0x10, 0x10);
  std::string text;
  // A client that dropped its unread data on either late notice would lose these three bytes and
  // time out here.
  EXPECT_EQ(receive(*client, text, 2000), VI_SUCCESS);
  EXPECT_EQ(text, "sh\n");
}

TEST(HislipFaults, WritesAreSplitToTheServersSizeWithIdsAndRmtDelivered) {
  // Declared before the server, so they are destroyed after its destructor has joined the thread
  // that writes to them.
  std::vector<Message> seen;
  std::mutex seenMutex;
  ScriptedServer server(
      [&](Channels& c) {
        Message m;
        for (int i = 0; i < 5 && c.next(true, m); ++i) {
          // The third message carries the DataEnd that completes the query, so the answer goes out
          // under that id and not under the first piece's.
          if (i == 2) c.send(true, Type::DataEnd, 0, m.header.parameter, "ok\n");
          std::lock_guard<std::mutex> lock(seenMutex);
          seen.push_back(m);
        }
      },
      ScriptedServer::Options{.maxMessageSize = hislip::kHeaderSize + 8, .onInitialize = nullptr});
  std::unique_ptr<Connection> client;
  std::string reason;
  ASSERT_EQ(openClient(server, client, reason), VI_SUCCESS) << reason;
  ASSERT_EQ(send(*client, "0123456789ABCDEF:Q?\n"), VI_SUCCESS);  // 20 bytes: 8 + 8 + 4
  std::string text;
  ASSERT_EQ(receive(*client, text, 2000), VI_SUCCESS);
  EXPECT_EQ(text, "ok\n");
  ASSERT_EQ(send(*client, "X;Y\n"), VI_SUCCESS);
  ASSERT_EQ(send(*client, "Z\n"), VI_SUCCESS);
  // A write can return before the server thread has recorded the message, so this waits about a
  // second at most for the fifth one.
  for (int i = 0; i < 100; ++i) {
    std::lock_guard<std::mutex> lock(seenMutex);
    if (seen.size() == 5) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard<std::mutex> lock(seenMutex);
  ASSERT_EQ(seen.size(), 5u);
  struct Expected {
    Type type;
    uint32_t id;
    uint8_t control;
    const char* payload;
  };
  // Each message takes the next id, two up, whether or not it ends a command, so the three pieces
  // of the first write use 00, 02 and 04 in the last byte. RMT-delivered is set once for the
  // answer read and is clear again on the next message, as nothing was read in between.
  const Expected expected[] = {
      {Type::Data, 0xFFFFFF00u, 0, "01234567"},
      {Type::Data, 0xFFFFFF02u, 0, "89ABCDEF"},
      {Type::DataEnd, 0xFFFFFF04u, 0, ":Q?\n"},
      {Type::DataEnd, 0xFFFFFF06u, hislip::kRmtDelivered, "X;Y\n"},  // the answer's END was read
      {Type::DataEnd, 0xFFFFFF08u, 0, "Z\n"},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].header.type, expected[i].type) << i;
    EXPECT_EQ(seen[i].header.parameter, expected[i].id) << i;
    EXPECT_EQ(seen[i].header.control, expected[i].control) << i;
    EXPECT_EQ(seen[i].payload, expected[i].payload) << i;
  }
}

}  // namespace
