// The engine attribute table, the session copy with its value buffers, the
// used-attributes cache, and the texts that name attributes in messages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "status.h"

namespace {

using tvx::coretest::AttributeTable;
using tvx::coretest::CoreSession;
using tvx::coretest::ErrorOf;

// Checks the attribute records from the engine's fixed table through to a session's own copy.
// Creating a session joins the engine rows with the driver rows and gives each record a value
// buffer; lookups then go through an id index and a cache of the records already used. The tests
// build a driver table with known ids, open a simulated session on it, and inspect its attribute
// list directly beside the public calls. The remaining tests cover the texts that name attributes
// and types in error messages, and copying values by type.
constexpr ViAttr kIpAddress = 1150124;

// Builds one string row followed by `count` integer rows with ids from 1150201 upward. Each
// integer default equals its row number and is never 0, which lets a test tell a loaded default
// from a zeroed buffer.
std::vector<ZrCoreAttribute> DriverRows(int count) {
  std::vector<ZrCoreAttribute> rows;
  rows.push_back({.id = static_cast<ViInt32>(kIpAddress),
                  .dataType = ZR_VAL_STRING,
                  .command = "CONF:DATA:CONT:MTU",
                  .defaultString = "192.168.168.17"});
  for (int i = 1; i <= count; ++i)
    rows.push_back({.id = 1150200 + i, .dataType = ZR_VAL_INT32, .defaultInt32 = i});
  return rows;
}

// The table is declared before the session, so it is built first and destroyed last. The session
// opens in the constructor, where ASSERT cannot be used, so SetUp checks its status.
class Attributes : public ::testing::Test {
 protected:
  Attributes() : table_(DriverRows(100)), session_("TCPIP::attributes::INSTR", "Simulate=1", table_) {}
  void SetUp() override { ASSERT_EQ(session_.status(), VI_SUCCESS) << ErrorOf(VI_NULL); }
  ViSession handle() const { return session_.handle(); }
  ZrAttributeList& list() const { return session_.record().attributes; }

  AttributeTable table_;
  CoreSession session_;
};

// Ids must be unique and lie from 1050001 up to, but not including, 1100000. A few fixed positions
// pin the order, which other tests rely on when they take row 49 as the first driver row.
TEST(EngineTable, FortyNineRowsInTheirOrderWithoutCommands) {
  std::set<ViInt32> ids;
  for (const ZrCoreAttribute& row : kZrEngineAttributes) {
    EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id " << row.id;
    EXPECT_EQ(row.command, nullptr) << row.id;
    EXPECT_EQ(row.value, nullptr) << row.id;
    EXPECT_TRUE(row.flags & ZR_VAL_NO_STATUS_CHECK) << row.id;
    // Comparing with the full mask requires every bit of the flag to be set.
    if (row.dataType == ZR_VAL_ADDR) EXPECT_EQ(row.flags & ZR_VAL_HIDDEN, ZR_VAL_HIDDEN) << row.id;
    EXPECT_GE(row.id, 1050001);
    EXPECT_LT(row.id, 1100000);
  }
  EXPECT_EQ(ids.size(), 49u);
  EXPECT_EQ(kZrEngineAttributes[0].id, 1050002);
  EXPECT_EQ(kZrEngineAttributes[4].id, 1050006);
  EXPECT_EQ(kZrEngineAttributes[8].id, 1050518);
  EXPECT_EQ(kZrEngineAttributes[48].id, 1051001);
}

TEST_F(Attributes, LoadingGivesEveryRecordAZeroedBufferSizedByType) {
  const auto& records = list().records();
  // 49 engine rows plus 101 driver rows: one string and 100 integers.
  ASSERT_EQ(records.size(), 49u + 101u);
  for (const ZrCoreAttribute& record : records) {
    ASSERT_NE(record.value, nullptr) << record.id;
    // The table defaults of these rows run from 1 to 100, so a 0 shows that creating the session
    // does not load them.
    if (record.id > 1100000 && record.dataType == ZR_VAL_INT32) EXPECT_EQ(ZrCoreInt_ValueInt32(&record), 0);
  }
  ZrCoreAttribute* ip = list().findInTable(kIpAddress);
  ASSERT_NE(ip, nullptr);
  // In a string record of the session this field holds the buffer size: 14 characters plus the
  // terminator.
  EXPECT_EQ(ip->defaultInt32, 15);
  EXPECT_STREQ(ZrCoreInt_ValueString(ip), "");
  // Row 49 is the first after the engine rows, the original of this record.
  ZrCoreInt_LoadDefaultValue(ip, *table_.data()[49]);
  EXPECT_STREQ(ZrCoreInt_ValueString(ip), "192.168.168.17");
  // The new text has 31 characters, so the 15-byte buffer must grow to 32.
  EXPECT_EQ(ZrCoreInt_StoreString(ip, "a considerably longer host name"), 0);
  EXPECT_STREQ(ZrCoreInt_ValueString(ip), "a considerably longer host name");
  EXPECT_EQ(ip->defaultInt32, 32);
  // A string without table default starts with a one-byte buffer.
  EXPECT_EQ(list().findInTable(ZR_ATTR_DRIVER_SETUP)->defaultInt32, 1);
  // The manufacturer's default only sizes the buffer.
  EXPECT_STREQ(ZrCoreInt_ValueString(list().findInTable(ZR_ATTR_INSTRUMENT_MANUFACTURER)), "");
}

TEST_F(Attributes, TheResourceNameAttributeIsTheEngines) {
  ZrCoreAttribute* record = list().findInTable(ZR_ATTR_RESOURCE_DESCRIPTOR);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flags, 0x8010u);
  // The value is already filled in when the session opens and equals the name given to the
  // fixture.
  EXPECT_STREQ(ZrCoreInt_ValueString(record), "TCPIP::attributes::INSTR");
}

