// Text helpers: trimming and unquoting, bounded copies, comma lists and the
// comma-separated array conversions.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "errors.h"
#include "status.h"
#include "caller_text.h"

namespace {

// Calls onItem(item) for every comma-separated item, empty ones included.
template <typename F>
void ForEachCommaItem(std::string_view text, F&& onItem) {
  size_t start = 0;
  for (;;) {
    // A trailing comma yields a last empty item, and an empty text yields one item: "a,," calls
    // onItem three times.
    const size_t comma = text.find(',', start);
    onItem(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// Shared body of the two public CSV conversions; parse turns one NUL-terminated item into a T. The
// three text arguments only feed the error messages.
template <typename T, typename Parse>
ViStatus CsvToArray(ViSession session, const char* inputString, std::vector<T>* values, ViInt32* count,
                    const char* name, const char* arrayName, const char* resultContext, Parse parse) {
  if (count) *count = 0;
  if (inputString == nullptr || values == nullptr) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_NULL_POINTER, 0, "%s: NULL inputString or %s pointer", name,
                         arrayName);
    return ZR_ERROR_NULL_POINTER;
  }
  std::string text;
  const size_t length = std::strlen(inputString);
  // Works on a copy, so the trimming does not touch the caller's string.
  try {
    text.assign(inputString, length);
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                         "%s: Allocation of the inputString copy, length %ld bytes", name,
                         static_cast<long>(length + 1));
    return ZR_ERROR_ALLOCATION;
  }
  ZrCore_TrimWhiteSpace(text);
  values->clear();
  if (text.empty()) {
    values->push_back(0);
    return ZR_SUCCESS;
  }
  // Gives the same number of items as ForEachCommaItem will deliver, so the push_back calls there
  // stay within the reserved space.
  const size_t elements = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  try {
    values->reserve(elements);
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0, "%s %ld elements", resultContext,
                         static_cast<long>(elements));
    return ZR_ERROR_ALLOCATION;
  }
  // parse needs a terminated string, which a view into text is not. An empty item parses to 0, so
  // "1,,3" gives 1, 0, 3.
  std::string element;
  ForEachCommaItem(text, [&](std::string_view item) {
    element.assign(item);
    values->push_back(parse(element.c_str()));
  });
  if (count) *count = static_cast<ViInt32>(values->size());
  return ZR_SUCCESS;
}

}  // namespace

// Peels matching outer quotes on a view first and cuts the text once at the end, when it is known
// how many layers may go. A layer stays if quotes of its kind are left inside: "a","b" is kept
// whole, as its outer quotes do not belong together.
void ZrCore_TrimString(std::string& text, ViInt32 mode) {
  ZrCore_TrimWhiteSpace(text);
  if (text.empty()) return;
  const bool singles = mode == ZR_TRIM_ALL_QUOTES || mode == ZR_TRIM_SINGLE_QUOTES;
  const bool doubles = mode == ZR_TRIM_ALL_QUOTES || mode == ZR_TRIM_DOUBLE_QUOTES;
  // peel needs something between the quotes, so a bare pair is handled here. A lone quote
  // character stays.
  if (text.size() <= 2) {
    if ((singles && text == "''") || (doubles && text == "\"\"")) text.clear();
    return;
  }
  // Layers are numbered from 1 (outermost); inner is what lies inside them.
  size_t layers = 0, firstSingle = 0, firstDouble = 0;
  std::string_view inner(text);
  const auto peel = [&](char quote, size_t& first) {
    if (inner.size() < 3 || inner.front() != quote || inner.back() != quote) return false;
    inner = inner.substr(1, inner.size() - 2);
    ++layers;
    if (first == 0) first = layers;
    return true;
  };
  for (bool peeled = true; peeled;) {
    peeled = false;
    if (singles) peeled = peel('\'', firstSingle);
    if (doubles) peeled = peel('"', firstDouble) || peeled;
  }
  if (layers == 0) return;
  // Quotes of a peeled kind inside keep their layers, from the first such layer inward.
  size_t removed = layers;
  // With all quotes allowed, '"a"b"' has a single layer 1 and a double layer 2, and a"b remains
  // inside. Its double quote limits removed to 2 - 1 = 1, so the result is "a"b".
  if (firstSingle && inner.find('\'') != std::string_view::npos) removed = std::min(removed, firstSingle - 1);
  if (firstDouble && inner.find('"') != std::string_view::npos) removed = std::min(removed, firstDouble - 1);
  text = text.substr(removed, text.size() - 2 * removed);
}

void ZrCore_TrimString(char* text, ViInt32 mode) {
  if (text == nullptr) return;
  std::string work(text);
  ZrCore_TrimString(work, mode);
  std::memcpy(text, work.c_str(), work.size() + 1);  // never longer than the original
}

// Returns 0 when ZrCore_CopyCut reports true and 1 otherwise, also for a null destination or a
// size without room. A null source is copied as an empty string.
ViInt32 ZrCore_CopyString(char* destination, ViInt32 size, const char* source) {
  if (destination == nullptr || size <= 0) return 1;
  return ZrCore_CopyCut(destination, size, source ? source : "") ? 0 : 1;
}

ViStatus Zr_ConvertCsvStringToViInt32Array(ViSession session, const char* inputString,
                                           std::vector<ViInt32>* intArray, ViInt32* count) {
  return CsvToArray(session, inputString, intArray, count, "Zr_ConvertCsvStringToViInt32Array", "intArray",
                    "ZrCore_Convert_String_To_ViInt32Array: Allocation of the result "
                    "ZrCore_Convert_String_To_ViInt32Array array",
                    ZrCore_ParseViInt32);
}

