// Error information: the recording rule, the parameter wording and checks,
// the status messages and the three exported error functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_test_support.h"
#include "tolvanex.h"

namespace {

using tvx::coretest::ErrorOf;
using tvx::coretest::Hex;

// A handle that names no session, which sends the error functions to the process set. That set
// outlives a test, so tests that record through this handle should leave it empty.
constexpr ViSession kUnknown = 0x0BADF00D;

// Opens a simulated session for each test and clears its error set, because a leftover error would
// keep later ones from being recorded.
class SimulatedSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<char*>("TCPIP::errors::INSTR"), 0, 0,
                                       const_cast<char*>("Simulate=1"), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
    tolvanex_ClearError(handle_);
  }
  void TearDown() override { tolvanex_close(handle_); }
  // Stores the switch straight into the session's range check attribute. The session record is
  // dereferenced unchecked, so handle_ must be open.
  void SetRangeCheck(ViBoolean on) { ZrCoreInt_StoreBoolean(ZrCoreInt_Session(handle_)->rangeCheckAttr, on); }
  ViSession handle_ = 0;
};

// ---- Messages ----

TEST(ErrorMessage, ComesFromTheCoreTableVisaOrTheDriverTable) {
  // Each case gives a code, the result of the lookup and the exact text. The result tells whether
  // the code was known, not whether it is an error: error codes and warnings with a text return 0,
  // and only the unknown 0x12345678 returns a warning, still with a text.
  struct Case {
    ViStatus code;
    ViStatus result;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, "The call was successful."},
      {TOLVANEX_ERROR_PARAMETER1, 0, "Parameter 1 out of range, or error trying to set it."},
      {TOLVANEX_ERROR_PARAMETER8, 0, "Parameter 8 out of range, or error trying to set it."},
      {TOLVANEX_ERROR_INVALID_SESSION, 0, "The session handle is not valid."},
      {TOLVANEX_ERROR_MAX_SESSIONS, 0, "The maximum allowed number of active sessions (50) have been reached"},
      {static_cast<ViStatus>(0xBFFC004E), 0,
       "You cannot create a configuration file named \"zr.ini\". That filename is reserved."},
      {static_cast<ViStatus>(0x3FFC0105), 0, "Revision query not supported."},
      {static_cast<ViStatus>(0xBFFF0015), 0, "Timeout expired before operation completed."},
      {TOLVANEX_ERROR_RESPONSE_INCORRECT, 0, "Response incorrect; report problem to Orvanta support!"},
      {TOLVANEX_WARN_UNCALIBRATED, 0, "Uncalibrated measurement"},
      {TOLVANEX_ERROR_RELIABILITY, 0, "Reliability Indicator error"},
      {static_cast<ViStatus>(0x12345678), VI_WARN_UNKNOWN_STATUS,
       "The status code passed to the operation could not be interpreted."},
  };
  for (const Case& c : cases) {
    char message[256];
    // With the buffer filled, a missing terminator shows up as extra characters in the comparison.
    memset(message, 'x', sizeof message);
    EXPECT_EQ(tolvanex_error_message(VI_NULL, c.code, message), c.result) << Hex(c.code);
    EXPECT_STREQ(message, c.message) << Hex(c.code);
  }
}

