// Command and query layer on top of the transport primitives.
#include "query.h"

#include <array>
#include <cstring>
#include <vector>

#include "attributes.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "session.h"

namespace {

// Sends a query and reads the answer as bounded text, text of any length, a number or a Boolean;
// it also reads bytes up to a stop character and discards unread ones. Several entry points turn a
// handle into a session and pass the call on to a twin that takes the session and does the work.
// The numeric queries share one template, which runs the bounded query on a 64-byte buffer and
// hands the result to a converter. The queries answer simulation themselves, before anything is
// written.
constexpr const char* kQueryContext = "Query";
constexpr const char* kUnknownLengthContext = "ZrCore_QueryViStringUnknownLength";

// The response did not fit: keep what fits the message and say so.
ViStatus ReportLongResponse(ViSession handle, const char* query, ViInt32 bufferSize, char* buffer) {
  // A 16-byte buffer is cut at index 15 and a 4096-byte one at index 63, so the message quotes at
  // most 63 characters, and the caller's buffer keeps just this shortened text.
  const ViInt32 cut = bufferSize < kZrShortQuerySize ? bufferSize - 1 : kZrShortQuerySize - 1;
  if (cut >= 0) buffer[cut] = '\0';
  const std::string message = ZrCore_Format(
      kZrMessageMax,
      "Unexpected response on query '%s', longer than maximum %ld bytes: '%64s...' The response probably comes "
      "from a previous not completely read-out response",
      query, static_cast<long>(bufferSize), buffer);
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0, message.c_str());
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

// Needs a non-null buffer of at least one byte, since a terminator is stored on failure as well;
// callers check this or pass their own array. Simulation must be handled before the call.
ViStatus BoundedQuery(ZrSession& session, const char* query, ViBoolean trim, ViInt32 bufferSize, char* buffer,
                      ViInt32* length) {
  const ViSession handle = session.handle;
  if (length) *length = 0;
  ViStatus status = ZrCoreInt_Write(session, query);
  ViInt32 count = 0;
  if (status >= 0) status = ZrCoreInt_Read(session, VI_TRUE, bufferSize, buffer, &count);
  // A failed write and a failed read are reported alike, and any part of a response already read
  // is dropped by the terminator at the front.
  if (status < 0) {
    buffer[0] = '\0';
    return ZrCore_ReportVisaError(handle, status, kQueryContext, query);
  }
  // For a 64-byte buffer, 63 bytes read leave index 63 for the terminator; 64 bytes pass if the
  // last is a line feed and otherwise count as too long.
  if (count < bufferSize) {
    buffer[count] = '\0';
  } else {
    // A full buffer holds the whole response only when its last byte is the
    // response's line feed, which then makes room for the terminator.
    const bool complete = buffer[bufferSize - 1] == '\n';
    buffer[bufferSize - 1] = '\0';
    if (!complete) return ReportLongResponse(handle, query, bufferSize, buffer);
  }
  // Without trimming, the length is the number of bytes received, so it includes a line feed that
  // the terminator replaced, and zero bytes in binary data do not shorten it.
  if (trim) {
    ZrCore_TrimString(buffer, ZR_TRIM_WHITESPACE);
    if (length) *length = static_cast<ViInt32>(std::strlen(buffer));
  } else if (length) {
    *length = count;
  }
  // A complete response is a plain success, however the read ended.
  return VI_SUCCESS;
}

// The bounded query rejects a null buffer outside simulation, so a scratch buffer takes its place.
// The response still has to be read, or it would be left for the next query to pick up.
ViStatus QueryIntoOptionalBuffer(ViSession handle, const char* query, ViInt32 size, char* buffer) {
  if (buffer) return ZrCore_QueryViString(handle, query, VI_TRUE, size, buffer, nullptr);
  std::vector<char> scratch(static_cast<size_t>(size));
  return ZrCore_QueryViString(handle, query, VI_TRUE, size, scratch.data(), nullptr);
}

// Typed responses are read untrimmed so that binary scalars keep every byte; a
// text response loses its line feed, or "NAN\n" would match no special token.
ViInt32 TrimTextScalar(char* response, ViInt32 count) {
  // A leading '#' marks a binary block, whose data may end in bytes that look like white space or
  // contain zeros. The trim or strlen would shorten it, so the received count stands.
  if (response[0] == '#') return count;
  ZrCore_TrimString(response, ZR_TRIM_WHITESPACE);
  return static_cast<ViInt32>(std::strlen(response));
}

// The numeric typed queries: 64 bytes, untrimmed, converted as text or a small
// binary block.
template <typename T>
ViStatus TypedQuery(ZrSession& session, const char* query, T* value, T simulated,
                    ViStatus (*convert)(ViSession, const ViChar*, ViInt32, T*)) {
  if (ZrCoreInt_IsSimulated(session)) {
    if (value) *value = simulated;
    return VI_SUCCESS;
  }
  std::array<char, kZrShortQuerySize> response{};
  ViInt32 count = 0;
  const ViStatus status = BoundedQuery(session, query, VI_FALSE, kZrShortQuerySize, response.data(), &count);
  if (status < 0 || !value) return status;
  count = TrimTextScalar(response.data(), count);
  return convert(session.handle, response.data(), count, value);
}

template <typename T>
ViStatus TypedQuery(ViSession handle, const char* query, T* value, T simulated,
                    ViStatus (*convert)(ViSession, const ViChar*, ViInt32, T*)) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return TypedQuery(*session, query, value, simulated, convert);
}

}  // namespace

