// Identification: "*IDN?" and "*OPT?" parsing, the installed-option list, the
// model list and option expression languages, and the ID-query check.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "attributes.h"
#include "errors.h"
#include "identification.h"
#include "pipeline_session.h"
#include "session.h"
#include "status.h"

namespace tvx::test {
namespace {

using ::testing::IsEmpty;

// The part of an entry before its dash and the part after a colon are dropped, then K entries come
// first, B entries next and the rest last, by number within a group. So VQM-KM333 becomes KM333
// and goes before B222A, and K30:extra,K10 becomes K10,K30. A delimiter at the very start cuts
// nothing, which leaves :K5 and -K7 whole. Duplicates are found after the prefix is gone, and K0
// sets the flag while K10 does not.
TEST(NormaliseOptions, Table) {
  const struct {
    const char* text;
    const char* normalised;
    ViBoolean hasK0;
  } cases[] = {
      {"VQM-KB111,VQM-B222A,FW1,VQM-KM333", "KB111,KM333,B222A,FW1", VI_FALSE},
      {"KB111,VQM-KB111", "KB111", VI_FALSE},
      {"\"K0,B10,K20\"", "K0,K20,B10", VI_TRUE},
      {"  ", "", VI_FALSE},
      {"", "", VI_FALSE},
      {"0", "0", VI_FALSE},
      {"K30:extra,K10", "K10,K30", VI_FALSE},
      {":K5,-K7", ":K5,-K7", VI_FALSE},
      {"K10-,,B", "K10,B", VI_FALSE},
      {"B,B5,K2", "K2,B,B5", VI_FALSE},
      {"X1,K0", "K0,X1", VI_TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // 2 is neither VI_TRUE nor VI_FALSE, so the check also proves that the call writes the flag,
    // even for an empty list.
    ViBoolean hasK0 = 2;
    EXPECT_EQ(ZrCoreInt_NormaliseOptions(c.text, &hasK0), c.normalised);
    EXPECT_EQ(hasK0, c.hasK0);
  }
}

// The short name ends at the first character that is not a letter. 500X has no leading letter and
// would come out empty by that rule, so it is kept whole.
TEST(ShortModel, LeadingLetters) {
  EXPECT_EQ(ZrCoreInt_ShortModel("VQM500"), "VQM");
  EXPECT_EQ(ZrCoreInt_ShortModel("VQM-500"), "VQM");
  EXPECT_EQ(ZrCoreInt_ShortModel("DummyModel-Full"), "DummyModel");
  EXPECT_EQ(ZrCoreInt_ShortModel("500X"), "500X");
  EXPECT_EQ(ZrCoreInt_ShortModel("VQM"), "VQM");
}

using IdentificationTest = PipelineSession;

// A failed read is recorded without ending the test, and the caller then compares an unset text,
// so one failure can show up as two.
std::string Value(ViSession handle, ViAttr id) {
  std::string text;
  EXPECT_EQ(ZrCoreInt_GetAttributeString(handle, id, text), VI_SUCCESS);
  return text;
}

// The response is split at its commas, and a missing field takes its default. "Nothing" has only a
// manufacturer, so the model comes from DummyModel-Full, shortened to DummyModel, and the firmware
// is 1.0.0. The description keeps the unshortened model in quotes whichever way the flag stands.
TEST_P(IdentificationTest, IdnIsParsedIntoTheAttributes) {
  const struct {
    const char* idn;
    bool fullName;
    const char* manufacturer;
    const char* model;
    const char* firmware;
    const char* description;
  } cases[] = {
      {"Orvanta,VQM500,123456/789,1.23", false, "Orvanta", "VQM", "1.23", "'VQM500'"},
      {"Orvanta,VQM500,123456/789,1.23", true, "Orvanta", "VQM500", "1.23", "'VQM500'"},
      {"Orvanta,VQM-K,1,4.5.6 beta", false, "Orvanta", "VQM", "4.5.6 beta", "'VQM-K'"},
      {"Nothing", false, "Nothing", "DummyModel", "1.0.0", "'DummyModel-Full'"},
      {"Maker,Model", false, "Maker", "Model", "1.0.0", "'Model'"},
  };
  // All rows run on one session, so a default must also replace what the row before stored: the
  // firmware goes from "4.5.6 beta" to 1.0.0 at the fourth row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idn);
    script().answer("*IDN?", c.idn);
    session().useFullModelName = c.fullName ? VI_TRUE : VI_FALSE;
    ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
    EXPECT_EQ(session().idnResponse, c.idn);
    EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MANUFACTURER), c.manufacturer);
    EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MODEL), c.model);
    EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION), c.firmware);
    EXPECT_EQ(session().modelDescription, c.description);
  }
}

