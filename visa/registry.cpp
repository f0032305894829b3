#include <cstring>

#include "transports.h"

namespace tvx::visa {
namespace {

// Interfaces whose names we know but for which this library has no driver:
// opening them tells the caller so instead of pretending the device is absent.
ViStatus openUnavailable(const ResourceName& resource, ViUInt32, std::unique_ptr<Connection>&, std::string& reason) {
  reason = resource.interfaceType == VI_INTF_GPIB
               ? "no GPIB interface driver is available in this VISA library; use TCPIP, USB INSTR or ASRL"
               : "USB RAW resources are not available in this VISA library; use USB INSTR (usbtmc)";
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

const TransportEntry* findTransport(const ResourceName& resource) {
  if (resource.hislip) return &kHislipTransport;
  return findTransport(resource.interfaceType, resource.resourceClass);
}

}  // namespace tvx::visa
