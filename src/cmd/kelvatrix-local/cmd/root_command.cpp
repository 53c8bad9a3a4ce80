/*
 * Turns the words of a command line into a command and deals with the errors that end a run.
 * `ArgumentHandler` decides first: it puts the default command in front where no command is named,
 * and leaves a likely typing error in `mistypedCommand_` for `ParseArgs` to turn into an error.
 * The lookups of both rest on the field table that `ReflectType` builds. The error methods set up
 * telemetry before they report, since a failure can come before `Init`.
 */
#include "cmd/kelvatrix-local/cmd/root_command.h"

#include <filesystem>

#include "cmd/errors.h"
#include "cmd/kelvatrix-local/cmd/command_help.h"
#include "cmd/parser.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* Command::ReflectType() {
  using C = Command;
  // Built on the first call and shared by later ones; C++ initialises a local static once even
  // when threads race for it. `ArgumentHandler` writes the option name `help-default` itself, so
  // the two must change together.
  static const reflect::Type* t =
      frame::CommandRecordBuilder<C>(kPackage, "Command")
          .Field<&C::Options>("Options", {.embedded = true})
          .Field<&C::HelpDefault>("HelpDefault", {.option = "help-default"}, {.hidden = true})
          .Field<&C::Help>("Help", {.description = "Show help message."}, {.command = "help", .aliases = {"h"}})
          .Field<&C::LanguageServer>("LanguageServer", {.description = "Starts the LSP based language server."},
                                     {.command = "language-server", .aliases = {"ls"}})
          .Field<&C::Lint>("Lint", {.description = "Lint files."}, {.command = "lint"})
          .Field<&C::Repair>("Repair", {.description = "Fix errors in source code files."}, {.command = "fix"})
          .Field<&C::Run>("Run", {.description = "Execute a program symbolically."}, {.command = "run"})
          .Field<&C::Symbols>("Symbols", {.description = "List symbols of files."}, {.command = "symbols"})
          .Field<&C::Test>("Test", {.description = "Executes tests symbolically."}, {.command = "test"})
          .Field<&C::TestRunner>("TestRunner", {.description = "Executes tests."}, {.command = "test-runner"})
          .Field<&C::Trace>("Trace", {.description = "Analyze a trace file."}, {.command = "trace"})
          .Field<&C::UnitTestSkeletons>("UnitTestSkeletons", {.description = "Generate test templates."},
                                        {.command = "unit-test-skeletons", .aliases = {"uts"}})
          .Field<&C::UnitTests>("UnitTests", {.description = "Generate test suites. (default)"},
                                {.command = "unit-tests", .aliases = {"ut"}})
          .Field<&C::Update>("Update", {.description = "Download and install the latest version."}, {.command = "update"})
          .Field<&C::Version>("Version", {.description = "Print the version of this program."},
                              {.command = "version", .aliases = {"v"}})
          .Build();
  return t;
}

namespace {

// The position of the first word after the leading options of the root (with their
// values), where editors and scripts put the command word: `--debug language-server`.
std::size_t CommandWordIndex(const frame::ParserCommand& top, const std::vector<std::string>& args) {
  // The result can lie past the end: for a lone `--log-path` the missing value moves `i` to 1 and
  // the loop to 2. Callers therefore test with `<`.
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() <= 2 || !a.starts_with("--")) break;
    std::size_t eq = a.find('=');
    // In `--log-path=x` the `=` is at 10, so the name is the 8 characters after the dashes.
    const frame::ParserOption* o = top.FindOptionByLongName(std::string_view(a).substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
    // Whether an unknown option takes a value cannot be told here, so the scan stops and the
    // default command gets the words.
    if (o == nullptr || o->Hidden) break;
    // Skips the value, so that `run` in `--log-path run ls` is not taken for the command.
    if (!o->IsSwitch() && eq == std::string::npos) ++i;
  }
  return i;
}

