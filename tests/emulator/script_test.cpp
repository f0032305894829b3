// Scripted behaviour: fixed answers, delayed operations and OPC, injected
// errors, silence, dropped connections, service requests and script files.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "emulator_test_support.h"
#include "instrument.h"
#include "os_socket.h"

namespace tvx::emu::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One instrument with one client connected directly, with no network between. The tests check
// state right after send(), so they rely on write() having executed whatever is not held back by a
// delay before it returns.
class Scripted : public ::testing::Test {
 protected:
  Scripted() : instrument_(Instrument::create()), client_(instrument_->connect("test:1")) {}
  Script& script() { return instrument_->script(); }
  std::string ask(const std::string& message) { return test::ask(*client_, message); }
  // No END is sent here, so the line feed alone finishes the message, as on a raw socket.
  void send(const std::string& message) { client_->write(message + "\n", false); }
  std::string errors() { return drainErrors(*client_); }
  // Status byte polled until `bits` are set; the elapsed time when they were.
  std::chrono::milliseconds pollUntil(uint8_t bits) {
    const auto start = Clock::now();
    while (Clock::now() - start < kGenerous) {
      // All requested bits must be set in the same reading. Bits beyond those are ignored.
      if ((client_->statusByte() & bits) == bits) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      }
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "status bits " << int(bits) << " never set";
    // The failure is already recorded. Returning the full wait lets the calling test carry on to
    // its own checks.
    return kGenerous;
  }

  // The client is made from the instrument, so the instrument has to be declared first. Members
  // are built in this order and destroyed in reverse.
  std::unique_ptr<Instrument> instrument_;
  std::shared_ptr<Client> client_;
};

// ---- answers ----

struct Answered {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and work only on
  // the script they are given.
  void (*set)(Script&);
  const char* message;
  std::string response;
};

// Headers match without regard to case or a leading colon, so conf:mtu? answers :CONF:MTU?. In
// WithParameters the second unit resolves to MEAS:RES? 2, which has no rule of its own and falls
// back to the one without parameters. RepeatedBlock sends twelve bytes, so its header is #212: two
// digits, then 12.
const Answered kAnswers[] = {
    {.name = "Text", .set = [](Script& s) { s.answer("FETC:DATA:MEAS:PING?", "0,1.5,2"); },
     .message = "FETC:DATA:MEAS:PING?", .response = "0,1.5,2\n"},
    {.name = "OverridesBuiltIn", .set = [](Script& s) { s.answer("*IDN?", "Other,X,1,2"); }, .message = "*IDN?",
     .response = "Other,X,1,2\n"},
    {.name = "ShortFormAsGiven", .set = [](Script& s) { s.answer("conf:mtu?", "9"); }, .message = ":CONF:MTU?",
     .response = "9\n"},
    {.name = "DefiniteBlock", .set = [](Script& s) { s.answerBlock("TRAC?", "ab\ncd"); }, .message = "TRAC?",
     .response = "#15ab\ncd\n"},
    {.name = "IndefiniteBlock", .set = [](Script& s) { s.answerBlock("TRAC?", "ab\ncd", true); },
     .message = "TRAC?", .response = "#0ab\ncd\n"},
    {.name = "RawWithoutLineFeed", .set = [](Script& s) { s.answerRaw("RAW?", "abc"); }, .message = "RAW?",
     .response = "abc"},
    {.name = "WithParameters", .set = [](Script& s) {
       s.answer("MEAS:RES? 1", "one");
       s.answer("MEAS:RES?", "other");
     },
     .message = "MEAS:RES? 1;RES? 2", .response = "one;other\n"},
    {.name = "JoinedWithBuiltIns", .set = [](Script& s) { s.answer("A?", "x"); }, .message = "*OPC?;:A?;*TST?",
     .response = "1;x;0\n"},
    {.name = "RepeatedBytes", .set = [](Script& s) { s.answerRepeat("BIG?", 5, 'z'); }, .message = "BIG?",
     .response = "zzzzz\n"},
    {.name = "RepeatedBlock", .set = [](Script& s) { s.answerRepeat("BIG?", 12, 'q', true); }, .message = "BIG?",
     .response = "#212qqqqqqqqqqqq\n"},
    {.name = "EmptyRepeat", .set = [](Script& s) { s.answerRepeat("BIG?", 0); }, .message = "BIG?",
     .response = "\n"},
};

