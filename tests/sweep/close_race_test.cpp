// A session closed by one thread while another is inside a call on it, as a
// watchdog thread does when the instrument hangs: the call in progress must
// end with an error, without touching freed memory, whether or not the
// caller switched on the session lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "socket_server.h"
#include "status.h"
#include "vxi11_server.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

struct BlockedCall {
  const char* name;
  std::function<ViStatus(ViSession)> call;
};

// Each call waits for an answer that never comes: "SLOW?" has none, and the
// version query is told to have none either.
const BlockedCall kBlockedCalls[] = {
    {"raw query",
     [](ViSession vi) {
       ViChar value[64];
       return tolvanex_QueryViString(vi, Text("SLOW?"), sizeof value, value);
     }},
    {"typed query",
     [](ViSession vi) {
       ViInt32 value = 0;
       return tolvanex_QueryViInt32(vi, Text("SLOW?"), &value);
     }},
    {"attribute get",
     [](ViSession vi) {
       ViChar value[64];
       return tolvanex_GetAttributeViString(vi, Text(""), 1150039, sizeof value, value);
     }},
    {"instrument function",
     [](ViSession vi) {
       ViChar value[64];
       return tolvanex_SystemVersion(vi, sizeof value, value);
     }},
    {"read",
     [](ViSession vi) {
       ViChar value[64];
       ViUInt32 count = 0;
       return tolvanex_ReadInstrData(vi, sizeof value, value, &count);
     }},
};

// The link, and whether the session lock is on.
using RaceCase = std::tuple<Link, bool>;

class CloseRace : public UnitSession, public ::testing::WithParamInterface<RaceCase> {
 protected:
  void SetUp() override { OpenLinked(); }
  void OpenLinked() {
    Open(std::get<0>(GetParam()));
    ASSERT_EQ(tolvanex_ConfigureMultiThreadLocking(handle_, Locking() ? VI_TRUE : VI_FALSE), VI_SUCCESS) << Error();
  }
  static bool Locking() { return std::get<1>(GetParam()); }
};

TEST_P(CloseRace, ACallInProgressEndsWithAnErrorWhenAnotherThreadCloses) {
  for (const BlockedCall& c : kBlockedCalls) {
    SCOPED_TRACE(c.name);
    if (handle_ == 0) OpenLinked();
    // With the lock, the close waits for the call to time out.
    ASSERT_EQ(tolvanex_SetVISATimeout(handle_, Locking() ? 500 : 5000), VI_SUCCESS);
    script().neverAnswer("SLOW?");
    script().neverAnswer("SYST:VERS?");
    const ViSession vi = handle_;
    auto blocked = std::async(std::launch::async, [&] { return c.call(vi); });
    std::this_thread::sleep_for(100ms);
    const ViStatus closed = tolvanex_close(vi);
    handle_ = 0;
    ASSERT_EQ(blocked.wait_for(10s), std::future_status::ready) << "the call never ended";
    EXPECT_LT(blocked.get(), 0);
    EXPECT_LE(closed, 0);
    // The handle stays dead afterwards.
    ViChar value[64];
    EXPECT_LT(tolvanex_QueryViString(vi, Text("*IDN?"), sizeof value, value), 0);
    StopLink();
  }
}

// Threads busy on one session while it is closed under them. Without the
// lock one thread at a time may use a session, so then only one works.
TEST_P(CloseRace, ThreadsAtWorkWhenTheSessionCloses) {
  script().clear();
  const ViSession vi = handle_;
  std::vector<std::thread> workers;
  const int threads = Locking() ? 4 : 1;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([vi, t] {
      for (int i = 0; i < 2000; ++i) {
        ViChar value[256];
        ViInt32 number = 0;
        if (t % 2 == 0) {
          if (tolvanex_IDQueryResponse(vi, value) < 0 && tolvanex_QueryViInt32(vi, Text("*ESE?"), &number) < 0) break;
        } else {
          if (tolvanex_ConfigureMTU(vi, 1400) < 0 && tolvanex_QueryViString(vi, Text("*OPT?"), 256, value) < 0) break;
        }
      }
    });
  }
  std::this_thread::sleep_for(50ms);
  tolvanex_close(vi);
  handle_ = 0;
  for (std::thread& worker : workers) worker.join();
}