TEST(ErrorMessage, ANullBufferIsParameterThree) {
  tolvanex_ClearError(kUnknown);
  // The handle counts as parameter 1, so the buffer is number 3. The general code is returned and
  // kept as primary, the position goes into secondary, and the elaboration puts the parameter's
  // label before the message of the null check.
  EXPECT_EQ(tolvanex_error_message(kUnknown, 0, nullptr), ZR_ERROR_INVALID_PARAMETER);
  ViStatus primary = 0, secondary = 0;
  std::string elaboration;
  ZrCoreInt_PeekErrorInfo(kUnknown, &primary, &secondary, &elaboration);
  EXPECT_EQ(primary, ZR_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(secondary, TOLVANEX_ERROR_PARAMETER3);
  EXPECT_EQ(elaboration,
            "Error related to function parameter no. 3 - 'Null address for Error Message'.\n"
            "InvalidNullPointer: parameter pointer is NULL");
}

TEST(StatusMessage, CutsToTheBufferAndWritesNothingForSizeZero) {
  char buffer[8] = "unused";
  // Size 8 holds 7 characters and the terminator, which cuts "Invalid parameter." to "Invalid".
  EXPECT_EQ(ZrCore_StatusMessage(ZR_ERROR_INVALID_PARAMETER, 8, buffer), 0);
  EXPECT_STREQ(buffer, "Invalid");
  char untouched[4] = "abc";
  EXPECT_EQ(ZrCore_StatusMessage(ZR_ERROR_INVALID_PARAMETER, 0, untouched), 0);
  EXPECT_STREQ(untouched, "abc");
}

// ---- The recording rule ----

struct RuleCase {
  // Always recorded with overwrite on, so each case starts from exactly this code whatever the
  // case before it left.
  ViStatus before;
  // May hold values other than the two ViBoolean constants; the last case passes 2.
  ViBoolean overwrite;
  ViStatus recorded;
  ViStatus expected;  // primary afterwards
};

constexpr ViStatus kError = TOLVANEX_ERROR_INVALID_VALUE;
constexpr ViStatus kOtherError = TOLVANEX_ERROR_INVALID_RESPONSE;
// Not negative, so the recording rule does not treat it as an error.
constexpr ViStatus kWarning = TOLVANEX_WARN_STATUS_NOT_CHECKED;

// With overwrite at 1 the new code always replaces the old one. Otherwise it is stored only if it
// is an error and none is held yet: a warning followed by an error gives the error, an error
// followed by another error keeps the first, and a warning after 0 is dropped.
const RuleCase kRuleCases[] = {
    {0, VI_FALSE, kError, kError},
    {0, VI_FALSE, kWarning, 0},
    {kWarning, VI_FALSE, kError, kError},
    {kError, VI_FALSE, kWarning, kError},
    {kError, VI_FALSE, kOtherError, kError},
    {kError, VI_TRUE, kWarning, kWarning},
    {kError, VI_TRUE, kOtherError, kOtherError},
    {kError, 2, kOtherError, kError},  // only exactly 1 overwrites
};

TEST_F(SimulatedSession, RecordingRuleOfTheSessionSet) {
  for (const RuleCase& c : kRuleCases) {
    ZrCore_SetErrorInfo(handle_, VI_TRUE, c.before, 0, "before");
    // For a session the result is 0 even when the rule kept the old code; only the process set
    // reports that, as the next test shows.
    EXPECT_EQ(ZrCore_SetErrorInfo(handle_, c.overwrite, c.recorded, 0, "after"), 0);
    ViStatus primary = 0;
    ZrCoreInt_PeekErrorInfo(handle_, &primary, nullptr, nullptr);
    EXPECT_EQ(primary, c.expected) << Hex(c.before) << " then " << Hex(c.recorded) << " overwrite " << c.overwrite;
  }
}

TEST(Recording, RuleOfTheProcessSetAndItsResult) {
  for (const RuleCase& c : kRuleCases) {
    ZrCore_SetErrorInfo(kUnknown, VI_TRUE, c.before, 0, "before");
    ViStatus result = ZrCore_SetErrorInfo(kUnknown, c.overwrite, c.recorded, 0, "after");
    ViStatus primary = 0;
    ZrCoreInt_PeekErrorInfo(kUnknown, &primary, nullptr, nullptr);
    EXPECT_EQ(primary, c.expected) << Hex(c.before) << " then " << Hex(c.recorded);
    // States the rule as a formula. If it holds, the call returns the code it stored; if not,
    // VI_ERROR_INV_OBJECT. For example, an error recorded over an error with overwrite 2 gives
    // false, and the first code stays.
    bool written = c.overwrite == VI_TRUE || (c.before >= 0 && c.recorded < 0);
    EXPECT_EQ(result, written ? c.recorded : VI_ERROR_INV_OBJECT) << Hex(c.before) << " then " << Hex(c.recorded);
  }
  ZrCore_ClearErrorInfo(kUnknown);
}

TEST_F(SimulatedSession, SessionWritesAreMirroredIntoTheProcessSetAndTheAttributes) {
  // Emptied first, so the text found in the process set below can only have come from the write to
  // the session.
  ZrCore_ClearErrorInfo(VI_NULL);
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, kWarning, "mirrored");
  ViStatus primary = 0;
  std::string elaboration;
  ZrCoreInt_PeekErrorInfo(VI_NULL, &primary, nullptr, &elaboration);
  EXPECT_EQ(primary, kError);
  EXPECT_EQ(elaboration, "mirrored");
  ViInt32 value = 0;
  EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle_, ZR_ATTR_PRIMARY_ERROR, &value), 0);
  EXPECT_EQ(value, kError);
  EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle_, ZR_ATTR_SECONDARY_ERROR, &value), 0);
  EXPECT_EQ(value, kWarning);
  std::string text;
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle_, ZR_ATTR_ERROR_ELABORATION, text), 0);
  EXPECT_EQ(text, "mirrored");
  // Clearing has to reach the attributes too, or the old elaboration could still be read through
  // them.
  EXPECT_EQ(tolvanex_ClearError(handle_), 0);
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle_, ZR_ATTR_ERROR_ELABORATION, text), 0);
  EXPECT_EQ(text, "");
}

