// Host files to and from the instrument. Host paths are the caller's and are
// opened as given; instrument-side names travel as quoted SCPI strings.
#include "filetransfer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "binblock.h"
#include "convert.h"
#include "errors.h"
#include "io_primitives.h"
#include "os_file.h"
#include "session.h"
#include "status.h"

namespace {

constexpr char kContextToFile[] = "ZrCoreInt_ReadDataKnownLengthToFile";
// The name is cut to this length before it is quoted, so the text sent can be longer once its
// quotes are doubled.
constexpr size_t kInstrumentNameMax = 4095;

// unique_ptr skips the deleter for a null pointer, so fclose never gets one. OpenFile turns
// buffering off, which leaves no buffered data for fclose to write; its result is not looked at.
struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file (a directory opens on some systems but never reads) and
// leaves it unbuffered: every chunk goes to the file at once, so a short write
// is seen where it happens.
File OpenFile(const char* path, const char* mode) {
  // A null or empty path counts as a file that cannot be opened; the callers turn the null File
  // into ZR_ERROR_CANNOT_OPEN_FILE.
  if (path == nullptr || *path == '\0') return nullptr;
  File file(tvx::os::openFile(path, mode));
  if (!file) return nullptr;
  // This has to come before the first read or write, because the C library allows setvbuf only on
  // an untouched stream.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return file;
}

// Records the error and hands back its code, so a caller can return the call itself. `format`
// takes exactly one %s; a null path prints as empty text.
ViStatus CannotOpen(ZrSession& session, const char* format, const char* path) {
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_CANNOT_OPEN_FILE, 0, format, path ? path : "");
  return ZR_ERROR_CANNOT_OPEN_FILE;
}

ViStatus Unexpected(ZrSession& session, const char* format, long long first, long long second) {
  ZrCoreInt_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_UNEXPECTED_RESPONSE, 0, format, first, second);
  return ZR_ERROR_UNEXPECTED_RESPONSE;
}

ViStatus Allocation(ZrSession& session, const char* message) {
  ZrCoreInt_SetErrorInfo(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0, message);
  return ZR_ERROR_ALLOCATION;
}

// Chunks go through one fixed buffer into the file.
class FileSink : public ZrBlockSink {
 public:
  // The sink owns none of the three, so session, file and buffer must outlive it. The buffer has
  // to hold the largest piece that is read at once, which is why the callers size it from
  // ZrCoreInt_BlockChunkSize.
  FileSink(ZrSession& session, std::FILE* file, ViByte* buffer) : session_(session), file_(file), buffer_(buffer) {}
  // Every piece lands at the start of the same buffer, so take() must write one piece out before
  // the next is read in.
  ViByte* room(ViInt64) override { return buffer_; }
  ViStatus take(ViInt64 got, ViInt64& taken) override {
    taken = got > 0 ? static_cast<ViInt64>(std::fwrite(buffer_, 1, static_cast<size_t>(got), file_)) : 0;
    // Added before the short-write check, so written() is also right after a failure. If 4096
    // bytes arrive and the disk takes 1000, the total grows by 1000 and take() returns an error.
    written_ += taken;
    if (taken < got)
      return Unexpected(session_, "Unexpected number of bytes written to file. Expected %lld bytes, written %lld bytes",
                        static_cast<long long>(got), static_cast<long long>(taken));
    return VI_SUCCESS;
  }
  ViInt64 written() const { return written_; }

 private:
  ZrSession& session_;
  std::FILE* file_;
  ViByte* buffer_;
  ViInt64 written_ = 0;
};

// A line feed with END after the block.
ViStatus WriteFinalLineFeed(ZrSession& session) {
  static const ViByte kLineFeed = '\n';
  // VISA sends END with the last byte of a write made while this attribute is on, so it is set
  // before the byte goes out. If it cannot be set, the line feed is not sent.
  const ViStatus status = ZrCoreInt_SetVisaAttribute(session, VI_ATTR_SEND_END_EN, VI_TRUE);
  if (status < 0) return status;
  ViUInt32 written = 0;
  return ZrCoreInt_WriteRaw(session, &kLineFeed, 1, &written);
}

