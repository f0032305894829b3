/* The peer of the emulator's load benchmark: the least a SCPI server over a
 * raw socket can do. One thread, poll over every connection, a line buffer
 * per connection; "*IDN?" answers an identification, any other query "0". */
#ifndef TVX_BENCH_MINIMAL_SCPI_SERVER_H
#define TVX_BENCH_MINIMAL_SCPI_SERVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct minimal_scpi_server minimal_scpi_server;

/* Listens on 127.0.0.1 (a free port) and serves on a thread of its own;
 * NULL on failure. */
minimal_scpi_server* minimal_scpi_server_start(void);
uint16_t minimal_scpi_server_port(const minimal_scpi_server* server);
/* Closes every connection, joins the thread and frees the server. */
void minimal_scpi_server_stop(minimal_scpi_server* server);

#ifdef __cplusplus
}
#endif

#endif
