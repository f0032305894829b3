/* A VISA library that lacks most functions: the driver must refuse it by name. */
#include "vitypes.h"

ViStatus viOpenDefaultRM(ViPSession rm) {
  *rm = 1;
  return VI_SUCCESS;
}

ViStatus viOpen(ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi) {
  (void)rm, (void)name, (void)mode, (void)timeout;
  *vi = 2;
  return VI_SUCCESS;
}