ViStatus Zr_ConvertCsvStringToViReal64Array(ViSession session, const char* inputString,
                                            std::vector<ViReal64>* dblArray, ViInt32* count) {
  return CsvToArray(session, inputString, dblArray, count, "Zr_ConvertCsvStringToViReal64Array", "dblArray",
                    "Zr_ConvertCsvStringToViReal64Array: Allocation of the result ViReal64 array",
                    ZrCore_ParseViReal64);
}

ViStatus ZrCore_Convert_ViBooleanArray_To_String(ViSession session, const ViBoolean* values, ViInt32 count,
                                                 const char* prefix, std::string* outResultString) {
  if (outResultString == nullptr || (values == nullptr && count > 0)) return ZR_ERROR_NULL_POINTER;
  if (prefix == nullptr) prefix = "";
  if (count < 0) count = 0;
  // "OFF," takes 4 characters and 5 are reserved per value, so the appends after the try block do
  // not have to grow the string.
  const size_t size = std::max<size_t>(4096, 5 * static_cast<size_t>(count) + std::strlen(prefix));
  try {
    outResultString->clear();
    outResultString->reserve(size);
  } catch (const std::bad_alloc&) {
    ZrCore_SetErrorInfoF(session, VI_TRUE, ZR_ERROR_ALLOCATION, 0,
                         "ZrCore_Convert_ViBooleanArray_To_String: Allocation of the outResultString buffer for %ld "
                         "ViBoolean elements, size %ld bytes",
                         static_cast<long>(count), static_cast<long>(size));
    return ZR_ERROR_ALLOCATION;
  }
  outResultString->append(prefix);
  // Only the value 1 gives ON. Each value brings its own comma and the last one is removed: prefix
  // "X " with the values 1 and 0 gives "X ON,OFF".
  for (ViInt32 i = 0; i < count; ++i) outResultString->append(values[i] == 1 ? "ON," : "OFF,");
  // Without values there is no comma, and pop_back would eat into the prefix.
  if (count > 0) outResultString->pop_back();
  return ZR_SUCCESS;
}

// Finds an item that is equal in full and reports its position and the offset where it starts:
// "CD" in "AB,CD" gives index 1 and offset 3. On failure index is -1 and offset stays as it was.
ViStatus ZrCoreInt_FindListItem(const char* list, char separator, const char* item, ViInt32* index,
                                ViInt32* offset) {
  if (index) *index = -1;
  if (list == nullptr) return ZR_ERROR_NULL_POINTER;
  if (item == nullptr || *item == '\0') return ZR_ERROR_INVALID_VALUE;
  const std::string_view all(list), wanted(item);
  size_t start = 0;
  for (ViInt32 position = 0;; ++position) {
    // find gives npos for the last item; taking the smaller value turns that into the end of the
    // list.
    const size_t end = std::min(all.find(separator, start), all.size());
    if (all.substr(start, end - start) == wanted) {
      if (index) *index = position;
      if (offset) *offset = static_cast<ViInt32>(start);
      return ZR_SUCCESS;
    }
    if (end == all.size()) return ZR_ERROR_INVALID_VALUE;
    start = end + 1;
  }
}

// Writes the unquoted items, cut to the buffer, while count covers the whole response. A call with
// bufferSize 0 therefore just counts, and list may be null then.
ViStatus ZrCore_ParseCatalog(const char* response, ViInt32 bufferSize, char* list, ViInt32* count) {
  if (count) *count = 0;
  if (list == nullptr && bufferSize > 0) return ZR_ERROR_NULL_POINTER;
  if (bufferSize > 0) list[0] = '\0';
  if (response == nullptr) return ZR_SUCCESS;
  std::string result, item;
  ViInt32 items = 0;
  try {
    std::string trimmed(response);
    ZrCore_TrimWhiteSpace(trimmed);
    // Without this exit a blank response would count as one empty item.
    if (trimmed.empty()) return ZR_SUCCESS;
    // Items come from the response itself; trimming them removes the same white space.
    const size_t limit = bufferSize > 0 ? static_cast<size_t>(bufferSize) - 1 : 0;
    ForEachCommaItem(response, [&](std::string_view part) {
      ++items;
      if (result.size() >= limit) return;
      item.assign(part);
      ZrCore_TrimString(item, ZR_TRIM_ALL_QUOTES);
      if (!result.empty()) result.push_back(',');
      // The comma has already used a place, so the room is worked out after it. With bufferSize 6
      // the limit is 5, and 'AB','CDE' becomes AB,CD with a count of 2.
      result.append(item, 0, std::min(item.size(), limit - std::min(limit, result.size())));
      if (result.size() > limit) result.resize(limit);
    });
  } catch (const std::bad_alloc&) {
    return ZR_ERROR_ALLOCATION;
  }
  if (bufferSize > 0) ZrCore_CopyString(list, bufferSize, result.c_str());
  if (count) *count = items;
  return ZR_SUCCESS;
}

std::string ZrCoreInt_QuoteString(const char* text, char quote) {
  std::string quoted(1, quote);
  for (const char* p = text ? text : ""; *p; ++p) {
    quoted += *p;
    // A quote inside the text is doubled, so a"b becomes "a""b".
    if (*p == quote) quoted += quote;
  }
  quoted += quote;
  return quoted;
}

ViStatus ZrCoreInt_CheckStringData(ViSession handle, const char* text) {
  if (!text || !std::strchr(text, '\n')) return VI_SUCCESS;
  ZrCore_SetErrorInfo(handle, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0,
                      "The string value must not contain a line feed, which would end the command early");
  return ZR_ERROR_INVALID_VALUE;
}