// The last piece of a block: with END, or followed by a line feed with END.
ViStatus WriteLastPiece(ZrSession& session, bool addLineFeed, const ViByte* data, ViUInt32 count) {
  ViUInt32 written = 0;
  ViStatus status;
  // With a line feed to follow, the data goes out under the END setting already in force, and only
  // the line feed's own write turns END on. END on the data would close the message too early.
  if (addLineFeed) {
    status = ZrCoreInt_WriteRaw(session, data, count, &written);
    if (status < 0) return status;
    return WriteFinalLineFeed(session);
  }
  status = ZrCoreInt_SetVisaAttribute(session, VI_ATTR_SEND_END_EN, VI_TRUE);
  if (status < 0) return status;
  return ZrCoreInt_WriteRaw(session, data, count, &written);
}

// -1 when the file cannot tell its size.
ViInt64 FileSize(std::FILE* file) {
  const int64_t size = tvx::os::fileSize(file);
  return size >= 0 ? static_cast<ViInt64>(size) : -1;
}

}  // namespace

// Reads the payload only: the caller has already consumed the block header that gave `length`. The
// chunk reader fills the buffer and the sink empties it into the file, piece by piece.
ViStatus ReadDataKnownLengthToFile(ZrSession& session, ViInt64 length, std::FILE* file, ViInt64* bytesWritten) {
  // Cleared first, so every early error return reports zero bytes.
  if (bytesWritten) *bytesWritten = 0;
  // Simulation is settled before the null check, so a simulated call succeeds even without a file.
  if (ZrCoreInt_IsSimulated(session)) {
    if (bytesWritten) *bytesWritten = length;
    return VI_SUCCESS;
  }
  if (file == nullptr) return ZR_ERROR_NULL_POINTER;
  const ViInt64 chunk = ZrCoreInt_BlockChunkSize(session);
  ZrBuffer buffer;
  // The buffer is the smaller of the length and the chunk size. With a chunk size of 1000, a
  // length of 300 takes 300 bytes, and a length of 5000 takes 1000 bytes that are filled again for
  // each piece.
  if (!buffer.allocate(static_cast<size_t>(length < chunk ? length : chunk)))
    return Allocation(session, length < chunk
                                  ? "ReadDataKnownLengthToFile: Allocation of a buffer for reading to file"
                                  : "ReadDataKnownLengthToFile: Allocation of a chunk-size buffer for reading to file");
  FileSink sink(session, file, buffer.data());
  const ViStatus status = ZrCoreInt_ReadKnownLengthChunks(session, length, sink, kContextToFile, VI_FALSE);
  // Set whatever the status is, so after a failed transfer the caller knows how many bytes are
  // already in the file.
  if (bytesWritten) *bytesWritten = sink.written();
  return status;
}

ViStatus Zr_QueryBinaryDataBlockToFile(ZrSession& session, const char* query, const char* path, ViInt32 mode) {
  // The file is opened before the query is sent, so a bad path leaves no unread answer in the
  // instrument. The price is that a query failing later has already created or truncated the file.
  File file = OpenFile(path, mode == ZR_FILE_APPEND ? "ab" : "wb");
  if (!file) return CannotOpen(session, "Zr_QueryBinaryDataBlockToFile: File '%s' cannot be opened for writing", path);
  // A simulated session only creates (or truncates) the file.
  if (ZrCoreInt_IsSimulated(session)) return VI_SUCCESS;

  ViStatus status = ZrCoreInt_Write(session, query);
  if (status < 0) return status;
  ViInt32 kind = 0;
  ViInt64 length = 0;
  status = ZrCoreInt_ReadBlockHeader(session, 1, VI_TRUE, &kind, &length, nullptr, nullptr);
  if (status < 0) return status;
  // A line feed alone: nothing follows, the file stays empty.
  if (kind == ZR_BLOCK_KIND_EMPTY) return VI_SUCCESS;
  // The declared length is checked before any payload is read or a buffer is allocated for it.
  status = ZrCoreInt_CheckBlockLength(session, length);
  if (status < 0) return status;

  // Block data may contain line feed bytes, and each would end a read early while the termination
  // character is on. The guard lives until the function returns, so it covers both ways of reading
  // below.
  ZrTermCharOffGuard termCharOff(session);
  if (termCharOff.status() < 0) return termCharOff.status();
  if (kind == ZR_BLOCK_KIND_INDEFINITE) {
    // A block of unknown length is over only when END arrives, since a line feed may be plain
    // data. A session whose reads do not stop at END could not tell where the block stops.
    if (!session.endTerminatesReads) {
      ZrCoreInt_SetErrorInfo(session, VI_TRUE, ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                          "ReadBinaryDataBlock: Binary data block with unknown length is not supported on non-VXI11 "
                          "interfaces");
      return ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED;
    }
    ZrBuffer buffer;
    if (!buffer.allocate(static_cast<size_t>(ZrCoreInt_BlockChunkSize(session))))
      return Allocation(session, "ReadDataKnownLengthToFile: Allocation of a chunk-size buffer for reading to file");
    FileSink sink(session, file.get(), buffer.data());
    return ZrCoreInt_ReadChunksUntilEnd(session, sink, kContextToFile);
  }
  return ReadDataKnownLengthToFile(session, length, file.get(), nullptr);
}

