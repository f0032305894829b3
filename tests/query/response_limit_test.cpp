// Responses larger than the session's maximum response size: a text answer
// without a line feed, an indefinite block that never ends, a definite block
// announcing too much, and a flush of endless junk. Each ends with the limit's
// error at the limit, without holding more than about the limit in memory,
// and the session answers again after a device clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "binblock.h"
#include "unit_session.h"
#include "io_primitives.h"
#include "os_memory.h"
#include "query.h"
#include "status.h"
#include "status_check.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

constexpr uint64_t kMB = 1000 * 1000;
constexpr ViInt64 kMiB = 1 << 20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators copy on realloc and keep freed memory quarantined.
constexpr bool kRssIsMeaningful = false;
#else
constexpr bool kRssIsMeaningful = true;
#endif

// The peak resident size of this process in KiB; -1 when it cannot be read.
long PeakRssKb() { return tvx::os::peakResidentKb(); }
// The same after resetting the peak to the current size; -1 where the system
// cannot reset it, as a whole-life peak says nothing about one call's growth.
long ResetPeakRssKb() { return tvx::os::resetPeakResident() ? PeakRssKb() : -1; }

class ResponseLimit : public LinkSession {
 protected:
  // The call must fail with the limit's error, its growth of the peak RSS must
  // stay within the limit and a margin, and a device clear must make the
  // session answer "*IDN?" again.
  void ExpectRefused(const std::function<ViStatus()>& call, ViInt64 limit, const char* shown) {
    const long before = ResetPeakRssKb();
    EXPECT_EQ(call(), ZR_ERROR_DATA_TOO_LONG) << ErrorOf(handle_);
    const long after = PeakRssKb();
    EXPECT_NE(ElaborationOf(handle_).find(shown), std::string::npos) << ElaborationOf(handle_);
    EXPECT_NE(ElaborationOf(handle_).find("MaxResponseSize"), std::string::npos) << ElaborationOf(handle_);
    if (kRssIsMeaningful && before > 0 && after > 0) {
      const long margin = 32 * 1024;  // KiB: the emulator's pieces, socket buffers, the allocator
      EXPECT_LT(after - before, limit / 1024 + margin) << "peak RSS grew by " << (after - before) << " KiB";
    }
    ASSERT_EQ(tolvanex_ClearStatus(handle_), VI_SUCCESS) << ErrorOf(handle_);
    std::string idn;
    ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "*IDN?", idn), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_EQ(idn, "Orvanta,VQM,123456/789,1.23");
  }
};

TEST_P(ResponseLimit, ATextAnswerWithoutLineFeedStopsAtTheLimit) {
  // Over a raw socket nothing stops the instrument: the device clear reads the
  // rest away, which must itself fit the limit. Over VXI-11 the device clear
  // ends the answer, so a small limit shows the bound.
  const ViInt64 limit = GetParam() == Link::RawSocket ? kZrMaxResponseSizeDefault : 64 * kMiB;
  Reopen("MaxResponseSize=" + std::to_string(limit));
  script().answerRepeat("HUGE?", 512 * kMB);
  std::string response = "stale";
  ExpectRefused([&] { return ZrCore_QueryViStringUnknownLength(handle_, "HUGE?", response); }, limit,
                ("maximum response size of " + std::to_string(limit) + " bytes").c_str());
  EXPECT_TRUE(response.empty());
}

TEST_P(ResponseLimit, AnEndlessIndefiniteBlockStopsAtTheLimit) {
  if (GetParam() == Link::RawSocket) GTEST_SKIP() << "indefinite blocks need END framing";
  const ViInt64 limit = 32 * kMiB;
  Reopen("MaxResponseSize=" + std::to_string(limit));
  script().answerRepeatAfter("BLOCK?", "#0", UINT64_MAX / 2, 'B');
  ExpectRefused(
      [&] {
        ZrBuffer data;
        ViInt64 length = 0;
        const ViStatus status = ZrCore_Write(handle_, "BLOCK?");
        return status < 0 ? status : ReadBinaryDataBlock(handle_, VI_TRUE, nullptr, data, length);
      },
      limit, "maximum response size of 33554432 bytes");
}

TEST_P(ResponseLimit, ADefiniteBlockOverTheLimitIsRefusedByItsHeader) {
  Reopen("MaxResponseSize=1000000");
  // Over a raw socket the device clear reads the refused block away by its length.
  script().answerRepeat("BLOCK?", 1000010, 'B', true);
  ExpectRefused(
      [&] {
        ZrBuffer data;
        ViInt64 length = 0;
        const ViStatus status = ZrCore_Write(handle_, "BLOCK?");
        return status < 0 ? status : ReadBinaryDataBlock(handle_, VI_TRUE, nullptr, data, length);
      },
      1000000, "block of 1000010 bytes");
  // A block of the limit is read whole.
  script().answerRepeat("BLOCK?", 1000000, 'B', true);
  ZrBuffer data;
  ViInt64 length = 0;
  ASSERT_EQ(ZrCore_Write(handle_, "BLOCK?"), VI_SUCCESS);
  EXPECT_EQ(ReadBinaryDataBlock(handle_, VI_TRUE, nullptr, data, length), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(length, 1000000);
}

TEST_P(ResponseLimit, AnAnswerOfExactlyTheLimitIsWhole) {
  Reopen("MaxResponseSize=100000");
  // 99999 bytes and the line feed.
  script().answerRepeat("FULL?", 99999);
  std::string response;
  ASSERT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "FULL?", response), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(response.size(), 99999u);
  script().answerRepeat("FULL?", 100000);
  EXPECT_EQ(ZrCore_QueryViStringUnknownLength(handle_, "FULL?", response), ZR_ERROR_DATA_TOO_LONG);
}

TEST_P(ResponseLimit, AFlushOfEndlessJunkStopsAtTheLimit) {
  Reopen("MaxResponseSize=1000000");
  script().answerRepeat("JUNK?", UINT64_MAX / 2, 'J');
  ASSERT_EQ(ZrCore_Write(handle_, "JUNK?"), VI_SUCCESS);
  EXPECT_EQ(FlushJunkData(handle_, VI_TRUE), ZR_ERROR_DATA_TOO_LONG) << ErrorOf(handle_);
  EXPECT_NE(ElaborationOf(handle_).find("FlushJunkData"), std::string::npos) << ElaborationOf(handle_);
}

INSTANTIATE_TEST_SUITE_P(Transports, ResponseLimit, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

}  // namespace
}  // namespace tvx::test
