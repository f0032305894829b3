// The exported session and error functions called the way a careless C caller
// might: sizes of 0 or below, null texts, handles that were never given out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.h"
#include "tolvanex.h"

namespace {

using tvx::coretest::ErrorOf;
using tvx::coretest::Hex;

// Negative as a ViStatus and printed as 0xBFFC0012, so the description checks below can search for
// that number.
constexpr ViStatus kError = TOLVANEX_ERROR_INVALID_RESPONSE;

// Gives each test a newly opened simulated session with no error recorded. TearDown expects the
// close to succeed, so a test must leave handle_ open: a second close of the same handle would be
// refused.
class Simulated : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<char*>("TCPIP::boundary::INSTR"), 0, 0,
                                       const_cast<char*>("Simulate=1"), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
    // Starts from an empty error set, so what the tests read back is only what they recorded
    // themselves.
    tolvanex_ClearError(handle_);
  }
  void TearDown() override { EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS); }
  ViSession handle_ = 0;
};

// A size of 0 or below counts as no room, not as a failure: the code is still delivered and the
// error set is still emptied.
TEST_F(Simulated, GetErrorWithNoRoomWritesNothingAndStillClears) {
  for (ViInt32 size : {0, -1, -4096}) {
    SCOPED_TRACE(size);
    ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, 0, "lost");
    char description[8];
    // The fill makes any stray write visible, even a lone terminator. The comparison below passes
    // an explicit length because these 8 bytes hold no terminator.
    std::memset(description, 'x', sizeof description);
    ViStatus code = 0;
    EXPECT_EQ(tolvanex_GetError(handle_, &code, size, description), VI_SUCCESS);
    EXPECT_EQ(code, kError);
    EXPECT_EQ(std::string(description, sizeof description), std::string(sizeof description, 'x'));
    // Starts at 1 so that the 0 below must have been written by the peek, which reads the set
    // without clearing it.
    ViStatus primary = 1;
    ZrCoreInt_PeekErrorInfo(handle_, &primary, nullptr, nullptr);
    EXPECT_EQ(primary, 0);
  }
  // Size 1 leaves room for the terminator alone: one[0] becomes 0 and one[1] keeps its fill.
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, 0, "one");
  char one[2] = {'x', 'x'};
  ViStatus code = 0;
  EXPECT_EQ(tolvanex_GetError(handle_, &code, 1, one), VI_SUCCESS);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(one[1], 'x');
}

TEST_F(Simulated, GetErrorOfAFullElaborationStaysWithinItsSizes) {
  // The recorded elaboration is itself cut to 4095 characters, so together with the two status
  // lines before it the text still passes 4096 and has to be cut again while it is composed. The
  // 9000 byte buffer is larger than both limits and plays no part in the cut.
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, TOLVANEX_ERROR_PARAMETER3, std::string(6000, 'e').c_str());
  std::string description(9000, 'x');
  ViStatus code = 0;
  EXPECT_EQ(tolvanex_GetError(handle_, &code, static_cast<ViInt32>(description.size()), description.data()),
            VI_SUCCESS);
  const size_t length = std::strlen(description.c_str());
  EXPECT_EQ(length, 4096u) << "the description is composed into 4096 characters";
  EXPECT_EQ(description.rfind("Primary Error: (Hex 0xBFFC0012) ", 0), 0u) << description.substr(0, 80);
  EXPECT_NE(description.find("\nSecondary Error: (Hex 0xBFFC0003) Parameter 3 out of range"), std::string::npos);
  // The terminator sits at index 4096, so index 4097 is the first byte that must keep its fill.
  EXPECT_EQ(description[length + 1], 'x');
}

TEST(Boundary, HandlesThatWereNeverGivenOut) {
  for (ViSession handle : {ViSession{0}, ViSession{0xF0000000}, ViSession{0xFFFFFFFF}}) {
    SCOPED_TRACE(Hex(static_cast<ViStatus>(handle)));
    // The refused close comes first and ClearError second, so the code of 0 expected from GetError
    // is not disturbed by an error left from the close. Without a session, both error functions
    // work on the process set and succeed.
    EXPECT_EQ(tolvanex_close(handle), ZR_ERROR_INVALID_SESSION);
    EXPECT_EQ(tolvanex_ClearError(handle), VI_SUCCESS);
    char message[256];
    EXPECT_EQ(tolvanex_error_message(handle, ZR_ERROR_INVALID_SESSION, message), VI_SUCCESS);
    EXPECT_STREQ(message, "The session handle is not valid.");
    ViStatus code = -1;
    char description[64];
    EXPECT_EQ(tolvanex_GetError(handle, &code, sizeof description, description), VI_SUCCESS);
    EXPECT_EQ(code, 0) << description;
  }
}

TEST(Boundary, NullTextsAtInit) {
  // The 7 is a marker: a failed init has to reset the caller's handle to 0, not leave the old
  // value in it.
  ViSession handle = 7;
  const ViStatus status = tolvanex_InitWithOptions(nullptr, VI_FALSE, VI_FALSE, nullptr, &handle);
  EXPECT_LT(status, 0) << "no resource to open";
  EXPECT_EQ(handle, 0u);
  handle = 7;
  EXPECT_LT(tolvanex_init(nullptr, VI_FALSE, VI_FALSE, &handle), 0);
  EXPECT_EQ(handle, 0u);
  // Empties the process set so the two failed inits leave nothing for later tests.
  tolvanex_ClearError(VI_NULL);

  ASSERT_EQ(tolvanex_InitWithOptions(const_cast<char*>("TCPIP::nulls::INSTR"), VI_TRUE, VI_TRUE,
                                     const_cast<char*>("Simulate=1"), &handle),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  char message[256];
  EXPECT_EQ(tolvanex_error_message(handle, static_cast<ViStatus>(0x12345678), message), VI_WARN_UNKNOWN_STATUS);
  EXPECT_STREQ(message, "The status code passed to the operation could not be interpreted.");
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
}

TEST(Boundary, ProcessErrorInformationFromManyThreadsAtOnce) {
  // Failures without a session all land in the one process set.
  std::vector<std::thread> threads;
  // Even threads record errors of growing length, 0 to 3980 characters, while odd threads read and
  // clear the same set.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        if (t % 2 == 0) {
          EXPECT_EQ(tolvanex_init(const_cast<char*>("TCPIP::threads::INSTR"), VI_FALSE, VI_FALSE, nullptr),
                    ZR_ERROR_INVALID_PARAMETER);
          ZrCore_SetErrorInfo(VI_NULL, VI_TRUE, kError, 0, std::string(static_cast<size_t>(i) * 20, 'p').c_str());
        } else {
          ViStatus code = 0;
          char description[512];
          // The interleaving decides which error is seen, if one is there, so the code is not
          // compared. What must hold is that the call does not fail and the text ends inside the
          // 512 bytes.
          EXPECT_GE(tolvanex_GetError(VI_NULL, &code, sizeof description, description), 0);
          EXPECT_LT(std::strlen(description), sizeof description);
          tolvanex_ClearError(VI_NULL);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  tolvanex_ClearError(VI_NULL);
}

}  // namespace
