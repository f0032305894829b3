// The two exported file transfers end with the instrument status check: an
// error the instrument raised while handling the transfer is reported by the
// transfer itself, not left for a later call.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host_files.h"
#include "instrument.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

using TransferApi = LinkSession;

INSTANTIATE_TEST_SUITE_P(Links, TransferApi, testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

TEST_P(TransferApi, AnInstrumentErrorDuringAFileWriteIsReportedByIt) {
  const std::string source = TempPath("source.bin");
  WriteHostFile(source, "content");
  instrument_->script().injectError("MMEM:DATA", -256, "File name not found");
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("a.bin")),
            TOLVANEX_ERROR_INSTRUMENT_STATUS)
      << Error();
  // The error stays queued for the caller to read.
  ViInt32 code = 0;
  char message[1024] = {};
  ASSERT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << Error();
  EXPECT_EQ(code, -256) << message;
  std::remove(source.c_str());
}

TEST_P(TransferApi, AnInstrumentErrorDuringAFileReadIsReportedByIt) {
  const std::string source = TempPath("source.bin");
  const std::string back = TempPath("back.bin");
  WriteHostFile(source, "content");
  ASSERT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("a.bin")), VI_SUCCESS)
      << Error();
  instrument_->script().injectError("MMEM:DATA?", -200, "Execution error");
  const ViStatus status = tolvanex_ReadToFileFromInstrument(handle_, Text("a.bin"), Text(back.c_str()));
  EXPECT_EQ(status, TOLVANEX_ERROR_INSTRUMENT_STATUS) << Error();
  EXPECT_EQ(ReadHostFile(back), "content");
  std::remove(source.c_str());
  std::remove(back.c_str());
}

// A file the instrument does not have: no block comes, the read ends with the
// VISA timeout, and the instrument's error is there for the next check.
TEST_P(TransferApi, AnInstrumentFileThatDoesNotExist) {
  const std::string back = TempPath("back.bin");
  ASSERT_EQ(tolvanex_SetVISATimeout(handle_, 500), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("missing.bin"), Text(back.c_str())), VI_ERROR_TMO)
      << Error();
  EXPECT_EQ(ReadHostFile(back), "");
  ViInt32 opc = 0;
  EXPECT_EQ(tolvanex_QueryOPC(handle_, &opc), TOLVANEX_ERROR_INSTRUMENT_STATUS) << Error();
  std::remove(back.c_str());
}

}  // namespace
}  // namespace tvx::test
