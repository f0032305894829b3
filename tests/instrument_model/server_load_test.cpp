// A server that hostile or careless clients cannot take down: hundreds of
// idle connections, one client asking for every link, an interrupt channel
// aimed at another host. Each time a new client still gets served.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emulator_test_support.h"
#include "instrument.h"
#include "net.h"
#include "os_socket.h"
#include "rpc_client.h"
#include "rpc_server.h"
#include "socket_server.h"
#include "tolvanex.h"
#include "vxi11_client.h"
#include "vxi11_proto.h"
#include "vxi11_server.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;
using namespace tvx::oncrpc;

// Without a line end, as the driver returns it; the raw socket checks add "\n" themselves.
constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23";

// A driver session opened, asked for its identity and closed.
void ExpectANewClientIsServed(const std::string& resource) {
  ViSession handle = 0;
  // ASSERT in a helper leaves only the helper, so the calling test goes on after a failure here.
  ASSERT_EQ(tolvanex_init(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE, &handle), VI_SUCCESS);
  ViChar idn[256] = {};
  EXPECT_EQ(tolvanex_IDQueryResponse(handle, idn), VI_SUCCESS);
  EXPECT_STREQ(idn, kIdn);
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
}

TEST(SocketServerLoad, FiveHundredIdleConnectionsDoNotLockANewClientOut) {
  auto instrument = emu::Instrument::create({.knownHeadersOnly = true});
  // Port 0 lets the system pick a free port; server.port() gives the one in use.
  emu::SocketServer server(*instrument, "127.0.0.1", 0);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  // Two threads per connection in this process: an i386 address space holds
  // a few hundred of their stacks, and ThreadSanitizer serves a thousand
  // threads too slowly, so those hold fewer (still more than the old limit of 64).
#if defined(__SANITIZE_THREAD__)
  constexpr bool kFewThreads = true;
#else
  // Pointers take 4 bytes on i386, which selects 120 connections, and 8 bytes on a 64-bit build,
  // which selects 500.
  constexpr bool kFewThreads = sizeof(void*) < 8;
#endif
  const int connections = kFewThreads ? 120 : 500;
  // Owns the clients so that their connections stay open for the whole test; declared after the
  // server, it is destroyed before it.
  std::vector<std::unique_ptr<emu::test::SocketClient>> idle;
  for (int i = 0; i < connections; ++i) {
    idle.push_back(std::make_unique<emu::test::SocketClient>());
    ASSERT_TRUE(idle.back()->connect(server.port())) << i;
  }
  // They are connections the server holds, not a backlog: each still answers.
  ASSERT_TRUE(idle.front()->send("*IDN?\n"));
  EXPECT_EQ(idle.front()->readLine(), std::string(kIdn) + "\n");
  // Runs while the idle connections are still open. The last of them is asked afterwards, to show
  // that it was not dropped to make room.
  ExpectANewClientIsServed(server.resourceString());
  ASSERT_TRUE(idle.back()->send("*IDN?\n"));
  EXPECT_EQ(idle.back()->readLine(), std::string(kIdn) + "\n");
}

// At the limit the connection idle longest gives way; connections idle past
// the idle time are closed.
TEST(SocketServerLoad, AtTheLimitTheOldestIdleConnectionGivesWay) {
  auto instrument = emu::Instrument::create();
  // Four places and an idle timeout of 0. Client 2 still answers after the long pause below, so
  // the zero does not close idle connections and only the limit can.
  emu::SocketServer server(*instrument, "127.0.0.1", 0, {.maxConnections = 4, .idleTimeout = 0ms});
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  std::vector<std::unique_ptr<emu::test::SocketClient>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<emu::test::SocketClient>());
    ASSERT_TRUE(clients.back()->connect(server.port()));
    ASSERT_TRUE(clients.back()->send("*IDN?\n"));
    ASSERT_EQ(clients.back()->readLine(), std::string(kIdn) + "\n");
    // Spaces the clients' last activity 20 ms apart, so that which one is oldest is not left to
    // chance.
    std::this_thread::sleep_for(20ms);
  }
  // All four idle for more than a second; the first one is the oldest.
  std::this_thread::sleep_for(1200ms);
  // Makes client 2 the most recently active, leaving client 0 as the one idle longest.
  ASSERT_TRUE(clients[2]->send("*IDN?\n"));
  ASSERT_EQ(clients[2]->readLine(), std::string(kIdn) + "\n");
  emu::test::SocketClient fresh;
  // The fifth connection exceeds the limit of four, so one of the others has to go.
  ASSERT_TRUE(fresh.connect(server.port()));
  ASSERT_TRUE(fresh.send("*IDN?\n"));
  EXPECT_EQ(fresh.readLine(), std::string(kIdn) + "\n");
  EXPECT_TRUE(clients[0]->closedByPeer(2000ms));
  // Client 2 must have kept its place, so recent activity counts and not just the order of
  // connecting.
  ASSERT_TRUE(clients[2]->send("*IDN?\n"));
  EXPECT_EQ(clients[2]->readLine(), std::string(kIdn) + "\n");
}

