// Bounded, unknown-length and typed queries, reading up to a stop character and
// flushing, against the emulator on both transports.
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "unit_session.h"
#include "errors.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"

namespace tvx::test {
namespace {

using QueryTest = LinkSession;

// A response fits if it leaves one byte for the terminator, so the longest that fits is bufferSize
// - 1 characters. Its closing line feed is not counted: 63 characters and a line feed fit into 64
// bytes when trimmed.
struct BoundedCase {
  ViInt32 bufferSize;
  size_t responseLength;
  bool fits;
};

// Each buffer size is tried with the longest response that fits and with one character more, down
// to a one-byte buffer that holds only the terminator.
TEST_P(QueryTest, BoundedQueryNoticesResponsesLongerThanTheBuffer) {
  const BoundedCase cases[] = {
      {.bufferSize = 64, .responseLength = 63, .fits = true},  {.bufferSize = 64, .responseLength = 64, .fits = false},
      {.bufferSize = 64, .responseLength = 200, .fits = false}, {.bufferSize = 16, .responseLength = 15, .fits = true},
      {.bufferSize = 16, .responseLength = 16, .fits = false}, {.bufferSize = 1, .responseLength = 0, .fits = true},
      {.bufferSize = 1, .responseLength = 1, .fits = false},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.responseLength << " characters into " << c.bufferSize << " bytes");
    const std::string text(c.responseLength, 'b');
    script().answer("LONG?", text);
    std::vector<char> buffer(static_cast<size_t>(c.bufferSize));
    // Starts at -1 so that the empty response, whose expected length is 0, shows that the query
    // really wrote the length.
    ViInt32 length = -1;
    const ViStatus status = ZrCore_QueryViString(handle_, "LONG?", VI_TRUE, c.bufferSize, buffer.data(), &length);
    if (c.fits) {
      ASSERT_EQ(status, VI_SUCCESS) << ErrorOf(handle_);
      EXPECT_EQ(std::string(buffer.data()), text);
      EXPECT_EQ(length, static_cast<ViInt32>(c.responseLength));
      continue;
    }
    ASSERT_EQ(status, ZR_ERROR_UNEXPECTED_RESPONSE);
    // What stays in the buffer is its size less the terminator: 63 characters of the 200 for 64
    // bytes, 15 of 16 for 16 bytes, and none for a single byte.
    const size_t kept = std::min<size_t>(static_cast<size_t>(c.bufferSize) - 1, 63);
    EXPECT_EQ(std::string(buffer.data()), std::string(kept, 'b'));
    // "%64s" pads on the left to 64 characters, so a kept text of 63 appears after one space and
    // one of 15 after 49 spaces.
    EXPECT_EQ(ElaborationOf(handle_),
              ZrCore_Format(kZrMessageMax,
                            "Unexpected response on query 'LONG?', longer than maximum %ld bytes: '%64s...' The "
                            "response probably comes from a previous not completely read-out response",
                            static_cast<long>(c.bufferSize), std::string(kept, 'b').c_str()));
    // The rest stays in the output buffer until something reads it.
    ASSERT_EQ(FlushJunkData(handle_, VI_TRUE), VI_SUCCESS) << ErrorOf(handle_);
  }
}

TEST_P(QueryTest, LongResponseMessageShowsTheFirst63Characters) {
  // The "c" is the 64th character, the first one that does not fit, and so must not appear in the
  // message. The space before the text there comes from padding 63 characters to a width of 64.
  script().answer("LONG?", std::string(63, 'b') + "c");
  char buffer[kZrShortQuerySize];
  EXPECT_EQ(ZrCore_QueryViString(handle_, "LONG?", VI_TRUE, sizeof buffer, buffer, nullptr),
            ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(ElaborationOf(handle_),
            "Unexpected response on query 'LONG?', longer than maximum 64 bytes: ' " + std::string(63, 'b') +
                "...' The response probably comes from a previous not completely read-out response");
}

TEST_P(QueryTest, TrimmedQueryDropsTheLineFeedAndUntrimmedKeepsIt) {
  char buffer[kZrScratchQuerySize];
  ViInt32 length = 0;
  ASSERT_EQ(ZrCore_QueryViString(handle_, "*IDN?", VI_TRUE, sizeof buffer, buffer, &length), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orvanta,VQM,123456/789,1.23");
  // The length agrees with what the buffer holds: 27 characters without the line feed, 28 with it
  // in the untrimmed query below.
  EXPECT_EQ(length, 27);
  ASSERT_EQ(ZrCore_QueryViString(handle_, "*IDN?", VI_FALSE, sizeof buffer, buffer, &length), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_EQ(length, 28);
}

TEST_P(QueryTest, UnknownLengthQueryRemovesOnlyTheLineFeed) {
  script().answerRaw("CRLF?", "abc\r\n");
  // Old content that must be replaced, not appended to.
  std::string response = "old";
  ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "CRLF?", response), VI_SUCCESS) << ErrorOf(handle_);
  // Only the final line feed is removed; a carriage return before it counts as data.
  EXPECT_EQ(response, "abc\r");

  // Large enough that the result has to grow while reading, and the comparison covers the order
  // and completeness of all 300000 characters.
  const std::string large(300000, 'x');
  script().answer("LARGE?", large);
  ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "LARGE?", response), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(response, large);
}

TEST_P(QueryTest, UnknownLengthQueryTimeoutNamesTheQuery) {
  script().neverAnswer("SILENT?");
  session();  // the session must exist
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  std::string response;
  EXPECT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "SILENT?", response), VI_ERROR_TMO);
  // A failed query leaves no partial text behind.
  EXPECT_TRUE(response.empty());
  EXPECT_NE(ElaborationOf(handle_).find("VISA Read resulted in timeout"), std::string::npos) << ErrorOf(handle_);
}

