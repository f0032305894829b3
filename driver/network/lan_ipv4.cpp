// The IPv4 side of the unit: address setup, static addresses, gateway and
// additional addresses.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Sets the IPv4 configuration through attributes and reads back the current state. The setters
// write the static values, while tolvanex_QueryIPv4NetworkSettings reads separate read-only
// attributes for the current ones. Only the address catalog builds its own query, with a token
// from this list chosen by mode, so the order of the list is part of the interface.
constexpr const char* kCatalogModes[] = {"AUT", "STAT", "DHCP", nullptr};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressSetupMode(ViSession instrumentHandle, ViInt32 mode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVF_ADDR_TYPE, mode, {2, "Mode"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4IPAddress(ViSession instrumentHandle, ViConstString address,
                                                      ViConstString subnetMask) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Address and mask are two attributes and go out as two writes, the address first.
    call.SetString(TOLVANEX_ATTR_IPVF_STAT_IPAD, address, {2, "Address"}).SetString(TOLVANEX_ATTR_IPVF_STAT_SMAS, subnetMask, {3, "Subnet Mask"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4GatewayAddress(ViSession instrumentHandle, ViConstString gatewayIP) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVF_STAT_GIP, gatewayIP, {2, "Gateway IP"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressAdd(ViSession instrumentHandle, ViConstString address) {
  // Add and delete use separate write-only attributes, so the stored addresses can only be read
  // back through the catalog.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVF_STAT_ADDR_ADD, address, {2, "Address"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressDelete(ViSession instrumentHandle, ViConstString address) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVF_STAT_ADDR_DEL, address, {2, "Address"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4Type(ViSession instrumentHandle, ViInt32 type) {
  // This is the type of the EPDG PCSC attribute, not the address setup mode, which
  // tolvanex_ConfigureIPv4AddressSetupMode sets.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_EPDG_PCSC_IPVF_TYPE, type, {2, "Type"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv4AddressesCatalog(ViSession instrumentHandle, ViInt32 mode, ViInt32 bufferSize,
                                                         ViChar addresesList[], ViInt32* numberofAddresses) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The mode picks a part of the command itself: mode 1 sends
    // "SENS:DATA:CONT:IPVF:STAT:ADDR:CAT?". Both checks stand before the query, so the arguments
    // are tested before anything is sent.
    call.CheckRange(mode, 0, 2, {2, "Mode"})
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:IPVF:%s:ADDR:CAT?", {call.Token(kCatalogModes, mode, {2, "Mode"})})
        .ParseCatalog(bufferSize, addresesList, numberofAddresses);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv4NetworkSettings(ViSession instrumentHandle, ViInt32 bufferSize,
                                                        ViChar address[], ViChar subnetMask[], ViChar gatewayIP[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // One bufferSize is used for all three texts, so each array must have room for it.
    call.GetString(TOLVANEX_ATTR_IPVF_CURR_IPAD, bufferSize, address, {3, "Address"})
        .GetString(TOLVANEX_ATTR_IPVF_CURR_SMAS, bufferSize, subnetMask, {4, "Subnet Mask"})
        .GetString(TOLVANEX_ATTR_IPVF_CURR_GIP, bufferSize, gatewayIP, {5, "Gateway IP"});
  });
}

}  // extern "C"
