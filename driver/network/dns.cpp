// The unit's DNS servers, the foreign servers they forward to, the local DNS
// table, the application table and the domain test of the foreign servers.
#include "skeleton.h"
#include "tolvanex.h"

namespace {

// Configures and queries the DNS side of the unit through chained steps on a tvx::Call. Settings
// that exist per server first check the server index and select it, and then access an attribute
// that is the same for both servers. The IPv4 and IPv6 values of a server also share one attribute
// and differ only in the prefix set before each access. Table entries with several values are
// added by a direct command, while deletion needs one text and uses an attribute. The domain test
// is split into setting the domain, starting the test and reading its results.
constexpr const char* kProtocols[] = {"UDP", "TCP", nullptr};
// The result outputs are numbers matched to this list, so its order is visible to callers: 0 for
// NONE, 1 for SUCC, 2 for FAIL. A new token belongs after FAIL and before the nullptr.
constexpr const char* kTestResults[] = {"NONE", "SUCC", "FAIL", nullptr};

// The 2 is the position of dnsServer in the public functions that use this constant, counting the
// handle as 1. A function that takes the server elsewhere needs its own Param.
constexpr tvx::Param kDnsServer = {2, "DNS Server"};

}  // namespace

extern "C" {

TOLVANEX_API ViStatus tolvanex_ConfigureDNSType(ViSession instrumentHandle, ViInt32 dnsServer, ViInt32 type) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The server has to be selected before the type is set, since the attribute id alone does not
    // say which of the two servers is meant.
    call.CheckRange(dnsServer, 0, 1, kDnsServer)
        .SelectByIndex(TOLVANEX_ATTR_DNS_STYP, "DNSServer", dnsServer, kDnsServer)
        .SetInt32(TOLVANEX_ATTR_DNS_STYP, type, {3, "Type"});
  });
}

TOLVANEX_API ViStatus tolvanex_QueryDNSServerSettings(ViSession instrumentHandle, ViInt32 dnsServer,
                                                      ViInt32 bufferSize, ViChar ipv4Address[],
                                                      ViChar ipv6Address[]) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Both reads use the same attribute id, and only the prefix tells IPv4 from IPv6. Each Prefix
    // therefore has to stay directly before its GetString. The one bufferSize applies to both
    // address arrays.
    call.CheckRange(dnsServer, 0, 1, kDnsServer)
        .SelectByIndex(TOLVANEX_ATTR_DNS_STYP, "DNSServer", dnsServer, kDnsServer)
        .Prefix("IPv4,")
        .GetString(TOLVANEX_ATTR_DNS_CURR_ADDR, bufferSize, ipv4Address, {4, "IPv4 Address"})
        .Prefix("IPv6,")
        .GetString(TOLVANEX_ATTR_DNS_CURR_ADDR, bufferSize, ipv6Address, {5, "IPv6 Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServer(ViSession instrumentHandle, ViInt32 dnsServer,
                                                         ViConstString ipv4Address, ViConstString ipv6Address) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Works like the query of the current addresses, but selects the server for the foreign
    // address attribute. The addresses are two separate writes, IPv4 first, not one common
    // command.
    call.CheckRange(dnsServer, 0, 1, kDnsServer)
        .SelectByIndex(TOLVANEX_ATTR_DNS_FOR_ADDR, "DNSServer", dnsServer, kDnsServer)
        .Prefix("IPv4,")
        .SetString(TOLVANEX_ATTR_DNS_FOR_ADDR, ipv4Address, {3, "IPv4 Address"})
        .Prefix("IPv6,")
        .SetString(TOLVANEX_ATTR_DNS_FOR_ADDR, ipv6Address, {4, "IPv6 Address"});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServerUseDHCPAddress(ViSession instrumentHandle,
                                                                      ViBoolean primaryv4, ViBoolean primaryv6,
                                                                      ViBoolean secondaryv4,
                                                                      ViBoolean secondaryv6) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The command carries all four flags, so one cannot be changed alone; the caller has to pass
    // the wanted state of the other three too. The order is by server first and by IP version
    // second.
    call.Send("CONF:DATA:CONT:DNS:FOR:UDHC %s,%s,%s,%s",
              {tvx::OnOff(primaryv4), tvx::OnOff(primaryv6), tvx::OnOff(secondaryv4), tvx::OnOff(secondaryv6)});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureDNSServerResponse(ViSession instrumentHandle, ViBoolean response) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetBoolean(TOLVANEX_ATTR_DNS_RES, response, {2, "Response"}); });
}

TOLVANEX_API ViStatus tolvanex_AddDNSEntry(ViSession instrumentHandle, ViConstString domain, ViConstString ip) {
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { 
    // The single quotes belong to the format, so callers pass the domain and the IP without them.
    call.Send("CONF:DATA:CONT:DNS:LOC:ADD '%s','%s'", {{domain, {2, "Domain"}}, {ip, {3, "IP"}}});
  });
}

