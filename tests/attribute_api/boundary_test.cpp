// The attribute access functions given what a careless or hostile caller or
// instrument hands them: null pointers, buffers of no size, selections that
// name nothing, and answers that are huge or malformed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access_fixture.h"
#include "query.h"
#include "status.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// Calls the attribute accessors with bad sizes, pointers, handles, indexes and selections, and
// with odd instrument answers, then checks the status, the caller's buffer and the commands sent.
// The first three tests run on a simulated session. The others use a scripted instrument over
// three links: the answer is scripted before the getter that asks for it, and sent commands are
// read from the instrument's log. Buffers are filled with '#' first, so a byte that was written
// shows.
constexpr ViUInt32 kMtu = TOLVANEX_ATTR_MTU;                    // INT32 "CONF:DATA:CONT:MTU", ranged
constexpr ViUInt32 kDnsType = TOLVANEX_ATTR_DNS_STYP;           // INT32 "CONF:DATA:CONT:DNS:{DNSServer}:STYP", discrete
constexpr ViUInt32 kPingInterval = TOLVANEX_ATTR_PING_INT;      // REAL64 "CONF:DATA:MEAS{instance}:PING:INT"
constexpr ViUInt32 kPrefixPool = TOLVANEX_ATTR_IPVS_PREF_POOL;  // BOOLEAN "CONF:DATA:CONT:IPVS:PREF:POOL"
constexpr ViUInt32 kIpv4Address = TOLVANEX_ATTR_IPVF_CURR_IPAD;  // STRING read-only "SENS:DATA:CONT:IPVF:CURR:IPAD?"
constexpr ViUInt32 kEpdgKey = TOLVANEX_ATTR_EPDG_AUTH_KEY;       // STRING #H "CONF:DATA:CONT:EPDG:AUTH:KEY"
constexpr ViUInt32 kPublicUser =
    TOLVANEX_ATTR_IMS_SUBS_PUBL;  // "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}"

using SimulatedBoundaryTest = SimulatedSessionTest;

// The override replaces the base class's option string rather than adding to it, so Simulate=1 has
// to stand here too.
class UncheckedBoundaryTest : public SimulatedSessionTest {
  const char* options() const override { return "Simulate=1,RangeCheck=0"; }
};

struct ListingCase {
  const char* what;
  ViInt32 bufferSize;
  bool withBuffer;
};

// With range checking off nothing stops a size below one or a null buffer
// before the copy: the listings must still write nothing.
TEST_F(UncheckedBoundaryTest, ListingsWithoutRoomWriteNothing) {
  const ListingCase cases[] = {
      {"size 0", 0, true}, {"size -1", -1, true}, {"size min", INT32_MIN, true}, {"null buffer", 64, false}};
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.what);
    char buffer[8];
    // Looking at buffer[0] catches even a lone terminator, which would turn that '#' into a zero
    // byte.
    std::memset(buffer, '#', sizeof buffer);
    // In the null row the array is not passed at all; that row tests that the calls return instead
    // of writing through the pointer.
    char* out = c.withBuffer ? buffer : nullptr;
    EXPECT_LT(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kPublicUser, c.bufferSize, out), 0);
    EXPECT_EQ(buffer[0], '#');
    tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("IMS"), c.bufferSize, out);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_LT(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("IMS"), 0, c.bufferSize, out), 0);
    EXPECT_EQ(buffer[0], '#');
  }
}

