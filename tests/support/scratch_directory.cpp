#include "scratch_directory.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tvx::test {
namespace {

// A name no other run has taken: created here, so parallel runs never share one.
std::filesystem::path FreshDirectory(const std::string& stem) {
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::filesystem::path path = base / (stem + "_" + suffix);
    if (std::filesystem::create_directory(path)) return path;
  }
  throw std::runtime_error("no fresh directory for " + stem + " below " + base.string());
}

}  // namespace

ScratchDirectory::ScratchDirectory(const std::string& stem)
    : path_(FreshDirectory(stem)), before_(std::filesystem::current_path()) {
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tvx::test
