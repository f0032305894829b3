// The skeleton's steps through representative instrument functions: which
// results end a function, how failures are reported, what simulation answers,
// and that the session is unlocked on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include "session.h"
#include "skeleton.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr ViStatus kIndexOutOfRange = TOLVANEX_ERROR_INDEX_OUT_OF_RANGE;
constexpr ViStatus kResponseIncorrect = TOLVANEX_ERROR_RESPONSE_INCORRECT;
constexpr ViStatus kInstrumentStatus = TOLVANEX_ERROR_INSTRUMENT_STATUS;
constexpr ViAttr kRangeCheckAttribute = TOLVANEX_ATTR_RANGE_CHECK;

ViChar* Text(const char* text) { return const_cast<ViChar*>(text); }

class StepsTest : public UnitSession {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, which then goes on with range
  // checking as it was.
  void RangeCheckOff() {
    ASSERT_EQ(tolvanex_SetAttributeViBoolean(handle_, Text(""), kRangeCheckAttribute, VI_FALSE), VI_SUCCESS)
        << Error();
  }
  // True when another thread can take the session lock (generous wait).
  bool LockFreeForOthers() {
    // The attempt needs a second thread because the lock knows its holder, as heldByThisThread
    // shows. The result is fetched only once the wait reports ready.
    auto other = std::async(std::launch::async, [this] {
      const ViStatus status = ZrCore_LockSession(handle_);
      ZrCore_UnlockSession(handle_);
      return status;
    });
    return other.wait_for(std::chrono::seconds(10)) == std::future_status::ready && other.get() == VI_SUCCESS;
  }
};

TEST_F(StepsTest, SelectByIndexFailsAtTheIndexParameterWithRangeCheckingOff) {
  Open(Link::RawSocket);
  RangeCheckOff();
  ClearLog();
  // Switching range checking off does not switch off the index check: index 5 is refused at
  // parameter 2 before a command goes out, so Sent() stays empty.
  EXPECT_EQ(tolvanex_ConfigureDNSType(handle_, 5, 3), kIndexOutOfRange) << Error();
  const std::string elaboration = Elaboration();
  // rfind with start 0 can match only at the beginning, so this is a starts-with test: the
  // parameter line must come first in the elaboration.
  EXPECT_EQ(elaboration.rfind("Error related to function parameter no. 2 - 'DNS Server'.", 0), 0u) << Error();
  EXPECT_NE(elaboration.find("0-based index 5 is out of range"), std::string::npos) << Error();
  EXPECT_EQ(Sent(), Lines{});
}

TEST_F(StepsTest, TokenOutsideTheListReachesNoServerWithRangeCheckingOff) {
  Open(Link::RawSocket);
  RangeCheckOff();
  ClearLog();
  EXPECT_EQ(tolvanex_ConfigureServiceState(handle_, 9, VI_TRUE), kIndexOutOfRange);
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 2 - 'Service'.", 0), 0u) << Error();
  EXPECT_NE(Elaboration().find("0-based index 9 is out of range. Valid range: 0..3"), std::string::npos) << Error();
  EXPECT_EQ(Sent(), Lines{});
}

TEST_F(StepsTest, ThirdAttributeFailingLeavesTheFirstTwoSet) {
  Open(Link::RawSocket);
  // The attributes go out in the order ENC, IPVS, AUS. The error at AUS stops the function with
  // the first two settings sent, no rollback and the fourth value unsent. AUS takes the third
  // value, which is parameter 4 since the handle is no. 1.
  script().injectError("CONF:DATA:CONT:FTP:AUS", -221, "Settings conflict");
  EXPECT_EQ(tolvanex_ConfigureFTPServerSettings(handle_, 1, 1, 0, 1), kInstrumentStatus) << Error();
  EXPECT_EQ(Elaboration().rfind("Error related to function parameter no. 4 - 'Anonymous Users'.", 0), 0u) << Error();
  EXPECT_EQ(Sent(), (Lines{"CONF:DATA:CONT:FTP:ENC ON", "CONF:DATA:CONT:FTP:IPVS ON", "CONF:DATA:CONT:FTP:AUS OFF"}));
}

TEST_F(StepsTest, SimulationAnswersOfEachGrammar) {
  Open(Link::Simulation);
  ViChar list[16];
  // Filling with X shows whether a terminator is written: a function that left the buffer alone
  // would not yield an empty string.
  memset(list, 'X', sizeof list);
  ViInt32 count = -1;
  EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, sizeof list, list, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(list, "");
  EXPECT_EQ(count, 0);

  ViChar domains[16], ips[16];
  memset(domains, 'X', sizeof domains);
  count = -1;
  EXPECT_EQ(tolvanex_QueryDNSEntriesCatalog(handle_, 4, sizeof domains, domains, ips, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(domains, "");
  EXPECT_STREQ(ips, "");
  EXPECT_EQ(count, 0);

  ViInt32 v[6];
  // Simulation gives the catalogs above an empty list, but the six fixed fields have no such empty
  // form and the call ends with an incorrect response.
  EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]),
            kResponseIncorrect);
}

TEST_F(StepsTest, ListLongerThanArraySizeAndBufferSizeOne) {
  Open(Link::RawSocket);
  for (const char* user : {"anna", "bert", "carl"})
    ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text(user), Text("pw"), 1, 1, 1), VI_SUCCESS) << Error();
  ViChar names[32];
  // 9 is neither VI_TRUE nor VI_FALSE, so an element still holding it was not written.
  ViBoolean del[3] = {9, 9, 9}, down[3] = {9, 9, 9}, up[3] = {9, 9, 9};
  ViInt32 count = -1;
  // With an array size of 2 the third user is left out of the names, the count and the flag
  // arrays, and the cut is not an error.
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 2, sizeof names, names, del, down, up, &count), VI_SUCCESS)
      << Error();
  EXPECT_STREQ(names, "anna,bert");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(del[2], 9) << "written past arraySize";

  // A buffer size of 1 has room for the terminator alone, so no name fits and the count is 0. The
  // flags do not depend on the names fitting: del[2] changes from 9 to VI_TRUE.
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 3, 1, names, del, down, up, &count), VI_SUCCESS) << Error();
  EXPECT_STREQ(names, "");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(del[2], VI_TRUE);  // the entries were read
}