TEST_F(SimulatedSession, ElaborationsAreCutAt4095Characters) {
  std::string longText(5000, 'e');
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, 0, longText.c_str());
  // ZrCore_GetErrorInfo is given no size, so the buffer itself must have room for 4095 characters
  // and the terminator.
  std::string elaboration(5000, '\0');
  ZrCore_GetErrorInfo(handle_, nullptr, nullptr, elaboration.data());
  EXPECT_EQ(strlen(elaboration.c_str()), 4095u);
  // The formatting variant has to stop at the same length as the plain one.
  ZrCore_SetErrorInfoF(handle_, VI_TRUE, kError, 0, "%s", longText.c_str());
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle_).size(), 4095u);
}

// ---- Parameters ----

TEST(ParamErrorCode, PositionsOneToEight) {
  EXPECT_EQ(ZrCore_ParamErrorCode(1), TOLVANEX_ERROR_PARAMETER1);
  EXPECT_EQ(ZrCore_ParamErrorCode(8), TOLVANEX_ERROR_PARAMETER8);
  // Positions outside 1 to 8 have no code of their own and fall back to the general invalid
  // parameter code.
  EXPECT_EQ(ZrCore_ParamErrorCode(0), ZR_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ZrCore_ParamErrorCode(9), ZR_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ZrCore_ParamErrorCode(-1), ZR_ERROR_INVALID_PARAMETER);
}

TEST_F(SimulatedSession, AddParamErrorInfoWordings) {
  // The code selects the sentence. A position code gives the number, the general code gives only
  // the label or "unknown", and both sentences go before the existing elaboration "E". With other
  // codes the label is added after it.
  struct Case {
    ViStatus code;
    const char* label;
    const char* expected;
  };
  const Case cases[] = {
      {TOLVANEX_ERROR_PARAMETER3, "Instance", "Error related to function parameter no. 3 - 'Instance'.\nE"},
      {ZR_ERROR_INVALID_PARAMETER, "Instance", "Error related to function parameter 'Instance'.\nE"},
      {TOLVANEX_ERROR_PARAMETER2, "", "Error related to function parameter no. 2.\nE"},
      {ZR_ERROR_INVALID_PARAMETER, "", "Error related to unknown function parameter.\nE"},
      {kError, "Label", "E\nLabel"},
      {kError, "", "E"},  // trimmed
  };
  for (const Case& c : cases) {
    // Resets primary to a different error, so the check below proves that the call replaced it
    // with the status it was given.
    ZrCore_SetErrorInfo(handle_, VI_TRUE, kOtherError, 0, "E");
    EXPECT_EQ(ZrCore_AddParamErrorInfo(handle_, ZR_ERROR_INVALID_PARAMETER, c.code, c.label), 0);
    ViStatus primary = 0, secondary = 0;
    std::string elaboration;
    ZrCoreInt_PeekErrorInfo(handle_, &primary, &secondary, &elaboration);
    EXPECT_EQ(elaboration, c.expected) << Hex(c.code) << " '" << c.label << "'";
    EXPECT_EQ(primary, ZR_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(secondary, c.code);
  }
  // A status of 0 leaves the recorded error alone, so a caller can pass on the result of a check
  // without testing it first.
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kOtherError, 0, "kept");
  EXPECT_EQ(ZrCore_AddParamErrorInfo(handle_, 0, ZrCore_ParamErrorCode(1), "x"), 0);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle_), "kept");
}

struct CheckCase {
  const char* name;
  // Turns off the range, value and length checks. The null pointer check ignores it, also when it
  // is reached through InvalidStringLength.
  bool rangeCheck;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // session as their argument.
  ViStatus (*check)(ViSession);
  ViStatus expected;
  const char* message;
};

