// The unit's 16 measurement instances: INIT starts an application, which
// runs for the configured time and is then ready; ABOR turns it off, STOP
// ends it early as ready. Their states and deterministic results of the shape
// the configuration asks for (ping latencies for the configured count, iPerf
// rates per client, throughput records) answer FETC and READ.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tvx::emu {

class SettingsStore;

class MeasurementStore {
 public:
  using Clock = std::chrono::steady_clock;

  // For a command that starts, aborts or stops a measurement ("INIT:DATA:MEAS3:PING"):
  // the time it completes, which the instrument's pending operations take.
  // Nothing for any other header; `now` for ABOR and STOP.
  std::optional<Clock::time_point> command(const std::string& header, Clock::time_point now,
                                           std::chrono::milliseconds runTime);
  // The time the measurement a START replaced or ended would have completed
  // (to be completed now), if there was one.
  std::optional<Clock::time_point> takeCancelled() {
    auto t = cancelled_;
    cancelled_.reset();
    return t;
  }
  // States and results; false for a query that is not about a measurement.
  bool query(const std::string& query, const SettingsStore& settings, Clock::time_point now,
             std::string& answer) const;
  void clear() { runs_.clear(); }

 private:
  struct Run {
    Clock::time_point readyAt;
    bool off = false;
  };
  // (instance, application token)
  std::map<std::pair<int, std::string>, Run> runs_;
  std::optional<Clock::time_point> cancelled_;

  const char* mainState(int instance, const std::string& application, Clock::time_point now) const;
};

// "INIT:DATA:MEAS3:PING" -> verb "INIT", instance 3, rest "PING"; a missing
// suffix is instance 1. False for headers of another form.
bool splitMeasurementHeader(const std::string& header, std::string& verb, int& instance, std::string& rest);

}  // namespace tvx::emu
