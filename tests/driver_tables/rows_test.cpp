// A sample of the driver's attribute rows from every area, pinned field by
// field: template, type, access, range table, default and write formatting.
// The invariants of the whole table are checked in driver_tables_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "attribute_table.h"
#include "attributes.h"
#include "callbacks.h"
#include "range_tables.h"
#include "special_callbacks.h"

namespace {

// Compares a sample of attribute rows with values written out by hand. The test walks kPinned,
// finds the driver's row for each identifier with FindRow and checks it field by field. Expected
// defaults are kept as text, and ExpectDefault converts them to the type that the driver's row
// declares. A Writing value stands for the pair of write and read callbacks the row must carry.
// Nothing is modified on the way, so a mismatch in one row leaves the checks of the next ones
// valid; a missing row ends the run.
enum Writing { kPlain, kQuoted, kHex };

// One expected row, filled by position in kPinned, so the order of the fields must match the order
// of the values there. Swapping dataType and access would still compile, as both are ViInt32.
struct PinnedRow {
  // The key of the lookup, not just a checked value: a wrong number compares this entry with
  // another attribute or finds none.
  ViInt32 id;
  // Compared as text with placeholders such as {instance} and a trailing question mark included,
  // so the row must hold the template before anything is filled in.
  const char* command;
  ViInt32 dataType;
  ViInt32 access;
  // Compared by address, so two tables with equal contents still count as different. Null means
  // the row must name no table, as for the strings, booleans and events here.
  const ZrCoreRangeTable* rangeTable;
  // Selects the callbacks to expect. Read-only strings are kPlain while the writable ones are
  // kQuoted or kHex, because quoting is done by a write callback.
  Writing writing;
  // Must not be null, because ExpectDefault takes it as a std::string. For an event row the text
  // is not compared.
  const char* defaultValue;  // as text; "" also for no text
};

// A new entry is picked up by the loop without a count to adjust. The first one reads: attribute
// 1150226 is a read-write INT32 with the range table rtMeasAdelMsam, the default 3000 and the
// plain callbacks. The read-write numeric rows here each name a range table.
const PinnedRow kPinned[] = {
    // audio delay
    {1150226, "CONF:DATA:MEAS{instance}:ADEL:MSAM", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtMeasAdelMsam, kPlain, "3000"},
    {1150227, "CONF:DATA:MEAS{instance}:ADEL:SAMP?", ZR_VAL_INT32, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "1"},
    {1150228, "CONF:DATA:MEAS{instance}:ADEL:SPIN?", ZR_VAL_INT32, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "50"},
    // basic measurement
    {1150023, "CONF:DATA:MEAS{instance}:PING:INT", ZR_VAL_REAL64, ZR_ACCESS_READ_WRITE, &rtMeasPingInt, kPlain, "1.0"},
    {1150022, "CONF:DATA:MEAS{instance}:PING:DIP", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "172.22.1.1"},
    {1150027, "SENS:DATA:MEAS{instance}:THR:INT?", ZR_VAL_REAL64, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "0.0"},
    {1150103, "SENS:DATA:MEAS{instance}:IPL:FNAM?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, ""},
    // control
    {1150275, "CONF:DATA:MEAS{instance}:SEL:APP", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtMeasSelApp, kPlain, "0"},
    {1150021, "CONF:DATA:MEAS{instance}:RAN", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "No Connection"},
    {1150036, "INIT:DATA:MEAS{instance}:{measurement}", ZR_VAL_EVENT, ZR_ACCESS_WRITE_ONLY, nullptr, kPlain, ""},
    {1150277, "CONF:DATA:MEAS{instance}:THR:RAN:TRAC:ULIN{RAN}", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    // epdg
    {1150206, "CONF:DATA:CONT:EPDG:ID:TYPE", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContEpdgIdType, kPlain, "1"},
    {1150204, "CONF:DATA:CONT:EPDG:ADDR:IPVF", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "192.168.1.201"},
    {1150216, "CONF:DATA:CONT:EPDG:CERT:ENAB", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    // impairment
    {1150107, "CONF:DATA:MEAS{instance}:NIMP{Index}:DEL", ZR_VAL_REAL64, ZR_ACCESS_READ_WRITE, &rtMeasNimpDel, kPlain, "0.0"},
    {1150104, "SOUR:DATA:MEAS{instance}:NIMP:STAT", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    {1150283, "SOUR:DATA:MEAS{instance}:QOS:FILT:CAT?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "catalog"},
    {1150105, "CONF:DATA:MEAS{instance}:NIMP{Index}:ENAB", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    // ims server
    {1150240, "CONF:DATA:CONT:IMS{IMS}:THR:VAL", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContImsThrVal, kPlain, "1"},
    {1150361, "CONF:DATA:CONT:IMS:UAUT:KEY", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kHex, "000102030405060708090A0B0C0D0E0F"},
    {1150232, "SOUR:DATA:CONT:IMS{IMS}:STAT", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    {1150343, "SENS:DATA:CONT:IMS:PCSC:STAT?", ZR_VAL_INT32, ZR_ACCESS_READ_ONLY, &rtContImsPcscStat, kPlain, "0"},
    // ip analysis
    {1150120, "CONF:DATA:MEAS{instance}:IPAN:TCP:TWST", ZR_VAL_REAL64, ZR_ACCESS_READ_WRITE, &rtMeasIpanTcpTwst, kPlain, "50.0"},
    {1150116, "CONF:DATA:MEAS{instance}:IPAN:RES:TCP", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "1"},
    {1150329, "SENS:DATA:MEAS{instance}:IPAN:IPCS:KYW:SEAR:LIST?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "keywords"},
    {1150117, "CONF:DATA:MEAS{instance}:IPAN:RES:IPC", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "1"},
    // ip analysis result
    {1150338, "SENS:DATA:MEAS{instance}:IPAN:IPCS:PRTS:STAT?", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "0"},
    // ip replay
    {1150143, "FETC:DATA:MEAS{instance}:IPR:STAT?", ZR_VAL_INT32, ZR_ACCESS_READ_ONLY, &rtMeasIprStat, kPlain, "0"},
    {1150136, "CONF:DATA:MEAS{instance}:IPR:REM", ZR_VAL_EVENT, ZR_ACCESS_WRITE_ONLY, nullptr, kPlain, ""},
    // iperf
    {1150029, "CONF:DATA:MEAS{instance}:IPER:TDUR", ZR_VAL_REAL64, ZR_ACCESS_READ_WRITE, &rtMeasIperTdur, kPlain, "1000.0"},
    {1150033, "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:IPAD", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "172.22.1.1"},
    {1150028, "CONF:DATA:MEAS{instance}:IPER:{clientServer}{IPerfInstance}:ENAB", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "1"},
    {1150035, "CONF:DATA:MEAS{instance}:IPER:CLI{IPerfInstance}:BITR", ZR_VAL_REAL64, ZR_ACCESS_READ_WRITE, &rtMeasIperCliBitr, kPlain, "1.0"},
    // lan
    {1150001, "SOUR:DATA:CONT:{service}:STAT", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContStat, kPlain, "1"},
    {1150005, "CONF:DATA:CONT:IPVF:STAT:IPAD", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "192.168.168.17"},
    {1150011, "SENS:DATA:CONT:IPVF:CURR:IPAD?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, ""},
    {1150342, "CONF:DATA:CONT:IPVS:PREF:POOL", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    // profile
    {1150153, "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:BEH", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContImsPcscBeh, kPlain, "0"},
    {1150152, "CONF:DATA:CONT:IMS{IMS}:PCSC{Profile}:IPAD", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "172.22.1.201"},
    {1150149, "CONF:DATA:CONT:IMS{IMS}:PCSC:ADD", ZR_VAL_EVENT, ZR_ACCESS_WRITE_ONLY, nullptr, kPlain, ""},
    {1150166, "CONF:DATA:CONT:IMS{IMS}:SUBS{Subscriber}:IPS:ENAB", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "0"},
    // security
    {1150330, "SENS:DATA:MEAS{instance}:IPAN:IPCS:APPL?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "application"},
    // server
    {1150018, "CONF:DATA:CONT:FTP:STYP", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContFtpStyp, kPlain, "0"},
    {1150008, "CONF:DATA:CONT:IPVF:STAT:DNS{DNSType}:IPAD", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "192.168.168.1"},
    {1150002, "CONF:DATA:CONT:{service}:ENC", ZR_VAL_BOOLEAN, ZR_ACCESS_READ_WRITE, nullptr, kPlain, "1"},
    {1150055, "SENS:DATA:CONT:DNS:CURR:{IPVersion}:{DNSServer}:ADDR?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, ""},
    // update call
    {1150197, "CONF:DATA:CONT:IMS{IMS}:UPD:AMR:TYPE", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContImsVirtAmrType, kPlain, "0"},
    {1150196, "CONF:DATA:CONT:IMS{IMS}:UPD:CALL:ID", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "0"},
    {1150195, "CONF:DATA:CONT:IMS{IMS}:UPD:PERF", ZR_VAL_EVENT, ZR_ACCESS_WRITE_ONLY, nullptr, kPlain, ""},
    {1150203, "SENS:DATA:CONT:IMS{IMS}:REL:LIST?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "0"},
    // twins: the same tokens under two names, each row naming its own
    {1150316, "SOUR:DATA:CONT:EPDG:STAT", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContEpdgStat, kPlain, "0"},
    {1150115, "CONF:DATA:MEAS{instance}:NIMP{Index}:JDIS", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtMeasNimpJdis, kPlain, "0"},
    {1150293, "CONF:DATA:MEAS{instance}:QOS:FILT{QoS}:JDIS", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtMeasQosFiltJdis, kPlain, "1"},
    // utility
    {1150039, "SYST:VERSion?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, ""},
    // virtual subscriber
    {1150174, "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:BEH", ZR_VAL_INT32, ZR_ACCESS_READ_WRITE, &rtContImsVirtBeh, kPlain, "0"},
    {1150173, "CONF:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:ID", ZR_VAL_STRING, ZR_ACCESS_READ_WRITE, nullptr, kQuoted, "0"},
    {1150170, "CONF:DATA:CONT:IMS{IMS}:VIRT:ADD", ZR_VAL_EVENT, ZR_ACCESS_WRITE_ONLY, nullptr, kPlain, ""},
    {1150257, "SENS:DATA:CONT:IMS{IMS}:VIRT{VirtualSubscriber}:MTF:DEST:LIST?", ZR_VAL_STRING, ZR_ACCESS_READ_ONLY, nullptr, kPlain, "0"},
};

// Scans from the start and returns the first row with this identifier, or nullptr when none has
// it. The row stays the property of the driver's table, so the caller must not free it.
const ZrCoreAttribute* FindRow(ViInt32 id) {
  // The table carries no count: a null pointer ends it, and without that entry the loop would run
  // past the end.
  for (const ZrCoreAttribute* const* row = DriverAttributeTable(); *row; ++row)
    if ((*row)->id == id) return *row;
  return nullptr;
}

// Converts the expected text by the type in the driver's row, not the pinned type. If the two
// differ, the caller has already reported it, and the comparison here still reads the member that
// fits the row.
void ExpectDefault(const ZrCoreAttribute& row, const std::string& expected) {
  switch (row.dataType) {
    case ZR_VAL_INT32:
      // "3000" becomes 3000. Text that is not a number becomes 0, so a mistyped expectation would
      // match a default of 0.
      EXPECT_EQ(row.defaultInt32, std::atol(expected.c_str()));
      break;
    case ZR_VAL_REAL64:
      // EXPECT_DOUBLE_EQ accepts values within 4 units in the last place, so the text need not
      // give the identical bits.
      EXPECT_DOUBLE_EQ(row.defaultReal64, std::strtod(expected.c_str(), nullptr));
      break;
    case ZR_VAL_BOOLEAN:
      // Just "1" stands for true; other text, even "true", expects VI_FALSE.
      EXPECT_EQ(row.defaultBoolean, expected == "1" ? VI_TRUE : VI_FALSE);
      break;
    case ZR_VAL_STRING:
      // A null default is turned into "" first, since building a std::string from a null pointer
      // is undefined. A null default and an empty one therefore pass alike.
      EXPECT_EQ(std::string(row.defaultString ? row.defaultString : ""), expected);
      break;
    // Event rows land here, and their default is not compared.
    default:
      break;
  }
}

TEST(DriverRows, PinnedRowsOfEveryArea) {
  for (const PinnedRow& pinned : kPinned) {
    // Adds the identifier to the failures below, including those raised inside ExpectDefault,
    // whose own messages don't say which row they concern.
    SCOPED_TRACE("attribute " + std::to_string(pinned.id));
    const ZrCoreAttribute* row = FindRow(pinned.id);
    // Ends the whole test, not just this turn of the loop, because the checks below dereference
    // the pointer. Rows after a missing one stay unchecked.
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->command, pinned.command);
    EXPECT_EQ(row->dataType, pinned.dataType);
    EXPECT_EQ(row->access, pinned.access);
    EXPECT_EQ(row->rangeTable, pinned.rangeTable);
    ExpectDefault(*row, pinned.defaultValue);
    // Both callbacks are checked because the hex form changes both, while kQuoted changes the
    // write callback and keeps the plain read callback. A value added to Writing needs a case
    // here, or its rows pass without a callback check.
    switch (pinned.writing) {
      case kPlain:
        EXPECT_EQ(row->writeCallback, ZrCore_WriteCallback);
        EXPECT_EQ(row->readCallback, ZrCore_ReadCallback);
        break;
      case kQuoted:
        EXPECT_EQ(row->writeCallback, WriteQuotedStringCallback);
        EXPECT_EQ(row->readCallback, ZrCore_ReadCallback);
        break;
      case kHex:
        EXPECT_EQ(row->writeCallback, WriteHexStringCallback);
        EXPECT_EQ(row->readCallback, ReadHexStringCallback);
        break;
    }
  }
}

}  // namespace
