// Blocks, array queries and file transfers against the emulator, over raw
// socket (line-feed termination), VXI-11 and HiSLIP (END termination).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "binblock.h"
#include "block_test_support.h"
#include "filetransfer.h"
#include "io_primitives.h"
#include "query.h"
#include "status.h"

namespace tvx::binblock_test {
namespace {

// Scripts the answer an emulated instrument gives to a query, runs the block, array or file call
// under test, and compares status, data and failure text. Link tests share one fixture that opens
// a session per test, and many of them end with a plain identification query, since bytes left
// from a block would spoil its answer. An answer has to be scripted before its query is sent, and
// recorded writes have to be copied before that closing query adds its own. The last tests use a
// second fixture with a simulated session and check the fixed answers given there without an
// instrument.
constexpr char kQuery[] = "TRAC:DATA?";
constexpr char kIdn[] = "Orvanta,VQM,123456/789,1.23";

// Copies the values as they lie in memory, one after another. With reversed set, the bytes turn
// round within each element while the elements keep their order: on a little-endian host
// 0x01020304 gives 04 03 02 01 plain and 01 02 03 04 reversed.
template <typename T>
std::string BytesOf(const std::vector<T>& values, bool reversed) {
  std::string bytes;
  for (const T& v : values) {
    char raw[sizeof(T)];
    // Copying into a char array gives the object's bytes for floats and integers alike, without
    // converting the value.
    std::memcpy(raw, &v, sizeof(T));
    if (reversed) std::reverse(raw, raw + sizeof(T));
    bytes.append(raw, sizeof(T));
  }
  return bytes;
}

// Builds '#', the number of length digits, the length, then the data: the 10 bytes "block\ndata"
// become "#210block\ndata". No line feed is added, so callers append their own. The digit count
// has room for one digit, which holds up to 999999999 bytes.
std::string Definite(const std::string& bytes) {
  return "#" + std::to_string(std::to_string(bytes.size()).size()) + std::to_string(bytes.size()) + bytes;
}

class BlockOverLink : public testing::TestWithParam<Link> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs on a session that
  // did not open.
  void SetUp() override { ASSERT_EQ(emulator.open(GetParam()), VI_SUCCESS) << emulator.failure(); }

  ViSession handle() const { return emulator.handle(); }
  // Splits the expectations by link: a raw socket has no END indicator and relies on the line
  // feed, the other two mark the end of a message.
  bool endTerminated() const { return GetParam() != Link::RawSocket; }

  // The writes the instrument has seen once the last one with END arrived:
  // a HiSLIP write returns when sent, a VXI-11 one when the device took it.
  std::vector<RecordedWrite> settledWrites() {
    auto writes = emulator.instrument().writes();
    // Polls up to 500 times at 10 ms, about 5 seconds, until the newest write carries END. If that
    // never happens the writes seen so far are returned, and the caller's size check fails instead
    // of the test hanging. Over the other links the condition is false at once.
    for (int i = 0; i < 500 && GetParam() == Link::Hislip && (writes.empty() || !writes.back().end); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      writes = emulator.instrument().writes();
    }
    return writes;
  }

  // Sends the query and reads the answer as ReadBinaryDataBlock hands it out.
  ViStatus readBlock(ViBoolean strict, ViInt32& kind, std::string& data) {
    // If the query cannot be sent, kind and data stay as the caller set them. Positive VISA codes
    // are warnings and do not stop the read.
    const ViStatus written = ZrCore_Write(handle(), kQuery);
    if (written < 0) return written;
    ZrBuffer buffer;
    ViInt64 length = -1;
    const ViStatus status = ReadBinaryDataBlock(handle(), strict, &kind, buffer, length);
    // The length is used only when the buffer holds something, so the -1 above is never turned
    // into a huge size. The data is set on failure too.
    data = buffer ? std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length)) : "";
    return status;
  }

  // The session still answers a plain query: nothing of the block was left behind.
  void expectInStep() {
    // Leftover block bytes would be read ahead of the identification, so the text would differ.
    // The assertion returns from this helper alone; the calling test carries on.
    char idn[kZrScratchQuerySize] = {};
    ASSERT_EQ(ZrCoreInt_QueryViString4096(handle(), "*IDN?", idn), VI_SUCCESS) << emulator.failure();
    EXPECT_STREQ(idn, kIdn);
  }

  // GoogleTest builds a new fixture object for each test, so segment sizes, formats and scripted
  // answers set in one test do not reach the next.
  EmulatorSession emulator;
};

struct AnswerCase {
  const char* name;
  std::string answer;  // sent exactly as given
  // When true, an answer that is plain text is refused instead of being returned as text.
  ViBoolean strict;
  ViInt32 kind;
  std::string data;
};

