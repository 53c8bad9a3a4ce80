// Generated Go tests run alone by the real `go test` with coverage, in a copy of the
// project: passing tests with their covered lines, panics turned into problems, failed
// assertions, predicted problems at the wrong line, the time-out and the exact
// command line and environment of the child.

#include "language/golang/unit_test_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "language/golang/adapter.h"
#include "language/golang/unittest/styles_test_support.h"
#include "language/transpilation.h"
#include "model/analyze_context.h"
#include "model/ast/json.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/test_generation.h"
#include "model/unit_test_file.h"

namespace kelvatrix::language::golang {
namespace {

using namespace unittest::testing;
namespace fs = std::filesystem;

const char* kSource =
    "package abs\n"
    "\n"
    "import \"syscall\"\n"
    "\n"
    "func Abs(x int) int {\n"
    "\tif x < 0 {\n"
    "\t\treturn -x\n"
    "\t}\n"
    "\treturn x\n"
    "}\n"
    "\n"
    "func Index(i int) int {\n"
    "\ts := []int{1, 2}\n"
    "\treturn s[i]\n"  // line 14
    "}\n"
    "\n"
    "func Deref(n int) int {\n"
    "\tvar p *int\n"
    "\tif n > 0 {\n"
    "\t\treturn *p\n"
    "\t}\n"
    "\treturn 0\n"
    "}\n"
    "\n"
    "func Div(a int, b int) int {\n"
    "\treturn a / b\n"
    "}\n"
    "\n"
    "func Make(n int) int {\n"
    "\treturn len(make([]int, n))\n"
    "}\n"
    "\n"
    "func Boom(n int) int {\n"
    "\tif n > 0 {\n"
    "\t\tpanic(\"boom\")\n"
    "\t}\n"
    "\treturn n\n"
    "}\n"
    "\n"
    "func Stop(n int) int {\n"
    "\t// Stopped, the test binary cannot even run its own time-out.\n"
    "\tsyscall.Kill(syscall.Getpid(), syscall.SIGSTOP)\n"
    "\treturn n\n"
    "}\n";

/// Where the project lies: "inside" is a GOPATH root with src/abs/abs.go, "outside"
/// the package directory itself, which the copy puts outside any src/.
struct Project {
  // Holds the Go source on disk. Tests reach through its root to remove the package or to put a
  // `go` script next to it.
  GoPath gopath;
  // Kept without a trailing slash, because the expected GOPATH of the child is built by appending
  // "/golang/testing" to it.
  std::string libraries;
  std::shared_ptr<model::AnalyzeContext> context;
  // Filled from the translated symbols, keyed by the plain function name. It stays empty when the
  // translation fails.
  std::map<std::string, std::shared_ptr<model::AnalyzeSymbol>> functions;

  // Writes the source, configures a workspace over it and translates it to symbols, so that Test()
  // can look functions up by name. A constructor cannot use the ASSERT macros, so a failed
  // translation is recorded with EXPECT and followed by an early return.
  Project(bool insideSrc, const std::string& style = "") {
    Helper();
    gopath.Write("abs/abs.go", kSource);
    // The libraries directory's golang/testing is a GOPATH entry with testify.
    libraries = gopath.Root() + "/libraries";
    fs::create_directories(libraries + "/golang");
    fs::create_directory_symlink(KVX_GO_TESTING_GOPATH, libraries + "/golang/testing");
    // The data path decides the layout of the copy: the GOPATH root keeps src/abs/ below it, while
    // the package directory puts abs.go at the top of the copy.
    std::string data = insideSrc ? gopath.Root() + "/" : gopath.Root() + "/src/abs/";
    context = std::make_shared<model::AnalyzeContext>();
    context->Workspace =
        std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(gopath.Root() + "/cache", data));
    auto& store = *context->Workspace->Project->Configuration;
    store.Push();
    store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
    store.Set("Code.LibrariesPath", libraries);
    // An empty style leaves the setting as the configuration already has it.
    if (!style.empty()) store.Set("TestGeneration.UnitTestStyle", model::UnitTestStyle{style});
    auto translated = DefaultAdapter()->Symbols(TranspilationContextForSymbols(context), true);
    // The streamed text is evaluated only when the check fails, so Err is not dereferenced while
    // it is null.
    EXPECT_EQ(translated.Err, nullptr) << translated.Err->Text();
    if (translated.Err) return;
    for (const auto& [path, file] : translated.Result->Files) {
      for (const auto& s : file->Symbols) {
        // Symbols that are not functions are skipped, as tests are made for functions alone.
        if (s->Symbol && s->Symbol->Function) functions[model::ast::FunctionName(s->Symbol->Function->Name)] = s;
      }
    }
  }

