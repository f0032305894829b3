// The engine's 49 attributes: every row's id, type, access and flags in table order.
#include <gtest/gtest.h>

#include <cstring>

#include "attributes.h"

namespace {

// Holds the four properties of an engine attribute that EveryRowInOrder compares. The rows are
// written out here and not derived from the engine's table, so a change to that table fails the
// test until it is repeated here. They use designated initializers, which C++ requires in
// declaration order, so reordering these fields means reordering each row too.
struct EngineRow {
  // The ids do not ascend: 1050023 is followed by 1050518 and then 1050301. Rows are matched by
  // position, so sorting this list would break the test.
  ViInt32 id;
  ViInt32 dataType;
  // Read and write for every row except 1050305, which is read only.
  ViInt32 access;
  // Compared as one whole number, so a single added or dropped bit fails the row. Every row has
  // 0x8000 set; 1050023 is the only one that also has 0x0800.
  ViUInt32 flags;
};

// clang-format off
constexpr EngineRow kExpected[] = {
    {.id = 1050002, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050003, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050004, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050005, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050006, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8001},
    {.id = 1050021, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8001},
    {.id = 1050022, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8001},
    {.id = 1050023, .dataType = ZR_VAL_BOOLEAN, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8801},
    {.id = 1050518, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050301, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050517, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050552, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050514, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050303, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050513, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050327, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050401, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050402, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050519, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050515, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050505, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050520, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050516, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050506, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050302, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050551, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050203, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050007, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050511, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050512, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050510, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050591, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050304, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050305, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_ONLY, .flags = 0x8001},
    {.id = 1050101, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050102, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8000},
    {.id = 1050103, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8018},
    {.id = 1050321, .dataType = ZR_VAL_SESSION, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8018},
    {.id = 1050322, .dataType = ZR_VAL_SESSION, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050324, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8005},
    {.id = 1050503, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050504, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050590, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050501, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050502, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050553, .dataType = ZR_VAL_STRING, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8004},
    {.id = 1050602, .dataType = ZR_VAL_ADDR, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8018},
    {.id = 1050603, .dataType = ZR_VAL_ADDR, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8018},
    {.id = 1051001, .dataType = ZR_VAL_INT32, .access = ZR_ACCESS_READ_WRITE, .flags = 0x8018},
};
// clang-format on

TEST(EngineTable, EveryRowInOrder) {
  // Has to be an ASSERT: the loop runs to the engine's count while it also indexes kExpected, so
  // with 50 engine rows against 49 here it would read past the end of the array.
  ASSERT_EQ(sizeof kExpected / sizeof kExpected[0], kZrEngineAttributeCount);
  for (size_t i = 0; i < kZrEngineAttributeCount; ++i) {
    const ZrCoreAttribute& row = kZrEngineAttributes[i];
    const EngineRow& expected = kExpected[i];
    // The checks in the loop share their source lines, so the trace is what tells the rows apart.
    // After a row is inserted in the middle, the rows behind it mismatch as well, and the first
    // trace reported marks the place.
    SCOPED_TRACE(testing::Message() << "row " << i << ", id " << expected.id);
    // EXPECT, not ASSERT, so one run lists every field that differs. Defaults are not compared
    // here; the next test covers them.
    EXPECT_EQ(row.id, expected.id);
    EXPECT_EQ(row.dataType, expected.dataType);
    EXPECT_EQ(row.access, expected.access);
    EXPECT_EQ(row.flags, expected.flags);
  }
}

TEST(EngineTable, OnlyTheManufacturerHasATableDefault) {
  // Order does not matter here, as rows are recognised by their id. That the manufacturer's row
  // exists at all is established by EveryRowInOrder, since this loop would simply not meet a
  // missing one.
  for (const ZrCoreAttribute& row : kZrEngineAttributes) {
    SCOPED_TRACE(row.id);
    if (row.id == 1050511) {
      // For this row a null default is a failure, while the other rows may have either null or an
      // empty string.
      ASSERT_NE(row.defaultString, nullptr);
      EXPECT_STREQ(row.defaultString, "Orvanta");
    } else if (row.defaultString) {
      EXPECT_STREQ(row.defaultString, "");
    }
    // Holds for rows of every data type, the manufacturer's string row included: the fields a row
    // does not use for its own type must be zero as well.
    EXPECT_EQ(row.defaultInt32, 0);
    EXPECT_EQ(row.defaultBoolean, VI_FALSE);
  }
}

}  // namespace
