// Record marking for ONC RPC over TCP (RFC 5531 section 11): each record is a
// run of fragments, each behind a 4-byte header whose top bit marks the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace tvx::oncrpc {

constexpr uint32_t kLastFragmentBit = 0x80000000u;
constexpr size_t kDefaultMaxFragment = 16u * 1024 * 1024;
constexpr size_t kDefaultMaxRecord = 32u * 1024 * 1024;

// `payload` as one record, split into fragments of at most `maxFragment` bytes.
std::string encodeRecord(const std::string& payload, size_t maxFragment = kDefaultMaxFragment);
// The same, appended to `out`.
void appendRecord(std::string& out, const std::string& payload, size_t maxFragment = kDefaultMaxFragment);

// Incremental parser: feed it what the socket gave, take out whole records.
// Oversized fragments or records make it fail for good instead of allocating.
class RecordParser {
 public:
  enum class State { Ok, FragmentTooLarge, RecordTooLarge };

  explicit RecordParser(size_t maxFragment = kDefaultMaxFragment, size_t maxRecord = kDefaultMaxRecord)
      : maxFragment_(maxFragment), maxRecord_(maxRecord) {}

  State feed(const void* data, size_t size);
  bool hasRecord() const { return !records_.empty(); }
  std::string takeRecord();
  // The next record swapped into `into`, whose old storage is kept for the
  // records to come: a steady exchange allocates nothing. False when none.
  bool takeRecord(std::string& into);
  State state() const { return state_; }
  // True while a record has started but is not complete.
  bool midRecord() const { return headerFill_ > 0 || fragmentLeft_ > 0 || !current_.empty() || inRecord_; }

 private:
  size_t maxFragment_, maxRecord_;
  State state_ = State::Ok;
  uint8_t header_[4] = {};
  size_t headerFill_ = 0;
  size_t fragmentLeft_ = 0;
  bool lastFragment_ = false;
  bool inRecord_ = false;
  std::string current_;
  std::string spare_;
  std::deque<std::string> records_;
};

}  // namespace tvx::oncrpc
