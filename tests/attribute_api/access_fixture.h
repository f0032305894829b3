// Sessions for the attribute access tests: a simulated one, and one on an
// emulated instrument whose log starts empty after init.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "init_fixture.h"
#include "tolvanex.h"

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

class InstrumentSessionTest : public ::testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<InstrumentServer>(GetParam());
    ASSERT_EQ(tolvanex_InitWithOptions(Text(server_->resource().c_str()), VI_FALSE, VI_FALSE, Text(options()),
                                       &handle_),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
    server_->instrument().clearLog();
  }
  void TearDown() override {
    tolvanex_close(handle_);
    server_.reset();
  }
  virtual const char* options() const { return ""; }
  emu::Script& script() { return server_->instrument().script(); }
  std::unique_ptr<InstrumentServer> server_;
  ViSession handle_ = 0;
};

}  // namespace tvx::test
