/*
 * Checks the order of hooks in a run, and which error survives, by running a fake root and
 * comparing its recorded calls. Each fake hook reports to the trace that the global pointer names,
 * and that trace also tells it whether to return an error or throw. The fake root nests one option
 * group in another and offers two subcommands and an internal link, so the expected lists also
 * show which records are left alone. A test must point the global at its own trace before it runs
 * the root.
 */
#include "cmd/execute.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cmd/errors.h"
#include "cmd/general_options.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd {
namespace {

// What one run of a fake root did, and what its hooks are told to do.
struct Trace {
  std::vector<std::string> calls;
  std::map<std::string, Error> errors;
  std::set<std::string> crashes;
};

// Hit dereferences this without a check, so it must be set before any hook runs; the tests reset
// it because their traces are local variables.
Trace* current = nullptr;

Error Hit(const std::string& who, const std::string& step) {
  std::string key = who + "." + step;
  // Recorded before the crash or error is decided, so a failing hook still appears in the trace.
  current->calls.push_back(key);
  if (current->crashes.contains(key)) throw Panic("crash in " + key);
  auto it = current->errors.find(key);
  return it == current->errors.end() ? nullptr : it->second;
}

struct Hooked : Object, commandParseArgs, commandValidate, commandInit, commandClose {
  explicit Hooked(std::string name) : who(std::move(name)) {}
  Error ParseArgs(Parser&, const std::vector<std::string>&) override { return Hit(who, "ParseArgs"); }
  Error Validate() override { return Hit(who, "Validate"); }
  Error Init(Object*) override { return Hit(who, "Init"); }
  Error Close() override { return Hit(who, "Close"); }
  std::string who;
};

struct Inner : Hooked {
  Inner() : Hooked("inner") {}
  bool Flag = false;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<Inner>("cmd/test", "Inner").Field<&Inner::Flag>("Flag", {.option = "flag"}).Build();
    return t;
  }
};

struct Outer : Hooked {
  Outer() : Hooked("outer") {}
  // The type is qualified because the member carries the same name.
  cmd::Inner Inner;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<Outer>("cmd/test", "Outer").Field<&Outer::Inner>("Inner", {}, {.group = "Inner"}).Build();
    return t;
  }
};

struct Sub : Hooked, Subcommand, commandHandleFatalError {
  explicit Sub(std::string name = "sub") : Hooked(std::move(name)) {}
  std::string Name;
  Error Execute(const std::vector<std::string>& args) override {
    executed = args;
    return Hit(who, "Execute");
  }
  // Returns the error unchanged, so the handler shows up in the trace without altering the run's
  // result.
  Error HandleFatalError(std::string_view step, const Error& err) override {
    current->calls.push_back(who + ".HandleFatalError(" + std::string(step) + ")");
    return err;
  }
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<Sub>("cmd/test", "Sub").Field<&Sub::Name>("Name", {.option = "name"}).Build();
    return t;
  }
  std::vector<std::string> executed;
};

// The GeneralOptions member records no calls but still answers --version. Other and link do
// record, so a wrongly visited one would add "other." or "link." entries and break the comparison.
struct FakeRoot : Hooked, Command, commandAreSubcommandsOptional {
  FakeRoot() : Hooked("root"), Other("other"), link("link") {}
  cmd::GeneralOptions GeneralOptions;
  cmd::Outer Outer;
  cmd::Sub Sub;
  cmd::Sub Other;
  cmd::Sub link;
  MainResult Main(const task::Context&) override { return {nullptr, Hit(who, "Main")}; }
  bool AreSubcommandsOptional() override { return true; }
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        CommandRecordBuilder<FakeRoot>("cmd/test", "FakeRoot")
            .Field<&FakeRoot::GeneralOptions>("GeneralOptions", {.embedded = true})
            .Field<&FakeRoot::Outer>("Outer", {}, {.group = "Outer"})
            .Field<&FakeRoot::Sub>("Sub", {.description = "A subcommand."}, {.command = "sub"})
            .Field<&FakeRoot::Other>("Other", {.description = "Another one."}, {.command = "other"})
            .Field<&FakeRoot::link>("link", {}, {.internal = true})
            .Build();
    return t;
  }
};

const Error errA = NewError("a failed");
const Error errB = NewError("b failed");

// Steps({"root", "outer"}, "Close") gives "root.Close", "outer.Close".
std::vector<std::string> Steps(std::initializer_list<std::string> whos, const std::string& step) {
  std::vector<std::string> out;
  for (const std::string& w : whos) out.push_back(w + "." + step);
  return out;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, Error> errors;
  std::vector<std::string> calls;
  std::string error;  // empty: the run succeeds
};

