// Answers that break what their header promised, and caller buffers at their
// limits: every read ends, nothing is written past a buffer, the termination
// setting comes back and the session answers the next query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binblock.h"
#include "block_test_support.h"
#include "filetransfer.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"

namespace tvx::binblock_test {
namespace {

constexpr char kQuery[] = "TRAC:DATA?";
constexpr char kFileQuery[] = "MMEM:DATA? 'x'";
constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23";

std::string Floats(const std::vector<float>& values) {
  std::string bytes(values.size() * sizeof(float), '\0');
  std::memcpy(&bytes[0], values.data(), bytes.size());
  return bytes;
}

class BlockEdges : public testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    ASSERT_EQ(emulator.open(GetParam()), VI_SUCCESS) << emulator.failure();
    // Reads that wait for bytes that never come end soon.
    ASSERT_EQ(ZrCore_SetVisaTimeout(handle(), 400), VI_SUCCESS);
  }

  ViSession handle() const { return emulator.handle(); }
  bool endTerminated() const { return GetParam() != Link::RawSocket; }

  void expectTermCharRestored(const char* after) {
    ViBoolean termCharOn = 99;
    ViBoolean sendEnd = 99;
    ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle(), VI_ATTR_TERMCHAR_EN, &termCharOn), VI_SUCCESS) << after;
    ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle(), VI_ATTR_SEND_END_EN, &sendEnd), VI_SUCCESS) << after;
    EXPECT_EQ(termCharOn, endTerminated() ? VI_FALSE : VI_TRUE) << after;
    EXPECT_EQ(sendEnd, VI_TRUE) << after;
  }

  // A plain query is answered: nothing of the answer was left behind.
  void expectInStep(const char* after) {
    char idn[kZrScratchQuerySize] = {};
    ASSERT_EQ(ZrCoreInt_QueryViString4096(handle(), "*IDN?", idn), VI_SUCCESS) << after << ": " << emulator.failure();
    EXPECT_STREQ(idn, kIdn) << after;
  }
  // Whatever a refused answer left behind is cleared first, as the status
  // check would.
  void expectInStepAfterFlush(const char* after) {
    if (FlushJunkData(handle(), VI_TRUE) < 0) emulator.failure();
    expectInStep(after);
  }

  EmulatorSession emulator;
};

INSTANTIATE_TEST_SUITE_P(Links, BlockEdges, testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

struct ShortBlockCase {
  const char* name;
  ViInt32 segment;  // ioSegmentSize
  std::string answer;
};

// The block announces more than it carries: a failure, never a success, and
// never a read that waits on for ever.
TEST_P(BlockEdges, BlocksShorterThanTheirHeaderFail) {
  const ShortBlockCase cases[] = {
      {.name = "one read", .segment = 100000, .answer = "#3100" + std::string(40, 'a') + "\n"},
      {.name = "in chunks", .segment = 16, .answer = "#41000" + std::string(100, 'b') + "\n"},
      {.name = "ends on a chunk boundary", .segment = 16, .answer = "#3100" + std::string(31, 'c') + "\n"},
  };
  for (const auto& c : cases) {
    emulator.session().ioSegmentSize = c.segment;
    emulator.script().answerRaw(kQuery, c.answer);
    ASSERT_EQ(ZrCore_Write(handle(), kQuery), VI_SUCCESS) << emulator.failure();
    ZrBuffer data;
    ViInt64 length = -1;
    ViInt32 kind = 0;
    const ViStatus status = ReadBinaryDataBlock(handle(), VI_TRUE, &kind, data, length);
    EXPECT_LT(status, 0) << c.name;
    const std::string failure = emulator.failure();
    EXPECT_TRUE(failure.find("Unexpected number of bytes read.") != std::string::npos ||
                failure.find("VISA Read resulted in timeout") != std::string::npos)
        << c.name << ": " << failure;
    EXPECT_FALSE(data) << c.name << ": no partial data is handed out";
    EXPECT_EQ(length, 0) << c.name;
    expectTermCharRestored(c.name);
    expectInStepAfterFlush(c.name);
  }
}

TEST_P(BlockEdges, FileQueryOfAShortBlockFails) {
  const std::string target = TempPath("short.bin");
  emulator.session().ioSegmentSize = 16;
  emulator.script().answerRaw("MMEM:DATA?", "#41000" + std::string(100, 'd') + "\n");
  EXPECT_LT(Zr_QueryBinaryDataBlockToFile(handle(), kFileQuery, target.c_str(), ZR_FILE_CREATE), 0);
  const std::string failure = emulator.failure();
  EXPECT_TRUE(failure.find("Unexpected number of bytes read.") != std::string::npos ||
              failure.find("VISA Read resulted in timeout") != std::string::npos)
      << failure;
  expectTermCharRestored("a short block into a file");
  expectInStepAfterFlush("a short block into a file");
  std::remove(target.c_str());
}

TEST_P(BlockEdges, FileQueryRefusesALengthAboveInt32MaxBeforeAnyData) {
  const std::string target = TempPath("huge.bin");
  WriteHostFile(target, "stale");
  emulator.script().answerRaw("MMEM:DATA?", "#(2147483647)abc\n");
  EXPECT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), kFileQuery, target.c_str(), ZR_FILE_CREATE),
            ZR_ERROR_DATA_TOO_LONG);
  EXPECT_EQ(emulator.failure(),
            "0xBFFC006C: ReadBinaryDataBlock: parsed length 2147483647 is bigger than maximum supported length of "
            "Int32 Max 2147483646 bytes");
  EXPECT_EQ(ReadHostFile(target), "");
  char rest[16] = {};
  ViInt32 count = 0;
  ASSERT_EQ(ZrCoreInt_Read(handle(), VI_FALSE, sizeof rest, rest, &count), VI_SUCCESS) << emulator.failure();
  EXPECT_EQ(std::string(rest, static_cast<size_t>(count)), "abc\n") << "no data byte was read";
  expectTermCharRestored("a refused length");
  std::remove(target.c_str());
}