ViStatus ZrCore_WriteBinaryDataFromFile(ZrSession& session, const char* commandPrefix, const char* path) {
  static constexpr char kCannotRead[] = "ZrCore_WriteBinaryDataFromFile: File '%s' cannot be opened for reading";
  File file = OpenFile(path, "rb");
  if (!file) return CannotOpen(session, kCannotRead, path);
  if (ZrCoreInt_IsSimulated(session)) {
    // Nothing is sent, but the file must be readable.
    ViByte probe;
    // Reading no byte is fine for an empty file; only the stream's error flag shows one that
    // opened but cannot be read, such as a directory.
    if (std::fread(&probe, 1, 1, file.get()) == 0 && std::ferror(file.get()))
      return CannotOpen(session, kCannotRead, path);
    return VI_SUCCESS;
  }

  ViInt64 size = FileSize(file.get());
  const ViInt64 chunk = ZrCoreInt_BlockChunkSize(session);
  const bool addLineFeed = session.addTermCharToWriteBinBlock != 0;
  // Declared ahead of the first send, so it goes out of scope on every return after END may have
  // been changed.
  ZrSendEndRestore sendEndRestore(session);
  ZrBuffer buffer;

  if (size == 0) {
    // An empty file is the empty block "#10"; a made-up data byte would
    // overwrite the instrument's file with it. The line feed carries END.
    const ViStatus status = ZrCoreInt_WriteBlockHeader(session, commandPrefix, 0);
    return status < 0 ? status : WriteFinalLineFeed(session);
  }
  if (size < 0) size = 1;

  if (size < chunk) {
    if (!buffer.allocate(static_cast<size_t>(size), true))
      return Allocation(session, "ZrCore_WriteBinaryDataFromFile: Allocation of the fileSize memory");
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.data(), 1, static_cast<size_t>(size), file.get()));
    ViStatus status = ZrCoreInt_WriteBlockHeader(session, commandPrefix, size);
    if (status < 0) return status;
    // The header has announced `size` bytes, so that many are sent even if the file gave fewer.
    // The mismatch is reported only after the block is complete.
    status = WriteLastPiece(session, addLineFeed, buffer.data(), static_cast<ViUInt32>(size));
    if (status < 0) return status;
    if (got < size)
      return Unexpected(session,
                        "ZrCore_WriteBinaryDataFromFile: Length of data read from the file %lld bytes does not match "
                        "the file length %lld bytes",
                        static_cast<long long>(got), static_cast<long long>(size));
    return status;
  }

  if (!buffer.allocate(static_cast<size_t>(chunk)))
    return Allocation(session, "ZrCore_WriteBinaryDataFromFile: Allocation of the chunkSize memory");
  ViStatus status = ZrCoreInt_WriteBlockHeader(session, commandPrefix, size);
  if (status < 0) return status;
  ViInt64 remaining = size;
  ViInt64 sent = 0;
  // The test is > and not >=, so the last piece is never empty and there is always data left for
  // WriteLastPiece. With a chunk of 1000, a size of 2500 goes as 1000, 1000 and 500, and a size of
  // 2000 as 1000 and 1000.
  while (remaining > chunk) {
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.data(), 1, static_cast<size_t>(chunk), file.get()));
    if (got < chunk)
      return Unexpected(session,
                        "ZrCore_WriteBinaryDataFromFile: Length of data read from the file %lld bytes does not match "
                        "the chunk size %ld bytes",
                        static_cast<long long>(got), static_cast<long>(chunk));
    ViUInt32 written = 0;
    status = ZrCoreInt_WriteRaw(session, buffer.data(), static_cast<ViUInt32>(chunk), &written);
    if (status < 0) return status;
    remaining -= chunk;
    sent += chunk;
  }
  // If the file has shrunk since its size was taken, the missing tail goes out as zeros, because
  // the header has already promised the full size.
  std::memset(buffer.data(), 0, static_cast<size_t>(remaining));
  const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.data(), 1, static_cast<size_t>(remaining), file.get()));
  status = WriteLastPiece(session, addLineFeed, buffer.data(), static_cast<ViUInt32>(remaining));
  if (status < 0) return status;
  // Adds what the file really gave, not the padding, so the error text shows the number of true
  // file bytes.
  sent += got;
  // One more readable byte means the file grew after its size was taken. The instrument then holds
  // only the first `size` bytes, which is reported as an error too.
  const bool grown = got == remaining && std::fgetc(file.get()) != EOF;
  if (got < remaining || grown)
    return Unexpected(session,
                      "ZrCore_WriteBinaryDataFromFile: Written data length %lld bytes is smaller than the indicated "
                      "file size %lld bytes",
                      static_cast<long long>(sent), static_cast<long long>(size));
  return status;
}

