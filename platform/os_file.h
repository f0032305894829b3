// Host files: names in UTF-8 and sizes in 64 bits on every build.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tvx::os {

// fopen for a UTF-8 name; nullptr for a directory, which opens on some
// systems but never reads. An "e" in the mode keeps the file from child
// processes on every system.
std::FILE* openFile(const char* utf8Name, const char* mode);
// The size of an open file, leaving it positioned at the start; -1 on failure.
int64_t fileSize(std::FILE* file);

}  // namespace tvx::os
