// Texts composed with printf formats, cut at a length.
#pragma once

#include <cstddef>
#include <string>

#include "os_printf.h"

#define ZR_PRINTF(fmt, args) TVX_PRINTF(fmt, args)

constexpr size_t kZrElaborationMax = 4095;   // characters, plus terminator
constexpr size_t kZrMessageMax = 254;        // most composed messages

// printf into a std::string cut at maxChars characters.
std::string ZrCore_Format(size_t maxChars, const char* format, ...) ZR_PRINTF(2, 3);
