// The attribute access functions: typed set, get and check by identifier and
// the repeated-capability listings, with their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>

#include "attribute_table.h"
#include "attributes.h"
#include "access_fixture.h"
#include "init_fixture.h"
#include "query.h"
#include "special_callbacks.h"
#include "status.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// 552 and 4096 themselves are valid, so the tests use 551 and 4097 as the nearest values that must
// be refused.
constexpr ViUInt32 kMtu = TOLVANEX_ATTR_MTU;                     // INT32, ranged 552..4096, no placeholders
constexpr ViUInt32 kDnsType = TOLVANEX_ATTR_DNS_STYP;            // INT32, discrete 0..3, {DNSServer}
constexpr ViUInt32 kDnsTestStart = TOLVANEX_ATTR_DNS_TEST_STAR;  // EVENT "CONF:DATA:CONT:DNS:TEST:STAR"
constexpr ViUInt32 kIpv4Address = TOLVANEX_ATTR_IPVF_CURR_IPAD;  // STRING read-only "SENS:DATA:CONT:IPVF:CURR:IPAD?"
constexpr ViUInt32 kIpv4Static = TOLVANEX_ATTR_IPVF_STAT_IPAD;   // STRING, double-quoted
// The three placeholders in braces are what the listing tests read back, in this left-to-right
// order.
constexpr ViUInt32 kPublicUser =
    TOLVANEX_ATTR_IMS_SUBS_PUBL;  // "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:PUBL{UserIndex}"
constexpr ViUInt32 kPrefixPool = TOLVANEX_ATTR_IPVS_PREF_POOL;  // BOOLEAN
// The tests need this id to have no attribute behind it; they expect
// TOLVANEX_ERROR_INVALID_ATTRIBUTE for it.
constexpr ViUInt32 kUnknown = 1159999;

// The error information of the session as tolvanex_GetError gives it (and clears it).
std::string GetErrorText(ViSession handle) {
  // The status code is fetched but dropped. Because reading clears the error, a second call after
  // the same failure would not see its text again, so callers keep the result in a string.
  ViStatus code = 0;
  char description[4096] = "";
  tolvanex_GetError(handle, &code, sizeof description, description);
  return description;
}

// Walks the table up to its null terminator, skipping rows with ids below kZrDriverAttributeFirst,
// and returns nullptr when no row matches, so callers must test the result. The predicate is a
// plain function pointer, so a lambda passed here cannot capture anything.
const ZrCoreAttribute* FirstRow(bool (*wanted)(const ZrCoreAttribute&)) {
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row)
    if (static_cast<ViAttr>((*row)->id) >= kZrDriverAttributeFirst && wanted(**row)) return *row;
  return nullptr;
}

using SimulatedAccessTest = SimulatedSessionTest;

// Sets one attribute of each type and reads it back. The MTU is set with a null selector and read
// with an empty one; both must reach the same stored value.
TEST_F(SimulatedAccessTest, EveryTypeGoesInAndComesBack) {
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kMtu, 2000), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 mtu = 0;
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, Text(""), kMtu, &mtu), VI_SUCCESS);
  EXPECT_EQ(mtu, 2000);

  ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, nullptr, kPrefixPool, VI_TRUE), VI_SUCCESS) << ErrorOf(handle_);
  ViBoolean pool = VI_FALSE;
  EXPECT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, kPrefixPool, &pool), VI_SUCCESS);
  EXPECT_EQ(pool, VI_TRUE);

  ASSERT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, kIpv4Static, Text("10.1.2.3")), VI_SUCCESS)
      << ErrorOf(handle_);
  char address[32] = "";
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Static, sizeof address, address), VI_SUCCESS);
  EXPECT_STREQ(address, "10.1.2.3");

  // Picks a REAL64 attribute by its properties instead of by name. Without a range table the test
  // value cannot be refused, and without usercaps a null selector is enough. If the table has no
  // such row, this step is skipped.
  const ZrCoreAttribute* real = FirstRow([](const ZrCoreAttribute& row) {
    return row.dataType == ZR_VAL_REAL64 && row.access == ZR_ACCESS_READ_WRITE && !row.rangeTable && !row.usercaps;
  });
  if (real) {
    // 0.125 is exact in binary floating point, so the comparison after the round trip can be for
    // equality.
    ASSERT_EQ(tolvanex_SetAttributeViReal64(handle_, nullptr, static_cast<ViUInt32>(real->id), 0.125), VI_SUCCESS)
        << ErrorOf(handle_);
    ViReal64 value = 0;
    EXPECT_EQ(tolvanex_GetAttributeViReal64(handle_, nullptr, static_cast<ViUInt32>(real->id), &value), VI_SUCCESS);
    EXPECT_EQ(value, 0.125);
  }

  // In simulation the resource manager's session is the made-up handle.
  ViSession rm = 0;
  EXPECT_EQ(tolvanex_GetAttributeViSession(handle_, nullptr, ZR_ATTR_VISA_RM_SESSION, &rm), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(rm, handle_);
}

