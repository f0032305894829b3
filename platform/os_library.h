// Dynamic libraries loaded at run time.
#pragma once

#include <string>

namespace tvx::os {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads a library by a UTF-8 name or path; false with the system's reason.
  bool open(const std::string& utf8Name, std::string& reason);
  void close();
  bool loaded() const { return handle_ != nullptr; }
  // The address of an exported symbol, or nullptr.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// The file name under which an installed VISA library is found by the
// system's loader.
const char* installedVisaLibrary();

}  // namespace tvx::os