// Each answer is read whole, and nothing of it is left for the next query.
TEST_P(BlockOverLink, AnswersOfEveryForm) {
  // The first digit after '#' counts the length digits, so "#212" announces 12 bytes; parentheses
  // hold the length directly. In "#17" the seven data bytes include four line feeds around and
  // between the letters' own, and just the eighth byte is the terminator. "#H1F" has neither a
  // digit nor a parenthesis after '#', so it passes as text when strict is off. A lone line feed
  // is accepted even in strict mode.
  const AnswerCase cases[] = {
      {.name = "#15 with its line feed", .answer = "#15abcde\n", .strict = VI_TRUE,
       .kind = ZR_BLOCK_KIND_DEFINITE, .data = "abcde"},
      {.name = "#(12)", .answer = "#(12)0123456789AB\n", .strict = VI_TRUE, .kind = ZR_BLOCK_KIND_DEFINITE,
       .data = "0123456789AB"},
      {.name = "#212", .answer = "#2120123456789AB\n", .strict = VI_TRUE, .kind = ZR_BLOCK_KIND_DEFINITE,
       .data = "0123456789AB"},
      {.name = "#10 gives its line feed", .answer = "#10\n", .strict = VI_TRUE, .kind = ZR_BLOCK_KIND_DEFINITE,
       .data = "\n"},
      {.name = "line feeds inside a block", .answer = "#17\n\na\nb\n\n\n", .strict = VI_TRUE,
       .kind = ZR_BLOCK_KIND_DEFINITE, .data = "\n\na\nb\n\n"},
      {.name = "line feed alone", .answer = "\n", .strict = VI_TRUE, .kind = ZR_BLOCK_KIND_EMPTY, .data = "\n"},
      {.name = "plain text", .answer = "1.5,2.5\n", .strict = VI_FALSE, .kind = ZR_BLOCK_KIND_TEXT,
       .data = "1.5,2.5"},
      {.name = "hex number as text", .answer = "#H1F\n", .strict = VI_FALSE, .kind = ZR_BLOCK_KIND_TEXT,
       .data = "#H1F"},
  };
  for (const auto& c : cases) {
    emulator.script().answerRaw(kQuery, c.answer);
    ViInt32 kind = 0;
    std::string data;
    ASSERT_EQ(readBlock(c.strict, kind, data), VI_SUCCESS) << c.name << ": " << emulator.failure();
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
    // Checked after each answer, so a leftover byte is blamed on the form that caused it and does
    // not shift the next one.
    expectInStep();
  }
}

TEST_P(BlockOverLink, ChunkedReadMatchesForEverySegmentSize) {
  const std::string bytes = RandomBytes(3000, 7);
  // The sizes surround the 3000-byte block: 2999 leaves a last chunk of one byte, 3000 fits
  // exactly, 3001 is larger than the block, and 7 gives 428 full chunks and 4 bytes more. Zero and
  // -5 cannot serve as chunk sizes, yet the block must still arrive whole.
  for (const ViInt32 segment : {1, 7, 4096, 2999, 3000, 3001, 100000, 0, -5}) {
    emulator.session().ioSegmentSize = segment;
    emulator.script().answerBlock(kQuery, bytes);
    ViInt32 kind = 0;
    std::string data;
    ASSERT_EQ(readBlock(VI_TRUE, kind, data), VI_SUCCESS) << "segment " << segment << " " << emulator.failure();
    EXPECT_EQ(data, bytes) << "segment " << segment;
  }
  // Bytes left by an earlier segment size would already upset the next header, so one check after
  // the loop covers the last size.
  expectInStep();
}

// The default initialisers let a case leave out the rest when the refusal has consumed the whole
// answer.
struct RefusedCase {
  const char* name = "";
  std::string answer;
  ViBoolean strict = VI_FALSE;
  ViStatus status = 0;
  std::string failure;
  std::string rest = "";  // what the refusal leaves unread
};

