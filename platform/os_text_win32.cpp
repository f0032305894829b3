/*
 * Converts between UTF-8 and UTF-16 by asking the system twice, first for the size and then for
 * the text. A conversion that fails to give a size yields an empty string. System error messages
 * arrive as UTF-16 and go through narrow before their trailing line break is cut.
 */
#include <windows.h>

#include "os_text_win32.h"

namespace tvx::os {

std::wstring widen(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string narrow(const wchar_t* utf16, int length) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16, length, text.data(), n, nullptr, nullptr);
  // With a negative length the system converts the terminator as well, which must not count as
  // text.
  if (length < 0 && !text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::string systemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string result = length > 0 && text ? narrow(text, static_cast<int>(length)) : std::string();
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) result.pop_back();
  // A code without a system message is still reported by its number.
  if (result.empty()) result = "system error " + std::to_string(code);
  return result;
}

}  // namespace tvx::os
