// The repCap and range-table operations that go through a session: the
// registered table, its reuse rule, the attribute-level lookups and the
// long-response option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes.h"
#include "range_tables.h"
#include "rangetable.h"
#include "repcap.h"
#include "repcap_table.h"
#include "lifecycle.h"
#include "session.h"
#include "status.h"
#include "table_test_support.h"

namespace {

// A few of the driver's attribute rows, enough for the lookups by id.
const ZrCoreAttribute kDnsType = {.id = 1150054, .rangeTable = &rtContDnsStyp,
                                  .command = "CONF:DATA:CONT:DNS:{DNSServer}:STYP", .usercaps = VI_TRUE};
// Has neither placeholders nor usercaps, so repCap queries on it are refused and a selection
// leaves its command unchanged.
const ZrCoreAttribute kMtu = {.id = 1150124, .rangeTable = &rtContMtu, .command = "CONF:DATA:CONT:MTU",
                              .defaultInt32 = 1500};
const ZrCoreAttribute kSubscriberAlgorithm = {.id = 1150200, .rangeTable = &rtContImsSubsAuthAlg,
                                              .command = "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG",
                                              .usercaps = VI_TRUE};
// Has a placeholder but leaves usercaps at zero, to show that the flag and not the braces decides
// about substitution.
const ZrCoreAttribute kBraces = {.id = 1150201, .command = "CONF:DATA:CONT:IMS{IMS}:SUS"};

// Puts the engine's own rows first and the test rows after them, so both can be reached by id. The
// rows live outside this function, so the pointers stay valid when it returns.
std::vector<const ZrCoreAttribute*> TestTable() {
  std::vector<const ZrCoreAttribute*> table;
  // The loop variable has to be a reference; with a copy, the address of a loop local would be
  // stored.
  for (const ZrCoreAttribute& row : kZrEngineAttributes) table.push_back(&row);
  for (const ZrCoreAttribute* row : {&kDnsType, &kMtu, &kSubscriberAlgorithm, &kBraces}) table.push_back(row);
  // The null pointer marks the end, since session creation is given only data() and no length.
  table.push_back(nullptr);
  return table;
}

// Each test gets its own session with the driver's repCaps already registered. Registering again
// therefore needs reuseSession, or the first table to be gone.
class SessionTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<const ZrCoreAttribute*> table = TestTable();
    // No session exists until this succeeds, so its error is read without a handle; later ones are
    // read through handle_.
    ASSERT_EQ(VI_SUCCESS, ZrCore_CreateSession("TCPIP::tables::INSTR", "tolvanex", "Simulate=1", table.data(),
                                               ZrSessionDefaults{}, &handle_))
        << TakeError().elaboration;
    ASSERT_EQ(VI_SUCCESS, ZrCore_BuildRepCapTable(handle_, kDriverRepCaps)) << TakeError(handle_).elaboration;
    TakeError(handle_);
  }
  // googletest calls this even if SetUp stopped at a failed assertion, in which case handle_ may
  // still be 0.
  void TearDown() override { ZrCore_DisposeSession(handle_); }

  // Reads the row count that registration leaves in an attribute. The preset -1 keeps a read that
  // stores nothing from looking like an empty table, whose count is 0.
  ViInt32 RegisteredCount() {
    ViInt32 count = -1;
    EXPECT_EQ(VI_SUCCESS, ZrCoreInt_GetAttributeInt32(handle_, ZR_ATTR_CHANNEL_COUNT, &count));
    return count;
  }
  ZrSession* Session() { return ZrCoreInt_Session(handle_); }

  ViSession handle_ = 0;
};

TEST_F(SessionTablesTest, RegistrationCountsTheRows) {
  EXPECT_EQ(19, RegisteredCount());
  ASSERT_NE(nullptr, Session()->repCaps);
  EXPECT_EQ(19u, Session()->repCaps->entries.size());
}

