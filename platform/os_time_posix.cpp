/*
 * Fills the UTC calendar fields, zeroing them again if gmtime_r fails.
 */
#include "os_time.h"

namespace tvx::os {

std::tm utcCalendar(std::time_t seconds) {
  std::tm utc{};
  if (!gmtime_r(&seconds, &utc)) utc = std::tm{};
  return utc;
}

}  // namespace tvx::os
