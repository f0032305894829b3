// The option string's main pass, seen through simulated sessions: token
// values of every type, the driver-setup text and the OPC wait mode keyword.
#include <gtest/gtest.h>

#include <string>

#include "attributes.h"
#include "errors.h"
#include "options.h"
#include "init_fixture.h"
#include "session.h"
#include "tolvanex.h"

namespace tvx::test {
namespace {

constexpr char kResource[] = "TCPIP0::192.0.2.1::inst0::INSTR";

// Opens simulated sessions one at a time and reads back what the option string left in them,
// either from the session's fields or through its attributes.
class OptionsTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseSession(); }

  // Closes the previous session first, so each case of a loop starts from a new one and reuse
  // cannot carry settings over.
  ViStatus Open(const std::string& options) {
    CloseSession();
    return tolvanex_InitWithOptions(const_cast<ViChar*>(kResource), VI_FALSE, VI_FALSE,
                                    const_cast<ViChar*>(options.c_str()), &handle_);
  }
  void CloseSession() {
    if (handle_) tolvanex_close(handle_);
    // Cleared so that TearDown, or the next Open, does not close the same handle again.
    handle_ = 0;
  }
  // Needs an open session, since the looked-up pointer is dereferenced unchecked. Call it only
  // after an Open that succeeded.
  ZrSession& session() { return *ZrCoreInt_Session(handle_); }
  std::string DriverSetup() {
    std::string text;
    EXPECT_EQ(ZrCoreInt_GetAttributeString(handle_, ZR_ATTR_DRIVER_SETUP, text), VI_SUCCESS);
    return text;
  }
  ViBoolean Flag(ViAttr id) {
    // Starts at 2, which equals neither VI_TRUE nor VI_FALSE, so a value that was not written
    // fails the caller's comparison.
    ViBoolean value = 2;
    EXPECT_EQ(ZrCoreInt_GetAttributeBoolean(handle_, id, &value), VI_SUCCESS);
    return value;
  }

  ViSession handle_ = 0;
};

TEST_F(OptionsTest, SimulateThenRangeCheckOff) {
  ASSERT_EQ(Open("Simulate=1,RangeCheck=0"), VI_SUCCESS) << ErrorOf(VI_NULL);
  // A simulated session's handle has its top four bits all set.
  EXPECT_EQ(handle_ & 0xF0000000u, 0xF0000000u);
  EXPECT_EQ(Flag(ZR_ATTR_SIMULATE), VI_TRUE);
  EXPECT_EQ(Flag(ZR_ATTR_RANGE_CHECK), VI_FALSE);
  EXPECT_EQ(DriverSetup(), "");
}

