#include "os_time.h"

namespace tvx::os {

std::tm utcCalendar(std::time_t seconds) {
  std::tm utc{};
  // The Windows runtime's reentrant form, with its arguments the other way round.
  if (gmtime_s(&utc, &seconds) != 0) utc = std::tm{};
  return utc;
}

}  // namespace tvx::os