TEST_F(SimulatedAccessTest, AStringGetStaysInsideTheCallersBuffer) {
  ASSERT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, kIpv4Static, Text("10.11.12.13")), VI_SUCCESS);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Static, 5, buffer);
  EXPECT_EQ(std::string(buffer), "10.1");
  EXPECT_EQ(buffer[5], '#');

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Static, 0, buffer), VI_SUCCESS);
  EXPECT_EQ(buffer[0], '#') << "bufferSize 0 copies nothing";
  // A null destination is accepted even with a non-zero size, and likewise a null value pointer
  // for a number.
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Static, 64, nullptr), VI_SUCCESS);
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, nullptr), VI_SUCCESS);
}

// The call takes the session as its argument so that the same failing call can be run on a valid
// handle and on an unknown one.
struct FailureCase {
  const char* what;
  ViStatus (*call)(ViSession);
  ViStatus expected;
};

TEST_F(SimulatedAccessTest, FailuresOfTheEngineComeBackUnchanged) {
  // The value cases sit just past the limits: 551 is one below the MTU range, and 4 is one above
  // the last DNS type.
  const FailureCase cases[] = {
      {"unknown id", [](ViSession h) { return tolvanex_SetAttributeViInt32(h, nullptr, kUnknown, 1); },
       TOLVANEX_ERROR_INVALID_ATTRIBUTE},
      {"get unknown id", [](ViSession h) { ViInt32 v; return tolvanex_GetAttributeViInt32(h, nullptr, kUnknown, &v); },
       TOLVANEX_ERROR_INVALID_ATTRIBUTE},
      {"set read-only", [](ViSession h) { return tolvanex_SetAttributeViString(h, nullptr, kIpv4Address, Text("x")); },
       TOLVANEX_ERROR_ATTR_NOT_WRITABLE},
      {"check read-only", [](ViSession h) { return tolvanex_CheckAttributeViString(h, nullptr, kIpv4Address, Text("x")); },
       TOLVANEX_ERROR_ATTR_NOT_WRITABLE},
      {"get write-only", [](ViSession h) { char t[8]; return tolvanex_GetAttributeViString(h, nullptr, kDnsTestStart, 8, t); },
       TOLVANEX_ERROR_ATTR_NOT_READABLE},
      {"not the user's", [](ViSession h) { return tolvanex_SetAttributeViInt32(h, nullptr, ZR_ATTR_OPC_TIMEOUT, 10); },
       TOLVANEX_ERROR_NOT_SUPPORTED},
      {"out of range", [](ViSession h) { return tolvanex_SetAttributeViInt32(h, nullptr, kMtu, 551); },
       TOLVANEX_ERROR_INVALID_VALUE},
      {"not in the table", [](ViSession h) { return tolvanex_CheckAttributeViInt32(h, nullptr, kDnsType, 4); },
       TOLVANEX_ERROR_INVALID_VALUE},
  };
  for (const FailureCase& c : cases) {
    EXPECT_EQ(c.call(handle_), c.expected) << c.what << ": " << ErrorOf(handle_);
    // The session is checked before anything else: whatever error a case gives on the real handle,
    // an unknown handle must give TOLVANEX_ERROR_INVALID_SESSION.
    const ViSession unknown = 0x12345;
    EXPECT_EQ(c.call(unknown), TOLVANEX_ERROR_INVALID_SESSION) << c.what;
  }
  // The elaboration names the attribute.
  tolvanex_ClearError(handle_);
  EXPECT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kMtu, 5000), TOLVANEX_ERROR_INVALID_VALUE);
  const std::string error = GetErrorText(handle_);
  // The text spells the attribute as a base plus an offset, so the 124 belongs to the id of kMtu
  // and must change with it.
  EXPECT_NE(error.find("ZR_SPECIFIC_PUBLIC_ATTR_BASE +124"), std::string::npos) << error;
}

