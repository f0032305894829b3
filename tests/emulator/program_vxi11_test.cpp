// The program with VXI-11 on, as users start it: registered with the
// portmapper on port 111 and reachable by resource name alone.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"
#include "tvx_visa.h"
#include "vxi11_client.h"

namespace tvx::emu::test {
namespace {

// Unlike the raw socket, whose port is picked freely, VXI-11 is found through the portmapper's
// fixed port, so this test depends on the machine it runs on.
TEST(ProgramVxi11, ReadyLineNamesBothResourcesAndVxi11Answers) {
  Program program({"--socket-port", "0"});
  const std::string ready = program.readLine();
  ASSERT_NE(socketPortOf(ready), 0) << ready;
  ASSERT_NE(ready.find(" TCPIP0::127.0.0.1::inst0::INSTR"), std::string::npos)
      << ready << " (VXI-11 needs port 111: root or a running rpcbind)";

  visa::vxi11SetPortmapperPort(0);
  ViSession rm = VI_NULL, vi = VI_NULL;
  ASSERT_EQ(visa::viOpenDefaultRM(&rm), VI_SUCCESS);
  ASSERT_EQ(visa::viOpen(rm, "TCPIP0::127.0.0.1::inst0::INSTR", VI_NULL, 0, &vi), VI_SUCCESS);
  visa::viSetAttribute(vi, VI_ATTR_TMO_VALUE, 10000);
  const std::string query = "*IDN?\n";
  ViUInt32 count = 0;
  ASSERT_EQ(visa::viWrite(vi, reinterpret_cast<ViConstBuf>(query.data()), static_cast<ViUInt32>(query.size()), &count),
            VI_SUCCESS);
  char buffer[256] = {};
  // No termination character is enabled here, so plain VI_SUCCESS means that the END indicator
  // closed the response.
  EXPECT_EQ(visa::viRead(vi, reinterpret_cast<ViBuf>(buffer), sizeof buffer, &count), VI_SUCCESS);
  // count now holds the number of bytes read, so a NUL inside the answer would show up instead of
  // cutting the string short.
  EXPECT_EQ(std::string(buffer, count), "Orvanta,VQM,123456/789,1.23\n");
  // This also closes vi, and it comes before the signal so that the client leaves first.
  visa::viClose(rm);

  ::kill(program.pid(), SIGTERM);
  const int status = program.waitExit();
  ASSERT_NE(status, -1) << "did not stop";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace tvx::emu::test