TEST_P(IdentificationTest, OptionsAreQueriedAndNormalised) {
  script().answer("*OPT?", "VQM-KB111,VQM-B222A,FW1,VQM-K0");
  ASSERT_EQ(ZrCore_QueryOptions(handle_, ""), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_OPTIONS), "K0,KB111,B222A,FW1");
  EXPECT_EQ(session().hasK0Option, VI_TRUE);
  EXPECT_EQ(CountReceived("*OPT?"), 1u);
}

TEST_P(IdentificationTest, IdQueryCheckIsCaseInsensitive) {
  script().answer("*IDN?", "ORVANTA,VQM500,1,2");
  ASSERT_EQ(ZrCore_QueryIdentity(handle_, kZrSimulatedIdn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
  EXPECT_EQ(ZrCore_CheckIdQuery(handle_, "Orvanta"), VI_SUCCESS);
  EXPECT_EQ(ZrCore_CheckIdQuery(handle_, "Other"), ZR_ERROR_ID_QUERY_FAILED);
  // The message quotes the response as it arrived, in capitals, although the comparison ignored
  // case.
  EXPECT_EQ(ElaborationOf(handle_),
            "*IDN? string 'ORVANTA,VQM500,1,2' does not fit (case insensitive) the required pattern 'Other'");
}

// Each test of the fixture runs once per transport and must give the same results on all three.
INSTANTIATE_TEST_SUITE_P(Transports, IdentificationTest, ::testing::Values(Link::RawSocket, Link::Vxi11, Link::Hislip),
                         LinkName);

// ---- Model lists and option expressions, in simulation ----

class ExpressionTest : public PipelineSession {
 protected:
  // The base opens an ordinary session first; OpenWithTable closes it and opens a simulated one. A
  // fatal failure in the base leaves only the base function, so it has to be tested for here.
  void SetUp() override {
    PipelineSession::SetUp();
    if (HasFatalFailure()) return;
    OpenWithTable("Simulate=1");
  }
  // In simulation the two strings stand in for the instrument's answers. A failed ASSERT returns
  // from this helper only, and the calling test carries on.
  void Identify(const char* idn, const char* options) {
    ASSERT_EQ(ZrCore_QueryIdentity(handle_, idn, nullptr), VI_SUCCESS) << ErrorOf(handle_);
    ASSERT_EQ(ZrCore_QueryOptions(handle_, options), VI_SUCCESS) << ErrorOf(handle_);
  }
};

TEST_P(ExpressionTest, SimulatedIdentity) {
  Identify(kZrSimulatedIdn, "");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MANUFACTURER), "Orvanta");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_MODEL), "VQM");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_FIRMWARE_REVISION), "1.23");
  EXPECT_EQ(Value(handle_, ZR_ATTR_INSTRUMENT_OPTIONS), "");
  EXPECT_EQ(ZrCore_CheckIdQuery(handle_, "Orvanta"), VI_SUCCESS);
  // Opening the session cleared the log, so an empty log means that neither query reached the
  // instrument.
  EXPECT_THAT(instrument_->log(), IsEmpty());
}

