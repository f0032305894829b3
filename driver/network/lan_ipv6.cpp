// The IPv6 side of the unit: address setup, default router, the prefixes
// handed to the device under test and the manual routes.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Not the order of the prefix setup's range table: the catalog knows AUT too.
constexpr const char* kPrefixCatalogTypes[] = {"STAT", "DHCP", "AUT", nullptr};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6AddressSetupMode(ViSession instrumentHandle, ViInt32 mode) {
  // Chooses how the unit gets its own address. The prefixes for the device and the routes have
  // setup modes of their own.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVS_ADDR_TYPE, mode, {2, "Mode"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6LANStaticConfiguration(ViSession instrumentHandle, ViConstString ipv6Address,
                                                                   ViConstString defaultRouter) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Writes the static address and router only; the setup mode is a separate attribute and is not
    // changed here. The default in the attribute rows shows the address written with its prefix
    // length, the router without one.
    call.SetString(TOLVANEX_ATTR_IPVS_STAT_ADDR, ipv6Address, {2, "IPv6 Address"})
        .SetString(TOLVANEX_ATTR_IPVS_STAT_DRO, defaultRouter, {3, "Default Router"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv6LANSettings(ViSession instrumentHandle, ViInt32 bufferSize,
                                                    ViChar ipv6Address[], ViChar defaultRouter[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Reads the current values, which are other attributes than the static ones written by
    // tolvanex_ConfigureIPv6LANStaticConfiguration. Both arrays need room for bufferSize
    // characters.
    call.GetString(TOLVANEX_ATTR_IPVS_CURR_IPAD, bufferSize, ipv6Address, {3, "IPv6 Address"})
        .GetString(TOLVANEX_ATTR_IPVS_CURR_DRO, bufferSize, defaultRouter, {4, "Default Router"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixSetupMode(ViSession instrumentHandle, ViInt32 type) {
  // Accepted values come from the range table in the attribute row, not from the token list above.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVS_MOB_PREF_TYPE, type, {2, "Type"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixPoolEnabled(ViSession instrumentHandle, ViBoolean prefixPool) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetBoolean(TOLVANEX_ATTR_IPVS_PREF_POOL, prefixPool, {2, "Prefix Pool"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixAdd(ViSession instrumentHandle, ViConstString prefix) {
  // The attribute is write-only; the stored prefixes are read through
  // tolvanex_QueryIPv6PrefixesCatalog.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVS_STAT_PREF_ADD, prefix, {2, "Prefix"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixDelete(ViSession instrumentHandle, ViConstString prefix) {
  // Sends the prefix as quoted text. The variant by index uses the same command, so the argument
  // form alone tells the two apart.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVS_STAT_PREF_DEL, prefix, {2, "Prefix"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6PrefixDeleteByIndex(ViSession instrumentHandle, ViInt32 index) {
  // Needs its own attribute id although the command is the same, because a row has one data type
  // and the index goes out as an integer.
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVS_STAT_PREF_DEL_BY_INDEX, index, {2, "Index"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv6PrefixesCatalog(ViSession instrumentHandle, ViInt32 type, ViInt32 bufferSize,
                                                        ViChar addresesList[], ViInt32* numberofAddresses) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Type 0 sends "SENS:DATA:CONT:IPVS:STAT:PREF:CAT?" and type 2 asks for AUT. The IPv4 catalog
    // has AUT at 0, so the numbers cannot be carried over from there.
    call.CheckRange(type, 0, 2, {2, "Type"})
        .CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:IPVS:%s:PREF:CAT?", {call.Token(kPrefixCatalogTypes, type, {2, "Type"})})
        .ParseCatalog(bufferSize, addresesList, numberofAddresses);
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingSetupMode(ViSession instrumentHandle, ViInt32 type) {
  // Sets the routing mode only; the manual routes are kept by the add and delete functions below.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVS_ROUT_TYPE, type, {2, "Type"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingAdd(ViSession instrumentHandle, ViConstString prefix, ViConstString router) {
  // A command, not a query: the instrument sends nothing back to wait for.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // A route has two values, so it is sent as a command and not through a one-value attribute.
    // The quotes are part of the format, and prefix comes before router.
    call.Send("CONF:DATA:CONT:IPVS:MAN:ROUT:ADD '%s','%s'", {{prefix, {2, "Prefix"}}, {router, {3, "Router"}}});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingDelete(ViSession instrumentHandle, ViConstString prefix) {
  // The prefix alone identifies the route; the router given when adding it is not needed.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_IPVS_MAN_ROUT_DEL, prefix, {2, "Prefix"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6RoutingDeleteByIndex(ViSession instrumentHandle, ViInt32 index) {
  // Shares its command with the deletion by prefix, but sends an integer instead of a quoted text.
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_IPVS_MAN_ROUT_DEL_BY_INDEX, index, {2, "Index"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6Type(ViSession instrumentHandle, ViInt32 type) {
  // Belongs to the EPDG PCSC settings, like tolvanex_ConfigureIPv4Type, and its row uses the same
  // range table as that one. The defaults differ: 21 here, 20 for IPv4.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_EPDG_PCSC_IPVS_TYPE, type, {2, "Type"}); });
}

TOLVANEX_API ViStatus tolvanex_ConfigureIPv6AddressLength(ViSession instrumentHandle, ViInt32 addressLength) {
  // The allowed lengths are set by the range table of the attribute row, whose default is 0, so a
  // new length is added there.
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetInt32(TOLVANEX_ATTR_EPDG_PCSC_IPVS_ADDR_LENG, addressLength, {2, "Address Length"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryIPv6RoutingCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                       ViInt32 bufferSize, ViChar prefixesList[],
                                                       ViChar routersList[], ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Each entry is a prefix followed by its router, as in tolvanex_ConfigureIPv6RoutingAdd. The
    // two arrays run in parallel: the same entry number in both describes one route.
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:IPVS:MAN:ROUT:CAT?")
        .ParseList(arraySize, bufferSize, numberofEntries,
                   {tvx::TextField(prefixesList), tvx::TextField(routersList)});
  });
}

}  // extern "C"