  // Builds a test for one function of kSource from its arguments, expected results and optional
  // problem message. An unknown name makes at() throw instead of giving a null symbol.
  std::shared_ptr<model::AnalyzeTest> Test(const std::string& function, uint64_t id, const TestValues& values) {
    const auto& s = functions.at(function);
    auto t = TestOf(s->Symbol, id, values);
    // TestOf receives just the symbol, so the file and project it belongs to are filled in here.
    t->File = s->File;
    t->Project = s->Project;
    return t;
  }

  ExecuteUnitTestResult Run(const AnalyzeTests& tests, ExecuteOptions options = {}) {
    // The program's own GOCACHE reaches the child; the tests share one cache.
    ::setenv("GOCACHE", GoPath::CacheDir().c_str(), 1);
    return ExecuteUnitTest(*context, tests, options);
  }
};

// Joins the errors into one string, so that comparing with "" both checks for none and prints them
// on failure. A null entry becomes "<null>" and therefore still fails such a comparison.
std::string ProblemsText(const std::vector<Error>& problems) {
  std::string out;
  for (const auto& p : problems) out += (p ? p->Text() : "<null>") + "\n";
  return out;
}

// Runs two layouts with two styles, four combinations, and compares the covered lines of a
// negative and a positive input. Each combination also checks that the temporary copy is gone and
// the original source is still there.
TEST(ExecuteUnitTestGo, PassingTestsGiveTheirCoveredLinesInsideAndOutsideSrc) {
  // A temporary directory of this test's own, so that the runs of other tests at the
  // same time leave nothing where this one looks.
  char own[] = "/tmp/kvx-run-XXXXXX";
  // mkdtemp replaces the six X characters in place, which is why the name is a writable array.
  ASSERT_NE(::mkdtemp(own), nullptr);
  const char* previous = std::getenv("TMPDIR");
  // Copied into a string at once, because the setenv call that follows may invalidate the pointer
  // from getenv.
  std::string restore = previous ? previous : "";
  ::setenv("TMPDIR", own, 1);
  // Puts TMPDIR back in a destructor, so it also happens when an ASSERT leaves the test early. A
  // variable that was not set before is removed, not set to an empty value.
  struct Restore {
    std::string value;
    bool had;
    std::string dir;
    ~Restore() {
      if (had) ::setenv("TMPDIR", value.c_str(), 1); else ::unsetenv("TMPDIR");
      // The overload with an error code does not throw, which matters inside a destructor.
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } restoreOnExit{restore, previous != nullptr, own};
  for (bool insideSrc : {false, true}) {
    for (const char* style : {"basic", "table-driven-kelvatrix"}) {
      SCOPED_TRACE(std::string(style) + (insideSrc ? " inside src/" : " outside src/"));
      Project p(insideSrc, style);
      ASSERT_TRUE(p.functions.contains("Abs"));
      // Abs(-3) is expected to give 3 and Abs(4) to give 4, so both tests pass but take different
      // paths.
      auto ran = p.Run({p.Test("Abs", 1, {{Int("-3")}, {{Int("3")}}}), p.Test("Abs", 2, {{Int("4")}, {{Int("4")}}})});
      ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
      ASSERT_EQ(ran.UnitTestResults.size(), 2u);
      for (const auto& r : ran.UnitTestResults) {
        EXPECT_EQ(ProblemsText(r->Problems), "");
        ASSERT_NE(r->Result, nullptr);
        ASSERT_NE(r->Result->TestResult, nullptr);
        EXPECT_TRUE(r->Result->TestResult->Problems.empty());
        EXPECT_FALSE(r->Result->TestResult->CodeCoverage.empty());
      }
      // The negative input runs the branch; the other one skips it, so of the if
      // statement, which it covers only in part, no line counts.
      auto lines = [](const std::vector<model::ast::location::Range>& ranges) {
        // Expands ranges to single lines with both ends included, so a range from 6 to 8 gives 6,
        // 7 and 8. The set makes the comparison independent of how the coverage is split or
        // ordered.
        std::set<int64_t> out;
        for (const auto& r : ranges)
          for (int64_t l = r.Start.Line; l <= r.End.Line; ++l) out.insert(l);
        return out;
      };
      EXPECT_EQ(lines(ran.UnitTestResults[0]->Result->TestResult->CodeCoverage), (std::set<int64_t>{6, 7, 8}));
      EXPECT_EQ(lines(ran.UnitTestResults[1]->Result->TestResult->CodeCoverage), (std::set<int64_t>{9}));
      // Only the directory of the call was made and removed.
      EXPECT_TRUE(fs::exists(p.gopath.Root() + "/src/abs/abs.go"));
      // temp_directory_path() reads TMPDIR, so this lists the test's own directory, where a
      // leftover copy would show up by its name prefix.
      for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(e.path().filename().string().find("kelvatrix-golang-test"), std::string::npos) << e.path();
    }
  }
}

// Provokes four runtime panics in one run and checks that the reported problem carries the
// predicted message, not the longer text of the Go runtime.
TEST(ExecuteUnitTestGo, PanicsBecomeCriticalDynamicProblems) {
  // The message serves twice: as the prediction given to the test and as the text expected in the
  // result.
  struct Case {
    const char* function;
    std::vector<std::string> arguments;
    const char* message;
  };
  // Index 5 lies beyond a slice of two elements, 1 makes Deref follow its nil pointer, 0 is the
  // divisor, and -1 is no valid slice length.
  const std::vector<Case> cases = {
      {"Index", {"5"}, "index out of range"},
      {"Deref", {"1"}, "nil dereference"},
      {"Div", {"1", "0"}, "divide by zero"},
      {"Make", {"-1"}, "length out of range"},
  };
  for (const char* style : {"basic", "table-driven-kelvatrix"}) {
    Project p(false, style);
    AnalyzeTests tests;
    uint64_t id = 0;
    for (const auto& c : cases) {
      std::vector<model::ast::Ref<model::ast::Expression>> arguments;
      for (const auto& a : c.arguments) arguments.push_back(Int(a));
      // The expected results are nullopt because a call that panics returns nothing.
      tests.push_back(p.Test(c.function, ++id, {arguments, std::nullopt, {}, {}, {}, {}, c.message}));
    }
    auto ran = p.Run(tests);
    ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
    ASSERT_EQ(ran.UnitTestResults.size(), cases.size());
    // Results are matched to cases by position, which relies on the run keeping the order of the
    // tests.
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(style) + " " + cases[i].function);
      const auto& r = ran.UnitTestResults[i];
      EXPECT_EQ(ProblemsText(r->Problems), "");
      ASSERT_NE(r->Result, nullptr);
      const auto& problems = r->Result->TestResult->Problems;
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0]->MessageText(), cases[i].message);
      EXPECT_EQ(problems[0]->Severity, ProblemSeverityCritical);
      EXPECT_EQ(problems[0]->Category, ProblemCategoryAnalysisResultDynamic);
      // The predicted problem had no place; the stack trace names the source line.
      EXPECT_EQ(problems[0]->Location.Start.File, "abs.go");
      EXPECT_NE(problems[0]->Location.Start.Line, 0);
    }
  }
}

