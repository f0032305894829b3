/*
 * Gives tests file paths that do not collide, and reads, writes and makes up file contents.
 * FreshDirectory creates a randomly named directory; TempPath builds names inside one such
 * directory, made at its first call and removed with its contents at process exit.
 */
#include "host_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tvx::test {
namespace {

// Removed with everything in it when the process ends.
class ProcessDirectory {
 public:
  ProcessDirectory() : path_(FreshDirectory("tvx_test")) {}
  ~ProcessDirectory() {
    // This overload reports a failed removal through the code instead of throwing, which matters
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::filesystem::path FreshDirectory(const std::string& stem) {
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::filesystem::path path = base / (stem + "_" + suffix);
    // create_directory returns false for a directory that already exists, so a path is returned
    // only if this call made it; otherwise another suffix is tried.
    if (std::filesystem::create_directory(path)) return path;
  }
  throw std::runtime_error("no fresh directory for " + stem + " below " + base.string());
}

std::string TempPath(const std::string& name) {
  static const ProcessDirectory directory;
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  // Parameterized tests have slashes in their names, which would be taken as subdirectories that
  // do not exist.
  for (char& c : test)
    if (c == '/') c = '_';
  return (directory.path() / (test + "_" + name)).string();
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RandomBytes(size_t size, unsigned seed) {
  // mt19937 gives a fixed sequence for a given seed, so the same contents can be produced again
  // for comparison.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace tvx::test