ViStatus ZrCore_QueryViString(ViSession handle, const char* query, ViBoolean trim, ViInt32 bufferSize, char* buffer,
                              ViInt32* length) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_QueryViString(*session, query, trim, bufferSize, buffer, length);
}

ViStatus ZrCoreInt_QueryViString(ZrSession& session, const char* query, ViBoolean trim, ViInt32 bufferSize,
                                 char* buffer, ViInt32* length) {
  // Tested ahead of the buffer checks, so in simulation a null buffer or a size of 0 is a success.
  if (ZrCoreInt_IsSimulated(session)) {
    if (buffer && bufferSize > 0) buffer[0] = '\0';
    if (length) *length = 0;
    return VI_SUCCESS;
  }
  if (!buffer) return ZR_ERROR_NULL_POINTER;
  if (bufferSize < 1) return ZR_ERROR_INVALID_VALUE;
  return BoundedQuery(session, query, trim, bufferSize, buffer, length);
}

ViStatus ZrCoreInt_QueryViString4096(ViSession handle, const char* query, char* buffer) {
  return QueryIntoOptionalBuffer(handle, query, kZrScratchQuerySize, buffer);
}

ViStatus ZrCoreInt_QueryViString64(ViSession handle, const char* query, char* buffer) {
  return QueryIntoOptionalBuffer(handle, query, kZrShortQuerySize, buffer);
}

ViStatus ZrCore_QueryViStringUnknownLength(ViSession handle, const char* query, std::string& response) {
  response.clear();
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_QueryViStringUnknownLength(*session, query, response);
}

ViStatus ZrCoreInt_QueryViStringUnknownLength(ZrSession& session, const char* query, std::string& response) {
  response.clear();
  if (ZrCoreInt_IsSimulated(session)) return VI_SUCCESS;
  ViStatus status = ZrCoreInt_Write(session, query);
  if (status < 0) return status;
  ViInt64 count = 0;
  status = ZrCoreInt_ReadViStringUnknownLength(session, VI_TRUE, response, count);
  if (status < 0) {
    response.clear();
    return ZrCoreInt_ReportVisaError(session, status, kUnknownLengthContext, query);
  }
  if (!response.empty() && response.back() == '\n') response.pop_back();
  return status;
}

ViStatus ZrCore_QueryViInt32(ViSession handle, const char* query, ViInt32* value) {
  return TypedQuery<ViInt32>(handle, query, value, 1, Convert_BinOrAsciiData_To_ScalarInteger);
}

ViStatus ZrCoreInt_QueryViInt32(ZrSession& session, const char* query, ViInt32* value) {
  return TypedQuery<ViInt32>(session, query, value, 1, Convert_BinOrAsciiData_To_ScalarInteger);
}

ViStatus ZrCore_QueryViReal64(ViSession handle, const char* query, ViReal64* value) {
  return TypedQuery<ViReal64>(handle, query, value, 1.0, Convert_BinOrAsciiData_To_ScalarFloat);
}

ViStatus ZrCore_QueryViBoolean(ViSession handle, const char* query, ViBoolean* value) {
  if (!ZrCoreInt_Session(handle)) return ZR_ERROR_INVALID_SESSION;
  if (ZrCoreInt_IsSimulated(handle)) {
    if (value) *value = VI_FALSE;
    return VI_SUCCESS;
  }
  std::array<char, kZrShortQuerySize> response{};
  ViStatus status = ZrCore_QueryViString(handle, query, VI_TRUE, kZrShortQuerySize, response.data(), nullptr);
  if (status < 0 || !value) return status;
  *value = ZrCore_ParseViBoolean(response.data()) ? VI_TRUE : VI_FALSE;
  return status;
}