// The same panic is predicted twice, once at its true line and once a line too early. The first
// gives a result, the second a problem of the run without a result.
TEST(ExecuteUnitTestGo, PredictedProblemsAreCheckedAtTheirLine) {
  Project p(false);
  auto located = [&](uint64_t id, int64_t line) {
    auto t = p.Test("Index", id, {{Int("5")}, std::nullopt, {}, {}, {}, {}, "index out of range"});
    auto& problem = t->Test->Result->Problems.back();
    problem->Location.Start = {"abs.go", line, 9};
    problem->Location.End = {"abs.go", line, 13};
    return t;
  };
  auto ran = p.Run({located(1, 14), located(2, 13)});
  ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
  ASSERT_EQ(ran.UnitTestResults.size(), 2u);

  const auto& right = ran.UnitTestResults[0];
  EXPECT_EQ(ProblemsText(right->Problems), "");
  ASSERT_NE(right->Result, nullptr);
  ASSERT_EQ(right->Result->TestResult->Problems.size(), 1u);
  EXPECT_EQ(right->Result->TestResult->Problems[0]->Location.Start.Line, 14);
  // A Go stack trace gives lines without columns, so column 9 shows that the predicted location
  // was kept.
  EXPECT_EQ(right->Result->TestResult->Problems[0]->Location.Start.Column, 9);

  const auto& wrong = ran.UnitTestResults[1];
  // A mismatch of the place is reported in Problems and leaves Result null, so callers must check
  // it before reading.
  EXPECT_EQ(wrong->Result, nullptr);
  ASSERT_EQ(wrong->Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(wrong->Problems[0], ErrUnexpectedProblemLocation)) << wrong->Problems[0]->Text();
}

