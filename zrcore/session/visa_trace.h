// The I/O trace of a session: one line per VISA operation, appended to a file,
//   2026-12-21T17:40:01.123456Z viWrite(vi=2, count=6) -> 0x00000000 VI_SUCCESS 0.052 ms data 6 "*IDN?\n"
// time (UTC, microseconds), operation and arguments, status in hexadecimal and
// by name, duration, and for reads and writes the bytes moved: printable ASCII
// as it is, \n \r \t \\ \" and \xHH for the rest, cut after kZrTraceDataMax
// bytes with "..." after the closing quote (the count is always the full one).
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "vitypes.h"

constexpr size_t kZrTraceDataMax = 200;

class ZrVisaTrace {
 public:
  // The library's viStatusDesc, which names the statuses in the trace.
  using Describe = ViStatus(TVX_VISA_CALL*)(ViObject vi, ViStatus status, ViChar desc[]);
  // Opens `path` for appending; on failure `error` says why.
  static std::shared_ptr<ZrVisaTrace> open(const std::string& path, Describe describe, std::string& error);
  ~ZrVisaTrace();
  ZrVisaTrace(const ZrVisaTrace&) = delete;
  ZrVisaTrace& operator=(const ZrVisaTrace&) = delete;

  struct Start {
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point steady = std::chrono::steady_clock::now();
  };
  // One line; `data` (may be null) are the bytes written or read.
  void record(const Start& start, const char* operation, const std::string& arguments, ViStatus status,
              const void* data = nullptr, size_t count = 0);

  const std::string& path() const { return path_; }

 private:
  ZrVisaTrace(std::FILE* file, std::string path, Describe describe)
      : file_(file), path_(std::move(path)), describe_(describe) {}
  std::mutex mutex_;
  std::FILE* file_;
  std::string path_;
  Describe describe_;
};

// The bytes as the trace shows them (without quotes), at most `maxBytes` of them.
std::string ZrCoreInt_EscapeTraceData(const void* data, size_t count, size_t maxBytes);
