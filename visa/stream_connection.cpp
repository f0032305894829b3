#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os_socket.h"
#include "transports.h"

namespace tvx::visa {
namespace {

// Large enough that a long response arrives in few system calls.
constexpr size_t kReadBufferSize = 64 * 1024;
// What a device clear drops at most, so a peer that never stops sending cannot hold it.
constexpr size_t kMaxClearDrain = 16 * kReadBufferSize;
constexpr char kStatusByteQuery[] = "*STB?\n";
constexpr size_t kMaxStatusByteAnswer = 32;

}  // namespace

ViStatus waitReady(int fd, short events, int wakeFd, Deadline deadline) {
  for (;;) {
    os::PollEntry fds[2] = {{fd, events, 0}, {wakeFd, os::kPollIn, 0}};
    const int n = os::poll(fds, 2, deadline.pollTimeout());
    if (n == 0) return VI_ERROR_TMO;
    if (n < 0) {
      if (os::isInterrupted(os::lastError())) continue;
      return VI_ERROR_IO;
    }
    if (fds[1].revents & os::kPollIn) return VI_ERROR_ABORT;
    if (fds[0].revents) return VI_SUCCESS;
  }
}

StreamConnection::StreamConnection() : buffer_(kReadBufferSize) {}

ViStatus StreamConnection::write(const ViByte* data, size_t count, bool end, ViUInt32 timeoutMs, size_t& written) {
  written = 0;
  if (count == 0) return VI_SUCCESS;
  return sendBytes(data, count, Deadline::afterMs(timeoutMs), written);
}

ViStatus StreamConnection::read(ViByte* buffer, size_t count, const ReadSettings& settings, size_t& received,
                                ReadEnd& why) {
  return readUntil(buffer, count, settings, 0, received, why);
}

namespace {

// Where a read stops inside `bytes`: the length to take and why, or `take ==
// size` and no stop.
struct Stop {
  size_t take;
  bool stopped;
  ReadEnd why;
};

Stop findStop(const ViByte* bytes, size_t size, const ReadSettings& settings, ViByte endMask) {
  Stop stop{.take = size, .stopped = false, .why = ReadEnd::MaxCount};
  if (settings.termCharEnabled) {
    if (const void* hit = std::memchr(bytes, settings.termChar, size)) {
      stop = {.take = static_cast<size_t>(static_cast<const ViByte*>(hit) - bytes) + 1, .stopped = true,
              .why = ReadEnd::TermChar};
    }
  }
  if (endMask != 0) {
    for (size_t i = 0; i < stop.take; ++i) {
      if (bytes[i] & endMask) {
        // The termination character wins when both fall on the same byte.
        if (!(stop.stopped && i + 1 == stop.take)) stop.why = ReadEnd::End;
        stop.take = i + 1;
        stop.stopped = true;
        break;
      }
    }
  }
  return stop;
}

}  // namespace

ViStatus StreamConnection::readUntil(ViByte* buffer, size_t count, const ReadSettings& settings, ViByte endMask,
                                     size_t& received, ReadEnd& why) {
  received = 0;
  why = ReadEnd::MaxCount;
  const Deadline deadline = Deadline::afterMs(settings.timeoutMs);
  const bool scanned = settings.termCharEnabled || endMask != 0;
  for (;;) {
    if (head_ < tail_ && received < count) {
      const ViByte* source = buffer_.data() + head_;
      const Stop stop = findStop(source, std::min(tail_ - head_, count - received), settings, endMask);
      std::memcpy(buffer + received, source, stop.take);
      received += stop.take;
      head_ += stop.take;
      if (stop.stopped) {
        why = stop.why;
        return VI_SUCCESS;
      }
    }
    if (received == count) {
      why = ReadEnd::MaxCount;
      return VI_SUCCESS;
    }
    head_ = tail_ = 0;
    const size_t wanted = count - received;
    if (count >= buffer_.size()) {
      // A large read goes straight into the caller's buffer, also for the rest
      // after buffered bytes, so that the next large read starts on an empty
      // buffer again. Where a stop can fall inside it, no more comes in than
      // the read buffer can keep of what follows the stop.
      ViByte* target = buffer + received;
      size_t got = 0;
      const ViStatus status = scanned ? receiveBytes(target, std::min(wanted, buffer_.size()), deadline, got)
                                      : receiveFill(target, wanted, deadline, got);
      if (status < 0) return status;
      const Stop stop = scanned ? findStop(target, got, settings, endMask)
                                : Stop{.take = got, .stopped = false, .why = ReadEnd::MaxCount};
      received += stop.take;
      if (stop.stopped) {
        tail_ = got - stop.take;
        std::memcpy(buffer_.data(), target + stop.take, tail_);
        why = stop.why;
        return VI_SUCCESS;
      }
      continue;
    }
    size_t got = 0;
    const ViStatus status = receiveBytes(buffer_.data(), buffer_.size(), deadline, got);
    if (status < 0) return status;
    tail_ = got;
  }
}

ViStatus StreamConnection::readStatusByte(ViUInt16& stb, ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  size_t written = 0;
  ViStatus status = write(reinterpret_cast<const ViByte*>(kStatusByteQuery), sizeof kStatusByteQuery - 1, true,
                          deadline.remainingMs(), written);
  if (status < 0) return status;
  ViByte answer[kMaxStatusByteAnswer + 1] = {};
  size_t received = 0;
  ReadEnd why = ReadEnd::End;
  const ReadSettings line{.termCharEnabled = true, .termChar = '\n', .timeoutMs = deadline.remainingMs()};
  status = read(answer, kMaxStatusByteAnswer, line, received, why);
  if (status < 0) return status;
  if (why != ReadEnd::TermChar) return VI_ERROR_IO;
  // IEEE 488.2 NR1: optional sign, digits, then only white space.
  const char* text = reinterpret_cast<const char*>(answer);
  char* rest = nullptr;
  errno = 0;
  const long value = std::strtol(text, &rest, 10);
  if (rest == text || errno != 0 || value < 0 || value > 255) return VI_ERROR_IO;
  for (; *rest != '\0'; ++rest) {
    if (*rest != '\r' && *rest != '\n' && *rest != ' ' && *rest != '\t') return VI_ERROR_IO;
  }
  stb = static_cast<ViUInt16>(value);
  return VI_SUCCESS;
}

ViStatus StreamConnection::clear(ViUInt32 timeoutMs) {
  head_ = tail_ = 0;
  for (size_t dropped = 0; dropped < kMaxClearDrain;) {
    const size_t n = receivePending(buffer_.data(), buffer_.size());
    if (n == 0) break;
    dropped += n;
  }
  return VI_SUCCESS;
}

ViStatus StreamConnection::waitForServiceRequest(ViUInt32 timeoutMs) {
  const Deadline deadline = Deadline::afterMs(timeoutMs);
  for (;;) {
    os::PollEntry wake = {wakeFd(), os::kPollIn, 0};
    const int n = os::poll(&wake, 1, deadline.pollTimeout());
    if (n > 0) return VI_ERROR_ABORT;
    if (n == 0) return VI_ERROR_TMO;
    if (!os::isInterrupted(os::lastError())) return VI_ERROR_SYSTEM_ERROR;
  }
}

}  // namespace tvx::visa