// Compares three failures that each end in exactly one problem of the result: a wrong expectation,
// a predicted explicit panic and an unpredicted one. None of them counts as a problem of the run
// itself.
TEST(ExecuteUnitTestGo, FailedAssertionsAndOtherPanics) {
  Project p(false);
  // Built without a message, so that the problem added below is the one prediction this test
  // carries.
  auto predictedBoom = p.Test("Boom", 2, {{Int("1")}, std::nullopt});
  {
    auto literal = model::ast::MakeNode<model::ast::Literal>();
    literal->Type = model::ast::TypeString64WithUTF8;
    literal->Value = "boom";
    auto problem = std::make_shared<model::AnalyzeProblem>();
    // A predicted explicit panic stores its value as the JSON of a string literal node, the form
    // that isExpectedResultPanic compares with the panic text.
    problem->Message = model::ast::MarshalNodeJSON(literal.raw()).bytes;
    problem->Severity = ProblemSeverityCritical;
    predictedBoom->Test->Result->Problems.push_back(problem);
  }
  auto ran = p.Run({
      p.Test("Abs", 1, {{Int("-3")}, {{Int("7")}}}),  // a wrong expectation
      predictedBoom,
      p.Test("Boom", 3, {{Int("1")}, {{Int("1")}}}),  // a panic nobody predicted
  });
  ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
  ASSERT_EQ(ran.UnitTestResults.size(), 3u);
  for (const auto& r : ran.UnitTestResults) {
    EXPECT_EQ(ProblemsText(r->Problems), "");
    ASSERT_NE(r->Result, nullptr);
    ASSERT_EQ(r->Result->TestResult->Problems.size(), 1u);
  }
  // Abs(-3) returns 3 while the test expects 7, so testify fails the assertion and nothing panics.
  const auto& assertion = ran.UnitTestResults[0]->Result->TestResult->Problems[0];
  EXPECT_EQ(assertion->MessageText(), "unit test failed an assertion");
  EXPECT_EQ(assertion->Severity, ProblemSeverityError);
  EXPECT_FALSE(assertion->HasLocation());  // testify names only the test file

  const auto& predicted = ran.UnitTestResults[1]->Result->TestResult->Problems[0];
  // Compares the pointers, not the contents. The prediction was created without a file or
  // location, so the two checks after this one show that the run fills them into that shared
  // record.
  EXPECT_EQ(predicted, predictedBoom->Test->Result->Problems[0]);  // the same record
  EXPECT_EQ(predicted->File, "abs.go");
  EXPECT_EQ(predicted->Location.Start.Line, 35);

  const auto& other = ran.UnitTestResults[2]->Result->TestResult->Problems[0];
  EXPECT_EQ(other->MessageText(), "boom");
  // The same panic on the same line is an error here, while the predicted one was set up as
  // critical.
  EXPECT_EQ(other->Severity, ProblemSeverityError);
  EXPECT_EQ(other->Location.Start.Line, 35);
}

