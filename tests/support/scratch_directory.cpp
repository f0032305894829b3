#include "scratch_directory.h"

#include <unistd.h>

#include <system_error>

namespace tvx::test {

ScratchDirectory::ScratchDirectory(const std::string& stem)
    : path_(std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()))),
      before_(std::filesystem::current_path()) {
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tvx::test
