// Instrument-status checking: status byte, error queue, the status check and
// its timeout analysis, clearing the instrument status.
#include "status_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "session.h"
#include "visa_library.h"

namespace {

// A driver may replace the default check; the attribute must be of an address,
// integer or real type.
ViStatus CheckStatusCallback(const ZrSession* session, ZrStatusCheckCallback* callback) {
  *callback = nullptr;
  const ZrCoreAttribute* record = session->checkStatusCallbackAttr;
  // Without a record, or with an integer, real or null address value, the callback stays null and
  // the built-in check runs; a record of another type fails the whole status check.
  if (!record) return VI_SUCCESS;
  switch (record->dataType) {
    case ZR_VAL_ADDR:
      *callback = reinterpret_cast<ZrStatusCheckCallback>(ZrCoreInt_ValueAddr(record));
      return VI_SUCCESS;
    case ZR_VAL_INT32:
    case ZR_VAL_REAL64:
      return VI_SUCCESS;
    default:
      return ZR_ERROR_INVALID_TYPE;
  }
}

constexpr size_t kErrorTextMax = 4095;        // the status check's 4096-byte error text
constexpr size_t kErrorEntryMax = 254;        // one error queue message
constexpr ViUInt32 kPendingReadTimeoutMs = 500;
constexpr size_t kPrintableMax = 60;
// Rounds of clearing before giving up on a status byte that keeps changing.
constexpr int kClearRoundsMax = 100;

const char* Prefix(const ZrSession* session) { return session->driverPrefix.c_str(); }

bool StartsWithNoError(const std::string& message) {
  static constexpr char kNoError[] = "no error";
  // sizeof counts the terminator, hence the minus one: eight characters are compared, so "No
  // error." matches, while "No err" is too short to reach the loop.
  if (message.size() < sizeof kNoError - 1) return false;
  for (size_t i = 0; i + 1 < sizeof kNoError; ++i) {
    if (std::tolower(static_cast<unsigned char>(message[i])) != kNoError[i]) return false;
  }
  return true;
}

// "*STB?" as a bounded, untrimmed query converted like any scalar response (1 in
// simulation).
ViStatus QueryStatusByte(ViSession handle, ViInt32* stb) { return ZrCore_QueryViInt32(handle, "*STB?", stb); }
ViStatus QueryStatusByte(ZrSession& session, ViInt32* stb) { return ZrCoreInt_QueryViInt32(session, "*STB?", stb); }

// The status byte while clearing: serial poll with fastSweep in END mode.
ViStatus StatusByteForClear(ViSession handle, const ZrSession* session, ViInt32* stb) {
  if (session->endTerminatesReads && session->fastSweep > 0) return ZrCore_ReadStatusByte(handle, stb, VI_FALSE);
  return QueryStatusByte(handle, stb);
}

// Printable form of unread response bytes for the Afterwards paragraph.
std::string Printable(const std::string& bytes) {
  std::string text = bytes;
  // A response of 100 bytes shows its first 57 characters and three dots, 60 in all. The loop then
  // turns a line feed into '.' and other bytes outside printable ASCII into '*', so a zero byte
  // cannot end the text early in the message's %s.
  if (text.size() > kPrintableMax) {
    text.resize(kPrintableMax);
    text.replace(kPrintableMax - 3, 3, "...");
  }
  for (char& c : text) {
    if (c == '\n') {
      c = '.';
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
      c = '*';
    }
  }
  return text;
}

// Appends `tail` to the current elaboration, within the elaboration's limit, and
// records it with the primary VI_ERROR_TMO.
void AppendToTimeout(ViSession handle, const ZrSession* session, ViStatus secondary, const std::string& tail) {
  // Adding at the end keeps the first words in place, and the steps after an OPC wait look for
  // those words. When the limit is passed, the end of the tail is lost.
  std::string text = session->elaboration + tail;
  if (text.size() > kZrElaborationMax) text.resize(kZrElaborationMax);
  ZrCore_SetErrorInfo(handle, VI_TRUE, VI_ERROR_TMO, secondary, text.c_str());
}

ViStatus ReportQueueErrors(ViSession handle, const std::string& queue) {
  const std::string text = "Instrument reports error(s) in the error queue:\n" + queue;
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INSTRUMENT_STATUS, 0, text.substr(0, kZrElaborationMax).c_str());
  return ZR_ERROR_INSTRUMENT_STATUS;
}

