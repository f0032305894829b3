// The network and server functions against the emulator: the exact program
// messages of each function, what the queries parse, and the edge cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "io_primitives.h"
#include "session.h"
#include "tolvanex.h"
#include "unit_session.h"
#include "tvx_visa.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViStatus kInvalidValue = TOLVANEX_ERROR_INVALID_VALUE;
constexpr ViStatus kInstrumentStatus = TOLVANEX_ERROR_INSTRUMENT_STATUS;
constexpr ViStatus kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

// Needed because the driver's text parameters are not const. The functions must only read through
// the pointer, as literals cannot be written.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// In this order on one session: every delete finds the entry an add made.
const CommandCase kCommandCases[] = {
    {"KEVState", [](ViSession h) { return tolvanex_ConfigureKEVState(h, 20000, VI_TRUE); }, {"SOUR:DATA:CONT:STAT ON"}},
    {"ServiceStateIms", [](ViSession h) { return tolvanex_ConfigureServiceState(h, 3, VI_TRUE); },
     {"SOUR:DATA:CONT:IMS:STAT ON"}},
    {"ServiceStateFtpOff", [](ViSession h) { return tolvanex_ConfigureServiceState(h, 0, VI_FALSE); },
     {"SOUR:DATA:CONT:FTP:STAT OFF"}},
    {"MTU", [](ViSession h) { return tolvanex_ConfigureMTU(h, 1400); }, {"CONF:DATA:CONT:MTU 1400"}},
    {"IPv4AddressSetupMode", [](ViSession h) { return tolvanex_ConfigureIPv4AddressSetupMode(h, 1); },
     {"CONF:DATA:CONT:IPVF:ADDR:TYPE STAT"}},
    {"IPv4IPAddress", [](ViSession h) { return tolvanex_ConfigureIPv4IPAddress(h, Text("10.0.0.5"), Text("255.0.0.0")); },
     {"CONF:DATA:CONT:IPVF:STAT:IPAD \"10.0.0.5\"", "CONF:DATA:CONT:IPVF:STAT:SMAS \"255.0.0.0\""}},
    {"IPv4GatewayAddress", [](ViSession h) { return tolvanex_ConfigureIPv4GatewayAddress(h, Text("10.0.0.1")); },
     {"CONF:DATA:CONT:IPVF:STAT:GIP \"10.0.0.1\""}},
    {"IPv4AddressAdd", [](ViSession h) { return tolvanex_ConfigureIPv4AddressAdd(h, Text("10.0.0.9")); },
     {"CONF:DATA:CONT:IPVF:STAT:ADDR:ADD \"10.0.0.9\""}},
    {"IPv4AddressDelete", [](ViSession h) { return tolvanex_ConfigureIPv4AddressDelete(h, Text("10.0.0.9")); },
     {"CONF:DATA:CONT:IPVF:STAT:ADDR:DEL \"10.0.0.9\""}},
    {"IPv4Type", [](ViSession h) { return tolvanex_ConfigureIPv4Type(h, 20); },
     {"CONF:DATA:CONT:EPDG:PCSC:IPVF:TYPE 20"}},
    {"IPv6AddressSetupMode", [](ViSession h) { return tolvanex_ConfigureIPv6AddressSetupMode(h, 2); },
     {"CONF:DATA:CONT:IPVS:ADDR:TYPE ACON"}},
    {"IPv6LANStaticConfiguration",
     [](ViSession h) { return tolvanex_ConfigureIPv6LANStaticConfiguration(h, Text("fc00::5/64"), Text("fc00::1")); },
     {"CONF:DATA:CONT:IPVS:STAT:ADDR \"fc00::5/64\"", "CONF:DATA:CONT:IPVS:STAT:DRO \"fc00::1\""}},
    {"IPv6PrefixSetupMode", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixSetupMode(h, 1); },
     {"CONF:DATA:CONT:IPVS:MOB:PREF:TYPE DHCP"}},
    {"IPv6PrefixPoolEnabled", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixPoolEnabled(h, VI_TRUE); },
     {"CONF:DATA:CONT:IPVS:PREF:POOL ON"}},
    {"IPv6PrefixAdd1", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixAdd(h, Text("fc00:1::/64")); },
     {"CONF:DATA:CONT:IPVS:STAT:PREF:ADD \"fc00:1::/64\""}},
    {"IPv6PrefixAdd2", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixAdd(h, Text("fc00:2::/64")); },
     {"CONF:DATA:CONT:IPVS:STAT:PREF:ADD \"fc00:2::/64\""}},
    {"IPv6PrefixDelete", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixDelete(h, Text("fc00:1::/64")); },
     {"CONF:DATA:CONT:IPVS:STAT:PREF:DEL \"fc00:1::/64\""}},
    {"IPv6PrefixDeleteByIndex", [](ViSession h) { return tolvanex_ConfigureIPv6PrefixDeleteByIndex(h, 0); },
     {"CONF:DATA:CONT:IPVS:STAT:PREF:DEL 0"}},
    {"IPv6RoutingSetupMode", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingSetupMode(h, 0); },
     {"CONF:DATA:CONT:IPVS:ROUT:TYPE MAN"}},
    {"IPv6RoutingAdd1", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingAdd(h, Text("fc00:9::/64"), Text("fc00::1")); },
     {"CONF:DATA:CONT:IPVS:MAN:ROUT:ADD 'fc00:9::/64','fc00::1'"}},
    {"IPv6RoutingDelete", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingDelete(h, Text("fc00:9::/64")); },
     {"CONF:DATA:CONT:IPVS:MAN:ROUT:DEL \"fc00:9::/64\""}},
    {"IPv6RoutingAdd2", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingAdd(h, Text("fc00:8::/64"), Text("fc00::2")); },
     {"CONF:DATA:CONT:IPVS:MAN:ROUT:ADD 'fc00:8::/64','fc00::2'"}},
    {"IPv6RoutingDeleteByIndex", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingDeleteByIndex(h, 0); },
     {"CONF:DATA:CONT:IPVS:MAN:ROUT:DEL 0"}},
    {"IPv6Type", [](ViSession h) { return tolvanex_ConfigureIPv6Type(h, 21); }, {"CONF:DATA:CONT:EPDG:PCSC:IPVS:TYPE 21"}},
    {"IPv6AddressLength", [](ViSession h) { return tolvanex_ConfigureIPv6AddressLength(h, 1); },
     {"CONF:DATA:CONT:EPDG:PCSC:IPVS:ADDR:LENG L17"}},
    {"DNSTypeSecondaryForeign", [](ViSession h) { return tolvanex_ConfigureDNSType(h, 1, 3); },
     {"CONF:DATA:CONT:DNS:SEC:STYP FOR"}},
    {"DNSTypePrimaryInternal", [](ViSession h) { return tolvanex_ConfigureDNSType(h, 0, 1); },
     {"CONF:DATA:CONT:DNS:PRIM:STYP INT"}},
    {"ForeignDNSServer", [](ViSession h) { return tolvanex_ConfigureForeignDNSServer(h, 1, Text("8.8.4.4"), Text("2001::2")); },
     {"CONF:DATA:CONT:DNS:FOR:IPVF:SEC:ADDR '8.8.4.4'", "CONF:DATA:CONT:DNS:FOR:IPVS:SEC:ADDR '2001::2'"}},
    {"ForeignDNSServerUseDHCPAddress",
     [](ViSession h) { return tolvanex_ConfigureForeignDNSServerUseDHCPAddress(h, 1, 0, 0, 1); },
     {"CONF:DATA:CONT:DNS:FOR:UDHC ON,OFF,OFF,ON"}},
    {"DNSServerResponse", [](ViSession h) { return tolvanex_ConfigureDNSServerResponse(h, VI_TRUE); },
     {"CONF:DATA:CONT:DNS:RES ON"}},
    {"AddDNSEntry", [](ViSession h) { return tolvanex_AddDNSEntry(h, Text("a.test"), Text("10.0.0.1")); },
     {"CONF:DATA:CONT:DNS:LOC:ADD 'a.test','10.0.0.1'"}},
    {"DeleteDNSEntry", [](ViSession h) { return tolvanex_DeleteDNSEntry(h, Text("10.0.0.1")); },
     {"CONF:DATA:CONT:DNS:LOC:DEL '10.0.0.1'"}},
    {"AddApplicationEntry", [](ViSession h) { return tolvanex_AddApplicationEntry(h, Text("sip"), Text("ims.test"), 1, 5060); },
     {"CONF:DATA:CONT:DNS:ASER:ADD 'sip','ims.test',TCP,5060"}},
    {"DeleteApplicationEntry", [](ViSession h) { return tolvanex_DeleteApplicationEntry(h, Text("sip")); },
     {"CONF:DATA:CONT:DNS:ASER:DEL 'sip'"}},
    {"ForeignDNSServerDomainTest", [](ViSession h) { return tolvanex_ConfigureForeignDNSServerDomainTest(h, Text("x.test")); },
     {"CONF:DATA:CONT:DNS:TEST:DOM 'x.test'"}},
    {"StartForeignDNSServerDomainTest", [](ViSession h) { return tolvanex_StartForeignDNSServerDomainTest(h); },
     {"CONF:DATA:CONT:DNS:TEST:STAR"}},
    {"FTPServiceType", [](ViSession h) { return tolvanex_ConfigureFTPServiceType(h, 1); }, {"CONF:DATA:CONT:FTP:STYP TGEN"}},
    {"FTPServerSettings", [](ViSession h) { return tolvanex_ConfigureFTPServerSettings(h, 1, 0, 1, 0); },
     {"CONF:DATA:CONT:FTP:ENC ON", "CONF:DATA:CONT:FTP:IPVS OFF", "CONF:DATA:CONT:FTP:AUS ON",
      "CONF:DATA:CONT:FTP:DUPL OFF"}},
    {"FTPUserAdd", [](ViSession h) { return tolvanex_ConfigureFTPUserAdd(h, Text("anna"), Text("pw"), 1, 0, 2); },
     {"CONF:DATA:CONT:FTP:USER:ADD \"anna\",\"pw\",ON,OFF,ON"}},
    {"FTPUserDelete", [](ViSession h) { return tolvanex_ConfigureFTPUserDelete(h, Text("anna"), Text("pw")); },
     {"CONF:DATA:CONT:FTP:USER:DEL \"anna\",\"pw\""}},
    {"HTTPServerSettings", [](ViSession h) { return tolvanex_ConfigureHTTPServerSettings(h, 0, 1); },
     {"CONF:DATA:CONT:HTTP:ENC OFF", "CONF:DATA:CONT:HTTP:IPVS ON"}},
};

