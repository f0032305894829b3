// After init every driver attribute holds its table default, the driver
// names itself, and the default setup puts back what was changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "attribute_table.h"
#include "attributes.h"
#include "default_setup.h"
#include "init_fixture.h"
#include "rangetable.h"
#include "repcap.h"
#include "session.h"
#include "status.h"
#include "tolvanex.h"
#include "version.h"

namespace tvx::test {
namespace {

// These tests run a simulated driver session and compare what the attribute getters return with
// the driver's attribute table, which supplies both the ids to walk and the expected defaults. The
// fixture opens one session per test and closes it afterwards, so a change made in one test goes
// away with its handle. Other tests pin the identity and revision texts, apply the default setup
// after some writes, and build commands and range checks from the session's own records. The last
// test needs no fixture and checks how a required core version is compared with the present one.
constexpr char kResource[] = "TCPIP0::192.0.2.2::inst0::INSTR";

class DefaultsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so the tests can rely on an open
  // handle_. TearDown still runs in that case.
  void SetUp() override {
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(kResource), VI_TRUE, VI_TRUE,
                                       const_cast<ViChar*>("Simulate=1"), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
  }
  void TearDown() override { tolvanex_close(handle_); }

  // Reads the attribute with the accessor of its type and compares it with
  // the row's default.
  void ExpectDefault(const ZrCoreAttribute& row) {
    const ViUInt32 id = static_cast<ViUInt32>(row.id);
    switch (row.dataType) {
      case ZR_VAL_INT32: {
        // The variable starts one off the default, so a getter that reports success without
        // writing fails the comparison. For a default of 1500 it starts at 1501. The other cases
        // use starting values to the same end.
        ViInt32 value = row.defaultInt32 + 1;
        ASSERT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, id, &value), VI_SUCCESS) << ErrorOf(handle_);
        EXPECT_EQ(value, row.defaultInt32);
        break;
      }
      case ZR_VAL_REAL64: {
        ViReal64 value = row.defaultReal64 + 1;
        ASSERT_EQ(tolvanex_GetAttributeViReal64(handle_, nullptr, id, &value), VI_SUCCESS) << ErrorOf(handle_);
        EXPECT_EQ(value, row.defaultReal64);
        break;
      }
      case ZR_VAL_BOOLEAN: {
        // 7 is neither VI_TRUE nor VI_FALSE, so it can't pass for a default of either kind.
        ViBoolean value = 7;
        ASSERT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, id, &value), VI_SUCCESS) << ErrorOf(handle_);
        EXPECT_EQ(value, row.defaultBoolean);
        break;
      }
      case ZR_VAL_STRING: {
        char value[1024] = "not the default";
        ASSERT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, id, sizeof value, value), VI_SUCCESS)
            << ErrorOf(handle_);
        // A row without a default string must read back as empty text.
        EXPECT_STREQ(value, row.defaultString ? row.defaultString : "");
        break;
      }
      // A type without a case is recorded as a non-fatal failure. The ASSERTs above also leave
      // only this helper, so the caller's loop goes on to the next row.
      default:
        ADD_FAILURE() << "no readable type " << row.dataType;
    }
  }

  ViSession handle_ = 0;
};

TEST_F(DefaultsTest, EveryReadableDriverAttributeHoldsItsDefaultAndWriteOnlyOnesRefuseAGet) {
  int readable = 0, writeOnly = 0;
  // The table is an array of row pointers that ends with a null pointer.
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row) {
    if (static_cast<ViAttr>((*row)->id) < kZrDriverAttributeFirst) continue;
    SCOPED_TRACE("attribute " + std::to_string((*row)->id) + " " + (*row)->command);
    if ((*row)->access == ZR_ACCESS_WRITE_ONLY) {
      ++writeOnly;
      ViInt32 value = 0;
      // The Int32 getter is used whatever the row's data type, since the refusal for lack of read
      // access is expected for them all.
      EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, static_cast<ViUInt32>((*row)->id), &value),
                TOLVANEX_ERROR_ATTR_NOT_READABLE);
      continue;
    }
    ++readable;
    ExpectDefault(**row);
  }
  // The exact total pins the number of driver rows, so adding or removing a driver attribute means
  // changing it here as well.
  EXPECT_EQ(readable + writeOnly, 341);
  EXPECT_GE(writeOnly, 41) << "every event is write-only";
}

