/*
 * Appends one text line per operation to a file that stays open for the trace object's lifetime. A
 * Start has to be built just before the operation, because record takes the line's timestamp and
 * duration from it once the status is known. record formats the line privately and locks the mutex
 * only to write it.
 */
#include "visa_trace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "os_file.h"
#include "os_time.h"


std::shared_ptr<ZrVisaTrace> ZrVisaTrace::open(const std::string& path, Describe describe, std::string& error) {
  // Appending: a trace never overwrites what a file already holds.
  std::FILE* file = tvx::os::openFile(path.c_str(), "ae");
  if (!file) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not reach it; from here the object owns
  // the file and its destructor closes it.
  return std::shared_ptr<ZrVisaTrace>(new ZrVisaTrace(file, path, describe));
}

ZrVisaTrace::~ZrVisaTrace() { std::fclose(file_); }

std::string ZrCoreInt_EscapeTraceData(const void* data, size_t count, size_t maxBytes) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string text;
  const size_t shown = count < maxBytes ? count : maxBytes;
  text.reserve(shown + 8);
  for (size_t i = 0; i < shown; ++i) {
    const unsigned char c = bytes[i];
    switch (c) {
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      case '\\': text += "\\\\"; break;
      case '"': text += "\\\""; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          text += static_cast<char>(c);
        } else {
          // Backslash, x, two digits and the terminator: byte 0xE9 becomes \xE9 and fills all
          // five.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          text += hex;
        }
    }
  }
  return text;
}

void ZrVisaTrace::record(const Start& start, const char* operation, const std::string& arguments, ViStatus status,
                         const void* data, size_t count) {
  // Taken first, so that formatting and waiting for the lock do not count towards the duration.
  const auto end = std::chrono::steady_clock::now();
  // Whole microseconds, written as integers: a caller's comma-decimal locale
  // must not change the trace's number form.
  const long long elapsed = std::chrono::duration_cast<std::chrono::microseconds>(end - start.steady).count();
  const long long us = elapsed < 0 ? 0 : elapsed;
  const auto sinceEpoch = start.wall.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
  const long micros =
      static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() % 1000000);
  const std::tm utc = tvx::os::utcCalendar(seconds);
  char when[40];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &utc);

  // Zero-filled, so a describe_ call that writes nothing leaves an empty name, which becomes
  // UNKNOWN below.
  char description[VI_FIND_BUFLEN + 1] = {};
  describe_(VI_NULL, status, description);
  // Keeps the text before the first colon, or all of it if there is none.
  std::string name(description, strcspn(description, ":"));
  if (name.compare(0, 3, "VI_") != 0) name = "UNKNOWN";

  char head[96];
  std::snprintf(head, sizeof head, "%s.%06ldZ ", when, micros < 0 ? 0 : micros);
  char tail[96];
  // 1052 us gives 1 and 52, printed as 1.052 ms.
  std::snprintf(tail, sizeof tail, ") -> 0x%08lX %s %lld.%03lld ms",
                static_cast<unsigned long>(static_cast<ViUInt32>(status)), name.c_str(), us / 1000, us % 1000);
  std::string line = head;
  line += operation;
  line += '(';
  line += arguments;
  line += tail;
  if (data) {
    line += " data " + std::to_string(count) + " \"" + ZrCoreInt_EscapeTraceData(data, count, kZrTraceDataMax) + '"';
    if (count > kZrTraceDataMax) line += "...";
  }
  line += '\n';
  // One write under the lock keeps lines from different threads whole; the flush hands each to the
  // system before record returns.
  std::lock_guard<std::mutex> guard(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}
