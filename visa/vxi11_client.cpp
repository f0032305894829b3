#include "vxi11_client.h"

namespace tvx::visa {
namespace {

ViStatus openVxi11(const ResourceName&, ViUInt32, std::unique_ptr<Connection>&, std::string& reason) {
  reason = "VXI-11 is not available yet";
  return VI_ERROR_RSRC_NFOUND;
}

}  // namespace

void vxi11SetPortmapperPort(uint16_t) {}

extern const TransportEntry kVxi11Transport = {
    .name = "vxi11",
    .interfaceType = VI_INTF_TCPIP,
    .resourceClass = "INSTR",
    .open = openVxi11,
};

}  // namespace tvx::visa
