// Reading blocks from the instrument, writing block headers and the array
// queries. The header and data reads use the raw reads: the data must not pay
// the read delay per chunk, and a read's END/MAX_CNT answer decides what is
// still pending.
#include "binblock.h"

#include <cstring>
#include <string>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "status_check.h"

namespace {

// Stands in only while the session's ioSegmentSize is 0 or less. It also sizes the scratch buffer
// that ZrCoreInt_DiscardRefusedResponse allocates, so raising it costs memory there.
constexpr ViInt32 kDefaultChunkSize = 100000;
constexpr char kContextKnownLength[] = "ZrCoreInt_ReadDataKnownLength";
constexpr char kContextHeaderRead[] = "ZrCoreInt_Read";

// VISA's "stopped at the termination character" and "stopped at the count" are
// both plain success for the caller.
ViStatus Completed(ViStatus status) {
  // Only these two codes are folded. Errors and other positive completion codes pass through, so
  // callers can still test for below zero.
  return status == VI_SUCCESS_TERM_CHAR || status == VI_SUCCESS_MAX_CNT ? VI_SUCCESS : status;
}

ViStatus SetTermCharEnabled(ZrSession& session, bool enabled) {
  return ZrCoreInt_SetVisaAttribute(session, VI_ATTR_TERMCHAR_EN, enabled ? VI_TRUE : VI_FALSE);
}

// One viRead; `got` is valid also on failure.
ViStatus RawRead(ZrSession& session, ViByte* buffer, ViInt64 count, ViInt64& got) {
  // Starts at 0 so that `got` is defined even when the read fails before storing a count. The
  // count is narrowed to 32 bits, so callers must ask for no more than that in one read; chunk
  // sizes are ViInt32 and fit.
  ViUInt32 received = 0;
  const ViStatus status = ZrCoreInt_ReadRaw(session, buffer, static_cast<ViUInt32>(count), &received);
  got = received;
  return status;
}

// An answer that is no block where one is required, or whose header is cut short.
ViStatus NoBlockHeader(ZrSession& session, const std::string& bytes) {
  // Cut first, then trimmed, so a trailing line feed does not end up inside the quotes of the
  // message.
  std::string shown = bytes.substr(0, kZrBlockShownTextMax);
  ZrCore_TrimString(shown, ZR_TRIM_WHITESPACE);
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                       "Expected Binary data header starting with #(hash), received data '%s'", shown.c_str());
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

// What ReadHeader learned and what it already took off the wire. The bytes in `prefix` cannot be
// read again, so a caller that wants the whole answer has to put them in front of whatever it
// reads next.
struct HeaderResult {
  ViInt32 kind = 0;
  ViInt64 length = 0;
  std::string prefix;
  bool responseEnded = false;  // the last read ended on END or the termination character
};

// Alternates between reading and parsing: each pass appends bytes and hands everything collected
// so far to the parser, which either finishes or says how many more bytes it needs. Asking for no
// more than that keeps the reads from running into the block's data.
ViStatus ReadHeader(ZrSession& session, ViInt32 firstCount, ViBoolean strict, HeaderResult& out) {
  out = HeaderResult{};
  // The read delay is paid once here; the raw reads that follow for the header and the data go
  // without it.
  ZrCoreInt_SleepMs(session.readDelay);
  std::string bytes;
  ViStatus status = VI_SUCCESS;
  // At least one byte, since a read of zero bytes would never move the loop forward.
  size_t want = static_cast<size_t>(firstCount > 0 ? firstCount : 1);
  ZrBlockHeader header;
  ZrHeaderStep step = ZrHeaderStep::NeedBytes;
  for (;;) {
    // The parenthesised length has no digit count in front of it, so the only way to find its end
    // is to read up to the closing parenthesis. The buffer has one byte more than the limit, which
    // keeps the text terminated.
    if (step == ZrHeaderStep::NeedCloseParen) {
      char digits[kZrBlockParenMaxDigits + 1] = {};
      ViInt32 count = 0;
      status = ZrCoreInt_ReadUpToCharacter(session, ')', kZrBlockParenMaxDigits, digits, &count);
      if (status < 0) return status;
      bytes.append(digits, static_cast<size_t>(count));
    } else {
      const size_t before = bytes.size();
      bytes.resize(before + want);
      ViInt64 got = 0;
      status = RawRead(session, reinterpret_cast<ViByte*>(&bytes[before]), static_cast<ViInt64>(want), got);
      // Shrinks back to what really arrived; otherwise the zero bytes added by the resize would be
      // parsed as part of the header.
      bytes.resize(before + static_cast<size_t>(got));
      if (status < 0) return ZrCoreInt_ReportVisaError(session, status, kContextHeaderRead, nullptr);
      // Stopping at the count means more may be pending. Any other success means the instrument
      // finished its answer, and a further read would have nothing to fetch.
      out.responseEnded = status != VI_SUCCESS_MAX_CNT;
      if (static_cast<size_t>(got) < want && out.responseEnded) {
        // The answer ended inside a block header, or was empty.
        if (bytes.empty()) {
          out.kind = ZR_BLOCK_KIND_EMPTY;
          return VI_SUCCESS;
        }
        // A leading hash sign announced a block, so a cut-off header is an error here even when
        // `strict` is off. Any other short answer goes on to the parser.
        if (bytes[0] == '#') return NoBlockHeader(session, bytes);
      }
    }
    size_t need = 0;
    // Parses from the first byte on every pass, so no parser state has to survive between reads.
    step = ZrCoreInt_ParseBlockHeader(reinterpret_cast<const ViByte*>(bytes.data()), bytes.size(), header, need);
    if (step == ZrHeaderStep::Done) break;
    want = need;
  }

  out.kind = header.kind;
  out.length = header.length;
  // Whatever was read beyond the header. A text or empty answer has no header, so its first byte
  // lands here.
  out.prefix = bytes.substr(header.headerSize);
  if (header.kind == ZR_BLOCK_KIND_EMPTY && session.endTerminatesReads) {
    // With END framing a line feed may start a longer answer: MAV tells.
    ViInt32 stb = 0;
    status = ZrCoreInt_ReadStatusByte(session, &stb, VI_FALSE);
    if (status < 0) return status;
    // More output is waiting, so the line feed was only the first character of a text. Clearing
    // responseEnded makes the caller read the rest instead of leaving it in the instrument.
    if (stb & ZR_STB_MAV) {
      out.kind = ZR_BLOCK_KIND_TEXT;
      out.responseEnded = false;
    }
  }
  // The answer is refused, but a little more of it is fetched first so the message can show what
  // came instead of a block. This happens only if the answer has not ended, because otherwise the
  // read would wait for bytes that never come.
  if (strict && out.kind == ZR_BLOCK_KIND_TEXT) {
    std::string shown = bytes;
    if (!out.responseEnded && shown.size() < static_cast<size_t>(kZrBlockShownTextMax)) {
      const size_t before = shown.size();
      shown.resize(kZrBlockShownTextMax);
      ViInt64 got = 0;
      const ViStatus more = RawRead(session, reinterpret_cast<ViByte*>(&shown[before]),
                                    static_cast<ViInt64>(kZrBlockShownTextMax - before), got);
      // A failure of this extra read is dropped on purpose: the message then shows just the bytes
      // already held, and the caller still gets the unexpected-response error rather than a read
      // error.
      shown.resize(before + static_cast<size_t>(more < 0 ? 0 : got));
    }
    return NoBlockHeader(session, shown);
  }
  return VI_SUCCESS;
}

ViStatus MissingBytes(ZrSession& session, ViInt64 expected, ViInt64 read) {
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                       "Unexpected number of bytes read. Expected %lld bytes, read %lld bytes",
                       static_cast<long long>(expected), static_cast<long long>(read));
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

// Counterpart of MissingBytes for data that fits in one read. The count printed as unsigned long
// is below the chunk size, so the narrowing loses nothing.
ViStatus MissingBytesSingleRead(ZrSession& session, ViInt64 expected, ViInt64 read) {
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0,
                       "Unexpected number of bytes read. Expected %lld bytes, read %lu bytes",
                       static_cast<long long>(expected), static_cast<unsigned long>(read));
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

ViStatus AllocationFailed(ZrSession& session, const char* message) {
  ZrCoreInt_SetErrorInfo(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0, message);
  return ZR_ERROR_ALLOCATION;
}

// Allocates one byte beyond the content for a terminator, so the data can be handed on as a C
// string. Empty content still gives a valid one-byte buffer holding just the terminator.
ViStatus CopyToBuffer(ZrSession& session, const std::string& bytes, const char* allocationMessage, ZrBuffer& data) {
  if (!data.allocate(bytes.size() + 1)) return AllocationFailed(session, allocationMessage);
  if (!bytes.empty()) std::memcpy(data.data(), bytes.data(), bytes.size());
  data.data()[bytes.size()] = 0;
  return VI_SUCCESS;
}

}  // namespace

