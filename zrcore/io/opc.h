// Operation-complete synchronisation: commands and queries that return only
// when the instrument reports the operation complete (IEEE 488.2 *OPC / *OPC?),
// or when the OPC timeout expires. The five wait modes are the session's
// opcWaitMode: 0-2 poll the status byte for ESB at three speeds, 3 waits for a
// service request, 4 sends "*OPC?" and waits for its answer.
#pragma once

#include <functional>
#include <string>

#include "vitypes.h"

enum : ViInt32 {
  ZR_OPC_WAIT_STB_POLLING = 0,
  ZR_OPC_WAIT_STB_POLLING_SLOW = 1,
  ZR_OPC_WAIT_STB_POLLING_SUPER_SLOW = 2,
  ZR_OPC_WAIT_SERVICE_REQUEST = 3,
  ZR_OPC_WAIT_OPC_QUERY = 4,
};

// Writes `command` and waits for operation complete. A timeout of 0 or less
// stands for the OPC timeout attribute. With `checkStatus` the instrument status
// is checked afterwards (and "*ESR?" clears the event register in modes 0-3).
ViStatus ZrCoreInt_WriteWithOpc(ViSession handle, const char* command, ViBoolean checkStatus, ViInt32 timeout);
ViStatus ZrCore_WriteCommandWithOpc(ViSession handle, const char* command, ViInt32 timeout);

// Queries with OPC. The unknown-length variant keeps the response's final line
// feed; `length` may be null. The buffer variant terminates the response in place
// of its last byte (its line feed), trims it with `trim`, and `length` (may be
// null) gets the trimmed length or the byte count.
ViStatus ZrCoreInt_QueryUnknownLengthWithOpc(ViSession handle, const char* query, ViBoolean checkStatus,
                                             ViInt32 timeout, std::string& response, ViInt64* length);
ViStatus ZrCoreInt_QueryWithOpc(ViSession handle, const char* query, ViBoolean checkStatus, ViInt32 timeout,
                                ViBoolean trim, ViInt32 bufferSize, char* buffer, ViInt32* length);

// ---- Pieces shared with the other OPC-aware reads (binary blocks) ----

// The frame of every query with OPC: on END-terminated interfaces outside mode 4
// the query is written with ";*OPC" and waited for, then `read` runs; otherwise
// the status is cleared, the query written and `read` runs with the VISA timeout
// raised to the timeout, followed by "*OPC?". Ends with the status check and
// "*ESR?" as the mode requires. The caller reports a negative result with its
// context name. Not for simulation: callers answer that themselves.
ViStatus ZrCoreInt_QueryWithOpcRead(ViSession handle, const char* query, ViBoolean checkStatus, ViInt32 timeout,
                                    const std::function<ViStatus()>& read);

// The words that begin every elaboration of an OPC timeout; the steps after
// the wait look for them.
inline constexpr char kZrOpcTimeoutText[] = "Waiting for OPC resulted in timeout";

// The OPC timeout attribute (1051001) in milliseconds.
ViStatus ZrCoreInt_GetOpcTimeout(ViSession handle, ViInt32* timeout);

// Milliseconds to sleep before the next status-byte read of a polling wait,
// by mode and time elapsed since the wait began (mode 0 for any unknown mode).
ViInt32 ZrCoreInt_OpcPollInterval(ViInt32 mode, ViInt64 elapsedMs);

// For a VI_ERROR_TMO `result` of a wait with `timeout` (0 or less: the OPC
// timeout attribute) records the OPC timeout message; any other result passes
// unchanged.
ViStatus ZrCoreInt_ReportOpcTimeout(ViSession handle, ViStatus result, ViInt32 timeout);

// The end of every OPC operation: with `checkStatus`, the status check (skipped
// after an OPC timeout) and, with `clearEsr`, "*ESR?" to clear the event status
// register. Returns the resulting status.
ViStatus ZrCoreInt_FinishOpc(ViSession handle, ViStatus result, ViBoolean checkStatus, ViBoolean clearEsr);

