// A driver-core session on the emulator over loopback (raw socket, VXI-11 or
// HiSLIP) or in simulation, whose instrument records every write the front
// end hands on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attributes.h"
#include "emulator_link.h"
#include "engine_rows.h"
#include "error_text.h"
#include "errors.h"
#include "host_files.h"
#include "instrument.h"
#include "lifecycle.h"
#include "recording_instrument.h"
#include "session.h"

namespace tvx::binblock_test {

using test::Hex;
using test::Link;
using test::LinkName;
using test::RandomBytes;
using test::ReadHostFile;
using test::RecordedWrite;
using test::RecordingInstrument;
using test::TempPath;
using test::WriteHostFile;

// The engine's attribute rows alone.
inline const ZrCoreAttribute* const* EngineTable() {
  static const test::AttributeTable table;
  return table.data();
}

// A session on a fresh emulator. Tests read the elaboration through failure().
class EmulatorSession {
 public:
  ViStatus open(Link link, const char* options = "") {
    link_ = std::make_unique<test::EmulatorLink>(instrument_, link);
    std::string error;
    if (!link_->start(error)) {
      ADD_FAILURE() << "emulator did not start: " << error;
      return VI_ERROR_RSRC_NFOUND;
    }
    ZrSessionDefaults defaults;
    defaults.visaTimeout = 5000;
    return ZrCore_CreateSession(link_->resource().c_str(), "tolvanex", options, EngineTable(), defaults, &handle_);
  }

  ViStatus openSimulated() {
    ZrSessionDefaults defaults;
    return ZrCore_CreateSession("TCPIP::127.0.0.1::INSTR", "tolvanex", "Simulate=1", EngineTable(), defaults, &handle_);
  }

  // The session goes before the server it talks to.
  ~EmulatorSession() {
    if (handle_ != 0) {
      ZrCore_CloseVisaSessions(handle_);
      ZrCore_DisposeSession(handle_);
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
  RecordingInstrument instrument_{emu::Instrument::create()};
  std::unique_ptr<test::EmulatorLink> link_;
  ViSession handle_ = 0;
};

}  // namespace tvx::binblock_test