// ---- Shared pieces ----

ViInt32 ZrCoreInt_BlockChunkSize(ZrSession& session) {
  if (session.ioSegmentSize <= 0) return kDefaultChunkSize;
  return session.ioSegmentSize;
}

// Has to run before the length is used for an allocation or a read. A length equal to the limit is
// still accepted.
ViStatus ZrCoreInt_CheckBlockLength(ZrSession& session, ViInt64 length) {
  if (length <= kZrBlockMaxLength) return VI_SUCCESS;
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_DATA_TOO_LONG, 0,
                       "ReadBinaryDataBlock: parsed length %lld is bigger than maximum supported length of Int32 Max "
                       "2147483646 bytes",
                       static_cast<long long>(length));
  return ZR_ERROR_DATA_TOO_LONG;
}

ZrTermCharOffGuard::ZrTermCharOffGuard(ZrSession& session) : session_(session) {
  if (ZrCoreInt_IsSimulated(session) || session.endTerminatesReads) return;
  // Set before the attribute is touched, so the destructor switches the character on again even if
  // switching it off failed. Constructors return nothing, so whoever creates the guard must check
  // status() before reading.
  active_ = true;
  status_ = SetTermCharEnabled(session, false);
}

ZrTermCharOffGuard::~ZrTermCharOffGuard() {
  // The flush after the data may already have switched it on; setting it a second time changes
  // nothing. The result is dropped because a destructor has no way to return it.
  if (active_) SetTermCharEnabled(session_, true);
}

