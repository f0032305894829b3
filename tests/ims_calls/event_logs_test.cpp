// The IMS event log and the SMS and call histories against the emulator:
// header texts, entries of enumeration tokens, arraySize and bufferSize, and
// malformed responses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<ViInt32>;

// Status of a read whose response lacks a text that must be there: the fourth header text of a
// log, the timestamp of a call history, or everything when the response is empty.
constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kInvalidParameter = TOLVANEX_ERROR_INVALID_PARAMETER;
constexpr const char* kLogQuery = "SENS:DATA:CONT:IMS1:EVEN?";

// The driver takes its strings as non-const ViChar*. The cast holds only for arguments the driver
// just reads, since writing through it into a literal is undefined behaviour.
ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

// The outputs of one event log read, preset so untouched ones show.
struct EventLog {
  // A dash marks a text that was not written. That differs from one written as empty, which is how
  // an unquoted header text comes back.
  ViChar id[32] = "-", timestamp[32] = "-", source[32] = "-", destination[32] = "-";
  // -9 has to stay distinct from -1, the result for a token without an entry, and from the token
  // positions, which start at 0.
  ViInt32 type[4] = {-9, -9, -9, -9};
  ViInt32 status[4] = {-9, -9, -9, -9};
  ViInt32 count = -9;
  // The arrays hold four entries and the strings 32 characters, so arraySize may be at most 4 and
  // bufferSize at most 32. One size serves the four texts.
  ViStatus Read(ViSession h, ViInt32 ims, ViInt32 arraySize, ViInt32 bufferSize = 32) {
    return tolvanex_QueryIMSEventLog(h, ims, arraySize, bufferSize, id, timestamp, source, destination, type, status,
                                     &count);
  }
};

class EventLogTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
};

// Four header texts, then type and status in pairs: CALL,EST reads as 3 and 4, SMS,OK as 2 and 0.
constexpr const char* kTwoEvents = "\"ev1\",\"10:00:01\",\"sip:a@ims\",\"sip:b@ims\",CALL,EST,SMS,OK";

TEST_F(EventLogTest, HeaderTextsAndEntries) {
  script().answer("SENS:DATA:CONT:IMS2:EVEN?", kTwoEvents);
  EventLog log;
  EXPECT_EQ(log.Read(handle_, 2, 4), VI_SUCCESS) << Error();
  EXPECT_STREQ(log.id, "ev1");
  EXPECT_STREQ(log.timestamp, "10:00:01");
  EXPECT_STREQ(log.source, "sip:a@ims");
  EXPECT_STREQ(log.destination, "sip:b@ims");
  // Three slots are compared for two entries, so the untouched third one shows that nothing is
  // written past the count.
  EXPECT_EQ(Values(log.type, log.type + 3), (Values{3, 2, -9}));
  EXPECT_EQ(Values(log.status, log.status + 3), (Values{4, 0, -9}));
  EXPECT_EQ(log.count, 2);
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS2:EVEN?"});
}

TEST_F(EventLogTest, EntriesBeyondArraySizeAreDropped) {
  script().answer(kLogQuery, kTwoEvents);
  EventLog log;
  // One slot is offered for two pairs. SMS,OK is dropped without an error or a warning, and the
  // count is the number stored, 1, not the number received.
  EXPECT_EQ(log.Read(handle_, 1, 1), VI_SUCCESS) << Error();
  EXPECT_EQ(Values(log.type, log.type + 2), (Values{3, -9}));
  EXPECT_EQ(Values(log.status, log.status + 2), (Values{4, -9}));
  EXPECT_EQ(log.count, 1);
}

TEST_F(EventLogTest, TokensAreLookedUp) {
  const struct {
    const char* entry;
    ViInt32 type, status;
  } cases[] = {
      {"FILE,NOK", 8, 1},       // an equal entry wins over one contained in it
      {"FIL,FIL", 7, 13},
      {"\"VID\",\"RING\"", 1, 3},  // quoted, found inside
      {"XYZ,ABC", -1, -1},      // no entry: no error
      {"INV,REJ", 4, 17},
      {"CALL,EST", 3, 4},  // the first of the two CALL positions
      {"RCSL,CANC", 6, 16},
  };
  for (const auto& c : cases) {
    // Types and statuses are numbered separately: FIL is 7 as a type but 13 as a status. The four
    // short header texts are there to bring the parser to the first pair.
    script().answer(kLogQuery, std::string("\"a\",\"b\",\"c\",\"d\",") + c.entry);
    // A new log for each case keeps a value of the case before from passing for a result of this
    // one.
    EventLog log;
    EXPECT_EQ(log.Read(handle_, 1, 4), VI_SUCCESS) << c.entry << ": " << Error();
    EXPECT_EQ(log.type[0], c.type) << c.entry;
    EXPECT_EQ(log.status[0], c.status) << c.entry;
    EXPECT_EQ(log.count, 1) << c.entry;
  }
}

