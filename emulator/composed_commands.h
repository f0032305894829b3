// The composed commands and queries of the instrument functions: the headers
// that no attribute template names, with the answer the unit gives before
// anything changed it. One row per header; {placeholders} are repeated
// capabilities, as in the attribute templates.
#pragma once

namespace tvx::emu {

struct ComposedCommand {
  const char* header = nullptr;  // without '?'
  bool command = false;          // may be sent as a command
  bool query = false;            // may be sent as a query
  const char* answer = "";       // the query's default answer
};

// Ended by a row without a header.
extern const ComposedCommand kComposedCommands[];

}  // namespace tvx::emu
