/*
 * Answers the measurement commands and queries of the emulated unit with computed values. A start,
 * abort or stop is split into verb, instance and application and leaves a completion time in
 * runs_; the state queries compare that time with the caller's `now` to tell OFF, RUN and RDY.
 * Result queries don't consult runs_: they build their values from formulas over an index, some
 * with a count from the settings store, so equal settings give equal answers. Header parts are
 * compared literally, so callers must pass the upper-case short form.
 */
#include "measurements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "command_tree.h"
#include "scpi_parser.h"
#include "settings_store.h"

namespace tvx::emu {

namespace {

constexpr int kInstances = 16;
constexpr int kIperfClients = 8;
// A count beyond this is answered with this many values: the answer stays small.
constexpr long kMostValues = 1000;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A setting of the instance as the store holds it, else the table default.
long configured(const SettingsStore& settings, int instance, const char* leaf, long fallback) {
  // The store is keyed by short forms, where a suffix of 1 is dropped: instance 1 is looked up as
  // CONF:DATA:MEAS:PING:PCO, instance 3 as CONF:DATA:MEAS3:PING:PCO.
  const std::string header = shortFormPath("CONF:DATA:MEAS" + std::to_string(instance) + ":" + leaf);
  std::string value;
  if (!settings.get(header, value)) {
    const CommandNode* node = CommandTree::instance().find(header);
    if (!node) return fallback;
    value = CommandTree::defaultAnswer(*node, {});
  }
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // Text that doesn't begin with a number gives the fallback. A fraction is cut off, so "10.7"
  // counts as 10.
  return end == value.c_str() ? fallback : static_cast<long>(number);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Deterministic, plausible values: a latency in ms or a rate in Mbit/s that
// varies a little with `k`.
double pingLatency(long k) { return 10.0 + static_cast<double>(k % 5) * 0.25; }
// Instance 3 cycles through 30.0, 30.5, 31.0 and 31.5, so a value shows which instance it came
// from.
double rate(int instance, long k) { return 10.0 * instance + static_cast<double>(k % 4) * 0.5; }

std::string pingResults(long count) {
  // Two pings give "0,2,12:00:00,10.000,12:00:01,10.250": reliability, count, then a time and a
  // latency per ping.
  std::string out = "0," + std::to_string(count);
  for (long k = 0; k < count; ++k) {
    char stamp[32];
    // The stamps advance one second per ping from noon: k = 75 gives 12:01:15.
    std::snprintf(stamp, sizeof stamp, "%02ld:%02ld:%02ld", 12 + k / 3600, (k / 60) % 60, k % 60);
    out += ",";
    out += stamp;
    out += "," + number(pingLatency(k));
  }
  return out;
}

std::string pingOverview(long count) {
  double minimum = 1e9, maximum = 0, sum = 0;
  for (long k = 0; k < count; ++k) {
    minimum = std::min(minimum, pingLatency(k));
    maximum = std::max(maximum, pingLatency(k));
    sum += pingLatency(k);
  }
  // Without pings the loop leaves the 1e9 start value in place, which must not reach the answer.
  if (count == 0) minimum = 0;
  return "0," + number(minimum) + "," + number(maximum) + "," + number(count ? sum / count : 0);
}

// Reliability, then `count` values.
std::string series(int instance, long count, double scale) {
  std::string out = "0";
  for (long k = 0; k < count; ++k) out += "," + number(rate(instance, k) * scale);
  return out;
}

// Reliability, current, minimum, maximum and average.
std::string record(int instance) {
  // rate() repeats after four indices, with its lowest value at 0 and its highest at 3, so minimum
  // and maximum enclose the other two. Instance 1 gives "0,10.500,10.000,11.500,11.000".
  return "0," + number(rate(instance, 1)) + "," + number(rate(instance, 0)) + "," + number(rate(instance, 3)) + "," +
         number(rate(instance, 2));
}

}  // namespace

bool splitMeasurementHeader(const std::string& header, std::string& verb, int& instance, std::string& rest) {
  const size_t colon = header.find(':');
  if (colon == std::string::npos) return false;
  // `verb` is written before the rest is checked, so the outputs mean something only when the
  // result is true.
  verb = header.substr(0, colon);
  static const std::string kMiddle = ":DATA:MEAS";
  if (header.compare(colon, kMiddle.size(), kMiddle) != 0) return false;
  size_t at = colon + kMiddle.size();
  size_t digits = at;
  while (digits < header.size() && std::isdigit(static_cast<unsigned char>(header[digits]))) ++digits;
  instance = digits == at ? 1 : std::atoi(header.substr(at, digits - at).c_str());
  // A colon must follow the suffix: "INIT:DATA:MEAS3" is refused, as are the instances 0 and 17.
  if (digits >= header.size() || header[digits] != ':' || instance < 1 || instance > kInstances) return false;
  rest = header.substr(digits + 1);
  return true;
}

std::optional<MeasurementStore::Clock::time_point> MeasurementStore::command(const std::string& header,
                                                                              Clock::time_point now,
                                                                              std::chrono::milliseconds runTime) {
  std::string verb, application;
  int instance = 0;
  if (!splitMeasurementHeader(header, verb, instance, application)) return std::nullopt;
  if (verb != "INIT" && verb != "ABOR" && verb != "STOP") return std::nullopt;
  // The checks come before runs_ is indexed, because operator[] would add an entry for a refused
  // header.
  if (application.find(':') != std::string::npos) return std::nullopt;
  Run& run = runs_[{instance, application}];
  // This has to look at the old run before it is overwritten below. A run that is already ready or
  // was aborted has nothing left to cancel.
  if (run.readyAt > now && !run.off) cancelled_ = run.readyAt;
  if (verb == "INIT") {
    run = Run{.readyAt = now + runTime};
  } else {
    // Both verbs complete at `now`; ABOR also sets `off`, which mainState reports as OFF whatever
    // the time.
    run = Run{.readyAt = now, .off = verb == "ABOR"};
  }
  return run.readyAt;
}

const char* MeasurementStore::mainState(int instance, const std::string& application, Clock::time_point now) const {
  const auto it = runs_.find({instance, application});
  if (it == runs_.end() || it->second.off) return "OFF";
  // The completion time itself already counts as ready.
  return now < it->second.readyAt ? "RUN" : "RDY";
}

bool MeasurementStore::query(const std::string& query, const SettingsStore& settings, Clock::time_point now,
                             std::string& answer) const {
  std::string verb, rest;
  int instance = 0;
  if (query.empty() || query.back() != '?') return false;
  if (!splitMeasurementHeader(query.substr(0, query.size() - 1), verb, instance, rest)) return false;
  const bool fetch = verb == "FETC" || verb == "READ";
  const size_t colon = rest.find(':');
  const std::string application = rest.substr(0, colon);
  const std::string leaf = colon == std::string::npos ? "" : rest.substr(colon + 1);
  if (verb == "FETC" && leaf == "STAT:ALL") {
    const std::string main = mainState(instance, application, now);
    answer = main == "OFF" ? "OFF,INV,INV" : main + ",ADJ,ACT";
    return true;
  }
  if (verb == "FETC" && leaf == "STAT" && application == "ADEL") {
    answer = mainState(instance, application, now);
    return true;
  }
  // READ gets no further than this for states: the two state queries above answer FETC alone.
  if (!fetch) return false;
  if (application == "PING" && leaf.empty()) {
    // A configured 1500 is answered with 1000 pings, a negative count with none.
    answer = pingResults(std::clamp(configured(settings, instance, "PING:PCO", 1), 0L, kMostValues));
    return true;
  }
  if (application == "PING" && leaf == "OVER") {
    answer = pingOverview(std::clamp(configured(settings, instance, "PING:PCO", 1), 0L, kMostValues));
    return true;
  }
  if (application == "IPER" && (leaf == "ALL" || leaf == "CLI" || leaf == "SERV")) {
    answer = series(instance, kIperfClients, 1.0);
    return true;
  }
  if (application == "IPER" && leaf == "PACK") {
    // The scale of 0 turns the eight client values into "0.000" while keeping the shape of the
    // answer.
    answer = series(instance, kIperfClients, 0.0);
    return true;
  }
  if (application == "THR" && startsWith(leaf, "TRAC:")) {
    // Unlike the ping count, this one is at least 1, so a trace has a value after its reliability.
    answer = series(instance, std::clamp(configured(settings, instance, "THR:MCO", 1), 1L, kMostValues), 1.0);
    return true;
  }
  if (application == "THR" && startsWith(leaf, "RAN:")) {
    answer = record(instance);
    return true;
  }
  return false;
}

}  // namespace tvx::emu
