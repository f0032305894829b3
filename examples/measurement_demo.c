/* Data measurements on instance 1: a ping to the mobile and an iPerf run with
 * one TCP server, each configured, started, waited for and fetched, every
 * result with its reliability.
 *
 * usage: measurement_demo <VISA resource name> [sim]
 * (a simulated session has no results: its first result query fails) */
#include <stdio.h>

#include "example_steps.h"

#define INSTANCE 1
#define PINGS 10
#define READ_TIMEOUT_MS 5000

static void print_reliability(ViSession handle, const char* what, ViInt32 reliability) {
  ViChar text[80] = "";
  tolvanex_ReliabilityIndicator(handle, reliability, text);
  printf("%s reliability: %ld (%s)\n", what, (long)reliability, text);
}

int main(int argc, char** argv) {
  ViSession handle = VI_NULL;
  ViInt32 reliability = -1, pings = 0, values = 0, mainState = -1, syncState = -1, resources = -1, i;
  ViReal64 latency[PINGS], minimum = 0, maximum = 0, average = 0, throughput[8];
  ViChar stamps[PINGS * 16] = "";
  int failed = 1;

  if (argc < 2) {
    fprintf(stderr, "usage: %s <VISA resource name> [sim]\n", argv[0]);
    return 2;
  }
  if (example_report(VI_NULL, "tolvanex_InitWithOptions",
                     tolvanex_InitWithOptions(argv[1], VI_TRUE, VI_FALSE, argc > 2 ? "Simulate=1" : "", &handle)) < 0)
    return 1;

  /* Ping: four echo requests of 64 bytes, one per second. */
  STEP(tolvanex_ConfigureApplicationType(handle, INSTANCE, TOLVANEX_VAL_SEL_APP_PING));
  STEP(tolvanex_ConfigurePing(handle, INSTANCE, "192.168.168.100", 1.0, 64, 4));
  STEP(tolvanex_DataAppMeasInit(handle, INSTANCE, TOLVANEX_VAL_MEASUREMENT_PING));
  STEP(tolvanex_ReadPingMeasurementResults(handle, INSTANCE, PINGS, sizeof stamps, READ_TIMEOUT_MS, &reliability,
                                           stamps, latency, &pings));
  print_reliability(handle, "Ping", reliability);
  for (i = 0; i < pings; ++i) printf("  ping %ld: %.1f ms\n", (long)i + 1, latency[i]);
  STEP(tolvanex_FetchPingStatisticaResults(handle, INSTANCE, &reliability, &minimum, &maximum, &average));
  printf("Ping latency: minimum %.2f ms, maximum %.2f ms, average %.2f ms\n", minimum, maximum, average);

  /* iPerf: server 1 takes TCP on port 5001 for ten seconds. */
  STEP(tolvanex_ConfigureApplicationType(handle, INSTANCE, TOLVANEX_VAL_SEL_APP_IPER));
  STEP(tolvanex_ConfigureIPerfType(handle, INSTANCE, TOLVANEX_VAL_IPER_TYPE_IP3));
  STEP(tolvanex_ConfigureIPerfServer(handle, INSTANCE, 1, TOLVANEX_VAL_IPER_PROT_TCP, 5001));
  STEP(tolvanex_ConfigureIPerfState(handle, INSTANCE, 1, TOLVANEX_VAL_CLIENT_SERVER_SERV, VI_TRUE));
  STEP(tolvanex_ConfigureIPerfTestDuration(handle, INSTANCE, 10.0));
  STEP(tolvanex_DataAppMeasInit(handle, INSTANCE, TOLVANEX_VAL_MEASUREMENT_IPER));
  STEP(tolvanex_QueryDataAppMeasStatus(handle, INSTANCE, TOLVANEX_VAL_MEASUREMENT_IPER, &mainState, &syncState,
                                       &resources));
  printf("iPerf state: main %s, resources %s\n", mainState == TOLVANEX_VAL_MEAS_MAIN_STATE_RUN ? "running" : "not running",
         resources == TOLVANEX_VAL_MEAS_RESOURCE_STATE_ACT ? "active" : "not active");
  /* Direction 0: the servers' throughput. */
  STEP(tolvanex_ReadIPerfMeasurementThroughputResults(handle, INSTANCE, 8, 0, READ_TIMEOUT_MS, &reliability,
                                                      throughput, &values));
  print_reliability(handle, "iPerf", reliability);
  for (i = 0; i < values; ++i) printf("  server %ld: %.2f Mbit/s\n", (long)i + 1, throughput[i]);
  STEP(tolvanex_DataAppMeasStop(handle, INSTANCE, TOLVANEX_VAL_MEASUREMENT_IPER));
  failed = 0;

finished:
  tolvanex_close(handle);
  puts(failed ? "measurement demo failed" : "measurement demo done");
  return failed;
}