// Takes the link as its test parameter, so each test below runs once per transport.
class CommandTest : public CommandTable {};

TEST_P(CommandTest, EachFunctionSendsItsCommands) {
  // The whole table runs on one session, because rows depend on each other: the delete by index 0
  // of an IPv6 prefix works only because the row before it removed the other prefix, which leaves
  // the second one at index 0.
  ExpectEachSends(kCommandCases);
}

// The same messages are expected over the raw socket and over VXI-11. LinkName gives the test
// instances their readable suffix.
INSTANTIATE_TEST_SUITE_P(Links, CommandTest, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

// The list queries read whole responses over VXI-11 as well.
TEST_P(CommandTest, AnAddIsListedByItsCatalog) {
  // Opened here and not in SetUp, since the link comes from the test parameter.
  Open(GetParam());
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("a.test"), Text("10.0.0.1")), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("anna"), Text("pw"), 0, 1, 1), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_ConfigureIPv6PrefixAdd(handle_, Text("fc00:1::/64")), VI_SUCCESS) << Error();
  ViChar domains[32], ips[32], list[32];
  // 9 is neither VI_TRUE nor VI_FALSE, so an element the driver never wrote cannot pass for a
  // right.
  ViBoolean del[2] = {9, 9}, down[2] = {9, 9}, up[2] = {9, 9};
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, 2, 32, domains, ips, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(domains, "a.test");
  EXPECT_STREQ(ips, "10.0.0.1");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 2, 32, list, del, down, up, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "anna");
  // The rights come back in the order they were passed to the add: 0, 1, 1 is read as delete off,
  // download on and upload on.
  EXPECT_EQ((std::vector<ViBoolean>{del[0], down[0], up[0]}), (std::vector<ViBoolean>{VI_FALSE, VI_TRUE, VI_TRUE}));
  EXPECT_EQ(count, 1);
  // Mode 0 selects the static list for IPv6 prefixes. The IPv4 catalog has its static list at mode
  // 1, so the numbers cannot be carried over from one to the other.
  EXPECT_EQ(tolvanex_QueryIPv6PrefixesCatalog(handle_, 0, 32, list, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "fc00:1::/64");
  EXPECT_EQ(count, 1);
}