// The settings switches take no lock, but they still hold the record: a
// thread switching while the session closes under it ends cleanly, each
// switch either done or refused as a call on a closed session. (One thread:
// the switches write plain settings, which two switching threads would race on.)
TEST_P(CloseRace, SettingsSwitchesWhileTheSessionCloses) {
  const ViSession vi = handle_;
  int unexpected = 0;
  std::thread worker([&unexpected, vi] {
    for (int i = 0; i < 20000; ++i) {
      const ViStatus results[] = {tolvanex_ConfigureErrorChecking(vi, VI_TRUE, VI_TRUE, VI_TRUE),
                                  tolvanex_ConfigureAutoSystemErrQuery(vi, VI_FALSE)};
      bool closed = false;
      for (ViStatus result : results) {
        if (result == ZR_ERROR_INVALID_SESSION) {
          closed = true;
        } else if (result != VI_SUCCESS) {
          ++unexpected;
        }
      }
      if (closed) break;
    }
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(tolvanex_close(vi), VI_SUCCESS);
  handle_ = 0;
  worker.join();
  EXPECT_EQ(unexpected, 0);
  EXPECT_EQ(tolvanex_ConfigureAutoSystemErrQuery(vi, VI_FALSE), ZR_ERROR_INVALID_SESSION);
}

// Eight threads take turns in slow calls on one locked session when another
// thread closes it: the close waits for the one call inside, not for the
// threads queued behind it, and every call that begins after the close has
// begun fails at once, without reaching the instrument.
class CloseFirst : public UnitSession, public ::testing::WithParamInterface<Link> {
 protected:
  // One call waits inside (its query is never answered) and a close waits for
  // it: the state in which other calls on the handle are shut out.
  ViSession CloseWhileACallIsInside() {
    Open(GetParam());
    EXPECT_EQ(tolvanex_ConfigureMultiThreadLocking(handle_, VI_TRUE), VI_SUCCESS) << Error();
    EXPECT_EQ(tolvanex_SetVISATimeout(handle_, 2000), VI_SUCCESS);
    script().neverAnswer("SLOW?");
    const ViSession vi = handle_;
    inside_ = std::async(std::launch::async, [vi] {
      ViChar value[64];
      return tolvanex_QueryViString(vi, Text("SLOW?"), sizeof value, value);
    });
    std::this_thread::sleep_for(200ms);
    closing_ = std::async(std::launch::async, [vi] { return tolvanex_close(vi); });
    std::this_thread::sleep_for(300ms);
    handle_ = 0;
    return vi;
  }
  // The call inside fails at its timeout, then the close ends.
  void ExpectTheCloseToEnd() {
    ASSERT_EQ(inside_.wait_for(10s), std::future_status::ready);
    EXPECT_LT(inside_.get(), 0);
    EXPECT_LE(closing_.get(), 0);
  }

  std::future<ViStatus> inside_;
  std::future<ViStatus> closing_;
};

TEST_P(CloseFirst, CloseWaitsOnlyForTheCallInside) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kCall = 500ms;
  constexpr int kThreads = 8;
  Open(GetParam());
  ASSERT_EQ(tolvanex_ConfigureMultiThreadLocking(handle_, VI_TRUE), VI_SUCCESS) << Error();
  script().answer("SLOW?", "1");
  script().completeAfter("SLOW?", static_cast<int>(kCall.count()));
  const ViSession vi = handle_;

  struct Outcome {
    bool begunAfterClose;
    ViStatus status;
    Clock::duration took;
  };
  std::atomic<bool> closeBegun{false};
  std::atomic<int> slowCalls{0};
  std::vector<std::vector<Outcome>> outcomes(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      // Bounded: the close comes after a few calls, the rest fail at once.
      for (int i = 0; i < 200; ++i) {
        const bool after = closeBegun.load();
        const Clock::time_point start = Clock::now();
        ViChar value[64];
        const ViStatus status = tolvanex_QueryViString(vi, Text("SLOW?"), sizeof value, value);
        outcomes[t].push_back({after, status, Clock::now() - start});
        if (status >= 0) ++slowCalls;
        if (after && status < 0) break;
      }
    });
  }
  // Every thread is queued by now and one call is inside.
  while (slowCalls.load() < 2) std::this_thread::sleep_for(10ms);
  closeBegun.store(true);
  const Clock::time_point closeStart = Clock::now();
  const ViStatus closed = tolvanex_close(vi);
  const Clock::duration closing = Clock::now() - closeStart;
  handle_ = 0;
  for (std::thread& worker : workers) worker.join();

  EXPECT_EQ(closed, VI_SUCCESS);
  // The rest of the one call inside, with room for a loaded machine and the
  // sanitizers; queued behind seven others the close would take many calls.
  EXPECT_LT(closing, 2 * kCall);
  int after = 0;
  for (const std::vector<Outcome>& thread : outcomes) {
    for (const Outcome& o : thread) {
      if (!o.begunAfterClose) continue;
      ++after;
      EXPECT_EQ(o.status, ZR_ERROR_INVALID_SESSION);
      EXPECT_LT(o.took, kCall / 2) << "a call begun after close waited";
    }
  }
  EXPECT_GE(after, kThreads);
  // The close came first: no slow call reached the instrument after it.
  const std::vector<emu::LoggedMessage> log = instrument_->log();
  int slowReceived = 0;
  for (const emu::LoggedMessage& m : log) slowReceived += m.text == "SLOW?";
  EXPECT_EQ(slowReceived, slowCalls.load());
}

