// Reading a 100 MB definite block from the emulator over raw socket: the
// driver (ReadBinaryDataBlock) next to a bare socket client reading the same
// block, in MB/s (goal: the driver reaches 90% of the bare client). A second
// bare client gives its buffer the same huge-page advice as the driver, so the
// cost of the driver's ioSegmentSize chunking shows on its own. Then how
// much a 100 MB file transfer in each direction raises the memory high-water
// mark: near ioSegmentSize, not the file size, which the same block read into
// memory shows as the yardstick.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "attributes.h"
#include "bench_stats.h"
#include "binblock.h"
#include "filetransfer.h"
#include "instrument.h"
#include "io_primitives.h"
#include "lifecycle.h"
#include "session.h"
#include "socket_server.h"

namespace {

constexpr uint64_t kBlockBytes = 100ull << 20;
constexpr char kQuery[] = "TRAC:DATA?";
// "Near ioSegmentSize": a few segments' worth, far below the block's size.
constexpr int kSegmentsNear = 4;

struct Emulator {
  std::unique_ptr<tvx::emu::Instrument> instrument = tvx::emu::Instrument::create();
  tvx::emu::SocketServer server{*instrument, "127.0.0.1", 0};
  Emulator() {
    std::string error;
    if (!server.start(error)) std::fprintf(stderr, "emulator: %s\n", error.c_str());
    instrument->script().answerRepeat(kQuery, kBlockBytes, 'A', true);
    instrument->script().answerRepeat("MMEM:DATA?", kBlockBytes, 'B', true);
  }
};

Emulator& SharedEmulator() {
  static Emulator emulator;
  return emulator;
}

const ZrCoreAttribute* const* EngineTable() {
  static const std::vector<const ZrCoreAttribute*> table = [] {
    std::vector<const ZrCoreAttribute*> rows;
    for (const ZrCoreAttribute& row : kZrEngineAttributes) rows.push_back(&row);
    rows.push_back(nullptr);
    return rows;
  }();
  return table.data();
}

ViSession OpenSession() {
  ZrSessionDefaults defaults;
  defaults.visaTimeout = 20000;
  ViSession handle = 0;
  const std::string resource = SharedEmulator().server.resourceString();
  if (ZrCore_CreateSession(resource.c_str(), "tolvanex", "", EngineTable(), defaults, &handle) < 0) return 0;
  return handle;
}

void CloseSession(ViSession handle) {
  ZrCore_CloseVisaSessions(handle);
  ZrCore_DisposeSession(handle);
}

double gDriverMBps = 0, gBareMBps = 0, gAdvisedMBps = 0;
double gRatio = 0, gAdvisedRatio = 0;
double gDriverCpuMs = 0, gBareCpuMs = 0, gAdvisedCpuMs = 0;
long gMemoryKb = -1, gToFileKb = -1, gFromFileKb = -1;

double MBps(uint64_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One block through the driver: the query and ReadBinaryDataBlock.
bool DriverRead(ViSession handle) {
  ZrBuffer data;
  ViInt64 length = 0;
  ViInt32 kind = 0;
  return ZrCore_Write(handle, kQuery) >= 0 && ReadBinaryDataBlock(handle, VI_TRUE, &kind, data, length) >= 0 &&
         static_cast<uint64_t>(length) == kBlockBytes;
}

// What a minimal client does: one recv loop into one fresh buffer, as the
// driver allocates one per block.
bool BareRead(int fd, bool advised) {
  const std::string query = std::string(kQuery) + "\n";
  if (send(fd, query.data(), query.size(), 0) != static_cast<ssize_t>(query.size())) return false;
  char header[16] = {};
  if (recv(fd, header, 2, MSG_WAITALL) != 2 || header[0] != '#') return false;
  const int digits = header[1] - '0';
  if (digits < 1 || digits > 9 || recv(fd, header, static_cast<size_t>(digits), MSG_WAITALL) != digits) return false;
  header[digits] = 0;
  const size_t length = std::strtoull(header, nullptr, 10);
  std::unique_ptr<char[]> buffer(new char[length + 1]);
  if (advised) ZrCoreInt_AdviseHugePages(buffer.get(), length + 1);
  size_t got = 0;
  while (got < length + 1) {
    const ssize_t n = recv(fd, buffer.get() + got, length + 1 - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return length == kBlockBytes && buffer[length] == '\n';
}

int ConnectBare() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(SharedEmulator().server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

enum Client { kDriver, kBare, kBareAdvised, kClients };
constexpr const char* kClientNames[kClients] = {"driver", "bare socket", "bare socket with huge-page advice"};

// The clients take turns on the same emulator, the one to go first rotating,
// so a busy machine slows all alike. Each round gives ratios of neighbours;
// the median ratio over the rounds is the verdict.
void BM_BlockRead100MB(benchmark::State& state) {
  const ViSession handle = OpenSession();
  const int fd = ConnectBare();
  if (handle == 0 || fd < 0) {
    state.SkipWithError("no connection to the emulator");
    if (handle) CloseSession(handle);
    if (fd >= 0) close(fd);
    return;
  }
  std::vector<double> rates[kClients], cpu[kClients], ratios, advisedRatios;
  int first = 0;
  for (auto _ : state) {
    double rate[kClients] = {};
    for (int turn = 0; turn < kClients; ++turn) {
      const int client = (first + turn) % kClients;
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = tvx::bench::threadCpuSeconds();
      const bool ok = client == kDriver ? DriverRead(handle) : BareRead(fd, client == kBareAdvised);
      if (!ok) {
        static const std::string failed[kClients] = {"driver block read failed", "bare block read failed",
                                                     "advised bare block read failed"};
        state.SkipWithError(failed[client].c_str());
        break;
      }
      rate[client] = MBps(kBlockBytes, SecondsSince(start));
      cpu[client].push_back(1e3 * (tvx::bench::threadCpuSeconds() - cpuStart));
    }
    if (rate[kDriver] <= 0 || rate[kBare] <= 0 || rate[kBareAdvised] <= 0) break;
    first = (first + 1) % kClients;
    for (int client = 0; client < kClients; ++client) rates[client].push_back(rate[client]);
    ratios.push_back(rate[kDriver] / rate[kBare]);
    advisedRatios.push_back(rate[kDriver] / rate[kBareAdvised]);
  }
  close(fd);
  CloseSession(handle);
  state.SetBytesProcessed(static_cast<int64_t>(kClients * kBlockBytes * state.iterations()));
  gDriverMBps = tvx::bench::median(rates[kDriver]);
  gBareMBps = tvx::bench::median(rates[kBare]);
  gAdvisedMBps = tvx::bench::median(rates[kBareAdvised]);
  gRatio = tvx::bench::median(ratios);
  gAdvisedRatio = tvx::bench::median(advisedRatios);
  gDriverCpuMs = tvx::bench::median(cpu[kDriver]);
  gBareCpuMs = tvx::bench::median(cpu[kBare]);
  gAdvisedCpuMs = tvx::bench::median(cpu[kBareAdvised]);
  state.counters["driver_MB/s"] = gDriverMBps;
  state.counters["bare_MB/s"] = gBareMBps;
  state.counters["bare_advised_MB/s"] = gAdvisedMBps;
  state.counters["ratio_%"] = 100.0 * gRatio;
  state.counters["advised_ratio_%"] = 100.0 * gAdvisedRatio;
}
BENCHMARK(BM_BlockRead100MB)->Unit(benchmark::kMillisecond)->Iterations(21);

long MaxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs one transfer on a fresh session in a child process and answers how
// much it raised the child's high-water mark, in KB (-1 on failure). The
// session is opened and used once before, so only the transfer counts.
template <typename Transfer>
long TransferHighWaterKb(Transfer transfer) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    long growth = -1;
    const ViSession handle = OpenSession();
    if (handle != 0 && ZrCore_Write(handle, "*CLS") == VI_SUCCESS) {
      const long before = MaxRssKb();
      if (transfer(handle)) growth = MaxRssKb() - before;
    }
    if (handle) CloseSession(handle);
    (void)!write(pipeFds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipeFds[1]);
  long growth = -1;
  if (read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

void BM_FileTransferHighWater(benchmark::State& state) {
  SharedEmulator();
  const std::string path = "/tmp/tvx_bench_block_" + std::to_string(getpid()) + ".bin";
  long memoryKb = -1;
  long toFileKb = -1;
  long fromFileKb = -1;
  for (auto _ : state) {
    // The yardstick: the same block read into memory raises the mark by its size.
    memoryKb = TransferHighWaterKb([](ViSession handle) { return DriverRead(handle); });
    toFileKb = TransferHighWaterKb(
        [&](ViSession handle) { return ZrCore_ReadFileFromInstrument(handle, "big.bin", path.c_str()) == VI_SUCCESS; });
    fromFileKb = TransferHighWaterKb(
        [&](ViSession handle) { return ZrCore_WriteFileToInstrument(handle, path.c_str(), "copy.bin") == VI_SUCCESS; });
  }
  std::remove(path.c_str());
  if (memoryKb < 0 || toFileKb < 0 || fromFileKb < 0) state.SkipWithError("transfer failed");
  gMemoryKb = memoryKb;
  gToFileKb = toFileKb;
  gFromFileKb = fromFileKb;
  state.counters["memory_peak_KB"] = static_cast<double>(memoryKb);
  state.counters["toFile_peak_KB"] = static_cast<double>(toFileKb);
  state.counters["fromFile_peak_KB"] = static_cast<double>(fromFileKb);
  state.counters["file_KB"] = static_cast<double>(kBlockBytes / 1024);
  state.counters["ioSegmentSize_KB"] = 100000.0 / 1024;
}
BENCHMARK(BM_FileTransferHighWater)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gRatio > 0) {
    std::printf(
        "block read, medians of rounds taken in turn: driver %.0f MB/s, bare socket %.0f MB/s, ratio %.1f%% "
        "(goal: at least 90%%: %s)\n",
        gDriverMBps, gBareMBps, 100.0 * gRatio, gRatio >= 0.9 ? "met" : "NOT met");
    std::printf("block read, like for like: bare socket with the driver's huge-page advice %.0f MB/s, driver at %.1f%% "
                "of it (what the ioSegmentSize chunking costs)\n",
                gAdvisedMBps, 100.0 * gAdvisedRatio);
  }
  if (gDriverCpuMs > 0 && gBareCpuMs > 0)
    std::printf("block read, processor time of the reading thread per 100 MB (medians): driver %.1f ms, bare socket "
                "%.1f ms, bare socket with advice %.1f ms\n",
                gDriverCpuMs, gBareCpuMs, gAdvisedCpuMs);
  if (gMemoryKb >= 0 && gToFileKb >= 0 && gFromFileKb >= 0) {
    const double segmentKb = 100000.0 / 1024;
    const bool near = gToFileKb <= kSegmentsNear * segmentKb && gFromFileKb <= kSegmentsNear * segmentKb;
    std::printf(
        "100 MB block, growth of the high-water mark: into memory +%ld KB, into a file +%ld KB, from a file +%ld KB "
        "(ioSegmentSize %.0f KB; goal: the transfers at most %d segments: %s)\n",
        gMemoryKb, gToFileKb, gFromFileKb, segmentKb, kSegmentsNear, near ? "met" : "NOT met");
  }
  return 0;
}