// Scripted is already a test class, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class ScriptedAnswer : public Scripted, public ::testing::WithParamInterface<Answered> {};

TEST_P(ScriptedAnswer, IsSentExactly) {
  GetParam().set(script());
  EXPECT_EQ(ask(GetParam().message), GetParam().response);
  // A scripted header is unknown to the instrument otherwise, so this also shows that the rule
  // kept -113 out of the queue.
  EXPECT_EQ(errors(), "0,\"No error\"");
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scripted, IndefiniteBlockAndRawAnswersEndOnTheirLastByte) {
  script().answerBlock("TRAC?", "xy", true);
  send("TRAC?");
  ReadChunk c = client_->read(100, kGenerous);
  EXPECT_EQ(c.data, "#0xy\n");
  // An indefinite block carries no length, so the end flag is what tells a reader where it stops.
  EXPECT_TRUE(c.end);
}

TEST_F(Scripted, ResponseLongerThanAnyBufferIsProducedAsItIsRead) {
  // This is 3 GiB. The test reads ten chunks of 65536 bytes, 655360 in all, and each must come
  // back full and without the end flag.
  constexpr uint64_t kCount = 3ull << 30;  // far more than this test could hold
  script().answerRepeat("BIG?", kCount, 'x');
  send("BIG?");
  uint64_t total = 0;
  int chunks = 0;
  for (; chunks < 10; ++chunks) {
    ReadChunk c = client_->read(1 << 16, kGenerous);
    ASSERT_EQ(c.data.size(), 1u << 16);
    ASSERT_FALSE(c.end);
    total += c.data.size();
  }
  EXPECT_EQ(total, 10u << 16);
  // 16 is the message available bit. Being alone, it also shows that no error was queued. The
  // device clear then drops the unread rest.
  EXPECT_EQ(client_->statusByte(), 16) << "the rest is still pending";
  client_->deviceClear();
  EXPECT_EQ(client_->statusByte(), 0);
}

TEST_F(Scripted, RepeatedAnswerEndsWithLineFeedAndEnd) {
  script().answerRepeat("BIG?", 200000, 'x');
  send("BIG?");
  std::string all = readResponse(*client_);
  ASSERT_EQ(all.size(), 200001u);
  EXPECT_EQ(all.back(), '\n');
  // The first byte that is not x must be at index 200000, right after the fill, where the line
  // feed stands.
  EXPECT_EQ(all.find_first_not_of('x'), 200000u);
}

TEST_F(Scripted, ClearForgetsRules) {
  script().answer("A?", "1");
  script().clear();
  send("A?");
  // After clear() the header is unknown again, so nothing will come and the read need not wait.
  EXPECT_EQ(readResponse(*client_, 0ms), "");
  EXPECT_EQ(errors(), "-113,\"Undefined header\"");
}

// ---- delays and operation complete ----

constexpr int kDelayMs = 150;

TEST_F(Scripted, OpcQueryAnswersOnlyWhenTheOperationCompletes) {
  script().completeAfter("INIT:DATA:MEAS", kDelayMs);
  const auto start = Clock::now();
  send("INIT:DATA:MEAS;*OPC?");
  const uint8_t early = client_->statusByte();
  // The clock is read after the status byte. If the delay has not passed by now, it had not passed
  // at the status reading either, so the check below cannot fail just because the machine is slow.
  const bool stillEarly = Clock::now() - start < std::chrono::milliseconds(kDelayMs);
  if (stillEarly) {
    EXPECT_EQ(early & 16, 0) << "no answer before the operation completes";
  }
  EXPECT_EQ(readResponse(*client_), "1\n");
  // Only the lower bound is checked. A loaded machine may take longer, but an answer before the
  // delay is wrong.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs));
}

