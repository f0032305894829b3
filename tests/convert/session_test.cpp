// The scalar conversions take their settings from the session, and record
// their messages in the session's error information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes.h"
#include "convert.h"
#include "convert_test_support.h"
#include "engine_rows.h"
#include "lifecycle.h"
#include "session.h"
#include "status.h"

namespace {

// Opens a simulated session for each test and closes it afterwards, so the scalar conversions can
// be run against real session settings and session error information. One test switches a setting
// on the live session record between two conversions of the same bytes; the other plants an error
// and expects the conversion to replace it. The attribute table is a member, so it outlives the
// session that TearDown disposes.
class SimulatedSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed creation leaves no handle to ask, so its message is read from the process-wide
    // information.
    ASSERT_EQ(ZrCore_CreateSession("TCPIP::127.0.0.1::INSTR", "tolvanex", "Simulate=1", table_.data(),
                                   ZrSessionDefaults{}, &handle_),
              0)
        << TakeRecordedError();
    ASSERT_NE(ZrCoreInt_Session(handle_), nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle may still be 0.
    if (handle_ != 0) ZrCore_DisposeSession(handle_);
  }

  tvx::test::AttributeTable table_;
  ViSession handle_ = 0;
};

TEST_F(SimulatedSession, RecognisesBinaryScalarsUntilSwitchedOff) {
  const float single = 1.5f;
  // In "#14" the 1 announces one length digit and the 4 is the number of data bytes, making 7
  // bytes in total. The explicit length is needed because the bytes of 1.5f include zeros.
  const std::string block = std::string("#14") + std::string(reinterpret_cast<const char*>(&single), 4);
  const ViInt32 size = static_cast<ViInt32>(block.size());
  ViReal64 real = 0;
  ViInt32 integer = 0;
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(handle_, block.data(), size, &real), 0)
      << TakeRecordedError(handle_);
  EXPECT_EQ(real, 1.5);

  // With the setting off, the same block is no longer decoded. The calls still succeed but deliver
  // the not-a-number values of each type.
  ZrCoreInt_Session(handle_)->recogniseScalarNumberBinFormat = VI_FALSE;
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(handle_, block.data(), size, &real), 0)
      << TakeRecordedError(handle_);
  EXPECT_EQ(real, 9.91e37);
  ASSERT_EQ(Convert_BinOrAsciiData_To_ScalarInteger(handle_, block.data(), size, &integer), 0)
      << TakeRecordedError(handle_);
  EXPECT_EQ(integer, -2147483647 - 1);
}

TEST_F(SimulatedSession, MessagesGoToTheSessionAndOverwrite) {
  ZrCore_SetErrorInfo(handle_, VI_TRUE, ZR_ERROR_INVALID_VALUE, 0, "earlier failure");
  ViReal64 real = 0;
  // Four bytes are fewer than the minimum of 7, a 3-byte header plus 4 data bytes.
  EXPECT_EQ(Convert_BinOrAsciiData_To_ScalarFloat(handle_, "#H1F", 4, &real), ZR_ERROR_INVALID_RESPONSE);
  const RecordedError error = TakeRecordedError(handle_);
  EXPECT_EQ(error.primary, ZR_ERROR_INVALID_RESPONSE) << error;
  EXPECT_EQ(error.elaboration,
            "Convert_BinOrAsciiData_To_ScalarFloat: The complete data size including the header must be minimum of "
            "7 bytes long (#14xxxx). DataSize: 4.");
}

}  // namespace
