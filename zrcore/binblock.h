// IEEE 488.2 arbitrary blocks (section 8.7.9 / 8.7.10): reading the header in
// its definite, parenthesised and indefinite forms, reading blocks of known
// length in ioSegmentSize chunks, writing the header the driver sends in front
// of its own blocks, and turning blocks of binary numbers into arrays.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vitypes.h"

// What the first bytes of a response turned out to be.
enum : ViInt32 {
  ZR_BLOCK_KIND_TEXT = 1,        // plain text, not a block
  ZR_BLOCK_KIND_EMPTY = 2,       // a line feed alone
  ZR_BLOCK_KIND_DEFINITE = 3,    // "#n<n digits>" or "#(<digits>)"
  ZR_BLOCK_KIND_INDEFINITE = 4,  // "#0", data up to END
};

// Longest block the driver accepts: the largest Int32 less one.
constexpr ViInt64 kZrBlockMaxLength = 2147483646;
// The length of an indefinite block.
constexpr ViInt64 kZrBlockLengthUnknown = -1;
// Most bytes read after "#(" looking for ")".
constexpr ViInt32 kZrBlockParenMaxDigits = 100;
// Bytes shown of a response that should have been a block.
constexpr ViInt32 kZrBlockShownTextMax = 24;
// Longest length written in the "#n" form; longer ones use "#(...)".
constexpr int kZrBlockMaxHeaderDigits = 9;

// ---- The header grammar, free of I/O ----

struct ZrBlockHeader {
  ViInt32 kind = 0;
  ViInt64 length = 0;     // kZrBlockLengthUnknown for indefinite blocks
  size_t headerSize = 0;  // bytes that belong to the header; 0 for text
};

enum class ZrHeaderStep {
  Done,            // header filled in
  NeedBytes,       // read `need` more bytes and parse again
  NeedCloseParen,  // read up to and including ")" and parse again
};

// Parses the first `count` bytes of a response. Lengths are saturated at
// INT64_MAX so an absurd "#(...)" can still be refused by its size.
ZrHeaderStep ZrCoreInt_ParseBlockHeader(const ViByte* bytes, size_t count, ZrBlockHeader& header, size_t& need);

// "<prefix>#<digits><length>", or "<prefix>#(<length>)" above nine digits.
std::string ZrCoreInt_FormatBlockHeader(const char* prefix, ViInt64 length);

// ---- Owned buffers ----

struct ZrFreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// Asks for huge pages over a buffer of many megabytes (a hint; smaller buffers
// and systems without them are left alone). ZrBuffer gives every block this.
void ZrCoreInt_AdviseHugePages(void* p, size_t bytes) noexcept;

// Bytes of one malloc allocation; malloc's alignment lets a block of doubles or
// integers be handed out as an array in place.
class ZrBuffer {
 public:
  ZrBuffer() = default;
  // Allocates size bytes (at least one); false when memory is short.
  bool allocate(size_t size, bool zeroed = false) noexcept;
  void reset() noexcept {
    bytes_.reset();
    size_ = 0;
  }
  ViByte* data() noexcept { return bytes_.get(); }
  const ViByte* data() const noexcept { return bytes_.get(); }
  size_t size() const noexcept { return size_; }
  explicit operator bool() const noexcept { return static_cast<bool>(bytes_); }

 private:
  std::unique_ptr<ViByte, ZrFreeDeleter> bytes_;
  size_t size_ = 0;
};

// An array handed out by the array queries: either a block reused in place or
// values converted into a vector.
template <typename T>
class ZrArray {
 public:
  const T* data() const noexcept { return block_ ? reinterpret_cast<const T*>(block_.data()) : values_.data(); }
  T* data() noexcept { return block_ ? reinterpret_cast<T*>(block_.data()) : values_.data(); }
  size_t size() const noexcept { return block_ ? blockCount_ : values_.size(); }
  bool empty() const noexcept { return size() == 0; }
  const T& operator[](size_t i) const noexcept { return data()[i]; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size(); }

  void adopt(ZrBuffer&& block, size_t count) noexcept {
    values_.clear();
    block_ = std::move(block);
    blockCount_ = count;
  }
  void adopt(std::vector<T>&& values) noexcept {
    block_.reset();
    blockCount_ = 0;
    values_ = std::move(values);
  }
  void clear() noexcept {
    block_.reset();
    blockCount_ = 0;
    values_.clear();
  }

 private:
  ZrBuffer block_;
  size_t blockCount_ = 0;
  std::vector<T> values_;
};

// ---- Array conversions, free of I/O ----

// Reals and integers of a block in the session's binary format (0-3 for reals,
// 0-1 for integers, see the table in binblock_parse.cpp). Formats that reuse the block
// take it over; otherwise it is left as it was. Bytes beyond whole values are
// ignored. Unsupported formats give 0xBFFF0046 with the elaboration recorded.
ViStatus ZrCoreInt_BlockToReal64Array(ViSession handle, ViInt32 format, ZrBuffer& block, ViInt64 length,
                                      ZrArray<ViReal64>& values);
ViStatus ZrCoreInt_BlockToInt32Array(ViSession handle, ViInt32 format, ZrBuffer& block, ViInt64 length,
                                     ZrArray<ViInt32>& values);
// Plain-text answers: trimmed, enclosing quotes stripped, comma-separated.
ViStatus ZrCoreInt_TextToReal64Array(ViSession handle, const char* text, ZrArray<ViReal64>& values);
ViStatus ZrCoreInt_TextToInt32Array(ViSession handle, const char* text, ZrArray<ViInt32>& values);

