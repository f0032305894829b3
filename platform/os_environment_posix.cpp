/*
 * Wraps setenv, which here overwrites existing values, and unsetenv for null.
 */
#include <cstdlib>

#include "os_environment.h"

namespace tvx::os {

bool setEnvironment(const char* name, const char* value) {
  return (value ? ::setenv(name, value, 1) : ::unsetenv(name)) == 0;
}

}  // namespace tvx::os
