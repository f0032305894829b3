// The utility functions without an instrument (simulation) and those that
// need no session at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "errors.h"
#include "tolvanex.h"
#include "utility_test_support.h"

namespace {

using namespace tvx::utility_test;

// Checks the utility functions that work without an instrument. The reliability tests pass no
// session, because that function only looks a code up, and the rest mostly run on a simulated
// session that the fixture opens before each test and closes after it. In simulation queries give
// fixed values, while parameter checks, driver settings and host files still behave as real ones,
// so most tests prepare an output with a marker value and see whether the driver wrote it. The
// last test uses a handle that belongs to no session and expects each call to be refused.
constexpr char kUnrecognised[] = "Unrecognized reliability indicator! Report problem to Orvanta support!";

// ---- Reliability indicator ----

struct ReliabilityCase {
  ViInt32 code;
  const char* text;
  // Three outcomes are possible: success for code 0, an error for the other known codes, and a
  // warning for a code the table does not have.
  ViStatus status;
};

// 5 and 41 are gaps between known codes, so a lookup must not treat the table as continuous. -1
// and INT32_MAX lie outside it on either side and must get the fallback text without reading past
// its ends.
TEST(ReliabilityIndicator, KnownAndUnknownCodes) {
  const ReliabilityCase cases[] = {
      {.code = 0, .text = "OK", .status = VI_SUCCESS},
      {.code = 1, .text = "Measurement Timeout", .status = TOLVANEX_ERROR_RELIABILITY},
      {.code = 5, .text = kUnrecognised, .status = TOLVANEX_WARN_STATUS_NOT_CHECKED},
      {.code = 9, .text = "Uncal", .status = TOLVANEX_ERROR_RELIABILITY},
      {.code = 31, .text = "No DTM reply", .status = TOLVANEX_ERROR_RELIABILITY},
      {.code = 41, .text = kUnrecognised, .status = TOLVANEX_WARN_STATUS_NOT_CHECKED},
      {.code = 93, .text = "OCXO Oven Temperature too low", .status = TOLVANEX_ERROR_RELIABILITY},
      {.code = 104, .text = "Not Functional", .status = TOLVANEX_ERROR_RELIABILITY},
      {.code = -1, .text = kUnrecognised, .status = TOLVANEX_WARN_STATUS_NOT_CHECKED},
      {.code = INT32_MAX, .text = kUnrecognised, .status = TOLVANEX_WARN_STATUS_NOT_CHECKED},
  };
  for (const ReliabilityCase& c : cases) {
    // The function is told no buffer size, so the buffer has to be large enough for the longest
    // text.
    char text[128] = "untouched";
    // No session is needed: the function takes no lock and does no I/O.
    EXPECT_EQ(tolvanex_ReliabilityIndicator(VI_NULL, c.code, text), c.status) << c.code;
    EXPECT_STREQ(text, c.text) << c.code;
  }
}

// Sweeps -10 to 999 and counts the codes that do not come back with the warning; code 0 is one of
// the 41. Adding a code to the table or removing one means changing the number here, and a code of
// 1000 or more would need a wider sweep.
TEST(ReliabilityIndicator, TheTableHoldsFortyOneCodes) {
  int known = 0;
  for (ViInt32 code = -10; code < 1000; ++code) {
    char text[128] = {};
    const ViStatus status = tolvanex_ReliabilityIndicator(VI_NULL, code, text);
    if (status == TOLVANEX_WARN_STATUS_NOT_CHECKED) {
      EXPECT_STREQ(text, kUnrecognised) << code;
      continue;
    }
    ++known;
    // A code that counts as known must have a text of its own and not the fallback.
    EXPECT_NE(std::strcmp(text, kUnrecognised), 0) << code;
    EXPECT_GT(std::strlen(text), 0u) << code;
  }
  EXPECT_EQ(known, 41);
}

// One code for each of the three outcomes: the status must not depend on whether the caller wants
// the text.
TEST(ReliabilityIndicator, ANullMessageStillGivesTheVerdict) {
  EXPECT_EQ(tolvanex_ReliabilityIndicator(VI_NULL, 0, nullptr), VI_SUCCESS);
  EXPECT_EQ(tolvanex_ReliabilityIndicator(VI_NULL, 1, nullptr), TOLVANEX_ERROR_RELIABILITY);
  EXPECT_EQ(tolvanex_ReliabilityIndicator(VI_NULL, 5, nullptr), TOLVANEX_WARN_STATUS_NOT_CHECKED);
}

// ---- Simulation ----

class Simulated : public testing::Test {
 protected:
  void SetUp() override {
    // The option string turns simulation on, so nothing has to answer at the resource given. A
    // failed ASSERT in SetUp skips the test body, but TearDown still runs. The error is read with
    // VI_NULL because there is no session to ask yet.
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>("TCPIP::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE,
                                       const_cast<ViChar*>("Simulate=1"), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
  }
  void TearDown() override {
    // Still 0 when the session could not be opened, and then there is nothing to close.
    if (handle_) {
      EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
    }
  }
  ViSession handle_ = 0;
};

TEST_F(Simulated, ResetRestoresTheDriverDefaults) {
  constexpr ViAttr kIpv4AddressType = TOLVANEX_ATTR_IPVF_ADDR_TYPE;  // default 0
  // A value other than the default is set and read back first. Without that step the 0 after the
  // reset would also appear if the attribute had never changed.
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kIpv4AddressType, 2), VI_SUCCESS) << ErrorOf(handle_);
  ViInt32 value = -1;
  ASSERT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kIpv4AddressType, &value), VI_SUCCESS);
  ASSERT_EQ(value, 2);
  ASSERT_EQ(tolvanex_reset(handle_), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kIpv4AddressType, &value), VI_SUCCESS);
  EXPECT_EQ(value, 0);
}

