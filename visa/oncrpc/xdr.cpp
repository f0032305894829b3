/*
 * Converts between host values and XDR bytes: the encoder appends big-endian words and padded
 * opaque data to its string, while the decoder checks what remains before moving offset_ and
 * latches ok_ on failure.
 */
#include "xdr.h"

namespace tvx::oncrpc {

void XdrEncoder::putU32(uint32_t value) {
  const char word[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                        static_cast<char>(value >> 8), static_cast<char>(value)};
  bytes_.append(word, 4);
}

void XdrEncoder::putOpaque(const void* data, size_t size) {
  putU32(static_cast<uint32_t>(size));
  if (size > 0) bytes_.append(static_cast<const char*>(data), size);
  // The outer modulo turns a pad of 4 into 0: size 5 gives 3 zero bytes, size 8 gives none.
  bytes_.append((4 - size % 4) % 4, '\0');
}

bool XdrDecoder::getU32(uint32_t& value) {
  // offset_ never passes size_, so the subtraction cannot wrap.
  if (!ok_ || size_ - offset_ < 4) return fail();
  const uint8_t* p = data_ + offset_;
  value = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  offset_ += 4;
  return true;
}

bool XdrDecoder::getI32(int32_t& value) {
  uint32_t raw = 0;
  if (!getU32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

bool XdrDecoder::getBool(bool& value) {
  uint32_t raw = 0;
  if (!getU32(raw)) return false;
  if (raw > 1) return fail();
  value = raw == 1;
  return true;
}

bool XdrDecoder::getOpaqueView(const char*& data, size_t& size, size_t maxSize) {
  uint32_t length = 0;
  if (!getU32(length)) return false;
  const size_t padded = static_cast<size_t>(length) + (4 - length % 4) % 4;
  // A length of 5 needs 8 bytes of input, padding included. The middle test catches the sum
  // wrapping where size_t has 32 bits.
  if (length > maxSize || padded < length || padded > size_ - offset_) return fail();
  data = reinterpret_cast<const char*>(data_ + offset_);
  size = length;
  offset_ += padded;
  return true;
}

bool XdrDecoder::getOpaque(std::string& bytes, size_t maxSize) {
  const char* data = nullptr;
  size_t size = 0;
  if (!getOpaqueView(data, size, maxSize)) return false;
  bytes.assign(data, size);
  return true;
}

std::string XdrDecoder::rest() const {
  return std::string(reinterpret_cast<const char*>(data_ + offset_), size_ - offset_);
}

}  // namespace tvx::oncrpc
