/*
 * Frames byte strings as RPC records and reassembles them from a stream that may be cut anywhere.
 * feed() collects a four-byte header, then copies that fragment's payload into current_, and
 * queues finished records for takeRecord() to hand out in arrival order. Its position lives in
 * members, so headers and payloads may span several feeds.
 */
#include "record.h"

#include <algorithm>

namespace tvx::oncrpc {

std::string encodeRecord(const std::string& payload, size_t maxFragment) {
  std::string out;
  appendRecord(out, payload, maxFragment);
  return out;
}

void appendRecord(std::string& out, const std::string& payload, size_t maxFragment) {
  // At least 1 so that the loop advances, at most 31 bits because the top header bit is the
  // last-fragment flag.
  maxFragment = std::clamp<size_t>(maxFragment, 1, 0x7FFFFFFFu);
  out.reserve(out.size() + payload.size() + 4 * (payload.size() / maxFragment + 1));
  size_t offset = 0;
  // The body runs at least once, so an empty payload still yields a header. Ten bytes with
  // maxFragment 4 become fragments of 4, 4 and 2, 22 bytes in all.
  do {
    const size_t n = std::min(maxFragment, payload.size() - offset);
    const bool last = offset + n == payload.size();
    const uint32_t header = static_cast<uint32_t>(n) | (last ? kLastFragmentBit : 0u);
    const char bytes[4] = {static_cast<char>(header >> 24), static_cast<char>(header >> 16),
                           static_cast<char>(header >> 8), static_cast<char>(header)};
    out.append(bytes, 4);
    out.append(payload, offset, n);
    offset += n;
  } while (offset < payload.size());
}

RecordParser::State RecordParser::feed(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (state_ == State::Ok && size > 0) {
    if (fragmentLeft_ == 0 && headerFill_ < 4) {
      header_[headerFill_++] = *p++;
      --size;
      if (headerFill_ < 4) continue;
      const uint32_t header = (uint32_t{header_[0]} << 24) | (uint32_t{header_[1]} << 16) |
                              (uint32_t{header_[2]} << 8) | uint32_t{header_[3]};
      fragmentLeft_ = header & ~kLastFragmentBit;
      lastFragment_ = (header & kLastFragmentBit) != 0;
      inRecord_ = true;
      if (fragmentLeft_ > maxFragment_) {
        state_ = State::FragmentTooLarge;
        break;
      }
      // Checks the announced length before its bytes are stored.
      if (current_.size() + fragmentLeft_ > maxRecord_) {
        state_ = State::RecordTooLarge;
        break;
      }
    } else {
      const size_t n = std::min(fragmentLeft_, size);
      current_.append(reinterpret_cast<const char*>(p), n);
      p += n;
      size -= n;
      fragmentLeft_ -= n;
    }
    // Also reached straight after a header, so a zero-length fragment completes without further
    // input.
    if (headerFill_ == 4 && fragmentLeft_ == 0) {
      headerFill_ = 0;
      if (lastFragment_) {
        records_.push_back(std::move(current_));
        current_.swap(spare_);
        current_.clear();
        inRecord_ = false;
      }
    }
  }
  return state_;
}

std::string RecordParser::takeRecord() {
  if (records_.empty()) return {};
  std::string record = std::move(records_.front());
  records_.pop_front();
  return record;
}

bool RecordParser::takeRecord(std::string& into) {
  if (records_.empty()) return false;
  into.swap(records_.front());
  // The queue's front now holds the caller's old buffer; keep it for feed() to reuse.
  spare_.swap(records_.front());
  records_.pop_front();
  return true;
}

}  // namespace tvx::oncrpc
