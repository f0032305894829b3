// The init sequence against the emulator: what it sends and in which order,
// reset, the ID check, and how a failing init ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "init_fixture.h"
#include "io_primitives.h"
#include "session.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

using Messages = std::vector<std::string>;

// Several tests compare the end of the log with this list as a whole, so a command added to the
// default setup, or a changed order, must be entered here too.
const Messages kDefaultSetup = {"*ESE 1", "*SRE 0", ":FORM:BASE ASC,10", ":SYST:DISP:UPD OFF", "*OPC?"};

// Each test runs once per transport and keeps the session it opens in handle_, which TearDown
// closes.
class InitTest : public ::testing::TestWithParam<Link> {
 protected:
  // Overwrites handle_ without closing what it held, so a test that opens twice must close the
  // first session itself.
  ViStatus Init(InstrumentServer& server, const std::string& options, ViBoolean idQuery, ViBoolean reset) {
    return tolvanex_InitWithOptions(const_cast<ViChar*>(server.resource().c_str()), idQuery, reset,
                                    const_cast<ViChar*>(options.c_str()), &handle_);
  }
  // The server is a local of the test body and already destroyed here, so the close must succeed
  // without its instrument.
  void TearDown() override {
    if (handle_) {
      EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
    }
  }

  // Splits the log after the status check's trailing "*STB?" queries.
  static Messages WithoutFinalStatusCheck(Messages messages) {
    // The number of final polls may vary, but one is required. A log ending in "*OPC?", "*STB?",
    // "*STB?" is returned ending in "*OPC?", with polls at 2.
    size_t polls = 0;
    while (!messages.empty() && messages.back() == "*STB?") {
      messages.pop_back();
      ++polls;
    }
    EXPECT_GE(polls, 1u) << "the init ends with the status check";
    return messages;
  }

  ViSession handle_ = 0;
};

Messages Concat(std::initializer_list<Messages> parts) {
  Messages all;
  for (const Messages& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_P(InitTest, SendsIdentityOptionsAndTheDefaultSetupInOrder) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "", VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_NE(handle_, 0u);
  // The lists are compared whole, so an extra, missing or swapped command fails the test.
  EXPECT_EQ(WithoutFinalStatusCheck(server.received()), Concat({{"*IDN?", "*OPT?"}, kDefaultSetup}));
}

TEST_P(InitTest, PlainInitIsInitWithAnEmptyOptionString) {
  InstrumentServer server(GetParam());
  // The ID check is on here, yet the log is the same as without it: the check uses the answer to
  // the "*IDN?" that is sent anyway.
  ASSERT_EQ(tolvanex_init(const_cast<ViChar*>(server.resource().c_str()), VI_TRUE, VI_FALSE, &handle_), VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(WithoutFinalStatusCheck(server.received()), Concat({{"*IDN?", "*OPT?"}, kDefaultSetup}));
}

TEST_P(InitTest, ResetSendsRstAndWaitsBeforeTheDefaultSetup) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "", VI_FALSE, VI_TRUE), VI_SUCCESS) << ErrorOf(VI_NULL);
  const Messages sent = WithoutFinalStatusCheck(server.received());
  // Guards the iterator arithmetic below, which needs two elements at least.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(Messages(sent.begin(), sent.begin() + 2), (Messages{"*IDN?", "*OPT?"}));
  // Between the options and "*RST": clearing the status and checking it.
  const auto rst = std::find(sent.begin(), sent.end(), "*RST");
  ASSERT_NE(rst, sent.end());
  // From "*RST" on nothing else may be sent: the reset is followed by "*OPC?" before the first
  // setup command.
  EXPECT_EQ(Messages(rst, sent.end()), Concat({{"*RST", "*OPC?"}, kDefaultSetup}));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "*RST"), 1);
  // Line-feed reads clear with "*CLS" and wait for it; END reads poll first.
  const Messages clearAndCheck = GetParam() != Link::RawSocket ? Messages{"*STB?", "*STB?"}
                                                                : Messages{"*CLS", "*OPC?", "*STB?", "*STB?"};
  EXPECT_EQ(Messages(sent.begin() + 2, rst), clearAndCheck);
}

TEST_P(InitTest, ASimulatedInitWithResetTouchesNoInstrument) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "Simulate=1", VI_TRUE, VI_TRUE), VI_SUCCESS) << ErrorOf(VI_NULL);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(server.received().empty()) << server.received().front();
}

