/*
 * Loads a DLL by its UTF-8 name, looks up its exports and owns one module handle at a time.
 */
#include <windows.h>

#include "os_library.h"
#include "os_text_win32.h"

namespace tvx::os {

bool DynamicLibrary::open(const std::string& utf8Name, std::string& reason) {
  close();
  const std::wstring wide = widen(utf8Name);
  handle_ = LoadLibraryW(wide.c_str());
  if (!handle_) {
    reason = "cannot load " + utf8Name + ": " + systemErrorText(GetLastError());
    return false;
  }
  return true;
}

void DynamicLibrary::close() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

// A process loads only DLLs of its own bitness: 8-byte pointers pick visa64.dll, 4-byte ones
// visa32.dll.
const char* installedVisaLibrary() { return sizeof(void*) == 8 ? "visa64.dll" : "visa32.dll"; }

}  // namespace tvx::os
