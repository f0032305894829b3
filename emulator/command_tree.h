// The instrument's command tree: every header the driver can send, taken from
// the driver's own attribute table (templates expanded over the repeated
// capabilities' tokens, range tables for the parameter checks and answers)
// and from the table of composed commands. Built once, read-only afterwards.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct ZrCoreAttribute;

namespace tvx::emu {

struct ComposedCommand;

struct CommandNode {
  const ZrCoreAttribute* attribute = nullptr;  // or
  const ComposedCommand* composed = nullptr;
  bool settable = false;
  bool queryable = false;
};

class CommandTree {
 public:
  static const CommandTree& instance();
  // `header` as the parser resolves it (short form, no '?').
  const CommandNode* find(const std::string& header) const;
  size_t size() const { return nodes_.size(); }

  // 0 when the parameters fit the node, else the SCPI error (-109, -222,
  // -224); `stored` then holds the value in the form its query answers.
  static int check(const CommandNode& node, const std::vector<std::string>& params, std::string& stored);
  // What a query answers before anything was set.
  static std::string defaultAnswer(const CommandNode& node, const std::vector<std::string>& params);

 private:
  CommandTree();
  void add(const std::string& templ, const CommandNode& node);
  std::unordered_map<std::string, CommandNode> nodes_;
};

// Every header a template names: its {placeholders} replaced by each token of
// their repeated capability, in the short form the parser resolves.
std::vector<std::string> expandTemplate(const std::string& templ);

}  // namespace tvx::emu