TEST_F(Scripted, OpcSetsOperationCompleteOnlyWhenDone) {
  script().completeAfter("INIT:DATA:MEAS", kDelayMs);
  // Lets operation complete, bit 1 of the event register, through to the summary bit 32 of the
  // status byte, which is what pollUntil() watches.
  send("*ESE 1");
  const auto start = Clock::now();
  send("INIT:DATA:MEAS;*OPC");
  const uint8_t early = client_->statusByte();
  if (Clock::now() - start < std::chrono::milliseconds(kDelayMs)) {
    EXPECT_EQ(early & 32, 0);
  }
  pollUntil(32);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs)) << "ESB came early";
  EXPECT_EQ(ask("*ESR?"), "1\n");
  EXPECT_EQ(client_->statusByte(), 0) << "reading *ESR? cleared ESB";
}

TEST_F(Scripted, WaitHoldsBackTheRestOfTheMessageAndLaterOnes) {
  script().completeAfter("INIT", kDelayMs);
  const auto start = Clock::now();
  // *WAI holds back both the rest of its own message and the whole next one. Only CONF:A? answers,
  // and it gives 5 only if it ran after the held command.
  client_->write("INIT;*WAI;CONF:A 5\nCONF:A?\n", false);
  EXPECT_EQ(readResponse(*client_), "5\n");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs));
}

TEST_F(Scripted, DelayedQueryAnswersAfterItsDelay) {
  script().answer("READ:DATA:MEAS:PING?", "0,3");
  script().completeAfter("READ:DATA:MEAS:PING?", kDelayMs);
  const auto start = Clock::now();
  // The *OPT? after the delayed query has to wait as well, since both answers form one response in
  // the order of the units.
  EXPECT_EQ(ask("READ:DATA:MEAS:PING?;*OPT?"), "0,3;0\n");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs));
}

TEST_F(Scripted, DelayedResetWithOpcQuery) {
  script().completeAfter("*RST", kDelayMs);
  const auto start = Clock::now();
  EXPECT_EQ(ask("*RST;*OPC?"), "1\n");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs));
}

// The order of the two queries matters. *OPC? answers only when INIT is done, so *ESR? is read at
// a time when an *OPC still pending would have set its bit.
TEST_F(Scripted, ClsCancelsAPendingOpc) {
  script().completeAfter("INIT", 50);
  send("*ESE 1;INIT;*OPC;*CLS");
  EXPECT_EQ(ask("*OPC?"), "1\n") << "waits for INIT";
  EXPECT_EQ(ask("*ESR?"), "0\n") << "*CLS left nothing to complete";
}

TEST_F(Scripted, DeviceClearAbandonsAWaitingQuery) {
  // A delay of a minute is far longer than the test, so INIT cannot finish on its own. Here it
  // keeps *OPC? waiting until the clear.
  script().completeAfter("INIT", 60000);
  send("INIT;*OPC?");
  client_->deviceClear();
  EXPECT_EQ(readResponse(*client_, 0ms), "");
}

// Waiting belongs to one client. The second gets its answer while the first is still held for up
// to a minute.
TEST_F(Scripted, AnotherClientIsNotHeldBackByWai) {
  script().completeAfter("INIT", 60000);
  send("INIT;*WAI;*IDN?");
  auto other = instrument_->connect("test:2");
  EXPECT_EQ(test::ask(*other, "*OPT?"), "0\n");
}

// ---- errors, silence, drops ----

TEST_F(Scripted, InjectedErrorSetsTheQueueBit) {
  // With an empty message the error gets the standard text for its code, as the answer to
  // SYST:ERR? shows.
  script().injectError("CONF:DATA:CONT:MTU", -222, "");
  send("CONF:DATA:CONT:MTU 99999");
  EXPECT_EQ(client_->statusByte() & 4, 4);
  EXPECT_EQ(ask("SYST:ERR?"), "-222,\"Data out of range\"\n");
  // An injected error is added to what the command does and does not replace it, so the value
  // 99999 is stored and can be queried.
  EXPECT_EQ(ask("CONF:DATA:CONT:MTU?"), "99999\n") << "the command still ran";
}