TEST_P(BlockOverLink, AnswersThatAreRefused) {
  // The length limit is one below the Int32 maximum, so 2147483647 is the first value refused, and
  // it is refused with the header alone consumed. The error text shows 24 bytes, A to X, which
  // leaves "YZ0123\n" unread. "#3" and "#(12" fail even with strict off: once a digit or
  // parenthesis follows '#', the answer is held to be a block and no longer passes as text.
  const RefusedCase cases[] = {
      {.name = "a length above Int32 max, before any data",
       .answer = "#(2147483647)abc\n",
       .strict = VI_FALSE,
       .status = ZR_ERROR_DATA_TOO_LONG,
       .failure = "0xBFFC006C: ReadBinaryDataBlock: parsed length 2147483647 is bigger than maximum supported length "
                  "of Int32 Max 2147483646 bytes",
       .rest = "abc\n"},
      {.name = "text where a block is required",
       .answer = "1.5,2.5\n",
       .strict = VI_TRUE,
       .status = ZR_ERROR_UNEXPECTED_RESPONSE,
       .failure = "0xBFFC0059: Expected Binary data header starting with #(hash), received data '1.5,2.5'"},
      {.name = "24 bytes of a long text are shown",
       .answer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n",
       .strict = VI_TRUE,
       .status = ZR_ERROR_UNEXPECTED_RESPONSE,
       .failure = "0xBFFC0059: Expected Binary data header starting with #(hash), received data "
                  "'ABCDEFGHIJKLMNOPQRSTUVWX'",
       .rest = "YZ0123\n"},
      {.name = "a header cut short",
       .answer = "#3\n",
       .strict = VI_FALSE,
       .status = ZR_ERROR_UNEXPECTED_RESPONSE,
       .failure = "0xBFFC0059: Expected Binary data header starting with #(hash), received data '#3'"},
      {.name = "a parenthesis never closed",
       .answer = "#(12\n",
       .strict = VI_FALSE,
       .status = ZR_ERROR_UNEXPECTED_RESPONSE,
       .failure = "0xBFFC0059: ZrCore_ReadUpToCharacter: The required stop character was not read"},
  };
  for (const auto& c : cases) {
    emulator.script().answerRaw(kQuery, c.answer);
    ViInt32 kind = 0;
    std::string data;
    EXPECT_EQ(readBlock(c.strict, kind, data), c.status) << c.name;
    EXPECT_EQ(emulator.failure(), c.failure) << c.name;
    // Reading the rest does two jobs: it proves where the refusal stopped, and it clears the
    // session so that the identification query below can succeed.
    if (!c.rest.empty()) {
      char rest[64] = {};
      ViInt32 count = 0;
      // The string is built from the returned count, so the comparison does not depend on a
      // terminating zero.
      ASSERT_EQ(ZrCoreInt_Read(handle(), VI_FALSE, sizeof rest, rest, &count), VI_SUCCESS) << c.name;
      EXPECT_EQ(std::string(rest, static_cast<size_t>(count)), c.rest) << c.name;
    }
    expectInStep();
  }
}

TEST_P(BlockOverLink, IndefiniteBlockNeedsEndTermination) {
  // The line feed inside the data shows why this form needs END: a reader that stopped at a line
  // feed would cut the block after "indefinite".
  const std::string bytes = "indefinite\ndata";
  emulator.script().answerBlock(kQuery, bytes, true);
  ViInt32 kind = 0;
  std::string data;
  const ViStatus status = readBlock(VI_TRUE, kind, data);
  // Holds on both paths: the header is recognised and its kind reported before a raw socket
  // session refuses the block.
  EXPECT_EQ(kind, ZR_BLOCK_KIND_INDEFINITE);
  if (endTerminated()) {
    ASSERT_EQ(status, VI_SUCCESS) << emulator.failure();
    // The data runs up to END, which comes with the final line feed.
    EXPECT_EQ(data, bytes + "\n");
  } else {
    ASSERT_EQ(status, ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(emulator.failure(),
              "0xBFFC006B: ReadBinaryDataBlock: Binary data block with unknown length is not supported on non-VXI11 "
              "interfaces");
  }
}

TEST_P(BlockOverLink, TerminationSettingsComeBackOnEveryPath) {
  auto expectRestored = [&](const char* after) {
    // 99 is neither VI_TRUE nor VI_FALSE, so an attribute that was not filled in fails the
    // comparison.
    ViBoolean termCharOn = 99;
    ViBoolean sendEnd = 99;
    ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle(), VI_ATTR_TERMCHAR_EN, &termCharOn), VI_SUCCESS);
    ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle(), VI_ATTR_SEND_END_EN, &sendEnd), VI_SUCCESS);
    // The termination character is on for the raw socket and off for the END links. A transfer may
    // change it while binary data passes, but has to put this state back.
    EXPECT_EQ(termCharOn, endTerminated() ? VI_FALSE : VI_TRUE) << after;
    EXPECT_EQ(sendEnd, VI_TRUE) << after;
  };
  // Keeps the raw socket's wait for the missing bytes short. The setting stays in force for the
  // later steps of this test.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle(), 300), VI_SUCCESS);
  ViInt32 kind = 0;
  std::string data;

  // Three bytes never come: a raw socket waits for them, VXI-11 sees END.
  emulator.script().answerRaw(kQuery, "#15ab");
  if (endTerminated()) {
    EXPECT_EQ(readBlock(VI_TRUE, kind, data), ZR_ERROR_UNEXPECTED_RESPONSE);
    EXPECT_EQ(emulator.failure(), "0xBFFC0059: Unexpected number of bytes read. Expected 5 bytes, read 2 bytes");
  } else {
    EXPECT_EQ(readBlock(VI_TRUE, kind, data), VI_ERROR_TMO);
    EXPECT_NE(emulator.failure().find("ZrCoreInt_ReadDataKnownLength VISA Read resulted in timeout"),
              std::string::npos);
  }
  expectRestored("a block cut short");

  emulator.script().answerBlock(kQuery, "xy", true);
  // The status differs by link and has its own test; here just the settings afterwards matter.
  readBlock(VI_TRUE, kind, data);
  expectRestored("an indefinite block");
  // What a refused block leaves behind is the status check's to clear.
  if (!endTerminated()) {
    ASSERT_GE(FlushJunkData(handle(), VI_TRUE), 0) << emulator.failure();
  }

  const std::string source = TempPath("source.bin");
  WriteHostFile(source, RandomBytes(250, 1));
  // Splits the 250 bytes into chunks of 100, 100 and 50, so the settings are checked after a
  // transfer that took several steps.
  emulator.session().ioSegmentSize = 100;
  ASSERT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), "f.bin"), VI_SUCCESS) << emulator.failure();
  expectRestored("a file written in chunks");
  const std::string target = TempPath("target.bin");
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(handle(), "f.bin", target.c_str()), VI_SUCCESS) << emulator.failure();
  expectRestored("a file read in chunks");
  EXPECT_EQ(ReadHostFile(target), ReadHostFile(source));
  std::remove(source.c_str());
  std::remove(target.c_str());
}

