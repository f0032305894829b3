// Reads, writes, status byte, device clear and failures that every byte-stream
// transport shares, run over raw TCP and over a pseudo-terminal pair against the
// in-test peer.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "test_helpers.h"
#include "tvx_visa.h"

namespace tvx::visa {
namespace {

using test::LinePeer;
using test::readText;
using test::writeText;

// Runs the same reads, writes, status queries, clears and closes over a TCP socket and over a
// pseudo-terminal that stands in for a serial line. The test parameter picks the transport in
// set-up, which creates the peer, opens the manager and then the session, and switches the
// termination character on. From there a test writes a command that makes the peer answer in a
// certain way, and checks both the bytes and the status that ended the read. A read can end on the
// termination character, the count, the timeout, a lost connection or a close from another thread.
enum class Stream { Socket, Serial };

class StreamSession : public testing::TestWithParam<Stream> {
 protected:
  void SetUp() override {
    std::string resource;
    if (GetParam() == Stream::Socket) {
      peer_ = std::make_unique<LinePeer>();
      ASSERT_NE(peer_->port(), 0);
      resource = peer_->socketResource();
    } else {
      if (!test::pseudoTerminalsExist()) GTEST_SKIP() << "no pseudo-terminal to stand in for the serial line here";
      // Fills in the resource name that VISA opens and returns the master end, on which the peer
      // plays the instrument.
      const int master = test::openPseudoTerminal(resource);
      ASSERT_GE(master, 0);
      peer_ = std::make_unique<LinePeer>(master);
    }
    ASSERT_VI(viOpenDefaultRM(&rm_), VI_SUCCESS);
    ASSERT_VI(viOpen(rm_, resource.c_str(), VI_NULL, 0, &vi_), VI_SUCCESS);
    // Termination is off by default, and a raw socket has no other end mark, so without this reads
    // would last until the count or the timeout.
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
  }
  // After a skipped set-up rm_ is still VI_NULL; closing that only gives a warning, which is
  // ignored here.
  void TearDown() override { viClose(rm_); }

  // Serial lines also end reads on END_IN; both must be off.
  void disableTermination() {
    // A fatal assertion in a helper returns from the helper only, so the calling test goes on
    // after a failure here.
    ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
    if (GetParam() == Stream::Serial) {
      ASSERT_VI(viSetAttribute(vi_, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE), VI_SUCCESS);
    }
  }