TEST_F(Scripted, InjectedErrorWithOwnMessage) {
  script().injectError("INIT", -200, "Execution error;measurement \"busy\"");
  send("INIT");
  // Quotes inside an error message are doubled in the response, so the reader can still find the
  // end of the string.
  EXPECT_EQ(errors(), "-200,\"Execution error;measurement \"\"busy\"\"\"");
}

TEST_F(Scripted, InjectedErrorOnQueryAnswersNothingUnlessAnswered) {
  script().injectError("FETC?", -230, "Data corrupt or stale");
  send("FETC?");
  EXPECT_EQ(readResponse(*client_, 0ms), "");
  EXPECT_EQ(errors(), "-230,\"Data corrupt or stale\"") << "no -113: the script knows FETC?";
  // The rule for the error stays in force, so the same header now gives an answer and queues -230
  // again.
  script().answer("FETC?", "1");
  EXPECT_EQ(ask("FETC?"), "1\n");
  EXPECT_EQ(errors(), "-230,\"Data corrupt or stale\"");
}

TEST_F(Scripted, NeverAnsweredQueryLeavesNothingAndNoError) {
  script().neverAnswer("FETC:DATA:MEAS:PING?");
  send("FETC:DATA:MEAS:PING?");
  ReadChunk c = client_->read(100, 20ms);
  EXPECT_TRUE(c.timedOut);
  EXPECT_TRUE(c.data.empty());
  // Zero means that neither the message available bit nor the error bit is set: silence leaves no
  // trace a client could find.
  EXPECT_EQ(client_->statusByte(), 0);
}

// Units before the drop take effect and those after it do not, so CONF:A is stored and CONF:B is
// not. The unread *IDN? answer is lost as well. The drop concerns this client only: a new
// connection to the same instrument works.
TEST_F(Scripted, DroppedConnectionLosesTheRestOfItsMessage) {
  script().dropConnectionOn("SYST:BYE");
  send("*IDN?");
  send("CONF:A 1;:SYST:BYE;:CONF:B 2");
  EXPECT_TRUE(client_->dropRequested());
  ReadChunk c = client_->read(100, kGenerous);
  EXPECT_TRUE(c.dropped);
  EXPECT_TRUE(c.data.empty()) << "unread output goes with the connection";
  std::string value;
  EXPECT_TRUE(instrument_->setting("CONF:A", value));
  EXPECT_FALSE(instrument_->setting("CONF:B", value));
  client_->write("CONF:C 3\n", false);
  EXPECT_FALSE(instrument_->setting("CONF:C", value)) << "a dropped client executes nothing";
  auto fresh = instrument_->connect("test:2");
  EXPECT_FALSE(fresh->dropRequested());
  EXPECT_EQ(test::ask(*fresh, "*OPT?"), "0\n");
}

// ---- service requests ----

class ServiceRequests : public Scripted {
 protected:
  ServiceRequests() {
    // The count is guarded because a request raised by a delayed operation need not come from the
    // test's own thread.
    listener_ = instrument_->addServiceRequestListener([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
      cv_.notify_all();
    });
  }
  bool waitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate looks at the total so far, so a request that came before the wait began is not
    // missed.
    return cv_.wait_for(lock, kGenerous, [&] { return count_ >= n; });
  }
  int count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  uint64_t listener_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
};

TEST_F(ServiceRequests, RaisedWhenEsbEnabledAndOpcCompletes) {
  send("*ESE 1;*SRE 32");
  EXPECT_EQ(count(), 0);
  send("*OPC");
  EXPECT_TRUE(waitFor(1));
  // 32 is the event summary and 64 the service request bit, so the byte is 96. Reading it this way
  // leaves the summary set, since the event register has not been read or cleared.
  EXPECT_EQ(client_->statusByte(), 32 | 64);
  send("*OPC");
  EXPECT_EQ(count(), 1) << "RQS was already set: no new request";
  // *CLS empties the event register, so the summary bit drops. The next *OPC sets it anew, and
  // that change raises the second request.
  send("*CLS;*OPC");
  EXPECT_TRUE(waitFor(2)) << "cleared, then raised again";
}

