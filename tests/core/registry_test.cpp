// Sessions through the exported functions, in simulation: the 50-slot
// registry, made-up handles, reuse, close, failed inits and the session lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core_test_support.h"
#include "options.h"
#include "tolvanex.h"

namespace {

using tvx::coretest::ErrorOf;
using tvx::coretest::Hex;

// Drives sessions through the exported init and close functions in simulation and checks the
// results through the ZrCoreInt_ lookups. The Registry fixture records the handles it opens and
// closes the leftovers, because the tests share one registry and several of them depend on exact
// counts or handle values. The Init tests read a fresh session's record and the error left when no
// session exists, and the Prescan test needs no session. The SessionLock fixture opens one session
// per test and turns locking on in its record, since a new session starts with it off.
constexpr const char* kSimulate = "Simulate=1";

class Registry : public ::testing::Test {
 protected:
  // Stops the test body when an earlier session is still open, since a leftover would shift the
  // counts and the simulated handle values expected below. A count below 0 passes as well as 0.
  void SetUp() override { ASSERT_LE(ZrCoreInt_SessionCount(), 0) << "sessions left open by an earlier test"; }
  void TearDown() override {
    for (ViSession handle : opened_) tolvanex_close(handle);
    EXPECT_LE(ZrCoreInt_SessionCount(), 0);
  }

  // Passes the result of init through unchanged. The const_casts are there because the exported
  // function takes non-const strings.
  ViStatus Open(const std::string& resource, const std::string& options, ViSession* handle) {
    ViStatus status = tolvanex_InitWithOptions(const_cast<char*>(resource.c_str()), VI_FALSE, VI_FALSE,
                                               const_cast<char*>(options.c_str()), handle);
    // A warning status (above 0) also means an open session, so only negative results stay out of
    // the cleanup list.
    if (status >= 0) opened_.push_back(*handle);
    return status;
  }
  ViSession OpenSimulated(const std::string& resource = "TCPIP::sim::INSTR") {
    ViSession handle = 0;
    // A failed open is recorded but does not end the test, and the caller then gets whatever init
    // left in the handle. Tests that go on to use the record check for 0 first where it matters.
    ViStatus status = Open(resource, kSimulate, &handle);
    EXPECT_EQ(status, VI_SUCCESS) << ErrorOf(VI_NULL);
    return handle;
  }
  void Close(ViSession handle) {
    EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
    // std::erase drops every equal entry, so a handle recorded twice by a reusing open leaves
    // nothing behind for TearDown to close again.
    std::erase(opened_, handle);
  }