TEST_F(DefaultsTest, TheDriverNamesItself) {
  struct TextCase {
    ViAttr id;
    const char* text;
  };
  const TextCase texts[] = {
      {ZR_ATTR_SPECIFIC_DRIVER_PREFIX, "TOLVANEX"},    {ZR_ATTR_CLASS_DRIVER_DESCRIPTION, ""},
      {ZR_ATTR_CLASS_DRIVER_PREFIX, ""},               {ZR_ATTR_CLASS_DRIVER_VENDOR, ""},
      {ZR_ATTR_CLASS_DRIVER_REVISION, ""},             {ZR_ATTR_SPECIFIC_DRIVER_DESCRIPTION, ""},
      {ZR_ATTR_SPECIFIC_DRIVER_LOCATOR, ""},           {ZR_ATTR_SPECIFIC_DRIVER_VENDOR, ""},
      {ZR_ATTR_SUPPORTED_INSTRUMENT_MODELS, ""},       {ZR_ATTR_GROUP_CAPABILITIES, ""},
      {ZR_ATTR_FUNCTION_CAPABILITIES, ""},             {ZR_ATTR_ENGINE_REVISION, "Rev 3.11.0, 10/2020"},
  };
  for (const TextCase& c : texts) {
    // Many expected texts are empty, so the string starts non-empty to prove that the getter
    // really cleared it.
    std::string value = "unset";
    EXPECT_EQ(ZrCoreInt_GetAttributeString(handle_, c.id, value), VI_SUCCESS) << c.id;
    EXPECT_EQ(value, c.text) << c.id;
  }
  struct NumberCase {
    ViAttr id;
    ViInt32 number;
  };
  const NumberCase numbers[] = {
      {ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MAJOR_VERSION, 1},    {ZR_ATTR_CLASS_DRIVER_CLASS_SPEC_MINOR_VERSION, 0},
      {ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION, 1}, {ZR_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION, 0},
      {ZR_ATTR_SPECIFIC_DRIVER_MAJOR_VERSION, 3},            {ZR_ATTR_SPECIFIC_DRIVER_MINOR_VERSION, 7},
      {ZR_ATTR_SPECIFIC_DRIVER_BUILD_VERSION, 510},          {ZR_ATTR_CLASS_DRIVER_MAJOR_VERSION, 1},
      {ZR_ATTR_CLASS_DRIVER_MINOR_VERSION, 0},
  };
  for (const NumberCase& c : numbers) {
    // No expected number is negative, so -1 shows up an untouched value.
    ViInt32 value = -1;
    EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle_, c.id, &value), VI_SUCCESS) << c.id;
    EXPECT_EQ(value, c.number) << c.id;
  }
}

TEST_F(DefaultsTest, RevisionTextNamesDriverCompilerCoreAndSimulatedVisa) {
  char revision[256] = "";
  ASSERT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, ZR_ATTR_SPECIFIC_DRIVER_REVISION, sizeof revision,
                                          revision),
            VI_SUCCESS)
      << ErrorOf(handle_);
  const std::string text = revision;
  // With a start position of 0, rfind can match only at the front, so a result of 0 means "starts
  // with". The compiler text between this prefix and the tail is left open.
  EXPECT_EQ(text.rfind("Driver: TOLVANEX 3.7.510, Compiler: ", 0), 0u) << text;
  const std::string tail = ", Components: ZrCore Component 4.10, VISA-Spec Orvanta Visa 5.8.5";
  // The sizes are unsigned: with a shorter text the subtraction below would wrap and substr would
  // throw, so this check must stop the test first.
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

TEST_F(DefaultsTest, TheDefaultSetupPutsBackDriverDefaultsButKeepsEngineSettings) {
  const ViUInt32 mtu = TOLVANEX_ATTR_MTU;
  // 2000 differs from the default of 1500, so reading 1500 after the setup shows that the value
  // was put back.
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, mtu, 2000), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, nullptr, ZR_ATTR_RANGE_CHECK, VI_FALSE), VI_SUCCESS)
      << ErrorOf(handle_);
  // A text longer than the default grows the value buffer; the default comes back whole.
  ViUInt32 text = 0;
  // Picks the first driver string that can be read and written and has no usercaps, as the calls
  // below pass no capability name. The loop stops once text is non-zero, so 0 afterwards means
  // that no row matched.
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row && !text; ++row)
    if (static_cast<ViAttr>((*row)->id) >= kZrDriverAttributeFirst && (*row)->dataType == ZR_VAL_STRING &&
        (*row)->access == ZR_ACCESS_READ_WRITE && !(*row)->usercaps)
      text = static_cast<ViUInt32>((*row)->id);
  ASSERT_NE(text, 0u);
  const std::string longText(500, '7');
  {
    ASSERT_EQ(tolvanex_SetAttributeViString(handle_, nullptr, text, const_cast<ViChar*>(longText.c_str())),
              VI_SUCCESS)
        << ErrorOf(handle_);
  }

  ASSERT_EQ(ZrCore_ApplyDefaultSetup(handle_), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 value = 0;
  EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, mtu, &value), VI_SUCCESS);
  EXPECT_EQ(value, 1500);
  // Starts as the opposite of the expected value. The setup must leave the VI_FALSE written above
  // in place, unlike the MTU.
  ViBoolean rangeCheck = VI_TRUE;
  EXPECT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, ZR_ATTR_RANGE_CHECK, &rangeCheck), VI_SUCCESS);
  EXPECT_EQ(rangeCheck, VI_FALSE);
  char back[1024] = "unread";
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, text, sizeof back, back), VI_SUCCESS);
  // Looks the row up again by id, since the search above kept only the id and not the default.
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row)
    if (static_cast<ViUInt32>((*row)->id) == text) {
      EXPECT_STREQ(back, (*row)->defaultString ? (*row)->defaultString : "") << text;
    }
}

