// The driver on the emulator through a VISA library it loads instead of its
// built-in layer (our standalone libtvxvisa), the failures of libraries that
// cannot be used, and why an open failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "errors.h"
#include "host_files.h"
#include "opc.h"
#include "os_environment.h"
#include "oncrpc/net.h"
#include "status.h"
#include "tolvanex.h"
#include "tvx_visa.h"
#include "unit_session.h"
#include "visa_library.h"
#include "vxi11_server.h"

namespace tvx::test {
namespace {

// Checks the driver when its VISA calls go to a library loaded at run time, and what it reports
// when that library, its trace file or the resource cannot be used. The fixture's tests reopen the
// emulator session with options that name the library and a trace file; they then compare what the
// emulator received with what the trace recorded. The remaining tests need no emulator: they start
// sessions that must fail and read the error text kept for the process, as no session exists to
// hold it. Strings passed through the cast helper must outlive the call that uses them.
ViChar* Text(const std::string& text) { return const_cast<ViChar*>(text.c_str()); }

// Reads the error stored under VI_NULL, where a failed start leaves its message because it returns
// no handle. The two status codes are fetched and dropped; only the text is of interest.
std::string ProcessError() {
  ViStatus primary = 0, secondary = 0;
  std::string elaboration;
  ZrCoreInt_PeekErrorInfo(VI_NULL, &primary, &secondary, &elaboration);
  return elaboration;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LoadedLibrary : public LinkSession {
 protected:
  void SetUp() override {
    LinkSession::SetUp();
    if (GetParam() == Link::Vxi11) {
      // The emulator's portmapper listens on a port of its own, and the environment is how the
      // VISA layer learns which.
      tvx::os::setEnvironment("TVX_VISA_PORTMAPPER_PORT", std::to_string(link_->portmapperPort()).c_str());
    }
  }
  void TearDown() override {
    LinkSession::TearDown();
    // The environment belongs to the process and outlives the fixture, so the variable is taken
    // back before other tests run.
    tvx::os::setEnvironment("TVX_VISA_PORTMAPPER_PORT", nullptr);
    std::remove(trace_.c_str());
  }
  // The session through the standalone library, traced.
  void OpenThroughLibrary(const std::string& more = "") {
    Reopen("VisaLibrary=" TVX_VISA_LIBRARY_PATH ",VisaTrace=" + trace_ + more);
  }
  std::string trace_ = TempPath("trace.txt");
};

INSTANTIATE_TEST_SUITE_P(Transports, LoadedLibrary, testing::Values(Link::RawSocket, Link::Vxi11),
                         LinkName);

TEST_P(LoadedLibrary, EveryOperationGoesThroughTheLoadedLibrary) {
  OpenThroughLibrary();
  // Different function addresses prove that the session did not fall back to the built-in layer.
  EXPECT_NE(session().visa.functions().viWrite, ZrCoreInt_BuiltInVisa().viWrite);
  // The built-in layer has never heard of this session: its handle is the other library's.
  ViUInt32 timeout = 0;
  EXPECT_EQ(tvx::visa::viGetAttribute(handle_, VI_ATTR_TMO_VALUE, &timeout), VI_ERROR_INV_OBJECT);

  ASSERT_EQ(tolvanex_ConfigureDNSType(handle_, 1, 3), VI_SUCCESS) << ErrorOf(handle_);
  Sync();
  EXPECT_EQ(CountReceived("CONF:DATA:CONT:DNS:SEC:STYP FOR"), 1u);

  // Starts at -1, so a 0 afterwards must have come from the query.
  ViInt32 code = -1;
  ViChar message[256] = {};
  ASSERT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(code, 0) << message;

  // A binary block each way.
  const std::string source = TempPath("source.bin"), back = TempPath("back.bin");
  std::string content(3000, '\0');
  // Because 7 is odd, the products run through all 256 byte values before they repeat: index 37
  // gives 259, stored as 3. The block therefore holds zero bytes, line feeds and quotes, which
  // would break a transfer that treats it as text.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteHostFile(source, content);
  ASSERT_EQ(tolvanex_WriteFromFileToInstrument(handle_, Text(source), Text("a.bin")), VI_SUCCESS) << ErrorOf(handle_);
  ASSERT_EQ(tolvanex_ReadToFileFromInstrument(handle_, Text("a.bin"), Text(back)), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(ReadHostFile(back), content);
  std::remove(source.c_str());
  std::remove(back.c_str());

  const std::string trace = ReadHostFile(trace_);
  EXPECT_TRUE(Contains(trace, "viWrite(vi=" + std::to_string(handle_))) << trace.substr(0, 2000);
  // The quotation marks at both ends make the match cover the whole data, not just a part. Where
  // messages have no end signal, the line feed that was sent appears in the trace as a backslash
  // and an n.
  const std::string sent = std::string("\"CONF:DATA:CONT:DNS:SEC:STYP FOR") + (endMode() ? "" : "\\n") + "\"";
  EXPECT_TRUE(Contains(trace, sent)) << trace.substr(0, 2000);
}

TEST_P(LoadedLibrary, ServiceRequestOpcWaitUsesTheLibrarysEvents) {
  OpenThroughLibrary(",OpcWaitMode=ServiceRequest");
  script().completeAfter("SLOW", 500);
  ASSERT_EQ(ZrCore_WriteCommandWithOpc(handle_, "SLOW", 30000), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(CountReceived("SLOW;*OPC"), 1u);
  const std::string trace = ReadHostFile(trace_);
  // Service requests exist on VXI-11 only; line-feed interfaces poll the status byte.
  EXPECT_EQ(Contains(trace, "viEnableEvent(vi="), endMode()) << trace;
  EXPECT_EQ(Contains(trace, "viWaitOnEvent(vi="), endMode()) << trace;
  if (endMode()) {
    EXPECT_TRUE(Contains(trace, "viReadSTB(vi=")) << trace;
  }
}

TEST(OpenFailures, BothLibrariesSayWhyAnOpenFailed) {
  oncrpc::Socket probe;
  uint16_t freePort = 0;
  std::string error;
  ASSERT_TRUE(oncrpc::listenTcp("127.0.0.1", 0, probe, freePort, error)) << error;
  probe.reset();
  const std::string refused = "TCPIP0::127.0.0.1::" + std::to_string(freePort) + "::SOCKET";
  // Empty options select the built-in layer; the second pass loads the standalone library. Both
  // must give the same status and the same wording.
  for (const char* options : {"", "VisaLibrary=" TVX_VISA_LIBRARY_PATH}) {
    SCOPED_TRACE(options);
    ViSession handle = 0;
    EXPECT_EQ(tolvanex_InitWithOptions(Text(refused), VI_FALSE, VI_FALSE, Text(options), &handle),
              VI_ERROR_RSRC_NFOUND);
    const std::string text = ProcessError();
    // Finding the text at position 0 means that the message starts with it; what follows is
    // checked piece by piece below.
    EXPECT_EQ(text.rfind("VISA Open error: The entered resource name '" + refused + "' is invalid or not found.", 0),
              0u)
        << text;
    EXPECT_TRUE(Contains(text, " VI_ERROR_RSRC_NFOUND: ")) << text;
    EXPECT_TRUE(Contains(text, "refused")) << text;
    EXPECT_EQ(tolvanex_InitWithOptions(Text("GPIB0::7::INSTR"), VI_FALSE, VI_FALSE, Text(options), &handle),
              VI_ERROR_RSRC_NFOUND);
    EXPECT_TRUE(Contains(ProcessError(), "no GPIB interface driver")) << ProcessError();
  }
}

TEST(UnusableLibraries, InitFailsNamingTheLibraryAndWhatIsMissing) {
  struct Case {
    std::string options;
    ViStatus status;
    std::string message;
  };
  // The directory does not exist, so the trace file cannot be created in it.
  const std::string noDirectory = testing::TempDir() + "tvx-no-such-directory/trace.txt";
  // The partial library does export viOpenDefaultRM and viOpen, so loading it works and the
  // message must name viClose as the function it lacks.
  const Case cases[] = {
      {"VisaLibrary=/nonexistent/libnovisa.so", VI_ERROR_LIBRARY_NFOUND,
       "The VISA library '/nonexistent/libnovisa.so' cannot be loaded: "},
      {"VisaLibrary=" TVX_PARTIAL_VISA_PATH, VI_ERROR_LIBRARY_NFOUND,
       "The VISA library '" TVX_PARTIAL_VISA_PATH "' has no function 'viClose'."},
      {"VisaTrace=" + noDirectory, ZR_ERROR_CANNOT_OPEN_FILE,
       "The VISA trace file '" + noDirectory + "' cannot be opened: No such file or directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Starts at 7 to show that a failed start sets the handle to 0.
    ViSession handle = 7;
    EXPECT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::127.0.0.1::1::SOCKET"), VI_FALSE, VI_FALSE, Text(c.options),
                                       &handle),
              c.status);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(ProcessError().rfind(c.message, 0), 0u) << ProcessError();
    // A simulated session calls no VISA: the same tokens do not stop it.
    ASSERT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::127.0.0.1::1::SOCKET"), VI_FALSE, VI_FALSE,
                                       Text("Simulate=1," + c.options), &handle),
              VI_SUCCESS);
    // Closes the simulated session before the next row starts another one.
    tolvanex_close(handle);
  }
}

}  // namespace
}  // namespace tvx::test