TEST_F(SimulatedAccessTest, ChecksAcceptWhatASetWouldAccept) {
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kDnsType, 3), VI_SUCCESS) << ErrorOf(handle_);
  // The selector names one value of the {DNSServer} placeholder; the null selector in the check
  // before it is accepted too.
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, Text("DNSSecondary"), kDnsType, 0), VI_SUCCESS);
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kMtu, 4096), VI_SUCCESS);
  // The value arrives as a ViSession but is still held to the INT32 range, where 4097 is one too
  // many.
  EXPECT_EQ(tolvanex_CheckAttributeViSession(handle_, nullptr, kMtu, 4097), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(tolvanex_CheckAttributeViReal64(handle_, nullptr, kMtu, 1000.0), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_CheckAttributeViString(handle_, nullptr, kIpv4Static, Text("1.2.3.4")), VI_SUCCESS);
  EXPECT_EQ(tolvanex_CheckAttributeViBoolean(handle_, nullptr, kPrefixPool, VI_TRUE), VI_SUCCESS);
  // A check leaves the stored value alone.
  ViInt32 mtu = 0;
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &mtu), VI_SUCCESS);
  // 1500 is the simulated value before any set. The checks above accepted 4096 and 1000.0 for the
  // same attribute, and either would show here if a check stored its value.
  EXPECT_EQ(mtu, 1500);
}

// A check converts the value to the attribute's type as a set does, and
// never reads beyond the caller's value.
TEST_F(SimulatedAccessTest, ChecksConvertValuesOfAnotherType) {
  // Rounding 551.9 up would give 552 and pass, so the refusal shows that the fraction does not
  // lift the value into range.
  EXPECT_EQ(tolvanex_CheckAttributeViReal64(handle_, nullptr, kMtu, 551.9), TOLVANEX_ERROR_INVALID_VALUE);
  // VI_TRUE counts as the number 1 here, far below 552. In the other direction, the 7 in the next
  // check is accepted for a BOOLEAN.
  EXPECT_EQ(tolvanex_CheckAttributeViBoolean(handle_, nullptr, kMtu, VI_TRUE), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kPrefixPool, 7), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_CheckAttributeViSession(handle_, nullptr, kDnsType, 3), VI_SUCCESS) << ErrorOf(handle_);
  tolvanex_ClearError(handle_);
  // Taken as a string pointer, this number would point at arbitrary memory. The type error must
  // come before any attempt to read text through it.
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kIpv4Static, 0x41414141), TOLVANEX_ERROR_INVALID_TYPE);
  const std::string error = GetErrorText(handle_);
  EXPECT_NE(error.find("Cannot data type cast 'ZR_VAL_INT32' -> 'ZR_VAL_STRING'"), std::string::npos) << error;
  // Text is not parsed into a number, so an empty string and a null one fail alike, with the type
  // error and not a value error.
  EXPECT_EQ(tolvanex_CheckAttributeViString(handle_, nullptr, kMtu, Text("")), TOLVANEX_ERROR_INVALID_TYPE);
  EXPECT_EQ(tolvanex_CheckAttributeViString(handle_, nullptr, kMtu, nullptr), TOLVANEX_ERROR_INVALID_TYPE);
  // Access comes first, whatever the type.
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kIpv4Address, 1), TOLVANEX_ERROR_ATTR_NOT_WRITABLE);
  EXPECT_EQ(tolvanex_CheckAttributeViReal64(handle_, nullptr, ZR_ATTR_OPC_TIMEOUT, 1.0), TOLVANEX_ERROR_NOT_SUPPORTED);
}

