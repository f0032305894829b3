// The raw-socket front end over loopback with a plain socket client.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "emulator_test_support.h"
#include "instrument.h"
#include "os_socket.h"
#include "socket_server.h"

namespace tvx::emu::test {
namespace {

// Runs a socket server over loopback and checks the exact bytes plain clients get back. The
// fixture creates an instrument, puts a server in front of it and connects one client; a test then
// sends messages ended by a line feed and reads the answers, through ask or by hand when several
// are in flight. Delays, huge answers and dropped connections are scripted on the instrument
// before the message that triggers them. Further clients connect to the same server and so reach
// the same instrument.
class SocketFront : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so clients must take the real one from server_.port()
  // after start.
  explicit SocketFront(InstrumentConfig config = {})
      : instrument_(Instrument::create(config)), server_(*instrument_, "127.0.0.1", 0) {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.start(error)) << error;
    ASSERT_NE(server_.port(), 0);
    ASSERT_TRUE(client_.connect(server_.port()));
  }
  // Reads exactly one line, so the message must produce exactly one response line or later reads
  // fall out of step. The answer keeps its line feed, which is why the expected texts end in one.
  std::string ask(SocketClient& c, const std::string& message) {
    if (!c.send(message + "\n")) return "<send failed>";
    return c.readLine();
  }
  std::string ask(const std::string& message) { return ask(client_, message); }

  // Declared before server_ because the server's initializer dereferences it; members are
  // destroyed in reverse, so the instrument also outlives the server.
  std::unique_ptr<Instrument> instrument_;
  SocketServer server_;
  SocketClient client_;
};

TEST_F(SocketFront, AnswersQueries) {
  EXPECT_EQ(ask("*IDN?"), "Orvanta,VQM,123456/789,1.23\n");
  // The short MTU? works because it continues from the header path CONF:DATA:CONT left by the
  // command before the semicolon.
  EXPECT_EQ(ask("CONF:DATA:CONT:MTU 1500;MTU?"), "1500\n");
  EXPECT_EQ(server_.resourceString(), "TCPIP0::127.0.0.1::" + std::to_string(server_.port()) + "::SOCKET");
}

