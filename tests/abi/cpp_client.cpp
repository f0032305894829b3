// The public header compiles as C++ and its functions link with C linkage.
#include "tolvanex.h"

#include <cstdio>

static_assert(sizeof(ViBoolean) == 2 && sizeof(ViInt16) == 2, "VISA's 16-bit types");
static_assert(sizeof(ViSession) == 4 && sizeof(ViStatus) == 4 && sizeof(ViInt32) == 4 && sizeof(ViUInt32) == 4 &&
                  sizeof(ViAttr) == 4,
              "VISA's 32-bit types on both builds");
static_assert(sizeof(ViInt64) == 8 && sizeof(ViReal64) == 8, "VISA's 64-bit types");
// 0xBFFC0000 has its top bit set, so as a 32-bit status it reads as -1074003968.
static_assert(static_cast<ViStatus>(0xBFFC0000L) < 0 && TOLVANEX_WARN_OVERRANGE > 0, "errors negative, warnings positive");

int main() {
  ViSession handle = 0;
  // Writable arrays also fit a plain char* parameter, which a C++ string literal does not.
  char resource[] = "TCPIP::cpp-client::INSTR";
  char options[] = "Simulate=1";
  ViStatus status = tolvanex_InitWithOptions(resource, VI_FALSE, VI_FALSE, options, &handle);
  if (status != VI_SUCCESS) {
    // Going through ViUInt32 keeps a negative status to eight hex digits where long has 64 bits.
    std::printf("init: 0x%08lX\n", static_cast<unsigned long>(static_cast<ViUInt32>(status)));
    return 1;
  }
  if (tolvanex_close(handle) != VI_SUCCESS) return 1;
  std::printf("C++ client: init and close work\n");
  return 0;
}
