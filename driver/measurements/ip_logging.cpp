// IP logging into a capture file: interface, file size, packet counter, snap
// length and the name of the log file.
#include "measurement.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kLoggingInterface = 1150100,  // CONF:DATA:MEAS{instance}:IPL:TYPE
  kFileSize = 1150101,          // CONF:DATA:MEAS{instance}:IPL:FSIZ
  kPacketCounter = 1150102,     // CONF:DATA:MEAS{instance}:IPL:PCO
  kPacketSnapLength = 1150320,  // CONF:DATA:MEAS{instance}:IPL:PSL
  kLogFileName = 1150103,       // SENS:DATA:MEAS{instance}:IPL:FNAM?
};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPLogging(ViSession instrumentHandle, ViInt32 instance,
                                                  ViInt32 loggingInterface, ViInt32 fileSize,
                                                  ViInt32 packetCounter) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance)
        .SetInt32(kLoggingInterface, loggingInterface, {3, "Logging Interface"})
        .SetInt32(kFileSize, fileSize, {4, "File Size"})
        .SetInt32(kPacketCounter, packetCounter, {5, "Packet Counter"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPLoggingPacketSnapLength(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 packetSnapLength) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance).SetInt32(kPacketSnapLength, packetSnapLength, {3, "Packet Snap Length"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPLoggingLogFileName(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 bufferSize, ViChar logFileName[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    tvx::SelectInstance(call, instance)
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .GetString(kLogFileName, bufferSize, logFileName, {4, "Log File Name"});
  });
}

}  // extern "C"