TEST_F(OptionsTest, EverythingThatIsNoTokenBecomesTheDriverSetupText) {
  // Blanks around an item are dropped and those inside it are kept, so " lone word " becomes "lone
  // word". Paired quotes go too. Simulate and Readdelay are known tokens and leave no trace in the
  // text, and the name DriverSetup has no special meaning.
  ASSERT_EQ(Open(" DriverSetup = Mode:Fast ,Simulate=1, lone word ,=5,'quoted',Readdelay=3,Range Check=0"),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  // A blank inside a name makes it another name.
  EXPECT_EQ(DriverSetup(), "DriverSetup = Mode:Fast,lone word,=5,quoted,Range Check=0");
  char text[128] = "";
  EXPECT_EQ(tolvanex_GetAttributeViString(handle_, nullptr, ZR_ATTR_DRIVER_SETUP, sizeof text, text), VI_SUCCESS)
      << ErrorOf(handle_);
  EXPECT_STREQ(text, "DriverSetup = Mode:Fast,lone word,=5,quoted,Range Check=0") << "the caller reads it back";
  EXPECT_EQ(session().readDelay, 3);
  // "Range Check=0" went into the text and did not act, so range checking keeps its default.
  EXPECT_EQ(Flag(ZR_ATTR_RANGE_CHECK), VI_TRUE);
}

struct BooleanCase {
  const char* value;
  ViBoolean expected;
};

TEST_F(OptionsTest, BooleanValues) {
  // Numbers above zero count as true, 0 and -1 as false. Words not recognised are false, and case
  // can matter: "On" is true but "oN" is not. Quotes and outer blanks are removed before the value
  // is read.
  const BooleanCase cases[] = {
      {"1", VI_TRUE},      {"0", VI_FALSE},    {"2", VI_TRUE},     {"-1", VI_FALSE},    {"abc", VI_FALSE},
      {"On", VI_TRUE},     {"oN", VI_FALSE},   {"VI_TRUE", VI_TRUE}, {"All", VI_TRUE},  {"none", VI_FALSE},
      {"'1'", VI_TRUE},    {"\"1\"", VI_TRUE}, {" true ", VI_TRUE}, {"TRUE", VI_TRUE}, {"", VI_FALSE},
  };
  for (const BooleanCase& c : cases) {
    SCOPED_TRACE(std::string("value [") + c.value + "]");
    // Both start from their opposite so that the option must have acted.
    const std::string start = c.expected ? "0" : "1";
    // QueryInstrStatus is given twice and the later one wins, so for an expected VI_TRUE the
    // string holds "=0" first and then the value under test.
    ASSERT_EQ(Open("Simulate=1,QueryInstrStatus=" + start + ",QueryInstrStatus=" + c.value +
                   ",AutoSystemErrorQuery=" + c.value),
              VI_SUCCESS)
        << ErrorOf(VI_NULL);
    EXPECT_EQ(Flag(ZR_ATTR_QUERY_INSTRUMENT_STATUS), c.expected);
    EXPECT_EQ(session().autoSystemErrorQuery, c.expected);
  }
}

TEST_F(OptionsTest, AValueWithACommaIsCutAtTheComma) {
  // The string is split at commas before quotes are looked at, giving "IoSegmentSize='2" and "5'".
  // The second piece is no token and ends up in the driver-setup text.
  ASSERT_EQ(Open("Simulate=1,IoSegmentSize='2,5'"), VI_SUCCESS) << ErrorOf(VI_NULL);
  // "'2" keeps its lone quote: no number.
  EXPECT_EQ(session().ioSegmentSize, 0);
  EXPECT_EQ(DriverSetup(), "5'");
}

TEST_F(OptionsTest, IntegerTokensReachTheirFields) {
  // Integers may be written with a base prefix: #H10 is read as 16 and #B101 as 5.
  ASSERT_EQ(Open("Simulate=1,ReadDelay=#H10,WriteDelay=7,IoSegmentSize=5000,SelfTestTimeout=1000,"
                 "ViReadStbVisaTimeout=#B101,OpcTimeout=250,VisaTimeout=1234,FastSweep=4"),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(session().readDelay, 16);
  EXPECT_EQ(session().writeDelay, 7);
  EXPECT_EQ(session().ioSegmentSize, 5000);
  EXPECT_EQ(session().selfTestTimeout, 1000);
  EXPECT_EQ(session().viReadStbVisaTimeout, 5);
  EXPECT_EQ(session().fastSweep, 0) << "the default setup clears it";
  ViInt32 opcTimeout = 0;
  // The OPC timeout is read as an attribute, the values above as fields of the session.
  EXPECT_EQ(ZrCoreInt_GetAttributeInt32(handle_, ZR_ATTR_OPC_TIMEOUT, &opcTimeout), VI_SUCCESS);
  EXPECT_EQ(opcTimeout, 250);
}

TEST_F(OptionsTest, BooleanTokensReachTheirFields) {
  ASSERT_EQ(Open("Simulate=1,MultiThreadLocking=1,SendOpcQueryInCheckStatus=1,RecogniseLongResponses=1,"
                 "ReportAttrDataTypeMismatch=1,AssureWriteWithLf=0,AddTermCharToWriteBinBlock=0,"
                 "RecogniseScalarNumberBinFormat=0,InstrStatusStbQueryFirst=0,AssureResponseEndWithLf=1,"
                 "AllowK0Override=0,Cache=0"),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  EXPECT_EQ(session().multiThreadLocking, VI_TRUE);
  EXPECT_EQ(session().sendOpcQueryInCheckStatus, VI_TRUE);
  EXPECT_EQ(session().recogniseLongResponses, VI_TRUE);
  EXPECT_EQ(session().reportAttrDataTypeMismatch, VI_TRUE);
  EXPECT_EQ(session().assureWriteWithLf, VI_FALSE);
  EXPECT_EQ(session().addTermCharToWriteBinBlock, VI_FALSE);
  EXPECT_EQ(session().recogniseScalarNumberBinFormat, VI_FALSE);
  EXPECT_EQ(session().instrStatusStbQueryFirst, VI_FALSE);
  EXPECT_EQ(session().assureResponseEndWithLf, VI_TRUE);
  EXPECT_EQ(session().allowK0Override, VI_FALSE);
  EXPECT_EQ(Flag(ZR_ATTR_CACHE), VI_FALSE);
  // A name that was not recognised would have landed in this text, so an empty one shows that all
  // the tokens were taken.
  EXPECT_EQ(DriverSetup(), "");
}

struct WaitModeCase {
  const char* value;
  // Can differ from the mode the keyword names, because the default setup runs after the options.
  ViInt32 mode;  // after the default setup of a simulated session
};

TEST_F(OptionsTest, OpcWaitModeKeywordsInAnyCase) {
  const WaitModeCase cases[] = {
      {"StbPolling", 0},          {"STBPOLLINGSLOW", 1}, {"stbpollingsuperslow", 2},
      {"sErViCeReQuEsT", 1},  // no END in simulation: slow polling instead
      {"OpcQuery", 4},            {"'opcquery'", 4},
  };
  for (const WaitModeCase& c : cases) {
    SCOPED_TRACE(c.value);
    // The keyword is compared without regard to case, and with its quotes removed.
    ASSERT_EQ(Open(std::string("Simulate=1,OpcWaitMode=") + c.value), VI_SUCCESS) << ErrorOf(VI_NULL);
    EXPECT_EQ(session().opcWaitMode, c.mode);
  }
}

TEST_F(OptionsTest, UnknownOpcWaitModeFailsInitWithTheLoweredValue) {
  const ViInt32 before = ZrCoreInt_SessionCount();
  EXPECT_EQ(Open("Simulate=1,DriverSetup=x,OpcWaitMode=Polling"), TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(handle_, 0u);
  EXPECT_EQ(ZrCoreInt_SessionCount(), before);
  ViStatus primary = 0, secondary = 0;
  std::string elaboration;
  // The init failed and left no handle, so the error is looked up under VI_NULL.
  ZrCoreInt_PeekErrorInfo(VI_NULL, &primary, &secondary, &elaboration);
  EXPECT_EQ(primary, TOLVANEX_ERROR_INVALID_VALUE);
  // Compared in full, so wording and spacing are both part of what callers see.
  EXPECT_EQ(elaboration,
            "Option string token 'OpcWaitMode', value 'polling' is unrecognised.Defined values: "
            "'StbPolling / StbPollingSlow / StbPollingSuperSlow / ServiceRequest'");
}

// Items before the failing one have taken effect, those after it have not,
// and the driver-setup text stays as the last complete pass left it.
TEST_F(OptionsTest, AFailingItemEndsThePassAndKeepsTheDriverSetup) {
  ASSERT_EQ(Open("Simulate=1,first"), VI_SUCCESS) << ErrorOf(VI_NULL);
  // The pass goes from left to right: ReadDelay=9 is stored, OpcWaitMode=Bad ends it, and
  // WriteDelay=8 is not reached. "second" had been collected but replaces the old text only when a
  // pass completes.
  EXPECT_EQ(ZrCore_ApplyOptions(handle_, "second,ReadDelay=9,OpcWaitMode=Bad,WriteDelay=8,third"),
            TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(session().readDelay, 9);
  EXPECT_EQ(session().writeDelay, 0);
  EXPECT_EQ(DriverSetup(), "first");
  // A null or empty string counts as success, not as a pass that found no text, which would have
  // emptied the driver setup.
  EXPECT_EQ(ZrCore_ApplyOptions(handle_, nullptr), VI_SUCCESS);
  EXPECT_EQ(ZrCore_ApplyOptions(handle_, ""), VI_SUCCESS);
  EXPECT_EQ(DriverSetup(), "first") << "nothing to apply leaves the text alone";
  // A handle that belongs to no session is refused.
  EXPECT_EQ(ZrCore_ApplyOptions(0x12345, "ReadDelay=1"), TOLVANEX_ERROR_INVALID_SESSION);
}

TEST_F(OptionsTest, LaterAssignmentsWin) {
  // Names match in any case, so both spellings set the same field and the last one counts.
  ASSERT_EQ(Open("Simulate=1,RangeCheck=0,rangecheck=1,ReadDelay=5,READDELAY=6"), VI_SUCCESS) << ErrorOf(VI_NULL);
  EXPECT_EQ(Flag(ZR_ATTR_RANGE_CHECK), VI_TRUE);
  EXPECT_EQ(session().readDelay, 6);
}

TEST_F(OptionsTest, ExternalSessionImpliesReuse) {
  // In simulation the external session is the handle the init passes: 0,
  // which no session can have.
  EXPECT_EQ(Open("Simulate=1,UseExternalSession=1,ReuseSession=0"), TOLVANEX_ERROR_INVALID_SESSION);
  EXPECT_EQ(handle_, 0u);
}

TEST_F(OptionsTest, AReusedSessionIsSetUpAgainAndSurvivesAFailedReuse) {
  ASSERT_EQ(Open("Simulate=1,ReuseSession=1,ReadDelay=4"), VI_SUCCESS) << ErrorOf(VI_NULL);
  const ViSession first = handle_;
  const ViInt32 count = ZrCoreInt_SessionCount();
  ViSession second = 0;
  // Goes to the driver directly, because Open would close the session that is to be found again.
  ASSERT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(kResource), VI_FALSE, VI_FALSE,
                                     const_cast<ViChar*>("Simulate=1,ReuseSession=1,WriteDelay=2"), &second),
            VI_SUCCESS)
      << ErrorOf(VI_NULL);
  // Both variables now name one session, so it is closed once, through handle_.
  EXPECT_EQ(second, first);
  EXPECT_EQ(ZrCoreInt_SessionCount(), count);
  // ReadDelay was 4 from the first init. Reuse restores the defaults before applying the new
  // options, so settings do not add up across inits.
  EXPECT_EQ(session().readDelay, 0) << "back at its default";
  EXPECT_EQ(session().writeDelay, 2);

  // The failing reuse hands back no handle, but the session stays usable for
  // the init that created it.
  ViSession third = 0;
  EXPECT_EQ(tolvanex_InitWithOptions(const_cast<ViChar*>(kResource), VI_FALSE, VI_FALSE,
                                     const_cast<ViChar*>("Simulate=1,ReuseSession=1,OpcWaitMode=Never"), &third),
            TOLVANEX_ERROR_INVALID_VALUE);
  EXPECT_EQ(third, 0u);
  EXPECT_EQ(ZrCoreInt_SessionCount(), count);
  ViInt32 mtu = 0;
  // Reading an attribute through the old handle shows that the session survived the failed reuse.
  EXPECT_EQ(tolvanex_GetAttributeViInt32(first, nullptr, 1150124, &mtu), VI_SUCCESS) << ErrorOf(first);
  EXPECT_EQ(mtu, 1500);
}

TEST_F(OptionsTest, ALongOptionStringKeepsItsDriverSetupWithinBounds) {
  std::string options = "Simulate=1";
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    // Item 0 has 5 + 300 characters and keeps 254 of them, "item0" and 249 times 'x'.
    const std::string item = "item" + std::to_string(i) + std::string(300, 'x');
    options += "," + item;
    if (!expected.empty()) expected += ",";
    expected += item.substr(0, 254);
  }
  ASSERT_EQ(Open(options), VI_SUCCESS) << ErrorOf(VI_NULL);
  // The limit holds for each item and not for the joined text: 200 * 254 characters and 199 commas
  // make 50,999.
  EXPECT_EQ(DriverSetup(), expected);
}

}  // namespace
}  // namespace tvx::test
