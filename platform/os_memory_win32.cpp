#include <windows.h>
#include <psapi.h>

#include "os_memory.h"

namespace tvx::os {

// Large pages on Windows need a privilege that test accounts rarely hold and
// memory of their own allocator: no hint worth giving here.
void adviseHugePages(void*, size_t) noexcept {}

long peakResidentKb() noexcept {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

bool resetPeakResident() noexcept { return false; }

}  // namespace tvx::os
