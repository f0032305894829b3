// The typed Set and Get steps that the network functions do not use (real
// numbers, boolean reads), through the public accessors like the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViAttr kSipTimerValue = TOLVANEX_ATTR_IMS2_SIP_TIM_VAL;  // CONF:DATA:CONT:IMS2:SIP:TIM:VAL, REAL64
constexpr ViAttr kDnsResponse = TOLVANEX_ATTR_DNS_RES;             // CONF:DATA:CONT:DNS:RES, BOOLEAN

class TypedStepsTest : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
};

TEST_F(TypedStepsTest, RealsAndBooleansGoThroughTheAccessors) {
  EXPECT_EQ(tvx::Run(handle_, [&](Call& call) { call.SetReal64(kSipTimerValue, 2000.0, {2, "Value"}); }), VI_SUCCESS)
      << Error();
  // A real without a fraction is written without one: 2000.0 goes out as 2000.
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:IMS2:SIP:TIM:VAL 2000"});

  script().answer("CONF:DATA:CONT:IMS2:SIP:TIM:VAL?", "2.5E3");
  script().answer("CONF:DATA:CONT:DNS:RES?", "ON");
  // Start values that neither answer can produce, so a read that stored nothing would be noticed;
  // 2.5E3 must arrive as 2500 and ON as VI_TRUE.
  ViReal64 real = -1;
  ViBoolean flag = 9;
  ClearLog();
  EXPECT_EQ(tvx::Run(handle_,
                [&](Call& call) {
                  // Both reads are chained steps of one sequence, so the queries go out in this
                  // order, as the check of Sent() below requires.
                  call.GetReal64(kSipTimerValue, &real, {2, "Value"}).GetBoolean(kDnsResponse, &flag, {3, "Response"});
                }),
            VI_SUCCESS)
      << Error();
  EXPECT_DOUBLE_EQ(real, 2500.0);
  EXPECT_EQ(flag, VI_TRUE);
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:CONT:IMS2:SIP:TIM:VAL?", "CONF:DATA:CONT:DNS:RES?"}));
}

TEST_F(TypedStepsTest, AFailingBooleanReadIsReportedAtItsParameter) {
  // The read itself gets a valid answer, so the failure comes from the error injected for the
  // query, and it is reported at the parameter given to GetBoolean, no. 3.
  script().answer("CONF:DATA:CONT:DNS:RES?", "ON");
  script().injectError("CONF:DATA:CONT:DNS:RES?", -222, "");
  ViBoolean flag = 9;
  EXPECT_EQ(tvx::Run(handle_, [&](Call& call) { call.GetBoolean(kDnsResponse, &flag, {3, "Response"}); }),
            TOLVANEX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 3 - 'Response'.", 0), 0u) << Error();
}

}  // namespace
}  // namespace tvx::test
