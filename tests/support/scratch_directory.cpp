/*
 * Makes a fresh directory current and goes back to the previous one before removing it, since some
 * systems refuse to delete a working directory.
 */
#include "scratch_directory.h"

#include <system_error>

#include "host_files.h"

namespace tvx::test {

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
