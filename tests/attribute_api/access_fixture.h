// Sessions for the attribute access tests: a simulated one, and one on an
// emulated instrument whose log starts empty after init.
#pragma once

#include <gtest/gtest.h>

#include "init_fixture.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {

inline ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

class SimulatedSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tolvanex_InitWithOptions(Text("TCPIP0::192.0.2.3::inst0::INSTR"), VI_FALSE, VI_FALSE,
                                       Text(options()), &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
  }
  void TearDown() override { tolvanex_close(handle_); }
  virtual const char* options() const { return "Simulate=1"; }
  ViSession handle_ = 0;
};

// The options a test names, on the bare SCPI engine over the parameter's link.
class InstrumentSessionTest : public LinkSession {
 protected:
  void SetUp() override { Open(GetParam(), options(), emu::InstrumentConfig{}); }
  virtual const char* options() const { return ""; }
};

}  // namespace tvx::test