TEST_P(BlockOverLink, BinaryQueryWithOperationComplete) {
  // Enables the operation complete bit in the standard event status register, so that completion
  // can show in the status byte.
  ASSERT_EQ(ZrCore_Write(handle(), "*ESE 1"), VI_SUCCESS);
  // The answer is "5;#210block\ndata\n". The part before the semicolon goes to the prefix buffer
  // and the block follows it; the line feed inside the data must not end the read.
  emulator.script().answerRaw("READ:DATA?", "5;" + Definite("block\ndata") + "\n");
  char prefix[8] = {};
  ZrBuffer data;
  ViInt64 length = 0;
  ViInt32 kind = 0;
  ASSERT_EQ(ZrCoreInt_QueryBinaryDataBlockWithOpc(handle(), "READ:DATA?", VI_TRUE, &kind, VI_TRUE, sizeof prefix, ';',
                                                  prefix, 3000, data, length),
            VI_SUCCESS)
      << emulator.failure();
  EXPECT_STREQ(prefix, "5");
  EXPECT_EQ(kind, ZR_BLOCK_KIND_DEFINITE);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(length)), "block\ndata");
  expectInStep();
}

// ---- Array queries ----

struct FloatFormatCase {
  ViInt32 format;
  bool single;
  bool reversed;
};

TEST_P(BlockOverLink, FloatArraysInAllFourFormats) {
  // These values are exact in single precision as well, so the results can be compared for
  // equality after the trip through four-byte floats.
  const std::vector<double> values = {1.5, -2.25, 1024.0, 0.125};
  const FloatFormatCase cases[] = {
      {.format = 0, .single = true, .reversed = false},
      {.format = 1, .single = true, .reversed = true},
      {.format = 2, .single = false, .reversed = false},
      {.format = 3, .single = false, .reversed = true},
  };
  for (const auto& c : cases) {
    emulator.session().binaryFloatFormat = c.format;
    // Four values take 16 bytes as floats and 32 as doubles, so the block headers are "#216" and
    // "#232". The vector's range constructor does the narrowing to float.
    const std::string block =
        c.single ? BytesOf(std::vector<float>(values.begin(), values.end()), c.reversed) : BytesOf(values, c.reversed);
    // The text up to the first comma is split off as the reliability value; the block starts right
    // after it.
    emulator.script().answerRaw(kQuery, "3," + Definite(block) + "\n");
    char reliability[64] = {};
    ZrArray<ViReal64> got;
    ViInt32 count = -1;
    ASSERT_EQ(QueryFloatArray(handle(), kQuery, sizeof reliability, ',', reliability, nullptr, got, &count), VI_SUCCESS)
        << "format " << c.format << " " << emulator.failure();
    EXPECT_STREQ(reliability, "3");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<double>(got.begin(), got.end()), values) << "format " << c.format;
  }
  expectInStep();
}

TEST_P(BlockOverLink, IntegerArraysInBothFormats) {
  // The value 0x01020304 tells the two byte orders apart, while -1 looks the same in both. The
  // lowest Int32 is written as a subtraction because 2147483648 does not fit an int literal.
  const std::vector<ViInt32> values = {7, -1, 0x01020304, -2147483647 - 1};
  for (const ViInt32 format : {0, 1}) {
    emulator.session().binaryIntegerFormat = format;
    emulator.script().answerBlock(kQuery, BytesOf(values, format == 1));
    ZrArray<ViInt32> got;
    ViInt32 count = -1;
    // A prefix size of 0 with a null buffer means nothing is split off, so the answer starts
    // directly with the block.
    ASSERT_EQ(QueryIntegerArray(handle(), kQuery, 0, ',', nullptr, nullptr, got, &count), VI_SUCCESS)
        << emulator.failure();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<ViInt32>(got.begin(), got.end()), values) << "format " << format;
  }
}

