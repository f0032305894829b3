/*
 * Formats on the stack first and runs a second pass into a string of exact size for longer
 * results.
 */
#include "format.h"

#include <cstdarg>
#include <cstdio>

std::string ZrCore_Format(size_t maxChars, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int needed = vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (needed < 0) {
    va_end(copy);
    return text;
  }
  if (static_cast<size_t>(needed) < sizeof small) {
    text.assign(small, static_cast<size_t>(needed));
  } else {
    text.resize(static_cast<size_t>(needed));
    vsnprintf(text.data(), text.size() + 1, format, copy);
  }
  va_end(copy);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}
