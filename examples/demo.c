/* Opens a session on the resource given as the first argument (for example
 * "TCPIP0::127.0.0.1::5025::SOCKET", or any name with "sim" as the second
 * argument for simulation) and prints the outcome. */
#include <stdio.h>

#include "tolvanex.h"

int main(int argc, char** argv) {
  ViSession handle = 0;
  ViStatus status;
  ViStatus code = 0;
  ViChar description[4096];
  char* options = (argc > 2) ? "Simulate=1" : "";

  if (argc < 2) {
    fprintf(stderr, "usage: %s <VISA resource name> [sim]\n", argv[0]);
    return 2;
  }
  status = tolvanex_InitWithOptions(argv[1], VI_TRUE, VI_FALSE, options, &handle);
  if (status < 0) {
    tolvanex_GetError(VI_NULL, &code, sizeof description, description);
    printf("tolvanex_InitWithOptions failed (0x%08lX):\n%s\n", (unsigned long)(ViUInt32)status, description);
    return 1;
  }
  printf("Session open on %s (handle 0x%08lX)\n", argv[1], (unsigned long)handle);
  status = tolvanex_close(handle);
  printf("Session closed (0x%08lX)\n", (unsigned long)(ViUInt32)status);
  return status < 0 ? 1 : 0;
}