TEST_F(ServiceRequests, RaisedByTheDelayedOperationWithoutAnyPolling) {
  script().completeAfter("INIT", kDelayMs);
  // Nothing is sent or polled between this line and the wait, so the request must come from the
  // end of the delay itself.
  send("*ESE 1;*SRE 32;INIT;*OPC");
  EXPECT_TRUE(waitFor(1));
  EXPECT_EQ(ask("*ESR?"), "1\n");
}

TEST_F(ServiceRequests, RaisedByErrorsWhenTheQueueBitIsEnabled) {
  send("*SRE 4");
  send("NOPE?");
  EXPECT_TRUE(waitFor(1));
}

TEST_F(ServiceRequests, NotRaisedWhenNotEnabled) {
  // Both the event summary and the error bit become set here, but a mask of 0 lets neither raise a
  // request.
  send("*ESE 1;*SRE 0;*OPC;NOPE?");
  EXPECT_EQ(count(), 0);
}

TEST_F(ServiceRequests, RemovedListenerIsNotCalledAndOthersAre) {
  std::atomic<int> second{0};
  instrument_->onServiceRequest([&] { ++second; });
  instrument_->removeServiceRequestListener(listener_);
  send("*ESE 1;*SRE 32;*OPC");
  // Checked without waiting, because listeners for an immediate *OPC have run by the time send()
  // returns.
  EXPECT_EQ(second.load(), 1);
  EXPECT_EQ(count(), 0);
}

TEST_F(ServiceRequests, ListenerMayCallIntoTheInstrument) {
  uint8_t seen = 0;
  // The listener calls back into the instrument during the request. This would hang if listeners
  // ran under a lock that statusByte() also takes.
  instrument_->onServiceRequest([&] { seen = client_->statusByte(); });
  send("*ESE 1;*SRE 32;*OPC");
  EXPECT_EQ(seen, 32 | 64);
}

// ---- script files ----

TEST_F(Scripted, ScriptTextAppliesEveryDirective) {
  // The doubled backslashes are for the C++ compiler. The script itself sees \x41 and turns it
  // into A. In an answer the semicolon after b is plain text and does not split anything.
  const char* text =
      "# comment\n"
      "\n"
      "answer *IDN? => Maker,Model,1,2\n"
      "answer MEAS:RES? 1 => a;b\\x41\n"
      "block TRAC? => ab\\ncd\n"
      "indefinite TRAC:IND? => xy\n"
      "raw RAW? => r\\r\n"
      "repeat BIG? => 4 \\x21\n"
      "repeatblock BIGB? => 3\n"
      "delay INIT => 10\n"
      "error CONF:BAD => -222,\"Data out of range;too big\"\n"
      "error CONF:WORSE => -350\n"
      "never FETC?\n"
      "drop SYST:BYE\n"
      "set CONF:MTU => 1500\n"
      "file a.txt => hello\\n\n";
  std::string error;
  ASSERT_TRUE(instrument_->loadScriptText(text, error)) << error;
  EXPECT_EQ(ask("*IDN?"), "Maker,Model,1,2\n");
  EXPECT_EQ(ask("MEAS:RES? 1"), "a;bA\n");
  EXPECT_EQ(ask("TRAC?"), "#15ab\ncd\n");
  EXPECT_EQ(ask("TRAC:IND?"), "#0xy\n");
  EXPECT_EQ(ask("RAW?"), "r\r");
  EXPECT_EQ(ask("BIG?"), "!!!!\n");
  // repeatblock was given no fill byte, so the default A is used three times.
  EXPECT_EQ(ask("BIGB?"), "#13AAA\n");
  EXPECT_EQ(ask("INIT;*OPC?"), "1\n");
  send("CONF:BAD 1;:CONF:WORSE 2");
  // The first error carries its own text, the second only a code and so the standard text.
  // drainErrors() gives the whole queue as one list, oldest first.
  EXPECT_EQ(errors(), "-222,\"Data out of range;too big\",-350,\"Queue overflow\"");
  send("FETC?");
  EXPECT_EQ(readResponse(*client_, 0ms), "");
  EXPECT_EQ(ask("CONF:MTU?"), "1500\n");
  // The file holds six bytes, five letters and a line feed, hence #16. The second line feed ends
  // the response.
  EXPECT_EQ(ask("MMEM:DATA? 'a.txt'"), "#16hello\n\n");
  send("SYST:BYE");
  EXPECT_TRUE(client_->dropRequested());
}

