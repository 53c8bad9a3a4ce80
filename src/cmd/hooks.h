#pragma once
// The hooks of the command frame: one required interface of a root command and
// optional one-operation interfaces that the frame finds by asking an object (a
// `cmd::Object`) whether it implements them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/command_tags.h"
#include "model/errors/error.h"
#include "task/context.h"
#include "task/wait_group.h"

namespace kelvatrix::cmd {

class Parser;

/// What `Main` returns: a wait group to wait on before closing (may be absent).
struct MainResult {
  std::shared_ptr<task::WaitGroup> WaitGroup;
  Error Err;
};

/// The one required interface of a root command; `Main` runs after the subcommand.
class Command {
 public:
  virtual ~Command() = default;
  virtual MainResult Main(const task::Context& ctx) = 0;
};

/// A subcommand: runs with the arguments the parser left after options and
/// positional fields.
class Subcommand {
 public:
  virtual ~Subcommand() = default;
  virtual Error Execute(const std::vector<std::string>& args) = 0;
};

/// The program name (asked of the root).
class commandName {
 public:
  virtual ~commandName() = default;
  virtual std::string Name() = 0;
};

/// The program description (asked of the root).
class commandDescription {
 public:
  virtual ~commandDescription() = default;
  virtual std::string Description() = 0;
};

/// Whether the program may run without a subcommand (asked of the root).
class commandAreSubcommandsOptional {
 public:
  virtual ~commandAreSubcommandsOptional() = default;
  virtual bool AreSubcommandsOptional() = 0;
};

/// Rewrites the argument list (without the program path) before parsing.
class commandArgumentHandler {
 public:
  virtual ~commandArgumentHandler() = default;
  virtual std::vector<std::string> ArgumentHandler(Parser& parser, const std::vector<std::string>& args) = 0;
};

/// Runs after parsing with the whole rewritten argument list.
class commandParseArgs {
 public:
  virtual ~commandParseArgs() = default;
  virtual Error ParseArgs(Parser& parser, const std::vector<std::string>& args) = 0;
};

class commandValidate {
 public:
  virtual ~commandValidate() = default;
  virtual Error Validate() = 0;
};

/// Prepares the run; given the chosen subcommand (null when none).
class commandInit {
 public:
  virtual ~commandInit() = default;
  virtual Error Init(Object* subcommand) = 0;
};

/// Runs last on every run.
class commandClose {
 public:
  virtual ~commandClose() = default;
  virtual Error Close() = 0;
};

/// Given the failed step ("Init", "Execute", "Main", "Close") and its error, returns
/// the error to keep.
class commandHandleFatalError {
 public:
  virtual ~commandHandleFatalError() = default;
  virtual Error HandleFatalError(std::string_view step, const Error& err) = 0;
};

/// Asked of the root: the run's error before `Close`, so that its whole text (stack
/// traces included) can go where the root keeps its log.
class commandRecordRunError {
 public:
  virtual ~commandRecordRunError() = default;
  virtual void RecordRunError(const Error& err) = 0;
};

/// Asked of the root: the text that `Execute` prints after "ERROR: " for the run's
/// error, such as the text without stack traces.
class commandRunErrorText {
 public:
  virtual ~commandRunErrorText() = default;
  virtual std::string RunErrorText(const Error& err) = 0;
};

/// The hook `H` of an object, or null when it does not implement it.
template <class H>
H* HookOf(Object* object) {
  return dynamic_cast<H*>(object);
}

}  // namespace kelvatrix::cmd