TEST(SocketServerLoad, IdleConnectionsCloseAfterTheIdleTime) {
  auto instrument = emu::Instrument::create();
  emu::SocketServer server(*instrument, "127.0.0.1", 0, {.idleTimeout = 300ms});
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  emu::test::SocketClient quiet, busy;
  ASSERT_TRUE(quiet.connect(server.port()));
  ASSERT_TRUE(busy.connect(server.port()));
  // Eight rounds of 100 ms last at least 800 ms, well past the 300 ms limit. The busy client's
  // pauses stay near 100 ms, so its idle time starts over before it runs out.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(busy.send("*IDN?\n"));
    ASSERT_EQ(busy.readLine(), std::string(kIdn) + "\n");
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(quiet.closedByPeer(2000ms));
  ASSERT_TRUE(busy.send("*IDN?\n"));
  EXPECT_EQ(busy.readLine(), std::string(kIdn) + "\n");
}

// Runs a VXI-11 server on loopback and holds one core channel connection to it, rpc_, with which
// tests send raw calls. The driver is pointed at the same server, so ExpectANewClientIsServed can
// check it as a second, independent client.
class Vxi11Load : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::Vxi11ServerOptions options;
    options.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
    server_ = std::make_unique<emu::Vxi11Server>(*instrument_, "127.0.0.1", options);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
    // Has to come before a driver session is opened, because the driver finds the core port
    // through this portmapper.
    visa::vxi11SetPortmapperPort(server_->portmapperPort());
    ASSERT_EQ(rpc_.connect(0x7F000001u, server_->corePort(), kVxi11CoreProgram, kVxi11Version, Deadline::after(5s)),
              CallResult::Ok);
  }
  void TearDown() override { server_->stop(); }

  // Sends one procedure and returns the undecoded reply. A transport failure is recorded without
  // ending the test, so callers check the decoding themselves.
  template <typename Parms>
  std::string Call(uint32_t procedure, const Parms& parms) {
    std::string result;
    EXPECT_EQ(rpc_.call(procedure, encoded(parms), result, Deadline::after(5s)), CallResult::Ok);
    return result;
  }

  // Declared before server_, which is built on a reference to it: members are destroyed in reverse
  // order, so the instrument outlives the server.
  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create({.knownHeadersOnly = true});
  std::unique_ptr<emu::Vxi11Server> server_;
  RpcClient rpc_;
};

TEST_F(Vxi11Load, OneConnectionAskingForEveryLinkLeavesLinksForOthers) {
  int created = 0, refused = 0;
  // The links are never destroyed, so they pile up on this one connection.
  for (int i = 0; i < 256; ++i) {
    const std::string reply = Call(kVxi11CreateLink, Vxi11CreateLinkParms{.clientId = i, .device = "inst0"});
    XdrDecoder in(reply);
    Vxi11CreateLinkResp resp;
    ASSERT_TRUE(decode(in, resp));
    // A refusal arrives inside a successful RPC reply, so the error field decides here and not the
    // call result.
    if (resp.error == kVxi11NoError) ++created;
    if (resp.error == kVxi11OutOfResources) ++refused;
  }
  EXPECT_GT(created, 0);
  EXPECT_LT(created, 256);
  // Each request was either granted or refused for lack of resources; another error code would
  // make the sum fall short of 256. The exact limit is left open.
  EXPECT_EQ(created + refused, 256);
  ExpectANewClientIsServed(server_->resourceString());
}