// ---- Reading blocks from the instrument ----

// Reads `firstCount` bytes (1 in all uses) and as many more as the header needs.
// `prefix` (may be null) receives the bytes read that are not header: the
// response's first byte for text and empty answers. With `strict` a text answer
// fails with 0xBFFC0059 "Expected Binary data header ...". `kind` is always
// written.
ViStatus ZrCoreInt_ReadBlockHeader(ViSession handle, ViInt32 firstCount, ViBoolean strict, ViInt32* kind,
                                   ViInt64* length, std::string* prefix, ViInt64* prefixLength);

// Reads one whole answer: a block (its data), a text answer (the text without
// its final line feed) or an empty answer (the line feed). `data` holds `length`
// bytes and a terminator. `kind` may be null.
ViStatus ReadBinaryDataBlock(ViSession handle, ViBoolean strict, ViInt32* kind, ZrBuffer& data, ViInt64& length);

// Reads exactly `length` bytes into `buffer` in ioSegmentSize chunks, then
// flushes what follows the data (normally its line feed).
ViStatus ZrCoreInt_ReadDataKnownLength(ViSession handle, ViInt64 length, ViByte* buffer);

// ---- Writing blocks ----

// Writes the header (prefix and "#...") without END, so the data can follow.
ViStatus ZrCoreInt_WriteBlockHeader(ViSession handle, const char* prefix, ViInt64 length);

// ---- Queries ----

// Options of a query with operation-complete synchronisation.
struct ZrOpcOptions {
  ViInt32 timeout = 0;  // ms; 0 or less: the OPC timeout attribute
};

// Writes `query` and reads an array of reals / integers: a block in the
// session's binary format, or comma-separated text. With prefixMax above 0 the
// answer first has a text part up to `stopCharacter` (the reliability
// indicator), which goes into `prefix` (prefixMax bytes) terminated in place of
// the stop character. `opc` may be null. `count` may be null. In simulation the
// array is one 0 and nothing is sent.
ViStatus QueryFloatArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                         const ZrOpcOptions* opc, ZrArray<ViReal64>& values, ViInt32* count);
ViStatus QueryIntegerArray(ViSession handle, const char* query, ViInt32 prefixMax, ViChar stopCharacter, char* prefix,
                           const ZrOpcOptions* opc, ZrArray<ViInt32>& values, ViInt32* count);

// The binary block query waiting for operation complete (the pattern of
// ZrCoreInt_QueryUnknownLengthWithOpc). `kind` may be null; prefix as above.
ViStatus ZrCoreInt_QueryBinaryDataBlockWithOpc(ViSession handle, const char* query, ViBoolean strict, ViInt32* kind,
                                               ViBoolean checkStatus, ViInt32 prefixMax, ViChar stopCharacter,
                                               char* prefix, ViInt32 timeout, ZrBuffer& data, ViInt64& length);

// ---- Shared with the file transfers ----

// The chunk size of block reads and writes: ioSegmentSize, or its default when
// the session holds 0 or less (a zero chunk would never finish).
ViInt32 ZrCoreInt_BlockChunkSize(ViSession handle);
// What follows block data of `length` bytes whose last read answered
// `lastRead`: the line feed (or junk) still pending is flushed, and on
// line-feed sessions the termination character is switched on again first.
ViStatus ZrCoreInt_FlushAfterKnownLength(ViSession handle, ViInt64 length, ViStatus lastRead, ViBoolean unlimited);
// Where block data goes while it is read in chunks: memory or a host file.
class ZrBlockSink {
 public:
  virtual ~ZrBlockSink() = default;
  // Room for the next read of at most `size` bytes.
  virtual ViByte* room(ViInt64 size) = 0;
  // Takes `got` bytes just read into room(); `taken` is how many it kept.
  virtual ViStatus take(ViInt64 got, ViInt64& taken) = 0;
};
// Reads exactly `length` bytes in ioSegmentSize chunks into `sink`, then
// flushes what follows. Timeouts are reported with `context`.
ViStatus ZrCoreInt_ReadKnownLengthChunks(ViSession handle, ViInt64 length, ZrBlockSink& sink, const char* context,
                                         ViBoolean unlimitedFlush);
// Reads chunks into `sink` until a read ends with END (indefinite blocks).
ViStatus ZrCoreInt_ReadChunksUntilEnd(ViSession handle, ZrBlockSink& sink, const char* context);
// 0xBFFC006C with its message for a length above kZrBlockMaxLength.
ViStatus ZrCoreInt_CheckBlockLength(ViSession handle, ViInt64 length);

// Switches the termination character off for the guard's lifetime on sessions
// whose reads end on a line feed; it is switched on again on every path.
class ZrTermCharOffGuard {
 public:
  explicit ZrTermCharOffGuard(ViSession handle);
  ~ZrTermCharOffGuard();
  ZrTermCharOffGuard(const ZrTermCharOffGuard&) = delete;
  ZrTermCharOffGuard& operator=(const ZrTermCharOffGuard&) = delete;
  ViStatus status() const { return status_; }

 private:
  ViSession handle_;
  bool active_ = false;
  ViStatus status_ = 0;
};

// Sets VI_ATTR_SEND_END_EN back to true when it goes, on every path.
class ZrSendEndRestore {
 public:
  explicit ZrSendEndRestore(ViSession handle) : handle_(handle) {}
  ~ZrSendEndRestore();
  ZrSendEndRestore(const ZrSendEndRestore&) = delete;
  ZrSendEndRestore& operator=(const ZrSendEndRestore&) = delete;

 private:
  ViSession handle_;
};