  std::vector<ViSession> opened_;
};

TEST_F(Registry, FiftySessionsFitAndTheFiftyFirstFailsUntilOneCloses) {
  std::vector<ViSession> handles;
  // Each name is different, from sim0 to sim49, so every open has to take a slot of its own.
  for (int i = 0; i < kZrMaxSessions; ++i) handles.push_back(OpenSimulated("TCPIP::sim" + std::to_string(i) + "::INSTR"));
  ASSERT_EQ(ZrCoreInt_SessionCount(), 50);

  // The preset 123 proves that the failing init writes 0 into the handle, instead of merely
  // leaving it alone.
  ViSession extra = 123;
  EXPECT_EQ(Open("TCPIP::one-more::INSTR", kSimulate, &extra), ZR_ERROR_MAX_SESSIONS);
  EXPECT_EQ(extra, 0u);
  ViStatus code = 0;
  char description[1024] = {};
  // The failed init produced no session to ask, so the error is read with VI_NULL.
  tolvanex_GetError(VI_NULL, &code, sizeof description, description);
  EXPECT_EQ(code, ZR_ERROR_MAX_SESSIONS);
  EXPECT_NE(std::string(description).find("Maximum number of sessions (50) reached. Make sure you are closing the "
                                          "opened sessions. Alternatively, use the InitWithOptions optionString "
                                          "parameter to enter 'ReuseSession = 1'"),
            std::string::npos)
      << description;
  EXPECT_NE(std::string(description).find("The maximum allowed number of active sessions (50) have been reached"),
            std::string::npos);

  ZrSession* middle = ZrCoreInt_Session(handles[17]);
  ASSERT_NE(middle, nullptr);
  // The slot number is copied before the close, because the record cannot be looked up afterwards.
  ViInt32 freedSlot = middle->slotIndex;
  Close(handles[17]);
  ViSession again = OpenSimulated("TCPIP::one-more::INSTR");
  ASSERT_NE(again, 0u);
  // The other 49 sessions are still open, so the slot just freed is the one place left for the new
  // session.
  EXPECT_EQ(ZrCoreInt_Session(again)->slotIndex, freedSlot);
}

TEST_F(Registry, SimulatedHandlesCountUpFromF0000001AndTheHighestIsGivenAgain) {
  ViSession first = OpenSimulated("A");
  ViSession second = OpenSimulated("B");
  ViSession third = OpenSimulated("C");
  EXPECT_EQ(first, 0xF0000001u);
  EXPECT_EQ(second, 0xF0000002u);
  EXPECT_EQ(third, 0xF0000003u);
  // With the third closed, the highest open handle is 0xF0000002, so the next one is 0xF0000003
  // again. A counter that only went up would give 0xF0000004.
  Close(third);
  EXPECT_EQ(OpenSimulated("D"), 0xF0000003u);
}

TEST_F(Registry, ReuseByExactResourceName) {
  ViSession first = 0, second = 0, other = 0;
  ASSERT_EQ(Open("TCPIP::reuse::INSTR", "Simulate=1,ReuseSession=1", &first), VI_SUCCESS) << ErrorOf(VI_NULL);
  // The name matches an open session exactly, so init hands back that handle and the count stays
  // at 1 instead of taking a second slot.
  ASSERT_EQ(Open("TCPIP::reuse::INSTR", "Simulate=1,ReuseSession=1", &second), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_EQ(first, second);
  EXPECT_EQ(ZrCoreInt_SessionCount(), 1);
  // Letter case makes a different name.
  ASSERT_EQ(Open("TCPIP::REUSE::INSTR", "Simulate=1,ReuseSession=1", &other), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_NE(other, first);
  EXPECT_EQ(ZrCoreInt_SessionCount(), 2);
  // One close ends both users of the shared handle.
  Close(first);
  std::erase(opened_, first);
  EXPECT_EQ(ZrCoreInt_Session(first), nullptr);
}

TEST_F(Registry, WithoutReuseTheSameNameGivesAnotherSession) {
  ViSession first = OpenSimulated("TCPIP::same::INSTR");
  ViSession second = OpenSimulated("TCPIP::same::INSTR");
  EXPECT_NE(first, second);
}

// Six threads make 40 rounds each, 240 opens in all, but hold at most six sessions at a time, so
// the limit of 50 cannot cause a failure here.
TEST_F(Registry, ThreadsOpeningAndClosingAtOnceKeepTheRegistryConsistent) {
  std::atomic<int> failures{0};
  auto work = [&](int thread) {
    for (int i = 0; i < 40; ++i) {
      ViSession handle = 0;
      std::string resource = "TCPIP::thread" + std::to_string(thread) + "::INSTR";
      // Calls the exported function directly because opened_ has no lock of its own. The || chain
      // stops at the first step that fails, so a round adds at most 1 to failures.
      if (tolvanex_InitWithOptions(const_cast<char*>(resource.c_str()), 0, 0, const_cast<char*>("Simulate=1"),
                                   &handle) != VI_SUCCESS ||
          ZrCoreInt_Session(handle) == nullptr || tolvanex_close(handle) != VI_SUCCESS)
        ++failures;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(work, t);
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Read after the joins, when each thread has finished its last close; an update lost between
  // threads would leave the count off 0.
  EXPECT_EQ(ZrCoreInt_SessionCount(), 0);
}

TEST_F(Registry, CloseOfAnUnknownHandleFailsEveryTime) {
  ViSession handle = OpenSimulated();
  Close(handle);
  // The first close has already ended the session, so repeating it must report the handle as
  // unknown and must not reach the old record.
  EXPECT_EQ(tolvanex_close(handle), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_close(handle), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(tolvanex_close(0), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_FindSession(0, nullptr), ZR_ERROR_INVALID_SESSION);
}

TEST_F(Registry, FailedInitsDoNotUseUpSlots) {
  // Runs 55 failing inits, five more than there are slots. The loop only asks for a negative
  // status, so slots kept by mistake would show in the count and in the final open, which needs a
  // free slot.
  for (int i = 0; i < kZrMaxSessions + 5; ++i) {
    ViSession handle = 7;
    ViStatus status = Open("NOSUCH::resource", "", &handle);
    ASSERT_LT(status, 0);
    ASSERT_EQ(handle, 0u);
  }
  EXPECT_LE(ZrCoreInt_SessionCount(), 0);
  OpenSimulated();
}

TEST_F(Registry, AnUnknownResourceGivesTheOpenErrorMessageAndTheLayersReason) {
  ViSession handle = 0;
  // Without Simulate the name goes to the VISA layer. The returned status is the general "not
  // found" code, while the layer's own VI_ERROR_INV_RSRC_NAME appears only in the elaboration
  // text.
  ASSERT_EQ(Open("TCPIP::127.0.0.1::4::NOTACLASS", "", &handle), VI_ERROR_RSRC_NFOUND) << ErrorOf(VI_NULL);
  EXPECT_EQ(tvx::coretest::ElaborationOf(VI_NULL),
            "VISA Open error: The entered resource name 'TCPIP::127.0.0.1::4::NOTACLASS' is invalid or not found. "
            "Make sure you enter a valid resource name. VI_ERROR_INV_RSRC_NAME: Invalid resource reference "
            "specified. Parsing error. ('TCPIP::127.0.0.1::4::NOTACLASS' is not a resource name)");
}

TEST_F(Registry, AnExternalSessionOfZeroIsInvalid) {
  ViSession handle = 0;
  ViStatus status = Open("TCPIP::127.0.0.1::INSTR", "UseExternalSession=1", &handle);
  EXPECT_LT(status, 0);
  EXPECT_EQ(tvx::coretest::ElaborationOf(VI_NULL),
            "The externally entered VISA session is invalid. Session value: 0 (0x0).");
  // In simulation the handle 0 is accepted and then never found.
  EXPECT_EQ(Open("TCPIP::127.0.0.1::INSTR", "Simulate=1,UseExternalSession=1", &handle), ZR_ERROR_INVALID_SESSION);
  EXPECT_LE(ZrCoreInt_SessionCount(), 0);
}

TEST(Init, NullHandleIsReportedInTheProcessErrorInformation) {
  struct Case {
    bool withOptions;
    ViStatus secondary;
  };
  // The secondary code names the position of the handle argument: fourth in tolvanex_init, fifth
  // in tolvanex_InitWithOptions, which takes the option string before it.
  for (const Case& c : {Case{false, TOLVANEX_ERROR_PARAMETER4}, Case{true, TOLVANEX_ERROR_PARAMETER5}}) {
    // Clears what an earlier case or test left, so that the error read below comes from this call.
    tolvanex_ClearError(VI_NULL);
    ViStatus status = c.withOptions ? tolvanex_InitWithOptions(const_cast<char*>("X"), 0, 0, const_cast<char*>(""), nullptr)
                                    : tolvanex_init(const_cast<char*>("X"), 0, 0, nullptr);
    EXPECT_EQ(status, ZR_ERROR_INVALID_PARAMETER);
    ViStatus primary = 0, secondary = 0;
    std::string elaboration;
    ZrCoreInt_PeekErrorInfo(VI_NULL, &primary, &secondary, &elaboration);
    EXPECT_EQ(primary, ZR_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(secondary, c.secondary) << Hex(secondary);
    EXPECT_EQ(elaboration, "Null address for Instrument Handle");
  }
}

TEST(Init, ASimulatedSessionStartsWithTheDefaults) {
  ViSession handle = 0;
  ASSERT_EQ(tolvanex_InitWithOptions(const_cast<char*>("TCPIP::defaults::INSTR"), VI_TRUE, 2,
                                     const_cast<char*>("Simulate=1"), &handle),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  // A reference into the live record, not a copy, so it may be used only until the close at the
  // end of the test.
  const ZrSession& s = *ZrCoreInt_Session(handle);
  EXPECT_EQ(s.handle, handle);
  // In simulation the resource manager session carries the same number as the session handle.
  EXPECT_EQ(s.rmSession, handle);
  EXPECT_EQ(s.resourceName, "TCPIP::defaults::INSTR");
  EXPECT_EQ(s.driverPrefix, "tolvanex");
  EXPECT_EQ(s.multiThreadLocking, VI_FALSE);
  EXPECT_EQ(s.interfaceKind, ZR_INTF_VXI11);
  EXPECT_EQ(s.endTerminatesReads, VI_FALSE);
  EXPECT_EQ(s.clearAtInit, VI_TRUE);
  EXPECT_EQ(s.opcWaitMode, 0);
  EXPECT_EQ(s.fastSweep, 0);
  EXPECT_EQ(s.selfTestTimeout, 600000);
  EXPECT_EQ(s.viReadStbVisaTimeout, 0);
  EXPECT_EQ(s.readDelay, 0);
  EXPECT_EQ(s.writeDelay, 0);
  EXPECT_EQ(s.ioSegmentSize, 100000);
  EXPECT_EQ(s.assureResponseEndWithLf, VI_FALSE);
  EXPECT_EQ(s.optionChecking, VI_TRUE);
  EXPECT_EQ(s.sendOpcQueryInCheckStatus, VI_FALSE);
  EXPECT_EQ(s.autoSystemErrorQuery, VI_FALSE);
  EXPECT_EQ(s.instrStatusStbQueryFirst, VI_TRUE);
  EXPECT_EQ(s.recogniseScalarNumberBinFormat, VI_TRUE);
  EXPECT_EQ(s.allowK0Override, VI_TRUE);
  EXPECT_EQ(s.useFullModelName, VI_FALSE);
  EXPECT_EQ(s.hasK0Option, VI_FALSE);
  EXPECT_EQ(s.primaryError, 0);
  EXPECT_TRUE(ZrCoreInt_IsSimulated(handle));
  EXPECT_TRUE(ZrCoreInt_RangeCheckOn(handle));
  EXPECT_TRUE(ZrCoreInt_QueryStatusOn(handle));
  ViInt32 opcTimeout = 0;
  EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle, ZR_ATTR_OPC_TIMEOUT, &opcTimeout), VI_SUCCESS);
  EXPECT_EQ(opcTimeout, 5000);
  std::string text;
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle, ZR_ATTR_ENGINE_REVISION, text), VI_SUCCESS);
  EXPECT_EQ(text, "Rev 3.11.0, 10/2020");
  // Creation stores the prefix the driver passes; the default setup of init
  // then replaces it with the upper-case name the revision text shows.
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle, ZR_ATTR_SPECIFIC_DRIVER_PREFIX, text), VI_SUCCESS);
  EXPECT_EQ(text, "TOLVANEX");
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
}

// A handle without a session reads as "on" for these switches, so a true result does not prove
// that the session exists.
TEST(Init, TheEngineSwitchesAreOnForUnknownHandles) {
  EXPECT_TRUE(ZrCoreInt_IsSimulated(0x1234));
  EXPECT_TRUE(ZrCoreInt_RangeCheckOn(0x1234));
  EXPECT_TRUE(ZrCoreInt_QueryStatusOn(0));
}

TEST(Prescan, FourTokensAreReadBeforeTheSessionExists) {
  struct Case {
    const char* options;
    ViBoolean simulate, reuse, external;
    ViInt32 flags;
  };
  // Names match in any letter case and with blanks around them, but not with a blank inside.
  // Quotes around a value are dropped. Numbers above 0 count as true, while -1 and abc count as
  // false. A repeated token takes its last value, #H6 is read as hexadecimal 6, and parts without
  // a name or a value are passed over. UseExternalSession=1 turns reuse on even when
  // ReuseSession=0 follows it.
  const Case cases[] = {
      {nullptr, 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {"Simulate=1", 1, 0, 0, 0},
      {" SIMULATE = 'On' ", 1, 0, 0, 0},
      {"Simulate=\"1\"", 1, 0, 0, 0},
      {"Simu late=1", 0, 0, 0, 0},
      {"Simulate=2", 1, 0, 0, 0},
      {"Simulate=-1", 0, 0, 0, 0},
      {"Simulate=abc", 0, 0, 0, 0},
      {"Simulate=1,Simulate=0", 0, 0, 0, 0},
      {"ReuseSession=TRUE", 0, 1, 0, 0},
      {"UseExternalSession=1,ReuseSession=0", 0, 1, 1, 0},
      {"AdditionalFlags=#H6", 0, 0, 0, 6},
      {"AdditionalFlags=4,DriverSetup=x,lone,=3", 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    ZrPrescan result = ZrCore_PrescanOptions(c.options);
    SCOPED_TRACE(c.options ? c.options : "(null)");
    EXPECT_EQ(result.simulate, c.simulate);
    EXPECT_EQ(result.reuseSession, c.reuse);
    EXPECT_EQ(result.useExternalSession, c.external);
    EXPECT_EQ(result.additionalFlags, c.flags);
  }
}

// ---- The session lock ----

class SessionLock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tolvanex_InitWithOptions(const_cast<char*>("TCPIP::lock::INSTR"), 0, 0,
                                       const_cast<char*>("Simulate=1"), &handle_),
              VI_SUCCESS);
    // Locking is off by default, and without this the lock calls would succeed without excluding
    // any other thread.
    ZrCoreInt_Session(handle_)->multiThreadLocking = VI_TRUE;
  }
  void TearDown() override {
    // A test that closes the session itself sets handle_ to 0, which skips the second close.
    if (handle_) tolvanex_close(handle_);
  }
  ViSession handle_ = 0;
};

TEST_F(SessionLock, SerialisesThreadsUsingOneSession) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS);
      ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS);  // recursive
      // fetch_add returns the value before the addition, so anything but 0 means another thread is
      // between lock and unlock as well.
      if (inside.fetch_add(1) != 0) overlapped = true;
      // A plain long on purpose: only the session lock protects it, so updates lost to a race
      // would leave it below 4 x 2000 = 8000.
      ++counter;
      // Gives up the processor while the lock is held, which makes it likelier that a broken lock
      // lets another thread in.
      std::this_thread::yield();
      inside.fetch_sub(1);
      ZrCore_UnlockSession(handle_);
      // The lock was taken twice, so it takes two unlocks before another thread can enter.
      ZrCore_UnlockSession(handle_);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(work);
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, 8000);
}

