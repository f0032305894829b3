// Operation-complete synchronisation: writes and queries that wait for the
// instrument to report the operation complete.
#include "opc.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "query.h"
#include "session.h"
#include "status_check.h"
#include "visa_library.h"

namespace {

// A driver may install its own wait (hidden address attribute).
using ZrOpcCallback = ViStatus (*)(ViSession handle, ViInt32 timeout);

// Null when no such attribute exists or it does not hold an address; the built-in waits are used
// then.
ZrOpcCallback OpcCallback(const ZrSession* session) {
  const ZrCoreAttribute* record = session->opcCallbackAttr;
  if (!record || record->dataType != ZR_VAL_ADDR) return nullptr;
  return reinterpret_cast<ZrOpcCallback>(ZrCoreInt_ValueAddr(record));
}

// Used in the timeout message when the session is simulated or its VISA timeout cannot be read.
constexpr ViUInt32 kVisaTimeoutUnknown = 10000;

// One row of the polling schedule. The first row whose limit lies above the elapsed time applies,
// so the rows must stay in ascending order.
struct PollStep {
  ViInt64 below;  // elapsed milliseconds
  ViInt32 sleepMs[3];  // modes 0, 1, 2
};

// Short operations are seen at once; long ones are polled ever more rarely.
constexpr PollStep kPollSteps[] = {
    {.below = 10, .sleepMs = {0, 1, 100}},
    {.below = 100, .sleepMs = {5, 20, 100}},
    {.below = 1000, .sleepMs = {20, 20, 100}},
    {.below = 5000, .sleepMs = {50, 100, 500}},
    {.below = 10000, .sleepMs = {100, 200, 500}},
    {.below = 20000, .sleepMs = {500, 500, 1000}},
    {.below = 50000, .sleepMs = {500, 1000, 2000}},
};
// Sleep times once 50000 ms have passed, by the same columns.
constexpr ViInt32 kPollSleepAfterLastStep[3] = {1000, 1000, 2000};

// Taken from the steady clock, so a change of the system time cannot shorten or prolong a wait.
ViInt64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepOrYield(ViInt32 ms) {
  if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    // Zero gives up the time slice without sleeping, which lets mode 0 poll nearly continuously
    // during its first 10 ms.
    std::this_thread::yield();
  }
}

// Recognises by its text a timeout that ZrCoreInt_ReportOpcTimeout recorded. Both of its messages
// start with this constant, and must keep doing so for the test to work.
bool ElaborationHasOpcTimeout(const ZrSession& session) {
  return session.elaboration.find(kZrOpcTimeoutText) != std::string::npos;
}

// A negative OPC timeout would read as VISA's "wait forever"; it waits not at all.
ViUInt32 WaitMs(ViInt32 timeout) { return timeout > 0 ? static_cast<ViUInt32>(timeout) : 0; }

// Zero or a negative value stands for the session's OPC timeout attribute; a positive value is
// used as given.
ViStatus ResolveTimeout(ViSession handle, ViInt32* timeout) {
  if (*timeout > 0) return VI_SUCCESS;
  return ZrCoreInt_GetOpcTimeout(handle, timeout);
}

// Reads the status byte until ESB is set, the error queue bit is set, a read fails or the time is
// over. A timeout is returned without a message; the caller adds it.
ViStatus PollStatusByte(ViSession handle, ZrSession* session, ViInt32 timeout) {
  if (ZrCoreInt_IsSimulated(*session)) return VI_SUCCESS;
  const ViInt64 start = NowMs();
  ZrVisaTimeoutOverride pollTimeout(handle);
  // Bounds one status read by its own VISA timeout, so that a read which gets no answer does not
  // last as long as the session's general timeout allows.
  if (session->endTerminatesReads && session->viReadStbVisaTimeout > 0) {
    const ViStatus status = pollTimeout.set(static_cast<ViUInt32>(session->viReadStbVisaTimeout));
    if (status < 0) return status;
  }
  ViStatus result = VI_SUCCESS;
  for (;;) {
    ViInt32 stb = 0;
    result = ZrCore_ReadStatusByte(handle, &stb, VI_TRUE);
    if (result < 0) break;
    // ESB is tested before the error queue, so an operation that completed with errors ends the
    // wait normally and the errors are left to the later status check.
    if (stb & ZR_STB_ESB) break;
    if (stb & ZR_STB_ERROR_QUEUE) {
      result = ZR_ERROR_INSTRUMENT_STATUS;
      break;
    }
    const ViInt64 elapsed = NowMs() - start;
    // The time is tested after the read, so even a timeout of 0 polls once. A sleep may run past
    // the limit: with timeout 1000 and a 100 ms sleep begun at 990, the next read comes at about
    // 1090 and can still find ESB before the timeout is declared.
    if (elapsed > timeout) {
      result = VI_ERROR_TMO;
      break;
    }
    SleepOrYield(ZrCoreInt_OpcPollInterval(session->opcWaitMode, elapsed));
  }
  pollTimeout.restore();
  return result;
}

