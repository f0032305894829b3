// Calendar time where the reentrant call differs between systems.
#pragma once

#include <ctime>

namespace tvx::os {

// The UTC calendar fields of `seconds`; all zero if the system cannot give them.
std::tm utcCalendar(std::time_t seconds);

}  // namespace tvx::os
