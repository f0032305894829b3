// IEEE 488.2 arbitrary blocks (section 8.7.9 / 8.7.10) without I/O: the header
// grammar in its definite, parenthesised and indefinite forms, the header the
// driver writes, owned buffers, and blocks of binary numbers turned into arrays.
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
