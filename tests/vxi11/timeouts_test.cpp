// What the VXI-11 client puts in each core-channel call when driven through
// the VISA operations: io_timeout and lock_timeout from VI_ATTR_TMO_VALUE, the
// END flag from VI_ATTR_SEND_END_EN, the termination character from
// VI_ATTR_TERMCHAR(_EN) and the request size from the read count. A recording
// core channel answers every call correctly and keeps its arguments.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "portmapper.h"
#include "rpc_server.h"
#include "test_helpers.h"
#include "tvx_visa.h"
#include "vxi11_client.h"
#include "vxi11_proto.h"

using namespace tvx;
using namespace tvx::oncrpc;
using tvx::test::hex;

namespace {

// Every CreateLink answer hands out this one link id. The recorder neither stores nor compares the
// id that later calls carry.
constexpr int32_t kLid = 5;

// One decoded call as the core channel saw it. A field the procedure does not carry keeps its
// zero, so for DeviceReadStb `requestSize` and `termChar` mean nothing. For CreateLink `data`
// holds the device name, for DeviceWrite the bytes written.
struct RecordedCall {
  uint32_t procedure = 0;
  uint32_t ioTimeout = 0, lockTimeout = 0, flags = 0, requestSize = 0;
  uint8_t termChar = 0;
  std::string data;
};

// Fixture that runs the client over real loopback sockets: viOpen asks `portmapper_` for the core
// channel's port and then talks to `core_`, whose handler is answer(). A test drives a VISA
// operation on `vi_` and then reads what arrived through last().
class RecordingCore : public ::testing::Test {
 protected:
  void SetUp() override {
    core_.addProgram(kVxi11CoreProgram, kVxi11Version, [this](RpcRequest& r, XdrDecoder& in, XdrEncoder& out) {
      return answer(r.procedure, in, out);
    });
    std::string error;
    // Port 0 lets the system choose a free port, so core_.port() can be registered with the
    // portmapper only after this start.
    ASSERT_TRUE(core_.start("127.0.0.1", 0, error)) << error;
    ASSERT_TRUE(portmapper_.start("127.0.0.1", 0, error)) << error;
    portmapper_.set(PortMapping{.program = kVxi11CoreProgram, .version = kVxi11Version,
                                .protocol = kIpProtoTcp, .port = core_.port()});
    // Has to come before viOpen, which would otherwise look for the portmapper somewhere else than
    // on this test's port.
    visa::vxi11SetPortmapperPort(portmapper_.port());
    ASSERT_EQ(visa::viOpenDefaultRM(&rm_), VI_SUCCESS);
    const ViStatus s = visa::viOpen(rm_, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 0, &vi_);
    ASSERT_EQ(s, VI_SUCCESS) << hex(s);
  }
  // GoogleTest runs this even when an assertion in SetUp failed, so `rm_` may still be VI_NULL.
  // Closing the resource manager also closes the sessions opened through it, and that happens
  // while `core_` still runs so that DestroyLink gets its answer.
  void TearDown() override {
    if (rm_ != VI_NULL) visa::viClose(rm_);
    core_.stop();
    visa::vxi11SetPortmapperPort(0);
  }

