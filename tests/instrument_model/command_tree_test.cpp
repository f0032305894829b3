// The emulator refuses what the instrument refuses and answers what it
// answers: errors read back through the driver's status check with the
// instrument's texts, and queries answered in the instrument's response forms.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "command_tree.h"
#include "long_forms.h"
#include "scpi_parser.h"
#include "status_model.h"
#include "tolvanex.h"
#include "unit_session.h"

namespace tvx::test {
namespace {

struct ErrorCase {
  const char* name;
  const char* command;
  const char* text;   // the instrument's error text
  int code;
  uint8_t esrBit;
};

const ErrorCase kErrors[] = {
    {"UnknownHeader", "CONF:DATA:CONT:DNS:PRIM:STY FOR", "Undefined header", -113, emu::kEsrCommandError},
    {"MistypedRoot", "CONG:DATA:CONT:MTU 1500", "Undefined header", -113, emu::kEsrCommandError},
    // A keyword is its short form or its whole long form, nothing in between.
    {"KeywordCutShort", "SYSTe:DISP:UPD 1", "Undefined header", -113, emu::kEsrCommandError},
    {"KeywordCutShortInside", "CONF:DATA:MEASUREMEN7:PING:PCO 3", "Undefined header", -113,
     emu::kEsrCommandError},
    {"KeywordRunningOn", "CONFIGURES:DATA:CONT:MTU 1500", "Undefined header", -113, emu::kEsrCommandError},
    {"IllegalToken", "CONF:DATA:CONT:DNS:PRIM:STYP FORWARD", "Illegal parameter value", -224,
     emu::kEsrExecutionError},
    {"IllegalBoolean", "CONF:DATA:CONT:DNS:RES MAYBE", "Illegal parameter value", -224, emu::kEsrExecutionError},
    {"NumberBelowRange", "CONF:DATA:CONT:MTU 551", "Data out of range", -222, emu::kEsrExecutionError},
    {"NumberAboveRange", "CONFigure:DATA:CONTrol:MTU 4097", "Data out of range", -222, emu::kEsrExecutionError},
    {"MissingParameter", "CONF:DATA:CONT:MTU", "Missing parameter", -109, emu::kEsrCommandError},
    {"QueryOnlyAsCommand", "SENS:DATA:CONT:LAN:KEV:STAT 1", "Undefined header", -113, emu::kEsrCommandError},
    {"CommandOnlyAsQuery", "CONF:DATA:CONT:DNS:LOC:ADD?", "Undefined header", -113, emu::kEsrCommandError},
};

class InstrumentErrors : public UnitSession, public ::testing::WithParamInterface<Link> {};

// Written through the driver, which checks the status after the command: the
// call fails with the instrument's own text, and the event status register
// holds the error's class.
TEST_P(InstrumentErrors, ReachTheDriversStatusCheckWithTheInstrumentsText) {
  Open(GetParam());
  ASSERT_EQ(tolvanex_ConfigureAutoSystemErrQuery(handle_, VI_TRUE), VI_SUCCESS) << Error();
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.name);
    tolvanex_ClearStatus(handle_);
    EXPECT_EQ(tolvanex_WriteCommandWithOPCSync(handle_, const_cast<ViChar*>(c.command), 2000),
              TOLVANEX_ERROR_INSTRUMENT_STATUS);
    EXPECT_NE(Elaboration().find(c.text), std::string::npos) << Error();
    // The error is also what SYST:ERR? names: queue it again and read it back.
    tolvanex_ClearStatus(handle_);
    ASSERT_EQ(tolvanex_WriteInstrData(handle_, const_cast<ViChar*>((std::string(c.command) + ";*ESR?").c_str())),
              VI_SUCCESS);
    ViChar esr[64] = {};
    ViUInt32 read = 0;
    ASSERT_EQ(tolvanex_ReadInstrData(handle_, sizeof esr - 1, esr, &read), VI_SUCCESS) << Error();
    EXPECT_EQ(std::stoi(esr), c.esrBit);
    ViInt32 code = 0;
    ViChar message[1024] = {};
    EXPECT_EQ(tolvanex_error_query(handle_, &code, message), VI_SUCCESS) << Error();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(std::string(message).find(c.text), std::string::npos) << message;
  }
}

