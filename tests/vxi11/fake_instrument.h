// A small stand-in for the emulator engine: fixed answers, queries that never
// answer, a dropping header, a settable status byte and a record of every
// write, so wire-level behaviour can be checked exactly.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "instrument.h"

namespace tvx::test {

// Simulates an instrument in memory: each client splits incoming bytes into messages, matches each
// whole message against scripted tables and queues the answer for its reader. One FakeInstrument
// holds the tables, logs and status byte shared by all its clients, while input and output buffers
// belong to each FakeClient. Code that needs both locks takes the client's first and the
// instrument's second; keep that order, or two threads can deadlock. Clients refer back to the
// instrument, so it must outlive them.
struct WriteRecord {
  size_t size;
  bool end;
};

class FakeInstrument : public emu::Instrument, public emu::Script {
 public:
  std::shared_ptr<emu::Client> connect(const std::string& clientName) override;
  // The instrument is its own script, so answers set through this reference land in the tables
  // that the clients consult.
  emu::Script& script() override { return *this; }
  std::vector<emu::LoggedMessage> log() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  void clearLog() override {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
  }
  void onServiceRequest(std::function<void()> callback) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // There is one callback slot: a later registration replaces the earlier one.
    srq_ = std::move(callback);
  }
  bool loadScript(const std::string&, std::string& error) override {
    error = "not supported";
    return false;
  }
  // Newer parts of the engine interface, declared without override so this
  // stand-in builds against either revision.
  uint64_t addServiceRequestListener(std::function<void()> callback) {
    // With a single slot the returned id is always 1, and removal ignores the id and empties the
    // slot.
    onServiceRequest(std::move(callback));
    return 1;
  }
  void removeServiceRequestListener(uint64_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    srq_ = nullptr;
  }
  bool loadScriptText(const std::string&, std::string& error) {
    error = "not supported";
    return false;
  }
  void setLogSink(std::function<void(const emu::LoggedMessage&)>) {}
  bool setting(const std::string&, std::string&) const { return false; }
  void setSetting(const std::string&, const std::string&) {}
  bool file(const std::string&, std::string&) const { return false; }
  void putFile(const std::string&, const std::string&) {}
  uint8_t statusByte() const { return stb; }
  void answerRepeat(const std::string&, uint64_t, char = 'A', bool = false) {}

  void raiseServiceRequest() {
    std::function<void()> cb;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Copied under the lock but called after it is released, because a callback that registers,
      // removes or reads the log would otherwise block on this non-recursive mutex.
      cb = srq_;
    }
    if (cb) cb();
  }

  // Adds the newline that ends a normal answer; answerRaw stores the bytes exactly as given.
  void answer(const std::string& query, const std::string& text) override { answerRaw(query, text + "\n"); }
  void answerBlock(const std::string&, const std::string&, bool) override {}
  void answerRaw(const std::string& query, const std::string& bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[query] = bytes;
  }
  void completeAfter(const std::string&, int) override {}
  void injectError(const std::string&, int, const std::string&) override {}
  void neverAnswer(const std::string& query) override {
    std::lock_guard<std::mutex> lock(mutex_);
    never_.insert(query);
  }
  void dropConnectionOn(const std::string& header) override {
    std::lock_guard<std::mutex> lock(mutex_);
    drop_.insert(header);
  }
  // Forgets the scripted reactions only. The log, recorded writes, status byte, clear count and
  // callback stay.
  void clear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
    never_.clear();
    drop_.clear();
  }

  std::vector<WriteRecord> writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  uint8_t stb = 0;
  int clears = 0;

 private:
  friend class FakeClient;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::set<std::string> never_, drop_;
  std::vector<emu::LoggedMessage> log_;
  std::vector<WriteRecord> writes_;
  std::function<void()> srq_;
};

class FakeClient : public emu::Client {
 public:
  FakeClient(FakeInstrument& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

  void write(const std::string& bytes, bool end) override {
    std::lock_guard<std::mutex> lock(mutex_);
    {
      std::lock_guard<std::mutex> o(owner_.mutex_);
      // Records the call as it arrived, before any splitting, so a test can see how a transfer was
      // cut into writes.
      owner_.writes_.push_back({bytes.size(), end});
    }
    input_ += bytes;
    size_t at;
    // Runs each complete line and keeps the rest for the next write. "A?\nB?\nC" executes A? and
    // B?; C waits unless end is set.
    while ((at = input_.find('\n')) != std::string::npos) {
      execute(input_.substr(0, at));
      input_.erase(0, at + 1);
    }
    // The end flag also finishes a message without a newline. The emptiness check keeps "*IDN?\n"
    // with end from running an extra empty message.
    if (end && !input_.empty()) {
      execute(input_);
      input_.clear();
    }
  }

  emu::ReadChunk read(size_t max, std::chrono::milliseconds timeout) override {
    std::unique_lock<std::mutex> lock(mutex_);
    emu::ReadChunk chunk;
    // The wait releases the client's lock, so a write from another thread can queue the answer
    // that ends it.
    if (!cv_.wait_for(lock, timeout, [&] { return !output_.empty() || dropped_; })) {
      chunk.timedOut = true;
      return chunk;
    }
    chunk.dropped = dropped_;
    if (output_.empty()) return chunk;
    std::string& front = output_.front();
    // Hands out at most max bytes of the oldest answer and never joins two answers. With max 4,
    // "abcdef\n" gives "abcd" without end, then "ef\n" with end.
    chunk.data = front.substr(0, max);
    front.erase(0, chunk.data.size());
    if (front.empty()) {
      chunk.end = true;
      output_.pop_front();
    }
    return chunk;
  }

  uint8_t statusByte() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adds 16 to the scripted status while an answer is waiting to be read.
    return static_cast<uint8_t>(owner_.stb | (output_.empty() ? 0 : 16));
  }
  void deviceClear() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Discards unfinished input and unread answers, but a requested drop stays in force.
    input_.clear();
    output_.clear();
    ++owner_.clears;
  }
  bool dropRequested() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
  }

 private:
  // Called with the client's lock held, since it changes dropped_ and output_. Drop entries win
  // over never-answer entries, which win over answers; a message found in no table is logged and
  // gets no reply.
  void execute(const std::string& message) {
    std::lock_guard<std::mutex> o(owner_.mutex_);
    owner_.log_.push_back({message, name_});
    if (owner_.drop_.count(message)) {
      dropped_ = true;
    } else if (owner_.never_.count(message) == 0) {
      auto it = owner_.answers_.find(message);
      if (it != owner_.answers_.end()) output_.push_back(it->second);
    }
    cv_.notify_all();
  }

  FakeInstrument& owner_;
  std::string name_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string input_;
  std::deque<std::string> output_;
  bool dropped_ = false;
};

// Defined down here because make_shared needs the complete FakeClient, and inline because several
// sources may include the header.
inline std::shared_ptr<emu::Client> FakeInstrument::connect(const std::string& clientName) {
  return std::make_shared<FakeClient>(*this, clientName);
}

}  // namespace tvx::test