TEST_F(EventLogTest, HeaderTextRules) {
  // INV stays whole, an unquoted text is empty, a last type without its state is dropped.
  script().answer(kLogQuery, "INV,plain,\"x\"INV,\"open,AUD,PROG,VID");
  EventLog log;
  EXPECT_EQ(log.Read(handle_, 1, 4), VI_SUCCESS) << Error();
  EXPECT_STREQ(log.id, "INV");
  EXPECT_STREQ(log.timestamp, "");
  EXPECT_STREQ(log.source, "\"x\"INV");
  EXPECT_STREQ(log.destination, "open");
  // AUD and PROG form the one pair. VID would read as 1 in the second slot, but no status follows
  // it, so the slot keeps -9. The unclosed quote before AUD does not swallow the commas after it.
  EXPECT_EQ(Values(log.type, log.type + 2), (Values{0, -9}));
  EXPECT_EQ(log.count, 1);
}

TEST_F(EventLogTest, TextsAreCutToTheBuffer) {
  script().answer(kLogQuery, "\"abcdefghijklmnopqrst\",\"b\",\"c\",\"d\"");
  EventLog log;
  // A size of 5 leaves room for four characters and the terminator. Cutting a text is not an
  // error.
  EXPECT_EQ(log.Read(handle_, 1, 4, 5), VI_SUCCESS) << Error();
  EXPECT_STREQ(log.id, "abcd");
  // A response that ends after the header texts is valid and sets the count to 0.
  EXPECT_EQ(log.count, 0);
  // A size that holds no terminator leaves the strings alone.
  EventLog untouched;
  EXPECT_EQ(untouched.Read(handle_, 1, 4, 0), VI_SUCCESS) << Error();
  EXPECT_STREQ(untouched.id, "-");
}

TEST_F(EventLogTest, MissingHeaderTextFailsAndKeepsTheOnesBefore) {
  script().answer(kLogQuery, "\"a\",\"b\",\"c\"");
  EventLog log;
  // Outputs are filled while the response is parsed, so a failed read can leave some of them
  // written: three texts are stored here before the fourth is found missing.
  EXPECT_EQ(log.Read(handle_, 1, 4), kResponseIncorrect);
  EXPECT_STREQ(log.source, "c");
  EXPECT_STREQ(log.destination, "-");
  EXPECT_EQ(log.count, -9);
}

TEST_F(EventLogTest, ImsIsCheckedBeforeAnythingIsSent) {
  EventLog log;
  ViChar text[8];
  ViInt32 values[2], count;
  EXPECT_EQ(log.Read(handle_, 3, 4), kInvalidParameter);
  EXPECT_EQ(tolvanex_QueryIMSSMSEventHistory(handle_, 0, 2, 8, Text("e"), text, values, values, text, &count),
            kInvalidParameter);
  EXPECT_EQ(tolvanex_QueryIMSCALLEventHistory(handle_, 3, 2, 8, Text("e"), values, text, values, values, values, text,
                                              values, text, &count),
            kInvalidParameter);
  // rfind with position 0 matches only at the start, which makes this a prefix test. The session
  // handle counts as parameter 1, so IMS is number 2. The text belongs to the last of the three
  // calls.
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 2 - 'IMS'.", 0), 0u) << Error();
  EXPECT_EQ(Sent(), Lines{});
}

TEST_F(EventLogTest, NullCountAndArraysAreSkipped) {
  script().answer(kLogQuery, kTwoEvents);
  ViChar id[8], timestamp[8], source[8], destination[8];
  EXPECT_EQ(tolvanex_QueryIMSEventLog(handle_, 1, 4, 8, id, timestamp, source, destination, nullptr, nullptr, nullptr),
            VI_SUCCESS)
      << Error();
  EXPECT_STREQ(id, "ev1");
}

