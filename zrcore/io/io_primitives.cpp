/*
 * Carries text and raw bytes between the driver and an instrument through the VISA functions held
 * in each session record. Opening yields two handles; once a record exists for the instrument
 * handle, the prepare step picks END or line feed as the end of a message and stores the choice in
 * the record, where later reads and writes look it up. Many operations come in two forms: the
 * handle form finds the record, and the record form does the work. In simulation, transfers and
 * attribute calls return success without touching VISA. Timeouts and refused responses leave an
 * elaboration for the caller.
 */
#include "io_primitives.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "errors.h"
#include "session.h"
#include "status.h"
#include "visa_library.h"

namespace {

constexpr ViUInt32 kFallbackTimeoutMs = 10000;  // shown when the VISA timeout cannot be read
// The first read of an answer of unknown size is kept small, as most of the growth comes from the
// fourfold steps after it.
constexpr ViUInt32 kUnknownLengthFirstChunk = 1024;
constexpr ViUInt32 kUnknownLengthUnlimitedChunk = 4096;
constexpr ViUInt32 kLargestChunk = 0x40000000;  // keeps the growth within a VISA count

// Gives null for a null session as well as for a live one, so the result only answers whether the
// session is simulated.
ZrSession* Simulated(ZrSession* session) { return session && ZrCoreInt_IsSimulated(*session) ? session : nullptr; }

std::string TrimmedCommand(const char* command) {
  std::string text(command, strnlen(command, kZrCommandMax));
  const char* blanks = " \t\r\n\v\f";
  // The start index is found first and stays valid, because only the tail is erased before it is
  // used. For " *IDN?" plus a line feed the start is 1, the erase begins at 6, and "*IDN?"
  // remains. Text made only of blanks returns early.
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  text.erase(text.find_last_not_of(blanks) + 1);
  return text.substr(first);
}

// The count VISA reports is dropped here, so callers judge a write by its status alone.
ViStatus WriteBytes(const ZrSession& session, const void* data, size_t count) {
  ViUInt32 written = 0;
  return session.visa.write(session.handle, static_cast<ViConstBuf>(data), static_cast<ViUInt32>(count), &written);
}

// The description of a failed open, or empty when the library has none.
std::string OpenFailureDescription(const ZrVisa& visa, ViSession rm, ViStatus status) {
  char description[VI_FIND_BUFLEN + 1] = {};
  if (visa.statusDesc(rm, status, description) < 0) return std::string();
  // Ends the text inside the array even if the library filled every byte of it.
  description[VI_FIND_BUFLEN] = '\0';
  // A library that does not know the code answers with a stock phrase. That would add nothing to
  // the error text, so it counts as no description.
  if (!*description || strstr(description, "Unknown status value")) return std::string();
  return description;
}

}  // namespace

void ZrCoreInt_SleepMs(ViInt32 milliseconds) {
  // Zero and negative delays return at once, so callers can pass the session's delay fields
  // unchecked.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ViStatus ZrCore_OpenResource(const char* resourceName, ViSession* rmSession, ViSession* instrSession,
                             const ZrVisa& visa) {
  // A null name becomes empty text, which both the VISA call and the error messages can take.
  const char* name = resourceName ? resourceName : "";
  ViSession rm = 0;
  ViSession instrument = 0;
  // Both outputs are cleared first, so after any failure they hold 0 and not an old handle.
  if (rmSession) *rmSession = 0;
  if (instrSession) *instrSession = 0;
  ViStatus status = visa.openDefaultRM(&rm);
  if (status < 0) {
    // There is no session yet to attach the error to, so it is recorded under VI_NULL.
    ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, status, 0,
                        ZrCore_Format(255,
                                      "Opening VISA Resource Manager: Entered resource name: '%s' Make sure your VISA "
                                      "installation is correct.",
                                      name)
                            .c_str());
    return status;
  }
  status = visa.open(rm, name, VI_NULL, 0, &instrument);
  if (status < 0) {
    // Asked before the close: the resource manager remembers why its open failed.
    const std::string why = OpenFailureDescription(visa, rm, status);
    // The caller gets 0 for the resource manager on this path and could not close it, so it has to
    // be closed here.
    visa.close(rm);
    std::string text;
    // A malformed name and a missing resource both come back as VI_ERROR_RSRC_NFOUND, so callers
    // have one code to test. The description above was fetched with the original code.
    if (status == VI_ERROR_RSRC_NFOUND || status == VI_ERROR_INV_RSRC_NAME) {
      status = VI_ERROR_RSRC_NFOUND;
      text = ZrCore_Format(255,
                           "VISA Open error: The entered resource name '%s' is invalid or not found. Make sure you "
                           "enter a valid resource name.",
                           name);
    } else if (!why.empty()) {
      text = ZrCore_Format(255, "VISA Open error: The resource '%s' could not be opened.", name);
    }
    // Without a known cause or a description, the bare status is returned and no elaboration is
    // recorded.
    if (!text.empty()) {
      if (!why.empty()) text += " " + why;
      ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, status, 0, text.c_str());
    }
    return status;
  }
  // Both handles now belong to the caller. Closing the resource manager also closes the sessions
  // opened through it, so it must stay open as long as the instrument is in use.
  if (rmSession) *rmSession = rm;
  if (instrSession) *instrSession = instrument;
  return status;
}

