// Sessions and transport primitives over loopback against the emulated
// instrument, on a raw socket and on VXI-11.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_test_support.h"
#include "instrument.h"
#include "io_primitives.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace {

using tvx::coretest::ErrorOf;
namespace emu = tvx::emu;

using OverEmulator = tvx::test::LinkSession;
using tvx::test::Link;

// Runs once per transport. A raw socket has no END indicator, so its reads do not stop on one and
// its writes are made to finish with a line feed; VXI-11 is set the other way round.
TEST_P(OverEmulator, TheSessionIsPreparedForItsInterface) {
  bool socket = GetParam() == Link::RawSocket;
  EXPECT_EQ(session().interfaceKind, socket ? ZR_INTF_SOCKET : ZR_INTF_VXI11);
  EXPECT_EQ(session().endTerminatesReads, socket ? VI_FALSE : VI_TRUE);
  EXPECT_EQ(session().assureWriteWithLf, socket ? VI_TRUE : VI_FALSE);
  EXPECT_FALSE(ZrCoreInt_IsSimulated(handle_));
  ViUInt32 timeout = 0;
  EXPECT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 15000u);
}

TEST_P(OverEmulator, ALongCommandArrivesWhole) {
  // The 22 are the 21 characters up to and including the opening quote plus the closing quote: 21
  // + 4978 + 1 = 5000.
  std::string command = "CONF:DATA:CONT:NOTE '" + std::string(5000 - 22, 'x') + "'";
  ASSERT_EQ(command.size(), 5000u);
  ASSERT_EQ(ZrCore_Write(handle_, command.c_str()), VI_SUCCESS) << ErrorOf(handle_);
  // Waiting for the answer to *OPC? gives the instrument time to take in the long command before
  // its received commands are counted. One exact match means it was neither split, cut nor
  // repeated.
  ASSERT_EQ(ZrCore_Write(handle_, "*OPC?"), VI_SUCCESS);
  std::string text;
  ViInt64 count = 0;
  ASSERT_EQ(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, text, count), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(text, "1\n");
  EXPECT_EQ(CountReceived(command), 1u);
}

TEST_P(OverEmulator, ResponsesOfUnknownLength) {
  ASSERT_EQ(ZrCore_Write(handle_, "*IDN?"), VI_SUCCESS);
  std::string text;
  ViInt64 count = 0;
  ASSERT_EQ(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, text, count), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(text, "Orvanta,VQM,123456/789,1.23\n");
  // The count includes the line feed that ends the answer.
  EXPECT_EQ(count, static_cast<ViInt64>(text.size()));

  // The segment size lies below the answer's length, at zero and above it, and must not change the
  // result. Each time 70000 characters and the line feed arrive, 70001 in all.
  for (ViInt32 segment : {512, 0, 100000}) {
    session().ioSegmentSize = segment;
    instrument_->script().answerRepeat("SENS:DATA:MEAS:BIG?", 70000, 'r');
    ASSERT_EQ(ZrCore_Write(handle_, "SENS:DATA:MEAS:BIG?"), VI_SUCCESS);
    ASSERT_EQ(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, text, count), VI_SUCCESS)
        << "segment " << segment << ": " << ErrorOf(handle_);
    EXPECT_EQ(count, 70001) << segment;
    EXPECT_EQ(text, std::string(70000, 'r') + "\n") << segment;
  }
}

TEST_P(OverEmulator, ATimeoutNamesTheReadAndTheVisaTimeout) {
  instrument_->script().neverAnswer("SENS:DATA:MEAS:SILENT?");
  // The short timeout keeps the test quick, and its value has to reappear in the message below.
  ASSERT_EQ(ZrCore_SetVisaTimeout(handle_, 300), VI_SUCCESS);
  ASSERT_EQ(ZrCore_Write(handle_, "SENS:DATA:MEAS:SILENT?"), VI_SUCCESS);
  char buffer[64];
  ViInt32 received = 0;
  // The first recorded error wins, so an earlier one would hide the read's message.
  ZrCore_ClearErrorInfo(handle_);
  EXPECT_EQ(ZrCoreInt_Read(handle_, VI_TRUE, sizeof buffer, buffer, &received), VI_ERROR_TMO);
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle_),
            "ZrCoreInt_Read VISA Read resulted in timeout. This usually means the instrument is not responding to a "
            "query. Current VISA timeout is set to 300 ms. You can change it with tolvanex_SetVISATimeout.");
  // Reported without a clear in between, as a caller higher up would do after the read has already
  // failed. The read's more precise message must stay; rfind from position 0 tests for it as a
  // prefix.
  ZrCore_ReportVisaError(handle_, VI_ERROR_TMO, "Query", "SENS:DATA:MEAS:SILENT?");
  EXPECT_EQ(tvx::coretest::ElaborationOf(handle_).rfind("ZrCoreInt_Read VISA Read", 0), 0u)
      << "a second timeout of the same call replaced the first message";
  // With the set empty, the same report is recorded and names the command that got no answer.
  ZrCore_ClearErrorInfo(handle_);
  ZrCore_ReportVisaError(handle_, VI_ERROR_TMO, "Query", "SENS:DATA:MEAS:SILENT?");
  EXPECT_NE(tvx::coretest::ElaborationOf(handle_).find("Sent command: \"SENS:DATA:MEAS:SILENT?\"."), std::string::npos);
  EXPECT_EQ(ZrCore_DeviceClear(handle_), VI_SUCCESS);
}

TEST_P(OverEmulator, CloseEndsTheConnectionAndTheHandle) {
  // The copy keeps the old value for the calls after the close, while handle_ is zeroed so that it
  // no longer names a closed session.
  ViSession handle = handle_;
  EXPECT_EQ(tolvanex_close(handle), VI_SUCCESS);
  handle_ = 0;
  EXPECT_EQ(tolvanex_close(handle), ZR_ERROR_INVALID_SESSION);
  EXPECT_EQ(ZrCore_Write(handle, "*RST"), ZR_ERROR_INVALID_SESSION);
}

TEST_P(OverEmulator, AnEndedResponseIsWholeWhateverItsLength) {
  // Only VXI-11 marks the end of an answer without its line feed.
  if (GetParam() != Link::Vxi11) {
    GTEST_SKIP() << "a raw socket has no END indicator";
  }
  // The sizes lie just below, at and just above 1024, and at five times 1024. An answer that ends
  // exactly on such a multiple must be returned whole, not taken for one with more to follow.
  for (size_t size : {1023, 1024, 1025, 5120}) {
    SCOPED_TRACE(size);
    instrument_->script().answerRaw("SENS:DATA:MEAS:RAW?", std::string(size, 'r'));
    ASSERT_EQ(ZrCore_Write(handle_, "SENS:DATA:MEAS:RAW?"), VI_SUCCESS);
    std::string text;
    ViInt64 count = 0;
    ASSERT_EQ(ZrCore_ReadViStringUnknownLength(handle_, VI_TRUE, text, count), VI_SUCCESS) << ErrorOf(handle_);
    // The count equals the size sent, so no line feed was added to the answer or expected from it.
    EXPECT_EQ(count, static_cast<ViInt64>(size));
    EXPECT_EQ(text, std::string(size, 'r'));
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, OverEmulator, ::testing::Values(Link::RawSocket, Link::Vxi11),
                         tvx::test::LinkName);

}  // namespace
