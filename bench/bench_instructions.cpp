// The work of one call, for bench/callgrind_counts.sh: runs `count` calls of
// one kind after the set-up, so two runs with different counts give the
// instructions per call without the set-up.
//   bench_instructions simulated-set COUNT   SetAttributeViInt32 in simulation
//   bench_instructions wire-set COUNT        the same over raw socket to the emulator
//   bench_instructions vxi11-stb COUNT       "*STB?" written and read over VXI-11
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "instrument.h"
#include "socket_server.h"
#include "tolvanex.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace {

constexpr ViAttr kMtu = 1150124;  // INT32 552..4096

int Sets(ViSession vi, long count) {
  for (long i = 0; i < count; ++i)
    if (tolvanex_SetAttributeViInt32(vi, nullptr, kMtu, 1000 + static_cast<ViInt32>(i % 1000)) < 0) return 1;
  return tolvanex_close(vi) < 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s simulated-set|wire-set|vxi11-stb COUNT\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create();
  std::string error;
  if (kind == "simulated-set") {
    ViSession vi = 0;
    if (tolvanex_InitWithOptions(const_cast<char*>("TCPIP::sim::INSTR"), VI_FALSE, VI_FALSE,
                                 const_cast<char*>("Simulate=1"), &vi) < 0)
      return 1;
    return Sets(vi, count);
  }
  if (kind == "wire-set") {
    tvx::emu::SocketServer server(*instrument, "127.0.0.1", 0);
    if (!server.start(error)) return 1;
    std::string resource = "TCPIP::127.0.0.1::" + std::to_string(server.port()) + "::SOCKET";
    ViSession vi = 0;
    if (tolvanex_InitWithOptions(resource.data(), VI_FALSE, VI_FALSE, const_cast<char*>(""), &vi) < 0) return 1;
    const int rc = Sets(vi, count);
    server.stop();
    return rc;
  }
  if (kind == "vxi11-stb") {
    tvx::emu::Vxi11Server server(
        *instrument, "127.0.0.1",
        tvx::emu::Vxi11ServerOptions{.registration = tvx::emu::Vxi11ServerOptions::Registration::OwnOnPort});
    if (!server.start(error)) return 1;
    tvx::visa::vxi11SetPortmapperPort(server.portmapperPort());
    ViSession rm = 0, vi = 0;
    tvx::visa::viOpenDefaultRM(&rm);
    if (tvx::visa::viOpen(rm, server.resourceString().c_str(), VI_NULL, 0, &vi) < 0) return 1;
    static const char kQuery[] = "*STB?\n";
    char answer[64];
    for (long i = 0; i < count; ++i) {
      ViUInt32 n = 0;
      if (tvx::visa::viWrite(vi, reinterpret_cast<ViConstBuf>(kQuery), sizeof kQuery - 1, &n) < 0 ||
          tvx::visa::viRead(vi, reinterpret_cast<ViBuf>(answer), sizeof answer, &n) < 0)
        return 1;
    }
    tvx::visa::viClose(vi);
    tvx::visa::viClose(rm);
    server.stop();
    return 0;
  }
  return 2;
}