TEST_F(StepsTest, UnknownTokenInTheThirdEntryUnlocksAndKeepsWhatWasWritten) {
  Open(Link::RawSocket, "");
  ZrCoreInt_Session(handle_)->multiThreadLocking = VI_TRUE;
  // Entries have four fields. UDP and TCP map to 0 and 1, while QUIC in the third entry is no
  // known token and stops the parsing there.
  script().answer("SENS:DATA:CONT:DNS:ASER:CAT?",
                  "\"a\",\"x.test\",UDP,53,\"b\",\"y.test\",TCP,80,\"c\",\"z.test\",QUIC,443");
  ViChar names[32], domains[32];
  memset(names, 'X', sizeof names);
  memset(domains, 'X', sizeof domains);
  ViInt32 protocols[3] = {-1, -1, -1}, ports[3] = {-1, -1, -1}, count = -1;
  EXPECT_EQ(tolvanex_QueryApplicationEntriesCatalog(handle_, 3, sizeof names, names, domains, protocols, ports, &count),
            kResponseIncorrect);
  EXPECT_EQ(protocols[0], 0);
  EXPECT_EQ(protocols[1], 1);
  EXPECT_EQ(ports[1], 80);
  EXPECT_EQ(protocols[2], -1);
  // Numbers are stored entry by entry, which is why those of the first two entries survive the
  // failure; the strings and the count are still untouched at that point.
  EXPECT_EQ(names[0], 'X');
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(ZrCoreInt_Session(handle_)->lock.heldByThisThread());
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(StepsTest, EveryPathUnlocks) {
  Open(Link::RawSocket);
  ZrCoreInt_Session(handle_)->multiThreadLocking = VI_TRUE;
  ViChar list[8];
  EXPECT_LT(tolvanex_ConfigureServiceState(handle_, 9, VI_TRUE), 0);             // Check
  EXPECT_LT(tolvanex_ConfigureMTU(handle_, 1), 0);                              // Set
  EXPECT_EQ(tolvanex_QueryIPv4AddressesCatalog(handle_, 1, sizeof list, list, nullptr), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_ConfigureMTU(handle_, 1500), VI_SUCCESS) << Error();
  EXPECT_FALSE(ZrCoreInt_Session(handle_)->lock.heldByThisThread());
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(StepsTest, FormattedSelectionFillsBothPlaceholders) {
  Open(Link::RawSocket);
  constexpr ViAttr kProfileAddress = TOLVANEX_ATTR_IMS_PCSC_IPAD;  // CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:IPAD
  const ViStatus status = tvx::Run(handle_, [&](Call& call) {
    // Each pair is a value and the parameter it belongs to. 2 and 10 fill the placeholders in
    // order, giving IMS2,P10, which the command shows as IMS2 and PCSC10.
    call.SelectFormatted("IMS%ld,P%ld", {{2, {2, "IMS"}}, {10, {3, "Profile"}}}).SetString(kProfileAddress, "10.9.8.7", {2, "Address"});
  });
  EXPECT_EQ(status, VI_SUCCESS) << Error();
  EXPECT_EQ(Sent(), Lines{"CONF:DATA:CONT:IMS2:PCSC10:IPAD \"10.9.8.7\""});
}

TEST_F(StepsTest, WarningsEndTheSequenceOnlyWhereTheyShould) {
  Open(Link::Simulation);
  const ViStatus warning = 0x3FFC0001;
  ViStatus afterCheck = tvx::Run(handle_, [&](Call& call) {
    // The second argument decides whether a warning stops the sequence. With true, CheckStatus is
    // skipped and the warning is returned; with false, the sequence runs on and the warning is
    // replaced.
    call.Step(warning, true).CheckStatus();
    EXPECT_FALSE(call.running());
  });
  EXPECT_EQ(afterCheck, warning);
  ViStatus afterQuery = tvx::Run(handle_, [&](Call& call) {
    call.Step(warning, false).CheckStatus();
    EXPECT_TRUE(call.running());
  });
  EXPECT_EQ(afterQuery, VI_SUCCESS);  // replaced by the next step's result
}

TEST_F(StepsTest, NullOutputsAreSkipped) {
  Open(Link::RawSocket);
  ASSERT_EQ(tolvanex_ConfigureFTPUserAdd(handle_, Text("anna"), Text("pw"), 1, 0, 1), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_QueryFTPUsersCatalog(handle_, 4, 16, nullptr, nullptr, nullptr, nullptr, nullptr), VI_SUCCESS)
      << Error();
  script().answer("SENS:DATA:CONT:DNS:TEST:RES?", "SUCC,SUCC,SUCC,FAIL,FAIL,FAIL");
  EXPECT_EQ(tolvanex_QueryForeignDNSServerDomainTestResults(handle_, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr),
            VI_SUCCESS)
      << Error();
}

TEST_F(StepsTest, UnknownSessionReturnsTheLockStatus) {
  ViInt32 status = 0;
  // No session is opened in this test, so locking the handle fails and that status comes back to
  // the caller.
  EXPECT_EQ(tolvanex_QueryLANStatus(0x4711, &status), TOLVANEX_ERROR_INVALID_SESSION);
}

}  // namespace
}  // namespace tvx::test
