#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "os_locale.h"

namespace tvx::os {
namespace {

// glibc hands back its static "C" object.
locale_t neutral() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double parseDoubleNeutral(const char* text, char** end) {
  const locale_t c = neutral();
  return c ? strtod_l(text, end, c) : std::strtod(text, end);
}

int formatNeutral(char* buffer, size_t size, const char* format, va_list args) {
  // The thread's locale only, and only for this call.
  locale_t previous = static_cast<locale_t>(nullptr);
  if (const locale_t c = neutral()) previous = uselocale(c);
  const int needed = std::vsnprintf(buffer, size, format, args);
  if (previous) uselocale(previous);
  return needed;
}

}  // namespace tvx::os
