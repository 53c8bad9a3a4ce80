#include "cmd/kelvatrix-local/cmd/command_help.h"

#include "cmd/kelvatrix-local/cmd/command_without_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/parser.h"
#include "cmd/standard_output.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandHelp::ReflectType() {
  return DescribeCommandWithoutOptions<commandHelp>("commandHelp");
}

bool WriteDefaultHelp(frame::Parser& parser) {
  for (const auto& c : parser.Top().Commands) {
    if (c->Name == kDefaultCommand) {
      (void)frame::WriteStandardOutput(parser.HelpWithDefault(*c) + "\n");
      return true;
    }
  }
  return false;
}

Error commandHelp::ParseArgs(frame::Parser& p, const std::vector<std::string>&) {
  parser = &p;
  return nullptr;
}

Error commandHelp::Execute(const std::vector<std::string>&) {
  if (parser == nullptr) return nullptr;
  parser->SetActive(nullptr);
  WriteDefaultHelp(*parser);
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
