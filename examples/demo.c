/* A session on the data application unit: switch the unit on, give it a
 * static IPv4 address, add two local DNS entries and an FTP user, then read
 * the identity, the IPv4 settings and the catalogs back and print them.
 *
 * usage: demo <VISA resource name> [sim]
 * for example "TCPIP0::127.0.0.1::5025::SOCKET"; with "sim" as the second
 * argument the session runs in simulation (nothing is sent, lists are empty). */
#include <stdio.h>

#include "example_steps.h"

#define DEMO_TEXT 256
#define DEMO_ENTRIES 16

int main(int argc, char** argv) {
  ViSession handle = VI_NULL;
  ViStatus status;
  ViChar manufacturer[DEMO_TEXT] = "", model[DEMO_TEXT] = "", firmware[DEMO_TEXT] = "";
  ViChar address[DEMO_TEXT] = "", mask[DEMO_TEXT] = "";
  ViChar domains[DEMO_TEXT] = "", ips[DEMO_TEXT] = "", users[DEMO_TEXT] = "";
  ViBoolean mayDelete[DEMO_ENTRIES], mayDownload[DEMO_ENTRIES], mayUpload[DEMO_ENTRIES];
  ViInt32 entries = 0, userCount = 0, i;
  int failed = 1;

  if (argc < 2) {
    fprintf(stderr, "usage: %s <VISA resource name> [sim]\n", argv[0]);
    return 2;
  }
  status = tolvanex_InitWithOptions(argv[1], VI_TRUE, VI_FALSE, argc > 2 ? "Simulate=1" : "", &handle);
  if (example_report(VI_NULL, "tolvanex_InitWithOptions", status) < 0) return 1;
  printf("Session open on %s\n", argv[1]);

  STEP(tolvanex_GetAttributeViString(handle, "", TOLVANEX_ATTR_INSTRUMENT_MANUFACTURER, DEMO_TEXT, manufacturer));
  STEP(tolvanex_GetAttributeViString(handle, "", TOLVANEX_ATTR_INSTRUMENT_MODEL, DEMO_TEXT, model));
  STEP(tolvanex_GetAttributeViString(handle, "", TOLVANEX_ATTR_INSTRUMENT_FIRMWARE_REVISION, DEMO_TEXT, firmware));
  printf("Instrument: %s %s, firmware %s\n", manufacturer, model, firmware);

  /* Switching the unit on takes a while: allow it 20 s. */
  STEP(tolvanex_ConfigureKEVState(handle, 20000, VI_TRUE));
  STEP(tolvanex_ConfigureIPv4AddressSetupMode(handle, TOLVANEX_VAL_IPVF_ADDR_TYPE_STAT));
  STEP(tolvanex_ConfigureIPv4IPAddress(handle, "192.168.168.17", "255.255.255.0"));
  STEP(tolvanex_AddDNSEntry(handle, "server.test", "192.168.168.17"));
  STEP(tolvanex_AddDNSEntry(handle, "ims.test", "192.168.168.18"));
  STEP(tolvanex_ConfigureFTPUserAdd(handle, "tester", "secret", VI_FALSE, VI_TRUE, VI_TRUE));

  STEP(tolvanex_GetAttributeViString(handle, "", TOLVANEX_ATTR_IPVF_STAT_IPAD, DEMO_TEXT, address));
  STEP(tolvanex_GetAttributeViString(handle, "", TOLVANEX_ATTR_IPVF_STAT_SMAS, DEMO_TEXT, mask));
  printf("IPv4 (static): address %s, subnet mask %s\n", address, mask);

  STEP(tolvanex_QueryDNSEntriesCatalog(handle, DEMO_ENTRIES, DEMO_TEXT, domains, ips, &entries));
  printf("Local DNS entries (%ld): domains [%s], addresses [%s]\n", (long)entries, domains, ips);

  STEP(tolvanex_QueryFTPUsersCatalog(handle, DEMO_ENTRIES, DEMO_TEXT, users, mayDelete, mayDownload, mayUpload,
                                     &userCount));
  printf("FTP users (%ld): [%s]\n", (long)userCount, users);
  for (i = 0; i < userCount; ++i)
    printf("  user %ld: delete %s, download %s, upload %s\n", (long)i + 1, mayDelete[i] ? "yes" : "no",
           mayDownload[i] ? "yes" : "no", mayUpload[i] ? "yes" : "no");
  failed = 0;

finished:
  status = tolvanex_close(handle);
  printf("Session closed (0x%08lX)\n", (unsigned long)(ViUInt32)status);
  return failed || status < 0 ? 1 : 0;
}