// Waits for the queued service request, then reads the status byte to tell completion from an
// error. The events must already be enabled; they are disabled here on every path.
ViStatus WaitForServiceRequest(ViSession handle, ViInt32 timeout) {
  ViStatus result =
      ZrCoreInt_Visa(handle).waitOnEvent(handle, VI_EVENT_SERVICE_REQ, WaitMs(timeout), VI_NULL, VI_NULL);
  bool haveStb = false;
  ViInt32 stb = 0;
  if (result >= 0) {
    result = ZrCore_ReadStatusByte(handle, &stb, VI_FALSE);
    haveStb = result >= 0;
  } else if (result == VI_ERROR_TMO) {
    // The byte is read after a timeout too, because a queued error may explain why no request
    // came. If this read fails, its status replaces the timeout.
    const ViStatus read = ZrCore_ReadStatusByte(handle, &stb, VI_FALSE);
    if (read < 0) {
      result = read;
    } else {
      haveStb = true;
    }
  }
  ZrCoreInt_Visa(handle).disableEvent(handle, VI_EVENT_SERVICE_REQ, VI_QUEUE);
  // A queued error outranks both success and timeout, so the caller goes on to the status check
  // instead of reporting a plain timeout.
  if (haveStb && (stb & ZR_STB_ERROR_QUEUE)) result = ZR_ERROR_INSTRUMENT_STATUS;
  return result;
}

// Service-request events stay enabled only while one wait runs.
class ServiceRequestEvents {
 public:
  explicit ServiceRequestEvents(ViSession handle) : handle_(handle), visa_(ZrCoreInt_Visa(handle)) {}
  // Covers the exits between enabling and waiting: a failed write, or an installed callback that
  // returns in place of the built-in wait.
  ~ServiceRequestEvents() {
    if (enabled_) visa_.disableEvent(handle_, VI_EVENT_SERVICE_REQ, VI_QUEUE);
  }
  ViStatus enable() {
    // Requests left in the queue from earlier would end the new wait at once.
    visa_.discardEvents(handle_, VI_EVENT_SERVICE_REQ, VI_ALL_MECH);
    const ViStatus status = visa_.enableEvent(handle_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL);
    enabled_ = status >= 0;
    return status;
  }
  // The wait disables the events itself.
  void handedOver() { enabled_ = false; }

 private:
  ViSession handle_;
  ZrVisa visa_;
  // True while this object still owes the disabling.
  bool enabled_ = false;
};

// After these results the instrument may still answer, so its status can be read. Any other
// failure is returned without further queries.
bool ContinuesToCheck(ViStatus result) {
  return result >= 0 || result == ZR_ERROR_INSTRUMENT_STATUS || result == VI_ERROR_TMO;
}

