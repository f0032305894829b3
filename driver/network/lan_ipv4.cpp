// The IPv4 side of the unit: address setup, static addresses, gateway and
// additional addresses.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

enum : ViAttr {
  kAddressType = 1150004,    // CONF:DATA:CONT:IPVF:ADDR:TYPE
  kStaticAddress = 1150005,  // CONF:DATA:CONT:IPVF:STAT:IPAD
  kStaticMask = 1150006,     // CONF:DATA:CONT:IPVF:STAT:SMAS
  kStaticGateway = 1150007,  // CONF:DATA:CONT:IPVF:STAT:GIP
  kAddressAdd = 1150009,     // CONF:DATA:CONT:IPVF:STAT:ADDR:ADD
  kAddressDelete = 1150010,  // CONF:DATA:CONT:IPVF:STAT:ADDR:DEL
  kCurrentAddress = 1150011, // SENS:DATA:CONT:IPVF:CURR:IPAD?
  kCurrentMask = 1150012,    // SENS:DATA:CONT:IPVF:CURR:SMAS?
  kCurrentGateway = 1150013, // SENS:DATA:CONT:IPVF:CURR:GIP?
  kEpdgPcscfType = 1150234,  // CONF:DATA:CONT:EPDG:PCSC:IPVF:TYPE
};

constexpr const char* kCatalogModes[] = {"AUT", "STAT", "DHCP", nullptr};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressSetupMode(ViSession instrumentHandle, ViInt32 mode) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(kAddressType, mode, {2, "Mode"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4IPAddress(ViSession instrumentHandle, ViString address,
                                                      ViString subnetMask) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.SetString(kStaticAddress, address, {2, "Address"}).SetString(kStaticMask, subnetMask, {3, "Subnet Mask"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4GatewayAddress(ViSession instrumentHandle, ViString gatewayIP) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(kStaticGateway, gatewayIP, {2, "Gateway IP"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressAdd(ViSession instrumentHandle, ViString address) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(kAddressAdd, address, {2, "Address"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4AddressDelete(ViSession instrumentHandle, ViString address) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(kAddressDelete, address, {2, "Address"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv4Type(ViSession instrumentHandle, ViInt32 type) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(kEpdgPcscfType, type, {2, "Type"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv4AddressesCatalog(ViSession instrumentHandle, ViInt32 mode, ViInt32 bufferSize,
                                                         ViChar addresesList[], ViInt32* numberofAddresses) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.CheckRange(mode, 0, 2, {2, "Mode"})
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:IPVF:%s:ADDR:CAT?", {call.Token(kCatalogModes, mode, {2, "Mode"})})
        .ParseCatalog(bufferSize, addresesList, numberofAddresses);
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv4NetworkSettings(ViSession instrumentHandle, ViInt32 bufferSize,
                                                        ViChar address[], ViChar subnetMask[], ViChar gatewayIP[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    call.GetString(kCurrentAddress, bufferSize, address, {3, "Address"})
        .GetString(kCurrentMask, bufferSize, subnetMask, {4, "Subnet Mask"})
        .GetString(kCurrentGateway, bufferSize, gatewayIP, {5, "Gateway IP"});
  });
}

}  // extern "C"