TEST_F(SimulatedBoundaryTest, RepCapLookupsRefuseWhatNamesNothing) {
  char buffer[64] = "";
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, nullptr, 0, sizeof buffer, buffer),
            TOLVANEX_ERROR_NULL_POINTER);
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text(""), 0, sizeof buffer, buffer),
            TOLVANEX_ERROR_NULL_POINTER);
  // Both ends of the index range are tried: -1 lies just below the first index, and INT32_MAX
  // would overflow any code that adds one before comparing.
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("IMS"), -1, sizeof buffer, buffer),
            ZR_ERROR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("IMS"), INT32_MAX, sizeof buffer, buffer),
            ZR_ERROR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, nullptr, sizeof buffer, buffer),
            TOLVANEX_ERROR_NULL_POINTER);
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, 1159999, Text("IMS"), sizeof buffer, buffer),
            TOLVANEX_ERROR_INVALID_ATTRIBUTE);
  // A handle that was never given out, with sizes in and out of range.
  for (ViInt32 size : {ViInt32{64}, ViInt32{0}}) {
    SCOPED_TRACE(size);
    std::memset(buffer, '#', sizeof buffer);
    // With size 0 both the handle and the size are wrong. Which one is reported is left open, so
    // any negative status will do.
    EXPECT_LT(tolvanex_GetAttributeRepeatedCapabilityIds(0x12345, kPublicUser, size, buffer), 0);
    EXPECT_LT(tolvanex_GetAttributeRepeatedCapabilityIdNames(0x12345, kPublicUser, Text("IMS"), size, buffer), 0);
    EXPECT_EQ(buffer[0], '#');
  }
}

// A value far beyond every text limit is stored and read back cut to the buffer.
TEST_F(SimulatedBoundaryTest, AHugeTextComesBackCutToTheBuffer) {
  const std::string huge(1 << 20, 'q');
  ASSERT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, 1150005, Text(huge.c_str())), VI_SUCCESS)
      << ErrorOf(handle_);
  // One byte more than the size passed below: 16 leaves room for 15 characters and the terminator
  // at index 15, so index 16 is a guard.
  char buffer[17];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, 1150005, 16, buffer), VI_SUCCESS);
  EXPECT_EQ(std::string(buffer), std::string(15, 'q'));
  EXPECT_EQ(buffer[16], '#');
  std::memset(buffer, '#', sizeof buffer);
  // A negative size is no error for this getter, unlike tolvanex_GetAttributeRepeatedCapabilityIds
  // above, which must report failure for -1.
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, 1150005, -1, buffer), VI_SUCCESS);
  EXPECT_EQ(buffer[0], '#') << "no room is no copy";
}

// On the instrument: answers the driver did not ask for.
using InstrumentBoundaryTest = InstrumentSessionTest;

TEST_P(InstrumentBoundaryTest, AHugeTextAnswerIsCutToTheCallersBuffer) {
  // 3u << 20 is 3,145,728 characters, of which the caller's 8 bytes hold 7 and a terminator.
  script().answerRepeat("SENS:DATA:CONT:IPVF:CURR:IPAD?", 3u << 20, 'x');
  char buffer[9];
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Address, 8, buffer), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(std::string(buffer), std::string(7, 'x'));
  EXPECT_EQ(buffer[8], '#');
  // The session still talks: nothing of the long answer is left behind.
  ViInt32 mtu = 0;
  // A leftover 'x' would be taken as the start of this answer. Since mtu begins at 0, reading 1400
  // shows that the new answer arrived whole.
  script().answer("CONF:DATA:CONT:MTU?", "1400");
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &mtu), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(mtu, 1400);
}

struct MalformedCase {
  const char* what;
  const char* query;
  const char* answer;
  // A plain function pointer takes lambdas without captures, so one table can mix integer, real,
  // boolean and string getters. The value read is dropped.
  ViStatus (*get)(ViSession);
  // True asks for a negative status, false for zero or above, so a warning also passes.
  bool fails;
};