// The handle must already have a session record. Each step returns at the first failure, so a
// failed call can leave some attributes changed and others not.
ViStatus ZrCore_PrepareVisaSession(ViSession handle, ViUInt32 visaTimeout, ViInt32 additionalFlags) {
  ZrSession* session = nullptr;
  ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  const ZrVisa& visa = session->visa;
  // VISA keeps the address of the record itself, so the record must not move or be freed while
  // anything still reads it from there.
  if ((status = visa.setAttribute(handle, VI_ATTR_USER_DATA, static_cast<ViAttrState>(reinterpret_cast<uintptr_t>(session)))) < 0)
    return status;
  if ((status = visa.setAttribute(handle, VI_ATTR_TMO_VALUE, visaTimeout)) < 0) return status;
  ViUInt16 interfaceType = 0;
  if ((status = visa.getAttribute(handle, VI_ATTR_INTF_TYPE, &interfaceType)) < 0) return status;
  ViInt32 kind = ZR_INTF_NONE;
  switch (interfaceType) {
    case VI_INTF_GPIB:
    case VI_INTF_GPIB_VXI:
      kind = ZR_INTF_GPIB;
      break;
    case VI_INTF_ASRL:
      kind = ZR_INTF_SERIAL;
      break;
    case VI_INTF_TCPIP: {
      char resourceClass[VI_FIND_BUFLEN + 1] = {};
      if ((status = visa.getAttribute(handle, VI_ATTR_RSRC_CLASS, resourceClass)) < 0) return status;
      // TCP/IP covers raw sockets as well as instrument protocols. Only the resource class tells
      // them apart, and it matters because a raw socket has no END indicator.
      kind = strcmp(resourceClass, "SOCKET") == 0 ? ZR_INTF_SOCKET : ZR_INTF_VXI11;
      break;
    }
    case VI_INTF_USB:
      kind = ZR_INTF_USB;
      break;
    default:
      break;
  }
  // Stored before the kind is judged, so an unrecognized interface leaves ZR_INTF_NONE in the
  // record along with the error.
  session->interfaceKind = kind;
  if ((status = visa.setBuf(handle, VI_READ_BUF | VI_WRITE_BUF, kZrVisaBufferSize)) < 0) return status;
  // Flushing on each access keeps VISA's formatted I/O buffers from holding data back, which would
  // otherwise fall out of step with the plain reads and writes used in this code.
  if ((status = visa.setAttribute(handle, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS)) < 0) return status;
  if ((status = visa.setAttribute(handle, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS)) < 0) return status;
  switch (kind) {
    case ZR_INTF_SERIAL:
      session->endTerminatesReads = VI_FALSE;
      // The serial port gets no END handling in either direction; the line feed set up further
      // down ends its messages instead.
      if ((status = visa.setAttribute(handle, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE)) < 0) return status;
      if ((status = visa.setAttribute(handle, VI_ATTR_ASRL_END_OUT, VI_ASRL_END_NONE)) < 0) return status;
      break;
    case ZR_INTF_SOCKET:
      session->endTerminatesReads = VI_FALSE;
      break;
    case ZR_INTF_GPIB:
      // A set flag takes END away from an interface that has it and so puts the session in line
      // feed mode below. The VXI-11 and USB cases work the same way; serial and socket sessions
      // have no such choice.
      session->endTerminatesReads = (additionalFlags & ZR_ADDFLAG_GPIB) ? VI_FALSE : VI_TRUE;
      break;
    case ZR_INTF_VXI11:
      session->endTerminatesReads = (additionalFlags & ZR_ADDFLAG_VXI11) ? VI_FALSE : VI_TRUE;
      break;
    case ZR_INTF_USB:
      session->endTerminatesReads = (additionalFlags & ZR_ADDFLAG_USB) ? VI_FALSE : VI_TRUE;
      break;
    default: {
      std::string text = ZrCore_Format(kZrMessageMax, "Unrecognized interface type no. %ld", static_cast<long>(interfaceType));
      ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_TYPE, 0, text.c_str());
      return ZR_ERROR_INVALID_TYPE;
    }
  }
  // In END mode the termination character is off, because a line feed inside an answer must not
  // cut the read short. Writes then need no line feed added either, as END closes the message.
  if (session->endTerminatesReads == VI_TRUE) {
    if ((status = visa.setAttribute(handle, VI_ATTR_TERMCHAR_EN, VI_FALSE)) < 0) return status;
    session->assureWriteWithLf = VI_FALSE;
    session->addTermCharToWriteBinBlock = VI_FALSE;
  } else {
    // Without END the line feed is the only sign that a message is over. Commands and binary
    // blocks therefore get one appended, and reads stop at one.
    session->assureWriteWithLf = VI_TRUE;
    session->addTermCharToWriteBinBlock = VI_TRUE;
    // The character is chosen before it is enabled, so reads never stop at a character left over
    // from an earlier setting.
    if ((status = visa.setAttribute(handle, VI_ATTR_TERMCHAR, '\n')) < 0) return status;
    if ((status = visa.setAttribute(handle, VI_ATTR_TERMCHAR_EN, VI_TRUE)) < 0) return status;
    if (session->opcWaitMode == 3) session->opcWaitMode = 1;
  }
  return 0;
}

