// IMS servers and the ePDG follow their service state, and the tabs that
// create and delete calls make show in the catalogs, read through the driver.
#include <gtest/gtest.h>

#include <string>

#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

// Opens the raw socket session in SetUp, so the test bodies can use handle_ at once; the VXI-11
// link is not exercised here.
class ImsState : public UnitSession {
 protected:
  void SetUp() override { Open(Link::RawSocket); }
};

TEST_F(ImsState, ServerStatusFollowsTheServiceState) {
  // Starts at -1, which none of the checks expects, so a query that succeeds without writing its
  // output still fails the test.
  ViInt32 status = -1;
  ASSERT_EQ(tolvanex_QueryIMSStatus(handle_, &status), VI_SUCCESS) << Error();
  EXPECT_EQ(status, 0) << "off before it is switched on";
  ASSERT_EQ(tolvanex_ConfigureIMSServiceState(handle_, 1, VI_TRUE), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_QueryIMSStatus(handle_, &status), VI_SUCCESS) << Error();
  EXPECT_EQ(status, 1) << "running";
  ASSERT_EQ(tolvanex_ConfigureIMSServiceState(handle_, 1, VI_FALSE), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_QueryIMSStatus(handle_, &status), VI_SUCCESS) << Error();
  EXPECT_EQ(status, 0);

  ViInt32 epdg = -1;
  ASSERT_EQ(tolvanex_ConfigureePDGServiceState(handle_, TOLVANEX_VAL_EPDG_STAT_ON), VI_SUCCESS) << Error();
  // Set through the configure call but read back through the attribute, so both routes must agree
  // on the same state.
  ASSERT_EQ(tolvanex_GetAttributeViInt32(handle_, "", TOLVANEX_ATTR_EPDG_STAT, &epdg), VI_SUCCESS) << Error();
  EXPECT_EQ(epdg, TOLVANEX_VAL_EPDG_STAT_ON);
}

TEST_F(ImsState, CreatedAndDeletedTabsShowInTheCatalogs) {
  ViChar catalog[512] = {};
  ASSERT_EQ(tolvanex_QueryPCSCFCatalog(handle_, 2, sizeof catalog, catalog), VI_SUCCESS) << Error();
  EXPECT_STREQ(catalog, "");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(tolvanex_CreatePCSCFTab(handle_, 2), VI_SUCCESS) << Error();
  // Creating three tabs on server 2 numbers them 1, 2 and 3. Deleting the middle one must leave a
  // gap: the survivors keep their numbers and tab 3 does not become tab 2.
  ASSERT_EQ(tolvanex_DeletePCSCFTab(handle_, 2, 2), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_QueryPCSCFCatalog(handle_, 2, sizeof catalog, catalog), VI_SUCCESS) << Error();
  EXPECT_STREQ(catalog, "P-CSCF 1,P-CSCF 3");
  // The buffer still holds server 2's names at this point, so this also shows that the query
  // overwrites it.
  ASSERT_EQ(tolvanex_QueryPCSCFCatalog(handle_, 1, sizeof catalog, catalog), VI_SUCCESS) << Error();
  EXPECT_STREQ(catalog, "") << "the other server's catalog";

  ASSERT_EQ(tolvanex_CreateSubscriberTab(handle_, 1), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_QuerySubscriberCatalog(handle_, 1, sizeof catalog, catalog), VI_SUCCESS) << Error();
  EXPECT_STREQ(catalog, "Subscriber 1");

  ASSERT_EQ(tolvanex_CreateVirtualSubscriberProfile(handle_, 1), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_CreateVirtualSubscriberProfile(handle_, 1), VI_SUCCESS) << Error();
  // Deletes the older of two profiles, so the one left must still be called 2.
  ASSERT_EQ(tolvanex_DeleteVirtualSubscriberProfile(handle_, 1, 1), VI_SUCCESS) << Error();
  ASSERT_EQ(tolvanex_QueryVirtualSubscriberCatalog(handle_, 1, sizeof catalog, catalog), VI_SUCCESS) << Error();
  EXPECT_STREQ(catalog, "Virtual Subscriber 2");
}

}  // namespace
}  // namespace tvx::test