class NetworkTest : public UnitSession {
 protected:
  // One transport is enough here, as these tests are about parsing and errors. The tests that
  // depend on the link are in CommandTest.
  void SetUp() override { Open(Link::RawSocket); }
  // Makes the emulator reply to this query with a fixed text, whatever its own lists hold.
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
};

// Each row gives the scripted answers, a call that packs all outputs into one string, the string
// expected, and the queries expected in their order. Packing the outputs lets getters with
// different signatures share one table.
const GetterCase kGetterCases[] = {
    {"LANStatus",
     {{"SENS:DATA:CONT:LAN:KEV:STAT?", "CONN"}},
     [](ViSession h, std::string& out) {
       // Starts at -1, so a getter that succeeds without writing gives "-1" and not a valid
       // position.
       ViInt32 status = -1;
       const ViStatus result = tolvanex_QueryLANStatus(h, &status);
       out = std::to_string(status);
       return result;
     },
     "1",
     {"SENS:DATA:CONT:LAN:KEV:STAT?"}},
    {"IPv4NetworkSettings",
     {{"SENS:DATA:CONT:IPVF:CURR:IPAD?", "\"10.0.0.5\""},
      {"SENS:DATA:CONT:IPVF:CURR:SMAS?", "\"255.0.0.0\""},
      {"SENS:DATA:CONT:IPVF:CURR:GIP?", "\"10.0.0.1\""}},
     [](ViSession h, std::string& out) {
       // Zeroed so that Join finds a terminated string in each buffer even if the call returns
       // before filling it.
       ViChar a[32] = {}, m[32] = {}, g[32] = {};
       const ViStatus result = tolvanex_QueryIPv4NetworkSettings(h, 32, a, m, g);
       out = Join({a, m, g});
       return result;
     },
     "10.0.0.5|255.0.0.0|10.0.0.1",
     {"SENS:DATA:CONT:IPVF:CURR:IPAD?", "SENS:DATA:CONT:IPVF:CURR:SMAS?", "SENS:DATA:CONT:IPVF:CURR:GIP?"}},
    {"IPv6LANSettings",
     {{"SENS:DATA:CONT:IPVS:CURR:IPAD?", "\"fc00::5/64\""}, {"SENS:DATA:CONT:IPVS:CURR:DRO?", "\"fc00::1\""}},
     [](ViSession h, std::string& out) {
       ViChar a[32] = {}, r[32] = {};
       const ViStatus result = tolvanex_QueryIPv6LANSettings(h, 32, a, r);
       out = Join({a, r});
       return result;
     },
     "fc00::5/64|fc00::1",
     {"SENS:DATA:CONT:IPVS:CURR:IPAD?", "SENS:DATA:CONT:IPVS:CURR:DRO?"}},
    {"DNSServerSettingsPrimary",
     {{"SENS:DATA:CONT:DNS:CURR:IPVF:PRIM:ADDR?", "\"10.0.0.53\""},
      {"SENS:DATA:CONT:DNS:CURR:IPVS:PRIM:ADDR?", "\"fc00::53\""}},
     [](ViSession h, std::string& out) {
       ViChar v4[32] = {}, v6[32] = {};
       const ViStatus result = tolvanex_QueryDNSServerSettings(h, 0, 32, v4, v6);
       out = Join({v4, v6});
       return result;
     },
     "10.0.0.53|fc00::53",
     {"SENS:DATA:CONT:DNS:CURR:IPVF:PRIM:ADDR?", "SENS:DATA:CONT:DNS:CURR:IPVS:PRIM:ADDR?"}},
    {"DNSServerSettingsSecondaryCut",
     {{"SENS:DATA:CONT:DNS:CURR:IPVF:SEC:ADDR?", "\"10.0.0.54\""},
      {"SENS:DATA:CONT:DNS:CURR:IPVS:SEC:ADDR?", "\"fc00::54\""}},
     [](ViSession h, std::string& out) {
       ViChar v4[32] = {}, v6[32] = {};
       const ViStatus result = tolvanex_QueryDNSServerSettings(h, 1, 5, v4, v6);
       out = Join({v4, v6});
       return result;
     },
     "10.0|fc00",
     {"SENS:DATA:CONT:DNS:CURR:IPVF:SEC:ADDR?", "SENS:DATA:CONT:DNS:CURR:IPVS:SEC:ADDR?"}},
};

