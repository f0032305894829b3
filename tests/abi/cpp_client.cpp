// The public header compiles as C++ and its functions link with C linkage.
#include "tolvanex.h"

#include <cstdio>

int main() {
  ViSession handle = 0;
  char resource[] = "TCPIP::cpp-client::INSTR";
  char options[] = "Simulate=1";
  ViStatus status = tolvanex_InitWithOptions(resource, VI_FALSE, VI_FALSE, options, &handle);
  if (status != VI_SUCCESS) {
    std::printf("init: 0x%08lX\n", static_cast<unsigned long>(static_cast<ViUInt32>(status)));
    return 1;
  }
  if (tolvanex_close(handle) != VI_SUCCESS) return 1;
  std::printf("C++ client: init and close work\n");
  return 0;
}
