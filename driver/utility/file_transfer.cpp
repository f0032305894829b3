// Files between the host and the instrument's mass memory ("MMEM:DATA").
#include "filetransfer.h"
#include "session.h"
#include "status_check.h"
#include "tolvanex.h"
#include "utility.h"

extern "C" {

// The source path is on the instrument and the destination on the host. Neither is checked here,
// so both reach the core as given. The status check is its own step after the transfer and is
// skipped when the transfer fails.
TOLVANEX_API ViStatus tolvanex_ReadToFileFromInstrument(ViSession instrumentHandle, ViConstString source,
                                                        ViConstString destination) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.Then([&] { return ZrCore_ReadFileFromInstrument(instrumentHandle, source, destination); });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_WriteFromFileToInstrument(ViSession instrumentHandle, ViConstString source,
                                                         ViConstString destination) {
  // The roles are swapped here: source is the host's file, destination the instrument's.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.Then([&] { return ZrCore_WriteFileToInstrument(instrumentHandle, source, destination); });
    call.CheckStatus();
  });
}

}  // extern "C"