TEST_P(BlockEdges, FileQueryOfALineFeedAloneLeavesTheFileEmpty) {
  const std::string target = TempPath("empty.bin");
  WriteHostFile(target, "stale");
  emulator.script().answerRaw("MMEM:DATA?", "\n");
  ASSERT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), kFileQuery, target.c_str(), ZR_FILE_CREATE), VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(ReadHostFile(target), "");
  expectTermCharRestored("a line feed alone");
  expectInStep("a line feed alone");
  std::remove(target.c_str());
}

// The prefix buffer sits at the end of its own allocation so that a write past
// it is seen (AddressSanitizer build).
TEST_P(BlockEdges, PrefixWithoutItsStopCharacterStaysInItsBuffer) {
  emulator.script().answerRaw(kQuery, "123456789,#14abcd\n");
  std::vector<char> prefix(4, 'x');
  ZrArray<ViReal64> values;
  ViInt32 count = -1;
  EXPECT_EQ(QueryFloatArray(handle(), kQuery, static_cast<ViInt32>(prefix.size()), ',', prefix.data(), nullptr, values,
                            &count),
            ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(emulator.failure(), "0xBFFC0059: ZrCore_ReadUpToCharacter: The required stop character was not read");
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(values.empty());
  expectInStepAfterFlush("a prefix too long");
}

TEST_P(BlockEdges, PrefixThatFillsItsBufferExactly) {
  emulator.script().answerRaw(kQuery, "123," + std::string("#18") + Floats({1.5f, -4.0f}) + "\n");
  std::vector<char> prefix(4, 'x');
  ZrArray<ViReal64> values;
  ViInt32 count = -1;
  ASSERT_EQ(QueryFloatArray(handle(), kQuery, static_cast<ViInt32>(prefix.size()), ',', prefix.data(), nullptr, values,
                            &count),
            VI_SUCCESS)
      << emulator.failure();
  EXPECT_STREQ(prefix.data(), "123");
  EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{1.5, -4.0}));
  expectInStep("a prefix filling its buffer");
}

// An indefinite block of reals carries the final line feed as its last byte;
// it is no whole value and is left out.
TEST_P(BlockEdges, RealsInAnIndefiniteBlock) {
  emulator.script().answerBlock(kQuery, Floats({2.5f, 8.0f, -0.5f}), true);
  ZrArray<ViReal64> values;
  ViInt32 count = -1;
  const ViStatus status = QueryFloatArray(handle(), kQuery, 0, ',', nullptr, nullptr, values, &count);
  if (endTerminated()) {
    ASSERT_EQ(status, VI_SUCCESS) << emulator.failure();
    EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{2.5, 8.0, -0.5}));
    EXPECT_EQ(count, 3);
  } else {
    EXPECT_EQ(status, ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED) << emulator.failure();
    EXPECT_EQ(count, 0);
  }
  expectTermCharRestored("an indefinite block of reals");
  expectInStepAfterFlush("an indefinite block of reals");
}