  // The last call of `procedure`, or a call with procedure 0.
  RecordedCall last(uint32_t procedure) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Searched from the newest entry back, because the same procedure is recorded again for each
    // timeout or case a test loops over.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
      if (it->procedure == procedure) return *it;
    }
    return {};
  }

  ViSession rm_ = VI_NULL, vi_ = VI_NULL;
  // Atomic because the test body sets it while answer() reads it on the serving side.
  std::atomic<int> createLinkDelayMs_{0};

 private:
  // Decodes the arguments, encodes a successful reply and then records the call. Undecodable
  // arguments and unknown procedures return early and leave no record, so last() finds only calls
  // that were well formed. The record is stored before the function returns, so it is there by the
  // time the client has its reply.
  AcceptStat answer(uint32_t procedure, XdrDecoder& in, XdrEncoder& out) {
    RecordedCall call;
    call.procedure = procedure;
    switch (procedure) {
      case kVxi11CreateLink: {
        Vxi11CreateLinkParms p;
        if (!decode(in, p)) return AcceptStat::GarbageArgs;
        // Sleeps before the mutex is taken, so a slow link does not hold up last().
        std::this_thread::sleep_for(std::chrono::milliseconds(createLinkDelayMs_.load()));
        call.lockTimeout = p.lockTimeout;
        call.data = p.device;
        encode(out, Vxi11CreateLinkResp{.error = kVxi11NoError, .lid = kLid, .abortPort = 0, .maxRecvSize = 4096});
        break;
      }
      case kVxi11DeviceWrite: {
        Vxi11WriteParms p;
        if (!decode(in, p)) return AcceptStat::GarbageArgs;
        call.ioTimeout = p.ioTimeout;
        call.lockTimeout = p.lockTimeout;
        call.flags = p.flags;
        call.data = p.data;
        // Reporting the full size back tells the client that nothing is left to send, so one
        // viWrite stays one recorded call.
        encode(out, Vxi11WriteResp{.error = kVxi11NoError, .size = static_cast<uint32_t>(p.data.size())});
        break;
      }
      case kVxi11DeviceRead: {
        Vxi11ReadParms p;
        if (!decode(in, p)) return AcceptStat::GarbageArgs;
        call.ioTimeout = p.ioTimeout;
        call.lockTimeout = p.lockTimeout;
        call.flags = p.flags;
        call.requestSize = p.requestSize;
        call.termChar = p.termChar;
        Vxi11ReadResp resp;
        // The answer is cut to the requested size: a request for 64 bytes gets both characters and
        // the END reason, a request for 1 gets "1" and the request-count reason.
        resp.data = std::string("1\n").substr(0, p.requestSize);
        resp.reason = resp.data.size() == 2 ? kVxi11ReasonEnd : kVxi11ReasonReqCnt;
        encode(out, resp);
        break;
      }
      // Both procedures take the same generic parameters. Their replies differ: the status byte
      // follows the error code for DeviceReadStb, while DeviceClear returns the error code alone.
      case kVxi11DeviceReadStb:
      case kVxi11DeviceClear: {
        Vxi11GenericParms p;
        if (!decode(in, p)) return AcceptStat::GarbageArgs;
        call.ioTimeout = p.ioTimeout;
        call.lockTimeout = p.lockTimeout;
        call.flags = p.flags;
        if (procedure == kVxi11DeviceReadStb) {
          encode(out, Vxi11ReadStbResp{.error = kVxi11NoError, .stb = 0x42});
        } else {
          out.putI32(kVxi11NoError);
        }
        break;
      }
      case kVxi11DestroyLink:
        out.putI32(kVxi11NoError);
        break;
      default:
        return AcceptStat::ProcUnavail;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    return AcceptStat::Success;
  }

  RpcServer core_;
  emu::Portmapper portmapper_;
  std::mutex mutex_;
  std::vector<RecordedCall> calls_;
};

ViStatus write(ViSession vi, const std::string& text) {
  ViUInt32 written = 0;
  return visa::viWrite(vi, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()), &written);
}

ViStatus read(ViSession vi, ViUInt32 count) {
  // The extra byte keeps the vector non-empty, so data() points at real storage even for a count
  // of 0.
  std::vector<ViByte> buffer(count + 1);
  ViUInt32 got = 0;
  return visa::viRead(vi, buffer.data(), count, &got);
}

// Turns a wrong status byte into VI_ERROR_IO, so callers that look at the status alone also notice
// a damaged value. 0x42 is what answer() sends; any status other than VI_SUCCESS passes through
// unchanged.
ViStatus readStb(ViSession vi) {
  ViUInt16 stb = 0;
  const ViStatus s = visa::viReadSTB(vi, &stb);
  return s == VI_SUCCESS && stb != 0x42 ? VI_ERROR_IO : s;
}

// Pairs a VISA call with the core-channel procedure it must cause, so one loop can check the
// timeouts of all of them.
struct Operation {
  const char* name;
  uint32_t procedure;
  std::function<ViStatus(ViSession)> run;
};

const Operation kOperations[] = {
    {.name = "viWrite", .procedure = kVxi11DeviceWrite, .run = [](ViSession vi) { return write(vi, "*CLS\n"); }},
    {.name = "viRead", .procedure = kVxi11DeviceRead, .run = [](ViSession vi) { return read(vi, 64); }},
    {.name = "viReadSTB", .procedure = kVxi11DeviceReadStb, .run = readStb},
    {.name = "viClear", .procedure = kVxi11DeviceClear, .run = visa::viClear},
};