ViStatus ZrCore_ReadUpToCharacter(ViSession handle, ViChar stopCharacter, ViInt32 maxCount, char* buffer,
                                  ViInt32* count) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_ReadUpToCharacter(*session, stopCharacter, maxCount, buffer, count);
}

ViStatus ZrCoreInt_ReadUpToCharacter(ZrSession& call, ViChar stopCharacter, ViInt32 maxCount, char* buffer,
                                     ViInt32* count) {
  ZrSession* session = &call;
  if (count) *count = 0;
  if (!buffer && maxCount > 0) return ZR_ERROR_NULL_POINTER;
  if (maxCount > 0) buffer[0] = '\0';
  ZrCoreInt_SleepMs(session->readDelay);
  // Reading single bytes leaves whatever follows the stop character for the next read. With
  // maxCount 0 the loop does not run and the missing stop character is reported.
  for (ViInt32 i = 0; i < maxCount; ++i) {
    ViUInt32 received = 0;
    const ViStatus status = ZrCoreInt_ReadRaw(call, buffer + i, 1, &received);
    if (status < 0) return status;
    if (received == 1 && static_cast<signed char>(buffer[i]) == static_cast<signed char>(stopCharacter)) {
      // With maxCount 10 and the stop character at index 3, the six bytes from index 4 are zeroed
      // and the count is 4.
      std::memset(buffer + i + 1, 0, static_cast<size_t>(maxCount - i - 1));
      if (count) *count = i + 1;
      return VI_SUCCESS;
    }
    // VI_SUCCESS_MAX_CNT means that more may follow this byte; another success means the response
    // ended here without the stop character, and reading on would wait for data that is not
    // coming.
    if (status != VI_SUCCESS_MAX_CNT || received != 1) break;
  }
  ZrCoreInt_SetErrorInfo(call, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                         "ZrCore_ReadUpToCharacter: The required stop character was not read");
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

ViStatus FlushJunkData(ViSession handle, ViBoolean unlimited) {
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_FlushJunkData(*session, unlimited);
}

ViStatus ZrCoreInt_FlushJunkData(ZrSession& call, ViBoolean unlimited) {
  ZrSession* session = &call;
  constexpr ViUInt32 kScratchSize = 4096;
  std::vector<ViByte> scratch(kScratchSize);
  ZrCoreInt_SleepMs(session->readDelay);
  // The request starts at 8 bytes and doubles up to 4096: nine reads take 4088 bytes, and the
  // tenth is the first of full size.
  ViUInt32 chunk = 8;
  // An instrument that never stops sending cannot hold the flush either.
  const ViInt64 limit = ZrCoreInt_MaxResponseSize(call);
  ViInt64 discarded = 0;
  for (int reads = 1;; ++reads) {
    ViUInt32 received = 0;
    const ViStatus status = ZrCoreInt_ReadRaw(call, scratch.data(), chunk, &received);
    if (status < 0) return status;
    discarded += received;
    // As for responses of unknown length, END in END mode ends the data.
    const bool endSeen = session->endTerminatesReads == VI_TRUE && status == VI_SUCCESS;
    // A read stopped by its size means more data. A full chunk without a closing line feed is also
    // taken as unfinished, unless END already marked the end.
    const bool pending = status == VI_SUCCESS_MAX_CNT ||
                         (received == chunk && received > 0 && scratch[received - 1] != '\n' && !endSeen);
    // A read that ended on the termination character is an ordinary success here.
    const ViStatus result = status == VI_SUCCESS_TERM_CHAR ? VI_SUCCESS : status;
    if (!pending) return result;
    if (discarded >= limit) return ZrCoreInt_ResponseTooLong(call, "FlushJunkData", discarded, false);
    // Checked only while data is pending, so a response that ends on read 101 still succeeds. That
    // allows up to 4088 + 92 * 4096 = 380920 bytes, if the response size limit does not stop it
    // sooner.
    if (!unlimited && reads >= kZrFlushReadLimit) {
      ZrCoreInt_SetErrorInfo(call, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                             "FlushJunkData: data length is too big to be completely read from the instrument.");
      return ZR_ERROR_UNEXPECTED_RESPONSE;
    }
    chunk = chunk * 2 > kScratchSize ? kScratchSize : chunk * 2;
  }
}
