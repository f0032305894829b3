// The USB INSTR entry for builds without the USBTMC transport (the Windows
// DLLs, where USB goes through an installed VISA library): opening such a
// resource says why instead of pretending the device is absent.
#include "transports.h"

namespace tvx::visa {
namespace {

ViStatus openUsbUnavailable(const ResourceName&, ViUInt32, std::unique_ptr<Connection>&, std::string& reason) {
  reason = "USB instruments on this system need an installed VISA library; use TCPIP or ASRL here";
  return VI_ERROR_RSRC_NFOUND;
}

}  // namespace

extern const TransportEntry kUsbInstrTransport = {
    .name = "usbtmc",
    .interfaceType = VI_INTF_USB,
    .resourceClass = "INSTR",
    .open = openUsbUnavailable,
};

}  // namespace tvx::visa
