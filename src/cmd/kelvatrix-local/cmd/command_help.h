#pragma once
// The `help` command: prints the help of the root together with the default command.

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/parser.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandHelp : public frame::Object, public frame::Subcommand, public frame::commandParseArgs {
 public:
  /// Keeps the parser.
  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;
  /// Without arguments prints the same text as `--help`; "help X" prints what
  /// "X --help" does, and fails for an X that is no command.
  Error Execute(const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType();

 private:
  frame::Parser* parser = nullptr;
};

/// Writes the help of the root with the default command and an empty line to
/// standard output; false when the parser has no default command.
bool WriteDefaultHelp(frame::Parser& parser);

/// The one line for a word that names no command: the near command, if any, and
/// the commands there are.
std::string UnknownCommandText(const frame::ParserCommand& top, std::string_view word);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