// Runs each operation with two finite timeouts and then with none. With 3000 the recorded values
// may lie between 1000 and 3000, with 25000 between 23000 and 25000. The slack must stay below the
// smallest timeout, since the unsigned subtraction would wrap.
TEST_F(RecordingCore, IoAndLockTimeoutsFollowTheTimeoutValue) {
  // The time already spent inside one operation comes off what the device is given.
  constexpr uint32_t kSlackMs = 2000;
  for (const ViUInt32 timeout : {ViUInt32{3000}, ViUInt32{25000}}) {
    ASSERT_EQ(visa::viSetAttribute(vi_, VI_ATTR_TMO_VALUE, timeout), VI_SUCCESS);
    for (const Operation& op : kOperations) {
      SCOPED_TRACE(std::string(op.name) + " with timeout " + std::to_string(timeout));
      const ViStatus s = op.run(vi_);
      ASSERT_GE(s, VI_SUCCESS) << hex(s);
      const RecordedCall call = last(op.procedure);
      // last() returns procedure 0 when nothing was recorded, so this separates a call that never
      // arrived from one with wrong timeouts.
      ASSERT_EQ(call.procedure, op.procedure);
      EXPECT_LE(call.ioTimeout, timeout);
      EXPECT_GE(call.ioTimeout, timeout - kSlackMs);
      EXPECT_LE(call.lockTimeout, timeout);
      EXPECT_GE(call.lockTimeout, timeout - kSlackMs);
    }
  }
  ASSERT_EQ(visa::viSetAttribute(vi_, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(std::string(op.name) + " without a time limit");
    ASSERT_GE(op.run(vi_), VI_SUCCESS);
    // Without a limit there is nothing to deduct elapsed time from, so the value must arrive
    // exactly as set.
    EXPECT_EQ(last(op.procedure).ioTimeout, VI_TMO_INFINITE);
  }
}

// The first write relies on the session's initial setting, in which END is sent; the attribute is
// switched off only afterwards.
TEST_F(RecordingCore, WritesCarryEndOnlyWhenSendEndIsOn) {
  ASSERT_EQ(write(vi_, "*CLS\n"), VI_SUCCESS);
  EXPECT_EQ(last(kVxi11DeviceWrite).flags & kVxi11FlagEnd, kVxi11FlagEnd);
  EXPECT_EQ(last(kVxi11DeviceWrite).data, "*CLS\n");
  ASSERT_EQ(visa::viSetAttribute(vi_, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
  ASSERT_EQ(write(vi_, "*CLS"), VI_SUCCESS);
  EXPECT_EQ(last(kVxi11DeviceWrite).flags & kVxi11FlagEnd, 0u);
}

TEST_F(RecordingCore, ReadsAskForTheCountAndTheTerminationCharacter) {
  struct Case {
    const char* name;
    ViBoolean termCharEnabled;
    ViUInt8 termChar;
    ViUInt32 count;
  };
  const Case cases[] = {
      {.name = "no term char", .termCharEnabled = VI_FALSE, .termChar = '\n', .count = 100},
      {.name = "line feed", .termCharEnabled = VI_TRUE, .termChar = '\n', .count = 4000},
      {.name = "comma", .termCharEnabled = VI_TRUE, .termChar = ',', .count = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, c.termCharEnabled), VI_SUCCESS);
    ASSERT_EQ(visa::viSetAttribute(vi_, VI_ATTR_TERMCHAR, c.termChar), VI_SUCCESS);
    // Success codes are zero or positive, and the case with count 1 ends because the count is
    // reached, so the check cannot demand VI_SUCCESS itself.
    ASSERT_GE(read(vi_, c.count), VI_SUCCESS);
    const RecordedCall call = last(kVxi11DeviceRead);
    // last() gives the final request, so a count split over several DeviceRead calls would fail
    // here too.
    EXPECT_EQ(call.requestSize, c.count);
    EXPECT_EQ((call.flags & kVxi11FlagTermCharSet) != 0, c.termCharEnabled == VI_TRUE);
    // With the flag clear the character has no meaning in the call, so its value is left
    // unchecked.
    if (c.termCharEnabled) {
      EXPECT_EQ(call.termChar, c.termChar);
    }
  }
}

// The driver opens with an open timeout of 0: a device that takes a moment to
// create its link must still be reached.
TEST_F(RecordingCore, AnOpenTimeoutOfZeroStillWaitsForASlowLink) {
  // Set after SetUp has opened `vi_`, so the delay hits only the second link. The fixture is built
  // anew for each test, which brings the delay back to 0.
  createLinkDelayMs_ = 1500;
  ViSession other = VI_NULL;
  const ViStatus s = visa::viOpen(rm_, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 0, &other);
  EXPECT_EQ(s, VI_SUCCESS) << hex(s);
  // `other` names a session only when the open succeeded.
  if (s == VI_SUCCESS) {
    EXPECT_EQ(visa::viClose(other), VI_SUCCESS);
  }
}

}  // namespace
