// VXI-11 (LAN instrument protocol over ONC RPC) transport for TCPIP INSTR resources.
#pragma once

#include <cstdint>

#include "transport.h"

namespace tvx::visa {

extern const TransportEntry kVxi11Transport;

// Lets tests point the client at a portmapper on another port than 111;
// 0 restores the standard port.
void vxi11SetPortmapperPort(uint16_t port);

}  // namespace tvx::visa