TEST_F(Attributes, ALookupIsCachedOnce) {
  // Opening the session may already have cached lookups, so the test compares with this count
  // instead of 0.
  ViInt32 before = list().cacheCount();
  ZrCoreAttribute* first = nullptr;
  ZrCoreAttribute* second = nullptr;
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle(), 1150201, &first), 0);
  EXPECT_EQ(list().cacheCount(), before + 1);
  ASSERT_EQ(ZrCoreInt_FindAttribute(handle(), 1150201, &second), 0);
  EXPECT_EQ(list().cacheCount(), before + 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(list().findInCache(1150201), first);
}

TEST_F(Attributes, TheCacheGrowsBySixtyFourAndFindsEverything) {
  ViInt32 before = list().cacheCount();
  ASSERT_LT(before, 64);
  EXPECT_EQ(list().cacheCapacity(), 64);
  // Enough new ids to reach 65 entries, one more than the first block holds. The 100 integer rows
  // cover this whatever the starting count.
  int needed = 65 - before;
  for (int i = 1; i <= needed; ++i) {
    ZrCoreAttribute* record = nullptr;
    ASSERT_EQ(ZrCoreInt_FindAttribute(handle(), 1150200 + i, &record), 0) << ErrorOf(handle());
  }
  EXPECT_EQ(list().cacheCount(), 65);
  EXPECT_EQ(list().cacheCapacity(), 128);
  // A second pass proves that growth lost or mixed up no entry. Since every id is now cached, the
  // count must stay at 65.
  for (int i = 1; i <= needed; ++i) {
    ZrCoreAttribute* record = nullptr;
    ASSERT_EQ(ZrCoreInt_FindAttribute(handle(), 1150200 + i, &record), 0);
    EXPECT_EQ(record->id, 1150200 + i);
    EXPECT_EQ(list().findInCache(1150200 + i), record);
  }
  EXPECT_EQ(list().cacheCount(), 65);
}

