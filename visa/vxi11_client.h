// VXI-11 (LAN instrument protocol over ONC RPC) transport for TCPIP INSTR
// resources. The core channel is found through the portmapper; service
// requests arrive on an interrupt channel the connection serves itself
// (create_intr_chan, device_enable_srq). Each device_intr_srq counts as one
// request until a wait takes it; enabling starts the count afresh.
#pragma once

#include <cstdint>

#include "transport.h"

namespace tvx::visa {

extern const TransportEntry kVxi11Transport;

// Lets tests point the client at a portmapper on another port than 111;
// 0 restores the standard port.
void vxi11SetPortmapperPort(uint16_t port);

}  // namespace tvx::visa
