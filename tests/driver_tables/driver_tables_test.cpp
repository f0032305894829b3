// Invariants of the driver's constant tables: the attribute rows, their range
// tables and the repeated capabilities their templates name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "attribute_table.h"
#include "attributes.h"
#include "callbacks.h"
#include "range_tables.h"
#include "repcap_table.h"
#include "special_callbacks.h"

namespace {

// Walks the driver's constant tables and checks that they agree with each other, without opening a
// session. DriverRows follows the attribute table to its null end and keeps the rows whose id is
// at or above the driver's base, and Placeholders takes the names in braces out of a command
// template. The tests compare these with the repeated capabilities, range tables and callbacks
// that the rows refer to. The fixed totals must be changed together with the tables.
std::vector<const ZrCoreAttribute*> DriverRows() {
  std::vector<const ZrCoreAttribute*> rows;
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row)
    if ((*row)->id >= static_cast<ViInt32>(ZR_SPECIFIC_PRIVATE_ATTR_BASE)) rows.push_back(*row);
  return rows;
}

// Returns the names in order: "INIT:DATA:MEAS{instance}:{measurement}" gives instance and
// measurement. A null or empty command gives an empty list.
std::vector<std::string> Placeholders(const char* command) {
  std::vector<std::string> names;
  for (const char* c = command; c && *c; ++c) {
    if (*c != '{') continue;
    const char* end = c + 1;
    while (*end && *end != '}') ++end;
    names.emplace_back(c + 1, end);
    c = end;
    // For a brace that is never closed, c now stands on the terminating zero, and the loop's ++c
    // would step past the end of the string.
    if (!*c) break;
  }
  return names;
}

TEST(DriverTables, EngineRowsComeFirstThenTheDriverRows) {
  const ZrCoreAttribute* const* table = DriverAttributeTable();
  // Compares addresses, so the table has to point at the engine's own rows and not at copies of
  // them.
  for (size_t i = 0; i < kZrEngineAttributeCount; ++i) EXPECT_EQ(table[i], &kZrEngineAttributes[i]) << i;
  size_t count = 0;
  while (table[count]) ++count;
  // Counts engine and driver rows together, so it is larger than the sum of the type counts for
  // the driver rows, which is 341.
  EXPECT_EQ(count, 390u);
}

TEST(DriverTables, IdentifiersAreUnique) {
  std::set<ViInt32> ids;
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row)
    EXPECT_TRUE(ids.insert((*row)->id).second) << "duplicate id " << (*row)->id;
}

TEST(DriverTables, TypeCountsAndPlaceholders) {
  std::map<ViInt32, int> byType;
  int withPlaceholders = 0;
  for (const ZrCoreAttribute* row : DriverRows()) {
    ++byType[row->dataType];
    if (row->usercaps == VI_TRUE) ++withPlaceholders;
    // The flag and the template must agree both ways: no placeholder without the flag, and no flag
    // without a placeholder.
    EXPECT_EQ(row->usercaps == VI_TRUE, !Placeholders(row->command).empty()) << row->command;
  }
  EXPECT_EQ(byType[ZR_VAL_INT32], 142);
  EXPECT_EQ(byType[ZR_VAL_REAL64], 25);
  EXPECT_EQ(byType[ZR_VAL_BOOLEAN], 43);
  EXPECT_EQ(byType[ZR_VAL_STRING], 90);
  EXPECT_EQ(byType[ZR_VAL_EVENT], 41);
  EXPECT_EQ(withPlaceholders, 220);
}

TEST(DriverTables, EveryPlaceholderNamesARegisteredRepCap) {
  std::set<std::string> repCaps;
  // The list ends at the entry whose name is null.
  for (const ZrCoreRepCap* repCap = kDriverRepCaps; repCap->name; ++repCap) repCaps.insert(repCap->name);
  // The set merges equal names, so a capability listed twice would not raise this number.
  EXPECT_EQ(repCaps.size(), 19u);
  for (const ZrCoreAttribute* row : DriverRows())
    for (const std::string& name : Placeholders(row->command))
      EXPECT_TRUE(repCaps.count(name)) << row->id << " names unknown repCap " << name;
}

