// Feeds arbitrary bytes to the emulator's SCPI side: the message framer in
// pieces of varying size, the unit reader, the parameter forms, script text,
// and a whole instrument whose answers are read back in small pieces.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "instrument.h"
#include "scpi_parser.h"

using namespace tvx::emu;

namespace {

constexpr size_t kMaxMessage = 4096;
// Bytes read back per input at most, so that a scripted endless answer ends.
constexpr size_t kMaxReadBack = 1 << 16;

void readUnits(std::string_view text) {
  UnitReader reader(text);
  ProgramUnit unit;
  int error = 0;
  // Every unit consumes at least one byte, so this ends.
  for (size_t units = 0; units <= text.size(); ++units) {
    if (reader.next(unit, error) != UnitReader::Result::Unit) break;
    for (const std::string& p : unit.params) {
      std::string out;
      if (unquote(p, out) && out.size() > p.size()) __builtin_trap();
      if (parseBlock(p, out) && out.size() > p.size()) __builtin_trap();
      long long value = 0;
      parseInteger(p, value);
    }
  }
}

void checkRoundTrips(std::string_view bytes) {
  std::string out;
  const std::string quoted = quote(bytes, '\'');
  if (!unquote(quoted, out) || out != bytes) __builtin_trap();
  const std::string block = definiteBlockHeader(bytes.size()) + std::string(bytes);
  if (!parseBlock(block, out) || out != bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the piece size and whether the input is a script.
  const size_t piece = (data[0] & 0x3F) + 1;
  const bool asScript = (data[0] & 0x40) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  MessageFramer framer(kMaxMessage);
  std::vector<FramedMessage> messages;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const std::string_view part = bytes.substr(at, piece);
    framer.feed(part, (part.back() & 0x80) != 0, messages);
  }
  framer.feed({}, true, messages);
  for (const FramedMessage& m : messages) {
    if (m.oversized ? m.text.size() > kMaxMessage : m.text.size() != m.size) __builtin_trap();
    readUnits(m.text);
  }
  checkRoundTrips(bytes);
  std::string key;
  normaliseKey(bytes, key);

  InstrumentConfig config;
  config.maxMessageBytes = kMaxMessage;
  config.maxOutputBytes = 1 << 20;
  config.maxOutputMessages = 16;
  config.logLimit = 64;
  const std::unique_ptr<Instrument> instrument = Instrument::create(config);
  std::string error;
  if (asScript) instrument->loadScriptText(std::string(bytes), error);
  const std::shared_ptr<Client> client = instrument->connect("fuzz");
  size_t readBack = 0;
  auto drain = [&] {
    for (;;) {
      const ReadChunk chunk = client->read(97, std::chrono::milliseconds(0));
      readBack += chunk.data.size();
      if (chunk.data.size() > 97) __builtin_trap();
      if (chunk.timedOut || chunk.dropped || chunk.data.empty() || readBack > kMaxReadBack) return;
    }
  };
  // A script is then exercised by the queries it names; raw input is the traffic itself.
  const std::string traffic = asScript ? std::string(bytes) + "\n*IDN?;*STB?;SYST:ERR:ALL?\n" : std::string(bytes);
  for (size_t at = 0; at < traffic.size(); at += piece) {
    const std::string part = traffic.substr(at, piece);
    client->write(part, (part.back() & 0x80) != 0);
    drain();
  }
  client->statusByte();
  client->deviceClear();
  client->write("*RST;*CLS;*IDN?\n", true);
  drain();
  for (const LoggedMessage& m : instrument->log()) printableMessage(m);
  return 0;
}