  // Held by pointer because its constructor depends on the transport, which is known only in
  // set-up.
  std::unique_ptr<LinePeer> peer_;
  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
};

INSTANTIATE_TEST_SUITE_P(Transports, StreamSession, testing::Values(Stream::Socket, Stream::Serial),
                         [](const testing::TestParamInfo<Stream>& info) {
                           // The returned word becomes the last part of the test's name and must
                           // be unique among the parameters.
                           return info.param == Stream::Socket ? "Socket" : "Serial";
                         });

TEST_P(StreamSession, QueryEndsOnTheTerminationCharacter) {
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_P(StreamSession, SmallBuffersReportMaxCountUntilTheTerminationCharacter) {
  const std::string expected = std::string(100, 'x') + "\n";
  // The answer has 101 bytes. Chunks of 7 give 14 full reads, 98 bytes, and then three bytes
  // ending in the line feed. With 100 the line feed arrives alone in a second read. With 101 the
  // count and the termination character are reached together, and the character must win.
  for (size_t chunk : {1u, 7u, 64u, 100u, 101u, 4096u}) {
    SCOPED_TRACE(chunk);
    ASSERT_VI(writeText(vi_, "LONG?\n"), VI_SUCCESS);
    std::string all;
    ViStatus status = VI_SUCCESS_MAX_CNT;
    // The status starts as VI_SUCCESS_MAX_CNT to enter the loop. The longest case needs 101 reads,
    // so the limit of 200 only stops a session that never reports the end.
    for (int reads = 0; status == VI_SUCCESS_MAX_CNT && reads < 200; ++reads) {
      const std::string piece = readText(vi_, chunk, status);
      all += piece;
      if (status == VI_SUCCESS_MAX_CNT) {
        EXPECT_EQ(piece.size(), chunk);
      }
    }
    EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(all, expected);
  }
}

TEST_P(StreamSession, BytesAfterTheTerminationCharacterWaitForTheNextRead) {
  ASSERT_VI(writeText(vi_, "PIPE?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  // The buffer has room for both lines, so it is the termination character that splits them; the
  // rest must be kept for the next read.
  EXPECT_EQ(readText(vi_, 256, status), "first\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(readText(vi_, 256, status), "second\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_P(StreamSession, WithoutTerminationCharacterReadsEndOnCountOrTimeout) {
  disableTermination();
  // The last read below has to run out its timeout, so a short one keeps the test quick.
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "PIPE?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  // Six is exactly the length of the first line with its line feed, so the count is met and the
  // second line stays behind.
  EXPECT_EQ(readText(vi_, 6, status), "first\n");
  EXPECT_VI(status, VI_SUCCESS_MAX_CNT);
  // Fewer bytes than asked for: the timeout ends the read, and the bytes are handed out.
  EXPECT_EQ(readText(vi_, 100, status), "second\n");
  EXPECT_VI(status, VI_ERROR_TMO);
}

TEST_P(StreamSession, ATerminationCharacterOtherThanLineFeed) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TERMCHAR, ','), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(readText(vi_, 256, status), "Orvanta,");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
  EXPECT_EQ(readText(vi_, 256, status), "VQM,");
}

TEST_P(StreamSession, AQueryWithoutAnswerTimesOut) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 100), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "SILENT?\n"), VI_SUCCESS);
  const auto start = std::chrono::steady_clock::now();
  ViStatus status = VI_SUCCESS;
  EXPECT_EQ(readText(vi_, 256, status), "");
  EXPECT_VI(status, VI_ERROR_TMO);
  // The limit lies 10 ms under the timeout, which leaves room for coarse timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  // An answer without termination character times out as well, with its bytes.
  ASSERT_VI(writeText(vi_, "NOLF?\n"), VI_SUCCESS);
  EXPECT_EQ(readText(vi_, 256, status), "abc");
  EXPECT_VI(status, VI_ERROR_TMO);
  // The session is still usable.
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
}

TEST_P(StreamSession, ImmediateTimeoutTakesOnlyWhatIsThere) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, VI_TMO_IMMEDIATE), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  // Nothing was asked, so nothing can be waiting, and the read ends with the timeout status and no
  // bytes.
  EXPECT_EQ(readText(vi_, 256, status), "");
  EXPECT_VI(status, VI_ERROR_TMO);
}

TEST_P(StreamSession, StatusByteIsQueried) {
  ViUInt16 stb = 0;
  ASSERT_VI(viReadSTB(vi_, &stb), VI_SUCCESS);
  EXPECT_EQ(stb, 16);
  // Waiting for a recorded line first keeps back() from being called on an empty list.
  ASSERT_TRUE(peer_->waitForLines(1));
  EXPECT_EQ(peer_->lines().back(), "*STB?");
}

