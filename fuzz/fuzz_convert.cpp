// Value conversions and the catalog parser on arbitrary responses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "repcap.h"

// Passes one input through the number parsers, the CSV, scalar and block conversions, the catalog
// and list functions and finally two format round trips. Many results are discarded, as those
// calls only have to run without a memory error; the traps fire when a guard byte changes, an
// offset leaves the response or a number does not survive its round trip. The bits of `control`
// are reused by several steps, so their settings vary together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the settings, the rest is the response.
  const uint8_t control = data[0];
  const std::string response(reinterpret_cast<const char*>(data + 1), size - 1);
  // Parsers given `text` stop at the first zero byte, while those given a pointer and
  // `responseSize` get the whole response.
  const char* text = response.c_str();

  (void)ZrCore_ParseViInt32(text);
  (void)ZrCoreInt_ParseViInt64(text);
  (void)ZrCore_ParseViReal64(text);
  (void)ZrCore_ParseViBoolean(text);

  std::string trimmed = response;
  // Works on a copy because `text` points into `response` and is still needed below.
  ZrCore_TrimString(trimmed.data(), control & 3);

  std::vector<ViInt32> ints;
  std::vector<ViReal64> doubles;
  ViInt32 count = 0;
  (void)Zr_ConvertCsvStringToViInt32Array(0, text, &ints, &count);
  (void)Zr_ConvertCsvStringToViReal64Array(0, text, &doubles, &count);

  // Exactly sized heap copies, so ASan sees any read past the response.
  const ViInt32 responseSize = static_cast<ViInt32>(response.size());
  std::vector<ViChar> exact(response.begin(), response.end());
  // For example, control 0x6C gives recogniseBinFormat 1, floatMode 1 and integerMode 3.
  const ZrScalarFormat format{.recogniseBinFormat = static_cast<ViBoolean>((control >> 2) & 1),
                              .floatMode = (control >> 3) & 3,
                              .integerMode = (control >> 5) & 3};
  ViReal64 real = 0;
  ViInt32 integer = 0;
  (void)ZrCoreInt_BinOrAsciiToScalarFloat(0, format, exact.data(), responseSize, &real);
  // Refilled because the float conversion received a writable pointer to the same buffer.
  exact.assign(response.begin(), response.end());
  (void)ZrCoreInt_BinOrAsciiToScalarInteger(0, format, exact.data(), responseSize, &integer);

  std::vector<ViByte> bytes(response.begin(), response.end());
  (void)ZrCoreInt_ConvertSingleBlockToViReal64Array(0, bytes.data(), responseSize, &doubles, &count,
                                                    static_cast<ViBoolean>(control & 1));

  const ViInt32 bufferSize = control;
  std::vector<char> list(static_cast<size_t>(bufferSize) + 1, '\x7f');
  (void)ZrCore_ParseCatalog(text, bufferSize, list.data(), &count);
  // Text and terminator must fit in `bufferSize`: a size of 5 allows at most 4 characters. Size 0
  // has only the guard to check.
  if (list[static_cast<size_t>(bufferSize)] != '\x7f' || (bufferSize > 0 && std::strlen(list.data()) >= static_cast<size_t>(bufferSize))) {
    __builtin_trap();
  }

  // List items cut into a small buffer with a guard byte behind it.
  const ViInt32 items = ZrCoreInt_ListItemCount(text, ',');
  const ViInt32 itemSize = control & 15;
  std::vector<char> item(static_cast<size_t>(itemSize) + 1, '\x7f');
  ViInt32 itemOffset = 0;
  // The modulus lets the index equal the item count: 2 items give 0 to 2. The checks apply only
  // when the call reports no error.
  if (ZrCoreInt_GetListItem(text, ',', (control >> 4) % (items + 1), item.data(), itemSize, &itemOffset) >= 0 &&
      (item[static_cast<size_t>(itemSize)] != '\x7f' || itemOffset < 0 ||
       static_cast<size_t>(itemOffset) > response.size())) {
    __builtin_trap();
  }

  const size_t separator = response.find('\n');
  // The first newline separates list from item, so "a,b\nb" looks for "b" in "a,b".
  if (separator != std::string::npos) {
    const std::string listPart = response.substr(0, separator), item = response.substr(separator + 1);
    ViInt32 index = 0, offset = 0;
    (void)ZrCoreInt_FindListItem(listPart.c_str(), ',', item.c_str(), &index, &offset);
  }
  // Round trips through the wire formats.
  if (response.size() >= 8) {
    ViInt32 whole;
    double real64;
    std::memcpy(&whole, response.data(), sizeof whole);
    std::memcpy(&real64, response.data(), sizeof real64);
    if (ZrCore_ParseViInt32(ZrCoreInt_FormatNeutral(32, "%ld", static_cast<long>(whole)).c_str()) != whole) {
      __builtin_trap();
    }
    // 17 significant digits identify a double exactly. NaN is left out because it never equals
    // itself.
    if (std::isfinite(real64) &&
        ZrCore_ParseViReal64(ZrCoreInt_FormatNeutral(64, "%.17lG", real64).c_str()) != real64) {
      __builtin_trap();
    }
  }

  ViStatus primary = 0, secondary = 0;
  ZrCore_GetErrorInfo(0, &primary, &secondary, nullptr);
  return 0;
}