ViStatus DefaultCheck(ViSession handle, ZrSession* session, ViStatus previous) {
  // Sent only after a plain success; an error or a warning skips it. The answer is read and
  // dropped, because what matters is that it arrives once pending operations are done.
  if (previous == 0 && session->sendOpcQueryInCheckStatus == 1) {
    const ViStatus status = ZrCore_QueryViInt32(handle, "*OPC?", nullptr);
    if (status < 0) return status;
  }
  // Here the status byte decides: the error queue is touched only if its bit is set, which saves
  // "SYST:ERR?" queries after a good command. A failure passed in as previous outranks a failed
  // status query and a status byte without the error bit.
  if (session->instrStatusStbQueryFirst == 1) {
    ViInt32 stb = 0;
    const ViStatus status = QueryStatusByte(*session, &stb);
    if (status < 0) return previous < 0 ? previous : status;
    if (!(stb & ZR_STB_ERROR_QUEUE)) return previous < 0 ? previous : VI_SUCCESS;
    if (session->autoSystemErrorQuery == 1) {
      std::string queue;
      // The result of reading is not needed, since the status bit already shows an error; the
      // report goes out even when the queue text stays empty.
      ZrCoreInt_ReadErrorQueue(handle, nullptr, kErrorTextMax, queue);
      return ReportQueueErrors(handle, queue);
    }
    ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_INSTRUMENT_STATUS, 0,
                         "Instrument reports error(s) in the error queue. To query these errors, call the function "
                         "%s_error_query(). Alternatively, use the %s_ConfigureAutoSystemErrQuery(io, VI_TRUE) to "
                         "read them automatically.",
                         Prefix(session), Prefix(session));
    return ZR_ERROR_INSTRUMENT_STATUS;
  }
  // Without the status byte the queue itself is the test: any text in it means errors and replaces
  // even an earlier failure.
  std::string queue;
  const ViStatus status = ZrCoreInt_ReadErrorQueue(handle, nullptr, kErrorTextMax, queue);
  if (status >= 0 && !queue.empty()) return ReportQueueErrors(handle, queue);
  return previous < 0 ? previous : status;
}

// After a timeout: report what the instrument still had to say. The result
// stays VI_ERROR_TMO whatever is found.
ViStatus AnalyseTimeout(ViSession handle, ZrSession* session) {
  // Unread output is fetched before the error queue is queried, because the "SYST:ERR?" answers
  // would otherwise be mixed up with the old response. Failures in here only shorten the analysis.
  std::string pending;
  ViInt32 stb = 0;
  if (session->endTerminatesReads) {
    if (ZrCore_ReadStatusByte(handle, &stb, VI_FALSE) < 0) return VI_ERROR_TMO;
    // The message-available bit tells whether there is anything to read; reading with nothing
    // pending would just run into another timeout.
    if (stb & ZR_STB_MAV) {
      ViInt64 count = 0;
      if (ZrCore_ReadViStringUnknownLength(handle, VI_FALSE, pending, count) < 0) return VI_ERROR_TMO;
    }
  } else {
    // Asking for the status byte takes a query in this mode, and its answer could be confused with
    // old output. So a read is simply tried first, and 500 ms limits the wait when nothing is
    // pending.
    ZrVisaTimeoutOverride shortTimeout(handle);
    shortTimeout.set(kPendingReadTimeoutMs);
    ViInt64 count = 0;
    if (ZrCore_ReadViStringUnknownLength(handle, VI_FALSE, pending, count) < 0) pending.clear();
    // The error bit is assumed until a real status byte says otherwise, so a failed "*STB?" still
    // leads on to the error queue step.
    stb = ZR_STB_ERROR_QUEUE;
    if (session->instrStatusStbQueryFirst == 1) {
      ViInt32 real = 0;
      if (ZrCore_ReadStatusByte(handle, &real, VI_TRUE) >= 0) stb = real;
    }
  }

  if (!pending.empty()) {
    AppendToTimeout(handle, session, ZR_ERROR_UNEXPECTED_RESPONSE,
                    ZrCore_Format(kZrElaborationMax,
                                  "\nAfterwards:\nUnread %lld bytes long response in the instrument's output buffer: "
                                  "'%s'",
                                  static_cast<long long>(pending.size()), Printable(pending).c_str()));
  }

  static constexpr char kAdditionally[] = "\nAdditionally, the instrument reports error(s) in the error queue:\n";
  if (session->instrStatusStbQueryFirst == 1) {
    if (!(stb & ZR_STB_ERROR_QUEUE)) return VI_ERROR_TMO;
    std::string tail;
    if (session->autoSystemErrorQuery == 1) {
      std::string queue;
      ZrCoreInt_ReadErrorQueue(handle, nullptr, kErrorTextMax, queue);
      tail = kAdditionally + queue;
    } else {
      tail = ZrCore_Format(kZrElaborationMax,
                           "\nAdditionally, the instrument reports error(s) in the error queue. Call the function "
                           "%s_error_query() to read them out. Alternatively, use the "
                           "%s_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them automatically.",
                           Prefix(session), Prefix(session));
    }
    AppendToTimeout(handle, session, ZR_ERROR_INSTRUMENT_STATUS, tail);
  } else {
    std::string queue;
    if (ZrCoreInt_ReadErrorQueue(handle, nullptr, kErrorTextMax, queue) >= 0 && !queue.empty()) {
      AppendToTimeout(handle, session, ZR_ERROR_INSTRUMENT_STATUS, kAdditionally + queue);
    }
  }
  return VI_ERROR_TMO;
}

}  // namespace