namespace {

// The instrument's file name as quoted string data, cut like any command text.
std::string InstrumentFileName(const char* name) {
  // Cutting comes before quoting, since a cut afterwards could lose the closing quote or split a
  // doubled one. The length is 0 for a null name because strnlen must not be given null.
  const std::string cut(name ? name : "", name ? strnlen(name, kInstrumentNameMax) : 0);
  return ZrCoreInt_QuoteString(cut.c_str(), '\'');
}

}  // namespace

ViStatus ZrCoreInt_ReadFileFromInstrument(ZrSession& session, const char* instrumentFile, const char* hostPath) {
  // The name is checked before the host file is opened, so a refused name leaves an existing host
  // file as it was.
  if (const ViStatus status = ZrCoreInt_CheckStringData(session.handle, instrumentFile); status < 0) return status;
  const std::string query = "MMEM:DATA? " + InstrumentFileName(instrumentFile);
  return Zr_QueryBinaryDataBlockToFile(session, query.c_str(), hostPath, ZR_FILE_CREATE);
}

ViStatus ZrCoreInt_WriteFileToInstrument(ZrSession& session, const char* hostPath, const char* instrumentFile) {
  if (const ViStatus status = ZrCoreInt_CheckStringData(session.handle, instrumentFile); status < 0) return status;
  // The prefix ends in a comma because the block follows directly as the second parameter of the
  // command.
  const std::string prefix = "MMEM:DATA " + InstrumentFileName(instrumentFile) + ",";
  return ZrCore_WriteBinaryDataFromFile(session, prefix.c_str(), hostPath);
}

// ---- Entry points by handle ----

namespace {

// The record of the handle, or 0xBFFC1190 for an unknown one, before anything else happens.
template <typename Body>
ViStatus WithSession(ViSession handle, Body&& body) {
  ZrSession* session = ZrCoreInt_Session(handle);
  return session ? body(*session) : ZR_ERROR_INVALID_SESSION;
}

}  // namespace

ViStatus ReadDataKnownLengthToFile(ViSession handle, ViInt64 length, std::FILE* file, ViInt64* bytesWritten) {
  // Cleared here as well, because an unknown handle never reaches the overload that would clear
  // it.
  if (bytesWritten) *bytesWritten = 0;
  return WithSession(handle, [&](ZrSession& session) { return ReadDataKnownLengthToFile(session, length, file, bytesWritten); });
}

ViStatus Zr_QueryBinaryDataBlockToFile(ViSession handle, const char* query, const char* path, ViInt32 mode) {
  return WithSession(handle, [&](ZrSession& session) { return Zr_QueryBinaryDataBlockToFile(session, query, path, mode); });
}

ViStatus ZrCore_WriteBinaryDataFromFile(ViSession handle, const char* commandPrefix, const char* path) {
  return WithSession(handle,
                     [&](ZrSession& session) { return ZrCore_WriteBinaryDataFromFile(session, commandPrefix, path); });
}

ViStatus ZrCore_ReadFileFromInstrument(ViSession handle, const char* instrumentFile, const char* hostPath) {
  return WithSession(handle, [&](ZrSession& session) {
    return ZrCoreInt_ReadFileFromInstrument(session, instrumentFile, hostPath);
  });
}

ViStatus ZrCore_WriteFileToInstrument(ViSession handle, const char* hostPath, const char* instrumentFile) {
  return WithSession(handle, [&](ZrSession& session) {
    return ZrCoreInt_WriteFileToInstrument(session, hostPath, instrumentFile);
  });
}