TEST_P(BlockOverLink, ArraysAsText) {
  // The first item goes to the reliability buffer and the other two become the array: "0,1.5,2.5"
  // gives "0" and two values.
  emulator.script().answer(kQuery, "0,1.5,2.5");
  char reliability[64] = {};
  ZrArray<ViReal64> reals;
  ViInt32 count = -1;
  ASSERT_EQ(QueryFloatArray(handle(), kQuery, sizeof reliability, ',', reliability, nullptr, reals, &count), VI_SUCCESS)
      << emulator.failure();
  EXPECT_STREQ(reliability, "0");
  EXPECT_EQ(std::vector<double>(reals.begin(), reals.end()), (std::vector<double>{1.5, 2.5}));

  emulator.script().answerRaw(kQuery, "\n");
  // Reuses the array that still holds two values. An answer of just a line feed is a success with
  // count 0, and the old values must be gone.
  ASSERT_EQ(QueryFloatArray(handle(), kQuery, 0, ',', nullptr, nullptr, reals, &count), VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(reals.empty());
  expectInStep();
}

TEST_P(BlockOverLink, UnsupportedFormatIsRefused) {
  emulator.session().binaryIntegerFormat = 2;
  // Eight bytes would make two whole Int32 values, so the refusal comes from the format number and
  // not from the block's size.
  emulator.script().answerBlock(kQuery, "12345678");
  ZrArray<ViInt32> got;
  ViInt32 count = -1;
  // The hexadecimal literal is too large for a signed int and is therefore unsigned; the cast
  // makes it comparable with the signed status.
  EXPECT_EQ(QueryIntegerArray(handle(), kQuery, 0, ',', nullptr, nullptr, got, &count),
            static_cast<ViStatus>(0xBFFF0046));
  EXPECT_EQ(emulator.failure(),
            "0xBFFF0046: QueryIntegerArray: Unsupported mode of conversion BinDataBlock -> Integer32Array[]");
}

TEST_P(BlockOverLink, FloatArrayWithOperationComplete) {
  ASSERT_EQ(ZrCore_Write(handle(), "*ESE 1"), VI_SUCCESS);
  const std::vector<double> values = {2.0, 4.0};
  emulator.session().binaryFloatFormat = 2;
  emulator.script().answerRaw("READ:DATA?", "0," + Definite(BytesOf(values, false)) + "\n");
  char reliability[64] = {};
  ZrArray<ViReal64> got;
  ViInt32 count = -1;
  // Passing this structure where the plain queries pass a null pointer selects the query with
  // operation complete. Members not named here keep their default initialisation.
  const ZrOpcOptions opc{.timeout = 4000};
  ASSERT_EQ(QueryFloatArray(handle(), "READ:DATA?", sizeof reliability, ',', reliability, &opc, got, &count),
            VI_SUCCESS)
      << emulator.failure();
  EXPECT_STREQ(reliability, "0");
  EXPECT_EQ(std::vector<double>(got.begin(), got.end()), values);
  expectInStep();
}

// ---- File transfers ----

TEST_P(BlockOverLink, TenMegabyteFileRoundTrip) {
  // 10 * 1048576 = 10485760 bytes, which is 104 chunks of 100000 and a remainder of 85760.
  const std::string bytes = RandomBytes(10u << 20, 11);
  const std::string source = TempPath("source.bin");
  const std::string back = TempPath("back.bin");
  WriteHostFile(source, bytes);
  // Drops the writes made so far, so the indices below start at the transfer's header.
  emulator.instrument().clearWrites();

  ASSERT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), "big.bin"), VI_SUCCESS) << emulator.failure();
  // Copied before the identification query, which would add a write of its own and spoil the
  // count.
  const auto writes = settledWrites();
  expectInStep();  // a raw socket write is done once a later query is answered
  std::string stored;
  ASSERT_TRUE(emulator.instrument().file("big.bin", stored));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of ten megabytes; the
  // size is reported instead.
  EXPECT_TRUE(stored == bytes) << "stored " << stored.size() << " bytes";

  if (endTerminated()) {
    // Over VXI-11 every write is one device_write: the header, 104 chunks of
    // 100000 bytes and the last 85760 bytes with END.
    ASSERT_EQ(writes.size(), 106u);
    EXPECT_FALSE(writes[0].end);
    for (size_t i = 1; i <= 104; ++i) {
      EXPECT_EQ(writes[i].size, 100000u) << i;
      EXPECT_FALSE(writes[i].end) << i;
    }
    EXPECT_EQ(writes[105].size, 85760u);
    EXPECT_TRUE(writes[105].end);
  }

  ASSERT_EQ(ZrCore_ReadFileFromInstrument(handle(), "big.bin", back.c_str()), VI_SUCCESS) << emulator.failure();
  EXPECT_TRUE(ReadHostFile(back) == bytes);
  expectInStep();
  std::remove(source.c_str());
  std::remove(back.c_str());
}

struct ChunkCase {
  ViBoolean addLineFeed;
  std::vector<size_t> sizes;  // data writes after the header
  // Tells for each entry in sizes, at the same index, whether that write carries END.
  std::vector<bool> ends;
};

