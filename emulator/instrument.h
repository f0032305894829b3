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
  // A longer program message is discarded whole with -223 "Too much data".
  size_t maxMessageBytes = 64u << 20;
  // Unread responses a client may hold; beyond either limit the oldest are
  // discarded with -410 "Query INTERRUPTED". Scripted repeated bytes do not count.
  size_t maxOutputBytes = 256u << 20;
  size_t maxOutputMessages = 1024;
  size_t errorQueueCapacity = 100;
  // Messages and their bytes kept in memory; the oldest go first. A log sink
  // still sees every message; with a limit of 0 nothing is kept.
  size_t logLimit = 100000;
  size_t logBytesLimit = 256u << 20;
  // The instrument's command tree: headers outside it are refused with -113,
  // parameters are checked against the attribute's range table, and queries
  // nothing set answer the table default. Off (a bare SCPI engine for tests of
  // the transport): any header is kept as a setting and read back.
  bool knownHeadersOnly = false;
  // How long a measurement runs after INIT before it is ready (*OPC, READ).
  std::chrono::milliseconds measurementTime{100};
};

// Result of waiting for response bytes.
struct ReadChunk {
  std::string data;
  bool end = false;         // the last byte of a response message is in `data`
  bool timedOut = false;    // nothing (more) arrived in time
  bool dropped = false;     // the script asked to drop this connection
  bool more = false;        // further response bytes could be read right now
};

class Instrument;

// One client connection (a socket or a VXI-11 link). Holds the input and output
// buffers of that client; the status model is the instrument's. Front ends carry
// bytes only: everything a client can observe at the SCPI level happens here,
// so raw socket and VXI-11 behave alike.
class Client {
 public:
  virtual ~Client() = default;
  // Bytes of program messages, in any pieces. A message is executed when its
  // line feed arrives (outside block data) or when `end` is true (VXI-11 END);
  // several messages in one write are executed in order. Never blocks: a
  // message behind *WAI or *OPC? waits inside the instrument.
  virtual void write(const std::string& bytes, bool end) = 0;
  // Up to `max` bytes of the oldest unread response message, waiting at most
  // `timeout` for any. Never crosses into the next response message: `end` is
  // set with its last byte (the line feed, or the last byte of a raw answer).
  // Responses queue in order; reading is not needed before the next write.
  virtual ReadChunk read(size_t max, std::chrono::milliseconds timeout) = 0;
  // Waits at most `timeout` until a response byte can be read or the
  // connection was dropped; consumes nothing.
  virtual bool waitForOutput(std::chrono::milliseconds timeout) = 0;
  // Serial poll: the status byte with this client's MAV; RQS is the summary
  // of the enabled bits and is not cleared by polling.
  virtual uint8_t statusByte() = 0;
  // Device clear: drops this client's partial input, unread output and any
  // messages waiting behind *WAI / *OPC?. Status registers stay.
  virtual void deviceClear() = 0;
  // A new program message came while a response was unread (a HiSLIP
  // session in synchronized mode): unread responses are dropped and -410
  // "Query INTERRUPTED" is queued, as IEEE 488.2 asks.
  virtual void interruptOutput() = 0;
  // A message received is still executing or waiting (behind *WAI, *OPC?, a
  // delayed query, READ), or queued behind one.
  virtual bool busy() = 0;
  // The script dropped this connection: the front end closes it. Sticky.
  virtual bool dropRequested() = 0;
  // Called, without the instrument's lock held, whenever a response message
  // or a drop becomes ready for this client (from any thread, the writing
  // one included), so an event loop need not poll. Only this client's
  // listener and readers are woken. Replacing or clearing it waits for a call
  // in progress to end.
  virtual void setOutputListener(std::function<void()> listener) = 0;
};

struct LoggedMessage {
  std::string text;     // the program message as received, terminator removed
  std::string client;   // "socket:3", "vxi11:1", ...
  bool response = false;  // a response message the instrument sent (log sinks only)
};

