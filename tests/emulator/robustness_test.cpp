// Malformed input never crashes or wedges the engine: a soup of SCPI
// fragments, stray quotes, block headers and raw bytes in random pieces, with
// and without END, from two clients at once, with scripted rules in play.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "emulator_test_support.h"
#include "instrument.h"

namespace tvx::emu::test {
namespace {

using namespace std::chrono_literals;

// The pieces are chosen to join into something half valid. Openings such as #15 or a lone quote
// swallow whatever follows, while BIG?, SLOW?, INIT and FAIL hit the rules set in the fixture. The
// line feed is listed twice, so it comes up twice as often and more messages get finished.
const char* const kFragments[] = {
    "*IDN?", "*OPC?", "*OPC", "*WAI", "*RST", "*CLS", "*ESE 1", "*SRE 32", "*STB?", "*ESR?", "SYST:ERR?",
    "SYST:ERR:ALL?", "CONF:DATA:CONT:MTU", "MMEM:DATA 'f',", "MMEM:DATA? 'f'", "INIT", "BIG?", "SLOW?",
    "FAIL", ";", ":", ",", "?", " ", "\t", "\r", "\n", "\n", "'", "\"", "''", "#", "#1", "#15", "#9", "#0",
    "#(", "#(12)", ")", "(", "12", "-1", "1e400", "ON", "A:B", "::", "*", "\xff",
};

class Robustness : public ::testing::Test {
 protected:
  // The limits are low enough for the soup to reach them. One BIG? answer of 100000 bytes is
  // already more than the 65536 allowed for output.
  static InstrumentConfig small() {
    InstrumentConfig c;
    c.maxMessageBytes = 4096;
    c.maxOutputMessages = 8;
    c.maxOutputBytes = 1 << 16;
    c.logLimit = 64;
    return c;
  }
  Robustness() : instrument_(Instrument::create(small())) {
    instrument_->script().answerRepeat("BIG?", 100000, 'b');
    instrument_->script().answer("SLOW?", "s");
    // Delays of a few milliseconds make clients wait often without slowing the test much.
    instrument_->script().completeAfter("SLOW?", 2);
    instrument_->script().completeAfter("INIT", 3);
    instrument_->script().injectError("FAIL", -200, "");
  }
  std::unique_ptr<Instrument> instrument_;
};

std::string soup(std::mt19937& random, size_t pieces) {
  std::string s;
  // Both ends of this distribution are included, so the value one past the last index can come up.
  // It stands for the raw byte case below.
  std::uniform_int_distribution<size_t> pick(0, std::size(kFragments));
  for (size_t i = 0; i < pieces; ++i) {
    const size_t k = pick(random);
    if (k == std::size(kFragments)) {
      s += static_cast<char>(random());  // any byte, NUL included
    } else {
      s += kFragments[k];
    }
  }
  return s;
}

// The seed fixes the input, the way it is cut and the calls between, so a failing seed can be run
// again alone.
void hammer(Instrument& instrument, unsigned seed, int rounds) {
  std::mt19937 random(seed);
  auto client = instrument.connect("fuzz:" + std::to_string(seed));
  for (int round = 0; round < rounds; ++round) {
    const std::string input = soup(random, 1 + random() % 40);
    size_t at = 0;
    while (at < input.size()) {
      // A piece has at least one byte and at most what is left, so the loop moves on and cannot
      // run past the end.
      const size_t n = 1 + random() % (input.size() - at);
      client->write(input.substr(at, n), random() % 4 == 0);
      at += n;
    }
    // Often there is nothing to read, so the wait is zero.
    if (random() % 3 == 0) client->read(1 + random() % 5000, 0ms);
    if (random() % 5 == 0) client->statusByte();
    if (random() % 20 == 0) client->deviceClear();
  }
  // Whatever state the soup left, a device clear brings the client back.
  client->deviceClear();
  client->write("*CLS;*OPC?\n", true);
  EXPECT_EQ(readResponse(*client), "1\n") << "seed " << seed;
}

TEST_F(Robustness, RandomSoupFromOneClient) {
  for (unsigned seed = 1; seed <= 20; ++seed) hammer(*instrument_, seed, 1000);
}

TEST_F(Robustness, RandomSoupFromTwoClientsAtOnce) {
  std::thread a([&] { hammer(*instrument_, 101, 5000); });
  std::thread b([&] { hammer(*instrument_, 202, 5000); });
  a.join();
  b.join();
  // The instrument must still serve a client that took no part in the soup, and its log must have
  // kept to the limit of 64.
  auto fresh = instrument_->connect("after");
  EXPECT_EQ(test::ask(*fresh, "*IDN?"), "Orvanta,VQM,123456/789,1.23\n");
  EXPECT_LE(instrument_->log().size(), 64u);
}

}  // namespace
}  // namespace tvx::emu::test
