// Texts handed to a caller's buffer, and white space trimmed off a text: the
// one way every layer does either.
#pragma once

#include <string>
#include <string_view>

#include "vitypes.h"

// What stands after the text in a caller's buffer of `size` characters. Both
// rules copy at most size - 1 characters and a terminator; a size below 1
// cannot hold a terminator, so the buffer is left alone.
enum class ZrCut {
  Terminate,    // the terminator, the rest of the buffer untouched
  FillWithNul,  // the rest of the buffer NUL as well (strncpy's way)
};

// Copies `text` into `buffer`, cut by `rule`. True when the whole text fit.
bool ZrCore_CopyCut(char* buffer, ViInt32 size, std::string_view text, ZrCut rule = ZrCut::Terminate);

// Removes blanks, tabs, line ends, vertical tabs and form feeds at both ends.
void ZrCore_TrimWhiteSpace(std::string& text);
// The text without white space at both ends.
std::string ZrCore_TrimmedWhiteSpace(std::string_view text);
