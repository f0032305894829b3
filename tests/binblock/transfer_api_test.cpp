// The two exported file transfers end with the instrument status check: an
// error the instrument raised while handling the transfer is reported by the
// transfer itself, not left for a later call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "block_test_support.h"
#include "instrument.h"
#include "socket_server.h"
#include "tolvanex.h"
#include "vxi11_client.h"
#include "vxi11_server.h"

namespace tvx::binblock_test {
namespace {

ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

std::string ErrorText(ViSession handle) {
  ViStatus code = 0;
  char text[1024] = {};
  tolvanex_GetError(handle, &code, sizeof text, text);
  return Hex(code) + ": " + text;
}

class TransferApi : public testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    std::string error;
    std::string resource;
    if (GetParam() == Link::Socket) {
      socket_ = std::make_unique<emu::SocketServer>(*instrument_, "127.0.0.1", 0);
      ASSERT_TRUE(socket_->start(error)) << error;
      resource = socket_->resourceString();
    } else if (GetParam() == Link::Hislip) {
      hislip_ = std::make_unique<emu::HislipServer>(*instrument_, "127.0.0.1", 0);
      ASSERT_TRUE(hislip_->start(error)) << error;
      resource = hislip_->resourceString();
    } else {
      vxi11_ = std::make_unique<emu::Vxi11Server>(
          *instrument_, "127.0.0.1",
          emu::Vxi11ServerOptions{.registration = emu::Vxi11ServerOptions::Registration::OwnOnPort});
      ASSERT_TRUE(vxi11_->start(error)) << error;
      visa::vxi11SetPortmapperPort(vxi11_->portmapperPort());
      resource = vxi11_->resourceString();
    }
    ASSERT_EQ(tolvanex_InitWithOptions(Text(resource.c_str()), VI_FALSE, VI_FALSE, Text(""), &handle_), VI_SUCCESS)
        << ErrorText(VI_NULL);
  }
  void TearDown() override {
    if (handle_) {
      EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
    }
    if (socket_) socket_->stop();
    if (hislip_) hislip_->stop();
    if (vxi11_) {
      vxi11_->stop();
      visa::vxi11SetPortmapperPort(0);
    }
  }

  std::unique_ptr<emu::Instrument> instrument_ = emu::Instrument::create();
  std::unique_ptr<emu::SocketServer> socket_;
  std::unique_ptr<emu::Vxi11Server> vxi11_;
  std::unique_ptr<emu::HislipServer> hislip_;
  ViSession handle_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Links, TransferApi, testing::Values(Link::Socket, Link::Vxi11, Link::Hislip), LinkName);

TEST_P(TransferApi, AnInstrumentErrorDuringAFileWriteIsReportedByIt) {
  const std::string source = TempPath("source.bin");
  WriteHostFile(source, "content");
  instrument_->script().injectError("MMEM:DATA", -256, "File name not found");
  EXPECT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("a.bin")),
            TOLVANEX_ERROR_INSTRUMENT_STATUS)
      << ErrorText(handle_);
  // The error stays queued for the caller to read.
  ViInt32 code = 0;
  char message[1024] = {};
  ASSERT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << ErrorText(handle_);
  EXPECT_EQ(code, -256) << message;
  std::remove(source.c_str());
}

TEST_P(TransferApi, AnInstrumentErrorDuringAFileReadIsReportedByIt) {
  const std::string source = TempPath("source.bin");
  const std::string back = TempPath("back.bin");
  WriteHostFile(source, "content");
  ASSERT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source.c_str()), Text("a.bin")), VI_SUCCESS)
      << ErrorText(handle_);
  instrument_->script().injectError("MMEM:DATA?", -200, "Execution error");
  const ViStatus status = tolvanex_ReadToFileFromInstrument(handle_, Text("a.bin"), Text(back.c_str()));
  EXPECT_EQ(status, TOLVANEX_ERROR_INSTRUMENT_STATUS) << ErrorText(handle_);
  EXPECT_EQ(ReadHostFile(back), "content");
  std::remove(source.c_str());
  std::remove(back.c_str());
}

// A file the instrument does not have: no block comes, the read ends with the
// VISA timeout, and the instrument's error is there for the next check.
TEST_P(TransferApi, AnInstrumentFileThatDoesNotExist) {
  const std::string back = TempPath("back.bin");
  ASSERT_EQ(tolvanex_SetVISATimeout(handle_, 500), VI_SUCCESS) << ErrorText(handle_);
  EXPECT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("missing.bin"), Text(back.c_str())), VI_ERROR_TMO)
      << ErrorText(handle_);
  EXPECT_EQ(ReadHostFile(back), "");
  ViInt32 opc = 0;
  EXPECT_EQ(tolvanex_QueryOPC(handle_, &opc), TOLVANEX_ERROR_INSTRUMENT_STATUS) << ErrorText(handle_);
  std::remove(back.c_str());
}

}  // namespace
}  // namespace tvx::binblock_test
