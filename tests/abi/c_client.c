/* A C99 program using the public header and the shared library. */
#include <stdio.h>
#include <string.h>

#include "tolvanex.h"

int main(void) {
  ViSession handle = 0;
  ViChar message[256];
  ViChar description[1024];
  ViStatus code = 0;
  ViStatus status = tolvanex_init("TCPIP::c-client::INSTR", VI_FALSE, VI_FALSE, NULL);
  if (status != TOLVANEX_ERROR_INVALID_PARAMETER) {
    printf("init with a null handle: 0x%08lX\n", (unsigned long)(ViUInt32)status);
    return 1;
  }
  tolvanex_ClearError(VI_NULL);
  status = tolvanex_InitWithOptions("TCPIP::c-client::INSTR", VI_TRUE, VI_TRUE, "Simulate=1", &handle);
  if (status != VI_SUCCESS || handle == 0) {
    tolvanex_GetError(VI_NULL, &code, sizeof description, description);
    printf("init: 0x%08lX %s\n", (unsigned long)(ViUInt32)status, description);
    return 1;
  }
  status = tolvanex_error_message(handle, TOLVANEX_ERROR_INVALID_SESSION, message);
  if (status != VI_SUCCESS || strcmp(message, "The session handle is not valid.") != 0) {
    printf("error_message: %s\n", message);
    return 1;
  }
  status = tolvanex_GetError(handle, &code, sizeof description, description);
  if (status != VI_SUCCESS || code != 0) return 1;
  if (tolvanex_close(handle) != VI_SUCCESS) return 1;
  if (tolvanex_close(handle) != TOLVANEX_ERROR_INVALID_SESSION) return 1;
  printf("C client: init, error functions and close work\n");
  return 0;
}
