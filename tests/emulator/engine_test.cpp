// The IEEE 488.2 / SCPI engine in process: program messages in, responses,
// status byte and error queue out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "emulator_test_support.h"
#include "instrument.h"

namespace tvx::emu::test {
namespace {

using namespace std::chrono_literals;

// Gives each test its own instrument with one connected client, so settings, errors and enable
// registers never leak between tests. A test that expects no answer uses send and then reads with
// 0ms, because ask would wait the full generous timeout for a response that never comes.
class Engine : public ::testing::Test {
 protected:
  explicit Engine(InstrumentConfig config = {}) : instrument_(Instrument::create(config)) {
    client_ = instrument_->connect("test:1");
  }
  // The member hides the free function of the same name, so the call needs the test:: qualifier to
  // avoid looking up itself.
  std::string ask(const std::string& message) { return test::ask(*client_, message); }
  void send(const std::string& message) { client_->write(message + "\n", false); }
  std::string errors() { return drainErrors(*client_); }

  // Declared before client_, so it is created first and destroyed last: the fixture lets go of its
  // client while the instrument still exists.
  std::unique_ptr<Instrument> instrument_;
  std::shared_ptr<Client> client_;
};

// One row of the table below: a message sent to a fresh engine and everything it must leave
// behind. The line feed that ends the message is added on sending and is not part of the row.
struct Exchange {
  const char* name;
  const char* message;
  const char* response;  // the whole response message; "" for none
  const char* errors;    // the error queue afterwards
};

// A few rows worked out: *SRE 255 reads back 191 because bit 64 is not kept (255 - 64). In
// PathContinues, TYPE after CONF:DNS:PRIM:STYP lands in CONF:DNS:PRIM, while RootResetsPath shows
// a leading colon starting again at the root, so A and CONF:X:A hold 2 and 1. An undefined header
// lets the rest of the message run, but a syntax error stops it: ErrorStopsMessage keeps the *IDN?
// answer and never reaches *OPT?.
const Exchange kExchanges[] = {
    {.name = "Idn", .message = "*IDN?", .response = "Orvanta,VQM,123456/789,1.23\n", .errors = "0,\"No error\""},
    {.name = "IdnLowerCase", .message = "*idn?", .response = "Orvanta,VQM,123456/789,1.23\n", .errors = "0,\"No error\""},
    {.name = "IdnCrLf", .message = "*IDN?\r", .response = "Orvanta,VQM,123456/789,1.23\n", .errors = "0,\"No error\""},
    {.name = "Opt", .message = "*OPT?", .response = "0\n", .errors = "0,\"No error\""},
    {.name = "Tst", .message = "*TST?", .response = "0\n", .errors = "0,\"No error\""},
    {.name = "OpcQuery", .message = "*OPC?", .response = "1\n", .errors = "0,\"No error\""},
    {.name = "StbIdle", .message = "*STB?", .response = "0\n", .errors = "0,\"No error\""},
    {.name = "StbSeesEarlierAnswer", .message = "*OPT?;*STB?", .response = "0;16\n", .errors = "0,\"No error\""},
    {.name = "EseReadBack", .message = "*ESE 33;*ESE?", .response = "33\n", .errors = "0,\"No error\""},
    {.name = "EseRounds", .message = "*ESE 4.4;*ESE?", .response = "4\n", .errors = "0,\"No error\""},
    {.name = "SreIgnoresRqsBit", .message = "*SRE 255;*SRE?", .response = "191\n", .errors = "0,\"No error\""},
    {.name = "EseOutOfRange", .message = "*ESE 256", .response = "", .errors = "-222,\"Data out of range\""},
    {.name = "SreNegative", .message = "*SRE -1", .response = "", .errors = "-222,\"Data out of range\""},
    {.name = "EseMissing", .message = "*ESE", .response = "", .errors = "-109,\"Missing parameter\""},
    {.name = "EseNotNumber", .message = "*ESE ON", .response = "", .errors = "-104,\"Data type error\""},
    {.name = "UnknownQuery", .message = "CONF:NOTHING?", .response = "", .errors = "-113,\"Undefined header\""},
    {.name = "UnknownCommon", .message = "*XYZ", .response = "", .errors = "-113,\"Undefined header\""},
    {.name = "UnknownCommonQuery", .message = "*XYZ?", .response = "", .errors = "-113,\"Undefined header\""},
    {.name = "ErrorQueueEmpty", .message = "SYST:ERR?", .response = "0,\"No error\"\n", .errors = "0,\"No error\""},
    {.name = "ErrorQueueLongForm", .message = "FOO?;:SYSTEM:ERROR:NEXT?", .response = "-113,\"Undefined header\"\n",
     .errors = "0,\"No error\""},
    {.name = "ErrorCount", .message = "A?;:B?;:SYST:ERR:COUN?", .response = "2\n",
     .errors = "-113,\"Undefined header\",-113,\"Undefined header\""},
    {.name = "ConfigureReadsBack", .message = "CONF:DATA:CONT:MTU 1500;:CONF:DATA:CONT:MTU?", .response = "1500\n",
     .errors = "0,\"No error\""},
    {.name = "HeadersAreCaseInsensitive", .message = ":conf:data:cont:mtu 1400;:CONF:DATA:CONT:MTU?",
     .response = "1400\n", .errors = "0,\"No error\""},
    // Long, short and mixed keyword forms name the same node; suffixes stay apart.
    {.name = "LongFormSetShortFormQuery", .message = "CONFigure:DATA:CONTrol:MTU 1300;:CONF:DATA:CONT:MTU?",
     .response = "1300\n", .errors = "0,\"No error\""},
    {.name = "ShortFormSetLongFormQuery", .message = "CONF:DATA:CONT:MTU 1200;:configure:data:control:mtu?",
     .response = "1200\n", .errors = "0,\"No error\""},
    {.name = "DriverMixedCaseForm", .message = "SYST:VERS 1.0;:SYSTem:VERSion?", .response = "1.0\n",
     .errors = "0,\"No error\""},
    {.name = "ErrorQueueMixedForms", .message = "FOO?;:SYSTEM:ERR:ALL?", .response = "-113,\"Undefined header\"\n",
     .errors = "0,\"No error\""},
    {.name = "ErrorCountLongForm", .message = "A?;:SYSTem:ERRor:COUNt?", .response = "1\n",
     .errors = "-113,\"Undefined header\""},
    {.name = "SuffixKeptAfterLongForm", .message = "TRACe2:DATA 5;:TRAC1:DATA 7;:TRAC2:DATA?", .response = "5\n",
     .errors = "0,\"No error\""},
    {.name = "SuffixOneIsTheDefault", .message = "TRACe:DATA 7;:TRAC2:DATA 5;:TRAC1:DATA?;:TRACE:DATA?",
     .response = "7;7\n", .errors = "0,\"No error\""},
    {.name = "FileTransferLongForm", .message = "MMEMory:DATA 'f',#11q;:MMEM:DATA? 'f'", .response = "#11q\n",
     .errors = "0,\"No error\""},
    {.name = "PathContinues", .message = "CONF:DNS:PRIM:STYP FOR;TYPE A;:CONF:DNS:PRIM:TYPE?;STYP?",
     .response = "A;FOR\n", .errors = "0,\"No error\""},
    {.name = "CommonKeepsPath", .message = "CONF:X:A 1;*CLS;B 2;:CONF:X:B?", .response = "2\n", .errors = "0,\"No error\""},
    {.name = "RootResetsPath", .message = "CONF:X:A 1;:A 2;:A?;:CONF:X:A?", .response = "2;1\n", .errors = "0,\"No error\""},
    {.name = "ParamsJoined", .message = ":FORM:BASE ASC, 10;:FORM:BASE?", .response = "ASC,10\n", .errors = "0,\"No error\""},
    {.name = "QueryByFirstParam", .message = "SOUR:PING:TARG i1,'1.2.3.4';TARG i2,'5.6.7.8';TARG? i2",
     .response = "'5.6.7.8'\n", .errors = "0,\"No error\""},
    {.name = "QueryByHeaderWhenParamUnknown", .message = "SOUR:PING:TARG i1,'1.2.3.4';TARG? i9",
     .response = "i1,'1.2.3.4'\n", .errors = "0,\"No error\""},
    {.name = "SemicolonInString", .message = "A:B 'x;y''z';:A:B?", .response = "'x;y''z'\n", .errors = "0,\"No error\""},
    {.name = "BlockInCommand", .message = "A:B #15a;b,c;:A:B?", .response = "#15a;b,c\n", .errors = "0,\"No error\""},
    {.name = "FileTransfer", .message = "MMEM:DATA 'f.bin',#15ab;cd;:MMEM:DATA? 'f.bin'", .response = "#15ab;cd\n",
     .errors = "0,\"No error\""},
    {.name = "FileParenthesisedLength", .message = "MMEM:DATA 'f',#(3)xyz;:MMEM:DATA? 'f'", .response = "#13xyz\n",
     .errors = "0,\"No error\""},
    {.name = "FileEmpty", .message = "MMEM:DATA 'f',#10;:MMEM:DATA? 'f'", .response = "#10\n", .errors = "0,\"No error\""},
    {.name = "FileNameWithQuote", .message = "MMEM:DATA 'it''s',#11x;:MMEM:DATA? \"it's\"", .response = "#11x\n",
     .errors = "0,\"No error\""},
    {.name = "FileMissing", .message = "MMEM:DATA? 'none'", .response = "", .errors = "-256,\"File name not found\""},
    {.name = "FileNameNotString", .message = "MMEM:DATA? none", .response = "", .errors = "-150,\"String data error\""},
    {.name = "FileBadBlock", .message = "MMEM:DATA 'f',12", .response = "", .errors = "-160,\"Block data error\""},
    {.name = "UnterminatedString", .message = "A:B 'abc", .response = "", .errors = "-150,\"String data error\""},
    {.name = "LineFeedEndsAnUnterminatedString", .message = "A:B? 'abc\n*OPT?", .response = "0\n",
     .errors = "-150,\"String data error\""},
    {.name = "InvalidCharacter", .message = "A\x01:B 1", .response = "", .errors = "-101,\"Invalid character\""},
    {.name = "DoubleColon", .message = "A::B 1", .response = "", .errors = "-102,\"Syntax error\""},
    {.name = "DigitFirst", .message = "1A 1", .response = "", .errors = "-102,\"Syntax error\""},
    {.name = "EmptyParameter", .message = "A:B 1,,2", .response = "", .errors = "-102,\"Syntax error\""},
    {.name = "ErrorStopsMessage", .message = "*IDN?;A::B;*OPT?", .response = "Orvanta,VQM,123456/789,1.23\n",
     .errors = "-102,\"Syntax error\""},
    {.name = "EmptyUnitsIgnored", .message = ";;*OPT?;;", .response = "0\n", .errors = "0,\"No error\""},
    {.name = "SeveralAnswersOneMessage", .message = "*OPC?;*TST?;*OPT?", .response = "1;0;0\n",
     .errors = "0,\"No error\""},
};

class EngineExchange : public Engine, public ::testing::WithParamInterface<Exchange> {};

// Runs one row. The response has to be read before the error queue, since errors() sends a query
// of its own and takes the next response in line; an unread answer from the row would be mistaken
// for the queue's contents.
TEST_P(EngineExchange, RespondsAndQueuesErrors) {
  const Exchange& e = GetParam();
  send(e.message);
  // The answers in this table are queued by the time the write returns, so 0ms is enough, and rows
  // without a response do not cost a timeout.
  EXPECT_EQ(readResponse(*client_, 0ms), e.response) << e.message;
  EXPECT_EQ(errors(), e.errors) << e.message;
}

// The row name becomes part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, EngineExchange, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- status byte and event status register ----

struct ErrorClass {
  const char* name;
  // The hundreds of a negative code choose the event bit: -113 gives 32, -222 gives 16, -350 gives
  // 8 and -410 gives 4. A positive code such as 1234 counts as device-specific and also gives 8.
  int code;
  int esrBit;
};

const ErrorClass kErrorClasses[] = {
    {.name = "Command", .code = -113, .esrBit = 32},
    {.name = "Execution", .code = -222, .esrBit = 16},
    {.name = "DeviceSpecific", .code = -350, .esrBit = 8},
    {.name = "InstrumentOwn", .code = 1234, .esrBit = 8},
    {.name = "Query", .code = -410, .esrBit = 4},
};

class ErrorClassBits : public Engine, public ::testing::WithParamInterface<ErrorClass> {};

// Injects an error of each class on a plain setting command, then follows it through both places
// it is recorded. The event bit and the queue are cleared separately: reading *ESR? empties the
// register, while the 4 in the status byte goes only when SYST:ERR? takes the last entry.
TEST_P(ErrorClassBits, SetTheirEventBitAndTheQueueBit) {
  const ErrorClass& c = GetParam();
  instrument_->script().injectError("CONF:X", c.code, "");
  send("CONF:X 1");
  // Polled directly rather than with *STB?, and no response is waiting, so only the error queue
  // bit can be set.
  EXPECT_EQ(client_->statusByte(), 4);
  EXPECT_EQ(ask("*ESR?"), std::to_string(c.esrBit) + "\n");
  EXPECT_EQ(ask("*ESR?"), "0\n") << "reading the event status register clears it";
  EXPECT_EQ(client_->statusByte(), 4) << "the queue bit stays until the queue is read";
  ask("SYST:ERR?");
  EXPECT_EQ(client_->statusByte(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorClassBits, ::testing::ValuesIn(kErrorClasses),
                         [](const auto& info) { return std::string(info.param.name); });

// The fallback replaces the undefined-header error for queries nothing else can answer. After
// clear(), NOPE? adds no piece to the response and queues -113 instead, yet *OPT? in the same
// message still answers, which leaves "0" alone.
TEST_F(Engine, OtherQueriesGetTheFallbackAnswerUntilCleared) {
  instrument_->script().answerOthers("7,x");
  send("CONF:A 5");
  EXPECT_EQ(ask("NOPE?;*OPT?;CONF:A?"), "7,x;0;5\n") << "built-ins and settings still answer first";
  EXPECT_EQ(errors(), "0,\"No error\"");
  instrument_->script().clear();
  EXPECT_EQ(ask("NOPE?;*OPT?"), "0\n");
  EXPECT_EQ(errors(), "-113,\"Undefined header\"");
}

// Walks an error up the summary chain: event register, through the *ESE mask to bit 32, through
// the *SRE mask to bit 64. The final 100 is 4 + 32 + 64; bit 16 is absent because no earlier
// answer is waiting when *STB? is evaluated.
TEST_F(Engine, StatusByteSummarisesEnabledEvents) {
  send("*ESE 32");
  EXPECT_EQ(client_->statusByte(), 0);
  send("NOPE?");
  EXPECT_EQ(client_->statusByte(), 4 | 32) << "command error routed into ESB by *ESE 32";
  send("*SRE 32");
  EXPECT_EQ(client_->statusByte(), 4 | 32 | 64) << "RQS once ESB is enabled for service requests";
  EXPECT_EQ(client_->statusByte(), 4 | 32 | 64) << "polling does not clear RQS";
  EXPECT_EQ(ask("*STB?"), "100\n");
  send("*CLS");
  EXPECT_EQ(client_->statusByte(), 0) << "*CLS clears the event register and the error queue";
  EXPECT_EQ(ask("*SRE?;*ESE?"), "32;32\n") << "*CLS keeps the enable registers";
}

// Bit 64 follows the enabled bits: enabling 16 while the answer is still unread raises it at once,
// and reading that answer drops both, so the byte returns to 0.
TEST_F(Engine, MessageAvailableWhileAResponseIsUnread) {
  send("*IDN?");
  EXPECT_EQ(client_->statusByte(), 16);
  send("*SRE 16");
  EXPECT_EQ(client_->statusByte(), 16 | 64);
  readResponse(*client_);
  EXPECT_EQ(client_->statusByte(), 0);
}

TEST_F(Engine, OnlyTheClientWithOutputIsWoken) {
  // Atomic because the delayed answer below calls the listener from another thread while this one
  // polls the counter.
  std::atomic<int> mine{0}, others{0};
  auto other = instrument_->connect("test:2");
  client_->setOutputListener([&] { ++mine; });
  other->setOutputListener([&] { ++others; });
  send("*IDN?;*OPT?");
  EXPECT_EQ(mine, 1) << "one response message, one call";
  EXPECT_EQ(others, 0);
  // An answer that comes later calls the listener from the instrument's own thread.
  instrument_->script().completeAfter("INIT", 30);
  // *OPC? holds its answer until INIT completes, so the write returns with nothing queued and the
  // listener not yet called.
  other->write("INIT;*OPC?\n", false);
  EXPECT_EQ(others, 0);
  // The loop leaves as soon as the call arrives; the five seconds only bound a failing run.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (others == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(readResponse(*other), "1\n");
  other->setOutputListener(nullptr);
  other->write("*OPT?\n", false);
  EXPECT_EQ(others, 1) << "a cleared listener is not called";
}

// With no operation pending, *OPC sets bit 1 of the event register before the next unit of the
// same message runs, so *ESR? already sees it. Reading clears it, hence the 0 on the second query.
TEST_F(Engine, OpcWithNothingPendingCompletesAtOnce) {
  EXPECT_EQ(ask("*ESE 1;*OPC;*ESR?"), "1\n");
  EXPECT_EQ(ask("*ESR?"), "0\n");
}

TEST_F(Engine, ErrorQueueOverflowKeepsTheOldestAndEndsWithQueueOverflow) {
  send("*CLS");
  // 120 distinct unknown queries exceed the 100 places in the queue. The last place holds the
  // overflow entry, so reading 100 times ends with -350 and the next read finds the queue empty.
  for (int i = 0; i < 120; ++i) send("X" + std::to_string(i) + "?");
  EXPECT_EQ(ask("SYST:ERR:COUN?"), "100\n");
  std::string last;
  for (int i = 0; i < 100; ++i) last = ask("SYST:ERR?");
  EXPECT_EQ(last, "-350,\"Queue overflow\"\n");
  EXPECT_EQ(ask("SYST:ERR?"), "0,\"No error\"\n");
}

// *RST forgets CONF:A, so querying it becomes an undefined header, while the stored file and the
// *ESE mask survive. The read with 0ms confirms that the query gave no answer before errors() is
// asked.
TEST_F(Engine, ResetClearsSettingsButNotFilesOrEnables) {
  send("CONF:A 1;*ESE 4;:MMEM:DATA 'f',#11x");
  send("*RST;CONF:A?");
  EXPECT_EQ(readResponse(*client_, 0ms), "");
  EXPECT_EQ(errors(), "-113,\"Undefined header\"");
  EXPECT_EQ(ask("MMEM:DATA? 'f';*ESE?"), "#11x;4\n");
}

TEST_F(Engine, SettingsAndFilesAreReachableInProcess) {
  send("CONF:DATA:CONT:MTU 1500;:SOUR:PING:TARG i1,'h'");
  std::string value;
  // Lookup ignores case and works without the question mark. With a first parameter, as in TARG?
  // i1 below, the value comes back without that parameter, so 'h' remains.
  ASSERT_TRUE(instrument_->setting("conf:data:cont:mtu", value));
  EXPECT_EQ(value, "1500");
  ASSERT_TRUE(instrument_->setting("SOUR:PING:TARG? i1", value));
  EXPECT_EQ(value, "'h'");
  EXPECT_FALSE(instrument_->setting("CONF:OTHER", value));
  instrument_->setSetting("CONF:PRESET?", "7");
  EXPECT_EQ(ask("CONF:PRESET?"), "7\n");

  // The length is given explicitly because the data holds a zero byte that would otherwise end the
  // literal. The answer is #15 (one length digit, five bytes), the data and a line feed: 3 + 5 + 1
  // = 9 bytes.
  instrument_->putFile("in.txt", std::string("a\nb\0c", 5));
  EXPECT_EQ(ask("MMEM:DATA? 'in.txt'"), std::string("#15a\nb\0c\n", 9));
  send("MMEM:DATA 'out.txt',#13xyz");
  std::string bytes;
  ASSERT_TRUE(instrument_->file("out.txt", bytes));
  EXPECT_EQ(bytes, "xyz");
}

// ---- framing ----

TEST_F(Engine, MessagesSpanWritesAndSeveralShareOne) {
  // A message is built up across writes and runs only when its line feed arrives. The third write
  // finishes *IDN? and brings two more messages, which produce three separate responses rather
  // than one joined by semicolons.
  client_->write("*ID", false);
  client_->write("N?", false);
  EXPECT_EQ(readResponse(*client_, 0ms), "") << "no line feed yet";
  client_->write("\n*OPT?\n*TST?\n", false);
  EXPECT_EQ(readResponse(*client_), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_EQ(readResponse(*client_), "0\n") << "responses queue in order";
  EXPECT_EQ(readResponse(*client_), "0\n");
}

TEST_F(Engine, EndTerminatesWithoutLineFeed) {
  client_->write("*OPT?", true);
  EXPECT_EQ(readResponse(*client_), "0\n");
}

TEST_F(Engine, LineFeedInsideBlockDataDoesNotEndTheMessage) {
  // As the driver sends a file: header without END, then data with END.
  client_->write("MMEM:DATA 'f',#16", false);
  // The six bytes announced by #16 include three line feeds, which count as data; END finishes the
  // message.
  client_->write("a\nb\n\nc", true);
  client_->write("MMEM:DATA 'g',#14", false);
  client_->write("\n\n\n\n", false);
  // The four line feeds before this one fill the #14 block, so only this fifth one ends the
  // message. The same shows in the expected answer: four bytes of data, then the response's own
  // line feed.
  client_->write("\n", false);
  EXPECT_EQ(ask("MMEM:DATA? 'f';:MMEM:DATA? 'g'"), "#16a\nb\n\nc;#14\n\n\n\n\n");
  EXPECT_EQ(errors(), "0,\"No error\"");
}

// The block announces five bytes and END arrives after two, so the message can no longer be
// completed and fails instead of waiting for more.
TEST_F(Engine, BlockCutShortByEndIsABlockDataError) {
  client_->write("A:B #15ab", true);
  EXPECT_EQ(errors(), "-160,\"Block data error\"");
}

// An indefinite block (#0) carries no length. This client has never sent END, so the line feed
// must close the block; the file comes back in definite form as two bytes.
TEST_F(Engine, IndefiniteBlockWithoutEndEndsAtLineFeed) {
  client_->write("MMEM:DATA 'f',#0ab\n", false);
  EXPECT_EQ(ask("MMEM:DATA? 'f'"), "#12ab\n");
}

// Once a client has sent END, a bare line feed inside an indefinite block is data. The file is
// therefore the three bytes a, line feed, b, and the last line feed, sent with END, is the
// terminator and not part of it.
TEST_F(Engine, IndefiniteBlockEndsAtLineFeedWithEnd) {
  client_->write("*CLS\n", true);  // a client that sends END
  client_->write("MMEM:DATA 'f',#0a\nb", false);
  client_->write("\n", true);
  EXPECT_EQ(ask("MMEM:DATA? 'f'"), "#13a\nb\n");
}

// The response is 28 bytes, so reads of 5 give five full pieces and one of 3, and end must be set
// on that last piece only. The assertion on timedOut also keeps the loop from running forever if
// end never comes.
TEST_F(Engine, ResponseIsReadInPiecesWithEndOnTheLastByte) {
  send("*IDN?");
  std::string all;
  for (;;) {
    ReadChunk c = client_->read(5, kGenerous);
    ASSERT_FALSE(c.timedOut);
    ASSERT_LE(c.data.size(), 5u);
    all += c.data;
    if (c.end) break;
  }
  EXPECT_EQ(all, "Orvanta,VQM,123456/789,1.23\n");
}

TEST_F(Engine, ReadWithNothingPendingTimesOut) {
  ReadChunk c = client_->read(100, 1ms);
  EXPECT_TRUE(c.timedOut);
  EXPECT_TRUE(c.data.empty());
}

TEST_F(Engine, DeviceClearDropsInputAndOutput) {
  send("*IDN?");
  client_->write("*ID", false);
  // Must drop both halves: the unread *IDN? answer, which clears bit 16, and the partial input. If
  // "*ID" survived, the following "N?" would complete it and produce an identification instead of
  // an error.
  client_->deviceClear();
  EXPECT_EQ(client_->statusByte(), 0);
  client_->write("N?\n", false);
  EXPECT_EQ(readResponse(*client_, 0ms), "");
  EXPECT_EQ(errors(), "-113,\"Undefined header\"") << "the partial *ID was dropped, N? is unknown";
}

// The error queue belongs to the instrument, so a mistake by one client shows as 4 for the other.
// Responses are kept per client: the second client can query and read its own answer while the
// first one's stays queued.
TEST_F(Engine, ClientsShareTheStatusButNotTheirOutput) {
  auto other = instrument_->connect("test:2");
  send("NOPE?");
  EXPECT_EQ(other->statusByte(), 4);
  send("*IDN?");
  EXPECT_EQ(other->statusByte(), 4) << "MAV is per client";
  EXPECT_EQ(test::ask(*other, "*OPT?"), "0\n");
  EXPECT_EQ(readResponse(*client_), "Orvanta,VQM,123456/789,1.23\n");
}

TEST_F(Engine, LogKeepsEveryMessageInOrder) {
  auto other = instrument_->connect("test:2");
  // CONF:A 1 is begun here but finished only after the other client's *CLS, so it is logged third:
  // the order is that of completion, not of the first byte. The logged text leaves out the line
  // feed.
  client_->write("*IDN?\nCONF:A 1", false);
  other->write("*CLS\n", false);
  client_->write("\n", false);
  const auto log = instrument_->log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].text, "*IDN?");
  EXPECT_EQ(log[0].client, "test:1");
  EXPECT_EQ(log[1].text, "*CLS");
  EXPECT_EQ(log[1].client, "test:2");
  EXPECT_EQ(log[2].text, "CONF:A 1");
  instrument_->clearLog();
  EXPECT_TRUE(instrument_->log().empty());
}

// Control bytes appear as hexadecimal escapes and a backslash is doubled, so an escape in the
// output cannot be confused with literal text. Long messages are cut, with their full size noted.
TEST(EmulatorLog, PrintableEscapesAndShortens) {
  EXPECT_EQ(printableMessage({.text = std::string("A #12\n\0\\", 8), .client = "socket:1"}),
            "socket:1 > A #12\\x0A\\x00\\\\");
  const std::string printed = printableMessage({.text = std::string(5000, 'x'), .client = "c"});
  EXPECT_LT(printed.size(), 1100u);
  EXPECT_NE(printed.find("(5000 bytes)"), std::string::npos);
}

// Both directions, in order: program messages as received, responses as queued.
TEST(EmulatorLog, SinkSeesEachMessageAndEachResponse) {
  auto instrument = Instrument::create();
  std::vector<std::string> seen;
  instrument->setLogSink([&](const LoggedMessage& m) { seen.push_back(printableMessage(m)); });
  auto client = instrument->connect("c");
  client->write("*CLS\n*IDN?;*OPC?\n", false);
  // Each answer is reported after the message that caused it, with < in place of >, and two
  // queries in one message give one joined response line.
  EXPECT_EQ(seen, (std::vector<std::string>{"c > *CLS", "c > *IDN?;*OPC?", "c < Orvanta,VQM,123456/789,1.23;1"}));
  // The log that tests read keeps the program messages only.
  EXPECT_EQ(instrument->log().size(), 2u);
}

// ---- bounds ----

class BoundedEngine : public Engine {
 protected:
  // Static because it runs as an argument to the base constructor, before this object's own part
  // exists. The limits are small enough for a few short messages to pass them.
  static InstrumentConfig small() {
    InstrumentConfig c;
    c.maxMessageBytes = 1000;
    c.maxOutputMessages = 3;
    c.logLimit = 5;
    return c;
  }
  BoundedEngine() : Engine(small()) {}
};

// The message passes the 1000-byte limit within the first write, yet skipping has to go on through
// the second until its line feed. Only then does *OPT? start a new message, and the whole
// oversized one costs a single error.
TEST_F(BoundedEngine, OversizedMessageIsDiscardedWithTooMuchData) {
  client_->write("CONF:A '" + std::string(5000, 'x'), false);
  client_->write(std::string(5000, 'y') + "'\n*OPT?\n", false);
  EXPECT_EQ(readResponse(*client_), "0\n") << "the next message is unaffected";
  EXPECT_EQ(errors(), "-223,\"Too much data\"");
  const auto log = instrument_->log();
  ASSERT_GE(log.size(), 1u);
  EXPECT_LT(log[0].text.size(), 400u) << "only a prefix of an oversized message is kept";
}

// #43000 means four length digits and 3000 bytes, three times the limit. The data is nothing but
// line feeds, so the engine must count the announced length while discarding to find the real end.
TEST_F(BoundedEngine, OversizedBlockIsSkippedByItsLength) {
  const std::string data(3000, '\n');
  client_->write("MMEM:DATA 'f',#43000" + data + "\n*OPT?\n", false);
  EXPECT_EQ(readResponse(*client_), "0\n") << "line feeds inside the skipped block did not end it";
  EXPECT_EQ(errors(), "-223,\"Too much data\"");
}

// Five answers against a limit of three push out two, and each loss queues its own -410. The loop
// counts ends of messages and stops at the first read that finds nothing.
TEST_F(BoundedEngine, UnreadResponsesBeyondTheLimitAreInterrupted) {
  for (int i = 0; i < 5; ++i) send("*OPC?");
  int answers = 0;
  for (ReadChunk c; !(c = client_->read(100, 0ms)).timedOut;) answers += c.end ? 1 : 0;
  EXPECT_EQ(answers, 3) << "the oldest unread answers are gone";
  EXPECT_EQ(errors(), "-410,\"Query INTERRUPTED\",-410,\"Query INTERRUPTED\"");
}

TEST(EmulatorLogBounds, BytesLimitDropsTheOldest) {
  InstrumentConfig config;
  config.logBytesLimit = 100;
  auto instrument = Instrument::create(config);
  auto client = instrument->connect("c");
  // Each message is 8 + 40 + 1 = 49 bytes without its line feed. Two make 98, a third would make
  // 147, so only the d and e messages remain.
  for (int i = 0; i < 5; ++i) client->write("CONF:A '" + std::string(40, char('a' + i)) + "'\n", false);
  const auto log = instrument->log();
  ASSERT_EQ(log.size(), 2u) << "two messages of 49 bytes fit in 100";
  EXPECT_EQ(log.back().text, "CONF:A '" + std::string(40, 'e') + "'");
}

TEST(EmulatorLogBounds, NoLimitKeepsNothingButTheSinkSeesBothDirections) {
  InstrumentConfig config;
  // Zero means that nothing is stored, not that the log is unlimited; the sink is fed
  // independently of it.
  config.logLimit = 0;
  auto instrument = Instrument::create(config);
  std::vector<std::string> seen;
  instrument->setLogSink([&seen](const LoggedMessage& m) { seen.push_back(printableMessage(m)); });
  auto client = instrument->connect("c");
  client->write("*OPT?\n", false);
  EXPECT_EQ(readResponse(*client), "0\n");
  EXPECT_TRUE(instrument->log().empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"c > *OPT?", "c < 0"}));
}

// Eight messages against a limit of five drop 0, 1 and 2 and leave 3 to 7, oldest first.
TEST_F(BoundedEngine, LogKeepsTheNewest) {
  for (int i = 0; i < 8; ++i) send("CONF:A " + std::to_string(i));
  const auto log = instrument_->log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log.back().text, "CONF:A 7");
  EXPECT_EQ(log.front().text, "CONF:A 3");
}

}  // namespace
}  // namespace tvx::emu::test