// The index behind both lookups: every id found at its first position across
// growth, neighbours and absent ids not found.
TEST(IdIndex, FindsEveryIdAcrossGrowthAndKeepsTheFirstPosition) {
  ZrIdIndex index;
  EXPECT_EQ(index.find(1150201), -1);
  std::vector<ViAttr> ids = {0, 1, 0xFFFFFFFFu, 1050002, 1050003};
  // Ids 16 apart share their low four bits, so an index that uses those bits directly would see
  // many collisions.
  for (ViAttr i = 0; i < 600; ++i) ids.push_back(1150000 + 16 * i);  // same low bits
  for (size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(index.insert(ids[i], static_cast<ViInt32>(i)));
  // The repeated insert succeeds, but the loop below must still find 1050002 at position 3.
  ASSERT_TRUE(index.insert(1050002, 999));  // a repeated id keeps its first row
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(index.find(ids[i]), static_cast<ViInt32>(i)) << ids[i];
  // The absent ids sit beside present ones: 1150008 lies between two steps of 16, and the last is
  // one step past the final id.
  for (ViAttr absent : {2u, 1050004u, 1150008u, 1150000u + 16 * 600}) EXPECT_EQ(index.find(absent), -1) << absent;
  // After a reset even id 1, stored before at position 1, must be gone.
  index.reset(0);
  EXPECT_EQ(index.find(1), -1);
}

TEST_F(Attributes, LookupFailures) {
  struct Case {
    ViAttr id;
    ViStatus status;
    const char* message;
  };
  const Case cases[] = {
      {1150999, ZR_ERROR_INVALID_ATTRIBUTE, "Attribute not found in the attributes table"},
      {1050006, ZR_ERROR_NOT_SUPPORTED, "Attribute is not supported - the flag ZR_VAL_NOT_SUPPORTED is set to TRUE"},
      {1050305, ZR_ERROR_NOT_SUPPORTED, "Attribute is not supported - the flag ZR_VAL_NOT_SUPPORTED is set to TRUE"},
  };
  for (const Case& c : cases) {
    // The second attempt shows that a failed lookup leaves nothing behind that changes the next
    // answer. The error is cleared first, so each message must be recorded anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ZrCore_ClearErrorInfo(handle());
      // Starts as a non-null value, so the check below proves that a failure writes null.
      ZrCoreAttribute* record = reinterpret_cast<ZrCoreAttribute*>(0x1);
      EXPECT_EQ(ZrCoreInt_FindAttribute(handle(), c.id, &record), c.status) << c.id;
      EXPECT_EQ(record, nullptr);
      EXPECT_EQ(tvx::coretest::ElaborationOf(handle()), c.message) << c.id;
    }
  }
  ZrCoreAttribute* record = nullptr;
  EXPECT_EQ(ZrCoreInt_FindAttribute(0x0BADF00D, ZR_ATTR_SIMULATE, &record), ZR_ERROR_INVALID_SESSION);
}

// The id's range selects the base name and the rest is the distance from that base: 1150124 -
// 1150000 = 124. Ids below the lowest range give an empty text, and a null or empty command leaves
// out the SCPI part. The spacing around the plus differs between ranges and is compared exactly.
TEST(DescribeAttribute, FormatsByIdRange) {
  struct Case {
    ViInt32 id;
    const char* command;
    const char* expected;
  };
  const Case cases[] = {
      {999999, nullptr, ""},
      {1000001, nullptr, "Attribute ID ZR_ENGINE_PRIVATE_ATTR_BASE + 1"},
      {1050005, "", "Attribute ID ZR_ENGINE_PUBLIC_ATTR_BASE + 5"},
      {1100002, nullptr, "Attribute ID ZR_SPECIFIC_PRIVATE_ATTR_BASE + 2"},
      {1150124, "CONF:DATA:CONT:MTU", "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +124, SCPI cmd 'CONF:DATA:CONT:MTU'"},
      {1200001, nullptr, "Attribute ID ZR_CLASS_PRIVATE_ATTR_BASE +1"},
      {1250007, "X?", "Attribute ID ZR_CLASS_PUBLIC_ATTR_BASE + 7, SCPI cmd 'X?'"},
  };
  for (const Case& c : cases) {
    ZrCoreAttribute record{.id = c.id, .command = c.command};
    EXPECT_EQ(ZrCoreInt_DescribeAttribute(&record), c.expected) << c.id;
  }
  EXPECT_EQ(ZrCoreInt_DescribeAttribute(nullptr), "<NULL>");
  char small[12];
  ZrCoreAttribute record{.id = 1150124};
  // Twelve bytes hold 11 characters and the terminator, and the returned pointer is the
  // terminator's position, where more text could be added.
  char* end = ZrCoreInt_DescribeAttribute(&record, small, sizeof small);
  EXPECT_STREQ(small, "Attribute I");
  EXPECT_EQ(end, small + 11);
}

TEST_F(Attributes, ReportAttributeErrorPutsTheDescriptionFirst) {
  // A null record is allowed and is described as "<NULL>". The status passed in comes back as the
  // result.
  EXPECT_EQ(ZrCoreInt_ReportAttributeError(handle(), nullptr, ZR_ERROR_INVALID_ATTRIBUTE, 0,
                                           "Attribute not found in the attributes table"),
            ZR_ERROR_INVALID_ATTRIBUTE);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle()), "<NULL> - Attribute not found in the attributes table");
  ZrCoreAttribute* ip = list().findInTable(kIpAddress);
  ZrCoreInt_ReportAttributeError(handle(), ip, ZR_ERROR_INVALID_VALUE, 0, "bad");
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle()),
            "Attribute ID ZR_SPECIFIC_PUBLIC_ATTR_BASE +124, SCPI cmd 'CONF:DATA:CONT:MTU' - bad");
}

