// The transport primitives on top of the VISA layer: opening and preparing the
// VISA session, writing one command, one bounded read, a read of a response of
// unknown length, timeouts, device clear and the VISA error messages. They run
// inside the caller's session lock and keep no lock of their own.
#pragma once

#include <string>

#include "visa_library.h"
#include "vitypes.h"

struct ZrSession;  // session.h

constexpr ViUInt32 kZrVisaBufferSize = 4000;
constexpr size_t kZrCommandMax = 4095;
constexpr size_t kZrLongCommand = 4092;  // from this length the line feed is written separately

// A failed viOpen's elaboration ends with the VISA library's description of
// the failure, which for the built-in layer says why the resource did not open.
ViStatus ZrCore_OpenResource(const char* resourceName, ViSession* rmSession, ViSession* instrSession,
                             const ZrVisa& visa = ZrVisa());
ViStatus ZrCore_PrepareVisaSession(ViSession handle, ViUInt32 visaTimeout, ViInt32 additionalFlags);

ViStatus ZrCore_Write(ViSession handle, const char* command);
ViStatus ZrCoreInt_Write(ZrSession& session, const char* command);
// The buffer is not terminated. byteCount may be null.
ViStatus ZrCoreInt_Read(ViSession handle, ViBoolean checkLf, ViInt32 bufferSize, char* buffer, ViInt32* byteCount);
ViStatus ZrCoreInt_Read(ZrSession& session, ViBoolean checkLf, ViInt32 bufferSize, char* buffer,
                        ViInt32* byteCount);
// On failure `text` is empty and the status negative. Every read of unknown
// length stops at the session's maximum response size (below).
ViStatus ZrCore_ReadViStringUnknownLength(ViSession handle, ViBoolean checkLf, std::string& text, ViInt64& byteCount);
ViStatus ZrCoreInt_ReadViStringUnknownLength(ZrSession& session, ViBoolean checkLf, std::string& text,
                                             ViInt64& byteCount);

// The largest response a session takes into memory: text answers, indefinite
// blocks, definite blocks read into memory (not into files), and what a flush
// discards.
ViInt64 ZrCoreInt_MaxResponseSize(ViSession handle);
ViInt64 ZrCoreInt_MaxResponseSize(const ZrSession& session);
// 0xBFFC006C for a response over the maximum. `size` is what was read and
// discarded, or for a definite block refused by its header (`announced`) its
// length, of which nothing was read. The session remembers that the rest may
// still be pending, for the next device clear.
ViStatus ZrCoreInt_ResponseTooLong(ViSession handle, const char* context, ViInt64 size, bool announced);
ViStatus ZrCoreInt_ResponseTooLong(ZrSession& session, const char* context, ViInt64 size, bool announced);

ViStatus ZrCore_GetVisaTimeout(ViSession handle, ViUInt32* timeout);
ViStatus ZrCoreInt_GetVisaTimeout(ZrSession& session, ViUInt32* timeout);
ViStatus ZrCore_SetVisaTimeout(ViSession handle, ViUInt32 timeout);
ViStatus ZrCoreInt_SetVisaTimeout(ZrSession& session, ViUInt32 timeout);
// Records the timeout or invalid-session message; returns `status` unchanged.
ViStatus ZrCore_ReportVisaError(ViSession handle, ViStatus status, const char* context, const char* sentCommand);
ViStatus ZrCoreInt_ReportVisaError(ZrSession& session, ViStatus status, const char* context, const char* sentCommand);
// viClear; 0 without I/O in simulation.
ViStatus ZrCore_DeviceClear(ViSession handle);
ViStatus ZrCoreInt_DeviceClear(ZrSession& session);

// Raw bytes, for binary blocks. Statuses are VISA's, unchanged (also
// VI_SUCCESS_TERM_CHAR / VI_SUCCESS_MAX_CNT); simulation writes nothing and
// reads 0 bytes with status 0. No delays, no messages.
ViStatus ZrCoreInt_WriteRaw(ViSession handle, const void* data, ViUInt32 count, ViUInt32* written);
ViStatus ZrCoreInt_WriteRaw(ZrSession& session, const void* data, ViUInt32 count, ViUInt32* written);
ViStatus ZrCoreInt_ReadRaw(ViSession handle, void* buffer, ViUInt32 count, ViUInt32* received);
ViStatus ZrCoreInt_ReadRaw(ZrSession& session, void* buffer, ViUInt32 count, ViUInt32* received);
// viSetAttribute / viGetAttribute on the session; 0 without effect in simulation.
ViStatus ZrCoreInt_SetVisaAttribute(ViSession handle, ViAttr attribute, ViAttrState value);
ViStatus ZrCoreInt_SetVisaAttribute(ZrSession& session, ViAttr attribute, ViAttrState value);
ViStatus ZrCoreInt_GetVisaAttribute(ViSession handle, ViAttr attribute, void* value);
ViStatus ZrCoreInt_GetVisaAttribute(ZrSession& session, ViAttr attribute, void* value);
// Sleeps that many milliseconds (nothing for 0 or less).
void ZrCoreInt_SleepMs(ViInt32 milliseconds);

// Saves the VISA timeout and sets another; the destructor sets the saved one
// back unless restore() already did. Nothing happens in simulation.
class ZrVisaTimeoutOverride {
 public:
  explicit ZrVisaTimeoutOverride(ViSession handle);
  explicit ZrVisaTimeoutOverride(ZrSession& session) : session_(&session) {}
  ~ZrVisaTimeoutOverride();
  ZrVisaTimeoutOverride(const ZrVisaTimeoutOverride&) = delete;
  ZrVisaTimeoutOverride& operator=(const ZrVisaTimeoutOverride&) = delete;

  ViStatus set(ViUInt32 timeoutMs);  // saves the current value on the first call
  ViStatus restore();                // 0 when nothing was saved
  bool saved() const { return saved_; }

 private:
  ZrSession* session_;  // null for a handle the driver does not know: nothing to override
  ViUInt32 savedValue_ = 0;
  bool saved_ = false;
};