// The session's copy of the table against its registered repeated
// capabilities and the engine's range checks.
TEST_F(DefaultsTest, EveryTemplateBuildsAndEveryRangeTableAcceptsItsFirstEntry) {
  ZrSession* session = ZrCoreInt_Session(handle_);
  ASSERT_NE(session, nullptr);
  int ranged = 0;
  for (ZrCoreAttribute& record : session->attributes.records()) {
    if (static_cast<ViAttr>(record.id) < kZrDriverAttributeFirst) continue;
    SCOPED_TRACE("attribute " + std::to_string(record.id) + " " + record.command);
    std::string built;
    ASSERT_EQ(Zr_BuildAttrCommandString(handle_, &record, "", nullptr, built), VI_SUCCESS) << ErrorOf(handle_);
    // A brace left in the built command would mean a placeholder that was not filled in.
    EXPECT_EQ(built.find_first_of("{}"), std::string::npos) << built;
    if (!record.rangeTable) continue;
    ++ranged;
    // The first entry holds either a discrete value or the lower end of a range, and both must be
    // accepted.
    ViReal64 real = record.rangeTable->entries[0].discreteOrMinValue;
    ViInt32 int32 = static_cast<ViInt32>(real);
    // The range check takes an untyped pointer, so it must point to a variable of the record's own
    // type. An Int32 record gets the converted copy, and other ranged records get the ViReal64.
    void* value = record.dataType == ZR_VAL_INT32 ? static_cast<void*>(&int32) : static_cast<void*>(&real);
    EXPECT_EQ(ZrCoreInt_CheckRange(handle_, "", &record, value), VI_SUCCESS) << ErrorOf(handle_);
  }
  // Keeps the test from passing with few or no range tables checked.
  EXPECT_GT(ranged, 100);
}

TEST(CoreVersionTest, RequiredVersionAboveTheCoreFails) {
  ViSession handle = 0;
  ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(kResource), VI_FALSE, VI_FALSE,
                                     const_cast<ViChar*>("Simulate=1"), &handle),
            VI_SUCCESS);
  struct Case {
    ViInt32 major, minor, build;
    ViStatus expected;
    const char* shown;
  };
  // The core is 3.11.0 and the requirement is an inclusive minimum, compared from major to build.
  // So 3.10.99 passes because minor 10 is below 11, whatever the build, and 2.99.9999 passes on
  // its major number. 3.11.1 fails on the build alone.
  const Case cases[] = {
      {3, 11, 0, VI_SUCCESS, nullptr}, {3, 10, 99, VI_SUCCESS, nullptr}, {2, 99, 9999, VI_SUCCESS, nullptr},
      {3, 11, 1, ZR_ERROR_INVALID_FILE_FORMAT, "'3.11.1'"},
      {3, 12, 0, ZR_ERROR_INVALID_FILE_FORMAT, "'3.12.0'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZrCore_CheckCoreVersion(handle, c.major, c.minor, c.build), c.expected) << c.major << c.minor;
    // Cases expected to succeed have no text to look for in the error.
    if (!c.shown) continue;
    const std::string error = ErrorOf(handle);
    EXPECT_NE(error.find(std::string("to the minimal version of ") + c.shown), std::string::npos) << error;
    EXPECT_NE(error.find("Current zrcore version: 'Rev 3.11.0, 10/2020'"), std::string::npos) << error;
  }
  // There is no fixture here, so the test must close its own session. The loop uses only EXPECT
  // checks, so a failed case still reaches this line.
  tolvanex_close(handle);
}

}  // namespace
}  // namespace tvx::test
