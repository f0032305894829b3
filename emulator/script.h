// Scripted behaviour: rules per header, and the script file directives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "instrument.h"
#include "scpi_parser.h"

namespace tvx::emu {

// A piece of a response: literal bytes, or `fill` repeated `count` times,
// produced only as it is read.
struct ResponseSegment {
  std::string bytes;
  uint64_t count = 0;
  char fill = 0;
  bool repeated = false;
  uint64_t size() const { return repeated ? count : bytes.size(); }
};

struct Answer {
  std::vector<ResponseSegment> segments;
  bool terminated = false;  // carries its own end: no line feed is added
  uint64_t materialisedSize() const;
};

struct ScriptRule {
  std::optional<Answer> answer;
  int delayMs = -1;
  std::optional<int> errorCode;
  std::string errorMessage;
  bool neverAnswer = false;
  bool drop = false;
};

class ScriptRules {
 public:
  ScriptRule& rule(const std::string& keyText);
  const ScriptRule* find(const ProgramUnit& unit) const;
  void clear() {
    rules_.clear();
    others_.reset();
  }
  // The answer for queries nothing else answers; none by default.
  void setOthers(Answer answer) { others_ = std::move(answer); }
  const std::optional<Answer>& others() const { return others_; }

 private:
  std::map<std::string, ScriptRule> rules_;
  std::optional<Answer> others_;
};

// Applies script directives (see README.md), one per line, to `script`,
// `setting` and `file` hooks; false with "line N: reason" on the first fault.
struct ScriptTarget {
  Script& script;
  Instrument& instrument;
};
bool applyScriptText(const std::string& text, ScriptTarget target, std::string& error);

}  // namespace tvx::emu