TEST_P(InitTest, ResetActsOnlyForExactlyTrue) {
  InstrumentServer server(GetParam());
  // The value 2 is neither VI_TRUE nor VI_FALSE. It must act like VI_FALSE, so no "*RST" appears
  // in the log.
  ASSERT_EQ(Init(server, "", VI_FALSE, 2), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_EQ(WithoutFinalStatusCheck(server.received()), Concat({{"*IDN?", "*OPT?"}, kDefaultSetup}));
}

TEST_P(InitTest, ServiceRequestWaitsNeedEndTerminatedReads) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "OpcWaitMode=ServiceRequest", VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(VI_NULL);
  const bool end = GetParam() != Link::RawSocket;
  const Messages sent = server.received();
  // The raw socket has no END to finish a read, so the requested mode is replaced and the service
  // request mask stays 0.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), end ? "*SRE 32" : "*SRE 0"), 1);
  // Mode 1 is the one the StbPollingSlow keyword selects.
  EXPECT_EQ(ZrCoreInt_Session(handle_)->opcWaitMode, end ? 3 : 1);
}

struct IdCase {
  const char* idn;
  ViBoolean idQuery;
  ViStatus expected;
};

// The maker's name matches in any letter case. The check can fail the init only when idQuery is
// exactly VI_TRUE: with 2 a foreign ID passes just as with VI_FALSE.
TEST_P(InitTest, IdQueryAcceptsOnlyTheMaker) {
  const IdCase cases[] = {
      {.idn = "Orvanta,VQM,123456/789,1.23", .idQuery = VI_TRUE, .expected = VI_SUCCESS},
      {.idn = "ORVANTA,VQM,1/2,3.4", .idQuery = VI_TRUE, .expected = VI_SUCCESS},
      {.idn = "Acme,Widget,1/2,3.4", .idQuery = VI_TRUE, .expected = TOLVANEX_ERROR_ID_QUERY_FAILED},
      {.idn = "Acme,Widget,1/2,3.4", .idQuery = VI_FALSE, .expected = VI_SUCCESS},
      {.idn = "Acme,Widget,1/2,3.4", .idQuery = 2, .expected = VI_SUCCESS},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(std::string(c.idn) + ", idQuery " + std::to_string(c.idQuery));
    emu::InstrumentConfig config;
    config.idn = c.idn;
    InstrumentServer server(GetParam(), config);
    // Taken when no session of this test is open, since each round closes its own.
    const ViInt32 before = ZrCoreInt_SessionCount();
    EXPECT_EQ(Init(server, "", c.idQuery, VI_FALSE), c.expected) << ErrorOf(VI_NULL);
    if (c.expected != VI_SUCCESS) {
      EXPECT_EQ(handle_, 0u);
      EXPECT_EQ(ZrCoreInt_SessionCount(), before) << "a failed init keeps no slot";
    }
    // Closed here while this round's server still runs, and because the next Init overwrites the
    // handle.
    if (handle_) {
      EXPECT_EQ(tolvanex_close(handle_), VI_SUCCESS);
    }
    // tolvanex_close takes the handle by value and cannot clear it. Left as it is, TearDown could
    // close the same session a second time.
    handle_ = 0;
  }
}

TEST_P(InitTest, InstrumentErrorFailsInitWithTheQueueInTheElaboration) {
  InstrumentServer server(GetParam());
  // The default setup sends ":FORM:BASE ASC,10", so the error arises in the middle of the init and
  // is found by its status check.
  server.instrument().script().injectError("FORM:BASE", -222, "Data out of range;base 10 only");
  const ViInt32 before = ZrCoreInt_SessionCount();
  EXPECT_EQ(Init(server, "", VI_FALSE, VI_FALSE), TOLVANEX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(handle_, 0u);
  EXPECT_EQ(ZrCoreInt_SessionCount(), before);
  const std::string error = ErrorOf(VI_NULL);
  EXPECT_NE(error.find("primary 0xBFFC0101"), std::string::npos) << error;
  // The text must arrive whole, including the part after its semicolon.
  EXPECT_NE(error.find("Data out of range;base 10 only"), std::string::npos) << error;

  // The record's slot is free: the next init on the same resource gets one.
  server.instrument().script().clear();
  EXPECT_EQ(Init(server, "", VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(VI_NULL);
  // Exactly one more than before: the failed init left nothing behind and the second one holds one
  // slot.
  EXPECT_EQ(ZrCoreInt_SessionCount(), before + 1);
}

TEST_P(InitTest, FailedInitLeavesItsErrorToTheGetErrorOfNoSession) {
  InstrumentServer server(GetParam());
  EXPECT_EQ(Init(server, "OpcWaitMode=Polling", VI_FALSE, VI_FALSE), TOLVANEX_ERROR_INVALID_VALUE);
  ViStatus code = 0;
  char description[1024] = "";
  // The failed init hands out no handle, so its error is read with VI_NULL in place of a session.
  EXPECT_EQ(tolvanex_GetError(VI_NULL, &code, sizeof description, description), VI_SUCCESS);
  EXPECT_EQ(code, TOLVANEX_ERROR_INVALID_VALUE);
  // The value is reported in lower case, although the option was written "Polling".
  EXPECT_NE(std::string(description).find("'OpcWaitMode', value 'polling' is unrecognised."), std::string::npos)
      << description;
}

TEST_P(InitTest, AFailedReuseKeepsTheConnectionOfTheSessionItFound) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "ReuseSession=1", VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(VI_NULL);
  ViSession again = 0;
  // ReuseSession=1 finds the session opened above, then the unknown wait mode fails the init. The
  // failure must not close what belongs to the first caller.
  EXPECT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(server.resource().c_str()), VI_FALSE, VI_FALSE,
                                     const_cast<ViChar*>("ReuseSession=1,OpcWaitMode=Never"), &again),
            TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(again, 0u);
  // Drops the traffic of both inits, so the first logged message is the one caused by the
  // attribute set below.
  server.instrument().clearLog();
  // Only a connection that is still open can carry this write to the instrument.
  ASSERT_EQ(tolvanex_SetAttributeViInt32(handle_, nullptr, 1150124, 1400), VI_SUCCESS) << ErrorOf(handle_);
  const Messages sent = server.received();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "CONF:DATA:CONT:MTU 1400");
}

