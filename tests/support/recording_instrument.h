// An instrument that passes everything to a real one and remembers the writes
// its clients hand on (over VXI-11 one device_write each, so that chunking and
// END are visible).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "instrument.h"

namespace tvx::test {

// Size and END flag of one write; the bytes themselves are not kept.
struct RecordedWrite {
  size_t size;
  bool end;
};

class RecordingInstrument : public emu::Instrument {
 public:
  // Takes ownership of the real instrument, which must not be null, as the methods forward to it
  // unchecked.
  explicit RecordingInstrument(std::unique_ptr<emu::Instrument> real) : real_(std::move(real)) {}

  // Returns a copy made under the lock, so the caller can examine it while clients go on writing.
  std::vector<RecordedWrite> writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  // Empties the list of writes alone; the message log belongs to the real instrument and is
  // emptied by clearLog().
  void clearWrites() {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.clear();
  }

  std::shared_ptr<emu::Client> connect(const std::string& clientName) override {
    // Wrapping the real client is what makes recording happen. The wrapper keeps a reference to
    // this object, so clients must not write after the instrument is gone.
    return std::make_shared<RecordingClient>(*this, real_->connect(clientName));
  }
  emu::Script& script() override { return real_->script(); }
  std::vector<emu::LoggedMessage> log() const override { return real_->log(); }
  void clearLog() override { real_->clearLog(); }
  void onServiceRequest(std::function<void()> callback) override { real_->onServiceRequest(std::move(callback)); }
  uint64_t addServiceRequestListener(std::function<void()> callback) override {
    return real_->addServiceRequestListener(std::move(callback));
  }
  void removeServiceRequestListener(uint64_t id) override { real_->removeServiceRequestListener(id); }
  bool loadScript(const std::string& path, std::string& error) override { return real_->loadScript(path, error); }
  bool loadScriptText(const std::string& text, std::string& error) override {
    return real_->loadScriptText(text, error);
  }
  void setLogSink(std::function<void(const emu::LoggedMessage&)> sink) override { real_->setLogSink(std::move(sink)); }
  bool setting(const std::string& header, std::string& value) const override { return real_->setting(header, value); }
  void setSetting(const std::string& header, const std::string& value) override { real_->setSetting(header, value); }
  bool file(const std::string& name, std::string& bytes) const override { return real_->file(name, bytes); }
  void putFile(const std::string& name, const std::string& bytes) override { real_->putFile(name, bytes); }
  uint8_t statusByte() const override { return real_->statusByte(); }

 private:
  // Adds to write() a record in the owner's list and forwards the rest unchanged. The writes of
  // all clients of one instrument land in one list, in the order they take the mutex.
  class RecordingClient : public emu::Client {
   public:
    RecordingClient(RecordingInstrument& owner, std::shared_ptr<emu::Client> real)
        : owner_(owner), real_(std::move(real)) {}
    void write(const std::string& bytes, bool end) override {
      {
        // The lock covers only the append and is released before forwarding, so a slow write in
        // the real client does not block writes() or other clients. Recording first means that the
        // entry is there before the real instrument can react to the bytes.
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        owner_.writes_.push_back({bytes.size(), end});
      }
      real_->write(bytes, end);
    }
    emu::ReadChunk read(size_t max, std::chrono::milliseconds timeout) override { return real_->read(max, timeout); }
    bool waitForOutput(std::chrono::milliseconds timeout) override { return real_->waitForOutput(timeout); }
    uint8_t statusByte() override { return real_->statusByte(); }
    void deviceClear() override { real_->deviceClear(); }
    void interruptOutput() override { real_->interruptOutput(); }
    bool busy() override { return real_->busy(); }
    bool dropRequested() override { return real_->dropRequested(); }
    void setOutputListener(std::function<void()> listener) override { real_->setOutputListener(std::move(listener)); }

   private:
    RecordingInstrument& owner_;
    std::shared_ptr<emu::Client> real_;
  };

  std::unique_ptr<emu::Instrument> real_;
  // Guards writes_; mutable because the const writes() has to lock it.
  mutable std::mutex mutex_;
  std::vector<RecordedWrite> writes_;
};

}  // namespace tvx::test
