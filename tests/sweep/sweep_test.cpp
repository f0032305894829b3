// Every exported function called with hostile arguments: invalid handles,
// null pointers, sizes of 0 and below, extreme numbers, texts with quotes,
// line feeds and format directives, in simulation and against an emulator
// that answers every query with a malformed response. No call may crash,
// hang, or write past the size the caller gives. The sanitizer build turns
// any stray read or write into a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scratch_directory.h"
#include "sweep_arguments.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using namespace tvx::sweep;

#include "sweep_calls.inc"

bool OpensSessions(const std::string& name) { return name == "tolvanex_init" || name == "tolvanex_InitWithOptions"; }

// What may work without any session: the texts of status codes and the
// process-wide error information.
bool NeedsNoSession(const std::string& name) {
  return name == "tolvanex_error_message" || name == "tolvanex_GetError" || name == "tolvanex_ClearError";
}

// Calls one function; checks what the call may never do and closes a session
// it opened after all.
ViStatus Sweep(const SweptFunction& function, ViSession session, int profile, bool nullPointers) {
  // TVX_SWEEP_TRACE=1 names each call before it runs, to find one that hangs.
  static const bool trace = std::getenv("TVX_SWEEP_TRACE") != nullptr;
  if (trace) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "%lld %s profile %d%s\n", static_cast<long long>(ms.count()), function.name, profile,
                 nullPointers ? " null" : "");
  }
  Arguments arguments(session, profile, nullPointers, LimitsOf(function.name));
  const ViStatus status = function.call(arguments);
  const std::string overrun = arguments.Overrun();
  EXPECT_TRUE(overrun.empty()) << function.name << " profile " << profile << ":" << overrun;
  if (status < 0) {
    // Every failure has a readable message.
    ViChar message[256] = {};
    EXPECT_GE(tolvanex_error_message(session, status, message), 0) << function.name;
    EXPECT_NE(message[0], '\0') << function.name << " returned 0x" << std::hex << static_cast<uint32_t>(status);
    // ... and leaves its code with an elaboration for GetError (which clears it).
    ViStatus code = 0;
    std::vector<ViChar> elaboration(4096, '\0');
    const ViSession errorSession = OpensSessions(function.name) ? ViSession{VI_NULL} : session;
    EXPECT_EQ(tolvanex_GetError(errorSession, &code, static_cast<ViInt32>(elaboration.size()), elaboration.data()),
              VI_SUCCESS);
    EXPECT_EQ(code, status) << function.name << " profile " << profile << (nullPointers ? " null" : "")
                            << ": returned 0x" << std::hex << static_cast<uint32_t>(status) << ", GetError 0x"
                            << static_cast<uint32_t>(code) << " '" << elaboration.data() << "'";
    EXPECT_NE(elaboration[0], '\0') << function.name << " returned 0x" << std::hex << static_cast<uint32_t>(status);
  }
  if (OpensSessions(function.name) && arguments.opened() != 0) {
    ADD_FAILURE() << function.name << " opened a session from hostile arguments, profile " << profile;
    tolvanex_close(arguments.opened());
  }
  return status;
}

TEST(Sweep, EveryFunctionIsInTheTable) { EXPECT_EQ(std::size(kSweptFunctions), 376u); }

TEST(Sweep, InvalidHandlesFailEveryCall) {
  for (const ViSession handle : {ViSession{0}, ViSession{12345}, ViSession{0x7FFFFFFF}}) {
    for (const SweptFunction& function : kSweptFunctions) {
      for (bool nullPointers : {false, true}) {
        const ViStatus status = Sweep(function, handle, 0, nullPointers);
        if (!NeedsNoSession(function.name) && !OpensSessions(function.name)) {
          EXPECT_LT(status, 0) << function.name << " with handle " << handle;
        }
      }
    }
  }
}

class SweepSession : public UnitSession {
 protected:
  // Host files that the file transfers create land in a scratch directory.
  ScratchDirectory scratch_{"tvx_sweep"};