TEST(ExecuteTest, HookOrder) {
  auto closeAll = Steps({"root", "outer", "inner", "sub"}, "Close");
  auto closeRoot = Steps({"root", "outer", "inner"}, "Close");
  // root.Main must stay the last entry: the "execute exits" case drops it with end() - 1.
  auto goodSub = Concat({Steps({"root", "outer", "inner", "sub"}, "ParseArgs"),
                         Steps({"root", "outer", "inner", "sub"}, "Validate"),
                         Steps({"root", "outer", "inner", "sub"}, "Init"), {"sub.Execute", "root.Main"}});
  // With --version the general options end the ParseArgs step right after the root, so outer and
  // inner are not asked. Help and parse errors come before any hook, so only Close is traced, and
  // without sub even when it was named. When outer.Close fails, inner and sub are not closed, but
  // sub's handler is asked. A Main error does not reach sub's handler.
  std::vector<Case> cases = {
      {"subcommand", {"p", "sub", "x"}, {}, Concat({goodSub, closeAll}), ""},
      {"no subcommand",
       {"p"},
       {},
       Concat({Steps({"root", "outer", "inner"}, "ParseArgs"), Steps({"root", "outer", "inner"}, "Validate"),
               Steps({"root", "outer", "inner"}, "Init"), {"root.Main"}, closeRoot}),
       ""},
      {"version", {"p", "--version"}, {}, Concat({{"root.ParseArgs"}, closeRoot}), ""},
      {"help", {"p", "sub", "--help"}, {}, closeRoot, ""},
      {"parse error", {"p", "--bogus"}, {}, closeRoot, "unknown flag `bogus'"},
      {"parse hook error", {"p", "sub"}, {{"inner.ParseArgs", errA}},
       Concat({Steps({"root", "outer", "inner"}, "ParseArgs"), closeRoot}), "a failed"},
      {"validate exits",
       {"p", "sub"},
       {{"outer.Validate", ErrCommandExit}},
       Concat({Steps({"root", "outer", "inner", "sub"}, "ParseArgs"), Steps({"root", "outer"}, "Validate"), closeAll}),
       ""},
      {"init error",
       {"p", "sub"},
       {{"inner.Init", errA}},
       Concat({Steps({"root", "outer", "inner", "sub"}, "ParseArgs"), Steps({"root", "outer", "inner", "sub"}, "Validate"),
               Steps({"root", "outer", "inner"}, "Init"), {"sub.HandleFatalError(Init)"}, closeAll}),
       "a failed"},
      {"execute exits",
       {"p", "sub"},
       {{"sub.Execute", ErrCommandExit}},
       Concat({std::vector<std::string>(goodSub.begin(), goodSub.end() - 1), closeAll}),
       ""},
      {"close error after a good run",
       {"p", "sub"},
       {{"outer.Close", errB}},
       Concat({goodSub, {"root.Close", "outer.Close", "sub.HandleFatalError(Close)"}}),
       "b failed"},
      {"main error",
       {"p", "sub"},
       {{"root.Main", errA}},
       Concat({goodSub, closeAll}),
       "a failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace;
    trace.errors = c.errors;
    current = &trace;
    FakeRoot root;
    // Version and help text go to standard output, so it is captured for the checks below and kept
    // out of the test's own output.
    testing::internal::CaptureStdout();
    Error err = ExecuteNoExit(RootOf(root), c.args);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.calls, c.calls);
    EXPECT_EQ(err ? err->Text() : "", c.error);
    if (c.name == "version") {
      // The fake root has no name hook, so the program name is the first argument, "p".
      EXPECT_EQ(out, VersionLine("p", "development"));
    } else if (c.name == "help") {
      EXPECT_TRUE(out.starts_with("Usage:\n  p [OPTIONS] sub [sub-OPTIONS]\n")) << out;
    } else if (c.name == "subcommand") {
      // The command word is consumed by the parser; only the "x" after it reaches Execute.
      EXPECT_EQ(root.Sub.executed, std::vector<std::string>{"x"});
    }
  }
  current = nullptr;
}

TEST(ExecuteTest, CloseErrorOfAFailedRunIsTheChild) {
  Trace trace;
  // Two failures in one run: Execute fails first, then inner fails while closing, and sub's
  // handler passes both on unchanged.
  trace.errors = {{"sub.Execute", errA}, {"inner.Close", errB}};
  current = &trace;
  FakeRoot root;
  Error err = ExecuteNoExit(RootOf(root), {"p", "sub"});
  auto* compound = dynamic_cast<const CompoundError*>(err.get());
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->Current, errA);
  EXPECT_EQ(compound->Child, errB);
  current = nullptr;
}

TEST(ExecuteTest, CloseRunsAfterACrashingHook) {
  Trace trace;
  trace.crashes = {"sub.Execute"};
  current = &trace;
  FakeRoot root;
  // The exception must reach the caller, and Close must have run before it does.
  EXPECT_THROW(ExecuteNoExit(RootOf(root), {"p", "sub"}), Panic);
  auto closeAll = Steps({"root", "outer", "inner", "sub"}, "Close");
  // Guards the end() - 4 below, which needs at least four recorded calls.
  ASSERT_GE(trace.calls.size(), closeAll.size());
  // sub is among the closed because it was chosen before its Execute crashed.
  EXPECT_EQ(std::vector<std::string>(trace.calls.end() - 4, trace.calls.end()), closeAll);
  current = nullptr;
}

TEST(ExecuteTest, EmptyArgumentVector) {
  Trace trace;
  current = &trace;
  FakeRoot root;
  EXPECT_EQ(ExecuteNoExit(RootOf(root), {}), nullptr);
  // Without arguments there is no program path to strip and no subcommand, so the innermost option
  // group is the last one closed.
  EXPECT_EQ(trace.calls.back(), "inner.Close");
  current = nullptr;
}

}  // namespace
}  // namespace kelvatrix::cmd
