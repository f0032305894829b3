// The tolvanex-emulator program as a user runs it: ready line, a query over
// its raw socket, clean exit on SIGTERM and SIGINT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator_test_support.h"
#include "hislip_proto.h"
#include "program_runner.h"

namespace tvx::emu::test {
namespace {

using namespace std::chrono_literals;

// The process id keeps test runs that go on at the same time from sharing files.
std::string tempPath(const char* name) {
  return ::testing::TempDir() + "tvx_emulator_" + std::to_string(::getpid()) + "_" + name;
}

// The name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
struct StopSignal {
  const char* name;
  int signal;
};

class ProgramStops : public ::testing::TestWithParam<StopSignal> {};

TEST_P(ProgramStops, ServesAQueryAndExitsCleanly) {
  // Port 0 lets the system pick a free port, so tests can run side by side. The port really used
  // is known only from the ready line, which must therefore be read before connecting.
  Program program({"--socket-port", "0", "--no-vxi11"});
  const std::string ready = program.readLine();
  // rfind with position 0 matches only at the very start of the line, so this is a prefix check.
  ASSERT_EQ(ready.rfind("tolvanex-emulator ready: TCPIP0::127.0.0.1::", 0), 0u) << ready;
  const uint16_t port = socketPortOf(ready);
  ASSERT_NE(port, 0) << ready;
  EXPECT_EQ(ready.find("::inst0::INSTR"), std::string::npos) << "VXI-11 was turned off";

  SocketClient client;
  ASSERT_TRUE(client.connect(port));
  ASSERT_TRUE(client.send("*IDN?\n"));
  EXPECT_EQ(client.readLine(), "Orvanta,VQM,123456/789,1.23\n");

  // The client is still connected when the signal goes out, so the program has to stop with a
  // connection open. The last check sees that connection closed.
  ASSERT_EQ(::kill(program.pid(), GetParam().signal), 0);
  const int status = program.waitExit();
  ASSERT_NE(status, -1) << "did not stop";
  // waitExit() returns the raw wait status, not the exit code. A program killed by the signal's
  // default action would fail here, because it did not exit by itself.
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(client.closedByPeer());
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStops,
                         ::testing::Values(StopSignal{.name = "SIGTERM", .signal = SIGTERM},
                                           StopSignal{.name = "SIGINT", .signal = SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, IdnScriptAndLogOptions) {
  const std::string script = tempPath("script.txt");
  const std::string log = tempPath("log.txt");
  std::remove(log.c_str());
  {
    // The inner scope closes the stream, so the script is complete on disk before the program
    // starts and reads it.
    std::ofstream out(script);
    out << "answer FETC:DATA:MEAS:PING? => 0,1,2\n";
  }
  Program program({"--socket-port", "0", "--no-vxi11", "--idn", "Orvanta,VQM,1/2,9.9", "--script", script,
                   "--log", log});
  const uint16_t port = socketPortOf(program.readLine());
  ASSERT_NE(port, 0);
  SocketClient client;
  ASSERT_TRUE(client.connect(port));
  // Both queries go out in one send, and the answers must come back as two lines in the same
  // order.
  ASSERT_TRUE(client.send("*IDN?\nFETC:DATA:MEAS:PING?\n"));
  EXPECT_EQ(client.readLine(), "Orvanta,VQM,1/2,9.9\n");
  EXPECT_EQ(client.readLine(), "0,1,2\n");
  ::kill(program.pid(), SIGTERM);
  // The log is read only after the program has ended, so no line can still be on its way to the
  // file.
  ASSERT_NE(program.waitExit(), -1);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // Both directions, each line with its UTC time.
  const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (.*)\n)");
  std::vector<std::string> messages;
  const std::string all = text.str();
  // Capture 1 is the text after the time stamp, which differs from run to run and is left out of
  // the comparison.
  for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it) messages.push_back((*it)[1]);
  // Although the queries arrived together, the log pairs each with its answer before the next
  // begins. The > lines came from the client, the < lines went to it.
  EXPECT_EQ(messages, (std::vector<std::string>{"socket:1 > *IDN?", "socket:1 < Orvanta,VQM,1/2,9.9",
                                                "socket:1 > FETC:DATA:MEAS:PING?", "socket:1 < 0,1,2"}))
      << all;
  std::remove(script.c_str());
  std::remove(log.c_str());
}

TEST(Program, VersionNamesTheRelease) {
  Program program({"--version"});
  // The two literals are joined by the compiler, so TVX_VERSION has to be a string literal itself.
  EXPECT_EQ(program.readLine(), "tolvanex-emulator " TVX_VERSION);
  // A raw wait status of 0 means a normal exit with code 0, so no decoding is needed.
  EXPECT_EQ(program.waitExit(), 0);
}

TEST(Program, HislipPortIsAnnouncedAndServed) {
  Program program({"--socket-port", "0", "--no-vxi11", "--hislip-port", "0"});
  const std::string ready = program.readLine();
  std::smatch m;
  // The port stands after the comma of the resource name, where socketPortOf() does not look, so
  // this test has its own pattern.
  ASSERT_TRUE(std::regex_search(ready, m, std::regex("TCPIP0::127\\.0\\.0\\.1::hislip0,([0-9]+)::INSTR"))) << ready;
  SocketClient client;
  ASSERT_TRUE(client.connect(static_cast<uint16_t>(std::stoi(m[1]))));
  ASSERT_TRUE(client.send(hislip::encodeMessage(hislip::Type::Initialize, 0, 0x01005458, "hislip0")));
  const std::string answer = client.readBytes(hislip::kHeaderSize);
  ASSERT_EQ(answer.size(), hislip::kHeaderSize);
  // The length is given because the literal ends in a NUL byte, which a plain C string conversion
  // would drop.
  EXPECT_EQ(answer.substr(0, 4), std::string("HS\x01\x00", 4)) << "an InitializeResponse";
  ::kill(program.pid(), SIGTERM);
  EXPECT_NE(program.waitExit(), -1);
}

struct BadStart {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
};

class ProgramRefuses : public ::testing::TestWithParam<BadStart> {};

// These programs must end by themselves. One that accepted its arguments and went on serving would
// make waitExit() run out and return -1.
TEST_P(ProgramRefuses, BadArguments) {
  Program program(GetParam().args);
  const int status = program.waitExit();
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode);
}

// Code 2 stands for a command line that cannot be accepted, code 1 for a valid one whose start
// then fails. 65536 is one past the highest port. The listen address comes from a block reserved
// for documentation, so no local interface should have it and binding fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramRefuses,
    ::testing::Values(BadStart{.name = "UnknownOption", .args = {"--bogus"}, .exitCode = 2},
                      BadStart{.name = "PortTooBig", .args = {"--socket-port", "70000"}, .exitCode = 2},
                      BadStart{.name = "PortNotNumber", .args = {"--socket-port", "x"}, .exitCode = 2},
                      BadStart{.name = "HislipPortTooBig", .args = {"--hislip-port", "65536"}, .exitCode = 2},
                      BadStart{.name = "MissingValue", .args = {"--log"}, .exitCode = 2},
                      BadStart{.name = "NegativeMeasurementTime", .args = {"--measurement-time", "-5"}, .exitCode = 2},
                      BadStart{.name = "MissingScript", .args = {"--no-vxi11", "--socket-port", "0", "--script",
                                                                  "/nonexistent/script.txt"},
                               .exitCode = 1},
                      BadStart{.name = "BadListenAddress", .args = {"--no-vxi11", "--listen", "192.0.2.1"},
                               .exitCode = 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvx::emu::test
