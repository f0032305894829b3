// Program message syntax: framing, units and header paths, parameter forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scpi_parser.h"

namespace tvx::emu {
namespace {

// Cuts the bytes into pieces of the given size, feeds them in order and returns only the message
// texts. END goes with the last piece, and only if endLast is set. The framer's limit of 1 MiB is
// far above these inputs, so size plays no part.
std::vector<std::string> frame(const std::string& bytes, size_t piece, bool endLast = false) {
  MessageFramer framer(1 << 20);
  std::vector<FramedMessage> out;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const bool last = at + piece >= bytes.size();
    framer.feed(std::string_view(bytes).substr(at, piece), endLast && last, out);
  }
  std::vector<std::string> texts;
  for (auto& m : out) texts.push_back(m.text);
  return texts;
}

struct Framing {
  const char* name;
  std::string bytes;
  std::vector<std::string> messages;
};

// In BlockWithLineFeeds, #13 makes the three line feeds data, and ;B still belongs to the same
// message. In ParenthesisedBlock the count 2 covers two line feeds and the third ends the message.
// A # inside a string, or one followed by neither a digit nor a parenthesis, starts no block.
const Framing kFramings[] = {
    {.name = "TwoMessages", .bytes = "*IDN?\n*OPT?\n", .messages = {"*IDN?", "*OPT?"}},
    {.name = "BlockWithLineFeeds", .bytes = "A #13\n\n\n;B\n", .messages = {"A #13\n\n\n;B"}},
    {.name = "ParenthesisedBlock", .bytes = "A #(2)\n\n\n", .messages = {"A #(2)\n\n"}},
    {.name = "EmptyBlock", .bytes = "A #10\nB\n", .messages = {"A #10", "B"}},
    {.name = "HashInString", .bytes = "A 'x#19'\nB\n", .messages = {"A 'x#19'", "B"}},
    {.name = "NotABlock", .bytes = "A #H1F\nB #\n", .messages = {"A #H1F", "B #"}},
    {.name = "StrayQuoteEndsAtLineFeed", .bytes = "A 'x\nB\n", .messages = {"A 'x", "B"}},
    {.name = "IndefiniteWithoutEnd", .bytes = "A #0xy\nB\n", .messages = {"A #0xy", "B"}},
};

class MessageFraming : public ::testing::TestWithParam<Framing> {};

TEST_P(MessageFraming, SameMessagesWhateverThePieces) {
  // Pieces of one byte split block headers and strings at every point, while 1000 delivers each
  // row whole. A framer that lost its state between feeds would give different messages.
  for (size_t piece : {1u, 2u, 3u, 7u, 1000u}) {
    EXPECT_EQ(frame(GetParam().bytes, piece), GetParam().messages) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MessageFraming, ::testing::ValuesIn(kFramings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageFramer, EndFinishesAPartialMessage) {
  EXPECT_EQ(frame("*IDN?", 2, true), (std::vector<std::string>{"*IDN?"}));
  // The block announces five bytes and has two. END finishes the message all the same, and the
  // short text is passed on as it is.
  EXPECT_EQ(frame("A #15ab", 100, true), (std::vector<std::string>{"A #15ab"}));
}

// The first feed shows that this client uses END. From then on a line feed inside an indefinite
// block is data, so the second feed completes nothing. The line feed that comes with END closes
// the message and is not part of its text.
TEST(MessageFramer, IndefiniteBlockNeedsEndOnceTheClientSendsEnd) {
  MessageFramer framer(1000);
  std::vector<FramedMessage> out;
  framer.feed("*CLS\n", true, out);
  framer.feed("A #0x\ny\n", false, out);
  ASSERT_EQ(out.size(), 1u);
  framer.feed("z\n", true, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].text, "A #0x\ny\nz");
}

// The whole message is counted but only a short prefix is kept, so a huge message cannot use up
// memory. The line feed after it must bring the framer back in step, so that B arrives as usual.
TEST(MessageFramer, OversizedKeepsAPrefixAndTheTrueSize) {
  MessageFramer framer(100);
  std::vector<FramedMessage> out;
  framer.feed(std::string(5000, 'a'), false, out);
  framer.feed("\nB\n", false, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].oversized);
  EXPECT_EQ(out[0].size, 5000u);
  EXPECT_LE(out[0].text.size(), 256u);
  EXPECT_FALSE(out[1].oversized);
  EXPECT_EQ(out[1].text, "B");
}

struct Units {
  const char* name;
  const char* message;
  std::vector<std::string> keys;  // ProgramUnit::key() of each unit
};

// A header without a leading colon continues the path of the unit before: after CONF:A:B, C
// becomes CONF:A:C. A colon goes back to the root, so E? after :D? has no prefix. Common commands
// leave the path alone. Spaces around commas go, but commas inside strings, blocks and parentheses
// do not split, and the two spaces after #12 are the block's data.
const Units kUnits[] = {
    {.name = "Compound", .message = "CONF:A:B 1;C 2;:D?;E?", .keys = {"CONF:A:B 1", "CONF:A:C 2", "D?", "E?"}},
    {.name = "CommonKeepsPath", .message = "A:B 1;*CLS;C", .keys = {"A:B 1", "*CLS", "A:C"}},
    {.name = "UpperCase", .message = ":conf:mtu? 'Ab'", .keys = {"CONF:MTU? 'Ab'"}},
    {.name = "Params", .message = "A 1 , 'x,y' ,#12ab,(@1,2)", .keys = {"A 1,'x,y',#12ab,(@1,2)"}},
    {.name = "SpaceInsideToken", .message = "A 1 2", .keys = {"A 1 2"}},
    {.name = "BlockKeepsTrailingSpace", .message = "A #12  ", .keys = {"A #12  "}},
    {.name = "Empty", .message = " ; ;", .keys = {}},
};

class UnitReading : public ::testing::TestWithParam<Units> {};

TEST_P(UnitReading, ResolvesHeadersAndParameters) {
  UnitReader reader(GetParam().message);
  std::vector<std::string> keys;
  ProgramUnit unit;
  int error = 0;
  UnitReader::Result r;
  while ((r = reader.next(unit, error)) == UnitReader::Result::Unit) keys.push_back(unit.key());
  EXPECT_EQ(r, UnitReader::Result::End) << "error " << error;
  EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Table, UnitReading, ::testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterForms, Strings) {
  std::string out;
  EXPECT_TRUE(unquote("'it''s'", out));
  EXPECT_EQ(out, "it's");
  EXPECT_TRUE(unquote("\"say \"\"hi\"\"\"", out));
  EXPECT_EQ(out, "say \"hi\"");
  EXPECT_TRUE(unquote("''", out));
  EXPECT_EQ(out, "");
  // Inside a string the quote character has to be doubled. A single one would end the string and
  // leave b' over.
  EXPECT_FALSE(unquote("'a'b'", out)) << "a lone quote inside";
  EXPECT_FALSE(unquote("'abc", out));
  EXPECT_FALSE(unquote("abc", out));
  EXPECT_EQ(quote("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(quote("it's", '\''), "'it''s'");
}

// The announced length must match exactly: #15 with three bytes is too short, #13 with four too
// long. #0 has no length and takes everything to the end. In #2x1 the two length characters are
// not both digits.
TEST(ParameterForms, Blocks) {
  std::string data;
  EXPECT_TRUE(parseBlock("#15ab\ncd", data));
  EXPECT_EQ(data, "ab\ncd");
  EXPECT_TRUE(parseBlock("#(3)xyz", data));
  EXPECT_EQ(data, "xyz");
  EXPECT_TRUE(parseBlock("#0any\nthing", data));
  EXPECT_EQ(data, "any\nthing");
  EXPECT_TRUE(parseBlock("#10", data));
  EXPECT_EQ(data, "");
  EXPECT_FALSE(parseBlock("#15abc", data)) << "short";
  EXPECT_FALSE(parseBlock("#13abcd", data)) << "long";
  EXPECT_FALSE(parseBlock("#2x1abc", data));
  EXPECT_FALSE(parseBlock("#()", data));
  EXPECT_FALSE(parseBlock("abc", data));
}

// The digit after # says how many digits the length has: 250000 has six, hence #6250000. One digit
// can announce nine at most, so 999999999 is the largest length in this form.
TEST(ParameterForms, BlockHeaders) {
  EXPECT_EQ(definiteBlockHeader(0), "#10");
  EXPECT_EQ(definiteBlockHeader(5), "#15");
  EXPECT_EQ(definiteBlockHeader(250000), "#6250000");
  EXPECT_EQ(definiteBlockHeader(999999999), "#9999999999");
  EXPECT_EQ(definiteBlockHeader(1234567890), "#(1234567890)") << "ten digits take the parenthesised form";
}

// Decimal and exponent forms are accepted and brought to a whole number, so 1.5E1 gives 15 and
// -0.4 gives 0. 1e400 is beyond the range of a double and is refused, as are nan and empty text.
TEST(ParameterForms, Integers) {
  long long v = 0;
  EXPECT_TRUE(parseInteger(" 32 ", v));
  EXPECT_EQ(v, 32);
  EXPECT_TRUE(parseInteger("1.5E1", v));
  EXPECT_EQ(v, 15);
  EXPECT_TRUE(parseInteger("-0.4", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(parseInteger("ON", v));
  EXPECT_FALSE(parseInteger("1e400", v));
  EXPECT_FALSE(parseInteger("nan", v));
  EXPECT_FALSE(parseInteger("", v));
}

}  // namespace
}  // namespace tvx::emu