TEST_F(SimulatedAccessTest, RepeatedCapabilityIdsInTemplateOrder) {
  char ids[64] = "";
  ASSERT_EQ(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kPublicUser, sizeof ids, ids), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(ids, "IMS,Subscriber,UserIndex");
  // An existing attribute without placeholders has its own error, distinct from that of an id that
  // does not exist.
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kMtu, sizeof ids, ids),
            ZR_ERROR_NOT_REPCAP_ATTRIBUTE);
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kUnknown, sizeof ids, ids),
            TOLVANEX_ERROR_INVALID_ATTRIBUTE);
}

struct BufferSizeCase {
  ViInt32 bufferSize;
  ViStatus expected;
};

TEST_F(SimulatedAccessTest, ListingsCheckTheirBufferSizeAtTheirPosition) {
  // The accepted sizes run from 1 to 64, and the cases take both ends and their outer neighbours.
  // Size 1 has room for the terminator alone and still succeeds, so truncation is not an error.
  const BufferSizeCase cases[] = {{0, TOLVANEX_ERROR_INVALID_PARAMETER}, {1, VI_SUCCESS}, {64, VI_SUCCESS},
                                  {65, TOLVANEX_ERROR_INVALID_PARAMETER}, {-1, TOLVANEX_ERROR_INVALID_PARAMETER}};
  for (const BufferSizeCase& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    // Larger than the largest size tried, so a size of 65 would stay inside the array even if it
    // were accepted.
    char text[128] = "";
    tolvanex_ClearError(handle_);
    EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kPublicUser, c.bufferSize, text), c.expected);
    if (c.expected != VI_SUCCESS) {
      const std::string error = GetErrorText(handle_);
      // Parameters are counted from 1 with the session first, which makes the size the third one
      // here. The names listing takes the capability name before it, so there it is the fourth.
      EXPECT_NE(error.find("Error related to function parameter no. 3 - 'Buffer Size'."), std::string::npos) << error;
    }
    EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("IMS"), c.bufferSize, text),
              c.expected);
    if (c.expected != VI_SUCCESS) {
      const std::string error = GetErrorText(handle_);
      EXPECT_NE(error.find("Error related to function parameter no. 4 - 'Buffer Size'."), std::string::npos) << error;
    }
  }
}

TEST_F(SimulatedAccessTest, RepeatedCapabilityValueNames) {
  char names[64] = "";
  ASSERT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("IMS"), sizeof names, names),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(names, "IMS1,IMS2");
  // Five bytes hold four characters and the terminator, so the list is cut in the middle of the
  // second name and the call still succeeds.
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("Subscriber"), 5, names),
            VI_SUCCESS);
  EXPECT_STREQ(names, "S1,S");
  // "instance" and the made-up name below fail differently: the first is not allowed for this
  // attribute, the second is not a valid capability name.
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("instance"), 64, names),
            ZR_ERROR_REPCAP_NOT_ALLOWED);
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kPublicUser, Text("NoSuchRepCap"), 64, names),
            TOLVANEX_ERROR_INVALID_REPCAP_NAME);
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIdNames(handle_, kMtu, Text("IMS"), 64, names),
            ZR_ERROR_NOT_REPCAP_ATTRIBUTE);
}

