// The driver's response parsers through the public functions: an input picks
// an exported function and an argument profile, and the rest of it is the
// answer the emulator gives to every query that function sends. The status
// checks' own queries still get sound answers. One emulator and one session
// over raw socket serve all inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "instrument.h"
#include "socket_server.h"
#include "sweep_arguments.h"
#include "tolvanex.h"

namespace tvx::sweep {
#include "sweep_calls.inc"
}  // namespace tvx::sweep

namespace {

using tvx::sweep::Arguments;
using tvx::sweep::kSweptFunctions;

// Short waits: an answer that promises more than it holds only costs this.
constexpr ViUInt32 kTimeoutMs = 20;
constexpr size_t kMaxAnswer = 1 << 16;

struct Bench {
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create();
  std::unique_ptr<tvx::emu::SocketServer> server;
  ViSession session = 0;

  Bench() {
    server = std::make_unique<tvx::emu::SocketServer>(*instrument, "127.0.0.1", 0);
    std::string error;
    if (!server->start(error)) {
      std::fprintf(stderr, "fuzz_responses: emulator: %s\n", error.c_str());
      std::abort();
    }
    const std::string resource = server->resourceString();
    if (tolvanex_InitWithOptions(const_cast<ViChar*>(resource.c_str()), VI_FALSE, VI_FALSE, const_cast<ViChar*>(""),
                                 &session) < 0) {
      std::fprintf(stderr, "fuzz_responses: init failed\n");
      std::abort();
    }
  }
};

Bench& TheBench() {
  static Bench* bench = new Bench;  // lives for the whole run
  return *bench;
}

// Functions that would end the shared session or open others.
bool Skipped(const char* name) {
  return std::strcmp(name, "tolvanex_close") == 0 || std::strcmp(name, "tolvanex_init") == 0 ||
         std::strcmp(name, "tolvanex_InitWithOptions") == 0 || std::strcmp(name, "tolvanex_ReadToFileFromInstrument") == 0 ||
         std::strcmp(name, "tolvanex_WriteFromFileToInstrument") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kChoice = 3;  // two bytes pick the function, one the profile
  if (size < kChoice || size > kMaxAnswer + kChoice) return 0;
  Bench& bench = TheBench();
  const size_t count = sizeof kSweptFunctions / sizeof kSweptFunctions[0];
  const tvx::sweep::SweptFunction& function = kSweptFunctions[(data[0] | (data[1] << 8)) % count];
  if (Skipped(function.name)) return 0;
  const int profile = data[2] % tvx::sweep::kProfiles;
  const bool nullPointers = (data[2] & 0x80) != 0;
  const std::string answer(reinterpret_cast<const char*>(data + kChoice), size - kChoice);

  bench.instrument->script().clear();
  bench.instrument->script().answerOthers(answer);
  tolvanex_SetVISATimeout(bench.session, kTimeoutMs);
  tolvanex_SetOPCTimeout(bench.session, static_cast<ViInt32>(kTimeoutMs));
  tolvanex_ConfigureErrorChecking(bench.session, VI_TRUE, VI_TRUE, VI_TRUE);
  bench.instrument->clearLog();

  Arguments arguments(bench.session, profile, nullPointers, tvx::sweep::LimitsOf(function.name));
  const ViStatus status = function.call(arguments);
  // A write past the size the caller gave is a fault like any other.
  if (!arguments.Overrun().empty()) {
    std::fprintf(stderr, "%s profile %d:%s\n", function.name, profile, arguments.Overrun().c_str());
    __builtin_trap();
  }
  if (status < 0) {
    ViChar message[256] = {};
    tolvanex_error_message(bench.session, status, message);
    if (message[0] == '\0') __builtin_trap();
  }
  return 0;
}