TEST_F(SessionTablesTest, RegisteringTwiceNeedsReuse) {
  const ZrCoreRepCap two[] = {{.name = "A", .valueNames = "a1", .commands = "1"},
                              {.name = "B", .valueNames = "b1,b2", .commands = "1,2"},
                              {}};
  EXPECT_EQ(ZR_ERROR_REPCAP_TABLE_EXISTS, ZrCore_BuildRepCapTable(handle_, two));
  const RecordedError error = TakeError(handle_);
  EXPECT_EQ(Hex(ZR_ERROR_REPCAP_TABLE_EXISTS), Hex(error.primary));
  EXPECT_EQ("", error.elaboration);
  EXPECT_EQ(19, RegisteredCount()) << "the first table stays";

  // With reuse on, the new table takes the place of the old one: the count becomes 2, not 21, and
  // IMS can no longer be found.
  Session()->reuseSession = VI_TRUE;
  EXPECT_EQ(VI_SUCCESS, ZrCore_BuildRepCapTable(handle_, two));
  EXPECT_EQ(2, RegisteredCount());
  ViInt32 count = 0;
  EXPECT_EQ(VI_SUCCESS, ZrCore_GetRepCapValueCount(handle_, "B", &count));
  EXPECT_EQ(2, count);
  EXPECT_EQ(ZR_ERROR_INVALID_REPCAP_NAME, ZrCore_GetRepCapValueCount(handle_, "IMS", &count));
}

TEST_F(SessionTablesTest, EmptyRegistrationLeavesNoTable) {
  Session()->reuseSession = VI_TRUE;
  // Holds just the end row, so there is nothing to register. The call still succeeds, and the
  // session is left with a null table pointer instead of an empty table.
  const ZrCoreRepCap none[] = {{}};
  EXPECT_EQ(VI_SUCCESS, ZrCore_BuildRepCapTable(handle_, none));
  EXPECT_EQ(nullptr, Session()->repCaps);
  EXPECT_EQ(0, RegisteredCount());
  const ZrRepCapEntry* entry = nullptr;
  EXPECT_EQ(ZR_ERROR_INVALID_REPCAP_NAME, FindRepCap(handle_, "IMS", &entry));
  EXPECT_EQ("FindRepCap: repCapNameId 'IMS' not found", TakeError(handle_).elaboration);

  // Without a table nothing stands in the way of a first registration.
  Session()->reuseSession = VI_FALSE;
  EXPECT_EQ(VI_SUCCESS, ZrCore_BuildRepCapTable(handle_, kDriverRepCaps));
  EXPECT_EQ(19, RegisteredCount());
}

TEST_F(SessionTablesTest, FreeAndUnknownHandles) {
  // TearDown still disposes of the session afterwards, so disposal has to cope with a table that
  // is already gone.
  EXPECT_EQ(VI_SUCCESS, ZrCoreInt_FreeRepCapTable(handle_));
  EXPECT_EQ(nullptr, Session()->repCaps);
  const ZrRepCapEntry* entry = nullptr;
  // An unknown handle is reported as such, ahead of any question about the name or the table.
  EXPECT_EQ(ZR_ERROR_INVALID_SESSION, FindRepCap(0x1234, "IMS", &entry));
  EXPECT_EQ(ZR_ERROR_INVALID_SESSION, ZrCore_BuildRepCapTable(0x1234, kDriverRepCaps));
  EXPECT_EQ(ZR_ERROR_INVALID_SESSION, ZrCoreInt_FreeRepCapTable(0x1234));
}

struct ValueCountCase {
  const char* name;
  ViStatus status;
  // Stays at the preset -1 where the call fails, which shows that the output is left alone.
  ViInt32 count;
};