// An instrument function with range checking off sends the value as it is:
// the instrument's refusal is what the caller reads.
TEST_P(InstrumentErrors, ValuesTheDriverDoesNotCheckAreCheckedByTheInstrument) {
  Open(GetParam());
  ASSERT_EQ(tolvanex_ConfigureErrorChecking(handle_, VI_TRUE, VI_FALSE, VI_TRUE), VI_SUCCESS);
  ASSERT_EQ(tolvanex_ConfigureAutoSystemErrQuery(handle_, VI_TRUE), VI_SUCCESS) << Error();
  EXPECT_EQ(tolvanex_ConfigureMTU(handle_, 9000), TOLVANEX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(Elaboration().find("Data out of range"), std::string::npos) << Error();
  // The refused value was not kept.
  ViInt32 mtu = 0;
  ASSERT_EQ(tolvanex_QueryViInt32(handle_, const_cast<ViChar*>("CONF:DATA:CONT:MTU?"), &mtu), VI_SUCCESS) << Error();
  EXPECT_EQ(mtu, 1500);
}

INSTANTIATE_TEST_SUITE_P(Links, InstrumentErrors, ::testing::Values(Link::RawSocket, Link::Vxi11), LinkName);

struct AnswerCase {
  const char* name;
  const char* program;  // commands before the query, or empty
  const char* query;
  const char* answer;
};

// Defaults come from the attribute table: the range table's token, NR1, NR3,
// quoted strings, booleans as 1 and 0, #H; what was set reads back in the
// instrument's form, whatever form the command took.
const AnswerCase kAnswers[] = {
    {"TokenDefault", "", "CONF:DATA:CONT:DNS:PRIM:STYP?", "INT"},
    {"IntegerDefault", "", "CONF:DATA:CONT:MTU?", "1500"},
    {"RealDefault", "", "CONF:DATA:CONT:IMS2:SIP:TIM:VAL?", "2000"},
    {"StringDefault", "", "CONF:DATA:CONT:IPVF:STAT:IPAD?", "\"192.168.168.17\""},
    {"BooleanDefault", "", "CONF:DATA:CONT:EPDG:CERT:ENAB?", "0"},
    {"QueryOnlyDefault", "", "SENS:DATA:CONT:LAN:KEV:STAT?", "NOTC"},
    {"RepeatedCapabilityDefault", "", "SOUR:DATA:CONT:FTP:STAT?", "ON"},
    {"TokenInAnyCase", "conf:data:cont:dns:sec:styp for", "CONF:DATA:CONT:DNS:SEC:STYP?", "FOR"},
    {"LongFormSets", "CONFigure:DATA:CONTrol:MTU 1400", "CONF:DATA:CONT:MTU?", "1400"},
    {"LongFormsInAnyCase", "configure:data:measurement7:ping:pco 4;:configure:data:control:mtu 1400", "CONF:DATA:MEAS7:PING:PCO?", "4"},
    {"LongFormQuery", "", "SYSTEM:ERROR:COUNT?", "0"},
    // A keyword whose long form the emulator does not know is taken as written.
    {"UnknownLongFormTakenAsWritten", "CONF:DATA:CONT:DNS:PRIMARY:STYP FOR", "CONF:DATA:CONT:DNS:PRIM:STYP?", "FOR"},
    {"BooleanAsOn", "CONF:DATA:CONT:EPDG:CERT:ENAB ON", "CONF:DATA:CONT:EPDG:CERT:ENAB?", "1"},
    {"StringInSingleQuotes", "CONF:DATA:CONT:IPVF:STAT:IPAD '10.0.0.1'", "CONF:DATA:CONT:IPVF:STAT:IPAD?",
     "\"10.0.0.1\""},
    {"InstanceSuffix", "CONF:DATA:MEAS7:PING:PCO 3", "CONF:DATA:MEAS7:PING:PCO?", "3"},
    {"OtherInstanceKeepsDefault", "CONF:DATA:MEAS7:PING:PCO 3", "CONF:DATA:MEAS8:PING:PCO?", "100"},
    {"ResetRestoresDefault", "CONF:DATA:CONT:MTU 1400;*RST", "CONF:DATA:CONT:MTU?", "1500"},
    {"ComposedQuery", "", "SENS:DATA:CONT:DNS:TEST:RES?", "NONE,NONE,NONE,NONE,NONE,NONE"},
    {"MeasurementStateBeforeInit", "", "FETC:DATA:MEAS2:PING:STAT:ALL?", "OFF,INV,INV"},
    // Servers follow their service state.
    {"ImsServerOff", "", "SOUR:DATA:CONT:IMS2:STAT?", "0"},
    {"ImsServerOn", "SOUR:DATA:CONT:IMS2:STAT ON", "SOUR:DATA:CONT:IMS2:STAT?", "1"},
    {"OtherImsServerStaysOff", "SOUR:DATA:CONT:IMS1:STAT ON", "SOUR:DATA:CONT:IMS2:STAT?", "0"},
    {"ImsServerStatusWhenOff", "", "SENS:DATA:CONT:IMS:PCSC:STAT?", "OFF"},
    {"ImsServerStatusWhenOn", "SOUR:DATA:CONT:IMS1:STAT ON", "SENS:DATA:CONT:IMS:PCSC:STAT?", "RUNN"},
    {"ImsServerStatusOffAgain", "SOUR:DATA:CONT:IMS:STAT ON;STAT OFF", "SENS:DATA:CONT:IMS:PCSC:STAT?", "OFF"},
    {"EpdgOff", "", "SOUR:DATA:CONT:EPDG:STAT?", "OFF"},
    {"EpdgOn", "SOUR:DATA:CONT:EPDG:STAT ON", "SOUR:DATA:CONT:EPDG:STAT?", "ON"},
    // Adds and deletes show in the catalogs, per server.
    {"PcscfCatalogEmpty", "", "SENS:DATA:CONT:IMS1:PCSC:CAT?", ""},
    {"PcscfAdded", "CONF:DATA:CONT:IMS1:PCSC:ADD;:CONF:DATA:CONT:IMS1:PCSC:ADD", "SENS:DATA:CONT:IMS1:PCSC:CAT?",
     "\"P-CSCF 1\",\"P-CSCF 2\""},
    {"PcscfDeleted", "CONF:DATA:CONT:IMS1:PCSC:ADD;ADD;ADD;:CONF:DATA:CONT:IMS1:PCSC2:DEL",
     "SENS:DATA:CONT:IMS1:PCSC:CAT?", "\"P-CSCF 1\",\"P-CSCF 3\""},
    {"PcscfAddFillsTheGap", "CONF:DATA:CONT:IMS1:PCSC:ADD;ADD;:CONF:DATA:CONT:IMS1:PCSC1:DEL;:CONF:DATA:CONT:IMS1:PCSC:ADD",
     "SENS:DATA:CONT:IMS1:PCSC:CAT?", "\"P-CSCF 1\",\"P-CSCF 2\""},
    {"OtherServersCatalog", "CONF:DATA:CONT:IMS1:PCSC:ADD", "SENS:DATA:CONT:IMS2:PCSC:CAT?", ""},
    {"SubscriberAdded", "CONF:DATA:CONT:IMS2:SUBS:ADD;ADD;:CONF:DATA:CONT:IMS2:SUBS1:DEL", "SENS:DATA:CONT:IMS2:SUBS:CAT?",
     "\"Subscriber 2\""},
    {"VirtualSubscriberAdded", "CONF:DATA:CONT:IMS1:VIRT:ADD;ADD", "SENS:DATA:CONT:IMS1:VIRT:CAT?",
     "\"Virtual Subscriber 1\",\"Virtual Subscriber 2\""},
    {"ResetEmptiesCatalogs", "CONF:DATA:CONT:IMS1:VIRT:ADD;*RST", "SENS:DATA:CONT:IMS1:VIRT:CAT?", ""},
};

TEST(InstrumentAnswers, QueriesAnswerInTheInstrumentsForms) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    auto instrument = emu::Instrument::create({.knownHeadersOnly = true});
    auto client = instrument->connect("test");
    const std::string program = std::string(c.program) + (*c.program ? ";:" : "") + c.query + ";:SYST:ERR:ALL?\n";
    client->write(program, false);
    std::string response;
    for (int i = 0; i < 100; ++i) {
      const emu::ReadChunk chunk = client->read(1 << 16, std::chrono::milliseconds(100));
      response += chunk.data;
      if (chunk.end || chunk.timedOut) break;
    }
    EXPECT_EQ(response, std::string(c.answer) + ";0,\"No error\"\n");
  }
}

