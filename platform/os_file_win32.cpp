#include <sys/stat.h>
#include <windows.h>

#include <string>

#include "os_file.h"
#include "os_text_win32.h"

namespace tvx::os {

std::FILE* openFile(const char* utf8Name, const char* mode) {
  // The narrow fopen takes the ANSI code page: names go through UTF-16.
  std::string flags = mode;
  for (char& c : flags) {
    if (c == 'e') c = 'N';  // the Windows runtime's letter for not inherited
  }
  std::FILE* file = _wfopen(widen(utf8Name).c_str(), widen(flags).c_str());
  if (!file) return nullptr;
  struct _stat64 info {};
  if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFDIR)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

int64_t fileSize(std::FILE* file) {
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  const int64_t size = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

}  // namespace tvx::os