// Modes 0-3: the command carries ";*OPC" and the wait watches for ESB.
ViStatus WriteAndWaitForEsb(ViSession handle, ZrSession* session, const char* command, ViInt32 timeout) {
  // The line feed has to go before the suffix is added, or *OPC would land in a separate message.
  // "INIT\n" becomes "INIT;*OPC", with a new line feed if the session asks for one.
  std::string buffer = command;
  if (!buffer.empty() && buffer.back() == '\n') {
    ZrCore_TrimString(buffer, ZR_TRIM_WHITESPACE);
  }
  buffer += session->assureWriteWithLf == 1 ? ";*OPC\n" : ";*OPC";

  // Done before the write, so that an ESB left from an earlier operation is not taken for the end
  // of this one.
  ViStatus result = ZrCore_ClearInstrumentStatus(handle);
  if (result < 0) return result;
  const bool serviceRequest = session->opcWaitMode == ZR_OPC_WAIT_SERVICE_REQUEST;
  ServiceRequestEvents events(handle);
  // Enabled before the command is sent, since a fast operation could otherwise raise its request
  // before anything listens.
  if (serviceRequest && !ZrCoreInt_IsSimulated(*session)) {
    result = events.enable();
    if (result < 0) return result;
  }
  result = ZrCoreInt_Write(*session, buffer.c_str());
  if (result < 0) return result;

  // The installed wait takes precedence over every mode and over simulation. Its result is
  // returned as it is, without the OPC timeout message.
  if (ZrOpcCallback callback = OpcCallback(session)) return callback(handle, timeout);
  if (ZrCoreInt_IsSimulated(*session)) {
    result = VI_SUCCESS;
  } else if (session->opcWaitMode >= ZR_OPC_WAIT_STB_POLLING &&
             session->opcWaitMode <= ZR_OPC_WAIT_STB_POLLING_SUPER_SLOW) {
    result = PollStatusByte(handle, session, timeout);
  } else if (serviceRequest) {
    // Released first, because the wait disables the events itself and the destructor would do it a
    // second time.
    events.handedOver();
    result = WaitForServiceRequest(handle, timeout);
  } else {
    // An unknown mode is noticed only here, after the command has been sent.
    result = ZR_ERROR_INVALID_VALUE;
  }
  return ZrCoreInt_ReportOpcTimeout(handle, result, timeout);
}

// Mode 4: the command unchanged, then "*OPC?" whose answer waits up to the
// timeout.
ViStatus WriteAndQueryOpc(ViSession handle, const char* command, ViInt32 timeout, ZrVisaTimeoutOverride& visaTimeout) {
  ViStatus result = ZrCore_ClearInstrumentStatus(handle);
  if (result >= 0) result = ZrCore_Write(handle, command);
  // Set after the write, so the command goes out under the session's normal timeout and only the
  // answer to *OPC? may take as long as the operation. On failure the override stays set; the
  // caller owns it and restores it.
  if (result >= 0) result = visaTimeout.set(WaitMs(timeout));
  if (result < 0) return result;
  result = ZrCoreInt_QueryViString64(handle, "*OPC?", nullptr);
  result = ZrCoreInt_ReportOpcTimeout(handle, result, timeout);
  if (result >= 0) result = visaTimeout.restore();
  return result;
}

// False also for sessions whose reads do not end on END, whatever their mode; queries then wait in
// the read itself.
bool UsesEsbWait(const ZrSession* session) {
  return session->endTerminatesReads && session->opcWaitMode != ZR_OPC_WAIT_OPC_QUERY;
}

}  // namespace

ViStatus ZrCoreInt_GetOpcTimeout(ViSession handle, ViInt32* timeout) {
  return ZrCoreInt_GetAttributeInt32(handle, ZR_ATTR_OPC_TIMEOUT, timeout);
}

ViInt32 ZrCoreInt_OpcPollInterval(ViInt32 mode, ViInt64 elapsedMs) {
  // Modes other than the two slow ones use the first column. In the slow mode 5000 ms is no longer
  // below 5000, so the next row applies and gives 200 ms.
  const int column = mode == ZR_OPC_WAIT_STB_POLLING_SLOW ? 1 : mode == ZR_OPC_WAIT_STB_POLLING_SUPER_SLOW ? 2 : 0;
  for (const PollStep& step : kPollSteps) {
    if (elapsedMs < step.below) return step.sleepMs[column];
  }
  return kPollSleepAfterLastStep[column];
}