ZrSendEndRestore::~ZrSendEndRestore() {
  // Undoes what ZrCoreInt_WriteBlockHeader leaves behind. Without it, later writes would go out
  // without END and the instrument could not tell where a message stops.
  if (!ZrCoreInt_IsSimulated(session_)) ZrCoreInt_SetVisaAttribute(session_, VI_ATTR_SEND_END_EN, VI_TRUE);
}

ViStatus ZrCoreInt_FlushAfterKnownLength(ZrSession& session, ViInt64 length, ViStatus lastRead, ViBoolean unlimited) {
  ViStatus status = VI_SUCCESS;
  if (length > 0) {
    // The last read ended by itself, so the terminator came with the data and nothing is pending;
    // a flush would only wait for more. With "#15hello" and a line feed after it, the counted read
    // of 5 instead stops at the count, and the line feed still has to be flushed.
    if (lastRead != VI_SUCCESS_MAX_CNT) return VI_SUCCESS;
    if (!session.endTerminatesReads) {
      // The flush finds its end by the line feed, so the termination character must be on before
      // it starts.
      status = SetTermCharEnabled(session, true);
      if (status < 0) return status;
    }
    return Completed(ZrCoreInt_FlushJunkData(session, unlimited));
  }
  // No data was read, so `lastRead` says nothing about what is pending. With END framing the
  // status byte is asked instead, and without MAV there is nothing to flush.
  if (session.endTerminatesReads) {
    ViInt32 stb = 0;
    status = ZrCoreInt_ReadStatusByte(session, &stb, VI_FALSE);
    if (status < 0 || !(stb & ZR_STB_MAV)) return status < 0 ? status : VI_SUCCESS;
  } else {
    status = SetTermCharEnabled(session, true);
    if (status < 0) return status;
  }
  // Uses the limited flush whatever the caller passed in `unlimited`.
  return Completed(ZrCoreInt_FlushJunkData(session, VI_FALSE));
}

// ---- Header ----

ViStatus ZrCoreInt_ReadBlockHeader(ZrSession& session, ViInt32 firstCount, ViBoolean strict, ViInt32* kind,
                                   ViInt64* length, std::string* prefix, ViInt64* prefixLength) {
  // Cleared up front so that every output is defined on each return path, simulation included.
  if (kind) *kind = 0;
  if (length) *length = 0;
  if (prefix) prefix->clear();
  if (prefixLength) *prefixLength = 0;
  if (ZrCoreInt_IsSimulated(session)) {
    if (kind) *kind = ZR_BLOCK_KIND_EMPTY;
    return VI_SUCCESS;
  }
  HeaderResult header;
  const ViStatus status = ReadHeader(session, firstCount, strict, header);
  // Copied before the status is looked at: after a strict refusal the caller still sees that the
  // answer was a text. If a read failed before the header was recognised, `kind` stays 0.
  if (kind) *kind = header.kind;
  if (length) *length = header.length;
  // Taken before the move below, which leaves header.prefix without its content.
  if (prefixLength) *prefixLength = static_cast<ViInt64>(header.prefix.size());
  if (prefix) *prefix = std::move(header.prefix);
  return status;
}