// Calls nested deeper than the pins kept in place, on this session and an
// unknown handle in turn: each level finds its record, each unlock releases
// its own level, and the lock is free again at the end.
TEST_F(SessionLock, DeeplyNestedCallsKeepTheirPins) {
  constexpr int kDepth = 20;
  constexpr ViSession kUnknown = 0x0BADF00D;
  for (int level = 0; level < kDepth; ++level) {
    ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS) << level;
    // The failed lock still adds a level, which is why the loop below unlocks the unknown handle
    // too. That makes 40 nested levels in all.
    ASSERT_EQ(ZrCore_LockSession(kUnknown), ZR_ERROR_INVALID_SESSION) << level;
    EXPECT_NE(ZrCoreInt_PinnedSession(handle_), nullptr) << level;
  }
  // Unwinds in the reverse order, from level 19 to 0 and with the unknown handle first, because it
  // was locked last.
  for (int level = kDepth; level-- > 0;) {
    EXPECT_EQ(ZrCore_UnlockSession(kUnknown), ZR_ERROR_INVALID_SESSION) << level;
    EXPECT_EQ(ZrCoreInt_PinnedSession(handle_), ZrCoreInt_Session(handle_)) << level;
    EXPECT_EQ(ZrCore_UnlockSession(handle_), VI_SUCCESS) << level;
  }
  EXPECT_EQ(ZrCoreInt_PinnedSession(handle_), nullptr);
  // Needs another thread: the lock is recursive, so this thread would get it even if one of its
  // own levels were still held.
  auto other = std::async(std::launch::async, [&] {
    const ViStatus status = ZrCore_LockSession(handle_);
    ZrCore_UnlockSession(handle_);
    return status;
  });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a level stayed locked";
  EXPECT_EQ(other.get(), VI_SUCCESS);
}

