/*
 * Turns HiSLIP messages into bytes and back. Sending builds header and payload in one buffer and
 * passes it to the socket layer. Receiving goes through MessageReader, which fills a fixed buffer,
 * cuts messages out of it and keeps its progress in members, so a call that times out can be
 * repeated and resumes where it stopped. A reader therefore has to stay with one socket.
 */
#include "hislip_proto.h"

#include <algorithm>
#include <cstring>

namespace tvx::hislip {
namespace {

// Both the size of the receive buffer and the payload remainder from which bytes bypass that
// buffer.
constexpr size_t kReadPiece = 64 * 1024;

// Writes the low `bytes` bytes of `value`, last one first: 0x0100 in 4 bytes becomes 00 00 01 00.
// Higher bits are dropped.
void putBig(uint8_t* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<uint8_t>(value);
}

uint64_t getBig(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | in[i];
  return value;
}

// Indexed by the numeric value of Type, so the order must match the enum. Its length also sets
// what isKnownType() accepts.
constexpr const char* kTypeNames[] = {
    "Initialize", "InitializeResponse", "FatalError", "Error", "AsyncLock", "AsyncLockResponse", "Data", "DataEnd",
    "DeviceClearComplete", "DeviceClearAcknowledge", "AsyncRemoteLocalControl", "AsyncRemoteLocalResponse",
    "Trigger", "Interrupted", "AsyncInterrupted", "AsyncMaximumMessageSize", "AsyncMaximumMessageSizeResponse",
    "AsyncInitialize", "AsyncInitializeResponse", "AsyncDeviceClear", "AsyncServiceRequest", "AsyncStatusQuery",
    "AsyncStatusResponse", "AsyncDeviceClearAcknowledge", "AsyncLockInfo", "AsyncLockInfoResponse",
};

// A wake-up from another thread counts as Closed, so callers treat it like a connection that has
// ended.
Received fromIo(oncrpc::IoResult result) {
  switch (result) {
    case oncrpc::IoResult::Ok: return Received::Ok;
    case oncrpc::IoResult::Timeout: return Received::Timeout;
    case oncrpc::IoResult::Closed:
    case oncrpc::IoResult::Woken: return Received::Closed;
    case oncrpc::IoResult::Error: break;
  }
  return Received::Error;
}

}  // namespace

void encodeHeader(const Header& header, uint8_t out[kHeaderSize]) {
  out[0] = 'H';
  out[1] = 'S';
  out[2] = static_cast<uint8_t>(header.type);
  out[3] = header.control;
  putBig(out + 4, header.parameter, 4);
  putBig(out + 8, header.length, 8);
}

// Checks the two prologue bytes and nothing else: an unknown type number is passed on for the
// caller to judge.
bool decodeHeader(const uint8_t in[kHeaderSize], Header& out) {
  if (in[0] != 'H' || in[1] != 'S') return false;
  out.type = static_cast<Type>(in[2]);
  out.control = in[3];
  out.parameter = static_cast<uint32_t>(getBig(in + 4, 4));
  out.length = getBig(in + 8, 8);
  return true;
}

std::string encodeMessage(Type type, uint8_t control, uint32_t parameter, std::string_view payload) {
  std::string bytes(kHeaderSize + payload.size(), '\0');
  encodeHeader({.type = type, .control = control, .parameter = parameter, .length = payload.size()},
               reinterpret_cast<uint8_t*>(bytes.data()));
  if (!payload.empty()) std::memcpy(bytes.data() + kHeaderSize, payload.data(), payload.size());
  return bytes;
}

std::string encodeSize(uint64_t size) {
  std::string bytes(8, '\0');
  putBig(reinterpret_cast<uint8_t*>(bytes.data()), size, 8);
  return bytes;
}

// `size` keeps its old value when the payload is not exactly 8 bytes long.
bool decodeSize(std::string_view payload, uint64_t& size) {
  if (payload.size() != 8) return false;
  size = getBig(reinterpret_cast<const uint8_t*>(payload.data()), 8);
  return true;
}

bool isKnownType(uint8_t type) { return type < std::size(kTypeNames); }

const char* typeName(Type type) {
  const auto index = static_cast<uint8_t>(type);
  return isKnownType(index) ? kTypeNames[index] : "vendor-specific or unknown";
}

MessageReader::MessageReader() : buffer_(kReadPiece, '\0') {}

Received MessageReader::receive(int fd, Deadline deadline, int wakeFd) {
  if (head_ == tail_) head_ = tail_ = 0;
  // Space is reclaimed only when the buffer is full to its end. With head_ at 65530 the last six
  // bytes move to the front and tail_ becomes 6. next() calls this with less than a header
  // pending, so there is room afterwards.
  if (tail_ == buffer_.size()) {
    std::memmove(buffer_.data(), buffer_.data() + head_, tail_ - head_);
    tail_ -= head_;
    head_ = 0;
  }
  size_t got = 0;
  const Received r = fromIo(oncrpc::receiveBlocking(fd, buffer_.data() + tail_, buffer_.size() - tail_, got,
                                                    deadline, timeoutSetMs_, false, wakeFd));
  // Counted before the result is looked at, so bytes that came in ahead of a timeout are kept.
  tail_ += got;
  return r;
}

Received MessageReader::next(int fd, Deadline deadline, uint64_t maxPayload, Message& out, int wakeFd) {
  if (!partial_) {
    while (tail_ - head_ < kHeaderSize) {
      const Received r = receive(fd, deadline, wakeFd);
      if (r != Received::Ok) return r;
    }
    // On failure head_ stays where it is, so a further call meets the same bad header again.
    if (!decodeHeader(reinterpret_cast<const uint8_t*>(buffer_.data() + head_), current_.header)) {
      return Received::BadHeader;
    }
    head_ += kHeaderSize;
    current_.payload.clear();
    payloadGot_ = 0;
    dropping_ = current_.header.length > maxPayload;
    // The reservation is capped, so a huge announced length does not allocate memory before any
    // data has arrived.
    if (!dropping_) current_.payload.reserve(static_cast<size_t>(std::min<uint64_t>(current_.header.length, kReadPiece)));
    partial_ = true;
  }
  const uint64_t length = current_.header.length;
  while (payloadGot_ < length) {
    if (head_ == tail_) {
      const uint64_t left = length - payloadGot_;
      if (!dropping_ && left >= kReadPiece) {
        // A long payload goes straight into the message, in one waiting call.
        const size_t at = current_.payload.size();
        current_.payload.resize(at + static_cast<size_t>(left));
        size_t got = 0;
        const Received r = fromIo(oncrpc::receiveBlocking(fd, current_.payload.data() + at, static_cast<size_t>(left),
                                                          got, deadline, timeoutSetMs_, true, wakeFd));
        // Shrinks to what really came, so the payload size matches payloadGot_ again and a
        // repeated call appends at the right place.
        current_.payload.resize(at + got);
        payloadGot_ += got;
        if (r != Received::Ok) return r;
        continue;
      }
      const Received r = receive(fd, deadline, wakeFd);
      if (r != Received::Ok) return r;
    }
    // Stops at the end of this payload; bytes of a following message stay in the buffer for the
    // next call.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(tail_ - head_, length - payloadGot_));
    if (!dropping_) current_.payload.append(buffer_, head_, take);
    head_ += take;
    payloadGot_ += take;
  }
  partial_ = false;
  // `out` is written only once the message is complete. After TooLarge it has the header and an
  // empty payload.
  out.header = current_.header;
  out.payload = std::move(current_.payload);
  current_.payload = std::string();
  return dropping_ ? Received::TooLarge : Received::Ok;
}

oncrpc::IoResult sendMessage(int fd, Type type, uint8_t control, uint32_t parameter, std::string_view payload,
                             Deadline deadline, int wakeFd) {
  const std::string bytes = encodeMessage(type, control, parameter, payload);
  return oncrpc::sendAll(fd, bytes.data(), bytes.size(), deadline, wakeFd);
}

}  // namespace tvx::hislip
