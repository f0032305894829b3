// The network functions at the C boundary: null pointers, sizes of 0 or
// below, and huge or malformed instrument responses. None of them may crash,
// hang or write past the sizes the caller gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io_primitives.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kIndexOutOfRange = TOLVANEX_ERROR_INDEX_OUT_OF_RANGE;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;
// Fill byte for caller buffers. A write of this same character would go unnoticed, so none of the
// scripted responses here contains a capital X.
constexpr char kUntouched = 'X';

// The driver takes text as a non-const ViChar pointer. Casting a literal is valid only as long as
// the called function reads the text, because writing to a string literal is undefined.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// A caller buffer with guard bytes after the size the caller gives.
struct Guarded {
  static constexpr size_t kGuard = 16;
  // Inside the initializer list size means the parameter, so bytes can be built before the member
  // size is set. Guarded(0) still owns 16 bytes, so data() points at real memory and a stray write
  // can be seen.
  explicit Guarded(size_t size) : bytes(size + kGuard, kUntouched), size(size) {}
  ViChar* data() { return bytes.data(); }
  // strnlen stops at the caller's size, so a missing terminator gives exactly size characters
  // instead of running on into the guard.
  std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), size)); }
  bool guardIntact() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kUntouched) return false;
    return true;
  }
  // Stricter than guardIntact: it covers the usable part too, so even a lone terminator at index 0
  // counts as a write.
  bool untouched() const {
    for (char c : bytes)
      if (c != kUntouched) return false;
    return true;
  }
  std::vector<ViChar> bytes;
  // The size passed to the driver; bytes.size() is 16 more.
  size_t size;
};

class BoundaryTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
  void Answer(const std::string& query, const std::string& text) { script().answer(query, text); }
  // ASSERT_EQ leaves only this helper when it fails. The calling test is marked as failed but
  // keeps running.
  void RangeCheckOff() {
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, VI_FALSE), VI_SUCCESS)
        << Error();
  }
};

TEST_F(BoundaryTest, NullCallerTextIsSentAsTheEmptyString) {
  struct Case {
    const char* name;
    std::function<ViStatus(ViSession)> call;
    const char* sent;
  };
  const Case cases[] = {
      {"AddDNSEntry", [](ViSession h) { return tolvanex_AddDNSEntry(h, nullptr, nullptr); },
       "CONF:DATA:CONT:DNS:LOC:ADD '',''"},
      {"FTPUserAdd", [](ViSession h) { return tolvanex_ConfigureFTPUserAdd(h, nullptr, nullptr, 0, 0, 0); },
       "CONF:DATA:CONT:FTP:USER:ADD \"\",\"\",OFF,OFF,OFF"},
      {"IPv6RoutingAdd", [](ViSession h) { return tolvanex_ConfigureIPv6RoutingAdd(h, nullptr, nullptr); },
       "CONF:DATA:CONT:IPVS:MAN:ROUT:ADD '',''"},
      {"IPv4GatewayAddress", [](ViSession h) { return tolvanex_ConfigureIPv4GatewayAddress(h, nullptr); },
       "CONF:DATA:CONT:IPVF:STAT:GIP \"\""},
      {"ForeignDNSServerDomainTest", [](ViSession h) { return tolvanex_ConfigureForeignDNSServerDomainTest(h, nullptr); },
       "CONF:DATA:CONT:DNS:TEST:DOM ''"},
  };
  for (const Case& c : cases) {
    // Drops the previous round's messages, including its *CLS, so that Sent() holds only what this
    // call wrote.
    ClearLog();
    c.call(handle_);  // the emulator may refuse an empty entry; what matters is what was sent
    // Compares the whole log, so an additional command fails the case as well as a wrong text.
    EXPECT_EQ(Sent(), (Lines{c.sent})) << c.name << ": " << Error();
    // A refused empty entry leaves an error in the instrument. Without clearing it, the next
    // case's status check could report it.
    ASSERT_EQ(ZrCore_Write(handle_, "*CLS"), VI_SUCCESS);
  }
}

TEST_F(BoundaryTest, NullOutputsOfGettersAreSkipped) {
  // Each query gets an answer of the right form, a token for the LAN status and quoted text for
  // the addresses, so a failure here can only come from the null outputs.
  Answer("SENS:DATA:CONT:LAN:KEV:STAT?", "CONN");
  for (const char* query : {"SENS:DATA:CONT:IPVF:CURR:IPAD?", "SENS:DATA:CONT:IPVF:CURR:SMAS?",
                            "SENS:DATA:CONT:IPVF:CURR:GIP?", "SENS:DATA:CONT:IPVS:CURR:IPAD?",
                            "SENS:DATA:CONT:IPVS:CURR:DRO?", "SENS:DATA:CONT:DNS:CURR:IPVF:PRIM:ADDR?",
                            "SENS:DATA:CONT:DNS:CURR:IPVS:PRIM:ADDR?"})
    Answer(query, "\"x\"");
  struct Case {
    const char* name;
    std::function<ViStatus(ViSession)> call;
  };
  const Case cases[] = {
      {"LANStatus", [](ViSession h) { return tolvanex_QueryLANStatus(h, nullptr); }},
      {"IPv4NetworkSettings",
       [](ViSession h) { return tolvanex_QueryIPv4NetworkSettings(h, 32, nullptr, nullptr, nullptr); }},
      {"IPv6LANSettings", [](ViSession h) { return tolvanex_QueryIPv6LANSettings(h, 32, nullptr, nullptr); }},
      {"DNSServerSettings", [](ViSession h) { return tolvanex_QueryDNSServerSettings(h, 0, 32, nullptr, nullptr); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(handle_), VI_SUCCESS) << c.name << ": " << Error();
}

TEST_F(BoundaryTest, StringGettersBelowSizeOneWriteNothing) {
  for (const char* query : {"SENS:DATA:CONT:IPVF:CURR:IPAD?", "SENS:DATA:CONT:IPVF:CURR:SMAS?",
                            "SENS:DATA:CONT:IPVF:CURR:GIP?"})
    Answer(query, "\"10.0.0.5\"");
  for (ViInt32 size : {0, -1, -100}) {
    Guarded a(0), m(0), g(0);
    // VISA errors are negative, so this accepts success as well as positive completion codes. The
    // point of the test is the buffers, not the exact status.
    EXPECT_GE(tolvanex_QueryIPv4NetworkSettings(handle_, size, a.data(), m.data(), g.data()), 0)
        << size << ": " << Error();
    EXPECT_TRUE(a.untouched()) << size;
    EXPECT_TRUE(m.untouched()) << size;
    EXPECT_TRUE(g.untouched()) << size;
  }
}

TEST_F(BoundaryTest, CatalogsBelowSizeOneWithRangeCheckingOffWriteNothing) {
  // With checking on, a bad size may be refused before any buffer is looked at. Switching it off
  // lets 0 and -1 reach the code that fills the buffers.
  RangeCheckOff();
  // Both lists get an entry, so there is something the driver could wrongly write.
  ASSERT_EQ(tolvanex_ConfigureIPv4AddressAdd(handle_, Text("10.1.1.1")), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("a.test"), Text("10.0.0.1")), VI_SUCCESS) << Error();
  for (ViInt32 size : {0, -1}) {
    Guarded list(0), domains(0), ips(0);
    ViInt32 count = -7;
    EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, size, list.data(), &count), VI_SUCCESS) << Error();
    EXPECT_TRUE(list.untouched()) << size;
    // Set back so that the check below sees the DNS query's count and not one left by the address
    // query.
    count = -7;
    EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, 4, size, domains.data(), ips.data(), &count), VI_SUCCESS)
        << Error();
    EXPECT_TRUE(domains.untouched()) << size;
    EXPECT_TRUE(ips.untouched()) << size;
    // One entry exists and the array size allows four, yet with no room for text the pair query
    // reports none.
    EXPECT_EQ(count, 0) << size;
  }
}

