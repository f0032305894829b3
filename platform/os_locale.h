// Number text in the neutral "C" locale, whatever locale the process or the
// calling thread has set.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace tvx::os {

// strtod in the "C" locale.
double parseDoubleNeutral(const char* text, char** end);
// vsnprintf in the "C" locale, with C99 results: the length the whole text
// needs, whatever `size` is; negative on a format error.
int formatNeutral(char* buffer, size_t size, const char* format, va_list args);

}  // namespace tvx::os
