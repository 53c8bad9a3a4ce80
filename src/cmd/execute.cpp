/*
 * Drives one run of a root command from argument list to final error. Parsing builds a parser from
 * the root's hooks and record and notes the chosen subcommand; the hook steps then ask root,
 * option groups and subcommand in turn and stop at the first error. Errors of Init, Execute, Main
 * and Close pass through the fatal-error handling, and a null answer from it ends the steps early
 * as a success. Closing follows even when a step throws.
 */
#include "cmd/execute.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "cmd/errors.h"
#include "cmd/standard_output.h"
#include "cmd/walk_struct.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::cmd {

namespace {

// Calls `call` with the hook `H` of the root, of each field of the root record that
// has it, then of the subcommand; the first error ends the step.
template <class H, class F>
Error EachHook(const Root& root, Object* subcommand, F call) {
  if (H* h = HookOf<H>(root.Hooks)) {
    if (Error err = call(*h)) return err;
  }
  Error err = WalkStruct(root.Record, root.Type, [&](void* field, const reflect::Type* type) -> Error {
    // AsObject gives null for a type without a frame or hook object, and dynamic_cast of null is
    // null, so such fields are passed over.
    H* h = HookOf<H>(AsObject(type, field));
    return h != nullptr ? call(*h) : nullptr;
  });
  if (err) return err;
  if (H* h = HookOf<H>(subcommand)) return call(*h);
  return nullptr;
}

std::vector<std::string> AfterProgramPath(const std::vector<std::string>& args) {
  return args.empty() ? std::vector<std::string>{} : std::vector<std::string>(args.begin() + 1, args.end());
}

// Parsing through the subcommand's `Execute` and the root's `Main`; returns the
// run's error before `Close`.
Error Steps(const Root& root, const std::vector<std::string>& args, ParseArgsResult& parsed) {
  // Stored through the reference so that the caller still knows which subcommand to close when a
  // later step throws.
  parsed = ParseArgs(root, args);
  if (parsed.Err == ErrHelp || parsed.Err == ErrVersion) return nullptr;
  if (parsed.Err) return parsed.Err;
  Object* sub = parsed.Subcommand;

  // A validation error is returned as it is, without asking a fatal-error handler.
  if (Error err = Validate(root, sub)) return err == ErrCommandExit ? nullptr : err;
  if (Error err = Init(root, sub)) return HandleFatalError(&root, sub, "Init", err);
  if (Subcommand* s = HookOf<Subcommand>(sub)) {
    // The null root means only the subcommand's handler is asked, just as Main below asks only the
    // root's. ErrCommandExit becomes null here, and returning it skips Main.
    if (Error err = s->Execute(parsed.Args)) return HandleFatalError(nullptr, sub, "Execute", err);
  }
  MainResult main = root.Main->Main(task::Context());
  if (main.Err) return HandleFatalError(&root, nullptr, "Main", main.Err);
  if (main.WaitGroup) main.WaitGroup->Wait();
  return nullptr;
}

// `Close`, with its error handled and chained behind the run's error.
Error CloseRun(const Root& root, Object* subcommand, Error runErr) {
  Error closing = Close(root, subcommand);
  if (!closing) return runErr;
  closing = HandleFatalError(&root, subcommand, "Close", closing);
  if (!closing) return runErr;
  // The run's error stays in front and the closing error becomes its child, so neither is lost.
  return runErr ? Error(NewCompoundError(runErr, {}, closing)) : closing;
}

}  // namespace

ParseArgsResult ParseArgs(const Root& root, const std::vector<std::string>& args) {
  ParseArgsResult result;
  std::string name;
  if (auto* h = HookOf<commandName>(root.Hooks)) {
    name = h->Name();
  } else if (!args.empty()) {
    name = args[0];
  }
  result.Parser = std::make_unique<Parser>(name);
  Parser& parser = *result.Parser;
  if (auto* h = HookOf<commandAreSubcommandsOptional>(root.Hooks)) parser.Top().SubcommandsOptional = h->AreSubcommandsOptional();
  if (auto* h = HookOf<commandDescription>(root.Hooks)) parser.Top().LongDescription = h->Description();
  // The root's options are added before the argument handler runs, so that hook receives a parser
  // that already knows them.
  if (Error err = parser.AddGroup("General Options", "", root.Record, root.Type)) {
    result.Err = err;
    return result;
  }
  std::vector<std::string> rest = AfterProgramPath(args);
  if (auto* h = HookOf<commandArgumentHandler>(root.Hooks)) rest = h->ArgumentHandler(parser, rest);

  Object* chosen = nullptr;
  std::vector<std::string> leftover;
  parser.CommandHandler = [&](ParserCommand* command, const std::vector<std::string>& words) {
    if (command == nullptr) return;
    // Only notes the choice instead of executing it, because the ParseArgs, Validate and Init
    // hooks must run first.
    chosen = command->Record;
    leftover = words;
  };
  if (Error err = parser.Parse(rest)) {
    const ParseError* pe = AsParseError(err);
    if (pe != nullptr && pe->Kind == ParseErrorKind::Help) {
      // A failed write replaces ErrHelp, so help that could not be printed fails the run.
      Error written = WriteStandardOutput(pe->Message + "\n");
      result.Err = written ? written : ErrHelp;
    } else {
      result.Err = err;
    }
    return result;
  }

  result.Err = EachHook<commandParseArgs>(root, chosen, [&](commandParseArgs& h) { return h.ParseArgs(parser, rest); });
  // Returning before Subcommand is set means Close will not reach the subcommand after a failed
  // ParseArgs hook.
  if (result.Err) return result;
  result.Subcommand = chosen;
  result.Args = std::move(leftover);
  return result;
}

Error Validate(const Root& root, Object* subcommand) {
  return EachHook<commandValidate>(root, subcommand, [](commandValidate& h) { return h.Validate(); });
}

Error Init(const Root& root, Object* subcommand) {
  return EachHook<commandInit>(root, subcommand, [&](commandInit& h) { return h.Init(subcommand); });
}

Error Close(const Root& root, Object* subcommand) {
  return EachHook<commandClose>(root, subcommand, [](commandClose& h) { return h.Close(); });
}

Error HandleFatalError(const Root* root, Object* subcommand, std::string_view step, const Error& err) {
  if (!err || ContainsError(err, ErrCommandExit)) return nullptr;
  if (auto* h = HookOf<commandHandleFatalError>(subcommand)) return h->HandleFatalError(step, err);
  if (root != nullptr) {
    if (auto* h = HookOf<commandHandleFatalError>(root->Hooks)) return h->HandleFatalError(step, err);
  }
  return err;
}

Error ExecuteNoExit(const Root& root, const std::vector<std::string>& args) {
  ParseArgsResult parsed;
  Error runErr;
  try {
    runErr = Steps(root, args, parsed);
  } catch (...) {
    (void)CloseRun(root, parsed.Subcommand, nullptr);
    throw;
  }
  if (runErr) {
    if (auto* h = HookOf<commandRecordRunError>(root.Hooks)) h->RecordRunError(runErr);
  }
  return CloseRun(root, parsed.Subcommand, runErr);
}

void Execute(const Root& root, const std::vector<std::string>& args) {
  Error err = ExecuteNoExit(root, args);
  if (!err) return;
  auto* text = HookOf<commandRunErrorText>(root.Hooks);
  (void)WriteStandardError("ERROR: " + (text != nullptr ? text->RunErrorText(err) : err->Text()) + "\n");
  // _exit skips the flushing of stdio buffers that a normal exit does, so all open output streams
  // are flushed first.
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace kelvatrix::cmd
