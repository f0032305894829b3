// IP logging into a capture file: interface, file size, packet counter, snap
// length and the name of the log file.
#include "measurement.h"
#include "tolvanex.h"

namespace {

}  // namespace

extern "C" {

// Sets up IP logging and reads back the log file name, each through one lambda run by tvx::Run,
// whose status is returned to the caller. The lambda selects the instance first, and the attribute
// calls chained after it work on that selection.
TOLVANEX_API ViStatus tolvanex_ConfigureIPLogging(ViSession instrumentHandle, ViInt32 instance,
                                                  ViInt32 loggingInterface, ViInt32 fileSize,
                                                  ViInt32 packetCounter) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The number in each brace is the argument's position in this exported function: the handle is
    // 1 and instance is 2, so loggingInterface is 3.
    tvx::SelectInstance(call, instance)
        .SetInt32(TOLVANEX_ATTR_IPL_TYPE, loggingInterface, {3, "Logging Interface"})
        .SetInt32(TOLVANEX_ATTR_IPL_FSIZ, fileSize, {4, "File Size"})
        .SetInt32(TOLVANEX_ATTR_IPL_PCO, packetCounter, {5, "Packet Counter"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPLoggingPacketSnapLength(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 packetSnapLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(TOLVANEX_ATTR_IPL_PSL, packetSnapLength, {3, "Packet Snap Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPLoggingLogFileName(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViChar logFileName[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The size check stands before the read in the chain, so a bufferSize of 0 is checked before
    // logFileName is used.
    tvx::SelectInstance(call, instance)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .GetString(TOLVANEX_ATTR_IPL_FNAM, bufferSize, logFileName, {4, "Log File Name"});
  });
}

}  // extern "C"