// Records the message for a timeout and hands back the result unchanged, so it can wrap any call.
// Other results pass through untouched.
ViStatus ZrCoreInt_ReportOpcTimeout(ViSession handle, ViStatus result, ViInt32 timeout) {
  if (result != VI_ERROR_TMO) return result;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return result;
  ViUInt32 visaTimeout = kVisaTimeoutUnknown;
  if (ZrCoreInt_IsSimulated(*session) || ZrCore_GetVisaTimeout(handle, &visaTimeout) < 0) {
    visaTimeout = kVisaTimeoutUnknown;
  }
  ViInt32 attribute = 0;
  ZrCoreInt_GetOpcTimeout(handle, &attribute);
  if (timeout <= 0) timeout = attribute;
  std::string text =
      timeout == attribute
          ? ZrCore_Format(kZrElaborationMax,
                          "%s. OPC timeout is set to %ld ms. Change it with "
                          "%s_SetOPCTimeout. Note, that the OPC Timeout is not the same as VISA "
                          "Timeout.",
                          kZrOpcTimeoutText, static_cast<long>(timeout), session->driverPrefix.c_str())
          : ZrCore_Format(kZrElaborationMax,
                          "%s. Entered timeout: %ld ms. Note, that the OPC Timeout "
                          "is not the same as VISA Timeout.",
                          kZrOpcTimeoutText, static_cast<long>(timeout));
  // In the *OPC? mode the VISA timeout has been replaced by the OPC wait at this point, so its
  // current value would tell the user nothing new.
  if (UsesEsbWait(session)) {
    text += ZrCore_Format(kZrElaborationMax, " VISA timeout current value: %lu ms.",
                          static_cast<unsigned long>(visaTimeout));
  }
  // Each formatted piece may reach the maximum by itself, so the joined text is cut again.
  ZrCore_SetErrorInfo(handle, VI_TRUE, VI_ERROR_TMO, 0, text.substr(0, kZrElaborationMax).c_str());
  return result;
}

// Without checkStatus nothing is sent, not even the ESR query. That lets a query postpone both
// until its response has been read.
ViStatus ZrCoreInt_FinishOpc(ViSession handle, ViStatus result, ViBoolean checkStatus, ViBoolean clearEsr) {
  if (!checkStatus) return result;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Skipped once an OPC timeout is recorded, so that its message is not replaced by one from the
  // status check.
  if (ZrCoreInt_QueryStatusOn(*session) && !ElaborationHasOpcTimeout(*session)) {
    result = ZrCoreInt_CheckStatus(*session, result);
    if (result < 0) return result;
  }
  if (clearEsr) {
    // Reading ESR clears it, which removes the operation-complete bit that *OPC set. The answer is
    // discarded, and a timeout remains the result even when this query succeeds.
    const ViStatus esr = ZrCoreInt_QueryViString64(handle, "*ESR?", nullptr);
    if (result != VI_ERROR_TMO) result = esr;
  }
  return result;
}

ViStatus ZrCoreInt_WriteWithOpc(ViSession handle, const char* command, ViBoolean checkStatus, ViInt32 timeout) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  if (!command) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                        "ZrCoreInt_WriteWithOpc: input parameter command is NULL");
    return ZR_ERROR_INVALID_VALUE;
  }
  if (!*command) {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                        "ZrCoreInt_WriteWithOpc: input parameter command string is empty");
    return ZR_ERROR_INVALID_VALUE;
  }
  ViStatus result = ResolveTimeout(handle, &timeout);
  if (result < 0) return result;

  // Only the *OPC? mode sets this override. For the other modes restore() has nothing saved and
  // returns 0.
  ZrVisaTimeoutOverride visaTimeout(handle);
  const bool opcQuery = session->opcWaitMode == ZR_OPC_WAIT_OPC_QUERY;
  result = opcQuery ? WriteAndQueryOpc(handle, command, timeout, visaTimeout)
                    : WriteAndWaitForEsb(handle, session, command, timeout);
  if (!ContinuesToCheck(result)) return result;
  // ESR is cleared only after the ESB waits, because *OPC? answers without setting the
  // operation-complete bit.
  result = ZrCoreInt_FinishOpc(handle, result, checkStatus, opcQuery ? VI_FALSE : VI_TRUE);
  const ViStatus restored = visaTimeout.restore();
  // A failed restore is reported only if everything before it succeeded; otherwise the earlier
  // error is kept.
  return result >= 0 && restored < 0 ? restored : result;
}

ViStatus ZrCore_WriteCommandWithOpc(ViSession handle, const char* command, ViInt32 timeout) {
  return ZrCoreInt_WriteWithOpc(handle, command, VI_TRUE, timeout);
}

