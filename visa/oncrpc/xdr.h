// XDR (RFC 4506) encoding into a byte string and bounds-checked decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvx::oncrpc {

class XdrEncoder {
 public:
  void putU32(uint32_t value);
  void putI32(int32_t value) { putU32(static_cast<uint32_t>(value)); }
  void putBool(bool value) { putU32(value ? 1u : 0u); }
  // Variable-length opaque data and strings: length, bytes, zero padding to 4.
  void putOpaque(const void* data, size_t size);
  void putOpaque(const std::string& bytes) { putOpaque(bytes.data(), bytes.size()); }
  void putString(const std::string& text) { putOpaque(text.data(), text.size()); }
  void putRaw(const std::string& bytes) { bytes_ += bytes; }
  void putRaw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  // Empties the encoder but keeps its storage, for encoders that are reused.
  void clear() { bytes_.clear(); }
  char* data() { return bytes_.data(); }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// Every get fails once the input is exhausted or malformed and stays failed,
// so a decoder can read a whole structure and check ok() once.
class XdrDecoder {
 public:
  XdrDecoder(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit XdrDecoder(const std::string& bytes) : XdrDecoder(bytes.data(), bytes.size()) {}
  // The decoder only points at its input, which must outlive it.
  explicit XdrDecoder(std::string&&) = delete;

  bool getU32(uint32_t& value);
  bool getI32(int32_t& value);
  // Booleans other than 0 and 1 are malformed.
  bool getBool(bool& value);
  // Refuses lengths above `maxSize` or beyond the input before allocating.
  bool getOpaque(std::string& bytes, size_t maxSize = SIZE_MAX);
  bool getString(std::string& text, size_t maxSize = SIZE_MAX) { return getOpaque(text, maxSize); }
  // The same without a copy: `data` points into the input.
  bool getOpaqueView(const char*& data, size_t& size, size_t maxSize = SIZE_MAX);
  // What is left, for bodies that are decoded later.
  std::string rest() const;

  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && offset_ == size_; }
  size_t remaining() const { return size_ - offset_; }

 private:
  bool fail() { ok_ = false; return false; }
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace tvx::oncrpc