// ---- Data of known length ----

ViStatus ZrCoreInt_ReadKnownLengthChunks(ZrSession& session, ViInt64 length, ZrBlockSink& sink, const char* context,
                                         ViBoolean unlimitedFlush) {
  const ViInt64 chunk = ZrCoreInt_BlockChunkSize(session);
  ViStatus status = VI_SUCCESS;
  ViInt64 got = 0;
  ViInt64 taken = 0;
  // Data shorter than one chunk takes a single read. A short count is an error, because the header
  // promised exactly `length` bytes.
  if (length > 0 && length < chunk) {
    status = RawRead(session, sink.room(length), length, got);
    if (status < 0) return ZrCoreInt_ReportVisaError(session, status, context, nullptr);
    if (got < length) return MissingBytesSingleRead(session, length, got);
    const ViStatus kept = sink.take(got, taken);
    if (kept < 0) return kept;
  } else if (length > 0) {
    ViInt64 total = 0;
    ViInt64 remaining = length;
    // Strictly greater, so the last read is left for after the loop and asks for exactly what
    // remains. With a chunk of 100000, a length of 250000 gives reads of 100000, 100000 and 50000,
    // and a length of 200000 gives one read in the loop and a final one of 100000.
    while (remaining > chunk) {
      status = RawRead(session, sink.room(chunk), chunk, got);
      if (status < 0) return ZrCoreInt_ReportVisaError(session, status, context, nullptr);
      total += got;
      const ViStatus kept = sink.take(got, taken);
      if (kept < 0) return kept;
      // Counts down by what the sink kept, not by the size asked for, so a short read inside the
      // loop is made up by later reads. Only the final read is checked for missing bytes.
      remaining -= taken;
    }
    status = RawRead(session, sink.room(remaining), remaining, got);
    if (status < 0) return ZrCoreInt_ReportVisaError(session, status, context, nullptr);
    total += got;
    if (got < remaining) return MissingBytes(session, length, total);
    const ViStatus kept = sink.take(got, taken);
    if (kept < 0) return kept;
  }
  // `status` still holds the answer of the last data read, which tells the flush whether a
  // terminator is pending. Do not overwrite it in between.
  status = ZrCoreInt_FlushAfterKnownLength(session, length, status, unlimitedFlush);
  if (status < 0) return ZrCoreInt_ReportVisaError(session, status, context, nullptr);
  return Completed(status);
}

// Has no length to check against, so the status of each read is the only end mark. The termination
// character must be off while this runs, or a line feed in the data would end it early.
ViStatus ZrCoreInt_ReadChunksUntilEnd(ZrSession& session, ZrBlockSink& sink, const char* context) {
  const ViInt64 chunk = ZrCoreInt_BlockChunkSize(session);
  for (;;) {
    ViInt64 got = 0;
    ViInt64 taken = 0;
    const ViStatus status = RawRead(session, sink.room(chunk), chunk, got);
    if (status < 0) return ZrCoreInt_ReportVisaError(session, status, context, nullptr);
    // The sink gets the bytes before the end is tested, since the read that ends the answer
    // usually carries data too.
    const ViStatus kept = sink.take(got, taken);
    if (kept < 0) return kept;
    if (status != VI_SUCCESS_MAX_CNT) return VI_SUCCESS;
  }
}

namespace {

// Writes each read directly behind the previous one in the caller's buffer. It neither owns the
// buffer nor knows its size, so the buffer must hold the whole block length.
class MemorySink : public ZrBlockSink {
 public:
  explicit MemorySink(ViByte* buffer) : buffer_(buffer) {}
  ViByte* room(ViInt64) override { return buffer_ + filled_; }
  ViStatus take(ViInt64 got, ViInt64& taken) override {
    filled_ += got;
    taken = got;
    return VI_SUCCESS;
  }

 private:
  ViByte* buffer_;
  ViInt64 filled_ = 0;
};

}  // namespace

