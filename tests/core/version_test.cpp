// The core version check and the engine switches' reading of their attributes.
#include <gtest/gtest.h>

#include "core_test_support.h"
#include "status.h"
#include "version.h"

namespace {

using tvx::coretest::AttributeTable;
using tvx::coretest::CoreSession;

// Checks the engine's version comparison and how its switches read the attributes behind them.
// Both tests open a simulated CoreSession on the driver's attribute table; the first reads the
// error text after each check, the second changes the session's records directly and reads the
// switches back.
TEST(CoreVersion, OnlyANewerRequirementFails) {
  struct Case {
    ViInt32 major, minor, build;
    ViStatus expected;
    const char* shown;
  };
  // The engine is 3.11.0, and an equal requirement passes. Major decides before minor and minor
  // before build: 2.99.0 passes although 99 is above 11, and 3.10.9999 passes although its build
  // is higher, while 3.11.1 fails on the build alone.
  const Case cases[] = {
      {3, 11, 0, 0, nullptr},
      {3, 10, 9999, 0, nullptr},
      {2, 99, 0, 0, nullptr},
      {3, 11, 1, ZR_ERROR_INVALID_FILE_FORMAT, "'3.11.1'"},
      {3, 12, 0, ZR_ERROR_INVALID_FILE_FORMAT, "'3.12.0'"},
      {4, 0, 0, ZR_ERROR_INVALID_FILE_FORMAT, "'4.0.0'"},
  };
  CoreSession session("TCPIP::version::INSTR", "Simulate=1", AttributeTable());
  for (const Case& c : cases) {
    // Without this, the text of an earlier failing case could be taken for this one's.
    ZrCore_ClearErrorInfo(session.handle());
    EXPECT_EQ(ZrCore_CheckCoreVersion(session.handle(), c.major, c.minor, c.build), c.expected);
    std::string elaboration = tvx::coretest::ElaborationOf(session.handle());
    if (!c.shown) {
      EXPECT_EQ(elaboration, "");
      continue;
    }
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(elaboration.rfind("Requirements for the minimum zrcore engine version are not fulfilled. Please update "
                                "the source files ",
                                0),
              0u)
        << elaboration;
    EXPECT_NE(elaboration.find(std::string(" to the minimal version of ") + c.shown +
                               ". Current zrcore version: 'Rev 3.11.0, 10/2020'"),
              std::string::npos)
        << elaboration;
  }
}

TEST(EngineSwitches, ReadBooleansAsTheyAreAndIntegersAboveZeroAsTrue) {
  CoreSession session("TCPIP::switches::INSTR", "Simulate=1", AttributeTable());
  ZrSession& record = session.record();
  ZrCoreInt_StoreBoolean(record.rangeCheckAttr, VI_FALSE);
  EXPECT_FALSE(ZrCoreInt_RangeCheckOn(session.handle()));
  ZrCoreInt_StoreBoolean(record.queryStatusAttr, 5);
  // A boolean comes back as stored, 5 and not 1, so callers should test for non-zero instead of
  // comparing with VI_TRUE.
  EXPECT_EQ(ZrCoreInt_QueryStatusOn(session.handle()), 5);
  // A record of type ZR_VAL_INT32 behind a switch counts as true above 0.
  ZrCoreAttribute* simulate = record.simulateAttr;
  simulate->dataType = ZR_VAL_INT32;
  ZrCoreInt_StoreInt32(simulate, -3);
  EXPECT_FALSE(ZrCoreInt_IsSimulated(session.handle()));
  ZrCoreInt_StoreInt32(simulate, 7);
  EXPECT_TRUE(ZrCoreInt_IsSimulated(session.handle()));
  // Puts back the type and the value, so that whatever runs until the session ends finds a boolean
  // that is on.
  simulate->dataType = ZR_VAL_BOOLEAN;
  ZrCoreInt_StoreInt32(simulate, 0);
  ZrCoreInt_StoreBoolean(simulate, VI_TRUE);
}

}  // namespace