TEST_F(NetworkTest, GettersQueryAndReturnTheirValues) {
  ExpectEachReads(kGetterCases);
}

TEST_F(NetworkTest, FailingIPv6ReadIsParameterFiveAndKeepsIPv4) {
  Answer("SENS:DATA:CONT:DNS:CURR:IPVF:PRIM:ADDR?", "\"10.0.0.53\"");
  Answer("SENS:DATA:CONT:DNS:CURR:IPVS:PRIM:ADDR?", "\"fc00::53\"");
  // Both queries have valid answers, so the call can only fail because of this error on the second
  // one.
  script().injectError("SENS:DATA:CONT:DNS:CURR:IPVS:PRIM:ADDR?", -222, "");
  ViChar ipv4[32] = {}, ipv6[32] = {};
  EXPECT_EQ(tolvanex_QueryDNSServerSettings(handle_, 0, 32, ipv4, ipv6), kInstrumentStatus) << Error();
  // The first address was read and stored before the second read failed, and the failure does not
  // take it back.
  EXPECT_STREQ(ipv4, "10.0.0.53");
  // Parameters are counted from the session handle as number 1: handle, server, buffer size, IPv4
  // address, IPv6 address.
  EXPECT_NE(Elaboration().find("Error related to function parameter no. 5 - 'IPv6 Address'."), std::string::npos)
      << Error();
}

