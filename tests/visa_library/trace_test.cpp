// The I/O trace file of a short session: one line per VISA operation in the
// documented format, bytes escaped and long data cut.
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host_files.h"
#include "io_primitives.h"
#include "query.h"
#include "tolvanex.h"
#include "unit_session.h"
#include "visa_trace.h"

namespace tvx::test {
namespace {

// Records a short driver session in a trace file and parses that file back to check its format and
// content. A regular expression splits each line into the fields of a record; the session test
// then checks the order of the opening and closing calls and searches the writes and reads for the
// data it sent and received. The last test calls the escaping function alone, with no session or
// file.
struct Line {
  std::string operation, arguments, status, statusName, data;
  // Stays at -1 for operations without a data part, which keeps them apart from a transfer of 0
  // bytes.
  long count = -1;
  bool cut = false;
};

std::vector<Line> ReadTrace(const std::string& path) {
  // Static, so the expression is compiled once. Its groups are the operation, arguments, status,
  // status name, byte count, data and the three dots of a cut; the last three are optional.
  static const std::regex format(
      R"re(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z (vi[A-Za-z]+)\((.*)\) -> (0x[0-9A-F]{8}) (VI_[A-Z_]+|UNKNOWN) )re"
      R"re(\d+\.\d{3} ms(?: data (\d+) "((?:[ !#-\[\]-~]|\\[nrt\\"]|\\x[0-9A-F]{2})*)"(\.\.\.)?)?$)re");
  std::vector<Line> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::smatch m;
    if (!std::regex_match(text, m, format)) {
      // Records the failure and leaves the line out, so the remaining lines are still parsed.
      ADD_FAILURE() << "not a trace line: " << text;
      continue;
    }
    Line line{m[1], m[2], m[3], m[4], m[6]};
    // The check is needed because std::stol throws on the empty text of a group that did not take
    // part.
    if (m[5].matched) line.count = std::stol(m[5]);
    line.cut = m[7].matched;
    lines.push_back(line);
  }
  return lines;
}

using TraceFile = LinkSession;
INSTANTIATE_TEST_SUITE_P(Transports, TraceFile, testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

TEST_P(TraceFile, AShortSessionIsTracedLineByLine) {
  const std::string path = TempPath("trace.txt");
  std::remove(path.c_str());
  Reopen("VisaTrace=" + path);
  const std::string longCommand = "SYST:TEXT '" + std::string(300, 'a') + "'";
  ASSERT_EQ(ZrCore_Write(handle_, longCommand.c_str()), VI_SUCCESS);
  ASSERT_EQ(ZrCore_Write(handle_, "SYST:TEXT '\x01\t\"\\'"), VI_SUCCESS);
  char answer[64] = {};
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*IDN?", answer), VI_SUCCESS) << ErrorOf(handle_);
  // The session is closed before the file is read, since the closing calls are expected as its
  // last lines.
  Close();

  const std::vector<Line> lines = ReadTrace(path);
  // Fatal, because the indexing below relies on there being enough lines.
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines.front().operation, "viOpenDefaultRM");
  EXPECT_EQ(lines[1].operation, "viOpen");
  EXPECT_NE(lines[1].arguments.find("\"" + resource_ + "\""), std::string::npos) << lines[1].arguments;
  EXPECT_EQ(lines[lines.size() - 2].operation, "viClose");
  EXPECT_EQ(lines.back().operation, "viClose");

  const char* lf = endMode() ? "" : "\\n";
  bool sawLong = false, sawEscapes = false, sawQuery = false, sawAnswer = false;
  for (const Line& line : lines) {
    EXPECT_EQ(line.status.size(), 10u);
    if (line.operation == "viWrite") {
      ASSERT_GE(line.count, 0) << line.arguments;
      // The count gives the full length even when the data is cut: the command has 312 bytes, and
      // 313 with a line feed.
      if (line.count == static_cast<long>(longCommand.size() + (endMode() ? 0 : 1))) {
        sawLong = true;
        EXPECT_TRUE(line.cut);
        EXPECT_EQ(line.data, longCommand.substr(0, kZrTraceDataMax));
      }
      // Any one matching line is enough, so the result is accumulated over the loop.
      sawEscapes |= line.data == std::string("SYST:TEXT '\\x01\\t\\\"\\\\'") + lf;
      sawQuery |= line.data == std::string("*IDN?") + lf;
    }
    if (line.operation == "viRead" && line.data.find("Orvanta,VQM") == 0) {
      sawAnswer = true;
      EXPECT_FALSE(line.cut);
      EXPECT_EQ(line.statusName, endMode() ? "VI_SUCCESS" : "VI_SUCCESS_TERM_CHAR");
    }
    if (line.operation != "viWrite" && line.operation != "viRead") {
      EXPECT_EQ(line.count, -1) << line.operation;
    }
  }
  EXPECT_TRUE(sawLong && sawEscapes && sawQuery && sawAnswer) << sawLong << sawEscapes << sawQuery << sawAnswer;
  std::remove(path.c_str());
}

TEST(TraceData, EscapesAndCuts) {
  struct Case {
    std::string bytes;
    size_t max;
    std::string shown;
  };
  // The second row passes its length of 7 explicitly, because the zero byte would otherwise end
  // the string after one character. The limit of 3 yields only "abc": the dots that mark a cut are
  // not part of this function's result.
  const Case cases[] = {
      {"*IDN?\n", 200, "*IDN?\\n"},
      {std::string("a\0b\r\t\x7f\xff", 7), 200, "a\\x00b\\r\\t\\x7F\\xFF"},
      {"say \"hi\" \\o/", 200, "say \\\"hi\\\" \\\\o/"},
      {"abcdef", 3, "abc"},
      {"", 200, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZrCoreInt_EscapeTraceData(c.bytes.data(), c.bytes.size(), c.max), c.shown);
  }
}

}  // namespace
}  // namespace tvx::test
