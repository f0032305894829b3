// The driver's range tables as the accessors meet them: limits, gaps in a
// discrete table, mixed-case tokens and the negative value of "INV".
#include <gtest/gtest.h>

#include <string>

#include "access_fixture.h"
#include "query.h"
#include "status.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

// Checks how the accessors apply the driver's range tables. A simulated session is given values on
// and just past the limits, and the status codes are compared. A scripted instrument over three
// links shows which token a set sends and which number a get makes of INV. Sent commands are
// checked by position, so the order of the sets counts.
constexpr ViUInt32 kMtu = TOLVANEX_ATTR_MTU;                          // rtContMtu 552..4096, default 1500
constexpr ViUInt32 kVirtualSignalling = TOLVANEX_ATTR_IMS_VIRT_SIGN;  // rtContImsVirtSign: 0..4, 6, 7
constexpr ViUInt32 kIkePrf = TOLVANEX_ATTR_EPDG_IKE_PRF;              // rtContEpdgIkePrf: 2 "ePDGIKEPRF"
constexpr ViUInt32 kQosPacketLoss = TOLVANEX_ATTR_QOS_FILT_CRAT;      // rtMeasQosFiltPlr 0..0
constexpr ViUInt32 kCallState = TOLVANEX_ATTR_IMS_VOIC_CALL_STAT;     // rtContImsVoicCallStat, -1 "INV"
constexpr ViUInt32 kSmsSendState = TOLVANEX_ATTR_IMS_SMS_SEND_STAT;   // rtContImsSmsSendStat, -1 "INV"

struct SetCase {
  ViUInt32 id;
  // One type serves integer and real attributes; the integers used here are exact as a double.
  ViReal64 value;
  ViStatus expected;
};

using SimulatedTableEdgesTest = SimulatedSessionTest;

TEST_F(SimulatedTableEdgesTest, LimitsAndGapsOfTheTablesHold) {
  ViInt32 mtu = 0;
  // This read comes before the sets, which would replace the default of 1500.
  ASSERT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, kMtu, &mtu), VI_SUCCESS);
  EXPECT_EQ(mtu, 1500);
  // The MTU limits are paired with their outer neighbours: 4096 passes and 4097 fails, 552 passes
  // and 551 fails. In the discrete table 5 fails although it lies between 4 and 6, and 8 fails
  // beyond 7.
  const SetCase cases[] = {
      {kMtu, 4096, VI_SUCCESS},           {kMtu, 4097, TOLVANEX_ERROR_INVALID_VALUE},
      {kMtu, 552, VI_SUCCESS},            {kMtu, 551, TOLVANEX_ERROR_INVALID_VALUE},
      {kVirtualSignalling, 4, VI_SUCCESS}, {kVirtualSignalling, 5, TOLVANEX_ERROR_INVALID_VALUE},
      {kVirtualSignalling, 6, VI_SUCCESS}, {kVirtualSignalling, 8, TOLVANEX_ERROR_INVALID_VALUE},
      {kQosPacketLoss, 0, VI_SUCCESS},    {kQosPacketLoss, 0.5, TOLVANEX_ERROR_INVALID_VALUE},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " = " + std::to_string(c.value));
    // 0.5 needs the real setter, as the cast to an integer would turn it into 0, which the table
    // allows.
    const ViStatus status = c.id == kQosPacketLoss
                                ? tolvanex_SetAttributeViReal64(handle_, nullptr, c.id, c.value)
                                : tolvanex_SetAttributeViInt32(handle_, nullptr, c.id, static_cast<ViInt32>(c.value));
    EXPECT_EQ(status, c.expected) << ErrorOf(handle_);
  }
}

class InstrumentTableEdgesTest : public InstrumentSessionTest {
  const char* options() const override { return "QueryInstrStatus=0"; }
};

TEST_P(InstrumentTableEdgesTest, MixedCaseTokensGoOutAsListed) {
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, kIkePrf, 2), VI_SUCCESS) << ErrorOf(handle_);
  // IMS2 and VS20 fill the two placeholders, which gives IMS2:VIRT20; value 6 goes out as
  // WOTPrec183.
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, Text("IMS2,VS20"), kVirtualSignalling, 6), VI_SUCCESS)
      << ErrorOf(handle_);
  ASSERT_EQ(ZrCoreInt_QueryViString64(handle_, "*OPC?", nullptr), VI_SUCCESS) << ErrorOf(handle_);
  const auto sent = Received();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "CONF:DATA:CONT:EPDG:IKE:PRF ePDGIKEPRF");
  EXPECT_EQ(sent[1], "CONF:DATA:CONT:IMS2:VIRT20:SIGN WOTPrec183");
}

TEST_P(InstrumentTableEdgesTest, InvReadsAsMinusOne) {
  const ViUInt32 ids[] = {kCallState, kSmsSendState};
  script().answer("SENS:DATA:CONT:IMS:VOIC:CALL:STAT?", "INV");
  script().answer("SENS:DATA:CONT:IMS:SMS:SEND:STAT?", "INV");
  for (ViUInt32 id : ids) {
    // Starting at 0 means that -1 has to come from the answer.
    ViInt32 value = 0;
    EXPECT_EQ(tolvanex_GetAttributeViInt32(handle_, nullptr, id, &value), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_EQ(value, -1) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, InstrumentTableEdgesTest,
                         ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip), LinkName);

}  // namespace
}  // namespace tvx::test