// More bytes than whole values, and a block that holds none.
TEST_P(BlockEdges, IntegerBlocksWithPartialValues) {
  const struct {
    std::string answer;
    std::vector<ViInt32> values;
  } cases[] = {
      {.answer = std::string("#16\x01\0\0\0\x02\0\n", 10), .values = {1}},
      {.answer = "#13abc\n", .values = {}},
      {.answer = "#10\n", .values = {}},
  };
  for (const auto& c : cases) {
    emulator.script().answerRaw(kQuery, c.answer);
    ZrArray<ViInt32> values;
    ViInt32 count = -1;
    ASSERT_EQ(QueryIntegerArray(handle(), kQuery, 0, ',', nullptr, nullptr, values, &count), VI_SUCCESS)
        << emulator.failure();
    EXPECT_EQ(std::vector<ViInt32>(values.begin(), values.end()), c.values) << c.answer.size();
    EXPECT_EQ(count, static_cast<ViInt32>(c.values.size()));
  }
  expectInStep("partial integers");
}

// A long instrument file name is cut like any command text before its quotes
// are doubled; the quoting survives the cut.
TEST_P(BlockEdges, LongInstrumentFileNameIsCutThenQuoted) {
  const std::string source = TempPath("long.bin");
  WriteHostFile(source, "payload");
  const std::string name = "it's" + std::string(5000, 'n');
  const std::string kept = name.substr(0, 4095);
  ASSERT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), name.c_str()), VI_SUCCESS) << emulator.failure();
  expectInStep("a long name written");
  std::string stored;
  ASSERT_TRUE(emulator.instrument().file(kept, stored));
  EXPECT_EQ(stored, "payload");

  const std::string back = TempPath("long_back.bin");
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(handle(), name.c_str(), back.c_str()), VI_SUCCESS) << emulator.failure();
  EXPECT_EQ(ReadHostFile(back), "payload");
  const auto log = emulator.instrument().log();
  const std::string query = "MMEM:DATA? 'it''s" + kept.substr(4) + "'";
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const emu::LoggedMessage& m) { return m.text == query; }));
  std::remove(source.c_str());
  std::remove(back.c_str());
}

// The largest length is no refusal: it is read into the file chunk by chunk
// (never allocated whole) until the missing data ends the read.
TEST_P(BlockEdges, FileQueryAcceptsTheLargestLength) {
  const std::string target = TempPath("largest.bin");
  emulator.script().answerRaw("MMEM:DATA?", "#(2147483646)abc\n");
  EXPECT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), kFileQuery, target.c_str(), ZR_FILE_CREATE), VI_ERROR_TMO);
  EXPECT_NE(emulator.failure().find("ZrCoreInt_ReadDataKnownLengthToFile VISA Read resulted in timeout"),
            std::string::npos);
  expectTermCharRestored("the largest length");
  expectInStepAfterFlush("the largest length");
  std::remove(target.c_str());
}

// A block whose last data byte carries END needs no line feed after it.
TEST_P(BlockEdges, BlockWithoutItsLineFeed) {
  emulator.script().answerRaw(kQuery, "#15abcde");
  ASSERT_EQ(ZrCore_Write(handle(), kQuery), VI_SUCCESS) << emulator.failure();
  ZrBuffer data;
  ViInt64 length = -1;
  const ViStatus status = ReadBinaryDataBlock(handle(), VI_TRUE, nullptr, data, length);
  if (endTerminated()) {
    ASSERT_EQ(status, VI_SUCCESS) << emulator.failure();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(length)), "abcde");
  } else {
    // A raw socket has no END: the line feed that ends the answer is waited for.
    EXPECT_EQ(status, VI_ERROR_TMO) << emulator.failure();
    emulator.failure();
  }
  expectTermCharRestored("a block without its line feed");
  expectInStep("a block without its line feed");
}

}  // namespace
}  // namespace tvx::binblock_test