  // Every function, twice per answer with two profiles (and with null
  // pointers for the first answers); afterwards the session must still work.
  void SweepAnswers(const std::vector<std::string>& answers) {
    for (size_t answer = 0; answer < answers.size(); ++answer) {
      script().clear();
      script().answerOthers(answers[answer]);
      for (const SweptFunction& function : kSweptFunctions) {
        if (Skipped(function.name)) continue;
        SCOPED_TRACE(std::string(function.name) + " answered '" + answers[answer].substr(0, 40) + "'");
        for (int profile : {static_cast<int>(answer % kProfiles), static_cast<int>((answer + 3) % kProfiles)}) {
          Bound();
          Sweep(function, handle_, profile, false);
        }
        if (answer < 3) {
          Bound();
          Sweep(function, handle_, 0, true);
        }
      }
      ExpectSessionStillWorks();
    }
  }
  // A call that timed out (the sweep also asks for waits of 0 ms, and a busy
  // machine makes 100 ms short) leaves its late answer to be read by the next
  // query, which is how VISA sessions behave. Once the line is quiet, the
  // device clear of ClearStatus drops what is left.
  void ExpectSessionStillWorks() {
    Bound(5000);
    script().clear();
    std::string idn;
    for (int round = 0; round < 10 && idn != "Orvanta,VQM,123456/789,1.23"; ++round) {
      ViChar text[256] = {};
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      tolvanex_ClearStatus(handle_);
      tolvanex_IDQueryResponse(handle_, text);
      idn = text;
    }
    EXPECT_EQ(idn, "Orvanta,VQM,123456/789,1.23") << Error();
  }

  // Short waits and the default checks, set again before each call, since
  // calls may change them. (With range checking off, out-of-range values reach
  // the emulator, which refuses such headers and answers nothing: each call
  // would then only wait for its timeout.)
  void Bound(ViUInt32 timeoutMs = 100, ViBoolean rangeChecking = VI_TRUE) {
    tolvanex_SetVISATimeout(handle_, timeoutMs);
    tolvanex_SetOPCTimeout(handle_, static_cast<ViInt32>(timeoutMs));
    tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, rangeChecking, VI_TRUE);
  }
  static bool Skipped(const std::string& name) { return name == "tolvanex_close"; }

};

// With range checking off, out-of-range numbers reach the token and value-name
// lookups and the command formatting.
TEST_F(SweepSession, SimulationTakesEveryProfileWithAndWithoutRangeChecking) {
  Open(Link::Simulation);
  for (const ViBoolean rangeChecking : {VI_TRUE, VI_FALSE}) {
    for (const SweptFunction& function : kSweptFunctions) {
      if (Skipped(function.name)) continue;
      for (int profile = 0; profile < kProfiles; ++profile) {
        Bound(100, rangeChecking);
        Sweep(function, handle_, profile, false);
      }
      Bound(100, rangeChecking);
      Sweep(function, handle_, 0, true);
    }
  }
  EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
  handle_ = 0;
}

// Malformed answers to every query the functions send; the status checks'
// own queries still get sound answers from the emulator.
const std::vector<std::string> kHostileAnswers = {
    "",
    "0",
    "-1",
    "1,2,3",
    "'a','b'",
    "\"x\",\"y\",",
    "abc",
    "#13abc",
    "#(2147483647)",
    "1e999,nan,-inf",
    ",,,",
    "'unterminated",
    "(1,2),(3",
    std::string(3000, '9'),
    [] {
      std::string list;
      for (int i = 0; i < 2000; ++i) list += "'entry" + std::to_string(i) + "',";
      return list + "'last'";
    }(),
};

TEST_F(SweepSession, MalformedAnswersOverRawSocket) {
  Open(Link::RawSocket);
  SweepAnswers(kHostileAnswers);
}

// END ends the answers here, and indefinite blocks are allowed.
TEST_F(SweepSession, MalformedAnswersOverVxi11) {
  Open(Link::Vxi11);
  SweepAnswers({"", "1,2,3", "#0abc", "#13abc", "'unterminated", kHostileAnswers.back()});
}

// Out-of-range numbers sent as they are: the emulator refuses such headers
// and answers nothing, so short waits keep this pass quick.
TEST_F(SweepSession, OutOfRangeValuesOverRawSocketWithoutRangeChecking) {
  Open(Link::RawSocket);
  script().answerOthers("1,2,3");
  for (const SweptFunction& function : kSweptFunctions) {
    if (Skipped(function.name)) continue;
    for (int profile : {2, 4, 5}) {
      Bound(20, VI_FALSE);
      Sweep(function, handle_, profile, false);
    }
  }
  ExpectSessionStillWorks();
}

}  // namespace
}  // namespace tvx::test
