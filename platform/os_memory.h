// Hints to the memory system (all of them may do nothing), and what the
// process holds.
#pragma once

#include <cstddef>

namespace tvx::os {

// Asks for huge pages under a large buffer that is about to be filled once.
void adviseHugePages(void* p, size_t bytes) noexcept;

// The peak resident size of this process in KiB; -1 when it cannot be read.
long peakResidentKb() noexcept;
// Lets the peak start again from the current size; false where the system
// keeps one peak for the whole life of the process.
bool resetPeakResident() noexcept;

}  // namespace tvx::os
