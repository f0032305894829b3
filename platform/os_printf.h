// Format checking for printf-like functions, matched to the printf the build
// links: on mingw-w64 that is its C99 printf (%zu, %lld), which the default
// "printf" archetype there would take for the system's older one.
#pragma once

#if defined(__MINGW32__)
#define TVX_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define TVX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif
