// Host files for the tests of file transfers and traces: paths no other test
// or run shares, and their bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tvx::test {

// A directory below the system's temporary one, named by `stem` and a random
// suffix, that this call created (so parallel runs never share one).
std::filesystem::path FreshDirectory(const std::string& stem);
// A path in this process's own temporary directory, unique to the running
// test; the directory goes when the process ends.
std::string TempPath(const std::string& name);
void WriteHostFile(const std::string& path, const std::string& bytes);
// The bytes of a host file; "<missing>" when it cannot be opened.
std::string ReadHostFile(const std::string& path);
// `size` bytes of any value, the same for the same seed.
std::string RandomBytes(size_t size, unsigned seed);

}  // namespace tvx::test