// Scripted behaviour, set from tests or from a script file. Rules are keyed by
// a header as the instrument resolves it (upper case, path from the root, '?'
// for queries), optionally with parameters ("MMEM:DATA? 'a.txt'"); a unit
// matches a rule with its parameters first, else a rule of its header alone.
// Rules apply before the built-in commands, store and files.
struct Script {
  virtual ~Script() = default;
  // Fixed answer for a query header (case-insensitive, long and short forms alike).
  virtual void answer(const std::string& query, const std::string& text) = 0;
  // IEEE 488.2 definite ("#<n><len>data") or indefinite ("#0data\n" + END) block.
  virtual void answerBlock(const std::string& query, const std::string& bytes, bool indefinite = false) = 0;
  // A raw answer sent exactly as given (no line feed added).
  virtual void answerRaw(const std::string& query, const std::string& bytes) = 0;
  // The command completes only after `ms`: *OPC, *OPC? and *WAI wait for it.
  // A query with a delay answers only when all pending operations are done.
  virtual void completeAfter(const std::string& header, int ms) = 0;
  // Executing `header` pushes this SCPI error (empty message: the standard
  // text) into the error queue; the unit still runs, but a query that nothing
  // else answers then answers nothing (as after an execution error).
  virtual void injectError(const std::string& header, int code, const std::string& message) = 0;
  virtual void neverAnswer(const std::string& query) = 0;
  // Executing `header` drops the connection; the rest of its message is lost.
  virtual void dropConnectionOn(const std::string& header) = 0;
  // `count` bytes of `fill` (then a line feed), produced as they are read, so
  // the answer can be longer than any buffer; as a definite block if `block`.
  virtual void answerRepeat(const std::string& query, uint64_t count, char fill = 'A', bool block = false) = 0;
  // `head` as given, then the same repeated bytes and line feed: with "#0" and
  // a count no read reaches, an indefinite block that never ends.
  virtual void answerRepeatAfter(const std::string& query, const std::string& head, uint64_t count, char fill = 'A') = 0;
  // What a query gets that no rule, built-in, list or setting answers: `text`
  // and a line feed, in place of -113 and no answer. Cleared by clear().
  virtual void answerOthers(const std::string& text) = 0;
  virtual void clear() = 0;
};

// "socket:1 > *IDN?" (a response: "socket:1 < ...") with unprintable bytes as
// \xNN and long texts shortened.
std::string printableMessage(const LoggedMessage& message);

// Front ends (SocketServer, Vxi11Server) must be stopped before their
// Instrument is destroyed; Clients may outlive it (they then only time out).
class Instrument {
 public:
  static std::unique_ptr<Instrument> create(const InstrumentConfig& config = {});
  virtual ~Instrument() = default;
  virtual std::shared_ptr<Client> connect(const std::string& clientName) = 0;
  virtual Script& script() = 0;
  virtual std::vector<LoggedMessage> log() const = 0;
  virtual void clearLog() = 0;
  // Called (from any thread, without the instrument's lock held) whenever the
  // status byte gains RQS. Subscribers stay until removed.
  virtual void onServiceRequest(std::function<void()> callback) = 0;
  virtual uint64_t addServiceRequestListener(std::function<void()> callback) = 0;
  virtual void removeServiceRequestListener(uint64_t id) = 0;
  // Loads a script file (one directive per line, see README.md); false with a
  // reason on error. Directives before a faulty line stay applied.
  virtual bool loadScript(const std::string& path, std::string& error) = 0;
  virtual bool loadScriptText(const std::string& text, std::string& error) = 0;
  // Called with every program message as it is logged, and with every response
  // message as it is queued (`response` set), under the instrument's lock: it
  // must not call back into the instrument.
  virtual void setLogSink(std::function<void(const LoggedMessage&)> sink) = 0;
  // The settings store and the files of "MMEM:DATA".
  virtual bool setting(const std::string& header, std::string& value) const = 0;
  virtual void setSetting(const std::string& header, const std::string& value) = 0;
  virtual bool file(const std::string& name, std::string& bytes) const = 0;
  virtual void putFile(const std::string& name, const std::string& bytes) = 0;
  // Status as a serial poll without a client would see it (MAV clear).
  virtual uint8_t statusByte() const = 0;
};

}  // namespace tvx::emu
