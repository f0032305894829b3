// Serial and USB entries for builds without the local-bus transports (the
// Windows DLLs, where USB goes through an installed VISA library): opening
// such a resource says why instead of pretending the device is absent.
#include "transports.h"

namespace tvx::visa {
namespace {

ViStatus openLocalBusUnavailable(const ResourceName& resource, ViUInt32, std::unique_ptr<Connection>&,
                                 std::string& reason) {
  reason = resource.interfaceType == VI_INTF_USB
               ? "USB instruments on this system need an installed VISA library; use TCPIP here"
               : "serial lines are not available in this build of the VISA library; use TCPIP or an installed VISA";
  return VI_ERROR_RSRC_NFOUND;
}

}  // namespace

extern const TransportEntry kSerialTransport = {
    .name = "serial",
    .interfaceType = VI_INTF_ASRL,
    .resourceClass = "INSTR",
    .open = openLocalBusUnavailable,
};

extern const TransportEntry kUsbInstrTransport = {
    .name = "usbtmc",
    .interfaceType = VI_INTF_USB,
    .resourceClass = "INSTR",
    .open = openLocalBusUnavailable,
};

}  // namespace tvx::visa
