#pragma once
// Running a root command: parsing, then the hooks in their fixed order (`ParseArgs`,
// `Validate`, `Init`, the subcommand's `Execute`, the root's `Main`), each on the
// root, then on the option groups found by walking the root record, then on the
// chosen subcommand; `Close` always runs last.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/hooks.h"
#include "cmd/parser.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd {

/// A root command as the frame sees it: the record with its descriptor, as a hook
/// object and as the required `Command`.
struct Root {
  void* Record = nullptr;
  const reflect::Type* Type = nullptr;
  Object* Hooks = nullptr;
  Command* Main = nullptr;
};

template <class R>
Root RootOf(R& root) {
  static_assert(std::is_base_of_v<Object, R> && std::is_base_of_v<Command, R>);
  return Root{&root, reflect::TypeOf<R>(), static_cast<Object*>(&root), static_cast<Command*>(&root)};
}

/// The outcome of parsing: the parser (kept for the whole run, hooks hold it), the
/// chosen subcommand (null when none) and the arguments left for it.
struct ParseArgsResult {
  std::unique_ptr<cmd::Parser> Parser;
  Object* Subcommand = nullptr;
  std::vector<std::string> Args;
  Error Err;
};

/// Runs `ExecuteNoExit`; on an error writes "ERROR: <text>" and a line break to
/// standard error and ends the process with exit status 1.
void Execute(const Root& root, const std::vector<std::string>& args);
/// The whole run; `args` is the complete argument list, the program path first.
/// Never ends the process. A crash of a hook continues to the caller after `Close`.
Error ExecuteNoExit(const Root& root, const std::vector<std::string>& args);

ParseArgsResult ParseArgs(const Root& root, const std::vector<std::string>& args);
Error Validate(const Root& root, Object* subcommand);
Error Init(const Root& root, Object* subcommand);
Error Close(const Root& root, Object* subcommand);
/// The error to keep for a failed step: none for an absent error or one that
/// contains `ErrCommandExit`; else the subcommand's handler's answer, else the
/// root's (a null root or subcommand is not asked), else the error.
Error HandleFatalError(const Root* root, Object* subcommand, std::string_view step, const Error& err);

}  // namespace kelvatrix::cmd
