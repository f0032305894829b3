// tolvanex-emulator: the emulated instrument on a raw socket and VXI-11.
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "hislip_server.h"
#include "instrument.h"
#include "os_termination.h"
#include "os_time.h"
#include "socket_server.h"
#if __has_include("vxi11_server.h")
#include "vxi11_server.h"
// Defined only when the server's header is present, so the program also builds without VXI-11; the
// start and stop code in main() test it.
#define TVX_HAVE_VXI11 1
#endif

namespace {

struct Options {
  std::string listen = "127.0.0.1";
  long socketPort = 5025;
  long hislipPort = 4880;
  bool hislipOverlapped = false;
  bool vxi11 = true;
  std::string logPath;
  std::string scriptPath;
  std::string idn;
  // Set apart from the text, so that an empty --idn still replaces the default answer.
  bool idnGiven = false;
  // -1 here and in idleSeconds means not given and leaves the default in force; 0 is a real value.
  long measurementMs = -1;
  long idleSeconds = -1;
};

// "2026-12-21T17:03:04.123Z": when a message passed, in UTC.
std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so the fraction belongs to the second
  // printed before it: 5123 ms since the epoch leaves 123.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm utc = tvx::os::utcCalendar(seconds);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so December, stored as 11, is printed as 12.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

void usage(FILE* out) {
  std::fprintf(out,
               "usage: tolvanex-emulator [--listen ADDR] [--socket-port N] [--hislip-port N] [--no-vxi11]\n"
               "                         [--hislip-overlapped] [--log FILE] [--script FILE] [--idn TEXT]\n"
               "                         [--measurement-time MS] [--idle-timeout S] [--version]\n"
               "  --listen ADDR      address to listen on (default 127.0.0.1)\n"
               "  --socket-port N    raw socket port (default 5025, 0 picks a free port)\n"
               "  --hislip-port N    HiSLIP port (default 4880, 0 picks a free port)\n"
               "  --hislip-overlapped  offer HiSLIP's overlapped mode (default: synchronized)\n"
               "  --no-vxi11         no VXI-11 server\n"
               "  --log FILE         append every message received (>) and sent (<), with its UTC time,\n"
               "                     to FILE (- for stdout)\n"
               "  --script FILE      load scripted behaviour (see emulator/README.md)\n"
               "  --idn TEXT         the *IDN? answer\n"
               "  --measurement-time MS  how long a measurement runs after INIT (default 100)\n"
               "  --idle-timeout S   close raw-socket and VXI-11 connections idle this long (default 1800, 0 never)\n"
               "  --version          print the version and exit\n");
}

// Reads the arguments from left to right, a repeated option overriding the earlier one. False
// means the reason is already on stderr; --version and --help end the process here with status 0.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value so that the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--log --idn" logs to a file named --idn.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tolvanex-emulator: %s needs a value\n", a.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--listen") {
      if (!value(o.listen)) return false;
    } else if (a == "--socket-port" || a == "--hislip-port") {
      if (!value(v)) return false;
      char* end = nullptr;
      long& port = a == "--socket-port" ? o.socketPort : o.hislipPort;
      port = std::strtol(v.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so "50x" leaves end at the x. An empty
      // text leaves end at the terminator and needs its own test. The range check is what lets
      // main() cast the port to uint16_t without loss.
      if (v.empty() || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "tolvanex-emulator: bad port %s\n", v.c_str());
        return false;
      }
    } else if (a == "--hislip-overlapped") {
      o.hislipOverlapped = true;
    } else if (a == "--no-vxi11") {
      o.vxi11 = false;
    } else if (a == "--log") {
      if (!value(o.logPath)) return false;
    } else if (a == "--script") {
      if (!value(o.scriptPath)) return false;
    } else if (a == "--idn") {
      if (!value(o.idn)) return false;
      o.idnGiven = true;
    } else if (a == "--measurement-time" || a == "--idle-timeout") {
      if (!value(v)) return false;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // One limit serves both options: 86400000 is a day in milliseconds for --measurement-time
      // and 1000 days in seconds for --idle-timeout.
      if (v.empty() || *end != '\0' || n < 0 || n > 24L * 3600 * 1000) {
        std::fprintf(stderr, "tolvanex-emulator: bad value %s for %s\n", v.c_str(), a.c_str());
        return false;
      }
      (a == "--measurement-time" ? o.measurementMs : o.idleSeconds) = n;
    } else if (a == "--version") {
      std::printf("tolvanex-emulator %s\n", TVX_EMULATOR_VERSION);
      std::exit(0);
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      std::exit(0);
    } else {
      std::fprintf(stderr, "tolvanex-emulator: unknown argument %s\n", a.c_str());
      usage(stderr);
      return false;
    }
  }
  return true;
}

struct FileCloser {
  void operator()(FILE* f) const {
    // With "--log -" the log is stdout itself, which is not the log's to close.
    if (f && f != stdout) std::fclose(f);
  }
};

}  // namespace