TEST_F(SocketFront, PipelinedMessagesAnswerInOrder) {
  ASSERT_TRUE(client_.send("*OPT?\n*IDN?\n*TST?\n"));
  EXPECT_EQ(client_.readLine(), "0\n");
  EXPECT_EQ(client_.readLine(), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_EQ(client_.readLine(), "0\n");
}

TEST_F(SocketFront, FileTransferWithLineFeedsInTheBlock) {
  std::string data;
  // The values run from 0 to 250, so byte 10, the line feed, occurs 996 times in the block.
  // Splitting the input at line feeds would cut the transfer apart.
  for (int i = 0; i < 250000; ++i) data += static_cast<char>(i % 251);
  // In #6250000 the 6 says that six digits follow, and those give the length, 250000 bytes.
  ASSERT_TRUE(client_.send("MMEM:DATA 'big.bin',#6250000"));
  ASSERT_TRUE(client_.send(data.substr(0, 100000)));
  ASSERT_TRUE(client_.send(data.substr(100000) + "\n"));
  ASSERT_TRUE(client_.send("MMEM:DATA? 'big.bin'\n"));
  EXPECT_EQ(client_.readBytes(8), "#6250000");
  EXPECT_TRUE(client_.readBytes(250000) == data);
  EXPECT_EQ(client_.readBytes(1), "\n");
  EXPECT_EQ(ask("SYST:ERR?"), "0,\"No error\"\n");
}

TEST_F(SocketFront, DelayedAnswerIsSentWhenReady) {
  // INIT stays pending for a while, so *OPC? has no answer yet when the message is processed and
  // the server must send it later without further input.
  instrument_->script().completeAfter("INIT", 100);
  EXPECT_EQ(ask("INIT;*OPC?"), "1\n");
}

TEST_F(SocketFront, LongResponseStreamsOut) {
  instrument_->script().answerRepeat("BIG?", 5u << 20, 'x');
  ASSERT_TRUE(client_.send("BIG?\n"));
  const std::string all = client_.readBytes((5u << 20) + 1);
  ASSERT_EQ(all.size(), (5u << 20) + 1);
  EXPECT_EQ(all.back(), '\n');
  EXPECT_EQ(ask("*OPT?"), "0\n");
}

TEST_F(SocketFront, ConnectionsShareTheInstrument) {
  SocketClient other;
  ASSERT_TRUE(other.connect(server_.port()));
  // NOPE? only queues an error and answers nothing; *OPC? supplies the one line that ask waits
  // for.
  EXPECT_EQ(ask("NOPE?;*OPC?"), "1\n");
  // The 4 is the status bit for a non-empty error queue, here seen from the connection that did
  // not cause the error.
  EXPECT_EQ(ask(other, "*STB?"), "4\n");
  EXPECT_EQ(ask("*STB?;SYST:ERR?"), "4;-113,\"Undefined header\"\n");
  const auto log = instrument_->log();
  ASSERT_GE(log.size(), 1u);
  EXPECT_EQ(log[0].client.rfind("socket:", 0), 0u) << log[0].client;
}

TEST_F(SocketFront, PeerThatStopsSendingStillGetsTheReadyAnswers) {
  ASSERT_TRUE(client_.send("*IDN?\n*OPT?\n*TST?\n"));
  // Ends only the sending direction, so the answers can still be read; the close is expected after
  // the last of them.
  tvx::os::finishSending(client_.fd());
  EXPECT_EQ(client_.readLine(), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_EQ(client_.readLine(), "0\n");
  EXPECT_EQ(client_.readLine(), "0\n");
  EXPECT_TRUE(client_.closedByPeer());
}

TEST_F(SocketFront, ScriptedDropClosesTheConnection) {
  instrument_->script().dropConnectionOn("SYST:BYE");
  ASSERT_TRUE(client_.send("SYST:BYE\n"));
  EXPECT_TRUE(client_.closedByPeer());
  SocketClient again;
  ASSERT_TRUE(again.connect(server_.port()));
  EXPECT_EQ(ask(again, "*OPT?"), "0\n");
}

TEST_F(SocketFront, GarbageNeverStopsTheServer) {
  // The fixed seed gives the same garbage on each run.
  std::mt19937 random(12345);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  ASSERT_TRUE(client_.send(garbage));
  // Whatever the garbage left open (a block length, say) ends with the connection.
  client_.close();
  SocketClient fresh;
  ASSERT_TRUE(fresh.connect(server_.port()));
  EXPECT_EQ(ask(fresh, "*OPT?"), "0\n");
}

TEST_F(SocketFront, AbruptDisconnectsDuringResponses) {
  // An answer of 2^40 bytes is still being written when each client below disconnects.
  instrument_->script().answerRepeat("BIG?", 1ull << 40, 'x');
  for (int i = 0; i < 5; ++i) {
    SocketClient c;
    ASSERT_TRUE(c.connect(server_.port()));
    ASSERT_TRUE(c.send("BIG?\n"));
    // Reading 1000 bytes first proves that the response has started before the socket is shut
    // down.
    EXPECT_EQ(c.readBytes(1000).size(), 1000u);
    tvx::os::shutdownSocket(c.fd());
  }
  EXPECT_EQ(ask("*OPT?"), "0\n");
}

TEST_F(SocketFront, StopClosesOpenConnections) {
  instrument_->script().answerRepeat("BIG?", 1ull << 40, 'x');
  SocketClient reading;
  ASSERT_TRUE(reading.connect(server_.port()));
  ASSERT_TRUE(reading.send("BIG?\n"));  // a writer blocked on a full socket
  EXPECT_EQ(ask("*OPT?"), "0\n");
  server_.stop();
  EXPECT_TRUE(client_.closedByPeer());
  EXPECT_TRUE(reading.closedByPeer());
  server_.stop();  // twice is harmless
}

TEST_F(SocketFront, AClientThatDoesNotReadHoldsUpNobody) {
  instrument_->script().answerRepeat("BIG?", 1ull << 40, 'x');
  instrument_->script().completeAfter("INIT", 50);
  SocketClient stuck;
  ASSERT_TRUE(stuck.connect(server_.port()));
  ASSERT_TRUE(stuck.send("BIG?\n"));
  // Late answers reach each waiting connection by itself, with no traffic of its own.
  std::vector<SocketClient> waiting(8);
  for (SocketClient& c : waiting) {
    ASSERT_TRUE(c.connect(server_.port()));
    // All eight requests go out before any answer is read, so the connections wait at the same
    // time.
    ASSERT_TRUE(c.send("INIT;*OPC?\n"));
  }
  EXPECT_EQ(ask("*IDN?"), "Orvanta,VQM,123456/789,1.23\n");
  for (SocketClient& c : waiting) EXPECT_EQ(c.readLine(), "1\n");
  EXPECT_EQ(stuck.readBytes(3), "xxx");
}

TEST_F(SocketFront, StartsOnce) {
  std::string error;
  EXPECT_FALSE(server_.start(error));
  EXPECT_FALSE(error.empty());
}

TEST(SocketServerStart, BadAddressOrBusyPortIsReported) {
  auto instrument = Instrument::create();
  // Not an address of this machine; numeric, so nothing is looked up.
  SocketServer foreign(*instrument, "192.0.2.1", 0);
  std::string error;
  EXPECT_FALSE(foreign.start(error));
  EXPECT_NE(error.find("cannot listen on 192.0.2.1"), std::string::npos) << error;

  SocketServer first(*instrument, "127.0.0.1", 0);
  ASSERT_TRUE(first.start(error)) << error;
  SocketServer second(*instrument, "127.0.0.1", first.port());
  EXPECT_FALSE(second.start(error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

class BoundedSocketFront : public SocketFront {
 protected:
  // Static because it supplies the base constructor's argument, before the object itself exists.
  static InstrumentConfig small() {
    InstrumentConfig c;
    c.maxMessageBytes = 64 * 1024;
    return c;
  }
  BoundedSocketFront() : SocketFront(small()) {}
};

TEST_F(BoundedSocketFront, HugeMessageIsRefusedAndTheNextOneWorks) {
  const std::string chunk(1 << 20, 'A');
  ASSERT_TRUE(client_.send("CONF:X "));
  // Eight chunks of 1 MiB exceed the limit of 65536 bytes 128 times over, all within one message
  // because no line feed is sent until the end.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(client_.send(chunk));
  ASSERT_TRUE(client_.send("\n"));
  // The refused message yields no response line, so the first line read already belongs to *OPT?.
  EXPECT_EQ(ask("*OPT?"), "0\n");
  EXPECT_EQ(ask("SYST:ERR?"), "-223,\"Too much data\"\n");
}

}  // namespace
}  // namespace tvx::emu::test
