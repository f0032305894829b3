// XDR, record marking, RPC headers and VXI-11 messages: round trips and a
// table of malformed inputs that must be refused without reading past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record.h"
#include "test_helpers.h"
#include "rpc_message.h"
#include "rpc_server.h"
#include "vxi11_proto.h"
#include "xdr.h"

using namespace tvx::oncrpc;
using tvx::test::word;

namespace {

// Checks the wire codec from the bottom up: XDR values, record fragments, RPC call and reply
// headers, then whole VXI-11 messages. Round-trip tests encode a value, decode it and compare;
// table tests feed hand-built bytes and expect a refusal. The Dispatch fixture goes one level
// higher and hands encoded calls straight to an RpcServer that was never started, so no socket is
// involved. Tests share no state, and the decoders and parsers are built afresh for each input
// because a failed one stays failed.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  // Pushing one value at a time keeps zero bytes, where a string made from a plain literal would
  // end at the first one. The cast stores 0xFF as a single byte.
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Xdr, EncodesBigEndianWordsAndPadsOpaqueData) {
  XdrEncoder e;
  e.putU32(0x01020304u);
  e.putI32(-2);
  e.putBool(true);
  // Two's complement turns -2 into FF FF FF FE, and a boolean fills a whole word although it needs
  // one bit.
  EXPECT_EQ(e.bytes(), bytes({1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 1}));
  // Lengths 0 to 5 cover the empty string, padding of 3, 2, 1 and 0 bytes, and the step into a
  // second data word.
  for (size_t n = 0; n <= 5; ++n) {
    XdrEncoder o;
    o.putOpaque(std::string(n, 'x'));
    // The length word takes 4 bytes and the data is rounded up to whole words: n = 5 gives 4 + 8 /
    // 4 * 4 = 12, while n = 0 gives 4 + 3 / 4 * 4 = 4.
    EXPECT_EQ(o.size(), 4 + (n + 3) / 4 * 4) << "length " << n;
    XdrDecoder d(o.bytes());
    std::string back;
    ASSERT_TRUE(d.getOpaque(back)) << "length " << n;
    EXPECT_EQ(back, std::string(n, 'x'));
    // Reaching the end shows that the padding was consumed too. If it were left behind, the next
    // field would be read from the wrong offset.
    EXPECT_TRUE(d.atEnd());
  }
}

TEST(Xdr, RoundTripsEveryType) {
  XdrEncoder e;
  e.putU32(0xFFFFFFFFu);
  e.putI32(INT32_MIN);
  e.putBool(false);
  e.putString("inst0");
  XdrDecoder d(e.bytes());
  uint32_t u = 0;
  int32_t i = 0;
  // Starts as the opposite of the encoded value, so a getter that succeeds without storing
  // anything is caught.
  bool b = true;
  std::string s;
  // XDR carries no type tags, so the getters must run in the order of the puts; && guarantees that
  // order and stops at the first failure.
  EXPECT_TRUE(d.getU32(u) && d.getI32(i) && d.getBool(b) && d.getString(s));
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(i, INT32_MIN);
  EXPECT_FALSE(b);
  EXPECT_EQ(s, "inst0");
  EXPECT_TRUE(d.atEnd());
}

// One row of the refusal table. The input is raw wire bytes, and `what` selects the getter that
// has to reject them.
struct MalformedXdr {
  const char* name;
  std::string input;
  enum { U32, Bool, Opaque, OpaqueMax4 } what;
};

