#include <cstdlib>

#include "os_environment.h"

namespace tvx::os {

// The runtime's copy is what getenv reads, in this program and in the DLLs
// that share its runtime; an empty value removes the name.
bool setEnvironment(const char* name, const char* value) { return _putenv_s(name, value ? value : "") == 0; }

}  // namespace tvx::os