TEST_F(NetworkTest, FailingReadsAreReportedAtTheirParameter) {
  struct Case {
    const char* failing;  // the query the instrument answers with an error
    std::function<ViStatus(ViSession)> call;
    const char* report;
  };
  // Static, so that the lambdas can use them without a capture. Their contents are not checked;
  // they only give the getters somewhere to write.
  static ViChar a[32], b[32], c[32];
  static ViInt32 number;
  // Each row makes one read fail and expects the parameter that read fills. For the IPv4 settings
  // the mask is number 4 and the gateway number 5, after the handle, the buffer size and the
  // address.
  const Case cases[] = {
      {"SENS:DATA:CONT:IPVS:CURR:IPAD?", [](ViSession h) { return tolvanex_QueryIPv6LANSettings(h, 32, a, b); },
       "Error related to function parameter no. 3 - 'IPv6 Address'."},
      {"SENS:DATA:CONT:IPVS:CURR:DRO?", [](ViSession h) { return tolvanex_QueryIPv6LANSettings(h, 32, a, b); },
       "Error related to function parameter no. 4 - 'Default Router'."},
      {"SENS:DATA:CONT:IPVF:CURR:SMAS?", [](ViSession h) { return tolvanex_QueryIPv4NetworkSettings(h, 32, a, b, c); },
       "Error related to function parameter no. 4 - 'Subnet Mask'."},
      {"SENS:DATA:CONT:IPVF:CURR:GIP?", [](ViSession h) { return tolvanex_QueryIPv4NetworkSettings(h, 32, a, b, c); },
       "Error related to function parameter no. 5 - 'Gateway IP'."},
      {"SENS:DATA:CONT:LAN:KEV:STAT?", [](ViSession h) { return tolvanex_QueryLANStatus(h, &number); },
       "Error related to function parameter no. 2 - 'LAN Status'."},
  };
  for (const Case& k : cases) {
    // All queries are scripted again in each round because clear() below removes them. The LAN
    // status needs a known token, while the address queries take any quoted text.
    for (const char* query : {"SENS:DATA:CONT:IPVS:CURR:IPAD?", "SENS:DATA:CONT:IPVS:CURR:DRO?",
                              "SENS:DATA:CONT:IPVF:CURR:IPAD?", "SENS:DATA:CONT:IPVF:CURR:SMAS?",
                              "SENS:DATA:CONT:IPVF:CURR:GIP?", "SENS:DATA:CONT:LAN:KEV:STAT?"})
      Answer(query, std::string(query).find("LAN") != std::string::npos ? "CONN" : "\"x\"");
    // Set after the answers, for the one query of this row. The reads before it succeed, so the
    // report has to name the later parameter and not the first.
    script().injectError(k.failing, -222, "");
    EXPECT_EQ(k.call(handle_), kInstrumentStatus) << k.failing;
    // rfind with position 0 can match only at the start, so this tests that the elaboration begins
    // with the report.
    EXPECT_EQ(Elaboration().rfind(k.report, 0), 0u) << k.failing << ": " << Error();
    // Removes the injected error along with the answers; otherwise it would still hit this query
    // in the next round.
    script().clear();
    ASSERT_EQ(ZrCore_Write(handle_, "*CLS"), VI_SUCCESS);  // the error stays queued otherwise
  }
}

TEST_F(NetworkTest, IPv4CatalogSendsTheModeTokenAndJoinsTheAddresses) {
  ASSERT_EQ(tolvanex_ConfigureIPv4AddressAdd(handle_, Text("10.1.1.1")), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_ConfigureIPv4AddressAdd(handle_, Text("10.1.1.2")), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_ConfigureIPv4AddressAdd(handle_, Text("10.1.1.3")), VI_SUCCESS) << Error();
  // The three adds are in the log by now and would make the comparison of Sent() fail.
  ClearLog();
  ViChar list[64];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, sizeof list, list, &count), VI_SUCCESS) << Error();
  // The instrument sends each address in quotes. The driver removes them and joins the plain texts
  // with commas, without a trailing one.
  EXPECT_STREQ(list, "10.1.1.1,10.1.1.2,10.1.1.3");
  EXPECT_EQ(count, 3);
  // Mode 1 becomes the STAT part of the query, which is also the list the adds went to.
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IPVF:STAT:ADDR:CAT?"});
}

TEST_F(NetworkTest, CatalogQueriesUseTheirTokenLists) {
  struct Case {
    // The buffer size, list and count are handed in by the loop; the mode is fixed inside each
    // lambda.
    std::function<ViStatus(ViSession, ViInt32, ViChar*, ViInt32*)> call;
    const char* query;
  };
  // The same mode number means different things in the two functions. Mode 0 is AUT for IPv4
  // addresses but STAT for IPv6 prefixes, and mode 2 is DHCP for the first but AUT for the second.
  // A token list used for the wrong function would send the wrong query.
  const Case cases[] = {
      {[](ViSession h, ViInt32 n, ViChar* l, ViInt32* c) { return tolvanex_QueryIPv4AddressesCatalog(h, 0, n, l, c); },
       "SENS:DATA:CONT:IPVF:AUT:ADDR:CAT?"},
      {[](ViSession h, ViInt32 n, ViChar* l, ViInt32* c) { return tolvanex_QueryIPv4AddressesCatalog(h, 2, n, l, c); },
       "SENS:DATA:CONT:IPVF:DHCP:ADDR:CAT?"},
      {[](ViSession h, ViInt32 n, ViChar* l, ViInt32* c) { return tolvanex_QueryIPv6PrefixesCatalog(h, 0, n, l, c); },
       "SENS:DATA:CONT:IPVS:STAT:PREF:CAT?"},
      {[](ViSession h, ViInt32 n, ViChar* l, ViInt32* c) { return tolvanex_QueryIPv6PrefixesCatalog(h, 2, n, l, c); },
       "SENS:DATA:CONT:IPVS:AUT:PREF:CAT?"},
  };
  for (const Case& c : cases) {
    // Scripted because the lists behind AUT and DHCP are not filled by any add command here.
    Answer(c.query, "\"x1\",\"x2\"");
    ClearLog();
    ViChar list[16];
    ViInt32 count = -1;
    EXPECT_EQ(c.call(handle_, sizeof list, list, &count), VI_SUCCESS) << c.query << ": " << Error();
    EXPECT_STREQ(list, "x1,x2") << c.query;
    EXPECT_EQ(count, 2) << c.query;
    EXPECT_EQ(Sent(), Lines{c.query});
  }
}

