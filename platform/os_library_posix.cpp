#include <dlfcn.h>

#include "os_library.h"

namespace tvx::os {

bool DynamicLibrary::open(const std::string& utf8Name, std::string& reason) {
  close();
  // Local binding: a VISA library's names must not capture the process's others.
  handle_ = ::dlopen(utf8Name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    reason = why ? why : "cannot load " + utf8Name;
    return false;
  }
  return true;
}

void DynamicLibrary::close() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

void* DynamicLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

const char* installedVisaLibrary() { return "libvisa.so"; }

}  // namespace tvx::os