// The error functions on a session whose close has begun and waits for the
// call inside: the information belongs to that call, so it is not handed out
// (nor cleared); the caller learns why instead.
TEST_P(CloseFirst, ErrorFunctionsKeepOutOfASessionBeingClosed) {
  const ViSession vi = CloseWhileACallIsInside();

  ViStatus code = 0;
  ViChar description[512] = "untouched";
  EXPECT_EQ(tolvanex_GetError(vi, &code, sizeof description, description), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(code, ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(std::string(description).rfind("Primary Error: (Hex 0xBFFC1190) ", 0), 0u) << description;
  ViChar message[256] = {};
  EXPECT_EQ(tolvanex_error_message(vi, ZR_ERROR_INVALID_SESSION, message), VI_SUCCESS);
  EXPECT_STRNE(message, "");
  EXPECT_EQ(tolvanex_error_message(vi, VI_SUCCESS, nullptr), ZR_ERROR_INVALID_PARAMETER);

  ExpectTheCloseToEnd();
  // Once the handle is gone it names no session: the process's information.
  EXPECT_GE(tolvanex_GetError(vi, &code, sizeof description, description), 0);
}

// A call that a close shut out never reaches the instrument, also where the
// exported function leaves the lock's failure to the engine (attribute access):
// the engine finds no session for it, instead of the record the close and the
// call inside are using.
TEST_P(CloseFirst, ACallShutOutByACloseSendsNothing) {
  const ViSession vi = CloseWhileACallIsInside();

  constexpr ViAttr kMtu = 1150124;
  ViInt32 mtu = 0;
  EXPECT_EQ(tolvanex_SetAttributeViInt32(vi, Text(""), kMtu, 1000), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_GetAttributeViInt32(vi, Text(""), kMtu, &mtu), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_CheckAttributeViInt32(vi, Text(""), kMtu, 1000), ZR_ERROR_INVALID_SESSION);

  ExpectTheCloseToEnd();
  for (const emu::LoggedMessage& m : instrument_->log()) EXPECT_EQ(m.text.find("MTU"), std::string::npos) << m.text;
}

INSTANTIATE_TEST_SUITE_P(Links, CloseFirst, ::testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

INSTANTIATE_TEST_SUITE_P(Links, CloseRace,
                         ::testing::Combine(::testing::Values(Link::RawSocket, Link::Vxi11), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Link::RawSocket ? "RawSocket" : "Vxi11") +
                                  (std::get<1>(info.param) ? "LockOn" : "LockOff");
                         });

}  // namespace
}  // namespace tvx::test