ViStatus ZrCore_CheckStatus(ViSession handle) {
  // The simulation and query-status switches are tested only at this entry; the ZrCoreInt variants
  // do not look at them before checking.
  if (ZrCoreInt_IsSimulated(handle) || !ZrCoreInt_QueryStatusOn(handle)) return VI_SUCCESS;
  return ZrCoreInt_CheckStatus(handle, VI_SUCCESS);
}

ViStatus ZrCoreInt_CheckStatus(ViSession handle, ViStatus previous) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_CheckStatus(*session, previous);
}

ViStatus ZrCoreInt_CheckStatus(ZrSession& call, ViStatus previous) {
  ZrSession* session = &call;
  const ViSession handle = session->handle;
  ZrStatusCheckCallback callback = nullptr;
  const ViStatus status = CheckStatusCallback(session, &callback);
  if (status < 0) return status;
  // A driver's callback replaces both the built-in check and the timeout analysis, and receives
  // the earlier status to judge for itself.
  if (callback) return callback(handle, previous);
  if (previous == VI_ERROR_TMO) return AnalyseTimeout(handle, session);
  return DefaultCheck(handle, session, previous);
}

ViStatus ZrCore_ReadStatusByte(ViSession handle, ViInt32* stb, ViBoolean keepTimeout) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_ReadStatusByte(*session, stb, keepTimeout);
}

ViStatus ZrCoreInt_ReadStatusByte(ZrSession& call, ViInt32* stb, ViBoolean keepTimeout) {
  ZrSession* session = &call;
  const ViSession handle = call.handle;
  if (!stb) return ZR_ERROR_NULL_POINTER;
  if (ZrCoreInt_IsSimulated(call)) {
    *stb = 0;
    return VI_SUCCESS;
  }
  // When END does not terminate reads, the byte comes as text from "*STB?" and keepTimeout plays
  // no part. Otherwise VISA reads it directly, without a query.
  if (!session->endTerminatesReads) {
    std::array<char, kZrShortQuerySize> response{};
    const ViStatus status =
        ZrCoreInt_QueryViString(call, "*STB?", VI_TRUE, kZrShortQuerySize, response.data(), nullptr);
    if (status < 0) return status;
    *stb = ZrCore_ParseViInt32(response.data());
    return status;
  }
  ZrVisaTimeoutOverride pollTimeout(call);
  if (session->viReadStbVisaTimeout > 0 && !keepTimeout) {
    const ViStatus status = pollTimeout.set(static_cast<ViUInt32>(session->viReadStbVisaTimeout));
    if (status < 0) return status;
  }
  ViUInt16 value = 0;
  ViStatus status = session->visa.readSTB(handle, &value);
  if (status >= 0) *stb = value;
  // Restored after a failed poll too. A failed restore is returned only when the poll succeeded,
  // so it does not hide the poll's own error.
  const ViStatus restored = pollTimeout.restore();
  if (status >= 0 && restored < 0) status = restored;
  return status;
}

ViStatus ZrCoreInt_ReadErrorQueue(ViSession handle, ViInt32* firstCode, size_t maxChars, std::string& text) {
  if (firstCode) *firstCode = 0;
  text.clear();
  bool haveFirst = false;
  ViStatus status = VI_SUCCESS;
  std::array<char, kZrScratchQuerySize> response{};
  for (int entry = 0; entry < kZrErrorQueueMaxEntries; ++entry) {
    if (ZrCoreInt_IsSimulated(handle)) {
      std::strcpy(response.data(), "0,\"No error.\"");
    } else {
      status = ZrCoreInt_QueryViString4096(handle, "SYST:ERR?", response.data());
      if (status < 0) break;
    }
    const char* all = response.data();
    // For -113,"Undefined header" the split falls on the comma: strtoll stops there with -113, and
    // the message starts at the opening quote, which is left to the trim below.
    const char* split = std::strstr(all, ",\"");
    // An answer without a comma and quote keeps code -1 and its whole text, so it counts as an
    // error unless it begins with "no error".
    ViInt32 code = -1;
    std::string message = all;
    if (split) {
      // Saturated to 32 bits: a wider code cut to 0 would pass for "no error".
      const long long wide = std::strtoll(all, nullptr, 10);
      code = static_cast<ViInt32>(std::clamp<long long>(wide, std::numeric_limits<ViInt32>::min(),
                                                        std::numeric_limits<ViInt32>::max()));
      message.assign(split + 1);
    }
    ZrCore_TrimString(message, ZR_TRIM_ALL_QUOTES);
    if (message.size() > kErrorEntryMax) message.resize(kErrorEntryMax);
    if (code == 0 || StartsWithNoError(message)) break;
    if (!haveFirst) {
      haveFirst = true;
      if (firstCode) *firstCode = code;
    }
    if (!text.empty()) text += '\n';
    text += message;
    // The text is cut but the loop goes on, so reading the queue continues even when maxChars is 0
    // or used up.
    if (text.size() > maxChars) text.resize(maxChars);
  }
  ZrCore_TrimString(text, ZR_TRIM_WHITESPACE);
  return status;
}