ViStatus ZrCoreInt_ReadDataKnownLength(ZrSession& session, ViInt64 length, ViByte* buffer) {
  if (ZrCoreInt_IsSimulated(session)) {
    // In simulation only the first byte is set; the rest of the buffer keeps what the caller had
    // in it.
    if (buffer != nullptr && length > 0) buffer[0] = 0;
    return VI_SUCCESS;
  }
  // A null buffer is accepted for a length of 0, because then no data read takes place and only
  // the flush runs.
  if (length > 0 && buffer == nullptr) return ZR_ERROR_NULL_POINTER;
  MemorySink sink(buffer);
  return ZrCoreInt_ReadKnownLengthChunks(session, length, sink, kContextKnownLength, length > 0 ? VI_TRUE : VI_FALSE);
}

namespace {

// Block data read only to be dropped, a chunk at a time.
class DiscardSink : public ZrBlockSink {
 public:
  explicit DiscardSink(ViByte* chunk) : chunk_(chunk) {}
  // Each read overwrites the one before. The buffer must hold a full chunk, the most
  // ZrCoreInt_ReadKnownLengthChunks asks for at once.
  ViByte* room(ViInt64) override { return chunk_; }
  ViStatus take(ViInt64 got, ViInt64& taken) override {
    taken = got;
    return VI_SUCCESS;
  }

 private:
  ViByte* chunk_;
};

}  // namespace

ViStatus ZrCoreInt_DiscardRefusedResponse(ZrSession& session) {
  if (session.refusedResponsePending != VI_TRUE) return VI_SUCCESS;
  const ViInt64 block = session.refusedBlockLength;
  // The mark is cleared before any reading, so a discard that fails is not tried again on the next
  // call against a response that may be gone. The length is copied first because it is reset here
  // too.
  session.refusedResponsePending = VI_FALSE;
  session.refusedBlockLength = 0;
  // With END framing the device clear itself ends the response.
  if (session.endTerminatesReads == VI_TRUE || ZrCoreInt_IsSimulated(session)) return VI_SUCCESS;
  // A refused text: up to its line feed, within the limit again.
  if (block <= 0) return Completed(ZrCoreInt_FlushJunkData(session, VI_TRUE));
  // A refused block: exactly its length, whatever bytes it holds, then its line feed.
  ZrTermCharOffGuard termCharOff(session);
  if (termCharOff.status() < 0) return termCharOff.status();
  ZrBuffer chunk;
  // One chunk is enough however long the refused block is, since nothing of it is kept.
  if (!chunk.allocate(static_cast<size_t>(ZrCoreInt_BlockChunkSize(session))))
    return AllocationFailed(session, "ZrCore_ClearDeviceAndStatus: Allocation of a chunk-size buffer");
  DiscardSink sink(chunk.data());
  return ZrCoreInt_ReadKnownLengthChunks(session, block, sink, "ZrCore_ClearDeviceAndStatus", VI_TRUE);
}

// ---- A whole answer ----