TEST(Xdr, RefusesMalformedInput) {
  // The two huge lengths aim at the rounding: 0xFFFFFFFD + 3 wraps to 0 in 32 bits, so a bounds
  // check on the padded length alone would let it through. The row with length 5 is complete,
  // padding included, so only the limit of 4 can refuse it.
  const MalformedXdr cases[] = {
      {.name = "empty word", .input = "", .what = MalformedXdr::U32},
      {.name = "three bytes", .input = bytes({0, 0, 1}), .what = MalformedXdr::U32},
      {.name = "boolean 2", .input = word(2), .what = MalformedXdr::Bool},
      {.name = "boolean all ones", .input = word(0xFFFFFFFFu), .what = MalformedXdr::Bool},
      {.name = "opaque beyond input", .input = word(8) + "abcd", .what = MalformedXdr::Opaque},
      {.name = "opaque length 2^32-1", .input = word(0xFFFFFFFFu) + "abcd", .what = MalformedXdr::Opaque},
      {.name = "opaque length 2^32-3", .input = word(0xFFFFFFFDu), .what = MalformedXdr::Opaque},
      {.name = "opaque missing padding", .input = word(3) + "abc", .what = MalformedXdr::Opaque},
      {.name = "opaque above its bound", .input = word(5) + "abcde" + bytes({0, 0, 0}), .what = MalformedXdr::OpaqueMax4},
      {.name = "opaque length truncated", .input = bytes({0, 0}), .what = MalformedXdr::Opaque},
  };
  for (const MalformedXdr& c : cases) {
    // A new decoder for each row, since a failure sticks and would make every later row pass for
    // the wrong reason.
    XdrDecoder d(c.input);
    uint32_t u = 0;
    bool b = false;
    std::string s;
    bool ok = false;
    switch (c.what) {
      case MalformedXdr::U32: ok = d.getU32(u); break;
      case MalformedXdr::Bool: ok = d.getBool(b); break;
      case MalformedXdr::Opaque: ok = d.getOpaque(s); break;
      case MalformedXdr::OpaqueMax4: ok = d.getOpaque(s, 4); break;
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_FALSE(d.ok()) << c.name;
    // A refused opaque must not hand out partial data. For the word and boolean rows this holds
    // trivially, as they never touch the string.
    EXPECT_TRUE(s.empty()) << c.name;
  }
}

TEST(Xdr, FailureIsSticky) {
  // The opaque length is refused; the word after it must not be read as if nothing happened.
  const std::string input = word(100) + word(7);
  XdrDecoder d(input);
  std::string s;
  uint32_t u = 0;
  EXPECT_FALSE(d.getOpaque(s));
  EXPECT_FALSE(d.getU32(u));
  // The second word is intact and would decode as 7, so a value still at 0 shows that the failed
  // decoder left its output alone.
  EXPECT_EQ(u, 0u);
  EXPECT_FALSE(d.ok());
}

TEST(RecordMarking, SplitsIntoFragmentsAndReassembles) {
  const std::string payload = "0123456789";
  // The second argument caps the payload of one fragment. Ten bytes become 4 + 4 + 2, with headers
  // at offsets 0, 8 and 16 and 22 bytes in total.
  const std::string record = encodeRecord(payload, 4);
  // 4 + 4 + 2 payload bytes behind three headers, the last one marked.
  ASSERT_EQ(record.size(), payload.size() + 12);
  EXPECT_EQ(record.substr(0, 4), bytes({0, 0, 0, 4}));
  // The top bit of a header marks the last fragment and the other 31 bits hold its length, so 80
  // 00 00 02 means two final bytes.
  EXPECT_EQ(record.substr(16, 4), bytes({0x80, 0, 0, 2}));
  // Steps of 1 and 3 cut through headers as well as payloads, so the parser has to carry a partial
  // header from one feed to the next. The last step delivers everything at once.
  for (size_t step : {size_t{1}, size_t{3}, record.size()}) {
    RecordParser parser;
    for (size_t at = 0; at < record.size(); at += step) {
      // Keeps the final feed inside the record: with step 3 the last one starts at offset 21 of 22
      // and passes a single byte.
      const size_t n = std::min(step, record.size() - at);
      ASSERT_EQ(parser.feed(record.data() + at, n), RecordParser::State::Ok) << "step " << step;
    }
    ASSERT_TRUE(parser.hasRecord()) << "step " << step;
    EXPECT_EQ(parser.takeRecord(), payload);
    EXPECT_FALSE(parser.hasRecord());
    EXPECT_FALSE(parser.midRecord());
  }
}

TEST(RecordMarking, KeepsRecordsApartInOneFeed) {
  // Three records, the middle one empty and the last split into 2 + 2 + 1 bytes, followed by the
  // first byte of a fourth header.
  const std::string stream = encodeRecord("first") + encodeRecord("") + encodeRecord("third", 2) + "\x80";
  RecordParser parser;
  ASSERT_EQ(parser.feed(stream.data(), stream.size()), RecordParser::State::Ok);
  EXPECT_EQ(parser.takeRecord(), "first");
  EXPECT_TRUE(parser.hasRecord());
  // An empty record still counts as a record and must be queued, not skipped.
  EXPECT_EQ(parser.takeRecord(), "");
  EXPECT_EQ(parser.takeRecord(), "third");
  EXPECT_FALSE(parser.hasRecord());
  // The lone trailing byte is a header that has only begun: nothing to take, yet the stream is not
  // at a record boundary.
  EXPECT_TRUE(parser.midRecord());
}

TEST(RecordMarking, ReusedBufferTakesEachRecordWhole) {
  // Storage cycles between the taker and the parser: a short record after a
  // long one, across feeds, must carry nothing of what went before.
  const std::vector<std::string> payloads = {std::string(300, 'L'), "ab", "", std::string(40, 'x'), "z"};
  RecordParser parser;
  // Starts filled, so the first take must replace the contents and not append to them.
  std::string into = "left over";
  for (const std::string& payload : payloads) {
    // Fragments of at most 7 bytes make the long payload arrive in pieces: 300 bytes take 43
    // fragments, the last holding 6.
    const std::string record = encodeRecord(payload, 7);
    ASSERT_EQ(parser.feed(record.data(), record.size()), RecordParser::State::Ok);
    ASSERT_TRUE(parser.takeRecord(into));
    EXPECT_EQ(into, payload);
  }
  // With two records queued by one feed, giving the buffer back while taking the first must not
  // disturb the second.
  const std::string two = encodeRecord("one") + encodeRecord(std::string(100, 'b'));
  ASSERT_EQ(parser.feed(two.data(), two.size()), RecordParser::State::Ok);
  ASSERT_TRUE(parser.takeRecord(into));
  EXPECT_EQ(into, "one");
  ASSERT_TRUE(parser.takeRecord(into));
  EXPECT_EQ(into, std::string(100, 'b'));
  // With nothing queued, takeRecord returns false and leaves the caller's buffer as it was, which
  // the next line checks.
  EXPECT_FALSE(parser.takeRecord(into));
  EXPECT_EQ(into, std::string(100, 'b'));
}

struct OversizedRecord {
  const char* name;
  std::string input;
  RecordParser::State expected;
};

TEST(RecordMarking, RefusesOversizedFragmentsAndRecordsBeforeAllocating) {
  // In the last row both fragments of 40 fit the limit of 64, but together they make 80. The
  // refusal is due at the second header, since none of that fragment's body is supplied.
  const OversizedRecord cases[] = {
      {.name = "fragment of 2^31-1 bytes", .input = bytes({0xFF, 0xFF, 0xFF, 0xFF}),
       .expected = RecordParser::State::FragmentTooLarge},
      {.name = "fragment one above the limit", .input = word(kLastFragmentBit | 65),
       .expected = RecordParser::State::FragmentTooLarge},
      {.name = "non-last fragments adding up", .input = word(40) + std::string(40, 'a') + word(40),
       .expected = RecordParser::State::RecordTooLarge},
  };
  for (const OversizedRecord& c : cases) {
    // Fragment and record limits are both 64, so the expected state tells which of the two checks
    // fired.
    RecordParser parser(64, 64);
    EXPECT_EQ(parser.feed(c.input.data(), c.input.size()), c.expected) << c.name;
    EXPECT_FALSE(parser.hasRecord()) << c.name;
    // Once failed, more input changes nothing.
    EXPECT_EQ(parser.feed("abcd", 4), c.expected) << c.name;
  }
}

TEST(RpcHeaders, CallRoundTripsAndLeavesArguments) {
  CallHeader h;
  h.xid = 77;
  h.program = kVxi11CoreProgram;
  h.version = kVxi11Version;
  h.procedure = kVxi11CreateLink;
  h.credFlavor = 1;
  // Ten bytes of credentials need two of padding; a decoder that forgot them would find the
  // arguments at the wrong place.
  h.credBody = "unix creds";
  const std::string message = encodeCall(h, word(42));
  XdrDecoder in(message);
  CallHeader back;
  ASSERT_TRUE(decodeCall(in, back));
  EXPECT_EQ(back.xid, 77u);
  EXPECT_EQ(back.program, kVxi11CoreProgram);
  EXPECT_EQ(back.procedure, kVxi11CreateLink);
  EXPECT_EQ(back.credBody, "unix creds");
  uint32_t arg = 0;
  // decodeCall stops right behind the header, so the same decoder goes on to read the arguments. A
  // handler relies on that position.
  EXPECT_TRUE(in.getU32(arg) && arg == 42u && in.atEnd());
  EXPECT_EQ(peekXid(message), 77u);
}

TEST(RpcHeaders, RepliesRoundTripForEveryOutcome) {
  ReplyHeader ok;
  ok.xid = 5;
  ReplyHeader mismatch;
  mismatch.acceptStat = AcceptStat::ProgMismatch;
  mismatch.mismatchLow = 2;
  mismatch.mismatchHigh = 4;
  ReplyHeader denied;
  denied.accepted = false;
  denied.rejectStat = RejectStat::AuthError;
  denied.authStat = 3;
  // Three reply shapes: a plain success, an accepted reply with a version range, and a denial.
  // Each has the same result word appended.
  for (const ReplyHeader& h : {ok, mismatch, denied}) {
    const std::string message = encodeReply(h, word(9));
    XdrDecoder in(message);
    ReplyHeader back;
    ASSERT_TRUE(decodeReply(in, back));
    EXPECT_EQ(back.xid, h.xid);
    EXPECT_EQ(back.accepted, h.accepted);
    // Accepted and denied replies carry different fields on the wire, so the comparison follows
    // the outcome.
    if (h.accepted) {
      EXPECT_EQ(back.acceptStat, h.acceptStat);
      EXPECT_EQ(back.mismatchHigh, h.mismatchHigh);
    } else {
      EXPECT_EQ(back.authStat, h.authStat);
    }
  }
}

TEST(RpcHeaders, RefusesMalformedMessages) {
  const std::string goodReply = encodeReply(ReplyHeader{}, {});
  // Rows are built so that one defect decides. The 401 credential bytes come with full padding to
  // 404, leaving only the 400 limit to refuse them. A call with empty credentials cut at 30 bytes
  // ends inside the credential length, which occupies bytes 28 to 31.
  const struct {
    const char* name;
    std::string message;
    bool isCall;
  } cases[] = {
      {.name = "empty call", .message = "", .isCall = true},
      {.name = "reply given as call", .message = goodReply, .isCall = true},
      {.name = "call cut in the credentials", .message = encodeCall(CallHeader{}, {}).substr(0, 30), .isCall = true},
      {.name = "credentials above 400 bytes",
       .message = word(1) + word(kMsgCall) + word(2) + word(1) + word(1) + word(1) + word(1) + word(401) +
                  std::string(404, 'c'),
       .isCall = true},
      {.name = "empty reply", .message = "", .isCall = false},
      {.name = "call given as reply", .message = encodeCall(CallHeader{}, {}), .isCall = false},
      {.name = "reply status 2", .message = word(1) + word(kMsgReply) + word(2), .isCall = false},
      {.name = "accept status 6", .message = word(1) + word(kMsgReply) + word(0) + word(0) + word(0) + word(6),
       .isCall = false},
      {.name = "mismatch without range", .message = word(1) + word(kMsgReply) + word(0) + word(0) + word(0) + word(2),
       .isCall = false},
      {.name = "reply cut in the verifier", .message = goodReply.substr(0, 14), .isCall = false},
  };
  for (const auto& c : cases) {
    XdrDecoder in(c.message);
    // A message of the wrong direction goes to the decoder that does not expect it, so the message
    // type word has to be checked and not just skipped.
    if (c.isCall) {
      CallHeader h;
      EXPECT_FALSE(decodeCall(in, h)) << c.name;
    } else {
      ReplyHeader h;
      EXPECT_FALSE(decodeReply(in, h)) << c.name;
    }
  }
}

// Every VXI-11 message decodes back to itself, and every shorter prefix fails.
template <typename T, typename Check>
void checkMessage(const char* name, const T& value, Check same) {
  const std::string full = encoded(value);
  XdrDecoder in(full);
  T back;
  // A failed ASSERT leaves only this helper; the calling test carries on with its next message.
  ASSERT_TRUE(decode(in, back)) << name;
  EXPECT_TRUE(in.atEnd()) << name;
  EXPECT_TRUE(same(value, back)) << name;
  // Cuts at every byte, padding included. A docmd response with one data byte takes 4 + 4 + 1 + 3
  // = 12 bytes and so is tried at lengths 0 to 11.
  for (size_t n = 0; n < full.size(); ++n) {
    // The remaining bytes still lie behind the cut in memory, so a decoder that ignored n would
    // succeed and be caught here instead of crashing.
    XdrDecoder cut(full.data(), n);
    T partial;
    EXPECT_FALSE(decode(cut, partial)) << name << " cut at " << n;
  }
}

// Each lambda names the fields it compares. Related fields get different values, so that a decoder
// mixing them up yields a visible difference.
TEST(Vxi11Messages, RoundTripAndRefuseTruncation) {
  checkMessage("create_link parms", Vxi11CreateLinkParms{.clientId = 3, .lockDevice = true, .lockTimeout = 10, .device = "inst0"},
               [](auto& a, auto& b) { return a.clientId == b.clientId && a.lockDevice == b.lockDevice && a.device == b.device; });
  checkMessage("create_link resp", Vxi11CreateLinkResp{.error = 0, .lid = 9, .abortPort = 700, .maxRecvSize = 4096},
               [](auto& a, auto& b) { return a.lid == b.lid && a.abortPort == b.abortPort && a.maxRecvSize == b.maxRecvSize; });
  // If the decoder took the two timeouts in the wrong order, ioTimeout would come back as 3
  // instead of 2.
  checkMessage("device_write parms", Vxi11WriteParms{.lid = 1, .ioTimeout = 2, .lockTimeout = 3, .flags = kVxi11FlagEnd, .data = "*IDN?\n"},
               [](auto& a, auto& b) { return a.flags == b.flags && a.data == b.data && a.ioTimeout == b.ioTimeout; });
  checkMessage("device_write resp", Vxi11WriteResp{.error = 15, .size = 6},
               [](auto& a, auto& b) { return a.error == b.error && a.size == b.size; });
  checkMessage("device_read parms", Vxi11ReadParms{.lid = 1, .requestSize = 512, .ioTimeout = 2, .lockTimeout = 3, .flags = kVxi11FlagTermCharSet, .termChar = '\n'},
               [](auto& a, auto& b) { return a.requestSize == b.requestSize && a.termChar == b.termChar && a.flags == b.flags; });
  checkMessage("device_read resp", Vxi11ReadResp{.error = 0, .reason = kVxi11ReasonEnd, .data = "Orvanta"},
               [](auto& a, auto& b) { return a.reason == b.reason && a.data == b.data; });
  // Here lockTimeout precedes ioTimeout, the reverse of the read and write parameters. Designated
  // initialisers must follow the member order, so the two lists cannot be written alike.
  checkMessage("generic parms", Vxi11GenericParms{.lid = 4, .flags = 1, .lockTimeout = 5, .ioTimeout = 6},
               [](auto& a, auto& b) { return a.lid == b.lid && a.ioTimeout == b.ioTimeout; });
  checkMessage("readstb resp", Vxi11ReadStbResp{.error = 0, .stb = 0x50},
               [](auto& a, auto& b) { return a.stb == b.stb; });
  checkMessage("lock parms", Vxi11LockParms{.lid = 4, .flags = 1, .lockTimeout = 5},
               [](auto& a, auto& b) { return a.lockTimeout == b.lockTimeout; });
  checkMessage("enable_srq parms", Vxi11EnableSrqParms{.lid = 4, .enable = true, .handle = "tvx4"},
               [](auto& a, auto& b) { return a.enable == b.enable && a.handle == b.handle; });
  checkMessage("docmd parms", Vxi11DocmdParms{.lid = 1, .cmd = 0x20000, .networkOrder = true, .dataSize = 2, .dataIn = "ab"},
               [](auto& a, auto& b) { return a.cmd == b.cmd && a.dataIn == b.dataIn; });
  checkMessage("docmd resp", Vxi11DocmdResp{.error = 8, .dataOut = "x"},
               [](auto& a, auto& b) { return a.error == b.error && a.dataOut == b.dataOut; });
  checkMessage("remote func", Vxi11RemoteFunc{.hostAddr = 0x7F000001u, .hostPort = 4000, .progNum = kVxi11InterruptProgram, .progVers = 1},
               [](auto& a, auto& b) { return a.hostAddr == b.hostAddr && a.hostPort == b.hostPort && a.progNum == b.progNum; });
}

TEST(Vxi11Messages, BoundsDeviceNamesAndSrqHandles) {
  // One character over the limit is the shortest name that must be refused; the other fields keep
  // their defaults.
  const std::string name = encoded(Vxi11CreateLinkParms{.device = std::string(kVxi11MaxDeviceName + 1, 'i')});
  XdrDecoder longName(name);
  Vxi11CreateLinkParms link;
  EXPECT_FALSE(decode(longName, link));
  const std::string handle = encoded(Vxi11EnableSrqParms{.handle = std::string(kVxi11MaxSrqHandle + 1, 'h')});
  XdrDecoder longHandle(handle);
  Vxi11EnableSrqParms srq;
  EXPECT_FALSE(decode(longHandle, srq));
}

// The server's dispatcher answers what it can and drops what is not RPC.
class Dispatch : public ::testing::Test {
 protected:
  // Registers versions 1 and 3 of one program and leaves 2 as a gap, which the mismatch test
  // needs. Version 1 returns its argument plus one, so a correct result proves that both arguments
  // and results travel through dispatch.
  Dispatch() {
    server.addProgram(kVxi11CoreProgram, 1, [](RpcRequest& r, XdrDecoder& args, XdrEncoder& out) {
      uint32_t v = 0;
      // Thrown before the arguments are read, so the failure comes from the handler and not from
      // decoding.
      if (r.procedure == 99) throw std::runtime_error("handler failed");
      if (!args.getU32(v)) return AcceptStat::GarbageArgs;
      out.putU32(v + 1);
      return AcceptStat::Success;
    });
    server.addProgram(kVxi11CoreProgram, 3, [](RpcRequest&, XdrDecoder&, XdrEncoder&) { return AcceptStat::Success; });
  }
  // Dispatches one encoded message and decodes the reply header. The optional outputs receive the
  // bytes after the header and whether the server asked for the connection to be dropped.
  ReplyHeader run(const std::string& message, std::string* result = nullptr, bool* dropped = nullptr) {
    RpcRequest request;
    const std::string reply = server.dispatch(message, request);
    if (dropped) *dropped = request.dropConnection;
    ReplyHeader h;
    XdrDecoder in(reply);
    // A dropped message yields no reply. Decoding is then skipped and the returned header keeps
    // its default values.
    if (!reply.empty()) {
      EXPECT_TRUE(decodeReply(in, h));
    }
    if (result) *result = in.rest();
    return h;
  }
  static std::string call(uint32_t rpcVersion, uint32_t program, uint32_t version, uint32_t procedure,
                          const std::string& args) {
    // Builds a call with a fixed xid that the reply must echo. The RPC version is a parameter so
    // that a wrong one can be sent.
    CallHeader h;
    h.xid = 1234;
    h.rpcVersion = rpcVersion;
    h.program = program;
    h.version = version;
    h.procedure = procedure;
    return encodeCall(h, args);
  }
  RpcServer server;
};

TEST_F(Dispatch, AnswersCallsAndReportsEveryFailureKind) {
  std::string result;
  ReplyHeader h = run(call(2, kVxi11CoreProgram, 1, 1, word(41)), &result);
  EXPECT_EQ(h.xid, 1234u);
  EXPECT_EQ(h.acceptStat, AcceptStat::Success);
  EXPECT_EQ(result, word(42));

  // Without arguments the handler's getU32 fails and its own GarbageArgs status becomes the reply.
  EXPECT_EQ(run(call(2, kVxi11CoreProgram, 1, 1, "")).acceptStat, AcceptStat::GarbageArgs);
  EXPECT_EQ(run(call(2, kVxi11CoreProgram, 1, 99, word(1))).acceptStat, AcceptStat::SystemErr);
  EXPECT_EQ(run(call(2, kVxi11AbortProgram, 1, 1, "")).acceptStat, AcceptStat::ProgUnavail);
  // Version 2 lies between the registered ones and is still refused. The reply reports the lowest
  // and highest registered versions, 1 and 3, although the range has a hole.
  h = run(call(2, kVxi11CoreProgram, 2, 1, ""));
  EXPECT_EQ(h.acceptStat, AcceptStat::ProgMismatch);
  EXPECT_EQ(h.mismatchLow, 1u);
  EXPECT_EQ(h.mismatchHigh, 3u);
  // A wrong RPC version is denied outright, unlike the failures above, which are accepted replies
  // with an error status.
  h = run(call(3, kVxi11CoreProgram, 1, 1, ""));
  EXPECT_FALSE(h.accepted);
  EXPECT_EQ(h.rejectStat, RejectStat::RpcMismatch);

  bool dropped = false;
  run("not an rpc message", nullptr, &dropped);
  EXPECT_TRUE(dropped);
}

}  // namespace