ViStatus ZrCore_ReadErrorQueue(ViSession handle, ViInt32* firstCode, ViInt32 bufferSize, char* text) {
  if (!ZrCoreInt_Session(handle)) return ZR_ERROR_INVALID_SESSION;
  if (!text && bufferSize > 0) return ZR_ERROR_NULL_POINTER;
  std::string collected;
  // One byte is kept for the terminator: 256 gives 255 characters. With size 0 the text may be
  // null, and the call still reads the queue and delivers the first code.
  const size_t maxChars = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
  const ViStatus status = ZrCoreInt_ReadErrorQueue(handle, firstCode, maxChars, collected);
  if (bufferSize > 0) ZrCore_CopyString(text, bufferSize, collected.c_str());
  return status;
}

ViStatus ZrCore_ClearInstrumentStatus(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  ViInt32 stb = 0;
  ViStatus status = VI_SUCCESS;
  if (session->endTerminatesReads) {
    status = StatusByteForClear(handle, session, &stb);
  } else {
    status = ZrCore_Write(handle, "*CLS");
    // "*OPC?" is answered only when earlier operations are complete, so the status byte read below
    // already reflects "*CLS".
    if (status >= 0) status = ZrCore_Write(handle, "*OPC?");
    if (status >= 0) {
      std::string answer;
      ViInt64 count = 0;
      status = ZrCore_ReadViStringUnknownLength(handle, VI_TRUE, answer, count);
      if (status < 0) status = ZrCore_ReportVisaError(handle, status, "ZrCore_QueryViStringUnknownLength", "*OPC?");
    }
    if (status >= 0) status = QueryStatusByte(handle, &stb);
  }
  if (status < 0) return status;

  constexpr ViInt32 kClearable = ZR_STB_ERROR_QUEUE | ZR_STB_MAV | ZR_STB_ESB;
  // Each round clears what the last status byte showed and then reads the byte again. A byte with
  // none of the three bits ends the loop, at once if the first one is like that.
  for (int round = 0; stb & kClearable; ++round) {
    if (stb & ZR_STB_ERROR_QUEUE) {
      status = ZrCore_Write(handle, "*CLS");
      std::string discarded;
      if (status >= 0) status = ZrCoreInt_ReadErrorQueue(handle, nullptr, kErrorTextMax, discarded);
      if (status < 0) return status;
    }
    if (stb & ZR_STB_ESB) {
      status = ZrCore_Write(handle, "*CLS");
      if (status >= 0) status = ZrCoreInt_QueryViString64(handle, "*ESR?", nullptr);
      if (status < 0) return status;
    }
    if (stb & ZR_STB_MAV) {
      // The flag lifts the limit of 101 reads, but the flush still stops at the response size
      // limit.
      status = FlushJunkData(handle, VI_TRUE);
      if (status < 0) return status;
    }
    // Since the loop runs only with a clearable bit set, an equal byte afterwards means the round
    // had no effect. A byte that keeps changing is given up after 100 rounds.
    const ViInt32 previous = stb;
    status = StatusByteForClear(handle, session, &stb);
    if (status < 0) return status;
    // A status byte that does not change (or never settles) cannot be cleared.
    if (stb == previous || (round + 1 >= kClearRoundsMax && (stb & kClearable))) {
      ZrCore_SetErrorInfoF(handle, VI_TRUE, ZR_ERROR_UNRECOVERABLE, 0,
                           "Cannot clear the instrument status. Last STB value: %ld", static_cast<long>(stb));
      return ZR_ERROR_UNRECOVERABLE;
    }
  }
  return status;
}

ViStatus ZrCore_ClearDeviceAndStatus(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  // Device clear comes first, and if it fails the status is not cleared. In simulation, or unless
  // clearAtInit is 1, only the status clearing runs.
  if (!ZrCoreInt_IsSimulated(handle) && session->clearAtInit == 1) {
    const ViStatus status = ZrCore_DeviceClear(handle);
    if (status < 0) return status;
  }
  return ZrCore_ClearInstrumentStatus(handle);
}
