// Block headers and the block/text to array conversions on arbitrary answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "binblock.h"

namespace {

// Feeds the parser the way the reader does: only the bytes it asks for.
void ParseIncrementally(const uint8_t* data, size_t size) {
  size_t have = 0;
  ZrBlockHeader header;
  size_t need = 0;
  for (;;) {
    const ZrHeaderStep step = ZrCoreInt_ParseBlockHeader(data, have, header, need);
    if (step == ZrHeaderStep::Done) break;
    size_t more = need;
    if (step == ZrHeaderStep::NeedCloseParen) {
      const void* close = have < size ? std::memchr(data + have, ')', size - have) : nullptr;
      if (close == nullptr || have - 2 > static_cast<size_t>(kZrBlockParenMaxDigits)) return;
      more = static_cast<size_t>(static_cast<const uint8_t*>(close) - (data + have)) + 1;
    }
    if (more == 0 || have + more > size) return;
    have += more;
  }
  if (header.headerSize > have) std::abort();
  if (header.kind < ZR_BLOCK_KIND_TEXT || header.kind > ZR_BLOCK_KIND_INDEFINITE) std::abort();
  if (header.kind == ZR_BLOCK_KIND_DEFINITE && header.length < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the format, the rest is the answer.
  const ViInt32 format = static_cast<ViInt32>(data[0] % 6) - 1;
  const uint8_t* answer = data + 1;
  const size_t answerSize = size - 1;

  ZrBlockHeader header;
  size_t need = 0;
  (void)ZrCoreInt_ParseBlockHeader(answer, answerSize, header, need);
  ParseIncrementally(answer, answerSize);

  ZrBuffer block;
  if (!block.allocate(answerSize + 1)) return 0;
  std::memcpy(block.data(), answer, answerSize);
  block.data()[answerSize] = 0;
  // An announced length may exceed what arrived; the conversions stay inside the buffer.
  const ViInt64 length = header.kind == ZR_BLOCK_KIND_DEFINITE ? header.length : static_cast<ViInt64>(answerSize);
  ZrArray<ViReal64> reals;
  (void)ZrCoreInt_BlockToReal64Array(0, format, block, length, reals);
  volatile ViReal64 sum = 0;
  for (const ViReal64 v : reals) sum = sum + v;
  if (block) {
    ZrArray<ViInt32> integers;
    (void)ZrCoreInt_BlockToInt32Array(0, format, block, length, integers);
    volatile ViInt32 last = 0;
    for (const ViInt32 v : integers) last = v;
  }

  const std::string text(reinterpret_cast<const char*>(answer), answerSize);
  ZrArray<ViReal64> textReals;
  (void)ZrCoreInt_TextToReal64Array(0, text.c_str(), textReals);
  ZrArray<ViInt32> textIntegers;
  (void)ZrCoreInt_TextToInt32Array(0, text.c_str(), textIntegers);

  (void)ZrCoreInt_FormatBlockHeader("MMEM:DATA 'x',", header.length);
  return 0;
}
