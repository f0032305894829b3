// An independent decoder reads our wire traffic: a short driver session over
// HiSLIP and over VXI-11 is captured on loopback with tcpdump and decoded by
// Wireshark's dissectors (tshark). Every frame must decode without a
// malformed-packet or error mark, with the message types and ids expected.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hislip_server.h"
#include "instrument.h"
#include "tolvanex.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

extern char** environ;

namespace {

using namespace tvx;

bool onPath(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/"}) {
    if (::access((std::string(dir) + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// tcpdump on lo for the given ports, until stopped.
class Capture {
 public:
  Capture(const std::vector<uint16_t>& ports) : file_(::testing::TempDir() + "tvx_capture_" + std::to_string(::getpid()) + ".pcap") {
    std::string filter;
    for (uint16_t port : ports) filter += (filter.empty() ? "tcp port " : " or tcp port ") + std::to_string(port);
    const std::string err = file_ + ".err";
    std::vector<std::string> args = {"tcpdump", "-i", "lo", "--immediate-mode", "-B", "16384", "-U", "-n", "-s", "0", "-Z", "root", "-w", file_, filter};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "tcpdump", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      why_ = "cannot start tcpdump";
      return;
    }
    // Capturing once tcpdump says it listens; gone at once when it may not.
    for (int i = 0; i < 100; ++i) {
      std::ifstream in(err);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("listening on") != std::string::npos) {
        ready_ = true;
        return;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why_ = "tcpdump cannot capture on lo: " + text;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = "tcpdump did not start capturing";
  }
  ~Capture() {
    stop();
    std::remove(file_.c_str());
    std::remove((file_ + ".err").c_str());
  }
  void stop() {
    if (pid_ <= 0) return;
    // Lets the last frames of the loopback reach the capture.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool ready() const { return ready_; }
  // What tcpdump said, with its count of packets the kernel dropped once stopped.
  std::string report() const {
    std::ifstream in(file_ + ".err");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const std::string& why() const { return why_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  pid_t pid_ = -1;
  bool ready_ = false;
  std::string why_;
};

class WireDecode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(onPath("tcpdump")) << "tcpdump is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(onPath("tshark")) << "tshark is not installed (scripts/install-deps.sh installs it)";
  }

  // A short driver session: init with identity query and device clear, an
  // OPC wait by service request, a query, close.
  static void driverSession(const std::string& resource) {
    ViSession handle = 0;
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViRsrc>(resource.c_str()), VI_TRUE, VI_FALSE,
                                       const_cast<ViString>("OpcWaitMode=ServiceRequest"), &handle),
              VI_SUCCESS);
    EXPECT_EQ(tolvanex_WriteCommandWithOPCSync(handle, const_cast<ViString>("*CLS"), 2000), VI_SUCCESS);
    ViInt32 opc = 0;
    EXPECT_EQ(tolvanex_QueryOPC(handle, &opc), VI_SUCCESS);
    EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
  }

  static std::string tshark(const std::string& file, const std::string& decodeAs, const std::string& filter,
                            const std::string& fields) {
    return run("tshark -r '" + file + "' " + decodeAs + " -Y '" + filter + "' -T fields -E separator=/t -E aggregator=, -E occurrence=a " + fields +
               " 2>/dev/null");
  }

  static void expectNoMalformedFrames(const std::string& file, const std::string& decodeAs) {
    const std::string marked = tshark(file, decodeAs, "_ws.malformed || _ws.expert.severity == error", "-e frame.number");
    EXPECT_EQ(marked, "") << "frames the dissector marks malformed or in error";
  }
};

TEST_F(WireDecode, HislipSessionDecodesAsWellFormedHislip) {
  auto instrument = emu::Instrument::create();
  emu::HislipServer server(*instrument, "127.0.0.1", 0);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  Capture capture({server.port()});
  if (!capture.ready()) GTEST_SKIP() << capture.why();
  driverSession(server.resourceString());
  capture.stop();
  server.stop();

  const std::string decodeAs = "-d tcp.port==" + std::to_string(server.port()) + ",hislip";
  expectNoMalformedFrames(capture.file(), decodeAs);
  // One row per HiSLIP message: type, message parameter as a message id, whether sent to the server.
  const std::string rows = tshark(capture.file(), decodeAs, "hislip",
                                  "-e hislip.messagetype -e hislip.msgpara.messageid -e tcp.dstport");
  ASSERT_FALSE(rows.empty()) << "no HiSLIP decoded; the capture:\n" << run("tshark -r '" + capture.file() + "' 2>&1 | head -20");
  std::set<int> types;
  std::vector<uint32_t> clientIds;
  bool sawClearComplete = false;
  for (const std::string& row : lines(rows)) {
    // A frame may carry several messages: the fields then hold lists.
    auto split = [](const std::string& text, char separator) {
      std::vector<std::string> parts;
      std::stringstream in(text);
      for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
      return parts;
    };
    const std::vector<std::string> columns = split(row, '\t');
    ASSERT_EQ(columns.size(), 3u) << row;
    // Message ids are shown for the messages that carry one, in order.
    const std::vector<std::string> typeList = split(columns[0], ','), idList = split(columns[1], ',');
    const bool toServer = std::stoul(columns[2]) == server.port();
    size_t nextId = 0;
    for (size_t i = 0; i < typeList.size(); ++i) {
      const int type = std::stoi(typeList[i], nullptr, 0);
      types.insert(type);
      if (toServer && type == 8) sawClearComplete = true;
      if (type != 6 && type != 7) continue;
      ASSERT_LT(nextId, idList.size()) << row;
      const uint32_t parameter = static_cast<uint32_t>(std::stoul(idList[nextId++], nullptr, 0));
      if (!toServer) continue;
      // Data and DataEnd from the client count up by two from 0xffffff00; a device clear starts them afresh.
      if (sawClearComplete) {
        clientIds.clear();
        sawClearComplete = false;
      }
      EXPECT_EQ(parameter, clientIds.empty() ? 0xFFFFFF00u : clientIds.back() + 2) << row;
      clientIds.push_back(parameter);
    }
  }
  // Initialize and AsyncInitialize with responses, maximum message size, device
  // clear (four messages), data, status query and response, service request.
  for (int type : {0, 1, 17, 18, 15, 16, 19, 23, 8, 9, 7, 21, 22, 20}) {
    EXPECT_TRUE(types.count(type)) << "message type " << type << " not seen; tcpdump: " << capture.report();
  }
  EXPECT_GE(clientIds.size(), 3u) << rows;
}

// Overlapped mode offered and granted, and in synchronized mode an answer
// left unread and interrupted on both channels: decoded as sent.
TEST_F(WireDecode, ModesAndInterruptsDecodeAsSent) {
  auto instrument = emu::Instrument::create();
  emu::HislipServer synchronized(*instrument, "127.0.0.1", 0);
  emu::HislipServer overlapped(*instrument, "127.0.0.1", 0, emu::HislipServerOptions{.overlapped = true});
  std::string error;
  ASSERT_TRUE(synchronized.start(error)) << error;
  ASSERT_TRUE(overlapped.start(error)) << error;
  Capture capture({synchronized.port(), overlapped.port()});
  if (!capture.ready()) GTEST_SKIP() << capture.why();
  ViSession rm = 0;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  for (const emu::HislipServer* server : {&synchronized, &overlapped}) {
    ViSession vi = 0;
    ASSERT_EQ(visa::viOpen(rm, server->resourceString().c_str(), VI_NULL, 0, &vi), VI_SUCCESS);
    ViUInt32 count = 0;
    ViByte answer[64];
    for (const char* query : {"*IDN?\n", "*OPT?\n"}) {
      ASSERT_EQ(visa::viWrite(vi, reinterpret_cast<ViConstBuf>(query), 6, &count), VI_SUCCESS);
    }
    ASSERT_EQ(visa::viRead(vi, answer, sizeof answer, &count), VI_SUCCESS);
    ViUInt16 stb = 0;
    EXPECT_EQ(visa::viReadSTB(vi, &stb), VI_SUCCESS);  // takes the AsyncInterrupted
    EXPECT_EQ(visa::viClear(vi), VI_SUCCESS);
    visa::viClose(vi);
  }
  visa::viClose(rm);
  capture.stop();
  synchronized.stop();
  overlapped.stop();

  const std::string decodeAs = "-d tcp.port==" + std::to_string(synchronized.port()) + ",hislip -d tcp.port==" +
                               std::to_string(overlapped.port()) + ",hislip";
  expectNoMalformedFrames(capture.file(), decodeAs);
  for (const emu::HislipServer* server : {&synchronized, &overlapped}) {
    const bool isOverlapped = server == &overlapped;
    const std::string port = std::to_string(server->port());
    SCOPED_TRACE(isOverlapped ? "overlapped" : "synchronized");
    // The mode in InitializeResponse (1), AsyncDeviceClearAcknowledge (23) and DeviceClearAcknowledge (9).
    const std::string modes = tshark(capture.file(), decodeAs,
                                     "tcp.srcport==" + port + " && hislip.messagetype in {1,9,23}",
                                     "-e hislip.messagetype -e hislip.controlcode.overlap "
                                     "-e hislip.controlcode.featurenegotiation");
    const std::vector<std::string> rows = lines(modes);
    ASSERT_EQ(rows.size(), 3u) << modes;
    for (const std::string& row : rows) {
      // The dissector names the bit by message: one of the two columns holds it.
      std::string bit = row.substr(row.find('\t') + 1);
      bit.erase(std::remove(bit.begin(), bit.end(), '\t'), bit.end());
      ASSERT_FALSE(bit.empty()) << row;
      EXPECT_EQ(std::stoi(bit, nullptr, 0), isOverlapped ? 1 : 0) << row;
    }
    // Interrupted (13) and AsyncInterrupted (14), only in synchronized mode, naming the second query.
    const std::string interrupts = tshark(capture.file(), decodeAs,
                                          "tcp.srcport==" + port + " && hislip.messagetype in {13,14}",
                                          "-e hislip.messagetype -e hislip.msgpara.messageid");
    if (isOverlapped) {
      EXPECT_EQ(interrupts, "");
    } else {
      const std::vector<std::string> found = lines(interrupts);
      ASSERT_EQ(found.size(), 2u) << interrupts;
      for (const std::string& row : found) {
        EXPECT_EQ(std::stoul(row.substr(row.find('\t') + 1), nullptr, 0), 0xFFFFFF02u) << row;
      }
    }
  }
}

TEST_F(WireDecode, Vxi11SessionDecodesAsWellFormedVxi11) {
  auto instrument = emu::Instrument::create();
  emu::Vxi11Server server(*instrument, "127.0.0.1",
                          emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  visa::vxi11SetPortmapperPort(server.portmapperPort());
  Capture capture({server.corePort(), server.portmapperPort()});
  if (!capture.ready()) GTEST_SKIP() << capture.why();
  driverSession(server.resourceString());
  capture.stop();
  server.stop();
  visa::vxi11SetPortmapperPort(0);

  const std::string decodeAs = "-d tcp.port==" + std::to_string(server.corePort()) + ",rpc -d tcp.port==" +
                               std::to_string(server.portmapperPort()) + ",rpc";
  expectNoMalformedFrames(capture.file(), decodeAs);
  const std::string calls = tshark(capture.file(), decodeAs, "vxi11_core && rpc.msgtyp == 0", "-e vxi11_core.procedure_v1");
  std::map<int, int> procedures;
  for (const std::string& line : lines(calls)) ++procedures[std::stoi(line)];
  // create_link, device_write, device_read, device_readstb, device_clear,
  // device_enable_srq, create_intr_chan.
  for (int procedure : {10, 11, 12, 13, 15, 20, 25}) {
    EXPECT_GT(procedures[procedure], 0) << "procedure " << procedure << " not seen; tcpdump: " << capture.report();
  }
  const std::string replies = tshark(capture.file(), decodeAs, "vxi11_core && rpc.msgtyp == 1", "-e vxi11_core.error");
  for (const std::string& line : lines(replies)) EXPECT_EQ(line, "0") << "a VXI-11 call failed:\n" << replies;
  EXPECT_FALSE(lines(replies).empty());
}

}  // namespace
