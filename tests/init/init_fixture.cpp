/*
 * Builds an emulated instrument and starts its server link, failing the test if the link does not
 * start, and copies the instrument's log as plain texts.
 */
#include "init_fixture.h"


namespace tvx::test {

InstrumentServer::InstrumentServer(Link link, const emu::InstrumentConfig& config)
    : instrument_(emu::Instrument::create(config)), link_(*instrument_, link) {
  std::string error;
  EXPECT_TRUE(link_.start(error)) << error;
}

// The link is declared after the instrument it was given, so it is destroyed first.
InstrumentServer::~InstrumentServer() = default;

std::vector<std::string> InstrumentServer::received() const {
  std::vector<std::string> texts;
  for (const emu::LoggedMessage& message : instrument_->log()) texts.push_back(message.text);
  return texts;
}

}  // namespace tvx::test
