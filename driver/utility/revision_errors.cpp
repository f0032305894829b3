// Revisions, the system version, the instrument's error queue and the
// reliability indicator texts.
#include <cstring>
#include <iterator>

#include "attributes.h"
#include "errors.h"
#include "pipeline.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"
#include "utility.h"

namespace {

using tvx::Call;

// The revision query has no size arguments, so each of its two buffers must hold this many
// characters.
constexpr ViInt32 kRevisionSize = 256;
// Likewise the size that the caller's message buffer must have in the error query.
constexpr ViInt32 kErrorMessageSize = 1024;

// The text points to a string literal, so a row owns nothing and stays valid for the whole run.
struct Reliability {
  ViInt32 code;
  const char* text;
};

// Codes have gaps, so a row's position is not its code: code 6 is at index 5. Rows must be found
// by comparing codes, never by indexing.
constexpr Reliability kReliabilities[] = {
    {.code = 0, .text = "OK"},
    {.code = 1, .text = "Measurement Timeout"},
    {.code = 2, .text = "Capture Buffer Overflow"},
    {.code = 3, .text = "Overdriven"},
    {.code = 4, .text = "Underdriven"},
    {.code = 6, .text = "Trigger Timeout"},
    {.code = 7, .text = "Acquisition Error"},
    {.code = 8, .text = "Sync Error"},
    {.code = 9, .text = "Uncal"},
    {.code = 15, .text = "Reference Frequency Error"},
    {.code = 16, .text = "RF Not Available"},
    {.code = 17, .text = "RF Level not Settled"},
    {.code = 18, .text = "RF Frequency not Settled"},
    {.code = 19, .text = "Call not Established"},
    {.code = 20, .text = "Call Type not Usable"},
    {.code = 21, .text = "Call Lost"},
    {.code = 23, .text = "Missing Option"},
    {.code = 24, .text = "Invalid RF Setting"},
    {.code = 26, .text = "Resource Conflict"},
    {.code = 27, .text = "No Sensor Connected"},
    {.code = 28, .text = "Unexpected Parameter Change"},
    {.code = 30, .text = "File not Found"},
    {.code = 31, .text = "No DTM reply"},
    {.code = 32, .text = "ACL Disconnected"},
    {.code = 40, .text = "ARB File CRC Error"},
    {.code = 42, .text = "ARB Header Tag Invalid"},
    {.code = 43, .text = "ARB Segment Overflow"},
    {.code = 44, .text = "ARB File not Found"},
    {.code = 45, .text = "ARB Memory Overflow"},
    {.code = 46, .text = "ARB Sample Rate out of Range"},
    {.code = 47, .text = "ARB Cycles out of Range"},
    {.code = 50, .text = "Startup Error"},
    {.code = 51, .text = "No Reply"},
    {.code = 52, .text = "Connection Error"},
    {.code = 53, .text = "Configuration Error"},
    {.code = 54, .text = "Filesystem Error"},
    {.code = 93, .text = "OCXO Oven Temperature too low"},
    {.code = 101, .text = "Firmware Error"},
    {.code = 102, .text = "Unidentified Error"},
    {.code = 103, .text = "Parameter Error"},
    {.code = 104, .text = "Not Functional"},
};
// Adding or removing a row means changing this number too. It counts rows only; of two rows with
// the same code, the lookup would return the first.
static_assert(std::size(kReliabilities) == 41, "one row per reliability code");

// This text has 70 characters and a terminator, exactly the 71 bytes allowed, so one more
// character stops the build. The assert below covers this text alone; the longest text in the
// table has 29 characters.
constexpr char kUnknownReliability[] = "Unrecognized reliability indicator! Report problem to Orvanta support!";
// The public header promises callers that every text fits 71 bytes.
static_assert(sizeof kUnknownReliability <= 71);

// Returns a pointer into the static table, or null for a code without a row, such as 5 or -1.
const Reliability* FindReliability(ViInt32 code) {
  for (const Reliability& row : kReliabilities) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_revision_query(ViSession instrumentHandle, ViChar instrumentDriverRevision[],
                                              ViChar firmwareRevision[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // Both pointers are checked before the first read, so a null second buffer fails the call
    // while the first is still untouched.
    call.CheckPointer(instrumentDriverRevision, {2, "Null address for Instrument Driver Revision"});
    call.CheckPointer(firmwareRevision, {3, "Null address for Instrument Revision"});
    call.Then([&] {
      return ZrCore_GetAttributeViString(instrumentHandle, "", ZR_ATTR_SPECIFIC_DRIVER_REVISION, 0, kRevisionSize,
                                         instrumentDriverRevision);
    });
    // Runs only if the driver revision was read. If this read fails, the first buffer is already
    // filled although the call returns an error.
    call.Then([&] {
      return ZrCore_GetAttributeViString(instrumentHandle, "", ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION, 0,
                                         kRevisionSize, firmwareRevision);
    });
    call.CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_SystemVersion(ViSession instrumentHandle, ViInt32 length, ViChar systemVersion[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    call.GetString(TOLVANEX_ATTR_SYST_VERSION, length, systemVersion, {2, "System Version"}).CheckStatus();
  });
}

TOLVANEX_API ViStatus tolvanex_error_query(ViSession instrumentHandle, ViInt32* errorCode, ViChar errorMessage[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    call.CheckPointer(errorCode, {2, "Null address for Error Code"});
    call.CheckPointer(errorMessage, {3, "Null address for Error Message"});
    // No status check follows, so the caller learns of the queue entry through the two outputs and
    // the status of the read itself.
    call.Then([&] { return ZrCore_ReadErrorQueue(instrumentHandle, errorCode, kErrorMessageSize, errorMessage); });
  });
}

TOLVANEX_API ViStatus tolvanex_ErrorList(ViSession instrumentHandle, ViInt32 bufferSize, ViChar errors[]) {
  return tvx::Run(instrumentHandle, [&](Call& call) {
    // A size of 0 passes and a negative one is refused, but errors must not be null even when the
    // size is 0.
    call.CheckMin(bufferSize, 0, {2, "Buffer Size"});
    call.CheckPointer(errors, {3, "Null address for Errors"});
    // Uses the public getter, so a second driver call on the same handle runs inside this one.
    call.Then([&] { return tolvanex_GetAttributeViString(instrumentHandle, nullptr, TOLVANEX_ATTR_SYST_ERR_ALL, bufferSize, errors); });
  });
}

TOLVANEX_API ViStatus tolvanex_ReliabilityIndicator(ViSession instrumentHandle, ViInt32 reliabilityCode,
                                                    ViChar reliabilityMessage[]) {
  // The lookup needs no session, and the message is written before the status is chosen, so
  // unknown codes get a text too. The copy has no size limit: the buffer must hold 71 bytes.
  const Reliability* row = FindReliability(reliabilityCode);
  // A caller without a message buffer still gets the verdict.
  if (reliabilityMessage) std::strcpy(reliabilityMessage, row ? row->text : kUnknownReliability);
  // A warning is positive, so a caller that tests only for status < 0 takes an unknown code such
  // as 5 as no error.
  if (!row) return ZR_WARN_STATUS_NOT_CHECKED;
  // Up to here the handle has not been used, so it plays no part in the result for code 0 or an
  // unknown code.
  if (row->code == 0) return VI_SUCCESS;
  // Explained here already: no second explanation at the edge.
  return ZrCoreInt_Boundary([&] {
    // Code 6 gives "Reliability indicator 6: Trigger Timeout". The formatted string is a temporary
    // that lives until Explained returns, so its pointer must not be kept beyond that. The cast to
    // long matches %ld, as ViInt32 need not be a long.
    return tvx::Explained(instrumentHandle, TVX_ERROR_RELIABILITY,
                          ZrCore_Format(kZrMessageMax, "Reliability indicator %ld: %s",
                                        static_cast<long>(reliabilityCode), row->text)
                              .c_str());
  });
}

}  // extern "C"
