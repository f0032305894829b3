/* The unit's IMS server: switch it on with an internal P-CSCF and
 * authentication, read the server status and the registered mobile, then send
 * the mobile an SMS and read how the sending went.
 *
 * usage: ims_demo <VISA resource name> [sim] */
#include <stdio.h>

#include "example_steps.h"

/* Runs one straight session in which STEP wraps the driver calls made after opening: a negative
   status is printed and jumps to `finished`, while a positive one is reported as a warning and the
   run goes on. The three helpers above main turn the queried status codes into words for the
   printed lines. */
#define DEMO_TEXT 256

static const char* server_state(ViInt32 status) {
  switch (status) {
    case TOLVANEX_VAL_IMS_PCSC_STAT_OFF: return "off";
    case TOLVANEX_VAL_IMS_PCSC_STAT_RUNN: return "running";
    case TOLVANEX_VAL_IMS_PCSC_STAT_ERR: return "error";
    default: return "unknown";
  }
}

static const char* mobile_state(ViInt32 status) {
  switch (status) {
    case TOLVANEX_VAL_IMS_MOB_STAT_UNR: return "unregistered";
    case TOLVANEX_VAL_IMS_MOB_STAT_REG: return "registered";
    case TOLVANEX_VAL_IMS_MOB_STAT_EMER: return "emergency registered";
    case TOLVANEX_VAL_IMS_MOB_STAT_EXP: return "expired";
    case TOLVANEX_VAL_IMS_MOB_STAT_TERM: return "terminated";
    default: return "unknown";
  }
}

static const char* sms_state(ViInt32 status) {
  switch (status) {
    case TOLVANEX_VAL_IMS_SMS_SEND_STAT_NONE: return "nothing sent";
    case TOLVANEX_VAL_IMS_SMS_SEND_STAT_SIPR: return "SIP request sent";
    case TOLVANEX_VAL_IMS_SMS_SEND_STAT_SCOM: return "sending completed";
    case TOLVANEX_VAL_IMS_SMS_SEND_STAT_SFA: return "sending failed";
    default: return "invalid";
  }
}

int main(int argc, char** argv) {
  ViSession handle = VI_NULL;
  /* Given start values so that the printf calls below read defined data even when a query succeeds
     without filling an output. */
  ViInt32 serverStatus = -1, mobileStatus = -1, smsStatus = -1;
  ViChar address[DEMO_TEXT] = "", publicId[DEMO_TEXT] = "", privateId[DEMO_TEXT] = "", domain[DEMO_TEXT] = "";
  /* Cleared only after the last STEP, so each jump to `finished` leaves the exit code at 1. */
  int failed = 1;

  if (argc < 2) {
    fprintf(stderr, "usage: %s <VISA resource name> [sim]\n", argv[0]);
    return 2;
  }
  /* STEP cannot be used yet, since its jump would lead to closing a session that never opened;
     this returns directly instead. */
  if (example_report(VI_NULL, "tolvanex_InitWithOptions",
                     tolvanex_InitWithOptions(argv[1], VI_TRUE, VI_FALSE, argc > 2 ? "Simulate=1" : "", &handle)) < 0)
    return 1;

  STEP(tolvanex_ConfigureServiceState(handle, TOLVANEX_VAL_UNIT_SERVICE_IMS, VI_TRUE));
  STEP(tolvanex_ConfigureIMSGeneralParameters(handle, TOLVANEX_VAL_IMS_SUS_INT, TOLVANEX_VAL_IMS_INT_PCSC_ATYP_IPVF,
                                              "192.168.168.20"));
  STEP(tolvanex_ConfigureIMSAuthentication(handle, VI_TRUE, "user@ims.test", TOLVANEX_VAL_IMS_UAUT_ALG_MIL));
  STEP(tolvanex_QueryIMSStatus(handle, &serverStatus));
  printf("IMS server: %s\n", server_state(serverStatus));

  /* One size is passed for four text buffers, so each must hold at least DEMO_TEXT characters. */
  STEP(tolvanex_QueryIMSMobileInfo(handle, DEMO_TEXT, &mobileStatus, address, publicId, privateId, domain));
  printf("Mobile: %s, address %s, public identity %s, private identity %s, home domain %s\n",
         mobile_state(mobileStatus), address, publicId, privateId, domain);

  STEP(tolvanex_SendIMSMobileTerminatedSMS(handle, "Hello from the test program", TOLVANEX_VAL_IMS_MOBILE_SMS_TYPE_TGPP));
  /* Asked once, right after sending and without polling, so the printed state may be an
     intermediate one. */
  STEP(tolvanex_QueryIMSMobileTerminatedSMSStatus(handle, &smsStatus));
  printf("SMS to the mobile: %s\n", sms_state(smsStatus));
  failed = 0;

finished:
  /* Reached on success and after a failed step alike; the close status does not affect the exit
     code. */
  tolvanex_close(handle);
  puts(failed ? "IMS demo failed" : "IMS demo done");
  return failed;
}