ViStatus ZrCore_Write(ViSession handle, const char* command) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  return ZrCoreInt_Write(*session, command);
}

ViStatus ZrCoreInt_Write(ZrSession& call, const char* command) {
  ZrSession* session = &call;
  const ViSession handle = session->handle;
  ViStatus status = VI_SUCCESS;
  if (Simulated(session)) return 0;
  // Reached only for a live session; in simulation even a null command returns success.
  if (!command || !*command) return ZR_ERROR_INVALID_VALUE;
  ZrCoreInt_SleepMs(session->writeDelay);
  size_t length = strlen(command);
  // A command that already ends in a line feed goes out as it is, so the instrument never sees a
  // second, empty message.
  if (session->assureWriteWithLf && command[length - 1] != '\n') {
    if (length < kZrLongCommand) {
      // The command and its line feed are joined so that they leave in one write. They fit only
      // while kZrLongCommand is at most 4096: the longest command here is one byte below that
      // limit, and the line feed takes the byte it leaves.
      char buffer[4096];
      memcpy(buffer, command, length);
      buffer[length] = '\n';
      return WriteBytes(*session, buffer, length + 1);
    }
    // A long command is sent in place instead of being copied. END is off during that write, so
    // the instrument takes the command and the separate line feed after it as one message.
    if ((status = session->visa.setAttribute(handle, VI_ATTR_SEND_END_EN, VI_FALSE)) < 0) return status;
    status = WriteBytes(*session, command, length);
    // END stays on for later messages even when this write failed: without it
    // an END-terminated instrument would never see another message end.
    const ViStatus restored = session->visa.setAttribute(handle, VI_ATTR_SEND_END_EN, VI_TRUE);
    if (status < 0) return status;
    if ((status = restored) < 0) return status;
    // END is on again by now, so this one byte closes the message that the long command began.
    return WriteBytes(*session, "\n", 1);
  }
  return WriteBytes(*session, command, length);
}

