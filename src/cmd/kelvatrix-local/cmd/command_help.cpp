/*
 * Prints help for the root or for one named command, and builds the error line for an unknown
 * word. ParseArgs must run before Execute, since it stores the parser that Execute reads the
 * commands from; without one, Execute does nothing and succeeds.
 */
#include "cmd/kelvatrix-local/cmd/command_help.h"

#include <algorithm>

#include "cmd/kelvatrix-local/cmd/command_without_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/parser.h"
#include "cmd/standard_output.h"
#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandHelp::ReflectType() {
  return DescribeCommandWithoutOptions<commandHelp>("commandHelp");
}

bool WriteDefaultHelp(frame::Parser& parser) {
  // Stops at the first command with the default name; when there is none, nothing is written and
  // the caller learns it from the false result.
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

Error commandHelp::Execute(const std::vector<std::string>& args) {
  if (parser == nullptr) return nullptr;
  parser->SetActive(nullptr);
  if (args.empty()) {
    WriteDefaultHelp(*parser);
    return nullptr;
  }
  // "help X" is "X --help".
  if (const frame::ParserCommand* c = parser->Top().Find(args[0])) {
    (void)frame::WriteStandardOutput(parser->Help(c) + "\n");
    return nullptr;
  }
  // Only the first word is looked up; further arguments are ignored.
  return NewError(UnknownCommandText(parser->Top(), args[0]));
}

// For the word "tset" and the commands "test" and "fix", with "test" found near, the text is
// "unknown command `tset': did you mean `test'? The commands are: fix, test".
std::string UnknownCommandText(const frame::ParserCommand& top, std::string_view word) {
  std::string text = "unknown command `" + std::string(word) + "'";
  const frame::ParserCommand* near = top.Near(word);
  text += near != nullptr ? ": did you mean `" + near->Name + "'?" : std::string(".");
  std::vector<std::string> names;
  for (const auto& c : top.Commands) names.push_back(c->Name);
  std::sort(names.begin(), names.end());
  text += " The commands are:";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? " " : ", ") + names[i];
  return text;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
