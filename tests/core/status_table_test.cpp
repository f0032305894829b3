// Every message of the core's status list and of the driver's own list,
// through the core lookup and through tolvanex_error_message.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "core_test_support.h"
#include "status.h"
#include "tolvanex.h"

namespace {

using tvx::coretest::Hex;

// The public names are the list's names: every named row has its TOLVANEX_
// name with the row's code, so a caller and the core mean the same number.
#define TVX_TEST_NAMED_ROW(NAME, code, message) \
  static_assert(TOLVANEX_##NAME == static_cast<ViStatus>(code), #NAME);
#define TVX_TEST_UNNAMED_ROW(code, message)
TOLVANEX_CORE_STATUS_LIST(TVX_TEST_NAMED_ROW, TVX_TEST_UNNAMED_ROW)
TOLVANEX_DRIVER_STATUS_LIST(TVX_TEST_NAMED_ROW)
#undef TVX_TEST_NAMED_ROW
#undef TVX_TEST_UNNAMED_ROW

// Lookup takes the first row with a code, so a later row with the same code
// would never be read: each code stands once in the core's list, and the
// driver's codes are none of the core's.
TEST(StatusTables, EveryCodeOnceAndTheDriverCodesApart) {
  std::set<ViStatus> core;
  for (const ZrStatusRow& row : kZrCoreStatusRows) EXPECT_TRUE(core.insert(row.code).second) << Hex(row.code);
  EXPECT_EQ(core.size(), 147u);
  for (const ZrStatusRow& row : kZrDriverStatusRows) EXPECT_EQ(core.count(row.code), 0u) << Hex(row.code);
  EXPECT_EQ(std::size(kZrDriverStatusRows), 6u);
}

TEST(StatusTables, EveryCoreMessageThroughBothLookups) {
  for (const ZrStatusRow& row : kZrCoreStatusRows) {
    const ViStatus code = row.code;
    SCOPED_TRACE(Hex(code));
    char core[256] = "stale";
    EXPECT_EQ(ZrCore_StatusMessage(code, sizeof core, core), VI_SUCCESS);
    EXPECT_STREQ(core, row.message);
    char exported[256] = "stale";
    EXPECT_EQ(tolvanex_error_message(VI_NULL, code, exported), VI_SUCCESS);
    EXPECT_STREQ(exported, row.message);
  }
}

TEST(StatusTables, DriverMessagesComeOnlyThroughTheExportedLookup) {
  for (const ZrStatusRow& row : kZrDriverStatusRows) {
    const ViStatus code = row.code;
    SCOPED_TRACE(Hex(code));
    char core[256] = "stale";
    EXPECT_EQ(ZrCore_StatusMessage(code, sizeof core, core), VI_WARN_UNKNOWN_STATUS);
    EXPECT_STREQ(core, "The status code passed to the operation could not be interpreted.");
    char exported[256] = "stale";
    EXPECT_EQ(tolvanex_error_message(VI_NULL, code, exported), VI_SUCCESS);
    EXPECT_STREQ(exported, row.message);
  }
}

}  // namespace