TEST(InstrumentAnswers, EveryLongFormReducesToItsShortForm) {
  size_t count = 0;
  const std::string_view* forms = emu::longForms(count);
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    std::string shortForm;
    for (char c : forms[i]) {
      if (std::isupper(static_cast<unsigned char>(c))) shortForm += c;
    }
    EXPECT_EQ(emu::shortFormPath(forms[i]), shortForm) << forms[i];
    EXPECT_TRUE(emu::keywordsSpelledOut(forms[i])) << forms[i];
    EXPECT_TRUE(emu::keywordsSpelledOut(shortForm)) << forms[i];
  }
}

TEST(InstrumentAnswers, TreeKnowsEveryTemplateWithItsRepeatedCapabilities) {
  const emu::CommandTree& tree = emu::CommandTree::instance();
  // One header per repeated-capability token: IMS 1 and 2 times 20 virtual subscribers.
  for (int ims : {1, 2}) {
    for (int vs = 1; vs <= 20; ++vs) {
      const std::string header = "CONF:DATA:CONT:IMS" + std::string(ims == 1 ? "" : "2") + ":VIRT" +
                                 (vs == 1 ? std::string() : std::to_string(vs)) + ":BEH";
      EXPECT_NE(tree.find(header), nullptr) << header;
    }
  }
  EXPECT_EQ(tree.find("CONF:DATA:CONT:IMS3:VIRT:BEH"), nullptr);
  EXPECT_EQ(tree.find("CONF:DATA:CONT:IMS:VIRT21:BEH"), nullptr);
  EXPECT_EQ(emu::expandTemplate("INIT:DATA:MEAS{instance}:{measurement}").size(), 16u * 7u);
}

}  // namespace
}  // namespace tvx::test