// Whether `word` could be a filter: a pattern, a path, or a file or directory in the
// current directory or the workspace given among `args`.
bool CouldBeFilter(const std::string& word, const std::vector<std::string>& args) {
  if (word.find_first_of("/.*?[:\\") != std::string::npos) return true;
  std::error_code ec;
  // With `ec` a failed lookup gives false instead of an exception.
  if (std::filesystem::exists(word, ec)) return true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string workspace;
    if (args[i] == "--workspace" && i + 1 < args.size()) workspace = args[i + 1];
    // 12 is the length of `--workspace=`. An empty value is passed over below, as it would only
    // repeat the lookup in the current directory.
    if (args[i].starts_with("--workspace=")) workspace = args[i].substr(12);
    if (!workspace.empty() && std::filesystem::exists(std::filesystem::path(workspace) / word, ec)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> Command::ArgumentHandler(frame::Parser& parser, const std::vector<std::string>& args) {
  if (args.empty()) return {std::string(kDefaultCommand)};
  const std::string& first = args[0];
  // Help counts only as the first word, and what follows is dropped: `-h x` becomes
  // `--help-default` alone.
  if (first == "--help" || first == "-h") return {"--help-default"};
  if (first == "--version" || first == "--version-revision") return args;
  std::size_t word = CommandWordIndex(parser.Top(), args);
  if (word < args.size() && parser.Top().Find(args[word]) != nullptr) return args;
  // A mistyped command would otherwise be a filter that matches nothing.
  if (word < args.size() && !args[word].starts_with("-") && parser.Top().Near(args[word]) != nullptr &&
      !CouldBeFilter(args[word], args)) {
    // This hook can return only words, no error, so the typing error waits here for `ParseArgs`.
    mistypedCommand_ = args[word];
  }
  std::vector<std::string> out{std::string(kDefaultCommand)};
  out.insert(out.end(), args.begin(), args.end());
  return out;
}

Error Command::ParseArgs(frame::Parser& parser, const std::vector<std::string>&) {
  if (!mistypedCommand_.empty()) {
    // `ArgumentHandler` stores a word only after `Near` found a command for it, which is why the
    // result is used without a null test.
    const frame::ParserCommand* near = parser.Top().Near(mistypedCommand_);
    return NewError("`" + mistypedCommand_ + "' is neither a command nor a file: did you mean `" + Name() + " " +
                    near->Name + "'? (" + Name() + " help lists the commands)");
  }
  if (!HelpDefault) return nullptr;
  if (!WriteDefaultHelp(parser)) return NewError("default command not found in parser: " + std::string(kDefaultCommand));
  // Printed help also ends in a non-null value, so a caller cannot mistake it for a command that
  // is ready to run.
  return frame::ErrHelp;
}

Error Command::HandleFatalError(std::string_view step, const Error& err) {
  initTelemetry();
  sendErrorReport("cli-error-command-main-" + std::string(step), err);
  return err;
}

// Has to come before `RunErrorText`, which can erase the stack trace from the same error object,
// and before `Close`, which gives up the log file.
void Command::RecordRunError(const Error& err) {
  runFailed_ = true;
  if (logFile_ >= 0) log::Error("ERROR: " + err->Text());
}

std::string Command::RunErrorText(const Error& err) {
  if (Options.GeneralOptions.Debug) return err->Text();
  // The user's own mistakes need no trace of this program's stack.
  if (err->HasEraseStackTrace()) err->EraseStackTrace();
  return err->Text();
}

Error Command::WithPanicReporter(const std::function<void()>& fn) {
  try {
    fn();
    return nullptr;
  } catch (...) {
    initTelemetry();
    // `std::current_exception` yields the exception only while this handler is active, so the
    // conversion cannot move out of the block.
    Error err = NewRecoverPanic(PanicValue(std::current_exception()));
    sendErrorReport("cli-recover-root", err);
    return err;
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
