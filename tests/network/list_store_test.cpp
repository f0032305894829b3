// The unit's lists in the emulator: what add and delete commands leave behind
// for the catalog queries.
#include <gtest/gtest.h>

#include "emulator_test_support.h"
#include "instrument.h"
#include "list_store.h"

namespace tvx::emu {
namespace {

using test::ask;
using test::drainErrors;

class ListStoreTest : public ::testing::Test {
 protected:
  // The list test also calls this by hand to start over with a new instrument and client.
  void SetUp() override {
    instrument_ = Instrument::create();
    client_ = instrument_->connect("test");
  }
  // Sends commands, then asks the query.
  std::string After(std::initializer_list<const char*> commands, const std::string& query) {
    // The line feed ends each program message, so every command runs on its own and in the order
    // given.
    for (const char* c : commands) client_->write(std::string(c) + "\n", false);
    return ask(*client_, query);
  }
  std::unique_ptr<Instrument> instrument_;
  // Declared after instrument_, so it is released first.
  std::shared_ptr<Client> client_;
};

struct ListCase {
  const char* name;
  // An initializer_list does not own its elements. It is valid here because the rows sit in a
  // table of static lifetime; a row filled from a temporary list would dangle.
  std::initializer_list<const char*> commands;
  const char* query;
  const char* answer;
};

// One row per list: adds, a delete, and the catalog that remains.
const ListCase kListCases[] = {
    {"DnsEntries",
     {"CONF:DATA:CONT:DNS:LOC:ADD 'a.test','10.0.0.1'", "CONF:DATA:CONT:DNS:LOC:ADD 'b.test','10.0.0.2'",
      "CONF:DATA:CONT:DNS:LOC:ADD 'c.test','10.0.0.3'", "CONF:DATA:CONT:DNS:LOC:DEL '10.0.0.2'"},
     "SENS:DATA:CONT:DNS:LOC:CAT?",
     "\"a.test\",\"10.0.0.1\",\"c.test\",\"10.0.0.3\"\n"},
    {"ApplicationEntries",
     {"CONF:DATA:CONT:DNS:ASER:ADD 'sip','ims.test',TCP,5060", "CONF:DATA:CONT:DNS:ASER:ADD 'web','www.test',UDP,80",
      "CONF:DATA:CONT:DNS:ASER:DEL 'web'"},
     "SENS:DATA:CONT:DNS:ASER:CAT?",
     "\"sip\",\"ims.test\",TCP,5060\n"},
    {"FtpUsersWithoutPasswords",
     {"CONF:DATA:CONT:FTP:USER:ADD \"anna\",\"pw1\",ON,OFF,ON", "CONF:DATA:CONT:FTP:USER:ADD \"bert\",\"pw2\",OFF,ON,OFF",
      "CONF:DATA:CONT:FTP:USER:DEL \"anna\",\"pw1\""},
     "SENS:DATA:CONT:FTP:USER:CAT?",
     "\"bert\",OFF,ON,OFF\n"},
    {"IPv4Addresses",
     {"CONF:DATA:CONT:IPVF:STAT:ADDR:ADD \"10.1.1.1\"", "CONF:DATA:CONT:IPVF:STAT:ADDR:ADD \"10.1.1.2\""},
     "SENS:DATA:CONT:IPVF:STAT:ADDR:CAT?",
     "\"10.1.1.1\",\"10.1.1.2\"\n"},
    {"IPv6PrefixesByIndex",
     {"CONF:DATA:CONT:IPVS:STAT:PREF:ADD \"fc00:1::/64\"", "CONF:DATA:CONT:IPVS:STAT:PREF:ADD \"fc00:2::/64\"",
      "CONF:DATA:CONT:IPVS:STAT:PREF:DEL 0"},
     "SENS:DATA:CONT:IPVS:STAT:PREF:CAT?",
     "\"fc00:2::/64\"\n"},
    {"RoutesReplacedBySamePrefix",
     {"CONF:DATA:CONT:IPVS:MAN:ROUT:ADD 'fc00:9::/64','fc00::1'", "CONF:DATA:CONT:IPVS:MAN:ROUT:ADD 'fc00:9::/64','fc00::2'"},
     "SENS:DATA:CONT:IPVS:MAN:ROUT:CAT?",
     "\"fc00:9::/64\",\"fc00::2\"\n"},
    {"EmptyList", {}, "SENS:DATA:CONT:DNS:LOC:CAT?", "\n"},
    {"ReadOnlyCatalog", {}, "SENS:DATA:CONT:IPVS:AUT:PREF:CAT?", "\n"},
    {"QuoteInsideText",
     {"CONF:DATA:CONT:FTP:USER:ADD \"o\"\"neil\",\"x\",ON,ON,ON"},
     "SENS:DATA:CONT:FTP:USER:CAT?",
     "\"o\"\"neil\",ON,ON,ON\n"},
};

TEST_F(ListStoreTest, CatalogAnswersWhatAddAndDeleteLeft) {
  for (const ListCase& c : kListCases) {
    // The fixture has already run SetUp once, but each row needs empty lists. Without a new
    // instrument the FTP user left by one row would show up in a later one.
    SetUp();
    EXPECT_EQ(After(c.commands, c.query), c.answer) << c.name;
    // A rejected command could still leave the expected catalog behind, so the error queue has to
    // be empty too.
    EXPECT_EQ(drainErrors(*client_), "0,\"No error\"") << c.name;
  }
}

TEST_F(ListStoreTest, ResetEmptiesTheLists) {
  // An empty list answers with just the line feed, not with an empty quoted string.
  EXPECT_EQ(After({"CONF:DATA:CONT:DNS:LOC:ADD 'a','1'", "*RST"}, "SENS:DATA:CONT:DNS:LOC:CAT?"), "\n");
}

struct ErrorCase {
  const char* command;
  const char* error;
};

TEST_F(ListStoreTest, FaultyCommandsRaiseErrorsAndChangeNothing) {
  // In SCPI, -109 is a missing parameter, -104 a wrong data type and -222 data out of range.
  // Unquoted a,b is refused for its type. Deleting an unknown text and deleting index 5 from a
  // list of one entry give the same error.
  const ErrorCase cases[] = {
      {"CONF:DATA:CONT:DNS:LOC:ADD 'only-domain'", "-109"},
      {"CONF:DATA:CONT:DNS:LOC:ADD a,b", "-104"},
      {"CONF:DATA:CONT:DNS:LOC:DEL 'nowhere'", "-222"},
      {"CONF:DATA:CONT:DNS:LOC:DEL 5", "-222"},
  };
  // The one entry that every faulty command below must leave in place.
  client_->write("CONF:DATA:CONT:DNS:LOC:ADD 'a','1'\n", false);
  for (const ErrorCase& c : cases) {
    client_->write(std::string(c.command) + "\n", false);
    // Only the four characters of the code are compared, not the message text. Draining also
    // empties the queue, so the next command is judged by its own error.
    EXPECT_EQ(drainErrors(*client_).substr(0, 4), c.error) << c.command;
  }
  EXPECT_EQ(ask(*client_, "SENS:DATA:CONT:DNS:LOC:CAT?"), "\"a\",\"1\"\n");
}

}  // namespace
}  // namespace tvx::emu