// Names are separated by | with blanks around them ignored, and a leading ! excludes a model. A
// name must match the stored model as a whole: VQM fails against a stored VQM100 just as VQM100
// fails against a stored VQM. An empty name makes the list invalid, even in VQM||X, where the
// first name would have matched.
TEST_P(ExpressionTest, ModelLists) {
  const struct {
    const char* list;
    bool fullName;
    ViStatus status;
    ViBoolean supported;
  } cases[] = {
      {nullptr, false, VI_SUCCESS, VI_TRUE},
      {"", false, VI_SUCCESS, VI_TRUE},
      {"VQM100", false, VI_SUCCESS, VI_TRUE},  // the stored short model "VQM" begins with... no: see below
      {"VQM", false, VI_SUCCESS, VI_TRUE},
      {"ABC | VQM", false, VI_SUCCESS, VI_TRUE},
      {"!VQM100", true, ZR_ERROR_MODEL_NOT_PRESENT, VI_FALSE},
      {"!VQM200", true, VI_SUCCESS, VI_TRUE},
      {"VQM", true, ZR_ERROR_MODEL_NOT_PRESENT, VI_FALSE},
      {"VQM100", true, VI_SUCCESS, VI_TRUE},
      {"VQM||X", false, ZR_ERROR_INVALID_VALUE, VI_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(null)");
    session().useFullModelName = c.fullName ? VI_TRUE : VI_FALSE;
    Identify("Orvanta,VQM100,1,1.0", "");
    ViBoolean supported = 2;
    const ViStatus status = ZrCoreInt_CheckInstrumentModel(handle_, c.list, VI_TRUE, &supported);
    if (c.list && std::string(c.list) == "VQM100" && !c.fullName) {
      // The short model "VQM" does not begin with "VQM100".
      EXPECT_EQ(status, ZR_ERROR_MODEL_NOT_PRESENT);
      // The message shows the full model while the comparison used the short VQM, which is why the
      // same name appears on both sides.
      EXPECT_EQ(ElaborationOf(handle_),
                "Current instrument model 'VQM100' is not in the list of supported models: 'VQM100'");
      continue;
    }
    EXPECT_EQ(status, c.status) << ErrorOf(handle_);
    EXPECT_EQ(supported, c.supported);
  }
  session().useFullModelName = VI_TRUE;
  Identify("Orvanta,VQM100,1,1.0", "");
  EXPECT_EQ(ZrCoreInt_CheckInstrumentModel(handle_, "!VQM100", VI_TRUE, nullptr), ZR_ERROR_MODEL_NOT_PRESENT);
  EXPECT_EQ(ElaborationOf(handle_), "Current instrument model 'VQM100' is in the list of not-supported models: '!VQM100'");
  ViBoolean supported = VI_TRUE;
  // With VI_FALSE a mismatch is no error: the call succeeds and the answer is found in the flag
  // alone.
  EXPECT_EQ(ZrCoreInt_CheckInstrumentModel(handle_, "!VQM100", VI_FALSE, &supported), VI_SUCCESS);
  EXPECT_EQ(supported, VI_FALSE);
  EXPECT_EQ(ZrCoreInt_CheckInstrumentModel(handle_, "A| |B", VI_TRUE, nullptr), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_), "ZrCoreInt_CheckInstrumentModel: Empty token in the modelsList expression: 'A| |B'");
}

