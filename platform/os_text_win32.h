// UTF-8 and the system's UTF-16, and system error texts, for the Windows files.
#pragma once

#include <string>

namespace tvx::os {

std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* utf16, int length = -1);
std::string systemErrorText(unsigned long code);

}  // namespace tvx::os
