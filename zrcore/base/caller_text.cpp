/*
 * Copies text into fixed-size caller buffers, cutting what does not fit, and strips white space
 * from both ends of a string.
 */
#include "caller_text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

}  // namespace

bool ZrCore_CopyCut(char* buffer, ViInt32 size, std::string_view text, ZrCut rule) {
  if (!buffer || size < 1) return text.empty();
  const size_t room = static_cast<size_t>(size);
  // With size 4 and "abcdef" this gives 3: "abc" and a NUL are stored and the result is false.
  const size_t length = std::min(text.size(), room - 1);
  memcpy(buffer, text.data(), length);
  if (rule == ZrCut::FillWithNul)
    memset(buffer + length, 0, room - length);
  else
    buffer[length] = '\0';
  return length == text.size();
}

void ZrCore_TrimWhiteSpace(std::string& text) {
  const size_t last = text.find_last_not_of(kWhiteSpace);
  if (last == std::string::npos) {
    text.clear();
    return;
  }
  // The tail goes first; a visible character remains, so the search below finds a position.
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(kWhiteSpace));
}

std::string ZrCore_TrimmedWhiteSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}
