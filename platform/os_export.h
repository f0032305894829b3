// Marks a function that a shared library built from this code exports: the
// ELF builds keep everything else hidden through their export maps, a DLL
// exports exactly what is marked.
#pragma once

#if defined(_WIN32)
#define TVX_EXPORT __declspec(dllexport)
#else
#define TVX_EXPORT __attribute__((visibility("default")))
#endif