TEST_P(BlockOverLink, FileOfTwoAndAHalfSegmentsIsThreeDataWrites) {
  if (!endTerminated()) GTEST_SKIP() << "write boundaries are visible over VXI-11 and HiSLIP only";
  const std::string bytes = RandomBytes(2500, 3);
  const std::string source = TempPath("source.bin");
  WriteHostFile(source, bytes);
  emulator.session().ioSegmentSize = 1000;
  // With the added line feed, END moves from the 500-byte chunk to a write of one byte. If the
  // chunk kept END, the message would be over before its line feed.
  const ChunkCase cases[] = {
      {.addLineFeed = VI_FALSE, .sizes = {1000, 1000, 500}, .ends = {false, false, true}},
      {.addLineFeed = VI_TRUE, .sizes = {1000, 1000, 500, 1}, .ends = {false, false, false, true}},
  };
  for (const auto& c : cases) {
    emulator.session().addTermCharToWriteBinBlock = c.addLineFeed;
    emulator.instrument().clearWrites();
    // The command is passed with its trailing comma, and the block header is appended straight to
    // it.
    ASSERT_EQ(ZrCore_WriteBinaryDataFromFile(handle(), "MMEM:DATA 'part.bin',", source.c_str()), VI_SUCCESS)
        << emulator.failure();
    const auto writes = settledWrites();
    ASSERT_EQ(writes.size(), c.sizes.size() + 1);
    // Command and header travel in one write, here 27 bytes, and without END because the data
    // still follows. The data writes therefore start at index 1.
    EXPECT_EQ(writes[0].size, std::strlen("MMEM:DATA 'part.bin',#42500"));
    EXPECT_FALSE(writes[0].end);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(writes[i + 1].size, c.sizes[i]) << i;
      EXPECT_EQ(writes[i + 1].end, c.ends[i]) << i;
    }
    std::string stored;
    ASSERT_TRUE(emulator.instrument().file("part.bin", stored));
    // The stored file is the same in both cases: an added line feed ends the message and is not
    // part of the block.
    EXPECT_EQ(stored, bytes);
  }
  std::remove(source.c_str());
}

TEST_P(BlockOverLink, InstrumentFileNameKeepsItsQuote) {
  const std::string source = TempPath("quote.bin");
  WriteHostFile(source, "x'y");
  // Inside the quoted command string the apostrophe is doubled, so it's.bin is sent as 'it''s.bin'
  // and the instrument stores it under the single form. The one in the file's content stays as it
  // is, because the block is delimited by its length.
  ASSERT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), "it's.bin"), VI_SUCCESS) << emulator.failure();
  expectInStep();
  std::string stored;
  ASSERT_TRUE(emulator.instrument().file("it's.bin", stored));
  EXPECT_EQ(stored, "x'y");
  const auto log = emulator.instrument().log();
  // The log also holds other messages, so one match is enough. Comparing rfind from position 0
  // with 0 tests for a prefix: the doubled quote and "#13" for three bytes.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const emu::LoggedMessage& m) {
    return m.text.rfind("MMEM:DATA 'it''s.bin',#13", 0) == 0;
  }));

  const std::string back = TempPath("quote_back.bin");
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(handle(), "it's.bin", back.c_str()), VI_SUCCESS) << emulator.failure();
  EXPECT_EQ(ReadHostFile(back), "x'y");
  std::remove(source.c_str());
  std::remove(back.c_str());
}

TEST_P(BlockOverLink, InstrumentFileNameWithALineFeedIsRefusedBeforeAnyIo) {
  const std::string source = TempPath("lf.bin");
  WriteHostFile(source, "data");
  emulator.instrument().clearLog();
  // The line feed would end the command early on a line-terminated link, and *RST would arrive as
  // a message of its own.
  EXPECT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), "a.bin'\n*RST\n'"), ZR_ERROR_INVALID_VALUE);
  // The source file doubles as the target here. The name has to be refused before the target is
  // opened for writing, otherwise the content checked below would be lost.
  EXPECT_EQ(ZrCore_ReadFileFromInstrument(handle(), "a\n*RST", source.c_str()), ZR_ERROR_INVALID_VALUE);
  EXPECT_TRUE(emulator.instrument().log().empty());
  EXPECT_EQ(ReadHostFile(source), "data");
  std::remove(source.c_str());
}

TEST_P(BlockOverLink, EmptyFileIsTheEmptyBlock) {
  const std::string source = TempPath("empty.bin");
  const std::string back = TempPath("back.bin");
  WriteHostFile(source, "");
  // Old content on the host and on the instrument shows that an empty transfer really replaces a
  // file instead of leaving it untouched.
  WriteHostFile(back, "stale");
  emulator.instrument().putFile("empty.bin", "old content");
  emulator.instrument().clearWrites();
  ASSERT_EQ(ZrCore_WriteFileToInstrument(handle(), source.c_str(), "empty.bin"), VI_SUCCESS) << emulator.failure();
  const auto writes = settledWrites();
  expectInStep();
  // An empty file still takes two writes: the command with "#10", then a single byte that carries
  // END and closes the message.
  if (endTerminated()) {
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].size, std::strlen("MMEM:DATA 'empty.bin',#10"));
    EXPECT_EQ(writes[1].size, 1u);
    EXPECT_TRUE(writes[1].end);
  }
  // The placeholder differs from the expected empty string, so the comparison proves that the
  // content was filled in.
  std::string stored = "?";
  ASSERT_TRUE(emulator.instrument().file("empty.bin", stored));
  EXPECT_EQ(stored, "");
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(handle(), "empty.bin", back.c_str()), VI_SUCCESS) << emulator.failure();
  EXPECT_EQ(ReadHostFile(back), "");
  expectInStep();
  std::remove(source.c_str());
  std::remove(back.c_str());
}