TEST_F(NetworkTest, DnsAndApplicationCatalogsReturnWhatWasAdded) {
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("a.test"), Text("10.0.0.1")), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("b.test"), Text("fc00::2")), VI_SUCCESS) << Error();
  ViChar domains[64], ips[64];
  ViInt32 count = -1;
  ClearLog();
  // Ten entries are allowed but two exist, so the count must come from the response and not from
  // the array size.
  EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, 10, 64, domains, ips, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(domains, "a.test,b.test");
  EXPECT_STREQ(ips, "10.0.0.1,fc00::2");
  EXPECT_EQ(count, 2);
  // Domains and addresses come in pairs within one response, so filling both buffers takes a
  // single query.
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:DNS:LOC:CAT?"});

  ASSERT_EQ(tolvanex_AddApplicationEntry(handle_, Text("sip"), Text("ims.test"), 1, 5060), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_AddApplicationEntry(handle_, Text("dns"), Text("ns.test"), 0, 53), VI_SUCCESS) << Error();
  ViChar names[64];
  // Larger than the two entries, with -1 in each element to show which ones were written.
  ViInt32 protocols[4] = {-1, -1, -1, -1}, ports[4] = {-1, -1, -1, -1};
  EXPECT_EQ(tolvanex_QueryApplicationEntriesCatalog(handle_, 4, 64, names, domains, protocols, ports, &count),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(names, "sip,dns");
  EXPECT_STREQ(domains, "ims.test,ns.test");
  // The protocol comes back as the number given to the add, though the instrument sends it as a
  // token.
  EXPECT_EQ(protocols[0], 1);
  EXPECT_EQ(protocols[1], 0);
  EXPECT_EQ(ports[0], 5060);
  EXPECT_EQ(ports[1], 53);
  // Elements past the last entry keep the caller's value; count is the only guide to how many are
  // valid.
  EXPECT_EQ(protocols[2], -1);
  EXPECT_EQ(count, 2);
}

TEST_F(NetworkTest, FtpUsersCatalogReadsTheRights) {
  // The two users have opposite rights, so swapped columns and swapped rows both show up in the
  // checks below.
  ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("anna"), Text("pw1"), 1, 0, 1), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("bert"), Text("pw2"), 0, 1, 0), VI_SUCCESS) << Error();
  ViChar names[32];
  ViBoolean del[2] = {9, 9}, down[2] = {9, 9}, up[2] = {9, 9};
  ViInt32 count = -1;
  ClearLog();
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 2, 32, names, del, down, up, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(names, "anna,bert");
  EXPECT_EQ(del[0], VI_TRUE);
  EXPECT_EQ(down[0], VI_FALSE);
  EXPECT_EQ(up[0], VI_TRUE);
  EXPECT_EQ(del[1], VI_FALSE);
  EXPECT_EQ(down[1], VI_TRUE);
  EXPECT_EQ(up[1], VI_FALSE);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:FTP:USER:CAT?"});

  // With range checking on, a buffer size of 0 is refused by name. It is parameter 3, after the
  // handle and the array size.
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 2, 0, names, del, down, up, &count), kInvalidParameter);
  EXPECT_NE(Elaboration().find("parameter no. 3 - 'Buffer Size'"), std::string::npos) << Error();
}

TEST_F(NetworkTest, RoutingCatalogAndItsTruncatedLastEntry) {
  ASSERT_EQ(tolvanex_ConfigureIPv6RoutingAdd(handle_, Text("fc00:9::/64"), Text("fc00::1")), VI_SUCCESS) << Error();
  ViChar prefixes[64], routers[64];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryIPv6RoutingCatalog(handle_, 8, 64, prefixes, routers, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(prefixes, "fc00:9::/64");
  EXPECT_STREQ(routers, "fc00::1");
  EXPECT_EQ(count, 1);

  // Three fields make one full pair and a prefix without its router. The half entry makes the
  // whole response incorrect and is not quietly dropped.
  Answer("SENS:DATA:CONT:IPVS:MAN:ROUT:CAT?", "\"fc00:9::/64\",\"fc00::1\",\"fc00:8::/64\"");
  EXPECT_EQ(tolvanex_QueryIPv6RoutingCatalog(handle_, 8, 64, prefixes, routers, &count), kResponseIncorrect);
}

TEST_F(NetworkTest, RoutingAddIsWrittenAloneThenTheStatusIsChecked) {
  // The error is tied to the add command itself, so the write goes through and the failure appears
  // only when the status is read afterwards.
  script().injectError("CONF:DATA:CONT:IPVS:MAN:ROUT:ADD", -222, "");
  EXPECT_EQ(tolvanex_ConfigureIPv6RoutingAdd(handle_, Text("fc00:9::/64"), Text("fc00::1")), kInstrumentStatus);
  // Prefix and router travel in one message. The log shows that nothing else was written after the
  // refused add.
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:IPVS:MAN:ROUT:ADD 'fc00:9::/64','fc00::1'"});
}

TEST_F(NetworkTest, DomainTestResultsAreTokenPositions) {
  Answer("SENS:DATA:CONT:DNS:TEST:RES?", "SUCC,FAIL,NONE,SUCC,SUCC,FAIL");
  ViInt32 v[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            VI_SUCCESS)
      << Error();
  // The tokens count as NONE 0, SUCC 1 and FAIL 2, so SUCC,FAIL,NONE,SUCC,SUCC,FAIL reads as 1, 2,
  // 0, 1, 1, 2.
  EXPECT_EQ(std::vector<ViInt32>(v, v + 6), (std::vector<ViInt32>{1, 2, 0, 1, 1, 2}));
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:DNS:TEST:RES?"});

  Answer("SENS:DATA:CONT:DNS:TEST:RES?", "FAIL,SUCC,MAYBE,NONE,NONE,NONE");
  EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            kResponseIncorrect);
  // The outputs are written one by one. FAIL and SUCC set the first two to 2 and 1, then MAYBE
  // stops the call, and the last four keep 0, 1, 1, 2 from the response before. After an error a
  // caller must therefore not treat the six values as one result.
  EXPECT_EQ(std::vector<ViInt32>(v, v + 6), (std::vector<ViInt32>{2, 1, 0, 1, 1, 2}));
}