TEST_F(Vxi11Load, AnInterruptChannelGoesToTheClientsOwnAddressOnly) {
  // A listener on another loopback address: the server must not connect to it.
  tvx::oncrpc::Socket other;
  uint16_t otherPort = 0;
  std::string listenError;
  ASSERT_TRUE(tvx::oncrpc::listenTcp("127.0.0.2", 0, other, otherPort, listenError)) << listenError;

  const std::string reply = Call(kVxi11CreateIntrChan, Vxi11RemoteFunc{.hostAddr = 0x7F000002u,
                                                                       .hostPort = otherPort,
                                                                       .progNum = kVxi11InterruptProgram,
                                                                       .progVers = kVxi11Version});
  XdrDecoder in(reply);
  int32_t error = 0;
  ASSERT_TRUE(in.getI32(error));
  EXPECT_EQ(error, kVxi11ParameterError);
  // Gives a connection attempt time to reach the listener before the accept below looks for one.
  std::this_thread::sleep_for(100ms);
  tvx::oncrpc::Socket accepted(tvx::os::acceptSocket(other.fd()));
  EXPECT_FALSE(accepted.valid()) << "the server connected to a host the client named";
  ExpectANewClientIsServed(server_->resourceString());
}

// A VXI-11 link call: Ok while the connection is served.
CallResult CreateLink(RpcClient& rpc, int32_t clientId) {
  // The reply is discarded: only the call result tells whether the connection was served, so a
  // refused link would count as Ok too.
  std::string result;
  return rpc.call(kVxi11CreateLink, encoded(Vxi11CreateLinkParms{.clientId = clientId, .device = "inst0"}), result,
                  Deadline::after(5s));
}

TEST(Vxi11IdleLoad, IdleConnectionsCloseAfterTheIdleTime) {
  auto instrument = emu::Instrument::create({.knownHeadersOnly = true});
  emu::Vxi11ServerOptions options;
  options.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort;
  options.idleTimeout = 300ms;
  emu::Vxi11Server server(*instrument, "127.0.0.1", options);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  RpcClient quiet, busy;
  for (RpcClient* c : {&quiet, &busy}) {
    ASSERT_EQ(c->connect(0x7F000001u, server.corePort(), kVxi11CoreProgram, kVxi11Version, Deadline::after(5s)),
              CallResult::Ok);
  }
  // One served call shows that the quiet connection worked before it went idle.
  ASSERT_EQ(CreateLink(quiet, 1), CallResult::Ok);
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(CreateLink(busy, i), CallResult::Ok);
    std::this_thread::sleep_for(100ms);
  }
  // Quiet has been idle for at least 800 ms by now, against a limit of 300 ms.
  EXPECT_NE(CreateLink(quiet, 2), CallResult::Ok) << "the idle connection is still open";
  EXPECT_EQ(CreateLink(busy, 9), CallResult::Ok);
  visa::vxi11SetPortmapperPort(server.portmapperPort());
  ExpectANewClientIsServed(server.resourceString());
}

TEST(RpcServerLoad, AtTheLimitTheOldestIdleConnectionGivesWay) {
  // Lies in the range that ONC RPC leaves to user-defined programs.
  constexpr uint32_t kProgram = 0x20000777u;
  RpcServer server(RpcServer::Limits{.maxConnections = 2});
  // Accepts whatever it is sent and writes no result, so a call's outcome depends only on whether
  // its connection is still served.
  server.addProgram(kProgram, 1, [](RpcRequest&, XdrDecoder&, XdrEncoder&) { return AcceptStat::Success; });
  std::string error;
  ASSERT_TRUE(server.start("127.0.0.1", 0, error)) << error;
  RpcClient oldest, older, fresh;
  std::string result;
  // Connects the two in order with a pause after each, so that oldest is clearly the one idle
  // longest.
  for (RpcClient* c : {&oldest, &older}) {
    ASSERT_EQ(c->connect(0x7F000001u, server.port(), kProgram, 1, Deadline::after(5s)), CallResult::Ok);
    ASSERT_EQ(c->call(1, "", result, Deadline::after(5s)), CallResult::Ok);
    std::this_thread::sleep_for(100ms);
  }
  std::this_thread::sleep_for(1200ms);  // both idle long enough to give way
  // The third connection exceeds the limit of two.
  ASSERT_EQ(fresh.connect(0x7F000001u, server.port(), kProgram, 1, Deadline::after(5s)), CallResult::Ok);
  EXPECT_EQ(fresh.call(1, "", result, Deadline::after(5s)), CallResult::Ok);
  EXPECT_NE(oldest.call(1, "", result, Deadline::after(5s)), CallResult::Ok);
  // Only one connection gives way for one newcomer; the second oldest stays usable.
  EXPECT_EQ(older.call(1, "", result, Deadline::after(5s)), CallResult::Ok);
  server.stop();
}

}  // namespace
}  // namespace tvx::test
