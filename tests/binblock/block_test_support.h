// A driver-core session on the emulator over loopback, raw socket or VXI-11,
// with an instrument wrapper that records every write the front end hands on
// (over VXI-11 one device_write each, so chunking and END are visible).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "attributes.h"
#include "errors.h"
#include "hislip_server.h"
#include "instrument.h"
#include "lifecycle.h"
#include "session.h"
#include "socket_server.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::binblock_test {

enum class Link { Socket, Vxi11, Hislip };

inline std::string LinkName(const testing::TestParamInfo<Link>& info) {
  constexpr const char* kNames[] = {"Socket", "Vxi11", "Hislip"};
  return kNames[static_cast<int>(info.param)];
}

struct RecordedWrite {
  size_t size;
  bool end;
};

// Passes everything to the real instrument; remembers the writes of its clients.
class RecordingInstrument : public emu::Instrument {
 public:
  explicit RecordingInstrument(std::unique_ptr<emu::Instrument> real) : real_(std::move(real)) {}

  std::vector<RecordedWrite> writes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }
  void clearWrites() {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_.clear();
  }

  std::shared_ptr<emu::Client> connect(const std::string& clientName) override {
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
  class RecordingClient : public emu::Client {
   public:
    RecordingClient(RecordingInstrument& owner, std::shared_ptr<emu::Client> real)
        : owner_(owner), real_(std::move(real)) {}
    void write(const std::string& bytes, bool end) override {
      {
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
  mutable std::mutex mutex_;
  std::vector<RecordedWrite> writes_;
};

// The engine's attribute rows as the null-terminated table sessions copy.
inline const ZrCoreAttribute* const* EngineTable() {
  static const std::vector<const ZrCoreAttribute*> table = [] {
    std::vector<const ZrCoreAttribute*> rows;
    for (const ZrCoreAttribute& row : kZrEngineAttributes) rows.push_back(&row);
    rows.push_back(nullptr);
    return rows;
  }();
  return table.data();
}

// A host path under the test's temporary directory, unique to process and test.
inline std::string TempPath(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(test.begin(), test.end(), '/', '_');
  return testing::TempDir() + "tvx_binblock_" + std::to_string(getpid()) + "_" + test + "_" + name;
}

// The bytes of a host file; "<missing>" when it cannot be opened.
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

inline std::string Hex(ViStatus status) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(status)));
  return text;
}

// A session on a fresh emulator. Tests read the elaboration through Failure().
class EmulatorSession {
 public:
  ViStatus open(Link link, const char* options = "") {
    std::string error;
    if (link == Link::Socket) {
      socket_ = std::make_unique<emu::SocketServer>(instrument_, "127.0.0.1", 0);
      if (!socket_->start(error)) return failStart(error);
      resource_ = socket_->resourceString();
    } else if (link == Link::Hislip) {
      hislip_ = std::make_unique<emu::HislipServer>(instrument_, "127.0.0.1", 0);
      if (!hislip_->start(error)) return failStart(error);
      resource_ = hislip_->resourceString();
    } else {
      vxi11_ = std::make_unique<emu::Vxi11Server>(
          instrument_, "127.0.0.1",
          emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
      if (!vxi11_->start(error)) return failStart(error);
      visa::vxi11SetPortmapperPort(vxi11_->portmapperPort());
      resource_ = vxi11_->resourceString();
    }
    ZrSessionDefaults defaults;
    defaults.visaTimeout = 5000;
    return ZrCore_CreateSession(resource_.c_str(), "tolvanex", options, EngineTable(), defaults, &handle_);
  }

  ViStatus openSimulated() {
    ZrSessionDefaults defaults;
    return ZrCore_CreateSession("TCPIP::127.0.0.1::INSTR", "tolvanex", "Simulate=1", EngineTable(), defaults, &handle_);
  }

  ~EmulatorSession() {
    if (handle_ != 0) {
      ZrCore_CloseVisaSessions(handle_);
      ZrCore_DisposeSession(handle_);
    }
    if (socket_) socket_->stop();
    if (hislip_) hislip_->stop();
    if (vxi11_) {
      vxi11_->stop();
      visa::vxi11SetPortmapperPort(0);
    }
  }

  ViSession handle() const { return handle_; }
  ZrSession& session() const { return *ZrCoreInt_Session(handle_); }
  RecordingInstrument& instrument() { return instrument_; }
  emu::Script& script() { return instrument_.script(); }

  // "<status>: <elaboration>" for assertion messages; reads and clears the error.
  std::string failure() {
    ViStatus primary = 0, secondary = 0;
    char text[kZrElaborationMax + 1] = {};
    ZrCore_GetErrorInfo(handle_, &primary, &secondary, text);
    return Hex(primary) + ": " + text;
  }

 private:
  ViStatus failStart(const std::string& error) {
    ADD_FAILURE() << "emulator did not start: " << error;
    return VI_ERROR_RSRC_NFOUND;
  }

  RecordingInstrument instrument_{emu::Instrument::create()};
  std::unique_ptr<emu::SocketServer> socket_;
  std::unique_ptr<emu::Vxi11Server> vxi11_;
  std::unique_ptr<emu::HislipServer> hislip_;
  std::string resource_;
  ViSession handle_ = 0;
};

}  // namespace tvx::binblock_test
