// The process environment, which the systems change through different calls.
#pragma once

namespace tvx::os {

// Sets `name` to `value` for this process and what it loads; a null value
// removes it.
bool setEnvironment(const char* name, const char* value);

}  // namespace tvx::os