TEST_F(SessionTablesTest, ValueCount) {
  const ValueCountCase cases[] = {
      {"instance", 0, 16}, {"IPerfInstance", 0, 8}, {"IMS", 0, 2}, {"VirtualSubscriber", 0, 20},
      {"RAN", 0, 4},       {"Bogus", ZR_ERROR_INVALID_REPCAP_NAME, -1}, {"", ZR_ERROR_NULL_POINTER, -1},
  };
  for (const auto& c : cases) {
    ViInt32 count = -1;
    EXPECT_EQ(Hex(c.status), Hex(ZrCore_GetRepCapValueCount(handle_, c.name, &count))) << c.name;
    EXPECT_EQ(c.count, count) << c.name;
  }
  EXPECT_EQ(ZR_ERROR_NULL_POINTER, ZrCore_GetRepCapValueCount(handle_, "IMS", nullptr));
}

TEST_F(SessionTablesTest, BuildAttributeCommand) {
  struct {
    const ZrCoreAttribute* row;
    const char* selection;
    // Null means the attribute's own command; otherwise this text is used in its place, as for the
    // query form with a question mark.
    const char* command;
    const char* built;
  } const cases[] = {
      {&kDnsType, "DNSSecondary", nullptr, "CONF:DATA:CONT:DNS:SEC:STYP"},
      {&kDnsType, "", nullptr, "CONF:DATA:CONT:DNS:PRIM:STYP"},
      {&kSubscriberAlgorithm, "S3,IMS2", nullptr, "CONF:DATA:CONT:IMS2:SUBS3:AUTH:ALG"},
      {&kSubscriberAlgorithm, "IMS2", "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:AUTH:ALG?",
       "CONF:DATA:CONT:IMS2:SUBS1:AUTH:ALG?"},
      {&kMtu, "IMS2", nullptr, "CONF:DATA:CONT:MTU"},
      {&kBraces, "IMS2", nullptr, "CONF:DATA:CONT:IMS{IMS}:SUS"},  // usercaps 0: sent as it is
  };
  for (const auto& c : cases) {
    ZrCoreAttribute* record = nullptr;
    ASSERT_EQ(VI_SUCCESS, ZrCoreInt_FindAttribute(handle_, c.row->id, &record));
    std::string built;
    EXPECT_EQ(VI_SUCCESS, Zr_BuildAttrCommandString(handle_, record, c.selection, c.command, built))
        << TakeError(handle_).elaboration;
    EXPECT_EQ(c.built, built);
  }
}

// The order of the checks decides which error shows. Bogus on 1150054 is reported as an unknown
// name and not as one that is not allowed, so the name is looked up before the attribute's list is
// consulted.
TEST_F(SessionTablesTest, AttributeRepCapName) {
  struct {
    ViAttr id;
    const char* repCap;
    ViInt32 index;
    ViStatus status;
    const char* text;  // the value name, or the message
  } const cases[] = {
      {1150054, "DNSServer", 1, 0, "DNSSecondary"},
      {1150200, "Subscriber", 4, 0, "S5"},
      {1150200, "IMS", 2, ZR_ERROR_INDEX_OUT_OF_RANGE,
       "GetRepCapNameAtIndex: 0-based index 2 is out of range. Valid range: 0..1 (RepCapName count is 2)"},
      {1150124, "IMS", 0, ZR_ERROR_NOT_REPCAP_ATTRIBUTE,
       "Attribute has no repCaps allowed (property usercaps is FALSE)"},
      {1150054, "IMS", 0, ZR_ERROR_REPCAP_NOT_ALLOWED,
       "Required repCapNameId 'IMS' is not in the attribute's list of repCapIDs 'DNSServer'"},
      {1150054, "Bogus", 0, ZR_ERROR_INVALID_REPCAP_NAME, "FindRepCap: repCapNameId 'Bogus' not found"},
      {1159999, "IMS", 0, ZR_ERROR_INVALID_ATTRIBUTE, "Attribute not found in the attributes table"},
  };
  for (const auto& c : cases) {
    char text[128] = "";
    const ViStatus status = ZrCore_GetAttributeRepCapName(handle_, c.id, c.repCap, c.index, sizeof text, text);
    const RecordedError error = TakeError(handle_);
    EXPECT_EQ(Hex(c.status), Hex(status)) << c.id << " " << c.repCap << ": " << error.elaboration;
    EXPECT_EQ(c.text, c.status == 0 ? std::string(text) : error.elaboration);
  }
  char small[4];
  EXPECT_EQ(VI_SUCCESS, ZrCore_GetAttributeRepCapName(handle_, 1150054, "DNSServer", 1, sizeof small, small));
  EXPECT_STREQ("DNS", small);
}