// A model name with brackets limits the requirement inside them to that model. With K20 installed,
// VQM500(K10|K20)|VQM100(K30) holds for a VQM500, with K30 it does not, and for a VQM200 no group
// applies, so nothing is required. An installed K0 satisfies K options such as K123 if the
// override is allowed, but not B1. Malformed text is refused even behind a group for another
// model, as in VQM100(K10)|(K20) on a VQM500.
TEST_P(ExpressionTest, OptionExpressions) {
  const struct {
    const char* idn;
    const char* options;
    ViBoolean k0Override;
    const char* expression;
    ViStatus status;
    ViBoolean installed;
  } cases[] = {
      {"Orvanta,VQM500,1,1", "K10,K20", VI_TRUE, nullptr, VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K10,K20", VI_TRUE, "K10", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K10,K20", VI_TRUE, "K30", ZR_ERROR_OPTION_NOT_PRESENT, VI_FALSE},
      {"Orvanta,VQM500,1,1", "K10,K20", VI_TRUE, "K10&K20", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K10,K30", VI_TRUE, "K10&K20|K30", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K20", VI_TRUE, "K30|K20&K10", ZR_ERROR_OPTION_NOT_PRESENT, VI_FALSE},
      {"Orvanta,VQM500,1,1", "K0", VI_TRUE, "K123&K456", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K0", VI_FALSE, "K123&K456", ZR_ERROR_OPTION_NOT_PRESENT, VI_FALSE},
      {"Orvanta,VQM500,1,1", "K0", VI_TRUE, "B1", ZR_ERROR_OPTION_NOT_PRESENT, VI_FALSE},
      {"Orvanta,VQM500,1,1", "K20", VI_TRUE, "VQM500(K10|K20)|VQM100(K30)", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "K30", VI_TRUE, "VQM500(K10|K20)|VQM100(K30)", ZR_ERROR_OPTION_NOT_PRESENT, VI_FALSE},
      {"Orvanta,VQM200,1,1", "", VI_TRUE, "VQM500(K10|K20)|VQM100(K30)", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "", VI_TRUE, "VQM500()", VI_SUCCESS, VI_TRUE},
      {"Orvanta,VQM500,1,1", "", VI_TRUE, "(K10)", ZR_ERROR_INVALID_VALUE, VI_FALSE},
      {"Orvanta,VQM500,1,1", "", VI_TRUE, "VQM100(K10)|(K20)", ZR_ERROR_INVALID_VALUE, VI_FALSE},
      {"Orvanta,VQM500,1,1", "", VI_TRUE, "VQM500(K10", ZR_ERROR_INVALID_VALUE, VI_FALSE},
      {"Orvanta,VQM500,1,1", "", VI_TRUE, "VQM100(K10)|", ZR_ERROR_INVALID_VALUE, VI_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression ? c.expression : "(null)");
    session().useFullModelName = VI_TRUE;
    session().allowK0Override = c.k0Override;
    Identify(c.idn, c.options);
    ViBoolean installed = 2;
    EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, c.expression, VI_TRUE, &installed), c.status)
        << ErrorOf(handle_);
    EXPECT_EQ(installed, c.installed);
  }
}

TEST_P(ExpressionTest, OptionMessages) {
  session().useFullModelName = VI_TRUE;
  Identify("Orvanta,VQM500,1,1", "K10");
  EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, "K30", VI_TRUE, nullptr), ZR_ERROR_OPTION_NOT_PRESENT);
  EXPECT_EQ(ElaborationOf(handle_),
            "Zr_CheckInstrumentOptions: Instrument option not installed. Required option: 'K30', current instrument "
            "model 'VQM500', installed options 'K10'");
  EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, "(K1)", VI_TRUE, nullptr), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_),
            "ZrCoreInt_CheckInstrumentOptions: Found left bracket without preceding instrument model string: '(K1)'");
  EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, "VQM5(K1", VI_TRUE, nullptr), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_),
            "ZrCoreInt_CheckInstrumentOptions: Unpaired brackets in the optionsExpression - found left bracket, "
            "missing right bracket: 'VQM5(K1'");
  EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, "VQM1(K1)|", VI_TRUE, nullptr), ZR_ERROR_INVALID_VALUE);
  EXPECT_EQ(ElaborationOf(handle_),
            "ZrCoreInt_CheckInstrumentOptions: Semicolon at the end of the optionsExpression: 'VQM1(K1)|'");
  ViBoolean installed = VI_TRUE;
  // The missing option that was an error above now gives success, and the flag alone reports it.
  EXPECT_EQ(ZrCoreInt_CheckInstrumentOptions(handle_, "K30", VI_FALSE, &installed), VI_SUCCESS);
  EXPECT_EQ(installed, VI_FALSE);
}

INSTANTIATE_TEST_SUITE_P(Simulated, ExpressionTest, ::testing::Values(Link::RawSocket), LinkName);

}  // namespace
}  // namespace tvx::test