ViStatus ReadBinaryDataBlock(ZrSession& session, ViBoolean strict, ViInt32* kind, ZrBuffer& data, ViInt64& length) {
  // Reads the header, then goes one of four ways by its kind: text, empty answer, indefinite block
  // or definite block, with a zero-length definite block handled apart. `length` is set only on
  // success and never counts the terminator.
  data.reset();
  length = 0;
  if (kind) *kind = 0;
  if (ZrCoreInt_IsSimulated(session)) {
    // Like an empty answer; nothing may reach VISA with a made-up handle.
    if (!data.allocate(1, true))
      return AllocationFailed(session, "ReadBinaryDataBlock: Allocation of buffer for empty binary data.");
    length = 1;
    if (kind) *kind = ZR_BLOCK_KIND_EMPTY;
    return VI_SUCCESS;
  }

  HeaderResult header;
  // The first read must be 1 byte: the block paths below read all their data from the wire and
  // ignore header.prefix, so data fetched along with the header would be lost.
  ViStatus status = ReadHeader(session, 1, strict, header);
  if (kind) *kind = header.kind;
  if (status < 0) return status;
  status = ZrCoreInt_CheckBlockLength(session, header.length);
  if (status < 0) return status;
  // Refused by its header, before anything is allocated; files take any size.
  if (header.kind == ZR_BLOCK_KIND_DEFINITE && header.length > ZrCoreInt_MaxResponseSize(session))
    return ZrCoreInt_ResponseTooLong(session, "ReadBinaryDataBlock", header.length, true);

  switch (header.kind) {
    case ZR_BLOCK_KIND_TEXT: {
      std::string text = header.prefix;
      // A one-character answer may have ended with the header read; reading on would then wait for
      // nothing.
      if (!header.responseEnded) {
        std::string rest;
        ViInt64 count = 0;
        status = ZrCoreInt_ReadViStringUnknownLength(session, VI_TRUE, rest, count);
        if (status < 0) return status;
        text += rest;
      }
      // For the answer "1.5" the prefix "1" and the rest ".5" are joined, one line feed at the end
      // is dropped if present, and `length` becomes 3. A carriage return would stay.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      status = CopyToBuffer(session, text, "ZrCore_StrCatDynamicString: Allocation of a new buffer buffer", data);
      if (status < 0) return status;
      length = static_cast<ViInt64>(text.size());
      return VI_SUCCESS;
    }
    case ZR_BLOCK_KIND_EMPTY:
      status =
          CopyToBuffer(session, header.prefix, "ReadBinaryDataBlock: Allocation of buffer for empty binary data.", data);
      if (status < 0) return status;
      // 1 when the answer was a lone line feed, 0 when it ended without a single byte.
      length = static_cast<ViInt64>(header.prefix.size());
      return VI_SUCCESS;
    default:
      break;
  }

  if (header.kind == ZR_BLOCK_KIND_DEFINITE && header.length == 0) {
    // An empty block still has its line feed, which becomes the one data byte.
    // It is read with the termination character still on: read as a counted
    // byte it would leave the flush waiting for more on a line-feed session.
    if (!data.allocate(2))
      return AllocationFailed(session, "ReadBinaryDataBlock: Allocation of buffer for empty binary data.");
    data.data()[1] = 0;
    status = ZrCoreInt_ReadDataKnownLength(session, 1, data.data());
    if (status < 0) {
      data.reset();
      return status;
    }
    // So "#10" followed by a line feed yields a length of 1, not 0.
    length = 1;
    return status;
  }

  // Line feeds inside the block must not end the reads.
  ZrTermCharOffGuard termCharOff(session);
  if (termCharOff.status() < 0) return termCharOff.status();
  if (header.kind == ZR_BLOCK_KIND_INDEFINITE) {
    // An indefinite block carries no length, so only END can mark where it stops. On a line-feed
    // session a line feed in the data would look just like the end.
    if (!session.endTerminatesReads) {
      ZrCoreInt_SetErrorInfo(session, VI_TRUE, ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                          "ReadBinaryDataBlock: Binary data block with unknown length is not supported on non-VXI11 "
                          "interfaces");
      return ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED;
    }
    std::string bytes;
    ViInt64 count = 0;
    status = ZrCoreInt_ReadViStringUnknownLength(session, VI_FALSE, bytes, count);
    if (status < 0) return status;
    status =
        CopyToBuffer(session, bytes, "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.", data);
    if (status < 0) return status;
    length = static_cast<ViInt64>(bytes.size());
    return VI_SUCCESS;
  }

  if (!data.allocate(static_cast<size_t>(header.length) + 1))
    return AllocationFailed(session, "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
  // The extra byte is the terminator; it lies behind the data, so the read does not touch it.
  data.data()[header.length] = 0;
  status = ZrCoreInt_ReadDataKnownLength(session, header.length, data.data());
  if (status < 0) {
    // Drops the partly filled buffer, so a failure returns no data together with the length of 0.
    data.reset();
    return status;
  }
  length = header.length;
  return status;
}

// ---- Writing ----

ViStatus ZrCoreInt_WriteBlockHeader(ZrSession& session, const char* prefix, ViInt64 length) {
  // Returns with END switched off, also when the write fails. The caller should hold a
  // ZrSendEndRestore across this call and the data writes that follow.
  if (ZrCoreInt_IsSimulated(session)) return VI_SUCCESS;
  const std::string text = ZrCoreInt_FormatBlockHeader(prefix, length);
  ZrCoreInt_SleepMs(session.writeDelay);
  // No END after the header: the data follows in further writes.
  const ViStatus status = ZrCoreInt_SetVisaAttribute(session, VI_ATTR_SEND_END_EN, VI_FALSE);
  if (status < 0) return status;
  ViUInt32 written = 0;
  return ZrCoreInt_WriteRaw(session, text.data(), static_cast<ViUInt32>(text.size()), &written);
}

// ---- Queries ----

namespace {

// The text before the values (the reliability indicator), then the block.
ViStatus ReadPrefixAndBlock(ZrSession& session, ViBoolean strict, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                            ViInt32* kind, ZrBuffer& data, ViInt64& length) {
  // If `prefix` is null, the text part is not skipped: it stays in front and is read as the start
  // of the answer.
  if (prefixMax > 0 && prefix != nullptr) {
    ViInt32 count = 0;
    const ViStatus status = ZrCoreInt_ReadUpToCharacter(session, stopCharacter, prefixMax, prefix, &count);
    if (status < 0) return status;
    // Replaces the stop character, which is the last byte counted. With a comma as the stop
    // character, "0," gives a count of 2 and leaves "0".
    if (count > 0) prefix[count - 1] = '\0';
  }
  return ReadBinaryDataBlock(session, strict, kind, data, length);
}

// Common body of the real and integer queries: send, read one answer, convert it by its kind. The
// two converters and `reals` must belong together, as `reals` selects which of the session's
// binary formats is passed to fromBlock.
template <typename T, typename FromBlock, typename FromText>
ViStatus QueryArray(ZrSession& session, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                    const ZrOpcOptions* opc, ZrArray<T>& values, ViInt32* count, bool reals, FromBlock fromBlock,
                    FromText fromText) {
  values.clear();
  if (count) *count = 0;
  if (ZrCoreInt_IsSimulated(session)) {
    if (prefix != nullptr && prefixMax > 0) prefix[0] = '\0';
    values.adopt(std::vector<T>(1, T{}));
    if (count) *count = 1;
    return VI_SUCCESS;
  }
  ZrBuffer data;
  ViInt64 length = 0;
  ViInt32 kind = 0;
  ViStatus status;
  // With options the synchronised query does the writing and waiting itself; without them the
  // query is written here and the answer read at once. Both end in ReadPrefixAndBlock with
  // `strict` off, so comma-separated text is accepted as well as a block.
  if (opc != nullptr) {
    status = ZrCoreInt_QueryBinaryDataBlockWithOpc(session, query, VI_FALSE, &kind, VI_TRUE, prefixMax, stopCharacter,
                                                   prefix, opc->timeout, data, length);
  } else {
    status = ZrCoreInt_Write(session, query);
    if (status >= 0)
      status = ReadPrefixAndBlock(session, VI_FALSE, prefixMax, stopCharacter, prefix, &kind, data, length);
  }
  if (status < 0) return status;
  const ViInt32 format = reals ? session.binaryFloatFormat : session.binaryIntegerFormat;
  ViStatus converted;
  switch (kind) {
    case ZR_BLOCK_KIND_DEFINITE:
    case ZR_BLOCK_KIND_INDEFINITE:
      converted = fromBlock(session.handle, format, data, length, values);
      break;
    case ZR_BLOCK_KIND_TEXT:
      // Works without passing `length` because ReadBinaryDataBlock terminates the data.
      converted = fromText(session.handle, reinterpret_cast<const char*>(data.data()), values);
      break;
    default:
      // An empty answer holds at most a line feed, so the converter gets an empty text instead of
      // that byte.
      converted = fromText(session.handle, "", values);
      break;
  }
  // `count` is still 0 here, so after a failed conversion callers should not rely on the contents
  // of `values`.
  if (converted < 0) return converted;
  if (count) *count = static_cast<ViInt32>(values.size());
  // A completion code other than plain success from the read takes precedence over the one from
  // the conversion.
  return status != VI_SUCCESS ? status : converted;
}

}  // namespace

ViStatus QueryFloatArray(ZrSession& session, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                         const ZrOpcOptions* opc, ZrArray<ViReal64>& values, ViInt32* count) {
  return QueryArray(session, query, prefixMax, stopCharacter, prefix, opc, values, count, true,
                    ZrCoreInt_BlockToReal64Array, ZrCoreInt_TextToReal64Array);
}

ViStatus QueryIntegerArray(ZrSession& session, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                           const ZrOpcOptions* opc, ZrArray<ViInt32>& values, ViInt32* count) {
  return QueryArray(session, query, prefixMax, stopCharacter, prefix, opc, values, count, false,
                    ZrCoreInt_BlockToInt32Array, ZrCoreInt_TextToInt32Array);
}

ViStatus ZrCoreInt_QueryBinaryDataBlockWithOpc(ZrSession& session, const char* query, ViBoolean strict, ViInt32* kind,
                                               ViBoolean checkStatus, ViInt32 prefixMax, ViChar stopCharacter,
                                               char* prefix, ViInt32 timeout, ZrBuffer& data, ViInt64& length) {
  data.reset();
  length = 0;
  if (kind) *kind = 0;
  ViStatus status = VI_SUCCESS;
  // Resolved before the simulation check, so a failure to get the timeout is returned in
  // simulation too.
  if (timeout <= 0) {
    status = ZrCoreInt_GetOpcTimeout(session.handle, &timeout);
    if (status < 0) return status;
  }
  if (ZrCoreInt_IsSimulated(session)) {
    if (prefix != nullptr && prefixMax > 0) prefix[0] = '\0';
    if (!data.allocate(1, true))
      return AllocationFailed(session, "ReadBinaryDataBlock: Allocation of buffer for empty binary data.");
    length = 1;
    if (kind) *kind = ZR_BLOCK_KIND_EMPTY;
    return VI_SUCCESS;
  }

  // The read is passed as a callback so that ZrCoreInt_QueryWithOpcRead decides when it runs. It
  // captures by reference and writes straight into this call's outputs, so it must not be kept
  // beyond the call.
  status = ZrCoreInt_QueryWithOpcRead(session.handle, query, checkStatus, timeout, [&]() {
    return ReadPrefixAndBlock(session, strict, prefixMax, stopCharacter, prefix, kind, data, length);
  });
  // Only records the error; the caller gets the original status, not the return value of the
  // report.
  if (status < 0) ZrCoreInt_ReportVisaError(session, status, "ZrCoreInt_QueryUnknownLengthWithOpc", query);
  return status;
}

// ---- Entry points by handle ----

ViStatus ZrCoreInt_ReadDataKnownLength(ViSession handle, ViInt64 length, ViByte* buffer) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_ReadDataKnownLength(*session, length, buffer) : ZR_ERROR_INVALID_SESSION;
}