TEST_F(SessionTablesTest, AttributeRepCapValueNames) {
  char text[64] = "";
  EXPECT_EQ(VI_SUCCESS, ZrCore_GetAttributeRepCapValueNames(handle_, 1150200, "IMS", sizeof text, text));
  EXPECT_STREQ("IMS1,IMS2", text);
  // One byte larger than the size passed below. This list is cut by characters, so "S1," keeps its
  // comma, whereas the list of an attribute's repCap ids ends at a whole name.
  char small[5] = "####";
  EXPECT_EQ(VI_SUCCESS, ZrCore_GetAttributeRepCapValueNames(handle_, 1150200, "Subscriber", 4, small));
  EXPECT_STREQ("S1,", small);
  EXPECT_EQ(ZR_ERROR_NOT_REPCAP_ATTRIBUTE, ZrCore_GetAttributeRepCapValueNames(handle_, 1150124, "IMS", 64, text));
}

TEST_F(SessionTablesTest, LongResponsesFollowTheSessionOption) {
  // The order matters: AUT stands before AUTO and is also its beginning, so the two ways of
  // matching give different numbers for the same response.
  constexpr ZrCoreRangeTableEntry entries[] = {ZrDiscreteEntry(4, "AUT"), ZrDiscreteEntry(9, "AUTO"),
                                               kZrRangeTableEnd};
  const ZrCoreRangeTable table = {.kind = ZR_RT_DISCRETE, .entries = entries};
  ViReal64 value = 0;
  EXPECT_EQ(VI_SUCCESS, ZrCore_FindDiscreteRangeTableNumericValue(handle_, &table, "AUTO", &value));
  EXPECT_EQ(9, value);
  EXPECT_EQ(ZR_ERROR_INVALID_VALUE, ZrCore_FindDiscreteRangeTableNumericValue(handle_, &table, "AUTOX", &value));
  EXPECT_EQ("Cannot find the instrument response 'AUTOX' in the list of recognized values: ' AUT, AUTO '",
            TakeError(handle_).elaboration);
  // From here a response may be longer than the entry's text. AUTO begins with AUT, which comes
  // first, so the result changes from 9 to 4.
  Session()->recogniseLongResponses = VI_TRUE;
  EXPECT_EQ(VI_SUCCESS, ZrCore_FindDiscreteRangeTableNumericValue(handle_, &table, "AUTO", &value));
  EXPECT_EQ(4, value);
}

TEST_F(SessionTablesTest, CheckFailureLandsInTheSessionsErrorInformation) {
  ZrCoreAttribute* mtu = nullptr;
  ASSERT_EQ(VI_SUCCESS, ZrCoreInt_FindAttribute(handle_, 1150124, &mtu));
  // One above the upper limit of 4096, so it is the smallest integer that fails at that end.
  ViInt32 value = 4097;
  EXPECT_EQ(ZR_ERROR_INVALID_VALUE, ZrCoreInt_CheckRange(handle_, "", mtu, &value));
  const RecordedError error = TakeError(handle_);
  EXPECT_EQ(Hex(ZR_ERROR_INVALID_VALUE), Hex(error.primary));
  EXPECT_EQ("Entered value 4097 is out of allowed range 552..4096", error.elaboration);
}

}  // namespace