TEST_P(BlockOverLink, HostFilesThatCannotBeOpened) {
  const std::string missing = TempPath("no/such/dir/file.bin");
  EXPECT_EQ(ZrCore_WriteFileToInstrument(handle(), missing.c_str(), "a.bin"), ZR_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(emulator.failure(),
            "0xBFFC0102: ZrCore_WriteBinaryDataFromFile: File '" + missing + "' cannot be opened for reading");
  // On Linux a directory can be opened for reading and fails only when read, so it needs a check
  // of its own. It is reported like a missing file.
  EXPECT_EQ(ZrCore_WriteFileToInstrument(handle(), testing::TempDir().c_str(), "a.bin"), ZR_ERROR_CANNOT_OPEN_FILE);
  emulator.failure();
  EXPECT_EQ(ZrCore_ReadFileFromInstrument(handle(), "a.bin", missing.c_str()), ZR_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(emulator.failure(),
            "0xBFFC0102: Zr_QueryBinaryDataBlockToFile: File '" + missing + "' cannot be opened for writing");
  // Had a query gone out before the target failed to open, its answer would still be pending and
  // would turn up here.
  expectInStep();
}

TEST_P(BlockOverLink, FileThatTakesNoBytesIsAnError) {
  // On Linux, writes to /dev/full fail for lack of space, which gives a write error without
  // filling a disk. Systems without the device skip the test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The answer is scripted under the query's header alone and serves the query sent with the
  // argument 'x'.
  emulator.script().answerBlock("MMEM:DATA?", "abcd");
  EXPECT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), "MMEM:DATA? 'x'", "/dev/full", ZR_FILE_CREATE),
            ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(emulator.failure(),
            "0xBFFC0059: Unexpected number of bytes written to file. Expected 4 bytes, written 0 bytes");
  ViBoolean termCharOn = 99;
  ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle(), VI_ATTR_TERMCHAR_EN, &termCharOn), VI_SUCCESS);
  // The failure is on the host's side in the middle of a transfer, and the termination setting
  // must be restored on that path too.
  EXPECT_EQ(termCharOn, endTerminated() ? VI_FALSE : VI_TRUE);
  // The block's line feed is left for the status check.
  ASSERT_GE(FlushJunkData(handle(), VI_TRUE), 0) << emulator.failure();
  expectInStep();
}

TEST_P(BlockOverLink, TextAnswerToAFileQueryIsRefused) {
  const std::string target = TempPath("target.bin");
  // "NONE" has no '#'. A file query requires a block, so the text is refused instead of being
  // written to the file.
  emulator.script().answer("MMEM:DATA?", "NONE");
  EXPECT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), "MMEM:DATA? 'x'", target.c_str(), ZR_FILE_CREATE),
            ZR_ERROR_UNEXPECTED_RESPONSE);
  EXPECT_EQ(emulator.failure(), "0xBFFC0059: Expected Binary data header starting with #(hash), received data 'NONE'");
  std::remove(target.c_str());
}

TEST_P(BlockOverLink, FileQueryAppendsInModeTwo) {
  const std::string target = TempPath("append.bin");
  WriteHostFile(target, "head:");
  emulator.script().answerBlock("MMEM:DATA?", "tail");
  ASSERT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), "MMEM:DATA? 'x'", target.c_str(), ZR_FILE_APPEND), VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(ReadHostFile(target), "head:tail");
  // The answer scripted once serves a second query as well. Create mode discards "head:tail" and
  // leaves just the new data.
  ASSERT_EQ(Zr_QueryBinaryDataBlockToFile(handle(), "MMEM:DATA? 'x'", target.c_str(), ZR_FILE_CREATE), VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(ReadHostFile(target), "tail");
  expectInStep();
  std::remove(target.c_str());
}

TEST_P(BlockOverLink, IndefiniteBlockIntoAFile) {
  const std::string target = TempPath("indefinite.bin");
  // With the final line feed 1001 bytes arrive, so the read takes 62 chunks of 16 and one of 9. A
  // full chunk must not be taken for the end; END decides that.
  emulator.session().ioSegmentSize = 16;
  const std::string bytes = RandomBytes(1000, 5);
  emulator.script().answerBlock("MMEM:DATA?", bytes, true);
  const ViStatus status = Zr_QueryBinaryDataBlockToFile(handle(), "MMEM:DATA? 'x'", target.c_str(), ZR_FILE_CREATE);
  if (endTerminated()) {
    ASSERT_EQ(status, VI_SUCCESS) << emulator.failure();
    EXPECT_EQ(ReadHostFile(target), bytes + "\n");
  } else {
    EXPECT_EQ(status, ZR_ERROR_SESSION_TYPE_NOT_SUPPORTED);
  }
  std::remove(target.c_str());
}