TEST(DriverTables, RowsAreConsistentWithTheirAccessAndType) {
  for (const ZrCoreAttribute* row : DriverRows()) {
    SCOPED_TRACE(row->id);
    // Has to stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(row->command, nullptr);
    const std::string command = row->command;
    // A template that already is a query can only be read.
    if (command.back() == '?') EXPECT_EQ(row->access, ZR_ACCESS_READ_ONLY) << command;
    // An event has no value to read back, so it can only be written.
    if (row->dataType == ZR_VAL_EVENT) EXPECT_EQ(row->access, ZR_ACCESS_WRITE_ONLY) << command;
    EXPECT_DOUBLE_EQ(row->comparisonPrecision, 0.001);
    EXPECT_NE(row->readCallback, nullptr);
    EXPECT_NE(row->writeCallback, nullptr);
    EXPECT_EQ(row->checkCallback, nullptr);
    EXPECT_EQ(row->accessCallback, nullptr);
    EXPECT_EQ(row->value, nullptr);
    // Limits apply to numbers only; a string, boolean or event row must not name a range table.
    if (row->rangeTable) EXPECT_TRUE(row->dataType == ZR_VAL_INT32 || row->dataType == ZR_VAL_REAL64) << command;
  }
}

TEST(DriverTables, OnlyTheThreeMeasurementControlEventsAreOpcSynchronised) {
  std::set<std::string> synchronised;
  for (const ZrCoreAttribute* row : DriverRows()) {
    if (row->flags == 0) continue;
    EXPECT_EQ(row->flags, static_cast<ViUInt32>(ZR_VAL_OPC_SYNC)) << row->id;
    EXPECT_EQ(row->dataType, ZR_VAL_EVENT) << row->id;
    synchronised.insert(row->command);
  }
  // Comparing whole sets catches both a missing event and an extra one.
  EXPECT_EQ(synchronised, (std::set<std::string>{"INIT:DATA:MEAS{instance}:{measurement}",
                                                 "ABOR:DATA:MEAS{instance}:{measurement}",
                                                 "STOP:DATA:MEAS{instance}:{measurement}"}));
}

TEST(DriverTables, SpecialCallbacksFormatTheirStrings) {
  int quoted = 0, hex = 0;
  for (const ZrCoreAttribute* row : DriverRows()) {
    if (row->writeCallback == WriteQuotedStringCallback) {
      ++quoted;
      EXPECT_EQ(row->dataType, ZR_VAL_STRING) << row->id;
      // Quoting is special only when writing; reading uses the general callback. Hex strings need
      // a matching callback in both directions.
      EXPECT_EQ(row->readCallback, ZrCore_ReadCallback) << row->id;
    }
    if (row->writeCallback == WriteHexStringCallback) {
      ++hex;
      EXPECT_EQ(row->readCallback, ReadHexStringCallback) << row->id;
      EXPECT_EQ(row->dataType, ZR_VAL_STRING) << row->id;
    }
  }
  EXPECT_EQ(quoted, 30);
  EXPECT_EQ(hex, 9);
}

TEST(DriverTables, RangeTablesThatRowsNameAreInTheNamedList) {
  std::set<const ZrCoreRangeTable*> listed;
  // Collects table addresses, so a row naming an equal but separate table would still fail below.
  // A table listed twice would count once.
  for (size_t i = 0; i < kDriverRangeTableCount; ++i) listed.insert(kDriverRangeTables[i].table);
  EXPECT_EQ(listed.size(), 116u);
  for (const ZrCoreAttribute* row : DriverRows())
    if (row->rangeTable) EXPECT_TRUE(listed.count(row->rangeTable)) << row->id;
}

TEST(DriverTables, MtuRowKeepsItsLimitsAndDefault) {
  for (const ZrCoreAttribute* row : DriverRows()) {
    // Looks for the row by its id, so its place in the table may change. The return after the
    // checks keeps the FAIL below for the case that no row has this id.
    if (row->id != 1150124) continue;
    ASSERT_EQ(row->rangeTable, &rtContMtu);
    EXPECT_EQ(rtContMtu.kind, ZR_RT_RANGED);
    EXPECT_EQ(rtContMtu.entries[0].discreteOrMinValue, 552);
    EXPECT_EQ(rtContMtu.entries[0].maxValue, 4096);
    // The default must stay within the limits checked above, 552 to 4096.
    EXPECT_EQ(row->defaultInt32, 1500);
    return;
  }
  FAIL() << "no MTU row";
}

}  // namespace
