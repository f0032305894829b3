// In simulation nothing reaches the instrument and every query has its
// simulated answer.
#include <gtest/gtest.h>

#include <string>

#include "emulator_link.h"
#include "error_text.h"
#include "instrument.h"
#include "io_primitives.h"
#include "opc.h"
#include "query.h"
#include "session.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// A live server behind the resource name, to show that nothing reaches it.
class SimulationTest : public ::testing::Test {
 protected:
  // Opens a simulated session on the resource name of a running emulator. The link has to start
  // first, because the session is opened with the link's resource name. A failed open leaves no
  // handle to ask, so its error text is fetched with VI_NULL.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(link_.start(error)) << error;
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViRsrc>(link_.resource().c_str()), VI_TRUE, VI_TRUE,
                                       const_cast<ViString>("Simulate=1"), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
  }
  // The session is closed before the log is examined, so anything sent during closing would fail
  // the test as well. log().front() is evaluated only when the expectation fails, that is, when
  // the log has an entry.
  void TearDown() override {
    tolvanex_close(handle_);
    EXPECT_TRUE(instrument_->log().empty()) << instrument_->log().front().text;
  }

  // The order of these members matters: link_ is built from *instrument_, so the instrument must
  // be constructed before it and destroyed after it.
  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create();
  EmulatorLink link_{*instrument_, Link::RawSocket};
  ViSession handle_ = 0;
};

// Each output starts with a value other than the expected one, so a query that returned success
// without writing its output would be noticed. Numbers come back as 1, booleans as VI_FALSE and
// text as an empty string.
TEST_F(SimulationTest, QueriesGiveTheirSimulatedAnswers) {
  ViInt32 int32 = 0;
  EXPECT_EQ(ZrCore_QueryViInt32(handle_, "VAL?", &int32), VI_SUCCESS);
  EXPECT_EQ(int32, 1);
  ViReal64 real64 = 0;
  EXPECT_EQ(ZrCore_QueryViReal64(handle_, "VAL?", &real64), VI_SUCCESS);
  EXPECT_EQ(real64, 1.0);
  ViBoolean boolean = VI_TRUE;
  EXPECT_EQ(ZrCore_QueryViBoolean(handle_, "VAL?", &boolean), VI_SUCCESS);
  EXPECT_EQ(boolean, VI_FALSE);
  char buffer[kZrShortQuerySize] = "old";
  ViInt32 length = -1;
  EXPECT_EQ(ZrCore_QueryViString(handle_, "TEXT?", VI_TRUE, sizeof buffer, buffer, &length), VI_SUCCESS);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(length, 0);
  std::string response = "old";
  EXPECT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "TEXT?", response), VI_SUCCESS);
  EXPECT_EQ(response, "");
  EXPECT_EQ(ZrCoreInt_QueryViString4096(handle_, "TEXT?", nullptr), VI_SUCCESS);
}

// The wait mode is set directly in the session, and modes 0 to 4 must all behave alike. The
// unknown-length query reports a length of 1 here although its text is empty, whereas
// ZrCore_QueryViString reports 0 in the test above.
TEST_F(SimulationTest, WaitsAndChecksDoNothing) {
  for (ViInt32 mode = 0; mode <= 4; ++mode) {
    ZrCoreInt_Session(handle_)->opcWaitMode = mode;
    EXPECT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 0), VI_SUCCESS) << mode;
    std::string response = "old";
    ViInt64 length = 0;
    EXPECT_EQ(ZrCoreInt_QueryUnknownLengthWithOpc(handle_, "MEAS?", VI_TRUE, 0, response, &length), VI_SUCCESS);
    EXPECT_EQ(response, "");
    EXPECT_EQ(length, 1);
    char buffer[kZrShortQuerySize] = "old";
    EXPECT_EQ(ZrCoreInt_QueryWithOpc(handle_, "MEAS?", VI_TRUE, 0, VI_TRUE, sizeof buffer, buffer, nullptr),
              VI_SUCCESS);
    EXPECT_STREQ(buffer, "");
  }
  EXPECT_EQ(ZrCore_CheckStatus(handle_), VI_SUCCESS);
  EXPECT_EQ(ZrCoreInt_CheckStatus(handle_, VI_SUCCESS), VI_SUCCESS);
  EXPECT_EQ(ZrCore_ClearDeviceAndStatus(handle_), VI_SUCCESS);
  char text[64] = "old";
  // Starts at a value the simulated queue does not give, so the 0 expected below proves that the
  // code was written.
  ViInt32 code = -5;
  EXPECT_EQ(ZrCore_ReadErrorQueue(handle_, &code, sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(code, 0);
}

// Uses no fixture, so this test opens no session of its own, and the handle is a number that no
// open call returned here. The outputs are not examined; only the returned status counts.
TEST(UnknownSession, IsRefusedEverywhere) {
  constexpr ViSession kUnknown = 0x12345;
  char buffer[kZrShortQuerySize];
  std::string response;
  ViInt32 value = 0;
  EXPECT_EQ(ZrCore_QueryViString(kUnknown, "*IDN?", VI_TRUE, sizeof buffer, buffer, nullptr),
            ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_QueryViStringUnknownLength(kUnknown, "*IDN?", response), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_QueryViInt32(kUnknown, "*STB?", &value), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_WriteCommandWithOpc(kUnknown, "X", 0), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCoreInt_CheckStatus(kUnknown, 0), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_ClearInstrumentStatus(kUnknown), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(FlushJunkData(kUnknown, VI_TRUE), ZR_ERROR_INVALID_SESSION);
}

}  // namespace
}  // namespace tvx::test