// Runs each parameterised test once per link. A link added here would count as END-terminated,
// because endTerminated singles out just the raw socket.
INSTANTIATE_TEST_SUITE_P(Links, BlockOverLink, testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

// ---- Simulation: nothing reaches VISA with the made-up handle ----

class SimulatedBlocks : public testing::Test {
 protected:
  // Opens the session in simulation, so the tests below exercise the same entry points without a
  // link.
  void SetUp() override { ASSERT_EQ(emulator.openSimulated(), VI_SUCCESS) << emulator.failure(); }
  EmulatorSession emulator;
};

TEST_F(SimulatedBlocks, BlockReadsAnswerWithoutIo) {
  ZrBuffer data;
  ViInt64 length = 0;
  ViInt32 kind = 0;
  ASSERT_EQ(ReadBinaryDataBlock(emulator.handle(), VI_TRUE, &kind, data, length), VI_SUCCESS) << emulator.failure();
  // Simulation reports the empty kind with one zero byte, where a real instrument's empty answer
  // carries a line feed.
  EXPECT_EQ(kind, ZR_BLOCK_KIND_EMPTY);
  EXPECT_EQ(length, 1);
  ASSERT_TRUE(data);
  EXPECT_EQ(data.data()[0], 0);

  ASSERT_EQ(ZrCoreInt_QueryBinaryDataBlockWithOpc(emulator.handle(), kQuery, VI_TRUE, &kind, VI_TRUE, 0, ',', nullptr,
                                                  0, data, length),
            VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(length, 1);

  // Filled with nines so that the zero checked below proves the call wrote to the buffer.
  ViByte buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(ZrCoreInt_ReadDataKnownLength(emulator.handle(), 4, buffer), VI_SUCCESS);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(ZrCoreInt_WriteBlockHeader(emulator.handle(), "MMEM:DATA 'a',", 4), VI_SUCCESS);
}

TEST_F(SimulatedBlocks, ArraysAreOneZero) {
  // The old text must be replaced by an empty string even though no prefix was received.
  char reliability[64] = "stale";
  ZrArray<ViReal64> reals;
  ViInt32 count = -1;
  ASSERT_EQ(QueryFloatArray(emulator.handle(), kQuery, sizeof reliability, ',', reliability, nullptr, reals, &count),
            VI_SUCCESS);
  // A simulated array has one zero element, unlike the empty answer from a real link, which counts
  // 0.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::vector<double>(reals.begin(), reals.end()), std::vector<double>{0.0});
  EXPECT_STREQ(reliability, "");
  ZrArray<ViInt32> integers;
  const ZrOpcOptions opc{.timeout = 100};
  ASSERT_EQ(QueryIntegerArray(emulator.handle(), kQuery, 0, ',', nullptr, &opc, integers, &count), VI_SUCCESS);
  // Braces select the initializer list, so this is a vector with one element of value 0, not a
  // vector of size 0.
  EXPECT_EQ(std::vector<ViInt32>(integers.begin(), integers.end()), std::vector<ViInt32>{0});
}

TEST_F(SimulatedBlocks, ReadingToAFileLeavesItEmpty) {
  const std::string target = TempPath("sim.bin");
  WriteHostFile(target, "old content");
  // Success without any data still empties the existing file, just as a real transfer would
  // replace it.
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(emulator.handle(), "a.bin", target.c_str()), VI_SUCCESS)
      << emulator.failure();
  EXPECT_EQ(ReadHostFile(target), "");
  std::remove(target.c_str());
  // Run again with the file removed: the call must create it, not merely truncate one that exists.
  ASSERT_EQ(ZrCore_ReadFileFromInstrument(emulator.handle(), "a.bin", target.c_str()), VI_SUCCESS);
  EXPECT_EQ(access(target.c_str(), F_OK), 0) << "the file is created";
  std::remove(target.c_str());
}

TEST_F(SimulatedBlocks, WritingAFileOnlyChecksIt) {
  const std::string source = TempPath("sim_source.bin");
  WriteHostFile(source, "data");
  // Nothing is sent, but the source is still opened. A missing file and a directory therefore give
  // the same error as on a real link.
  EXPECT_EQ(ZrCore_WriteFileToInstrument(emulator.handle(), source.c_str(), "a.bin"), VI_SUCCESS) << emulator.failure();
  std::remove(source.c_str());
  EXPECT_EQ(ZrCore_WriteFileToInstrument(emulator.handle(), source.c_str(), "a.bin"), ZR_ERROR_CANNOT_OPEN_FILE);
  EXPECT_EQ(ZrCore_WriteFileToInstrument(emulator.handle(), testing::TempDir().c_str(), "a.bin"),
            ZR_ERROR_CANNOT_OPEN_FILE);
}

}  // namespace
}  // namespace tvx::binblock_test