ViStatus ZrCoreInt_Read(ViSession handle, ViBoolean checkLf, ViInt32 bufferSize, char* buffer, ViInt32* byteCount) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  return ZrCoreInt_Read(*session, checkLf, bufferSize, buffer, byteCount);
}

// Makes one read, and at most one more to fetch a missing line feed. No terminator is added to the
// text, so callers must go by `byteCount`, which is set only when the call succeeds.
ViStatus ZrCoreInt_Read(ZrSession& call, ViBoolean checkLf, ViInt32 bufferSize, char* buffer, ViInt32* byteCount) {
  ZrSession* session = &call;
  const ViSession handle = session->handle;
  ViStatus status = VI_SUCCESS;
  if (Simulated(session)) {
    if (byteCount) *byteCount = 0;
    if (bufferSize >= 1 && buffer) {
      // A simulated answer is empty text, and its count of 1 includes the terminator; counts from
      // a live read cover received bytes only.
      buffer[0] = '\0';
      if (byteCount) *byteCount = 1;
    }
    return 0;
  }
  if (bufferSize > 0 && !buffer) return ZR_ERROR_NULL_POINTER;
  if (bufferSize <= 0) {
    // Nothing fits: a read could only wait for the timeout.
    if (byteCount) *byteCount = 0;
    return 0;
  }
  ZrCoreInt_SleepMs(session->readDelay);
  ViUInt32 received = 0;
  status = session->visa.read(handle, reinterpret_cast<ViBuf>(buffer), static_cast<ViUInt32>(bufferSize), &received);
  // Ending at the termination character is ordinary success here. VI_SUCCESS_MAX_CNT is passed on
  // unchanged, so the caller can tell that the buffer filled up before the answer ended.
  if (status == VI_SUCCESS_TERM_CHAR) status = 0;
  if (status < 0) {
    // Only a timeout gets an elaboration; other failures come back as the bare VISA status.
    if (status == VI_ERROR_TMO) ZrCoreInt_ReportVisaError(call, status, "ZrCoreInt_Read", nullptr);
    return status;
  }
  // The second read needs free space and an answer without its line feed. With a buffer of 100 and
  // 10 bytes received, it asks for up to 90 more at offset 10. Testing for 0 first keeps the index
  // from going below the buffer.
  if (checkLf && session->assureResponseEndWithLf && received < static_cast<ViUInt32>(bufferSize) &&
      (received == 0 || buffer[received - 1] != '\n')) {
    ViUInt32 more = 0;
    status = session->visa.read(handle, reinterpret_cast<ViBuf>(buffer + received),
                               static_cast<ViUInt32>(bufferSize) - received, &more);
    if (status == VI_SUCCESS_TERM_CHAR) status = 0;
    if (status < 0) {
      if (status == VI_ERROR_TMO) ZrCoreInt_ReportVisaError(call, status, "ZrCoreInt_Read", nullptr);
      return status;
    }
    received += more;
  }
  if (byteCount) *byteCount = static_cast<ViInt32>(received);
  return status;
}

ViInt64 ZrCoreInt_MaxResponseSize(ViSession handle) {
  const ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_MaxResponseSize(*session) : kZrMaxResponseSizeDefault;
}

ViInt64 ZrCoreInt_MaxResponseSize(const ZrSession& session) {
  // Zero or less means the default limit, not an unlimited response.
  return session.maxResponseSize <= 0 ? kZrMaxResponseSizeDefault : session.maxResponseSize;
}