// Runs the caller's read at the point where the response is due: after the ESB wait, or as the
// wait itself under a longer VISA timeout. The read must return a VISA-style status, because a
// timeout from it is reported as an OPC timeout.
ViStatus ZrCoreInt_QueryWithOpcRead(ViSession handle, const char* query, ViBoolean checkStatus, ViInt32 timeout,
                                    const std::function<ViStatus()>& read) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  ViStatus result = ResolveTimeout(handle, &timeout);
  if (result < 0) return result;
  ZrVisaTimeoutOverride visaTimeout(handle);
  const bool esbWait = UsesEsbWait(session);
  if (esbWait) {
    // The status check is held back here, since another query sent while the response is still
    // unread would interrupt that response.
    result = ZrCoreInt_WriteWithOpc(handle, query, VI_FALSE, timeout);
    if (result >= 0) result = read();
  } else {
    // The read itself waits up to the timeout; "*OPC?" then confirms the end.
    result = ZrCore_ClearInstrumentStatus(handle);
    if (result >= 0) result = ZrCoreInt_Write(*session, query);
    if (result >= 0) result = visaTimeout.set(WaitMs(timeout));
    if (result >= 0) result = ZrCoreInt_ReportOpcTimeout(handle, read(), timeout);
    if (result >= 0) {
      result = ZrCoreInt_ReportOpcTimeout(handle, ZrCoreInt_QueryViString64(handle, "*OPC?", nullptr), timeout);
    }
    // Put back before the status check, so its queries run under the session's own timeout.
    if (result >= 0) result = visaTimeout.restore();
  }
  if (ContinuesToCheck(result)) result = ZrCoreInt_FinishOpc(handle, result, checkStatus, esbWait);
  // Serves the paths that failed before the restore above; after a successful one it has nothing
  // left to do.
  const ViStatus restored = visaTimeout.restore();
  return result >= 0 && restored < 0 ? restored : result;
}

ViStatus ZrCoreInt_QueryUnknownLengthWithOpc(ViSession handle, const char* query, ViBoolean checkStatus,
                                             ViInt32 timeout, std::string& response, ViInt64* length) {
  response.clear();
  if (length) *length = 0;
  const ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  if (ZrCoreInt_IsSimulated(*session)) {
    if (length) *length = 1;
    return VI_SUCCESS;
  }
  const ViStatus result = ZrCoreInt_QueryWithOpcRead(handle, query, checkStatus, timeout, [&]() {
    ViInt64 count = 0;
    return ZrCore_ReadViStringUnknownLength(handle, VI_TRUE, response, count);
  });
  // Taken from the text itself, so bytes of value zero inside the response are counted.
  if (length) *length = static_cast<ViInt64>(response.size());
  return result < 0 ? ZrCore_ReportVisaError(handle, result, "ZrCoreInt_QueryUnknownLengthWithOpc", query) : result;
}

ViStatus ZrCoreInt_QueryWithOpc(ViSession handle, const char* query, ViBoolean checkStatus, ViInt32 timeout,
                                ViBoolean trim, ViInt32 bufferSize, char* buffer, ViInt32* length) {
  if (length) *length = 0;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Simulation is handled before the argument tests, so a null buffer is accepted there.
  if (ZrCoreInt_IsSimulated(*session)) {
    if (buffer && bufferSize > 0) buffer[0] = '\0';
    return VI_SUCCESS;
  }
  if (!buffer) return ZR_ERROR_NULL_POINTER;
  if (bufferSize < 1) return ZR_ERROR_INVALID_VALUE;
  buffer[0] = '\0';
  ViInt32 count = 0;
  const ViStatus result = ZrCoreInt_QueryWithOpcRead(handle, query, checkStatus, timeout, [&]() {
    const ViStatus status = ZrCoreInt_Read(*session, VI_TRUE, bufferSize, buffer, &count);
    if (status < 0) count = 0;
    // The last byte is the response's line feed when the response is complete.
    buffer[count > 0 ? count - 1 : 0] = '\0';
    return status;
  });
  // With trimming the length is that of the final string, 3 for "123\n"; without it the number of
  // bytes read is returned, 4 here, the replaced last byte included.
  if (trim) {
    ZrCore_TrimString(buffer, ZR_TRIM_WHITESPACE);
    if (length) *length = static_cast<ViInt32>(std::strlen(buffer));
  } else if (length) {
    *length = count;
  }
  return result < 0 ? ZrCore_ReportVisaError(handle, result, "QueryWithOpc", query) : result;
}

