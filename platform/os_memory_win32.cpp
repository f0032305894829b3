#include "os_memory.h"

namespace tvx::os {

// Large pages on Windows need a privilege that test accounts rarely hold and
// memory of their own allocator: no hint worth giving here.
void adviseHugePages(void*, size_t) noexcept {}

}  // namespace tvx::os