// The outputs of one SMS history read.
struct SmsHistory {
  ViChar timestamp[32] = "-", text[32] = "-";
  ViInt32 type[3] = {-9, -9, -9}, encoding[3] = {-9, -9, -9};
  ViInt32 count = -9;
  ViStatus Read(ViSession h, ViInt32 arraySize, const char* eventID, ViInt32 bufferSize = 32) {
    return tolvanex_QueryIMSSMSEventHistory(h, 1, arraySize, bufferSize, Text(eventID), timestamp, type, encoding,
                                            text, &count);
  }
};

// A response is a timestamp, pairs of type and encoding, then the message text.
// TGPP2,UCS,OGPP2,ISO gives types 1 and 3 with encodings 2 and 5. In TGPP,"Hi" a quoted text
// stands where the encoding belongs, so the pair is dropped and Hi becomes the text.
TEST_F(EventLogTest, SmsHistory) {
  const struct {
    const char* response;
    ViInt32 arraySize;
    const char* timestamp;
    Values types, encodings;
    const char* text;
    ViInt32 count;
  } cases[] = {
      {"\"12:00\",TGPP,GSM7,\"Hello\"", 3, "12:00", {0, -9}, {0, -9}, "Hello", 1},
      {"\"12:00\",TGPP2,UCS,OGPP2,ISO,\"Hi\"", 3, "12:00", {1, 3}, {2, 5}, "Hi", 2},
      {"\"12:00\",OGPP,ASCI,TGPP,IAF5,\"Hi\"", 1, "12:00", {2, -9}, {3, -9}, "Hi", 1},
      {"\"12:00\",TGPP,GSM8", 3, "12:00", {0, -9}, {1, -9}, "", 1},       // no text
      {"\"12:00\",TGPP,\"Hi\"", 3, "12:00", {-9, -9}, {-9, -9}, "Hi", 0},  // a type without its encoding
      {"\"12:00\",\"Hi\"", 3, "12:00", {-9, -9}, {-9, -9}, "Hi", 0},
  };
  for (const auto& c : cases) {
    script().answer("SENS:DATA:CONT:IMS1:HIST? 'sms-1'", c.response);
    // Without this the log would still hold the queries of earlier cases and the last check of the
    // loop would fail.
    ClearLog();
    SmsHistory h;
    EXPECT_EQ(h.Read(handle_, c.arraySize, "sms-1"), VI_SUCCESS) << c.response << ": " << Error();
    EXPECT_STREQ(h.timestamp, c.timestamp) << c.response;
    EXPECT_EQ(Values(h.type, h.type + 2), c.types) << c.response;
    EXPECT_EQ(Values(h.encoding, h.encoding + 2), c.encodings) << c.response;
    EXPECT_STREQ(h.text, c.text) << c.response;
    EXPECT_EQ(h.count, c.count) << c.response;
    EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS1:HIST? 'sms-1'"}) << c.response;
  }
}

TEST_F(EventLogTest, HistoryEventIdQuoteIsDoubled) {
  // Event IDs go out between single quotes, where a quote inside is written twice.
  script().answer("SENS:DATA:CONT:IMS1:HIST? 'a''b'", "\"t\",TGPP,GSM7,\"x\"");
  SmsHistory h;
  EXPECT_EQ(h.Read(handle_, 3, "a'b"), VI_SUCCESS) << Error();
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS1:HIST? 'a''b'"});
  EXPECT_EQ(h.count, 1);
}

TEST_F(EventLogTest, HistoryEventIdWithALineFeedIsRefusedBeforeAnyIO) {
  SmsHistory h;
  // A line feed ends a program message, so the rest of the ID would reach the instrument as a
  // command of its own, here the reset *RST.
  EXPECT_LT(h.Read(handle_, 3, "a\n*RST"), 0);
  EXPECT_EQ(Sent(), Lines{});
}

// The outputs of one call history read.
struct CallHistory {
  ViInt32 status[3] = {-9, -9, -9};
  ViChar timestamp[32] = "-", amrMode[32] = "-", videoAttributes[32] = "-";
  ViInt32 signaling[3] = {-9, -9, -9}, amrType[3] = {-9, -9, -9}, alignment[3] = {-9, -9, -9};
  ViInt32 video[3] = {-9, -9, -9};
  ViInt32 count = -9;
  ViStatus Read(ViSession h, ViInt32 arraySize) {
    return tolvanex_QueryIMSCALLEventHistory(h, 2, arraySize, 32, Text("call-1"), status, timestamp, signaling,
                                             amrType, alignment, amrMode, video, videoAttributes, &count);
  }
};