TEST_P(InstrumentBoundaryTest, MalformedAnswersFailOrReadSafely) {
  // The getters pass a null selection, so the queries carry first values: PRIM for {DNSServer},
  // MEAS1 for {instance}. A discrete attribute fails on a token its table does not list. Numbers
  // must not fail, even when the answer exceeds the 32-bit limit of 2147483647 or, as 1e99999
  // does, the range of a double.
  const MalformedCase cases[] = {
      {"unknown token", "CONF:DATA:CONT:DNS:PRIM:STYP?", "BOGUS",
       [](ViSession h) { ViInt32 v = 0; return tolvanex_GetAttributeViInt32(h, nullptr, kDnsType, &v); }, true},
      {"empty token", "CONF:DATA:CONT:DNS:PRIM:STYP?", "",
       [](ViSession h) { ViInt32 v = 0; return tolvanex_GetAttributeViInt32(h, nullptr, kDnsType, &v); }, true},
      {"letters for a number", "CONF:DATA:CONT:MTU?", "abc",
       [](ViSession h) { ViInt32 v = 0; return tolvanex_GetAttributeViInt32(h, nullptr, kMtu, &v); }, false},
      {"huge number", "CONF:DATA:CONT:MTU?", "99999999999999999999999",
       [](ViSession h) { ViInt32 v = 0; return tolvanex_GetAttributeViInt32(h, nullptr, kMtu, &v); }, false},
      {"real overflow", "CONF:DATA:MEAS1:PING:INT?", "1e99999",
       [](ViSession h) { ViReal64 v = 0; return tolvanex_GetAttributeViReal64(h, nullptr, kPingInterval, &v); }, false},
      {"boolean word", "CONF:DATA:CONT:IPVS:PREF:POOL?", "MAYBE",
       [](ViSession h) { ViBoolean v = 0; return tolvanex_GetAttributeViBoolean(h, nullptr, kPrefixPool, &v); }, false},
      {"#H without digits", "CONF:DATA:CONT:EPDG:AUTH:KEY?", "#H",
       [](ViSession h) { char t[8]; return tolvanex_GetAttributeViString(h, nullptr, kEpdgKey, sizeof t, t); }, false},
      {"lone quote", "CONF:DATA:CONT:EPDG:AUTH:KEY?", "\"",
       [](ViSession h) { char t[8]; return tolvanex_GetAttributeViString(h, nullptr, kEpdgKey, sizeof t, t); }, false},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    script().answer(c.query, c.answer);
    const ViStatus status = c.get(handle_);
    if (c.fails) EXPECT_LT(status, 0) << ErrorOf(handle_);
    else EXPECT_GE(status, 0) << ErrorOf(handle_);
    // Drops the error a failing row leaves, so the next row starts without it.
    tolvanex_ClearError(handle_);
  }
}

struct SelectionCase {
  const char* selection;
  const char* sent;
};

// Items that name no value of a placeholder's repCap leave it at its first
// value, however long or empty they are.
TEST_P(InstrumentBoundaryTest, SelectionsThatNameNoValueSelectTheFirst) {
  // Both strings have to live as long as the table, which keeps bare pointers from c_str().
  const std::string huge(100000, 'S');
  const std::string hugeItem = "IMS2," + std::string(5000, 'S') + ",UserIdx10";
  // In the first row S5 gives SUBS5 and UserIdx10 gives PUBL10. In the last row the 5000-letter
  // item matches nothing, so SUBS falls back to 1 while IMS2 and PUBL10 still apply. For IMS1,IMS2
  // the second item does not replace the first.
  const SelectionCase cases[] = {
      {"IMS2,S5,UserIdx10", "CONF:DATA:CONT:IMS2:SUBS5:PUBL10 \"sip:a@b\""},
      {"IMS3", "CONF:DATA:CONT:IMS1:SUBS1:PUBL1 \"sip:a@b\""},
      {"IMS1,IMS2", "CONF:DATA:CONT:IMS1:SUBS1:PUBL1 \"sip:a@b\""},
      {",,,,", "CONF:DATA:CONT:IMS1:SUBS1:PUBL1 \"sip:a@b\""},
      {huge.c_str(), "CONF:DATA:CONT:IMS1:SUBS1:PUBL1 \"sip:a@b\""},
      {hugeItem.c_str(), "CONF:DATA:CONT:IMS2:SUBS1:PUBL10 \"sip:a@b\""},
  };
  // Keeps instrument errors from failing the sets, which are judged by the bytes sent.
  ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, nullptr, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_FALSE), VI_SUCCESS);
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(std::string(c.selection).substr(0, 40));
    // Without an empty log, sent.front() would still be the command of an earlier row.
    instrument_->clearLog();
    ASSERT_EQ(tolvanex_SetAttributeViString(handle_, Text(c.selection), kPublicUser, Text("sip:a@b")), VI_SUCCESS)
        << ErrorOf(handle_);
    // Handled once this answers.
    ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", nullptr), VI_SUCCESS) << ErrorOf(handle_);
    const auto sent = Received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), c.sent);
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, InstrumentBoundaryTest,
                         ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

}  // namespace
}  // namespace tvx::test
