/*
 * Opens and measures host files through stdio, and asks the descriptor under a new stream whether
 * it is a directory.
 */
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // files above 2 GB on the i386 build too
#endif

#include <sys/stat.h>

#include "os_file.h"

namespace tvx::os {

std::FILE* openFile(const char* utf8Name, const char* mode) {
  std::FILE* file = std::fopen(utf8Name, mode);
  if (!file) return nullptr;
  struct stat info {};
  // A directory opens without error in a read mode, so the stream must be checked afterwards.
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

int64_t fileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t size = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(size);
}

}  // namespace tvx::os