// Codes without a type of their own, such as 3, 14 and -1, share one name instead of failing.
TEST(DataTypes, NamesAndTheInvalidTypeMessage) {
  struct Case {
    ViInt32 code;
    const char* name;
  };
  const Case cases[] = {{1, "ZR_VAL_INT32"},    {2, "ZR_VAL_INT64"},   {4, "ZR_VAL_REAL64"},
                        {5, "ZR_VAL_STRING"},   {10, "ZR_VAL_ADDR"},   {11, "ZR_VAL_SESSION"},
                        {13, "ZR_VAL_BOOLEAN"}, {15, "ZR_VAL_EVENT"},  {16, "ZR_VAL_RAWSTRING"},
                        {14, "ZR_VAL_UNKNOWN_TYPE"}, {3, "ZR_VAL_UNKNOWN_TYPE"}, {-1, "ZR_VAL_UNKNOWN_TYPE"}};
  for (const Case& c : cases) EXPECT_STREQ(ZrCoreInt_DataTypeName(c.code), c.name) << c.code;

  CoreSession session("TCPIP::types::INSTR", "Simulate=1", AttributeTable());
  EXPECT_EQ(ZrCoreInt_InvalidDataType(session.handle(), 15, "Range check"), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(tvx::coretest::ElaborationOf(session.handle()), "Invalid data type - ZR_VAL_EVENT. Range check");
  // With no context text, the message ends after the type name.
  EXPECT_EQ(ZrCoreInt_InvalidDataType(session.handle(), 99, nullptr), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(tvx::coretest::ElaborationOf(session.handle()), "Invalid data type - ZR_VAL_UNKNOWN_TYPE");
}

TEST(CopyAttributeValue, CopiesByType) {
  ViInt64 raw = 0;
  memset(&raw, 0, sizeof raw);
  ViInt32 int32 = -5;
  ViReal64 real = 2.5;
  ViBoolean boolean = VI_TRUE;
  char text[] = "hello";
  ZrCoreAttribute intRecord{.dataType = ZR_VAL_INT32, .value = &int32};
  ZrCoreAttribute realRecord{.dataType = ZR_VAL_REAL64, .value = &real};
  ZrCoreAttribute boolRecord{.dataType = ZR_VAL_BOOLEAN, .value = &boolean};
  // The 6 is the buffer size, "hello" with its terminator, as string records of a session keep it.
  ZrCoreAttribute stringRecord{.dataType = ZR_VAL_STRING, .defaultInt32 = 6, .value = text};
  ZrCoreAttribute eventRecord{.dataType = ZR_VAL_EVENT, .value = &raw};

  ViInt32 outInt = 0;
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&intRecord, &outInt, 0), 0);
  EXPECT_EQ(outInt, -5);
  ViReal64 outReal = 0;
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&realRecord, &outReal, 0), 0);
  EXPECT_EQ(outReal, 2.5);
  // The second element is a guard that would change if the copy wrote more than one ViBoolean.
  ViBoolean outBool[2] = {0, 0x7777};
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&boolRecord, outBool, 0), 0);
  EXPECT_EQ(outBool[0], VI_TRUE);
  EXPECT_EQ(outBool[1], 0x7777) << "wrote past a ViBoolean";
  char outText[8];
  memset(outText, 'x', sizeof outText);
  // The size counts the terminator, so 4 gives "hel" and leaves the fifth character alone.
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&stringRecord, outText, 4), 0);
  EXPECT_STREQ(outText, "hel");
  EXPECT_EQ(outText[4], 'x');
  // A null destination is accepted and reported as success.
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&stringRecord, nullptr, 4), 0);
  EXPECT_EQ(ZrCoreInt_CopyAttributeValue(&eventRecord, &outInt, 4), ZR_ERROR_INVALID_TYPE);
}

TEST_F(Attributes, TypedAccessChecksTheType) {
  EXPECT_EQ(ZrCoreInt_SetAttributeInt32(handle(), 1150201, 42), 0);
  ViInt32 value = 0;
  EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle(), 1150201, &value), 0);
  EXPECT_EQ(value, 42);
  // The message names the type of the record, not the one that was asked for.
  EXPECT_EQ(ZrCoreInt_SetAttributeBoolean(handle(), 1150201, VI_TRUE), ZR_ERROR_INVALID_TYPE);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle()), "Invalid data type - ZR_VAL_INT32");
  // A null text is stored as an empty one, and the read must then replace the "x".
  EXPECT_EQ(ZrCoreInt_SetAttributeString(handle(), kIpAddress, nullptr), 0);
  std::string text = "x";
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle(), kIpAddress, text), 0);
  EXPECT_EQ(text, "");
}

}  // namespace
