/* A C99 program using the public header and the shared library: in
 * simulation, and given a resource name also against that instrument (with
 * the driver-setup options of a third argument, if there is one). */
#include <stdio.h>
#include <string.h>

#include "tolvanex.h"

/* VISA's widths, the same on both builds: a wrong one makes an array of size -1. */
#define TVX_EXPECT_SIZE(type, bytes) typedef char tvx_size_of_##type[(sizeof(type) == (bytes)) ? 1 : -1]
TVX_EXPECT_SIZE(ViBoolean, 2);
TVX_EXPECT_SIZE(ViInt16, 2);
TVX_EXPECT_SIZE(ViSession, 4);
TVX_EXPECT_SIZE(ViStatus, 4);
TVX_EXPECT_SIZE(ViInt32, 4);
TVX_EXPECT_SIZE(ViUInt32, 4);
TVX_EXPECT_SIZE(ViAttr, 4);
TVX_EXPECT_SIZE(ViInt64, 8);
TVX_EXPECT_SIZE(ViReal64, 8);
TVX_EXPECT_SIZE(ViChar, 1);

/* A session on a real (or emulated) instrument: identification, a revision
 * query and the error queue travel over the VISA layer. */
static int AgainstInstrument(ViRsrc resource, ViConstString options) {
  ViSession handle = 0;
  ViChar driverRevision[256];
  ViChar firmwareRevision[256];
  ViChar errors[1024];
  ViChar description[1024];
  ViInt32 errorCode = -1;
  ViStatus code = 0;
  ViStatus status = tolvanex_InitWithOptions(resource, VI_TRUE, VI_TRUE, options, &handle);
  if (status != VI_SUCCESS) {
    tolvanex_GetError(VI_NULL, &code, sizeof description, description);
    printf("init on %s with '%s': 0x%08lX %s\n", resource, options, (unsigned long)(ViUInt32)status, description);
    return 1;
  }
  status = tolvanex_revision_query(handle, driverRevision, firmwareRevision);
  if (status != VI_SUCCESS || driverRevision[0] == '\0' || firmwareRevision[0] == '\0') {
    printf("revision_query: 0x%08lX\n", (unsigned long)(ViUInt32)status);
    return 1;
  }
  status = tolvanex_error_query(handle, &errorCode, errors);
  if (status != VI_SUCCESS || errorCode != 0) {
    printf("error_query: 0x%08lX code %ld %s\n", (unsigned long)(ViUInt32)status, (long)errorCode, errors);
    return 1;
  }
  if (tolvanex_close(handle) != VI_SUCCESS) return 1;
  printf("C client on %s%s%s: driver %s, firmware %s\n", resource, options[0] ? " with " : "", options,
         driverRevision, firmwareRevision);
  return 0;
}

int main(int argc, char** argv) {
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
  return argc > 1 ? AgainstInstrument(argv[1], argc > 2 ? argv[2] : "") : 0;
}
