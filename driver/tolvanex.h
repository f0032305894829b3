/* tolvanex: instrument driver for the data application unit (KEV) of the VQM
 * radio communication tester. Flat C interface; compiles as C99 and as C++. */
#ifndef TOLVANEX_H
#define TOLVANEX_H

#include "vitypes.h"

#if defined(__GNUC__)
#define TOLVANEX_API __attribute__((visibility("default")))
#else
#define TOLVANEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Prototypes are added here as the functions land, grouped by area, each with a
 * one-line description. */

#ifdef __cplusplus
}
#endif

#endif /* TOLVANEX_H */