// Exits with 2 for bad arguments, with 1 when the log, the script or the raw socket fails, and
// with 0 after a requested stop. A failing VXI-11 or HiSLIP server is only reported. Locals are
// destroyed in reverse order, so the servers go before the log and the instrument they use.
int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) return 2;

  // Before any thread starts, so that the request to stop comes to the wait below.
  tvx::os::TerminationRequest termination;

  tvx::emu::InstrumentConfig config;
  // The default accepts any header as a setting; here clients are to get -113 for a header outside
  // the command tree.
  config.knownHeadersOnly = true;
  // Nobody reads the in-memory log of a standalone emulator: --log has its sink.
  config.logLimit = 0;
  if (options.idnGiven) config.idn = options.idn;
  if (options.measurementMs >= 0) config.measurementTime = std::chrono::milliseconds(options.measurementMs);
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create(config);

  std::unique_ptr<FILE, FileCloser> log;
  if (!options.logPath.empty()) {
    // Append mode keeps what earlier runs logged.
    log.reset(options.logPath == "-" ? stdout : std::fopen(options.logPath.c_str(), "a"));
    if (!log) {
      std::fprintf(stderr, "tolvanex-emulator: cannot open log %s: %s\n", options.logPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
    FILE* f = log.get();
    // Runs under the instrument's lock, so lines from different clients do not mix and nothing
    // here may call the instrument. It holds the bare pointer, so the file must stay open while
    // servers can still log. The flush puts each message in the file at once.
    instrument->setLogSink([f](const tvx::emu::LoggedMessage& m) {
      std::fprintf(f, "%s %s\n", timestamp().c_str(), tvx::emu::printableMessage(m).c_str());
      std::fflush(f);
    });
  }
  if (!options.scriptPath.empty()) {
    std::string error;
    // Loaded before any server starts, so the first client already meets the scripted rules. A
    // faulty line ends the program, although the directives before it were applied.
    if (!instrument->loadScript(options.scriptPath, error)) {
      std::fprintf(stderr, "tolvanex-emulator: %s\n", error.c_str());
      return 1;
    }
  }

  std::string resources;
  tvx::emu::SocketServerOptions serverOptions;
  // 0 is passed on as well and means never; the VXI-11 server below takes over the same timeout.
  if (options.idleSeconds >= 0) serverOptions.idleTimeout = std::chrono::seconds(options.idleSeconds);
  tvx::emu::SocketServer socketServer(*instrument, options.listen, static_cast<uint16_t>(options.socketPort),
                                      serverOptions);
  std::string error;
  // The raw socket is the one server the emulator will not run without. Its resource string comes
  // first, which is why the later ones are appended with a leading space.
  if (!socketServer.start(error)) {
    std::fprintf(stderr, "tolvanex-emulator: raw socket: %s\n", error.c_str());
    return 1;
  }
  resources += socketServer.resourceString();

#ifdef TVX_HAVE_VXI11
  // Declared outside the if so that the server lives until the stop below; null means it was
  // switched off or did not start.
  std::unique_ptr<tvx::emu::Vxi11Server> vxi11;
  if (options.vxi11) {
    tvx::emu::Vxi11ServerOptions vxi11Options;
    vxi11Options.idleTimeout = serverOptions.idleTimeout;
    vxi11 = std::make_unique<tvx::emu::Vxi11Server>(*instrument, options.listen, vxi11Options);
    if (vxi11->start(error)) {
      resources.append(1, ' ').append(vxi11->resourceString());
    } else {
      std::fprintf(stderr, "tolvanex-emulator: VXI-11 not available: %s\n", error.c_str());
      vxi11.reset();
    }
  }
#else
  // Silent with --no-vxi11, since then nothing that was asked for is lacking.
  if (options.vxi11) std::fprintf(stderr, "tolvanex-emulator: VXI-11 not available in this build\n");
#endif

  tvx::emu::HislipServer hislipServer(*instrument, options.listen, static_cast<uint16_t>(options.hislipPort),
                                      tvx::emu::HislipServerOptions{.overlapped = options.hislipOverlapped});
  if (hislipServer.start(error)) {
    resources.append(1, ' ').append(hislipServer.resourceString());
    const std::string ipv6 = hislipServer.ipv6ResourceString();
    // An empty string adds nothing, so the ready line gets no stray space.
    if (!ipv6.empty()) resources.append(1, ' ').append(ipv6);
  } else {
    std::fprintf(stderr, "tolvanex-emulator: HiSLIP not available: %s\n", error.c_str());
  }

  std::printf("tolvanex-emulator ready: %s\n", resources.c_str());
  // stdout is usually fully buffered when it goes to a pipe, and main() blocks next, so without
  // the flush a program waiting for the ready line might not see it.
  std::fflush(stdout);

  // Holds the main thread until a request to stop arrives; the text returned is printed as the
  // reason at the end.
  const char* received = termination.wait();

#ifdef TVX_HAVE_VXI11
  // The servers are stopped explicitly while the log and the instrument still exist, as the
  // instrument requires of its front ends.
  if (vxi11) vxi11->stop();
#endif
  hislipServer.stop();
  socketServer.stop();
  std::fprintf(stderr, "tolvanex-emulator: stopped (%s)\n", received);
  return 0;
}
