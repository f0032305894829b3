// The emulated instrument: an IEEE 488.2 / SCPI engine shared by every server
// front end (raw socket, VXI-11). Front ends hand it bytes and take responses;
// the engine owns the status model, the settings store, the script and the log.
// Thread-safe: each client connection may run on its own thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvx::emu {

struct InstrumentConfig {
  std::string idn = "Orvanta,VQM,123456/789,1.23";
  std::string options;  // the "*OPT?" answer; empty answers "0"
};

// Result of waiting for response bytes.
struct ReadChunk {
  std::string data;
  bool end = false;         // the last byte of a response message is in `data`
  bool timedOut = false;    // nothing (more) arrived in time
  bool dropped = false;     // the script asked to drop this connection
};

class Instrument;

// One client connection (a socket or a VXI-11 link). Holds the input and output
// buffers of that client; the status model is the instrument's.
class Client {
 public:
  virtual ~Client() = default;
  // Bytes of a program message; a message is executed when a line feed arrives or
  // `end` is true (VXI-11 END).
  virtual void write(const std::string& bytes, bool end) = 0;
  // Up to `max` bytes of the pending response, waiting at most `timeout` for any.
  virtual ReadChunk read(size_t max, std::chrono::milliseconds timeout) = 0;
  virtual uint8_t statusByte() = 0;        // serial poll: does not clear RQS
  virtual void deviceClear() = 0;          // clears this client's input and output
  virtual bool dropRequested() = 0;        // the script dropped this connection
};

struct LoggedMessage {
  std::string text;     // the program message as received, terminator removed
  std::string client;   // "socket:3", "vxi11:1", ...
};

// Scripted behaviour, set from tests or from a script file.
struct Script {
  virtual ~Script() = default;
  // Fixed answer for a query header (case-insensitive, long or short form as given).
  virtual void answer(const std::string& query, const std::string& text) = 0;
  // IEEE 488.2 definite ("#<n><len>data") or indefinite ("#0data\n" + END) block.
  virtual void answerBlock(const std::string& query, const std::string& bytes, bool indefinite = false) = 0;
  // A raw answer sent exactly as given (no line feed added).
  virtual void answerRaw(const std::string& query, const std::string& bytes) = 0;
  // The command completes only after `ms`: *OPC, *OPC? and *WAI wait for it.
  virtual void completeAfter(const std::string& header, int ms) = 0;
  // Executing `header` pushes this SCPI error into the error queue.
  virtual void injectError(const std::string& header, int code, const std::string& message) = 0;
  virtual void neverAnswer(const std::string& query) = 0;
  virtual void dropConnectionOn(const std::string& header) = 0;
  virtual void clear() = 0;
};

class Instrument {
 public:
  static std::unique_ptr<Instrument> create(const InstrumentConfig& config = {});
  virtual ~Instrument() = default;
  virtual std::shared_ptr<Client> connect(const std::string& clientName) = 0;
  virtual Script& script() = 0;
  virtual std::vector<LoggedMessage> log() const = 0;
  virtual void clearLog() = 0;
  // Called (from any thread) whenever the status byte gains RQS.
  virtual void onServiceRequest(std::function<void()> callback) = 0;
  // Loads a script file (one directive per line); false with a reason on error.
  virtual bool loadScript(const std::string& path, std::string& error) = 0;
};

}  // namespace tvx::emu