// Stop halts its own process with SIGSTOP, so the time-out has to be enforced from outside by
// killing the child.
TEST(ExecuteUnitTestGo, AShortTimeOutEndsTheCall) {
  Project p(false);
  auto start = std::chrono::steady_clock::now();
  // With two seconds the kill is due after about three. The limit of 60 checked next leaves room
  // for a slow machine and is still far below the default of 240.
  auto ran = p.Run({p.Test("Stop", 1, {{Int("1")}, {{Int("1")}}})}, {std::chrono::seconds(2)});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  ASSERT_NE(ran.Err, nullptr);
  // A time-out is an error of the whole call, not a problem of one test, and no results come with
  // it.
  EXPECT_TRUE(ContainsError(ran.Err, ErrUnitTestTimedOut)) << ran.Err->Text();
  EXPECT_NE(ran.Err->Text().find("unit test timed out"), std::string::npos) << ran.Err->Text();
  EXPECT_TRUE(ran.UnitTestResults.empty());
}

/// A stand-in `go` first on PATH writes its arguments and environment, one a line.
TEST(ExecuteUnitTestGo, TheChildGetsExactlyTheCommandLineAndEnvironment) {
  // The package directory is the data path here, so the copy's root is also the directory in which
  // `go` runs. The expected paths below depend on that.
  Project p(false);
  std::string bin = p.gopath.Root() + "/bin";
  fs::create_directories(bin);
  std::string record = p.gopath.Root() + "/record";
  // The script truncates the record with its first redirection and appends after that. The
  // temporary stream is closed at the end of the statement, so the script is complete before it is
  // run.
  std::ofstream(bin + "/go") << "#!/bin/sh\n"
                                "for a in \"$@\"; do echo \"arg $a\"; done > " + record + "\n"
                                "env | sort >> " + record + "\n"
                                "echo \"pwd $(pwd)\" >> " + record + "\n";
  // Without the execute permission the search along PATH would pass over this file.
  fs::permissions(bin + "/go", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  ::setenv("GOROOT", kvxGoRoot(), 1);
  auto ran = p.Run({p.Test("Abs", 1, {{Int("-3")}, {{Int("3")}}})});
  ::setenv("PATH", oldPath.c_str(), 1);
  ::unsetenv("GOROOT");
  // The checks start after PATH and GOROOT are restored, so a failing ASSERT cannot leave the
  // changed values to later tests.
  ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
  ASSERT_EQ(ran.UnitTestResults.size(), 1u);
  // Nothing like a test result came back.
  EXPECT_EQ(ran.UnitTestResults[0]->Result, nullptr);
  ASSERT_EQ(ran.UnitTestResults[0]->Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(ran.UnitTestResults[0]->Problems[0], ErrInternalUnitTestExecutionFailure));

  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  std::string recorded = text.str();
  // The lower-case "pwd " with its blank does not match the PWD= line of the environment, so this
  // finds the last line of the script.
  auto at = recorded.find("pwd ");
  ASSERT_NE(at, std::string::npos) << recorded;
  std::string dir = recorded.substr(at + 4);
  // Drops the newline that echo wrote after the directory.
  dir.pop_back();
  // GOPATH and TMPDIR carry the trailing slash, PWD and the coverage path do not, hence the two
  // spellings.
  std::string build = dir + "/";
  EXPECT_EQ(dir.find(fs::temp_directory_path().string() + "/kelvatrix-golang-test"), 0u) << dir;
  // The whole record is compared, so one variable more or less in the child's environment fails
  // the test. The variables are in byte order, which puts GO111MODULE before GOCACHE, and 240s is
  // the default time-out since no options are passed.
  const std::string expected =
      "arg test\narg -v\narg -test.timeout\narg 240s\narg .\narg -test.run=^TestKelvatrixAbs$\n"
      "arg -coverprofile=" + dir + "/coverage.cov\narg -covermode=set\n"
      "CGO_ENABLED=0\nGO111MODULE=off\nGOCACHE=" + GoPath::CacheDir() + "\n"
      "GOPATH=" + build + ":" + p.libraries + "/golang/testing\nGOROOT=" + kvxGoRoot() + "\n"
      "HOME=" + std::string(std::getenv("HOME")) + "\nLIBC_FATAL_STDERR_=1\n"
      "PATH=" + bin + ":" + oldPath + "\nPWD=" + dir + "\nTMPDIR=" + build + "\n"
      "pwd " + dir + "\n";
  EXPECT_EQ(recorded, expected);
}

/// Outputs that the real toolchain gives only in rare cases, from a stand-in `go`
/// that prints them and writes an empty coverage profile.
TEST(ExecuteUnitTestGo, OutputsOfAStandInGo) {
  // Either problem is set and no result is expected, or it is empty and failure and line describe
  // the one problem of the result.
  struct Case {
    const char* name;
    const char* output;
    const char* problem;       // of the run; empty when a result comes back
    const char* failure;       // the result's problem
    int64_t line;
  };
  // The first case gets its location from `abs.go:7:` in the output. A pass needs covered code,
  // and the function's own result line must appear exactly once: two of them, or one for a subtest
  // alone, are rejected.
  const std::vector<Case> cases = {
      {"assertion at a line", "=== RUN   TestKelvatrixAbs\n--- FAIL: TestKelvatrixAbs (0.00s)\n    abs.go:7: x\n", "",
       "unit test failed an assertion", 7},
      {"no coverage", "--- PASS: TestKelvatrixAbs (0.00s)\nPASS\n", "successful unit test has no coverage", "", 0},
      {"two results", "--- PASS: TestKelvatrixAbs (0.00s)\n--- PASS: TestKelvatrixAbs (0.00s)\n",
       "internal unit test execution error", "", 0},
      {"a subtest only", "--- PASS: TestKelvatrixAbs/case (0.00s)\n", "internal unit test execution error", "", 0},
  };
  Project p(false);
  std::string bin = p.gopath.Root() + "/bin";
  fs::create_directories(bin);
  std::string output = p.gopath.Root() + "/output";
  // The script strips the option's name to get the profile path and writes just the mode line
  // there, which is a valid profile without covered blocks. Then it prints whatever the output
  // file holds.
  std::ofstream(bin + "/go") << "#!/bin/sh\n"
                                "for a in \"$@\"; do case $a in -coverprofile=*) echo 'mode: set' > \"${a#-coverprofile=}\";; "
                                "esac; done\n"
                                "cat " + output + "\n";
  fs::permissions(bin + "/go", fs::perms::owner_all);
  std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the stream truncates the file, so the same script prints a different text for each
    // case.
    std::ofstream(output) << c.output;
    auto ran = p.Run({p.Test("Abs", 1, {{Int("-3")}, {{Int("3")}}})});
    ASSERT_EQ(ran.Err, nullptr) << ran.Err->Text();
    ASSERT_EQ(ran.UnitTestResults.size(), 1u);
    const auto& r = ran.UnitTestResults[0];
    if (*c.problem) {
      EXPECT_EQ(r->Result, nullptr);
      ASSERT_EQ(r->Problems.size(), 1u);
      EXPECT_NE(r->Problems[0]->Text().find(c.problem), std::string::npos) << r->Problems[0]->Text();
      // Result is null for these cases, so the checks below must not be reached.
      continue;
    }
    EXPECT_EQ(ProblemsText(r->Problems), "");
    ASSERT_NE(r->Result, nullptr);
    ASSERT_EQ(r->Result->TestResult->Problems.size(), 1u);
    const auto& problem = r->Result->TestResult->Problems[0];
    EXPECT_EQ(problem->MessageText(), c.failure);
    EXPECT_EQ(problem->Severity, ProblemSeverityError);
    EXPECT_EQ(problem->Location.Start.File, "abs.go");
    EXPECT_EQ(problem->Location.Start.Line, c.line);
    // With nothing but a line in the output, start and end both lie on it.
    EXPECT_EQ(problem->Location.End.Line, c.line);
  }
  ::setenv("PATH", oldPath.c_str(), 1);
}