struct BadScript {
  const char* name;
  const char* text;
  const char* error;
};

// The messages are compared whole, so a change in their wording must be made here too.
// UnknownDirective has a valid first line to show that lines are counted from 1. Zero is refused
// as an error code because 0 stands for "No error" in the queue.
const BadScript kBadScripts[] = {
    {.name = "UnknownDirective", .text = "answer A? => 1\nreply B? => 2\n", .error = "line 2: unknown directive \"reply\""},
    {.name = "MissingValue", .text = "answer A?\n", .error = "line 1: \"answer\" needs \"=> value\""},
    {.name = "ValueNotTaken", .text = "never A? => 1\n", .error = "line 1: \"never\" takes no value"},
    {.name = "BadEscape", .text = "answer A? => \\q\n", .error = "line 1: unknown escape \\q"},
    {.name = "ShortHex", .text = "answer A? => \\x4\n", .error = "line 1: \\x needs two hex digits"},
    {.name = "BadDelay", .text = "delay INIT => soon\n", .error = "line 1: bad milliseconds: soon"},
    {.name = "NegativeDelay", .text = "delay INIT => -5\n", .error = "line 1: bad milliseconds: -5"},
    {.name = "BadCount", .text = "repeat A? => many\n", .error = "line 1: bad count: many"},
    {.name = "LongFill", .text = "repeat A? => 3 ab\n", .error = "line 1: the fill is one byte: ab"},
    {.name = "BadErrorCode", .text = "error A => x,\"y\"\n", .error = "line 1: bad error code: x,\"y\""},
    {.name = "ZeroErrorCode", .text = "error A => 0\n", .error = "line 1: bad error code: 0"},
    {.name = "NoHeader", .text = "answer\n", .error = "line 1: expected \"<directive> <header> [=> <value>]\""},
    {.name = "SetNotAHeader", .text = "set 1x => 2\n", .error = "line 1: not a header: 1x"},
};

class ScriptFileFault : public Scripted, public ::testing::WithParamInterface<BadScript> {};

TEST_P(ScriptFileFault, IsReportedWithItsLine) {
  std::string error;
  EXPECT_FALSE(instrument_->loadScriptText(GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptFileFault, ::testing::ValuesIn(kBadScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scripted, ScriptFileIsLoadedFromDisk) {
  const std::string path = ::testing::TempDir() + "tvx_emulator_script_" + std::to_string(tvx::os::processId()) + ".txt";
  {
    std::ofstream out(path);
    out << "answer *IDN? => From,File,0,0\r\n";
  }
  std::string error;
  ASSERT_TRUE(instrument_->loadScript(path, error)) << error;
  // The file can go at once, because its rules are held in memory after loading. Its absence is
  // then used below to get the error for a script that cannot be opened.
  std::remove(path.c_str());
  EXPECT_EQ(ask("*IDN?"), "From,File,0,0\n") << "a CR before the line feed is not part of the answer";
  EXPECT_FALSE(instrument_->loadScript(path, error));
  EXPECT_NE(error.find("cannot open script"), std::string::npos) << error;
}

}  // namespace
}  // namespace tvx::emu::test