TEST_F(SimulatedAccessTest, RepCapNameByIndex) {
  char name[32] = "";
  // The index counts from 0, so 1 gives the second name, IMS2, and 2 is already past the end of
  // the two names.
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("IMS"), 1, sizeof name, name), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(name, "IMS2");
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("IMS"), 2, sizeof name, name),
            ZR_ERROR_INDEX_OUT_OF_RANGE);
  // Index 9 is valid because UserIndex has at least ten values. Four bytes leave room for "Use"
  // and the terminator.
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kPublicUser, Text("UserIndex"), 9, 4, name), VI_SUCCESS);
  EXPECT_STREQ(name, "Use");
  tolvanex_ClearError(handle_);
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kMtu, Text("IMS"), 0, sizeof name, name),
            ZR_ERROR_NOT_REPCAP_ATTRIBUTE);
  const std::string error = GetErrorText(handle_);
  EXPECT_NE(error.find("Attribute has no repCaps allowed (property usercaps is FALSE)"), std::string::npos) << error;
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(0x12345, kPublicUser, Text("IMS"), 0, sizeof name, name),
            TOLVANEX_ERROR_INVALID_SESSION);
}

// SetUp in the base class calls options() through the virtual function, so overriding it is enough
// to open the session with other options.
class UncheckedAccessTest : public SimulatedSessionTest {
  const char* options() const override { return "Simulate=1,RangeCheck=0"; }
};

TEST_F(UncheckedAccessTest, ListingBufferSizesAreNotCheckedWithRangeCheckingOff) {
  char ids[128] = "";
  // 65 is refused with range checking on. The array holds 128 bytes, so the size passed is still
  // true to the buffer.
  EXPECT_EQ(tolvanex_GetAttributeRepeatedCapabilityIds(handle_, kPublicUser, 65, ids), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(ids, "IMS,Subscriber,UserIndex");
  // The same option also turns off the range check of attribute values: 551 is now accepted.
  EXPECT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kMtu, 551), VI_SUCCESS) << ErrorOf(handle_);
}

class TypeMismatchAccessTest : public SimulatedSessionTest {
  const char* options() const override { return "Simulate=1,ReportAttrDataTypeMismatch=1"; }
};

// kMtu is an INT32, so reading it as a ViReal64 is a mismatch, which this session option turns
// into an error.
TEST_F(TypeMismatchAccessTest, AGetOfAnotherTypeIsReported) {
  ViReal64 value = 0;
  EXPECT_EQ(tolvanex_GetAttributeViReal64(handle_, nullptr, kMtu, &value), TOLVANEX_ERROR_INVALID_TYPE);
}

class LockedAccessTest : public SimulatedSessionTest {
  const char* options() const override { return "Simulate=1,MultiThreadLocking=1"; }
};

// The calls leave by different ways: a refused value, an unknown id, an attribute without repeated
// capabilities, and a success. A lock kept by one of them would block the second thread.
TEST_F(LockedAccessTest, EveryPathReleasesTheLock) {
  EXPECT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kMtu, 1), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kUnknown, 1), TOLVANEX_ERROR_INVALID_ATTRIBUTE);
  char name[8];
  EXPECT_EQ(tolvanex_GetAttributeRepCapName(handle_, kMtu, Text("IMS"), 0, sizeof name, name),
            ZR_ERROR_NOT_REPCAP_ATTRIBUTE);
  ViInt32 value = 0;
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &value), VI_SUCCESS);
  // Another thread gets in: nothing above kept the lock.
  auto other = std::async(std::launch::async, [this] {
    ViInt32 mtu = 0;
    return tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &mtu);
  });
  // std::launch::async guarantees a separate thread; a deferred task would report another status
  // here and run on this thread. The time limit turns a blocked call into a failed assertion.
  ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(other.get(), VI_SUCCESS);
}

// On the instrument: what the accessors send.
using InstrumentAccessTest = InstrumentSessionTest;

// A null string for an event means no parameter: the command goes out without a trailing space or
// quotes.
TEST_P(InstrumentAccessTest, AnEventWithoutValueSendsItsCommandAlone) {
  ASSERT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, kDnsTestStart, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  const auto sent = Received();
  ASSERT_FALSE(sent.empty());
  // The log starts empty after init, so the first entry is the command of this set, whatever may
  // follow it.
  EXPECT_EQ(sent.front(), "CONF:DATA:CONT:DNS:TEST:STAR");
}