TOLVANEX_API ViStatus tolvanex_DeleteDNSEntry(ViSession instrumentHandle, ViConstString domainorIP) {
  // One attribute takes either kind of text. The argument is passed on without finding out which
  // kind it is.
  return tvx::Run(instrumentHandle,
                  [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_DNS_LOC_DEL, domainorIP, {2, "Domain or IP"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryDNSEntriesCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                      ViInt32 bufferSize, ViChar domainsList[], ViChar ipsList[],
                                                      ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The buffer size is checked before the query is sent. The fields are listed as domain, then
    // IP, the same order in which tolvanex_AddDNSEntry sends them.
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:DNS:LOC:CAT?")
        .ParseList(arraySize, bufferSize, numberofEntries, {tvx::TextField(domainsList), tvx::TextField(ipsList)});
  });
}

TOLVANEX_API ViStatus tolvanex_AddApplicationEntry(ViSession instrumentHandle, ViConstString name, ViConstString domain,
                                                   ViInt32 protocol, ViInt32 port) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // The protocol becomes a bare token, while name and domain are quoted. Name web, domain host,
    // protocol 1 and port 80 give the arguments 'web','host',TCP,80.
    call.CheckRange(protocol, 0, 1, {4, "Protocol"})
        .Send("CONF:DATA:CONT:DNS:ASER:ADD '%s','%s',%s,%ld",
              {{name, {2, "Name"}}, {domain, {3, "Domain"}}, call.Token(kProtocols, protocol, {4, "Protocol"}), port});
  });
}

TOLVANEX_API ViStatus tolvanex_DeleteApplicationEntry(ViSession instrumentHandle, ViConstString name) {
  // An entry is deleted by its name alone; domain, protocol and port play no part.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_DNS_ASER_DEL, name, {2, "Name"}); });
}

TOLVANEX_API ViStatus tolvanex_QueryApplicationEntriesCatalog(ViSession instrumentHandle, ViInt32 arraySize,
                                                              ViInt32 bufferSize, ViChar namesList[],
                                                              ViChar domainsList[], ViInt32 protocolsList[],
                                                              ViInt32 portsList[], ViInt32* numberofEntries) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Reads back the four values in the order used for adding. The protocol goes through the same
    // kProtocols list in both directions, so a value read here can be passed to
    // tolvanex_AddApplicationEntry.
    call.CheckMin(bufferSize, 1, {3, "Buffer Size"})
        .Query("SENS:DATA:CONT:DNS:ASER:CAT?")
        .ParseList(arraySize, bufferSize, numberofEntries,
                   {tvx::TextField(namesList), tvx::TextField(domainsList),
                    tvx::TokenField(kProtocols, protocolsList), tvx::CountField(portsList)});
  });
}

TOLVANEX_API ViStatus tolvanex_ConfigureForeignDNSServerDomainTest(ViSession instrumentHandle, ViConstString domain) {
  // Only sets the domain. The test itself is triggered by
  // tolvanex_StartForeignDNSServerDomainTest, so this call comes first.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.SetString(TOLVANEX_ATTR_DNS_TEST_DOM, domain, {2, "Domain"}); });
}

TOLVANEX_API ViStatus tolvanex_StartForeignDNSServerDomainTest(ViSession instrumentHandle) {
  // The trigger carries no value, and this function does not read the results.
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) { call.Fire(TOLVANEX_ATTR_DNS_TEST_STAR); });
}

TOLVANEX_API ViStatus tolvanex_QueryForeignDNSServerDomainTestResults(
    ViSession instrumentHandle, ViInt32* v4ServerAvailable, ViInt32* v4AResourceRecord,
    ViInt32* v4AAAAResourceRecord, ViInt32* v6ServerAvailable, ViInt32* v6AResourceRecord,
    ViInt32* v6AAAAResourceRecord) {
  return tvx::Run(instrumentHandle, [&](tvx::Call& call) {
    // Reading does not start a test. The six tokens are server, A and AAAA for IPv4, then the same
    // three for IPv6: "SUCC,SUCC,FAIL,NONE,NONE,NONE" gives 1, 1, 2 for IPv4 and 0, 0, 0 for IPv6.
    call.Query("SENS:DATA:CONT:DNS:TEST:RES?")
        .ParseResult({tvx::TokenField(kTestResults, v4ServerAvailable), tvx::TokenField(kTestResults, v4AResourceRecord),
                      tvx::TokenField(kTestResults, v4AAAAResourceRecord),
                      tvx::TokenField(kTestResults, v6ServerAvailable), tvx::TokenField(kTestResults, v6AResourceRecord),
                      tvx::TokenField(kTestResults, v6AAAAResourceRecord)});
  });
}

}  // extern "C"