TEST_F(NetworkTest, ApplicationCatalogRejectsUnknownProtocolAndNegativePort) {
  // Apart from one field each response is well formed: the first has a protocol outside the token
  // list, the second a port that is a number but below zero. Both count as a wrong response, not
  // as a wrong parameter.
  const char* responses[] = {"\"sip\",\"ims.test\",SCTP,5060", "\"sip\",\"ims.test\",TCP,-1"};
  for (const char* response : responses) {
    Answer("SENS:DATA:CONT:DNS:ASER:CAT?", response);
    ViChar names[32], domains[32];
    ViInt32 protocols[2], ports[2], count = -1;
    EXPECT_EQ(tolvanex_QueryApplicationEntriesCatalog(handle_, 2, 32, names, domains, protocols, ports, &count),
              kResponseIncorrect)
        << response;
  }
}

TEST_F(NetworkTest, UnhandledParametersFailAtTheirPositionAndSendNothing) {
  // Each value lies one past the last accepted one: service 4 after 3, protocol 2 after 1, server
  // 2 after 1 and mode 3 after 2. With range checking on, the server and service fail as invalid
  // parameters, while bad indexes with checking off give an index error.
  const RefusedCase cases[] = {
      {"ServiceState", [](ViSession h) { return tolvanex_ConfigureServiceState(h, 4, VI_TRUE); },
       kInvalidParameter, 2, "Service", {}},
      {"ApplicationProtocol",
       [](ViSession h) { return tolvanex_AddApplicationEntry(h, Text("a"), Text("b"), 2, 80); },
       kInvalidParameter, 4, "Protocol", {}},
      {"DNSServer", [](ViSession h) { return tolvanex_ConfigureDNSType(h, 2, 0); },
       kInvalidParameter, 2, "DNS Server", {}},
      {"IPv4CatalogMode",
       [](ViSession h) {
         ViChar list[8];
         // The null count plays no part: the expected report names parameter 2, the mode.
         return tolvanex_QueryIPv4AddressesCatalog(h, 3, sizeof list, list, nullptr);
       },
       kInvalidParameter, 2, "Mode", {}},
  };
  ExpectEachRefuses(cases);
}

TEST_F(NetworkTest, MtuRangeIsTheEnginesAndOffWithRangeChecking) {
  // 551 is one below the lower limit. A value outside a numeric range gives kInvalidValue, unlike
  // the kInvalidParameter that a bad list position gives.
  EXPECT_EQ(tolvanex_ConfigureMTU(handle_, 551), kInvalidValue) << Error();
  const std::string elaboration = Elaboration();
  EXPECT_EQ(elaboration.rfind("Error related to function parameter no. 2 - 'Maximum Transmission Unit'.", 0), 0u)
      << Error();
  EXPECT_NE(elaboration.find("Entered value 551 is out of allowed range 552..4096"), std::string::npos) << Error();
  // The range check comes before any write, so the log stays empty.
  EXPECT_EQ(Sent(), Lines{});

  ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, VI_FALSE), VI_SUCCESS) << Error();
  // Makes sure the log starts empty, so that the comparison below concerns the MTU call alone.
  ClearLog();
  // Sent as it is; the instrument refuses it and the status check says so.
  EXPECT_EQ(tolvanex_ConfigureMTU(handle_, 551), TOLVANEX_ERROR_INSTRUMENT_STATUS) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:MTU 551"});
}

TEST_F(NetworkTest, QuotesInsideCallerTextAreDoubled) {
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("o'neil.test"), Text("10.0.0.7")), VI_SUCCESS) << Error();
  // This command puts its text in double quotes, so here the double quote is the one doubled. The
  // semicolon inside the quotes is sent as it is and does not separate commands.
  ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("x\"y"), Text("p;w"), 1, 1, 1), VI_SUCCESS) << Error();
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:CONT:DNS:LOC:ADD 'o''neil.test','10.0.0.7'",
                           "CONF:DATA:CONT:FTP:USER:ADD \"x\"\"y\",\"p;w\",ON,ON,ON"}));
  ViChar domains[64], ips[64];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, 4, 64, domains, ips, &count), VI_SUCCESS) << Error();
  // The doubled quote was only for the way to the instrument: the stored name has one, and the
  // catalog returns it that way.
  EXPECT_STREQ(domains, "o'neil.test");
  EXPECT_EQ(count, 1);

  // Through an attribute the engine quotes the same way.
  ClearLog();
  // The delete takes a domain here, while the command table deletes by address. Success also shows
  // that the quoted name matched the stored entry, since the instrument raises an error for an
  // unknown one.
  EXPECT_EQ(tolvanex_DeleteDNSEntry(handle_, Text("o'neil.test")), VI_SUCCESS) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:DNS:LOC:DEL 'o''neil.test'"});
}

TEST_F(NetworkTest, LineFeedsInCallerTextAreRefusedBeforeAnyIo) {
  // A line feed ends the program message; the rest would run as commands.
  EXPECT_EQ(tolvanex_AddDNSEntry(handle_, Text("a.test'\n*RST\n'"), Text("10.0.0.7")), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("x\ny"), Text("pw"), 1, 1, 1), TOLVANEX_ERROR_INVALID_VALUE);
  // The delete sends its text through an attribute and not through a message built by the
  // function, so this covers the second way caller text reaches the instrument.
  EXPECT_EQ(tolvanex_DeleteDNSEntry(handle_, Text("a\n*RST")), TOLVANEX_ERROR_INVALID_VALUE);
  // Checked once for all three calls: not even the harmless first part of a text may be sent.
  EXPECT_EQ(Sent(), Lines{});
}

// Has no SetUp of its own, because the tests need different links and one of them needs no session
// at all.
class KevStateTest : public UnitSession {};

TEST_F(KevStateTest, TimeoutComesBackOnSuccessAndOnFailure) {
  Open(Link::RawSocket);
  // Different from the 30000 passed to the calls below, so a timeout that was not put back is
  // noticed.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 4321), VI_SUCCESS);
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 30000, VI_TRUE), VI_SUCCESS) << Error();
  ViUInt32 timeout = 0;
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 4321u);

  // A state the range table does not hold.
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 30000, 9), kInvalidValue) << Error();
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 3 - 'KEV State'.", 0), 0u) << Error();
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 4321u);

  // The instrument refuses the state.
  script().injectError("SOUR:DATA:CONT:STAT", -221, "Settings conflict");
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 30000, VI_FALSE), kInstrumentStatus) << Error();
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 4321u);
}

TEST_F(KevStateTest, TheCallersTimeoutHoldsForTheSwitch) {
  Open(Link::RawSocket);
  // In milliseconds, and shorter than the delay scripted below, so the call can succeed only if
  // its own 20000 is in force.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  // The status check after the switch answers only after a second: more than
  // the session's timeout, well within the caller's.
  script().completeAfter("*STB?", 1000);
  // The 20000 has to cover the status check as well as the command. If the old timeout came back
  // between the two, the check would give up after 300.
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 20000, VI_TRUE), VI_SUCCESS) << Error();
  ViUInt32 timeout = 0;
  ASSERT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 300u);
  // The counter-check: this function has no timeout parameter, so the same delayed status check
  // runs under the restored 300 and times out. It proves that the delay was real in the call
  // above.
  EXPECT_EQ(tolvanex_ConfigureServiceState(handle_, 0, VI_TRUE), VI_ERROR_TMO) << Error();
}

TEST_F(KevStateTest, AFailedReadOfTheTimeoutEndsItBeforeAnythingIsSent) {
  Open(Link::RawSocket);
  // The VISA session goes away under the driver: the timeout cannot be read.
  ASSERT_EQ(visa::viClose(handle_), VI_SUCCESS);
  // The error from reading the timeout is passed on unchanged. Going on would mean switching
  // without a known timeout to restore.
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 30000, VI_TRUE), VI_ERROR_INV_OBJECT) << Error();
  EXPECT_EQ(Sent(), Lines{});
}

TEST_F(KevStateTest, SimulationTouchesNoTimeout) {
  Open(Link::Simulation);
  // With no instrument behind the session there is no timeout to read or set, and the call must
  // still succeed.
  EXPECT_EQ(tolvanex_ConfigureKEVState(handle_, 30000, VI_TRUE), VI_SUCCESS) << Error();
}

TEST_F(KevStateTest, UnknownSessionFailsWithoutTouchingAnything) {
  // No session is opened in this test, so the handle belongs to nothing. Any negative status will
  // do.
  EXPECT_LT(tolvanex_ConfigureKEVState(0x1234, 30000, VI_TRUE), 0);
}

}  // namespace
}  // namespace tvx::test