TEST_P(InstrumentAccessTest, ARepCapSelectionPicksItsToken) {
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, Text("DNSSecondary"), kDnsType, 3), VI_SUCCESS)
      << ErrorOf(handle_);
  const auto sent = Received();
  ASSERT_FALSE(sent.empty());
  // The selector DNSSecondary becomes SEC in the place of {DNSServer}, and the value 3 is sent as
  // the token FOR.
  EXPECT_EQ(sent.front(), "CONF:DATA:CONT:DNS:SEC:STYP FOR");
}

TEST_P(InstrumentAccessTest, AGetQueriesEvenWithoutRoomForTheAnswer) {
  instrument_->script().answer("SENS:DATA:CONT:IPVF:CURR:IPAD?", "\"10.0.0.1\"");
  char buffer[4] = "old";
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, kIpv4Address, 0, buffer), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "old");
  ViInt32 mtu = 0;
  instrument_->script().answer("CONF:DATA:CONT:MTU?", "1400");
  // A null pointer drops the answer but not the query. The next get asks again, which is why the
  // count below is two: the value is not served from the first answer.
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &mtu), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(mtu, 1400);
  const auto sent = Received();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "SENS:DATA:CONT:IPVF:CURR:IPAD?"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "CONF:DATA:CONT:MTU?"), 2);
}

// Covers a refused value and an accepted one; neither may reach the instrument.
TEST_P(InstrumentAccessTest, AFailedCheckSendsNothing) {
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kDnsType, 7), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(handle_, nullptr, kDnsType, 2), VI_SUCCESS) << ErrorOf(handle_);
  // The message after << is evaluated just when the expectation fails, so front() is not called on
  // an empty log.
  EXPECT_TRUE(Received().empty()) << Received().front();
}

TEST_P(InstrumentAccessTest, ANullTextIsSentAsTheEmptyText) {
  using Wanted = bool (*)(const ZrCoreAttribute&);
  // One predicate for each way of writing text: quoted, hexadecimal, and through another callback
  // or none. Rows with usercaps are left out because the set below passes no selector.
  const Wanted kinds[] = {
      [](const ZrCoreAttribute& row) {
        return row.dataType == ZR_VAL_STRING && row.access != ZR_ACCESS_READ_ONLY && !row.usercaps &&
               row.writeCallback == WriteQuotedStringCallback;
      },
      [](const ZrCoreAttribute& row) {
        return row.dataType == ZR_VAL_STRING && row.access != ZR_ACCESS_READ_ONLY && !row.usercaps &&
               row.writeCallback == WriteHexStringCallback;
      },
      [](const ZrCoreAttribute& row) {
        return row.dataType == ZR_VAL_STRING && row.access != ZR_ACCESS_READ_ONLY && !row.usercaps &&
               row.writeCallback != WriteQuotedStringCallback && row.writeCallback != WriteHexStringCallback;
      },
  };
  // Deleting what is not there is an instrument error; only the bytes matter.
  ASSERT_EQ(ZrCoreInt_SetAttributeBoolean(handle_, ZR_ATTR_QUERY_INSTRUMENT_STATUS, VI_FALSE), VI_SUCCESS);
  for (Wanted wanted : kinds) {
    const ZrCoreAttribute* row = FirstRow(wanted);
    if (!row) continue;
    SCOPED_TRACE(row->command);
    // Each round needs its own log, since the check below looks at the first entry.
    instrument_->clearLog();
    EXPECT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, static_cast<ViUInt32>(row->id), nullptr), VI_SUCCESS)
        << ErrorOf(handle_);
    // Handled once this answers.
    ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", nullptr), VI_SUCCESS) << ErrorOf(handle_);
    const auto sent = Received();
    ASSERT_FALSE(sent.empty());
    // rfind from position 0 is a prefix test. The space after the command shows that a parameter
    // position was sent, unlike the bare event command; the form of the empty text after it is not
    // compared.
    EXPECT_EQ(sent.front().rfind(std::string(row->command) + " ", 0), 0u) << sent.front();
  }
}

// Each TEST_P above runs once per link, so the expected commands must be the same on all three
// transports.
INSTANTIATE_TEST_SUITE_P(Transports, InstrumentAccessTest,
                         ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

}  // namespace
}  // namespace tvx::test
