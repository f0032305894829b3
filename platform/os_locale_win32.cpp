#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "os_locale.h"

namespace tvx::os {
namespace {

// Puts this thread, and only it, in the "C" numeric locale for one call. The
// runtime's explicit-locale functions are missing from the system C runtime
// and its own printf writes three exponent digits, so the C99 printf of
// mingw-w64 runs under a per-thread locale instead. Nothing to do in the
// usual case of a process that never left the "C" numbers.
class NeutralScope {
 public:
  NeutralScope() {
    const lconv* numbers = localeconv();
    if (numbers && numbers->decimal_point && strcmp(numbers->decimal_point, ".") == 0) return;
    previousMode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (const char* name = setlocale(LC_NUMERIC, nullptr)) saved_ = name;
    setlocale(LC_NUMERIC, "C");
    active_ = true;
  }
  ~NeutralScope() {
    if (!active_) return;
    if (!saved_.empty()) setlocale(LC_NUMERIC, saved_.c_str());
    _configthreadlocale(previousMode_);
  }
  NeutralScope(const NeutralScope&) = delete;
  NeutralScope& operator=(const NeutralScope&) = delete;

 private:
  bool active_ = false;
  int previousMode_ = 0;
  std::string saved_;
};

}  // namespace

double parseDoubleNeutral(const char* text, char** end) {
  NeutralScope scope;
  return __mingw_strtod(text, end);
}

int formatNeutral(char* buffer, size_t size, const char* format, va_list args) {
  NeutralScope scope;
  return __mingw_vsnprintf(buffer, size, format, args);
}

}  // namespace tvx::os
