// Instrument-status checking: the status byte, the error queue ("SYST:ERR?"),
// the check that turns instrument errors into 0xBFFC0101 with their messages,
// the analysis after a timeout, and clearing the instrument status.
#pragma once

#include <string>

#include "vitypes.h"

struct ZrSession;  // session.h

// IEEE 488.2 status byte bits.
enum : ViInt32 {
  ZR_STB_ERROR_QUEUE = 0x04,  // error/event queue not empty
  ZR_STB_MAV = 0x10,          // message available
  ZR_STB_ESB = 0x20,          // event status summary
};

// 0 without I/O in simulation or while status checking is off; otherwise
// ZrCoreInt_CheckStatus with previous status 0.
ViStatus ZrCore_CheckStatus(ViSession handle);
// The status check after a step that ended with `previous`.
ViStatus ZrCoreInt_CheckStatus(ViSession handle, ViStatus previous);
ViStatus ZrCoreInt_CheckStatus(ZrSession& session, ViStatus previous);

// Serial poll in END mode, "*STB?" otherwise. `keepTimeout` leaves the VISA
// timeout alone instead of applying viReadStbVisaTimeout around the poll.
ViStatus ZrCore_ReadStatusByte(ViSession handle, ViInt32* stb, ViBoolean keepTimeout);
ViStatus ZrCoreInt_ReadStatusByte(ZrSession& session, ViInt32* stb, ViBoolean keepTimeout);

// Reads up to 50 entries of the error queue: the messages one per line without
// their codes, at most bufferSize - 1 characters; `firstCode` (may be null) gets
// the first entry's code, 0 when there was none.
ViStatus ZrCore_ReadErrorQueue(ViSession handle, ViInt32* firstCode, ViInt32 bufferSize, char* text);
// The same into a string of at most maxChars characters.
ViStatus ZrCoreInt_ReadErrorQueue(ViSession handle, ViInt32* firstCode, size_t maxChars, std::string& text);

constexpr int kZrErrorQueueMaxEntries = 50;

// Clears error queue, event status register and output buffer until the status
// byte shows none of them; 0xBFFC0000 when the status byte does not change.
ViStatus ZrCore_ClearInstrumentStatus(ViSession handle);
// Device clear (when clearAtInit is 1, outside simulation), then the above.
ViStatus ZrCore_ClearDeviceAndStatus(ViSession handle);