TEST_P(InitTest, OptionsApplyAfterTheConnectionIsPrepared) {
  InstrumentServer server(GetParam());
  // The opposite of what the interface itself asks for.
  const ViBoolean lf = GetParam() != Link::RawSocket ? VI_TRUE : VI_FALSE;
  ASSERT_EQ(Init(server, std::string("VisaTimeout=1234,AddTermCharToWriteBinBlock=") + (lf ? "1" : "0"), VI_FALSE,
                 VI_FALSE),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  ViUInt32 timeout = 0;
  EXPECT_EQ(ZrCore_GetVisaTimeout(handle_, &timeout), VI_SUCCESS);
  EXPECT_EQ(timeout, 1234u);
  // If the connection were prepared after the options, this field would hold the interface's own
  // setting, which is the opposite of lf.
  EXPECT_EQ(ZrCoreInt_Session(handle_)->addTermCharToWriteBinBlock, lf);
}

TEST_P(InitTest, AnExternalSessionCannotBeHandedInThroughInit) {
  InstrumentServer server(GetParam());
  const ViInt32 before = ZrCoreInt_SessionCount();
  // The init has no way to pass a VISA session along, so the option finds the value 0 and the init
  // fails.
  EXPECT_LT(Init(server, "UseExternalSession=1", VI_FALSE, VI_FALSE), 0);
  EXPECT_EQ(handle_, 0u);
  EXPECT_EQ(ZrCoreInt_SessionCount(), before);
  const std::string error = ErrorOf(VI_NULL);
  EXPECT_NE(error.find("The externally entered VISA session is invalid. Session value: 0 (0x0)."), std::string::npos)
      << error;
  // The refusal comes before anything is sent to the instrument.
  EXPECT_TRUE(server.received().empty());
}

TEST_P(InitTest, RevisionTextNamesTheVisaLibrary) {
  InstrumentServer server(GetParam());
  ASSERT_EQ(Init(server, "", VI_FALSE, VI_FALSE), VI_SUCCESS) << ErrorOf(VI_NULL);
  char manufacturer[256] = "";
  ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle_, VI_ATTR_RSRC_MANF_NAME, manufacturer), VI_SUCCESS);
  ViUInt32 version = 0;
  ASSERT_EQ(ZrCoreInt_GetVisaAttribute(handle_, VI_ATTR_RSRC_IMPL_VERSION, &version), VI_SUCCESS);
  char number[64];
  // The version packs the major number from bit 20 up, the minor in bits 8 to 19 and the sub-minor
  // in the low byte. For example 0x00500800 gives 5 * 100 + 8 * 10 + 0 / 100 = "580.00". The
  // driver must format it the same way for the texts to match.
  std::snprintf(number, sizeof number, "%0.2f",
                (version >> 20) * 100.0 + ((version >> 8) & 0xFFFu) * 10.0 + (version & 0xFFu) / 100.0);
  char revision[256] = "";
  ASSERT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, 1050551, sizeof revision, revision), VI_SUCCESS);
  const std::string expected = std::string(", VISA-Spec ") + manufacturer + " VISA " + number;
  const std::string text = revision;
  // Keeps the subtraction in the next check from wrapping round when the text is shorter than
  // expected.
  ASSERT_GT(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << text;
  // Only the start and the end are fixed. The compiler details between them depend on the build.
  EXPECT_EQ(text.rfind("Driver: TOLVANEX 3.7.510, Compiler: ", 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(Transports, InitTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

}  // namespace
}  // namespace tvx::test
