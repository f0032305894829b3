/* A program as a user writes it against the installed driver: a simulated
 * session, the driver revision, the version attributes and a named value.
 * usage: consumer <expected version, e.g. 3.7.510> */
#include <stdio.h>
#include <string.h>

#include "tolvanex.h"

int main(int argc, char** argv) {
  ViSession vi = VI_NULL;
  ViChar driver[256] = "", firmware[256] = "";
  ViInt32 major = 0, minor = 0, build = 0, mode = -1;
  char version[64];
  int failed = 0;
  if (argc != 2) return 2;
  if (tolvanex_InitWithOptions("TCPIP0::127.0.0.1::5025::SOCKET", VI_TRUE, VI_FALSE, "Simulate=1", &vi) < 0) {
    puts("init failed");
    return 1;
  }
  failed |= tolvanex_revision_query(vi, driver, firmware) < 0;
  failed |= tolvanex_GetAttributeViInt32(vi, "", TOLVANEX_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION, &major) < 0;
  failed |= tolvanex_GetAttributeViInt32(vi, "", TOLVANEX_ATTR_SPECIFIC_DRIVER_MINOR_VERSION, &minor) < 0;
  failed |= tolvanex_GetAttributeViInt32(vi, "", TOLVANEX_ATTR_SPECIFIC_DRIVER_BUILD_VERSION, &build) < 0;
  failed |= tolvanex_ConfigureIPv4AddressSetupMode(vi, TOLVANEX_VAL_IPVF_ADDR_TYPE_DHCP) < 0;
  failed |= tolvanex_GetAttributeViInt32(vi, "", TOLVANEX_ATTR_IPVF_ADDR_TYPE, &mode) < 0;
  tolvanex_close(vi);
  snprintf(version, sizeof version, "%ld.%ld.%ld", (long)major, (long)minor, (long)build);
  printf("driver revision: %s\nversion attributes: %s\nIPv4 setup mode: %ld\n", driver, version, (long)mode);
  if (failed || strcmp(version, argv[1]) != 0 || !strstr(driver, argv[1]) || mode != TOLVANEX_VAL_IPVF_ADDR_TYPE_DHCP) {
    puts("unexpected result");
    return 1;
  }
  return 0;
}