namespace {

// `session` may be null (a handle the driver does not know).
ViStatus ResponseTooLong(ViSession handle, ZrSession* session, const char* context, ViInt64 read, bool announced) {
  // `read` has two meanings. For an announced block it is the length declared by the header, with
  // none of the payload read; otherwise it is the number of bytes already received and dropped.
  const ViInt64 limit = session ? ZrCoreInt_MaxResponseSize(*session) : kZrMaxResponseSizeDefault;
  if (session) {
    // Marks the session as having part of an answer still waiting. The block length is kept only
    // when the header announced one; 0 means that the rest is of unknown size.
    session->refusedResponsePending = VI_TRUE;
    session->refusedBlockLength = announced ? read : 0;
  }
  // The prefix completes the name of the driver function that the message tells the user to call;
  // it is empty for an unknown handle.
  const char* prefix = session ? session->driverPrefix.c_str() : "";
  const std::string text =
      announced
          ? ZrCore_Format(kZrElaborationMax,
                          "%s: the block of %lld bytes is longer than the maximum response size of %lld bytes and "
                          "was not read. Clear the device (%s_ClearStatus) before the next query, or raise the option "
                          "string token MaxResponseSize.",
                          context, static_cast<long long>(read), static_cast<long long>(limit), prefix)
          : ZrCore_Format(kZrElaborationMax,
                          "%s: the response is longer than the maximum response size of %lld bytes; the %lld bytes "
                          "read were discarded. Clear the device (%s_ClearStatus) before the next query, or raise "
                          "the option string token MaxResponseSize.",
                          context, static_cast<long long>(limit), static_cast<long long>(read), prefix);
  if (session) {
    ZrCoreInt_SetErrorInfo(*session, VI_TRUE, ZR_ERROR_DATA_TOO_LONG, 0, text.c_str());
  } else {
    ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_DATA_TOO_LONG, 0, text.c_str());
  }
  return ZR_ERROR_DATA_TOO_LONG;
}

}  // namespace

ViStatus ZrCoreInt_ResponseTooLong(ViSession handle, const char* context, ViInt64 read, bool announced) {
  return ResponseTooLong(handle, ZrCoreInt_Session(handle), context, read, announced);
}

ViStatus ZrCoreInt_ResponseTooLong(ZrSession& session, const char* context, ViInt64 read, bool announced) {
  return ResponseTooLong(session.handle, &session, context, read, announced);
}

namespace {

// Bytes of a response as they arrive. It grows by realloc, which moves large
// buffers by remapping their pages: a response near the limit never needs a
// second copy of itself in memory, and the pages not yet read into stay untouched.
class ResponseBuffer {
 public:
  ~ResponseBuffer() { std::free(bytes_); }
  // Room for `size` bytes in all (and a terminator); false when memory is short.
  bool reserve(size_t size, size_t limit) {
    // The extra byte is the terminator's place, so a buffer for 1024 bytes of text has a capacity
    // of 1025.
    if (size + 1 <= capacity_) return true;
    // Takes the larger of double the capacity and the size needed. From 5121, a request for 9216
    // bytes needs 9217 but gets 10242, so many equal chunks do not cause a move each time.
    size_t next = capacity_ * 2 > size + 1 ? capacity_ * 2 : size + 1;
    // The cap cannot go below the need as long as callers ask for no more than `limit` bytes,
    // which room() in the reader makes sure of.
    if (next > limit + 1) next = limit + 1;
    void* grown = std::realloc(bytes_, next);
    // When realloc fails the old block is still valid and still held in bytes_, so the destructor
    // frees it.
    if (!grown) return false;
    bytes_ = static_cast<char*>(grown);
    capacity_ = next;
    return true;
  }
  char* data() { return bytes_; }