TEST_F(EventLogTest, CallHistoryGroups) {
  // The states run up to the quoted timestamp. Then come groups of signaling, AMR type and
  // alignment, the AMR mode text, the video codecs and the video attributes. PREC,WID,BAND fills
  // slot 0 with 0, 1, 1 and SIMP,NARR,OCT fills slot 1 with 2, 0, 0.
  script().answer("SENS:DATA:CONT:IMS2:HIST? 'call-1'",
                  "RING,EST,HOLD,\"10:00\",PREC,WID,BAND,SIMP,NARR,OCT,\"12.2\",H264,H263,\"720p\"");
  CallHistory h;
  EXPECT_EQ(h.Read(handle_, 3), VI_SUCCESS) << Error();
  EXPECT_EQ(Values(h.status, h.status + 3), (Values{3, 4, 5}));
  EXPECT_STREQ(h.timestamp, "10:00");
  EXPECT_EQ(Values(h.signaling, h.signaling + 3), (Values{0, 2, -9}));
  EXPECT_EQ(Values(h.amrType, h.amrType + 3), (Values{1, 0, -9}));
  EXPECT_EQ(Values(h.alignment, h.alignment + 3), (Values{1, 0, -9}));
  EXPECT_STREQ(h.amrMode, "12.2");
  EXPECT_EQ(Values(h.video, h.video + 3), (Values{1, 0, -9}));
  EXPECT_STREQ(h.videoAttributes, "720p");
  // Three states were read but the count is 2, so it must not be used as the length of the status
  // array.
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(Sent(), Lines{"SENS:DATA:CONT:IMS2:HIST? 'call-1'"});
}

TEST_F(EventLogTest, CallHistoryKeepsWithinArraySizeAndReadsInvalidTexts) {
  script().answer("SENS:DATA:CONT:IMS2:HIST? 'call-1'",
                  "RING,EST,\"10:00\",PREC,WID,BAND,SIMP,NARR,OCT,INV,H264,H263,INV");
  CallHistory h;
  // With one slot per array, EST, the second group and H263 are parsed but not stored. They still
  // have to be consumed, or the texts after them would be read from the wrong place.
  EXPECT_EQ(h.Read(handle_, 1), VI_SUCCESS) << Error();
  EXPECT_EQ(Values(h.status, h.status + 2), (Values{3, -9}));
  EXPECT_EQ(Values(h.signaling, h.signaling + 2), (Values{0, -9}));
  EXPECT_STREQ(h.amrMode, "INV");
  EXPECT_EQ(Values(h.video, h.video + 2), (Values{1, -9}));
  EXPECT_STREQ(h.videoAttributes, "INV");
  EXPECT_EQ(h.count, 1);
}

TEST_F(EventLogTest, CallHistoryWithoutTimestampFailsAndKeepsTheStates) {
  script().answer("SENS:DATA:CONT:IMS2:HIST? 'call-1'", "RING,EST");
  CallHistory h;
  EXPECT_EQ(h.Read(handle_, 3), kResponseIncorrect);
  // The states precede the timestamp in the response and are stored before its absence is noticed.
  EXPECT_EQ(Values(h.status, h.status + 2), (Values{3, 4}));
  EXPECT_STREQ(h.timestamp, "-");
  EXPECT_EQ(h.count, -9);
}

TEST_F(EventLogTest, InstrumentErrorAfterTheParseIsTheStatus) {
  script().answer(kLogQuery, kTwoEvents);
  // The error is raised by the query itself, yet its response is still parsed. A negative status
  // therefore does not mean that the outputs are untouched, as the count of 2 shows.
  script().injectError(kLogQuery, -222, "");
  EventLog log;
  EXPECT_LT(log.Read(handle_, 1, 4), 0);
  EXPECT_EQ(log.count, 2);
}

class EventLogSimulationTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::Simulation); }
};

TEST_F(EventLogSimulationTest, EmptyResponsesAreIncorrect) {
  EventLog log;
  // A simulated read gets no response text. These three functions need at least one header text or
  // timestamp, so they fail instead of returning empty results.
  EXPECT_EQ(log.Read(handle_, 1, 4), kResponseIncorrect);
  SmsHistory sms;
  EXPECT_EQ(sms.Read(handle_, 3, "e"), kResponseIncorrect);
  CallHistory call;
  EXPECT_EQ(call.Read(handle_, 3), kResponseIncorrect);
}

}  // namespace
}  // namespace tvx::test
