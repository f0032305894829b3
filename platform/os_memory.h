// Hints to the memory system; all of them may do nothing.
#pragma once

#include <cstddef>

namespace tvx::os {

// Asks for huge pages under a large buffer that is about to be filled once.
void adviseHugePages(void* p, size_t bytes) noexcept;

}  // namespace tvx::os