ViStatus ZrCoreInt_DiscardRefusedResponse(ViSession handle) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_DiscardRefusedResponse(*session) : ZR_ERROR_INVALID_SESSION;
}

ViStatus ReadBinaryDataBlock(ViSession handle, ViBoolean strict, ViInt32* kind, ZrBuffer& data, ViInt64& length) {
  // The outputs are cleared before the handle is looked up, so an unknown handle also leaves them
  // empty. The same holds for the other handle versions below that return data.
  data.reset();
  length = 0;
  if (kind) *kind = 0;
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ReadBinaryDataBlock(*session, strict, kind, data, length) : ZR_ERROR_INVALID_SESSION;
}

ViStatus ZrCoreInt_WriteBlockHeader(ViSession handle, const char* prefix, ViInt64 length) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? ZrCoreInt_WriteBlockHeader(*session, prefix, length) : ZR_ERROR_INVALID_SESSION;
}

ViStatus QueryFloatArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                         const ZrOpcOptions* opc, ZrArray<ViReal64>& values, ViInt32* count) {
  values.clear();
  if (count) *count = 0;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return QueryFloatArray(*session, query, prefixMax, stopCharacter, prefix, opc, values, count);
}

ViStatus QueryIntegerArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                           const ZrOpcOptions* opc, ZrArray<ViInt32>& values, ViInt32* count) {
  values.clear();
  if (count) *count = 0;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return QueryIntegerArray(*session, query, prefixMax, stopCharacter, prefix, opc, values, count);
}

ViStatus ZrCoreInt_QueryBinaryDataBlockWithOpc(ViSession handle, const char* query, ViBoolean strict, ViInt32* kind,
                                               ViBoolean checkStatus, ViInt32 prefixMax, ViChar stopCharacter,
                                               char* prefix, ViInt32 timeout, ZrBuffer& data, ViInt64& length) {
  data.reset();
  length = 0;
  if (kind) *kind = 0;
  ZrSession* session = ZrCoreInt_Session(handle);
  if (!session) return ZR_ERROR_INVALID_SESSION;
  return ZrCoreInt_QueryBinaryDataBlockWithOpc(*session, query, strict, kind, checkStatus, prefixMax, stopCharacter,
                                               prefix, timeout, data, length);
}