 private:
  char* bytes_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace

ViStatus ZrCore_ReadViStringUnknownLength(ViSession handle, ViBoolean checkLf, std::string& text, ViInt64& byteCount) {
  text.clear();
  byteCount = 0;
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  if (status < 0) return status;
  return ZrCoreInt_ReadViStringUnknownLength(*session, checkLf, text, byteCount);
}

// Reads chunk after chunk until the answer is complete, then copies it into `text`. On every
// failure `text` stays empty and `byteCount` 0, so a partial answer is never handed out.
ViStatus ZrCoreInt_ReadViStringUnknownLength(ZrSession& call, ViBoolean checkLf, std::string& text,
                                             ViInt64& byteCount) {
  static constexpr char kContext[] = "ZrCore_ReadViStringUnknownLength";
  text.clear();
  byteCount = 0;
  ZrSession* session = &call;
  const ViSession handle = session->handle;
  ViStatus status = VI_SUCCESS;
  if (Simulated(session)) return 0;
  ViInt32 segment = session->ioSegmentSize;
  const size_t limit = static_cast<size_t>(ZrCoreInt_MaxResponseSize(call));
  // A segment size of 0 would read nothing for ever; it counts as no limit.
  ViUInt32 chunk = segment <= 0 ? kUnknownLengthUnlimitedChunk
                                : (segment > static_cast<ViInt32>(kUnknownLengthFirstChunk) ? kUnknownLengthFirstChunk
                                                                                           : static_cast<ViUInt32>(segment));
  ResponseBuffer data;
  const auto room = [&](size_t total, ViUInt32 wanted) {
    // Never more than the limit: one byte past it could only be refused.
    const size_t left = limit - total;
    return static_cast<ViUInt32>(wanted < left ? wanted : left);
  };
  chunk = room(0, chunk);
  if (!data.reserve(chunk, limit)) {
    ZrCoreInt_SetErrorInfo(call, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "ZrCore_ReadViStringUnknownLength buffer allocation");
    return ZR_ERROR_ALLOCATION;
  }
  ZrCoreInt_SleepMs(session->readDelay);
  size_t total = 0;
  for (;;) {
    ViUInt32 received = 0;
    status = session->visa.read(handle, reinterpret_cast<ViBuf>(data.data() + total), chunk, &received);
    // Bytes gathered so far are dropped along with the buffer.
    if (status < 0) {
      if (status == VI_ERROR_TMO) ZrCoreInt_ReportVisaError(call, status, kContext, nullptr);
      return status;
    }
    if (received > chunk) received = chunk;
    total += received;
    bool endsWithLf = total > 0 && data.data()[total - 1] == '\n';
    // In END mode a plain success means the END indicator came: the response is
    // whole even when it fills the chunk without a line feed, and reading on
    // would only wait for the timeout and lose it.
    bool endSeen = session->endTerminatesReads == VI_TRUE && status == VI_SUCCESS;
    // Three things ask for another read: VISA reports that the count was reached, a full chunk
    // shows neither line feed nor END, or the caller insists on a line feed that has not come. An
    // answer of 300 bytes ending in a line feed, read with a chunk of 1024, meets none of them and
    // ends the loop.
    bool more = status == VI_SUCCESS_MAX_CNT || (received == chunk && !endsWithLf && !endSeen) ||
                (checkLf && session->assureResponseEndWithLf && !endsWithLf);
    if (!more) break;
    // The limit is reached and the response goes on: it is refused whole.
    if (total >= limit) return ZrCoreInt_ResponseTooLong(call, kContext, static_cast<ViInt64>(total), false);
    // Chunks grow fourfold up to the segment size: 1024, 4096, 16384 and so on. The product is
    // taken in 64 bits because four times kLargestChunk is 4294967296, one more than a 32-bit
    // count can hold.
    ViUInt64 next = static_cast<ViUInt64>(chunk) * 4;
    if (segment > 0 && next > static_cast<ViUInt64>(segment)) next = static_cast<ViUInt64>(segment);
    if (next > kLargestChunk) next = kLargestChunk;
    // The total is below the limit here, so the next chunk is at least one byte and the loop
    // cannot spin on empty reads.
    chunk = room(total, static_cast<ViUInt32>(next));
    if (!data.reserve(total + chunk, limit)) {
      ZrCoreInt_SetErrorInfo(call, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                          "ZrCore_ReadViStringUnknownLength buffer re-allocation");
      return ZR_ERROR_ALLOCATION;
    }
  }
  if (status == VI_SUCCESS_TERM_CHAR) status = 0;
  try {
    // The string's own allocation can fail as well; that becomes the same status as a failed
    // reserve, not an exception passed to the caller.
    text.assign(data.data(), total);
  } catch (const std::bad_alloc&) {
    ZrCoreInt_SetErrorInfo(call, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "ZrCore_ReadViStringUnknownLength buffer re-allocation");
    return ZR_ERROR_ALLOCATION;
  }
  byteCount = static_cast<ViInt64>(total);
  return status;
}

ViStatus ZrCore_GetVisaTimeout(ViSession handle, ViUInt32* timeout) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_GetVisaTimeout(*session, timeout);
}

ViStatus ZrCoreInt_GetVisaTimeout(ZrSession& session, ViUInt32* timeout) {
  // In simulation `timeout` is left untouched, so a caller has to give it a value beforehand.
  if (ZrCoreInt_IsSimulated(session)) return 0;
  ViUInt32 value = 0;
  const ViStatus status = session.visa.getAttribute(session.handle, VI_ATTR_TMO_VALUE, &value);
  if (status >= 0 && timeout) *timeout = value;
  return status;
}

ViStatus ZrCore_SetVisaTimeout(ViSession handle, ViUInt32 timeout) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_SetVisaTimeout(*session, timeout);
}