TEST_F(BoundaryTest, NullCatalogListFailsWithoutWriting) {
  ASSERT_EQ(tolvanex_ConfigureIPv4AddressAdd(handle_, Text("10.1.1.1")), VI_SUCCESS) << Error();
  // Any error code will do. What matters is that the null list neither crashes the call nor, as
  // the next query shows, spoils the session.
  EXPECT_LT(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, 32, nullptr, nullptr), 0);
  // The session is still usable.
  ViChar list[32];
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, sizeof list, list, &count), VI_SUCCESS) << Error();
  EXPECT_EQ(count, 1);
}

TEST_F(BoundaryTest, NegativeArraySizeReadsNoEntry) {
  ASSERT_EQ(tolvanex_AddDNSEntry(handle_, Text("a.test"), Text("10.0.0.1")), VI_SUCCESS) << Error();
  Guarded domains(16), ips(16);
  ViInt32 count = -7;
  EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, -3, 16, domains.data(), ips.data(), &count), VI_SUCCESS)
      << Error();
  // An untouched buffer would read as sixteen X characters, so the empty text proves that a
  // terminator was written at index 0. That differs from a buffer size below one, where nothing
  // may be written.
  EXPECT_EQ(domains.text(), "");
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(domains.guardIntact());
}

// Many entries, far more than any caller buffer holds.
std::string ManyEntries(int entries, bool pairs) {
  std::string text;
  for (int i = 0; i < entries; ++i) {
    if (i) text += ',';
    text += "\"host" + std::to_string(i) + ".test\"";
    // The index is spread over the last two octets so that they stay within 0 to 255: entry 300
    // becomes 10.0.1.44.
    if (pairs) text += ",\"10.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + "\"";
  }
  return text;
}

struct ResponseCase {
  const char* name;
  std::string response;
  // Limits the number of entries, not bytes; the buffer size is the same for all rows.
  ViInt32 arraySize;
  ViStatus status;
  const char* domains;  // null: not checked; not written after a failure
  const char* ips;
  ViInt32 count;  // kAnyCount: not checked
};

// Cannot be mistaken for a real count or for the -7 that count starts with.
constexpr ViInt32 kAnyCount = -100;

TEST_F(BoundaryTest, MalformedAndHugeListResponses) {
  // The huge rows differ only in array size: 100000 lets all 30000 entries be counted, 2 stops the
  // count at 2, and the text is cut the same way in both. A lone open quote is an error that
  // leaves count at -7, while an open quote on the last field of a full pair is accepted. The
  // embedded NUL needs the explicit length 9, since a plain literal would end at the NUL.
  const ResponseCase cases[] = {
      {"Huge", ManyEntries(30000, true), 100000, VI_SUCCESS, "host0.test,host1", "10.0.0.0,10.0.0.1", 30000},
      {"HugeCutByArraySize", ManyEntries(30000, true), 2, VI_SUCCESS, "host0.test,host1", "10.0.0.0,10.0.0.1", 2},
      {"UnterminatedQuote", "\"abc", 8, kResponseIncorrect, nullptr, nullptr, -7},
      {"UnterminatedLastField", "\"a\",\"b", 8, VI_SUCCESS, "a", "b", 1},
      {"OnlySeparators", ",,,\n,,\n", 8, VI_SUCCESS, "", "", 0},
      {"OnlyQuotes", "\"\"\"\",\"\"", 8, VI_SUCCESS, "", "", 0},
      // Whatever the text layer makes of a NUL, the caller's buffers stay whole.
      {"EmbeddedNul", std::string("\"a\"\0x,\"b\"", 9), 8, VI_SUCCESS, nullptr, nullptr, kAnyCount},
  };
  for (const ResponseCase& c : cases) {
    // The same query is scripted again for each row, and the new answer has to take the place of
    // the last one.
    Answer("SENS:DATA:CONT:DNS:LOC:CAT?", c.response);
    Guarded domains(17), ips(18);
    ViInt32 count = -7;
    EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, c.arraySize, 17, domains.data(), ips.data(), &count),
              c.status)
        << c.name << ": " << Error();
    // A null domains with a success status falls through both branches, which leaves only the
    // guards to check.
    if (c.domains) {
      EXPECT_EQ(domains.text(), c.domains) << c.name;
      EXPECT_EQ(ips.text(), std::string(c.ips).substr(0, 16)) << c.name;
    } else if (c.status != VI_SUCCESS) {
      EXPECT_TRUE(domains.untouched()) << c.name;
    }
    if (c.count != kAnyCount) {
      EXPECT_EQ(count, c.count) << c.name;
    }
    EXPECT_TRUE(domains.guardIntact()) << c.name;
    EXPECT_TRUE(ips.guardIntact()) << c.name;
  }
}

