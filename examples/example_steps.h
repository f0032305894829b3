/* What the examples share: a failing step prints the driver's elaboration and
 * ends the scenario. */
#ifndef EXAMPLE_STEPS_H
#define EXAMPLE_STEPS_H

#include <stdio.h>

#include "tolvanex.h"

static ViStatus example_report(ViSession handle, const char* step, ViStatus status) {
  ViStatus code = 0;
  ViChar description[4096];
  if (status == 0) return 0;
  tolvanex_GetError(handle, &code, sizeof description, description);
  printf("%s: %s (0x%08lX)\n%s\n", step, status < 0 ? "failed" : "warning", (unsigned long)(ViUInt32)status,
         description);
  return status;
}

#define STEP(call)                                                   \
  do {                                                               \
    if (example_report(handle, #call, (call)) < 0) goto finished;    \
  } while (0)

#endif
