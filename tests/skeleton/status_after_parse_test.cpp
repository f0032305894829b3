// Which grammars are followed by the instrument status check: the quoted-tuple
// list and the fixed-field result are, the simple catalog is not. A size
// check that fails sends nothing at all; failures after the checks name no
// parameter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViStatus kInstrumentStatus = TOLVANEX_ERROR_INSTRUMENT_STATUS;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;

class StatusAfterParseTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
};

// One row of the comparison. `query` carries both the scripted answer and the injected error, so
// each grammar meets the same situation and differs only in the status expected back.
struct GrammarCase {
  const char* name;
  const char* query;
  const char* answer;
  // Calls the function and shows its parsed outputs.
  std::function<ViStatus(ViSession, std::string&)> call;
  ViStatus status;  // with an error queued by the query itself
  // The text `call` must build from the outputs. Counts and numbers start at -1, so an output left
  // unwritten shows up in it.
  const char* outputs;
};

const GrammarCase kGrammarCases[] = {
    {"SimpleCatalog", "SENS:DATA:CONT:IPVS:STAT:PREF:CAT?", "\"fc00:1::/64\",\"fc00:2::/64\"",
     [](ViSession h, std::string& out) {
       ViChar list[64] = {};
       ViInt32 count = -1;
       const ViStatus status = tolvanex_QueryIPv6PrefixesCatalog(h, 0, sizeof list, list, &count);
       out = std::string(list) + "|" + std::to_string(count);
       return status;
     },
     VI_SUCCESS, "fc00:1::/64,fc00:2::/64|2"},
    {"QuotedTuples", "SENS:DATA:CONT:IPVS:MAN:ROUT:CAT?", "\"fc00:9::/64\",\"fc00::1\"",
     [](ViSession h, std::string& out) {
       ViChar prefixes[64] = {}, routers[64] = {};
       ViInt32 count = -1;
       // Each tuple is a prefix and a router, so the two quoted strings of the answer make one
       // entry and the count is 1; the simple catalog above counts each string and gives 2.
       const ViStatus status = tolvanex_QueryIPv6RoutingCatalog(h, 4, 64, prefixes, routers, &count);
       out = std::string(prefixes) + "|" + routers + "|" + std::to_string(count);
       return status;
     },
     kInstrumentStatus, "fc00:9::/64|fc00::1|1"},
    {"FixedFields", "SENS:DATA:CONT:DNS:TEST:RES?", "SUCC,SUCC,FAIL,NONE,NONE,SUCC",
     [](ViSession h, std::string& out) {
       ViInt32 v[6] = {-1, -1, -1, -1, -1, -1};
       const ViStatus status =
           tolvanex_QueryForeignDNSServerDomainTestResults(h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
       // Tokens become numbers here, NONE 0, SUCC 1 and FAIL 2, so the answer
       // SUCC,SUCC,FAIL,NONE,NONE,SUCC reads 112001.
       for (ViInt32 value : v) out += std::to_string(value);
       return status;
     },
     kInstrumentStatus, "112001"},
};

TEST_F(StatusAfterParseTest, AnErrorQueuedByTheQueryIsFoundOnlyAfterListsAndResults) {
  for (const GrammarCase& c : kGrammarCases) {
    script().answer(c.query, c.answer);
    script().injectError(c.query, -200, "Execution error");
    std::string outputs;
    // The catalog row expects VI_SUCCESS although the same error is injected, since that function
    // returns without asking for the instrument's status.
    EXPECT_EQ(c.call(handle_, outputs), c.status) << c.name << ": " << Error();
    EXPECT_EQ(outputs, c.outputs) << c.name << ": the outputs are parsed before the status check";
    ViStatus code = 0;
    ViChar description[256];
    // Error information, status and script are reset before the next row, because an error the
    // catalog row leaves unreported could otherwise be found by the status check of the tuple row.
    tolvanex_GetError(handle_, &code, sizeof description, description);
    tolvanex_ClearStatus(handle_);
    script().clear();
  }
}

TEST_F(StatusAfterParseTest, AFailingSizeCheckSendsNothing) {
  // Static storage lets the captureless lambdas below name these arrays. Outputs may share one
  // array because the calls are expected to be refused before filling any.
  static ViChar a[8], b[8];
  static ViInt32 numbers[2];
  static ViBoolean flags[2];
  // Positions count the session handle as parameter 1, so a buffer size given third is no. 3 and
  // the type 3 given to the prefixes catalog is no. 2. The empty last field is the list of
  // messages expected at the instrument.
  const RefusedCase cases[] = {
      {"DNSEntries", [](ViSession h) { return tolvanex_QueryDNSEntriesCatalog(h, 2, 0, a, b, numbers); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"ApplicationEntries",
       [](ViSession h) { return tolvanex_QueryApplicationEntriesCatalog(h, 2, -1, a, b, numbers, numbers, numbers); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"FTPUsers", [](ViSession h) { return tolvanex_QueryFTPUsersCatalog(h, 2, 0, a, flags, flags, flags, numbers); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"Routing", [](ViSession h) { return tolvanex_QueryIPv6RoutingCatalog(h, 2, 0, a, b, numbers); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"IPv4Addresses", [](ViSession h) { return tolvanex_QueryIPv4AddressesCatalog(h, 0, 0, a, numbers); },
       kInvalidParameter, 3, "Buffer Size", {}},
      {"IPv6PrefixesType", [](ViSession h) { return tolvanex_QueryIPv6PrefixesCatalog(h, 3, 8, a, numbers); },
       kInvalidParameter, 2, "Type", {}},
  };
  ExpectEachRefuses(cases);
}

// Report follows checks, selections, sets and gets only: a failing event,
// composed command or query names no parameter.
TEST_F(StatusAfterParseTest, FailuresOfFireSendAndQueryNameNoParameter) {
  struct Case {
    const char* name;
    const char* failing;
    std::function<ViStatus(ViSession)> call;
  };
  const Case cases[] = {
      {"Fire", "CONF:DATA:CONT:DNS:TEST:STAR", [](ViSession h) { return tolvanex_StartForeignDNSServerDomainTest(h); }},
      {"Send", "CONF:DATA:CONT:DNS:LOC:ADD",
       [](ViSession h) { return tolvanex_AddDNSEntry(h, const_cast<ViChar*>("a"), const_cast<ViChar*>("1")); }},
      {"ListQuery", "SENS:DATA:CONT:DNS:LOC:CAT?",
       [](ViSession h) {
         // The buffers hold the 8 characters announced, so the size check passes and the failure
         // comes from the status check after the query.
         ViChar a[8], b[8];
         ViInt32 count = 0;
         return tolvanex_QueryDNSEntriesCatalog(h, 2, 8, a, b, &count);
       }},
  };
  for (const Case& c : cases) {
    script().injectError(c.failing, -200, "Execution error");
    // Only a header ending in ? needs an answer; "a","1" is one complete tuple, so parsing
    // succeeds and the injected error is what makes the call fail.
    if (std::string(c.failing).back() == '?') script().answer(c.failing, "\"a\",\"1\"");
    EXPECT_EQ(c.call(handle_), kInstrumentStatus) << c.name << ": " << Error();
    EXPECT_EQ(Elaboration().find("Error related to function parameter"), std::string::npos) << c.name << ": " << Error();
    ViStatus code = 0;
    ViChar description[256];
    tolvanex_GetError(handle_, &code, sizeof description, description);
    tolvanex_ClearStatus(handle_);
    script().clear();
  }
}

}  // namespace
}  // namespace tvx::test
