// A fresh directory that is the working directory while the object lives, so
// that the host files a test's calls create land there and go with it.
#pragma once

#include <filesystem>
#include <string>

namespace tvx::test {

class ScratchDirectory {
 public:
  // `stem` and a random suffix name the directory below the system's temporary one.
  explicit ScratchDirectory(const std::string& stem);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, before_;
};

}  // namespace tvx::test