// A maximum of -1 means no upper limit, so "abcdefgh" passes with 1 and -1 while an empty string
// still fails the minimum. Limits themselves are allowed: 16 passes 1..16 and 17 does not.
const CheckCase kCheckCases[] = {
    {"range inside", true, [](ViSession h) { return InvalidViInt32Range(h, 16, 1, 16); }, 0, ""},
    {"range above", true, [](ViSession h) { return InvalidViInt32Range(h, 17, 1, 16); }, ZR_ERROR_INVALID_PARAMETER,
     "InvalidViInt32Range: value 17 is out of allowed range 1..16"},
    {"range off", false, [](ViSession h) { return InvalidViInt32Range(h, 99, 1, 16); }, 0, ""},
    {"min below", true, [](ViSession h) { return InvalidViInt32RangeMin(h, -1, 0); }, ZR_ERROR_INVALID_PARAMETER,
     "InvalidViInt32RangeMin: value -1 is smaller than allowed minimum 0"},
    {"min equal", true, [](ViSession h) { return InvalidViInt32RangeMin(h, 0, 0); }, 0, ""},
    {"value on", true, [](ViSession h) { return InvalidViInt32Value(h, 5); }, ZR_ERROR_INVALID_PARAMETER,
     "InvalidViInt32Value: value 5 is invalid"},
    {"value off", false, [](ViSession h) { return InvalidViInt32Value(h, 5); }, 0, ""},
    {"null off", false, [](ViSession h) { return InvalidNullPointer(h, nullptr); }, ZR_ERROR_INVALID_PARAMETER,
     "InvalidNullPointer: parameter pointer is NULL"},
    {"not null", true, [](ViSession h) { return InvalidNullPointer(h, "x"); }, 0, ""},
    {"string null off", false, [](ViSession h) { return InvalidStringLength(h, nullptr, 0, 5); },
     ZR_ERROR_INVALID_PARAMETER, "InvalidNullPointer: parameter pointer is NULL"},
    {"string long", true, [](ViSession h) { return InvalidStringLength(h, "abcdef", 1, 5); },
     ZR_ERROR_INVALID_PARAMETER,
     "InvalidStringLength: string length 6 is out of defined range 1..5. String value: 'abcdef'"},
    {"string short", true, [](ViSession h) { return InvalidStringLength(h, "", 1, -1); }, ZR_ERROR_INVALID_PARAMETER,
     "InvalidStringLength: string length 0 is below defined minimum length 1. String value: ''"},
    {"string unbounded", true, [](ViSession h) { return InvalidStringLength(h, "abcdefgh", 1, -1); }, 0, ""},
    {"string off", false, [](ViSession h) { return InvalidStringLength(h, "abcdef", 1, 5); }, 0, ""},
};

TEST_F(SimulatedSession, ParameterChecks) {
  for (const CheckCase& c : kCheckCases) {
    SetRangeCheck(c.rangeCheck ? VI_TRUE : VI_FALSE);
    // Needed before each case: the first error is kept, so the message of an earlier case would
    // otherwise be compared with this one, and cases that pass expect an empty text.
    ZrCore_ClearErrorInfo(handle_);
    EXPECT_EQ(c.check(handle_), c.expected) << c.name;
    EXPECT_EQ(tvx::coretest::ElaborationOf(handle_), c.message) << c.name;
  }
}

TEST(ParameterChecks, AnUnknownHandleChecksRanges) {
  // No session means no range check setting to consult, and the check is then made: 0 lies outside
  // 1..2 and is refused.
  EXPECT_EQ(InvalidViInt32Range(kUnknown, 0, 1, 2), ZR_ERROR_INVALID_PARAMETER);
  ZrCore_ClearErrorInfo(kUnknown);
}

TEST_F(SimulatedSession, MessagesOfTheChecksStopAt254Characters) {
  std::string text(400, 's');
  // The check's message quotes the whole string, 400 characters here, and is cut to 254, well
  // before the 4095 limit for elaborations applies.
  EXPECT_EQ(InvalidStringLength(handle_, text.c_str(), 1, 5), ZR_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle_).size(), 254u);
}

// ---- tolvanex_GetError ----

