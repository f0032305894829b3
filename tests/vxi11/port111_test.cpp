// The standard registration path: the server registers its core channel with
// the portmapper on port 111 (rpcbind, or one of its own), and the client finds
// it there without being told a port. Serialised with RESOURCE_LOCK portmapper.
#include <gtest/gtest.h>
#include <unistd.h>

#include "instrument.h"
#include "portmap.h"
#include "vxi11_client.h"
#include "vxi11_proto.h"
#include "vxi11_server.h"

using namespace tvx;
using namespace tvx::oncrpc;

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

uint16_t registeredPort() {
  uint16_t port = 0;
  std::string error;
  pmapGetPort(kLoopback, kPmapPort,
              PortMapping{.program = kVxi11CoreProgram, .version = kVxi11Version, .protocol = kIpProtoTcp}, port,
              Deadline::after(std::chrono::seconds(2)), error);
  return port;
}

TEST(Vxi11Port111, ClientFindsTheServerThroughTheStandardPortmapper) {
  // Port 111 is the machine's: another program's server may hold the mapping
  // already, and must get it back when ours stop.
  const uint16_t before = registeredPort();
  const auto instrument = emu::Instrument::create();
  emu::Vxi11Server first(*instrument, "127.0.0.1");
  std::string error;
  if (!first.start(error)) {
    if (geteuid() != 0 && !pmapPing(kLoopback, kPmapPort, Deadline::after(std::chrono::seconds(1)))) {
      GTEST_SKIP() << "needs root or a running rpcbind: " << error;
    }
    FAIL() << error;
  }
  EXPECT_EQ(first.portmapperPort(), kPmapPort);
  EXPECT_EQ(registeredPort(), first.corePort());

  visa::vxi11SetPortmapperPort(0);
  visa::ResourceName name;
  name.host = "127.0.0.1";
  name.deviceName = "inst0";
  std::unique_ptr<visa::Connection> connection;
  std::string reason;
  ASSERT_EQ(visa::kVxi11Transport.open(name, 2000, connection, reason), VI_SUCCESS) << reason;
  const std::string query = "*IDN?\n";
  size_t written = 0;
  ASSERT_EQ(connection->write(reinterpret_cast<const ViByte*>(query.data()), query.size(), true, 2000, written),
            VI_SUCCESS);
  ViByte buffer[64];
  size_t got = 0;
  visa::ReadEnd why;
  visa::ReadSettings settings;
  EXPECT_EQ(connection->read(buffer, sizeof buffer, settings, got, why), VI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "Orvanta,VQM,123456/789,1.23\n");

  // A second server takes the registration over and, when it stops, hands it
  // back to the first, which still runs.
  {
    emu::Vxi11Server second(*instrument, "127.0.0.1");
    ASSERT_TRUE(second.start(error)) << error;
    EXPECT_EQ(registeredPort(), second.corePort());
  }
  EXPECT_EQ(registeredPort(), first.corePort()) << "the first server lost its registration";
  first.stop();
  EXPECT_EQ(registeredPort(), before) << "mapping left behind after stop";
}

}  // namespace