ViStatus ZrCoreInt_SetVisaTimeout(ZrSession& session, ViUInt32 timeout) {
  if (ZrCoreInt_IsSimulated(session)) return 0;
  return session.visa.setAttribute(session.handle, VI_ATTR_TMO_VALUE, timeout);
}

namespace {

// The elaboration of a timeout or of a session VISA does not know; `session`
// may be null (a handle the driver does not know).
ViStatus ReportVisaError(ViSession handle, ZrSession* session, ViStatus status, const char* context,
                         const char* sentCommand) {
  // Any other status passes straight through with nothing recorded, so callers can hand over
  // whatever VISA returned.
  if (status != VI_ERROR_TMO && status != VI_ERROR_INV_OBJECT) return status;
  const char* name = context ? context : "";
  std::string piece;
  if (sentCommand && *sentCommand) piece = ZrCore_Format(kZrElaborationMax, " Sent command: \"%s\". ", TrimmedCommand(sentCommand).c_str());
  const auto record = [&](ViStatus code, const std::string& text) {
    if (session) {
      ZrCoreInt_SetErrorInfo(*session, VI_TRUE, code, 0, text.c_str());
    } else {
      ZrCore_SetErrorInfo(handle, VI_TRUE, code, 0, text.c_str());
    }
  };
  if (status == VI_ERROR_TMO) {
    // An elaboration that already describes a timeout is kept. The innermost read names the place
    // where it happened, and an outer caller reporting the same status must not overwrite that.
    if (session && (session->elaboration.find("VISA Read resulted in timeout") != std::string::npos ||
                    session->elaboration.find("Waiting for OPC resulted in timeout") != std::string::npos))
      return status;
    ViUInt32 timeout = kFallbackTimeoutMs;
    // The real timeout is asked for only from a known, live session; otherwise, or when VISA
    // refuses, the text shows the fallback of 10000 ms.
    if (session && !ZrCoreInt_IsSimulated(*session)) {
      ViUInt32 value = 0;
      if (session->visa.getAttribute(handle, VI_ATTR_TMO_VALUE, &value) >= 0) timeout = value;
    }
    record(VI_ERROR_TMO,
           ZrCore_Format(kZrElaborationMax,
                         "%s VISA Read resulted in timeout.%s This usually means the instrument is not responding to "
                         "a query. Current VISA timeout is set to %lu ms. You can change it with %s_SetVISATimeout.",
                         name, piece.c_str(), static_cast<unsigned long>(timeout),
                         session ? session->driverPrefix.c_str() : ""));
    return status;
  }
  record(VI_ERROR_INV_OBJECT,
         ZrCore_Format(kZrElaborationMax,
                       "%s Invalid VISA session '%lu' (0x%lx).%sThe session might have been closed outside the driver.",
                       name, static_cast<unsigned long>(handle), static_cast<unsigned long>(handle), piece.c_str()));
  return status;
}

}  // namespace

ViStatus ZrCore_ReportVisaError(ViSession handle, ViStatus status, const char* context, const char* sentCommand) {
  // The lookup may give null, which the helper accepts; the error is then recorded by handle.
  return ReportVisaError(handle, ZrCoreInt_Session(handle), status, context, sentCommand);
}

ViStatus ZrCoreInt_ReportVisaError(ZrSession& session, ViStatus status, const char* context, const char* sentCommand) {
  return ReportVisaError(session.handle, &session, status, context, sentCommand);
}

ViStatus ZrCore_DeviceClear(ViSession handle) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_DeviceClear(*session);
}

ViStatus ZrCoreInt_DeviceClear(ZrSession& session) {
  if (ZrCoreInt_IsSimulated(session)) return 0;
  return session.visa.clear(session.handle);
}

ViStatus ZrCoreInt_WriteRaw(ViSession handle, const void* data, ViUInt32 count, ViUInt32* written) {
  if (written) *written = 0;
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_WriteRaw(*session, data, count, written);
}

