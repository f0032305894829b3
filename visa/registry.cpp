#include <cstring>

#include "transports.h"

namespace tvx::visa {
namespace {

// Interfaces whose names we know but for which this library has no driver:
// opening them tells the caller so instead of pretending the device is absent.
ViStatus openUnavailable(const ResourceName& resource, ViUInt32, std::unique_ptr<Connection>&, std::string& reason) {
  const char* what = resource.interfaceType == VI_INTF_GPIB ? "GPIB" : "USB";
  reason = std::string("no ") + what + " interface driver is available in this VISA library; use TCPIP or ASRL";
  return VI_ERROR_RSRC_NFOUND;
}

// One row per interface type and resource class.
constexpr const TransportEntry* kTransports[] = {
    &kSocketTransport, &kVxi11Transport, &kSerialTransport, &kGpibTransport, &kUsbInstrTransport, &kUsbRawTransport,
};

}  // namespace

extern const TransportEntry kGpibTransport = {
    .name = "gpib",
    .interfaceType = VI_INTF_GPIB,
    .resourceClass = "INSTR",
    .open = openUnavailable,
};

extern const TransportEntry kUsbInstrTransport = {
    .name = "usb-instr",
    .interfaceType = VI_INTF_USB,
    .resourceClass = "INSTR",
    .open = openUnavailable,
};

extern const TransportEntry kUsbRawTransport = {
    .name = "usb-raw",
    .interfaceType = VI_INTF_USB,
    .resourceClass = "RAW",
    .open = openUnavailable,
};

const TransportEntry* findTransport(ViUInt16 interfaceType, std::string_view resourceClass) {
  for (const TransportEntry* entry : kTransports) {
    if (entry->interfaceType == interfaceType && resourceClass == entry->resourceClass) return entry;
  }
  return nullptr;
}

}  // namespace tvx::visa
