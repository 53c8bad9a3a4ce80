#pragma once
// The command-line parser of the frame. It binds commands, option groups, options
// and positional arguments to record fields through the fields' descriptors and the
// frame's tags: `--name value` and `--name=value`, `-h`, lists, positional
// arguments, "--", choices, values from environment variables and defaults (which
// do not count as given), options of parent commands after a command word, and the
// help text.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/command_tags.h"
#include "model/config/project_configuration.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd {

/// The kinds of parse errors.
enum class ParseErrorKind {
  Help,              // the message is the help text
  UnknownFlag,
  ExpectedArgument,
  UnexpectedArgument,
  InvalidArgument,   // a value that does not convert to the option's type
  InvalidChoice,
  Required,
  UnknownCommand,
  CommandRequired,
  InvalidTag,        // a record that cannot be registered
};

/// A parse error with its kind; its text is the message.
class ParseError final : public ErrorObject {
 public:
  ParseError(ParseErrorKind kind, std::string message) : Kind(kind), Message(std::move(message)) {}

  ParseErrorKind Kind;
  std::string Message;

  std::string Text() const override { return Message; }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// The parse error inside `err`, or null.
const ParseError* AsParseError(const Error& err);

/// One option bound to a field.
struct ParserOption {
  std::string LongName;
  std::string ShortName;
  std::string Env;
  std::string Default;
  std::vector<std::string> Choices;
  std::string Description;
  bool Required = false;
  bool Hidden = false;
  const reflect::Type* ValueType = nullptr;
  void* Value = nullptr;

  /// Given on the command line.
  bool Set = false;
  /// Ended up with a value: given, from its variable or from its default.
  bool HasValue = false;

  bool IsSwitch() const;
  bool IsList() const;
  /// "--name", or "-x, --name" with a short name.
  std::string Display() const;
};

/// A named group of options; groups nest.
struct ParserGroup {
  std::string Name;
  std::string LongDescription;
  std::vector<std::unique_ptr<ParserOption>> Options;
  std::vector<std::unique_ptr<ParserGroup>> Groups;
};

/// A positional argument bound to a field.
struct ParserPositional {
  std::string Name;
  std::string Description;
  bool Required = false;
  /// The words after the first one go to this list unparsed (a wrapped command line).
  bool PassRest = false;
  const reflect::Type* ValueType = nullptr;
  void* Value = nullptr;

  bool IsList() const;
};

/// A command of the parser: the top command or a subcommand. As a
/// `config::ParsedCommand` it tells whether an option was given, looking in this
/// command and then in its parents.
class ParserCommand final : public model::config::ParsedCommand {
 public:
  std::string Name;
  std::vector<std::string> Aliases;
  std::string ShortDescription;
  std::string LongDescription;
  bool SubcommandsOptional = false;
  ParserCommand* Parent = nullptr;
  /// The record as a hook object (null when its type answers no hooks).
  Object* Record = nullptr;
  std::vector<std::unique_ptr<ParserGroup>> Groups;
  std::vector<std::unique_ptr<ParserCommand>> Commands;
  std::vector<ParserPositional> Positionals;

  /// The subcommand named `word` by name or alias, or null.
  ParserCommand* Find(std::string_view word) const;
  /// The subcommand whose name or alias `word` most likely mistypes (a letter or two
  /// off, swapped, missing or extra), or null when none is that near.
  ParserCommand* Near(std::string_view word) const;
  /// The option of this command or of a parent, nearest first, or null.
  ParserOption* FindOptionByLongName(std::string_view longName) const;
  ParserOption* FindOptionByShortName(std::string_view shortName) const;
  /// Every option of this command's groups, depth first.
  std::vector<ParserOption*> AllOptions() const;

  std::optional<bool> IsOptionSet(std::string_view longName) const override;
};

/// The parser.
class Parser {
 public:
  explicit Parser(std::string name);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  /// The program name.
  const std::string& Name() const { return top_.Name; }
  ParserCommand& Top() { return top_; }
  const ParserCommand& Top() const { return top_; }

  /// Registers the record at `record` (of descriptor `type`) as a group of the top
  /// command: its options, nested groups, subcommands and positional arguments.
  Error AddGroup(std::string name, std::string longDescription, void* record, const reflect::Type* type);
  template <class R>
  Error AddGroup(std::string name, std::string longDescription, R& record) {
    return AddGroup(std::move(name), std::move(longDescription), &record, reflect::TypeOf<R>());
  }

  /// Called instead of running a command, with the chosen command (null when none)
  /// and the arguments left over.
  std::function<void(ParserCommand* command, const std::vector<std::string>& args)> CommandHandler;

  /// Parses the arguments (without the program path) into the bound fields.
  Error Parse(const std::vector<std::string>& args);

  /// The chosen command (null before parsing or when none was chosen).
  ParserCommand* Active() const { return active_; }
  void SetActive(ParserCommand* command) { active_ = command; }
  /// The chosen command, or the top command when none was chosen.
  const ParserCommand& ActiveOrTop() const { return active_ ? *active_ : top_; }

  /// The help of a command (the top command when null).
  std::string Help(const ParserCommand* command = nullptr) const;
  /// The help of the top command together with a default command.
  std::string HelpWithDefault(const ParserCommand& defaultCommand) const;

 private:
  ParserCommand top_;
  ParserCommand* active_ = nullptr;
};

}  // namespace kelvatrix::cmd