ViStatus ZrCoreInt_WriteRaw(ZrSession& session, const void* data, ViUInt32 count, ViUInt32* written) {
  if (written) *written = 0;
  // A simulated write succeeds with a count of 0, so a caller must not take 0 as a sign of
  // failure.
  if (ZrCoreInt_IsSimulated(session)) return 0;
  if (count > 0 && !data) return ZR_ERROR_NULL_POINTER;
  ViUInt32 done = 0;
  const ViStatus status = session.visa.write(session.handle, static_cast<ViConstBuf>(data), count, &done);
  // Set on failure too, so the caller sees how much VISA reported as sent before the error.
  if (written) *written = done;
  return status;
}

ViStatus ZrCoreInt_ReadRaw(ViSession handle, void* buffer, ViUInt32 count, ViUInt32* received) {
  if (received) *received = 0;
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_ReadRaw(*session, buffer, count, received);
}

ViStatus ZrCoreInt_ReadRaw(ZrSession& session, void* buffer, ViUInt32 count, ViUInt32* received) {
  if (received) *received = 0;
  // Succeeds with nothing received, so a loop that waits for a byte count has to rule out
  // simulation first.
  if (ZrCoreInt_IsSimulated(session)) return 0;
  if (count > 0 && !buffer) return ZR_ERROR_NULL_POINTER;
  ViUInt32 done = 0;
  // The completion code is passed on as it is, so the caller can tell a termination character from
  // a full buffer.
  const ViStatus status = session.visa.read(session.handle, static_cast<ViBuf>(buffer), count, &done);
  if (received) *received = done;
  return status;
}

ViStatus ZrCoreInt_SetVisaAttribute(ViSession handle, ViAttr attribute, ViAttrState value) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_SetVisaAttribute(*session, attribute, value);
}

ViStatus ZrCoreInt_SetVisaAttribute(ZrSession& session, ViAttr attribute, ViAttrState value) {
  if (ZrCoreInt_IsSimulated(session)) return 0;
  return session.visa.setAttribute(session.handle, attribute, value);
}

ViStatus ZrCoreInt_GetVisaAttribute(ViSession handle, ViAttr attribute, void* value) {
  ZrSession* session = nullptr;
  const ViStatus status = ZrCore_FindSession(handle, &session);
  return status < 0 ? status : ZrCoreInt_GetVisaAttribute(*session, attribute, value);
}

// `value` must point to a variable of the attribute's own type, since VISA writes that many bytes:
// a ViUInt16 for the interface type, a ViUInt32 for the timeout. In simulation it is left
// unchanged.
ViStatus ZrCoreInt_GetVisaAttribute(ZrSession& session, ViAttr attribute, void* value) {
  if (ZrCoreInt_IsSimulated(session)) return 0;
  return session.visa.getAttribute(session.handle, attribute, value);
}

// The record is looked up once and kept as a plain pointer, so it must still exist when the
// timeout is put back. An unknown handle gives null, and set() then does nothing.
ZrVisaTimeoutOverride::ZrVisaTimeoutOverride(ViSession handle) : session_(ZrCoreInt_Session(handle)) {}

ZrVisaTimeoutOverride::~ZrVisaTimeoutOverride() { restore(); }

ViStatus ZrVisaTimeoutOverride::set(ViUInt32 timeoutMs) {
  if (!session_ || ZrCoreInt_IsSimulated(*session_)) return VI_SUCCESS;
  // Only the first call saves the timeout. From 2000 ms, set(5000) and then set(10000) still
  // restore to 2000. If the old value cannot be read, the timeout is not changed, as there would
  // be nothing to go back to.
  if (!saved_) {
    const ViStatus status = ZrCoreInt_GetVisaTimeout(*session_, &savedValue_);
    if (status < 0) return status;
    saved_ = true;
  }
  return ZrCoreInt_SetVisaTimeout(*session_, timeoutMs);
}

ViStatus ZrVisaTimeoutOverride::restore() {
  if (!saved_) return VI_SUCCESS;
  // Cleared before the write, so the destructor does not repeat a restore made by hand, even one
  // that failed. A later set() saves the timeout afresh.
  saved_ = false;
  return ZrCoreInt_SetVisaTimeout(*session_, savedValue_);
}