// Nothing is asked of an instrument, yet both outputs are filled as for a real pass; the -1 shows
// that the result is written.
TEST_F(Simulated, SelfTestPasses) {
  ViInt16 result = -1;
  char message[48] = {};
  ASSERT_EQ(tolvanex_self_test(handle_, &result, message), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(message, "Self-Test Passed.");
}

TEST_F(Simulated, RevisionQueryNamesDriverVersionCompilerAndVisa) {
  char driver[256] = {}, firmware[256] = {};
  ASSERT_EQ(tolvanex_revision_query(handle_, driver, firmware), VI_SUCCESS) << ErrorOf(handle_);
  const std::string text = driver;
  EXPECT_EQ(text.rfind("Driver: TOLVANEX 3.7.510, Compiler: ", 0), 0u) << text;
  // The full VISA name and version are fixed in simulation, so they can be compared here, unlike
  // over a real link, where only parts of the text are known.
  EXPECT_NE(text.find(", Components: ZrCore Component 4.10, VISA-Spec Orvanta Visa 5.8.5"), std::string::npos)
      << text;
  EXPECT_STREQ(firmware, "1.23");
}

// Both calls succeed but do nothing: 777 is not kept, and the output still holds 12345. Callers
// must therefore initialise the variable themselves, because VI_SUCCESS does not mean it was
// written.
TEST_F(Simulated, VisaTimeoutIsLeftUntouched) {
  ViUInt32 timeout = 12345;
  EXPECT_EQ(tolvanex_SetVISATimeout(handle_, 777), VI_SUCCESS);
  EXPECT_EQ(tolvanex_GetVISATimeout(handle_, &timeout), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(timeout, 12345u);
}

// Unlike the VISA timeout, this one is kept by the driver itself, so it works in simulation too. A
// new session starts with 5000.
TEST_F(Simulated, OpcTimeoutIsStoredAndReadBack) {
  ViInt32 timeout = 0;
  ASSERT_EQ(tolvanex_GetOPCTimeout(handle_, &timeout), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(timeout, 5000);
  ASSERT_EQ(tolvanex_SetOPCTimeout(handle_, 1234), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_GetOPCTimeout(handle_, &timeout), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(timeout, 1234);
}

TEST_F(Simulated, QueriesAnswerTheSimulatedValues) {
  ViInt32 integer = 0;
  ViReal64 real = 0;
  // Starts as the opposite of the simulated answer, so that VI_FALSE can only come from the
  // driver.
  ViBoolean flag = VI_TRUE;
  char text[16] = "untouched";
  EXPECT_EQ(tolvanex_QueryViInt32(handle_, const_cast<ViChar*>("TEST:INT?"), &integer), VI_SUCCESS);
  EXPECT_EQ(integer, 1);
  EXPECT_EQ(tolvanex_QueryViReal64(handle_, const_cast<ViChar*>("TEST:REAL?"), &real), VI_SUCCESS);
  EXPECT_EQ(real, 1.0);
  EXPECT_EQ(tolvanex_QueryViBoolean(handle_, const_cast<ViChar*>("TEST:BOOL?"), &flag), VI_SUCCESS);
  EXPECT_EQ(flag, VI_FALSE);
  EXPECT_EQ(tolvanex_QueryViString(handle_, const_cast<ViChar*>("TEST:TEXT?"), sizeof text, text), VI_SUCCESS);
  EXPECT_STREQ(text, "");
  ViInt32 opc = 0;
  // A simulated operation counts as complete at once, so code that waits for a 1 does not hang.
  EXPECT_EQ(tolvanex_QueryOPC(handle_, &opc), VI_SUCCESS);
  EXPECT_EQ(opc, 1);
  // The remaining calls have no outputs; in simulation they only have to succeed.
  EXPECT_EQ(tolvanex_Preset(handle_), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_ClearStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(tolvanex_ProcessAllPreviousCommands(handle_), VI_SUCCESS);
  EXPECT_EQ(tolvanex_WriteInstrData(handle_, const_cast<ViChar*>("*RST")), VI_SUCCESS);
  EXPECT_EQ(tolvanex_WriteCommandWithOPCSync(handle_, const_cast<ViChar*>("INIT:TEST"), 0), VI_SUCCESS);
}

TEST_F(Simulated, TextReadsAnswerTheEmptyText) {
  const struct {
    const char* name;
    // Brings readers with different parameter lists to one signature. The lambdas capture nothing,
    // which is what lets them convert to a plain function pointer.
    ViStatus (*read)(ViSession, ViChar*, ViUInt32*);
  } cases[] = {
      {"ReadInstrData", [](ViSession h, ViChar* text, ViUInt32* count) {
         return tolvanex_ReadInstrData(h, 16, text, count);
       }},
      {"QueryWithOPCSync", [](ViSession h, ViChar* text, ViUInt32* count) {
         return tolvanex_QueryWithOPCSync(h, const_cast<ViChar*>("TEST?"), 0, 16, text, count);
       }},
      {"SelfTestResults", [](ViSession h, ViChar* text, ViUInt32* count) {
         *count = 0;
         // This function and tolvanex_IDQueryResponse have no count output, so their wrappers set
         // it to 0. The count check below therefore says something about the driver only for the
         // first two entries.
         return tolvanex_SelfTestResults(h, 16, text);
       }},
      {"IDQueryResponse", [](ViSession h, ViChar* text, ViUInt32* count) {
         *count = 0;
         return tolvanex_IDQueryResponse(h, text);
       }},
  };
  for (const auto& c : cases) {
    // tolvanex_IDQueryResponse is not told a size, so the buffer is much larger than the 16 bytes
    // stated to the others.
    char text[256] = "untouched";
    // Any value but 0 will do; it shows that the driver sets the count even when there is no text.
    ViUInt32 count = 99;
    EXPECT_EQ(c.read(handle_, text, &count), VI_SUCCESS) << c.name << ": " << ErrorOf(handle_);
    EXPECT_STREQ(text, "") << c.name;
    EXPECT_EQ(count, 0u) << c.name;
  }
}

// The host file is opened for writing even though no data will come. The first call has to drop
// the old content, and the second, after the file is removed, has to create it anew.
TEST_F(Simulated, ReadingAFileCreatesItEmpty) {
  const std::string path = TempPath("read.bin");
  WriteHostFile(path, "old content");
  ASSERT_EQ(tolvanex_ReadToFileFromInstrument(handle_, const_cast<ViChar*>("x.bin"), const_cast<ViChar*>(path.c_str())),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(ReadHostFile(path), "");
  std::remove(path.c_str());
  ASSERT_EQ(tolvanex_ReadToFileFromInstrument(handle_, const_cast<ViChar*>("x.bin"), const_cast<ViChar*>(path.c_str())),
            VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_EQ(ReadHostFile(path), "");
  std::remove(path.c_str());
}

// The host file is opened in simulation as well. The same call succeeds while the file exists and
// fails once it is removed, so a wrong path is noticed without an instrument, and the elaboration
// names that path.
TEST_F(Simulated, WritingAFileNeedsAReadableFile) {
  const std::string path = TempPath("write.bin");
  WriteHostFile(path, "content");
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, const_cast<ViChar*>(path.c_str()), const_cast<ViChar*>("y.bin")),
            VI_SUCCESS)
      << ErrorOf(handle_);
  std::remove(path.c_str());
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, const_cast<ViChar*>(path.c_str()), const_cast<ViChar*>("y.bin")),
            TOLVANEX_ERROR_CANNOT_OPEN_FILE);
  EXPECT_NE(ElaborationOf(handle_).find(path), std::string::npos) << ElaborationOf(handle_);
}

// ---- Parameter checks: the failing parameter's position and label, nothing done ----

struct ParameterCase {
  const char* name;
  // Makes the call with exactly one bad argument, on the session it is given.
  ViStatus (*call)(ViSession);
  const char* line;  // the start of the elaboration
};

// Positions count the session as parameter 1, so the result of tolvanex_self_test is no. 2 and its
// message no. 3. For tolvanex_QueryViString the value is no. 4, because the buffer size comes
// before it. A null command is reported under the same label as one of zero length.
TEST_F(Simulated, ParameterChecksNameThePositionAndLabel) {
  const ParameterCase cases[] = {
      {"self_test result", [](ViSession h) {
         char message[48];
         return tolvanex_self_test(h, nullptr, message);
       }, "Error related to function parameter no. 2 - 'Null address for Test Result'."},
      {"self_test message", [](ViSession h) {
         ViInt16 result;
         return tolvanex_self_test(h, &result, nullptr);
       }, "Error related to function parameter no. 3 - 'Null address for Test Message'."},
      {"revision driver", [](ViSession h) {
         char firmware[256];
         return tolvanex_revision_query(h, nullptr, firmware);
       }, "Error related to function parameter no. 2 - 'Null address for Instrument Driver Revision'."},
      {"revision firmware", [](ViSession h) {
         char driver[256];
         return tolvanex_revision_query(h, driver, nullptr);
       }, "Error related to function parameter no. 3 - 'Null address for Instrument Revision'."},
      {"error_query code", [](ViSession h) {
         char message[1024];
         return tolvanex_error_query(h, nullptr, message);
       }, "Error related to function parameter no. 2 - 'Null address for Error Code'."},
      {"error_query message", [](ViSession h) {
         ViInt32 code;
         return tolvanex_error_query(h, &code, nullptr);
       }, "Error related to function parameter no. 3 - 'Null address for Error Message'."},
      {"ErrorList size", [](ViSession h) {
         char errors[16];
         return tolvanex_ErrorList(h, -1, errors);
       }, "Error related to function parameter no. 2 - 'Buffer Size'."},
      {"ErrorList errors", [](ViSession h) { return tolvanex_ErrorList(h, 16, nullptr); },
       "Error related to function parameter no. 3 - 'Null address for Errors'."},
      {"QueryViInt32 empty command", [](ViSession h) {
         ViInt32 value;
         return tolvanex_QueryViInt32(h, const_cast<ViChar*>(""), &value);
       }, "Error related to function parameter no. 2 - 'Command (null string length)'."},
      {"QueryViReal64 null value", [](ViSession h) {
         return tolvanex_QueryViReal64(h, const_cast<ViChar*>("TEST?"), nullptr);
       }, "Error related to function parameter no. 3 - 'Value'."},
      {"QueryViString null command", [](ViSession h) {
         char value[8];
         return tolvanex_QueryViString(h, nullptr, sizeof value, value);
       }, "Error related to function parameter no. 2 - 'Command (null string length)'."},
      {"QueryViString null value", [](ViSession h) {
         return tolvanex_QueryViString(h, const_cast<ViChar*>("TEST?"), 8, nullptr);
       }, "Error related to function parameter no. 4 - 'Value'."},
      {"QueryOPC", [](ViSession h) { return tolvanex_QueryOPC(h, nullptr); },
       "Error related to function parameter no. 2 - 'Value'."},
      {"GetOPCTimeout", [](ViSession h) { return tolvanex_GetOPCTimeout(h, nullptr); },
       "Error related to function parameter no. 2 - 'Timeout'."},
  };
  for (const ParameterCase& c : cases) {
    // Each case starts with no recorded error, so the text read below must come from its own call
    // and not from the case before.
    tolvanex_ClearError(handle_);
    EXPECT_EQ(c.call(handle_), TOLVANEX_ERROR_INVALID_PARAMETER) << c.name << ": " << ErrorOf(handle_);
    // Compares the start only; more text may follow the line about the parameter.
    EXPECT_EQ(ElaborationOf(handle_).rfind(c.line, 0), 0u) << c.name << ": " << ElaborationOf(handle_);
  }
}

// 0 is the smallest size accepted, while -1 fails in the table above. Nothing may be written then,
// not even a terminator, so the old text stays.
TEST_F(Simulated, ErrorListAcceptsBufferSizeZero) {
  char errors[4] = "abc";
  EXPECT_EQ(tolvanex_ErrorList(handle_, 0, errors), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(errors, "abc");
}

// A size of 0 or less means that nothing is copied, whether the buffer is null or real. A null
// buffer with a positive size is accepted by the raw read and the synchronised query, which differ
// in this from tolvanex_QueryViString.
TEST_F(Simulated, ZeroSizedAndNullBuffersAreNotWrittenThrough) {
  char text[8] = "abc";
  EXPECT_GE(tolvanex_SystemVersion(handle_, 0, nullptr), 0) << ErrorOf(handle_);
  EXPECT_GE(tolvanex_SystemVersion(handle_, -5, text), 0) << ErrorOf(handle_);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(tolvanex_ReadInstrData(handle_, 8, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(tolvanex_QueryWithOPCSync(handle_, const_cast<ViChar*>("TEST?"), 0, 8, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(tolvanex_GetVISATimeout(handle_, nullptr), VI_SUCCESS);
  // A null command is no parameter error for the raw write, unlike for the typed queries.
  EXPECT_EQ(tolvanex_WriteInstrData(handle_, nullptr), VI_SUCCESS);
  // Null file names are reported as files that cannot be opened and not as invalid parameters.
  EXPECT_EQ(tolvanex_ReadToFileFromInstrument(handle_, nullptr, nullptr), TOLVANEX_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, nullptr, nullptr), TOLVANEX_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(Simulated, ErrorCheckingSwitches) {
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_FALSE, VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(handle_);
  // Both start as VI_TRUE, so that VI_FALSE below shows the switches really reached the
  // attributes.
  ViBoolean range = VI_TRUE, status = VI_TRUE;
  EXPECT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, 1050002, &range), VI_SUCCESS);
  EXPECT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, 1050003, &status), VI_SUCCESS);
  EXPECT_EQ(range, VI_FALSE);
  EXPECT_EQ(status, VI_FALSE);
  // With range checking off a negative buffer size passes its check.
  char errors[4] = "abc";
  // The same call fails with an invalid parameter in the table above, where checking is on. The
  // buffer is still not written, since the simulated call has nothing to copy.
  EXPECT_EQ(tolvanex_ErrorList(handle_, -1, errors), VI_SUCCESS) << ErrorOf(handle_);
  // Switching back on is tested too, so the attribute must follow the call in both directions.
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_TRUE, VI_TRUE), VI_SUCCESS);
  EXPECT_EQ(tolvanex_GetAttributeViBoolean(handle_, nullptr, 1050002, &range), VI_SUCCESS);
  EXPECT_EQ(range, VI_TRUE);
  EXPECT_EQ(tolvanex_ConfigureAutoSystemErrQuery(handle_, VI_TRUE), VI_SUCCESS);
  EXPECT_EQ(tolvanex_ConfigureMultiThreadLocking(handle_, VI_TRUE), VI_SUCCESS);
  ViInt32 opc = 0;
  // The session has to remain usable after the locking and error query switches were changed.
  EXPECT_EQ(tolvanex_QueryOPC(handle_, &opc), VI_SUCCESS);
}

// Takes one or more functions of each sort: reset, query, identification, settings and file
// transfer. The handle is not 0, so it cannot be mistaken for VI_NULL, which
// tolvanex_ReliabilityIndicator accepts.
TEST(UnknownSession, EveryKindOfUtilityFunctionFails) {
  constexpr ViSession kNoSession = 0x7777;
  char text[256] = {};
  ViInt32 value = 0;
  EXPECT_EQ(tolvanex_reset(kNoSession), TOLVANEX_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_QueryViInt32(kNoSession, const_cast<ViChar*>("X?"), &value), TOLVANEX_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_IDQueryResponse(kNoSession, text), TOLVANEX_ERROR_INVALID_SESSION);
  // The configuration calls take no buffers and do not talk to the instrument, but they too need a
  // session to store their settings in.
  EXPECT_EQ(tolvanex_ConfigureErrorChecking(kNoSession, VI_TRUE, VI_TRUE, VI_TRUE), TOLVANEX_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_ConfigureAutoSystemErrQuery(kNoSession, VI_TRUE), TOLVANEX_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_ConfigureMultiThreadLocking(kNoSession, VI_TRUE), TOLVANEX_ERROR_INVALID_SESSION);
  // The session error is the one reported, not a failure to open the file.
  EXPECT_EQ(tolvanex_ReadToFileFromInstrument(kNoSession, const_cast<ViChar*>("a"), const_cast<ViChar*>("b")),
            TOLVANEX_ERROR_INVALID_SESSION);
}

}  // namespace