// Missing data is no error and gives an empty result, whereas a project directory that cannot be
// found fails the call.
TEST(ExecuteUnitTestGo, BadInput) {
  {  // a context without a data path
    model::AnalyzeContext context;
    auto ran = ExecuteUnitTest(context, {});
    EXPECT_EQ(ran.Err, nullptr);
    EXPECT_TRUE(ran.UnitTestResults.empty());
  }
  {  // the project's directory has gone
    Project p(false);
    auto test = p.Test("Abs", 1, {{Int("-3")}, {{Int("3")}}});
    // Removed after the translation, so the symbols exist and the failure comes from the run
    // itself.
    fs::remove_all(p.gopath.Root() + "/src/abs");
    auto ran = p.Run({test});
    ASSERT_NE(ran.Err, nullptr);
    EXPECT_TRUE(ContainsError(ran.Err, ErrRepositoryCannotBeFound)) << ran.Err->Text();
    EXPECT_TRUE(ran.UnitTestResults.empty());
  }
}

// The call must return its error even with null arguments.
TEST(ExecuteUnitTestGo, CompileTestFileIsNotImplemented) {
  auto r = DefaultAdapter()->CompileTestFile({}, nullptr, nullptr);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("functionality not yet been implemented"), std::string::npos) << r.Err->Text();
}