// One answer read both as an integer and as a real. When realStatus is an error, real64 is not
// compared and its value in the row has no meaning.
struct TypedCase {
  const char* name;
  std::string answer;
  ViInt32 int32;
  ViReal64 real64;
  ViStatus realStatus = VI_SUCCESS;  // based integers are no reals
};

TEST_P(QueryTest, TypedQueriesConvertTextAndBinaryScalars) {
  const float single = 1.5f;
  // The block carries the four bytes as they lie in this machine's memory, so the test expects the
  // driver to read binary scalars in the host's byte order.
  std::string singleBytes(4, '\0');
  std::memcpy(&singleBytes[0], &single, 4);
  const ViInt32 integer = 123456;
  std::string integerBytes(4, '\0');
  std::memcpy(&integerBytes[0], &integer, 4);
  const TypedCase cases[] = {
      {.name = "decimal", .answer = "42", .int32 = 42, .real64 = 42.0},
      {.name = "exponent", .answer = "1.9E3", .int32 = 1900, .real64 = 1900.0},
      {.name = "hex", .answer = "#H1F", .int32 = 31, .real64 = 0.0, .realStatus = ZR_ERROR_INVALID_RESPONSE},
      {.name = "not a number", .answer = "NAN", .int32 = -2147483647 - 1, .real64 = 9.91e37},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    script().answer("VAL?", c.answer);
    ViInt32 int32 = 0;
    ASSERT_EQ(ZrCore_QueryViInt32(handle_, "VAL?", &int32), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_EQ(int32, c.int32);
    ViReal64 real64 = 0;
    ASSERT_EQ(ZrCore_QueryViReal64(handle_, "VAL?", &real64), c.realStatus) << ErrorOf(handle_);
    if (c.realStatus == VI_SUCCESS) {
      EXPECT_DOUBLE_EQ(real64, c.real64);
    }
  }
  script().answerBlock("BIN?", singleBytes);
  ViReal64 real64 = 0;
  ASSERT_EQ(ZrCore_QueryViReal64(handle_, "BIN?", &real64), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_DOUBLE_EQ(real64, 1.5);
  // Also four bytes, like the float before it. Nothing in the block tells them apart, so the type
  // of the query decides how the bytes are read.
  script().answerBlock("BIN?", integerBytes);
  ViInt32 int32 = 0;
  ASSERT_EQ(ZrCore_QueryViInt32(handle_, "BIN?", &int32), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(int32, integer);
}

TEST_P(QueryTest, BooleanQueryReadsTokens) {
  const struct {
    const char* answer;
    ViBoolean value;
  } cases[] = {{"ON", VI_TRUE}, {"OFF", VI_FALSE}, {"1", VI_TRUE}, {"0", VI_FALSE}, {"2", VI_TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    script().answer("STAT?", c.answer);
    // Neither VI_TRUE nor VI_FALSE, so an untouched output would fail the comparison. The answer
    // "2" must come back as VI_TRUE and not as 2.
    ViBoolean value = 7;
    ASSERT_EQ(ZrCore_QueryViBoolean(handle_, "STAT?", &value), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_EQ(value, c.value);
  }
  // Without a value the response is read and dropped.
  ASSERT_EQ(ZrCore_QueryViBoolean(handle_, "STAT?", nullptr), VI_SUCCESS) << ErrorOf(handle_);
  char buffer[kZrShortQuerySize];
  // An identification string free of leftovers shows that the response before it was read to its
  // end.
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*IDN?", buffer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orvanta,VQM,123456/789,1.23");
}

TEST_P(QueryTest, ReadUpToCharacterStopsBeforeTheBlock) {
  // After the comma follows a block: "#1" announces one length digit, "4" gives the length and
  // "abcd" is the data.
  script().answerRaw("RES?", "1,#14abcd\n");
  ASSERT_EQ(ZrCore_Write(handle_, "RES?"), VI_SUCCESS);
  char prefix[16];
  // Filled with a visible character so that the check of the last byte proves the call wrote a
  // zero there.
  std::memset(prefix, 'z', sizeof prefix);
  ViInt32 count = 0;
  ASSERT_EQ(ZrCore_ReadUpToCharacter(handle_, ',', sizeof prefix, prefix, &count), VI_SUCCESS) << ErrorOf(handle_);
  // The stop character is part of what is read and counted: "1" and "," make 2.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(prefix, 2), "1,");
  EXPECT_EQ(prefix[15], '\0');
  // The block is still there.
  std::string rest;
  ViInt64 restCount = 0;
  ASSERT_EQ(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, rest, restCount), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(rest, "#14abcd\n");
}

TEST_P(QueryTest, ReadUpToCharacterWithoutTheStopCharacter) {
  script().answer("RES?", "123");
  ASSERT_EQ(ZrCore_Write(handle_, "RES?"), VI_SUCCESS);
  // The three digits fill the buffer before any comma arrives, which ends the read with an error.
  // The count then goes from -1 to 0, although characters were taken from the instrument.
  char prefix[3];
  ViInt32 count = -1;
  EXPECT_EQ(ZrCore_ReadUpToCharacter(handle_, ',', sizeof prefix, prefix, &count), ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ElaborationOf(handle_), "ZrCore_ReadUpToCharacter: The required stop character was not read");
}

TEST_P(QueryTest, FlushGivesUpAfter101ReadsUnlessUnlimited) {
  // Far more than 101 reads of at most 4096 bytes can take.
  const std::string huge(1000000, 'j');
  script().answer("HUGE?", huge);
  ASSERT_EQ(ZrCore_Write(handle_, "HUGE?"), VI_SUCCESS);
  // 101 reads of 4096 bytes take at most 413696 of the million, so the limited flush must fail
  // with more than half still waiting. The unlimited flush then carries on from there and removes
  // the rest.
  EXPECT_EQ(FlushJunkData(handle_, VI_FALSE), ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(ElaborationOf(handle_), "FlushJunkData: data length is too big to be completely read from the instrument.");
  EXPECT_EQ(FlushJunkData(handle_, VI_TRUE), VI_SUCCESS) << ErrorOf(handle_);
  char buffer[kZrShortQuerySize];
  // Would return some of the "j" characters if the unlimited flush had stopped too early.
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*IDN?", buffer), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_STREQ(buffer, "Orvanta,VQM,123456/789,1.23");
}

INSTANTIATE_TEST_SUITE_P(Transports, QueryTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

}  // namespace
}  // namespace tvx::test