TEST_F(SimulatedSession, GetErrorAfterAParameterFailureHasThreeParts) {
  // The order matters: the check records its message first, then ZrCore_AddParamErrorInfo puts the
  // parameter line before it and stores the position as secondary. GetError turns the three stored
  // parts into the three headed sections below.
  ViStatus status = InvalidViInt32Range(handle_, 17, 1, 16);
  ZrCore_AddParamErrorInfo(handle_, status, ZrCore_ParamErrorCode(3), "Instance");
  ViStatus code = 0;
  char description[4096];
  EXPECT_EQ(tolvanex_GetError(handle_, &code, sizeof description, description), 0);
  EXPECT_EQ(code, ZR_ERROR_INVALID_PARAMETER);
  EXPECT_STREQ(description,
               "Primary Error: (Hex 0xBFFC000F) Invalid parameter.\n"
               "Secondary Error: (Hex 0xBFFC0003) Parameter 3 out of range, or error trying to set it.\n"
               "Elaboration: Error related to function parameter no. 3 - 'Instance'.\n"
               "InvalidViInt32Range: value 17 is out of allowed range 1..16");
  // The first call emptied the set, so the second reports 0 and an empty text, not a heading
  // without content.
  EXPECT_EQ(tolvanex_GetError(handle_, &code, sizeof description, description), 0);
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(description, "");
}

TEST_F(SimulatedSession, GetErrorCutsToTheBufferAndStillClears) {
  ZrCore_SetErrorInfo(handle_, VI_TRUE, kError, 0, "something");
  ViStatus code = 0;
  char description[32];
  memset(description, 'x', sizeof description);
  // Size 10 gives 9 characters with the terminator at index 9, so index 10 must keep its fill. The
  // set is cleared although the caller got only part of the text.
  EXPECT_EQ(tolvanex_GetError(handle_, &code, 10, description), 0);
  EXPECT_EQ(strlen(description), 9u);
  EXPECT_EQ(description[10], 'x');
  EXPECT_EQ(strncmp(description, "Primary E", 9), 0);
  ViStatus primary = 1;
  ZrCoreInt_PeekErrorInfo(handle_, &primary, nullptr, nullptr);
  EXPECT_EQ(primary, 0);
}

TEST_F(SimulatedSession, GetErrorWithAnUnknownCodeWarns) {
  ZrCore_SetErrorInfo(handle_, VI_TRUE, static_cast<ViStatus>(0x12345678), 0, "");
  ViStatus code = 0;
  char description[512];
  // The lookup's warning becomes the result of the call. A secondary code of 0 and an empty
  // elaboration add no section, so the text ends with the line break after the primary one.
  EXPECT_EQ(tolvanex_GetError(handle_, &code, sizeof description, description), VI_WARN_UNKNOWN_STATUS);
  EXPECT_STREQ(description,
               "Primary Error: (Hex 0x12345678) The status code passed to the operation could not be interpreted.\n");
}

TEST_F(SimulatedSession, GetErrorNullArguments) {
  char description[16];
  ViStatus code = 0;
  EXPECT_EQ(tolvanex_GetError(handle_, nullptr, 16, description), ZR_ERROR_INVALID_PARAMETER);
  ViStatus secondary = 0;
  ZrCoreInt_PeekErrorInfo(handle_, nullptr, &secondary, nullptr);
  EXPECT_EQ(secondary, TOLVANEX_ERROR_PARAMETER2);
  // Nothing was cleared since the first failure, yet the secondary code must move from parameter 2
  // to parameter 4, so the newer position replaces the older.
  EXPECT_EQ(tolvanex_GetError(handle_, &code, 16, nullptr), ZR_ERROR_INVALID_PARAMETER);
  ZrCoreInt_PeekErrorInfo(handle_, nullptr, &secondary, nullptr);
  EXPECT_EQ(secondary, TOLVANEX_ERROR_PARAMETER4);
}

TEST(GetError, UnknownHandlesReadTheProcessSet) {
  // Recorded and read through the same unknown handle, so both calls meet in the process set. With
  // a secondary code of 0, the elaboration follows the primary line directly.
  ZrCore_SetErrorInfo(kUnknown, VI_TRUE, kError, 0, "process");
  ViStatus code = 0;
  char description[256];
  EXPECT_EQ(tolvanex_GetError(kUnknown, &code, sizeof description, description), 0);
  EXPECT_EQ(code, kError);
  EXPECT_STREQ(description, "Primary Error: (Hex 0xBFFC0010) Invalid value for parameter or property.\n"
                            "Elaboration: process");
  EXPECT_EQ(tolvanex_ClearError(kUnknown), 0);
}

}  // namespace