TEST_P(StreamSession, StatusByteAnswersThatAreNoNumberAreErrors) {
  struct Case {
    const char* answer;
    ViStatus expected;
    ViUInt16 stb;
  };
  // A valid answer is a whole number from 0 to 255, with an optional plus sign and line ending. So
  // 256 is just out of range, and the 40-digit number must be an error instead of wrapping into
  // the range.
  const Case cases[] = {
      {"+64\r\n", VI_SUCCESS, 64}, {"0\n", VI_SUCCESS, 0},       {"256\n", VI_ERROR_IO, 0},
      {"-1\n", VI_ERROR_IO, 0},    {"abc\n", VI_ERROR_IO, 0},    {"12 x\n", VI_ERROR_IO, 0},
      {"\n", VI_ERROR_IO, 0},      {"1234567890123456789012345678901234567890\n", VI_ERROR_IO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    peer_->setStatusByteAnswer(c.answer);
    // Clears whatever an earlier refused answer may have left unread, so that each row is judged
    // on its own answer.
    ASSERT_VI(viClear(vi_), VI_SUCCESS);
    ViUInt16 stb = 0xFFFF;
    EXPECT_VI(viReadSTB(vi_, &stb), c.expected);
    // The status byte is compared only after success; the 0 in the error rows is a filler.
    if (c.expected == VI_SUCCESS) {
      EXPECT_EQ(stb, c.stb);
    }
  }
}

TEST_P(StreamSession, DeviceClearDropsPendingInput) {
  ASSERT_VI(writeText(vi_, "PIPE?\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  ASSERT_EQ(readText(vi_, 256, status), "first\n");
  // The second line of the answer is still pending here. Without the clear, the next read would
  // return it in place of the identification.
  ASSERT_VI(viClear(vi_), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "*IDN?\n"), VI_SUCCESS);
  EXPECT_EQ(readText(vi_, 256, status), std::string(test::kIdn) + "\n");
  EXPECT_VI(status, VI_SUCCESS_TERM_CHAR);
}

TEST_P(StreamSession, LostConnectionIsAnErrorNeverAHang) {
  // Long enough that a lost connection is reported as such and does not pass for a timeout.
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "DROP\n"), VI_SUCCESS);
  ViStatus status = VI_SUCCESS;
  readText(vi_, 256, status);
  // A hung-up line may also read as EIO.
  EXPECT_TRUE(status == VI_ERROR_CONN_LOST || (GetParam() == Stream::Serial && status == VI_ERROR_IO))
      << test::describe(status);
  // Writes notice as well (the first may still be taken by the kernel), without SIGPIPE.
  ViStatus written = VI_SUCCESS;
  for (int i = 0; i < 100 && written == VI_SUCCESS; ++i) written = writeText(vi_, "*IDN?\n");
  EXPECT_TRUE(written == VI_ERROR_CONN_LOST || written == VI_ERROR_IO) << test::describe(written);
  ViUInt16 stb = 0;
  // Which error comes back is left open; error codes are negative, and that is all that is
  // required.
  EXPECT_LT(viReadSTB(vi_, &stb), 0);
  EXPECT_VI(viClose(vi_), VI_SUCCESS);
}

TEST_P(StreamSession, ClosingFromAnotherThreadEndsABlockedRead) {
  ASSERT_VI(viSetAttribute(vi_, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
  ASSERT_VI(writeText(vi_, "SILENT?\n"), VI_SUCCESS);
  // The handle is captured by value, so the thread does not touch the fixture.
  auto reader = std::async(std::launch::async, [vi = vi_] {
    ViStatus status = VI_SUCCESS;
    readText(vi, 256, status);
    return status;
  });
  ASSERT_TRUE(peer_->waitForLines(1));
  // Once the peer has the query, a read still unfinished after 100 ms shows that the infinite
  // timeout holds, so the close below meets a blocked read.
  EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  ASSERT_VI(viClose(vi_), VI_SUCCESS);
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_VI(reader.get(), VI_ERROR_ABORT);
}

TEST_P(StreamSession, ZeroCountsAndMissingCountPointers) {
  ViByte byte = 0;
  EXPECT_VI(viWrite(vi_, &byte, 0, VI_NULL), VI_SUCCESS);
  // A count of 0 is reached at once, so the read succeeds with the maximum-count status and does
  // not wait for data.
  EXPECT_VI(viRead(vi_, &byte, 0, VI_NULL), VI_SUCCESS_MAX_CNT);
  EXPECT_VI(viRead(vi_, nullptr, 10, VI_NULL), VI_ERROR_USER_BUF);
  EXPECT_VI(viWrite(vi_, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, VI_NULL), VI_SUCCESS);
  ViByte answer[256];
  EXPECT_VI(viRead(vi_, answer, sizeof answer, VI_NULL), VI_SUCCESS_TERM_CHAR);
}

}  // namespace
}  // namespace tvx::visa