TEST_F(BoundaryTest, HugeSimpleCatalogIsCutToTheBuffer) {
  Answer("SENS:DATA:CONT:IPVF:STAT:ADDR:CAT?", ManyEntries(50000, false));
  Guarded list(12);
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, 12, list.data(), &count), VI_SUCCESS) << Error();
  // Twelve bytes hold eleven characters and the terminator. "host0.test," is exactly eleven, so
  // the cut falls right after the separator and the comma stays.
  EXPECT_EQ(list.text(), "host0.test,");
  // This count covers the whole response, not just the entries that fit in the buffer.
  EXPECT_EQ(count, 50000);
  EXPECT_TRUE(list.guardIntact());
}

TEST_F(BoundaryTest, HugeFieldsOfResultsAndApplicationEntries) {
  Answer("SENS:DATA:CONT:DNS:TEST:RES?", std::string(100000, 'S') + ",SUCC,SUCC,SUCC,SUCC,SUCC");
  ViInt32 v[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            kResponseIncorrect);
  // The long first field is no known token, so the call stops there and leaves its output alone.
  EXPECT_EQ(v[0], -1);

  Answer("SENS:DATA:CONT:DNS:ASER:CAT?", "\"" + std::string(100000, 'n') + "\",\"d\",TCP,5060");
  Guarded names(8), domains(8);
  ViInt32 protocols[1] = {-1}, ports[1] = {-1}, count = -1;
  EXPECT_EQ(tolvanex_QueryApplicationEntriesCatalog(handle_, 1, 8, names.data(), domains.data(), protocols, ports,
                                                    &count),
            VI_SUCCESS)
      << Error();
  // Only the name is cut, to seven characters plus the terminator. The fields after it in the
  // response are still read correctly, down to the port.
  EXPECT_EQ(names.text(), "nnnnnnn");
  EXPECT_EQ(protocols[0], 1);
  EXPECT_EQ(ports[0], 5060);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(names.guardIntact());
}

// With range checking off the checks are skipped: a value outside a token
// list or a repCap never reads past it.
TEST_F(BoundaryTest, ValuesOutsideTheirListsWithRangeCheckingOff) {
  RangeCheckOff();
  // A bad server or service fails as an index out of range, a bad protocol as an invalid
  // parameter. 0x7FFFFFFF is the largest ViInt32, so it also covers an index far past the end.
  // Each row names the parameter position and name the error must report.
  const RefusedCase cases[] = {
      {"DNSServerNegative", [](ViSession h) { return tolvanex_ConfigureDNSType(h, -1, 1); }, kIndexOutOfRange,
       2, "DNS Server", {}},
      {"ForeignDNSServerHuge",
       [](ViSession h) { return tolvanex_ConfigureForeignDNSServer(h, 0x7FFFFFFF, Text("1.2.3.4"), Text("::1")); },
       kIndexOutOfRange, 2, "DNS Server", {}},
      {"ServiceNegative", [](ViSession h) { return tolvanex_ConfigureServiceState(h, -1, VI_TRUE); },
       kIndexOutOfRange, 2, "Service", {}},
      {"ProtocolOutsideTheList",
       [](ViSession h) { return tolvanex_AddApplicationEntry(h, Text("a"), Text("b"), -5, 80); }, kInvalidParameter,
       4, "Protocol", {}},
  };
  ExpectEachRefuses(cases);
}

}  // namespace
}  // namespace tvx::test