// Covers the limits of the deletion: the extension matches in either case, but .cc files,
// subdirectories, sibling packages and a directory that is itself named dir.c stay.
TEST(WorkaroundForCGO, DeletesCFilesNextToTheTestOnly) {
  GoPath g;
  for (const char* f : {"p/x.c", "p/Y.C", "p/x.cc", "p/a.go", "p/sub/z.c", "other/w.c"}) g.Write(f, "");
  fs::create_directories(g.Root() + "/src/p/dir.c");
  std::string dir = g.Root() + "/src/p";
  // One empty test is enough, since the list merely has to be non-empty, and the test file need
  // not exist because its directory is what counts.
  ASSERT_EQ(workaroundForCGO({std::make_shared<model::AnalyzeTest>()}, dir + "/a_kelvatrix_test.go"), nullptr);
  EXPECT_FALSE(fs::exists(dir + "/x.c"));
  EXPECT_FALSE(fs::exists(dir + "/Y.C"));
  for (const char* kept : {"p/x.cc", "p/a.go", "p/sub/z.c", "other/w.c", "p/dir.c"})
    EXPECT_TRUE(fs::exists(g.Root() + "/src/" + kept)) << kept;
  // Without tests nothing is touched.
  g.Write("p/x.c", "");
  // The first call deleted x.c, so it was written again to show that an empty list leaves it
  // alone.
  ASSERT_EQ(workaroundForCGO({}, dir + "/a_kelvatrix_test.go"), nullptr);
  EXPECT_TRUE(fs::exists(dir + "/x.c"));
  // A directory that cannot be read is reported as an error instead of being treated as one
  // without C files.
  Error missing = workaroundForCGO({std::make_shared<model::AnalyzeTest>()}, g.Root() + "/none/a_test.go");
  EXPECT_NE(missing, nullptr);
}

TEST(SelectTestCase, TheFunctionsOwnLineWithItsSubtestsPanic) {
  using parser::GoTestCaseResult;
  // The function's own line has failed without a panic text or a line, so both have to come from
  // its subtest.
  std::vector<GoTestCaseResult> cases = {
      {"TestKelvatrixAbs", "failed", "", {}},
      {"TestKelvatrixAbs/case_1", "failed", "runtime error: index out of range [5] with length 2", {14, 0}},
  };
  auto s = selectTestCase(cases, "TestKelvatrixAbs");
  ASSERT_TRUE(s.Found);
  // The name remains that of the function although the panic comes from case_1.
  EXPECT_EQ(s.Case.Name, "TestKelvatrixAbs");
  EXPECT_EQ(s.Case.Panic, "runtime error: index out of range [5] with length 2");
  EXPECT_EQ(s.Case.Location.Line, 14);
  // Names are compared as a whole: a longer name that starts with an existing one is not found.
  EXPECT_FALSE(selectTestCase(cases, "TestKelvatrixAbs1").Found);
  // A second line for the function makes the outcome ambiguous, so nothing is selected.
  cases.push_back(cases[0]);
  EXPECT_FALSE(selectTestCase(cases, "TestKelvatrixAbs").Found);
}

TEST(EnclosingTestFunction, TheLastTopLevelTestFunctionAboveTheLine) {
  const std::string source =
      "package p\n\nfunc TestA(t *testing.T) {\n}\n\nfunc TestB_2(t *testing.T) {\n\tx := 1\n}\n";
  EXPECT_EQ(enclosingTestFunction(source, 1), "");
  EXPECT_EQ(enclosingTestFunction(source, 3), "TestA");
  EXPECT_EQ(enclosingTestFunction(source, 7), "TestB_2");
}

}  // namespace
}  // namespace kelvatrix::language::golang