TEST_F(SessionLock, ALockLeftByAnEndedThreadIsTakenOver) {
  // The join makes sure that the owner has ended, still holding the lock, before the next thread
  // asks for it.
  std::thread([&] { ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS); }).join();
  auto taken = std::async(std::launch::async, [&] {
    ViStatus status = ZrCore_LockSession(handle_);
    ZrCore_UnlockSession(handle_);
    return status;
  });
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the abandoned lock blocks";
  EXPECT_EQ(taken.get(), VI_SUCCESS);
}

TEST_F(SessionLock, AThreadWaitingWhileTheSessionClosesGetsInvalidSession) {
  // Held by this thread through the close, so the waiter cannot get the lock before the session is
  // gone.
  ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS);
  std::promise<void> started;
  auto waiter = std::async(std::launch::async, [&] {
    // Signals before the lock call, because that call may block and would keep the test from ever
    // reaching the close.
    started.set_value();
    return ZrCore_LockSession(handle_);
  });
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it reach the wait; the result holds either way
  EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
  ViSession closed = handle_;
  handle_ = 0;
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the waiter hangs";
  EXPECT_EQ(waiter.get(), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCoreInt_Session(closed), nullptr);
}

TEST_F(SessionLock, LockingOffDoesNothing) {
  ZrCoreInt_Session(handle_)->multiThreadLocking = 2;  // only exactly 1 locks
  ASSERT_EQ(ZrCore_LockSession(handle_), VI_SUCCESS);
  // The first lock is never released, so success on a second thread shows that nothing was locked.
  auto other = std::async(std::launch::async, [&] { return ZrCore_LockSession(handle_); });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(other.get(), VI_SUCCESS);
  // The handle is checked even when no locking takes place, so an unknown one is still an error.
  EXPECT_EQ(ZrCore_LockSession(0xDEADBEEF), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_UnlockSession(0xDEADBEEF), ZR_ERROR_INVALID_SESSION);
}

}  // namespace
