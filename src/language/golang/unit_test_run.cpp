/*
 * Runs generated Go tests in a temporary copy of the project and records what happened: problems
 * for a failed test, coverage for a passed one. ExecuteUnitTest makes one temporary directory for
 * the call and hands the tests one by one to executeUnitTest, which copies the project, writes a
 * test file for that test and finds out its function name. executeUnitTestFileWithCoverage then
 * runs go test on that function and reads its output and coverage profile. An error ends the whole
 * call, whereas a problem is recorded for its test and the next one still runs.
 */
#include "language/golang/unit_test_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "executil/command.h"
#include "executil/errors.h"
#include "executil/run.h"
#include "language/golang/adapter.h"
#include "language/golang/test_file.h"
#include "language/golang/unittest/test_styler.h"
#include "language/test_file.h"
#include "log/log.h"
#include "model/ast/json.h"
#include "model/ast/predefined.h"
#include "model/config/errors.h"
#include "model/coverage/coverage.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem_category.h"
#include "model/test_record.h"
#include "osutils/copy_directory.h"
#include "parser/go_coverage.h"

namespace kelvatrix::language::golang {

namespace m = model::ast;

namespace {

// An unset variable gives an empty string, because building a std::string from a null pointer is
// undefined.
std::string Env(const char* key) {
  const char* v = std::getenv(key);
  return v ? v : "";
}

// The length check keeps the root "/" from becoming empty; "/tmp//" becomes "/tmp".
std::string WithoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "a/b.go" gives "a", "b.go" gives "." and "/b.go" gives "/", so the result can be used as a
// directory in each case.
std::string Directory(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A fresh directory "kelvatrix-golang-test" and random digits below `base`.
std::pair<std::string, Error> MakeTemporaryDirectory(const std::string& base) {
  std::random_device device;
  std::mt19937_64 random(device());
  std::string dir = WithoutSlash(base);
  int lastErr = EEXIST;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = dir + "/kelvatrix-golang-test" + std::to_string(random() % 10000000000ULL);
    // mkdir creates the directory or fails in one step, so two processes cannot both take the same
    // name. A name that exists leads to another try with new digits, up to 100 in total; a
    // different error would just repeat and ends the loop.
    if (::mkdir(path.c_str(), 0700) == 0) {
      // go names the files of its output by their real path.
      std::error_code ec;
      auto real = std::filesystem::canonical(path, ec);
      return {ec ? path : real.string(), nullptr};
    }
    lastErr = errno;
    if (lastErr != EEXIST) break;
  }
  return {"", NewInternalError(model::config::NewFileError("mkdir", dir + "/kelvatrix-golang-test", lastErr))};
}

std::shared_ptr<model::AnalyzeProblem> NewProblem(std::string message, ProblemSeverity severity) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Message = std::move(message);
  p->Severity = severity;
  return p;
}

// Without a project, its analysis data or a data path there is nothing to run, and the result is
// empty without an error.
ExecuteUnitTestResult execute(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                              const ExecuteOptions& options) {
  if (!context.Workspace || !context.Workspace->Project || !context.Workspace->Project->AnalyzeProject ||
      context.Workspace->Project->DataPath.empty()) {
    return {};
  }
  std::string base = context.Workspace->BuildPath;
  if (base.empty()) base = std::filesystem::temp_directory_path().string();
  auto [temporary, made] = MakeTemporaryDirectory(base);
  if (made) return {{}, made};

  ExecuteUnitTestResult result;
  {
    // The temporary directory becomes the build path of a clone of the context, and
    // executeUnitTest reads it from there. The trailing slash stays because the same string later
    // serves as the copy's data path.
    model::AnalyzeContext cloned = context.Clone();
    cloned.Workspace->BuildPath = temporary + "/";
    for (const auto& test : tests) {
      auto one = executeUnitTest(cloned, test, options);
      if (one.Err) {
        // An error discards the results gathered so far. Leaving the loop with break, not return,
        // lets the removal of the temporary directory below still happen.
        result = {{}, one.Err};
        break;
      }
      if (one.Result && one.Result->Symbol) {
        // Dependencies are loaded into a scope marked for them, and the symbol's own entries go
        // into a level pushed on top. Both must be in place before RemoveRedundantTypes, which
        // gets this scope to work on the test's arguments and results.
        auto scope = m::Scope::NewScope();
        scope.MarkDependency();
        const model::Symbol& symbol = *one.Result->Symbol;
        auto loaded = symbol.LoadDependencies(cloned.Workspace->CachePath, scope);
        Error err = loaded.Err;
        if (!err) {
          scope.Push();
          symbol.FillScope(scope);
          if (symbol.Function && one.Result->Test) {
            err = one.Result->Test->Data.RemoveRedundantTypes(scope, *symbol.Function);
            if (!err && one.Result->Test->Result)
              err = one.Result->Test->Result->Data.RemoveRedundantTypes(scope, *symbol.Function);
          }
        }
        if (err) {
          result = {{}, err};
          break;
        }
      }
      // A test that ended in a problem has a null Result here but still gets its entry, so its
      // problems reach the caller.
      auto entry = std::make_shared<model::UnitTestResult>();
      entry->Result = one.Result;
      entry->Problems = std::move(one.Problems);
      result.UnitTestResults.push_back(std::move(entry));
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(temporary, ec);
  if (ec) {
    Error removal = NewError("remove " + temporary + ": " + ec.message());
    // A failed removal is reported as an error, while the results already collected stay in the
    // record.
    result.Err = NewInternalError(removal, temporary);
  }
  return result;
}

}  // namespace

ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                      const ExecuteOptions& options) {
  // Exceptions are turned into an error here, including those from the set-up and clean-up steps
  // that lie outside the handler in executeUnitTest.
  try {
    return execute(context, tests, options);
  } catch (...) {
    return {{}, NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

// Walks the lines from 1 up to the given one and keeps the last test function header seen, so a
// validate call in the middle of a table-driven function yields that function's name. The result
// is empty when no header precedes the line.
std::string enclosingTestFunction(const std::string& source, int64_t line) {
  std::string found;
  int64_t number = 1;
  std::size_t pos = 0;
  while (pos < source.size() && number <= line) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string_view text(source.data() + pos, end - pos);
    // gofmt puts every top-level declaration at the start of its line.
    if (text.starts_with("func Test")) {
      // Drops "func " and reads up to the first character that cannot belong to the name: "func
      // TestAbs1(t" gives "TestAbs1".
      std::string_view rest = text.substr(5);
      std::size_t n = 0;
      while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_')) ++n;
      found = std::string(rest.substr(0, n));
    }
    pos = end + 1;
    ++number;
  }
  return found;
}

// Finds the one result line of the named test. No match or several matches give a record with
// Found unset, since the outcome would then be ambiguous.
SelectedCase selectTestCase(const std::vector<parser::GoTestCaseResult>& cases, const std::string& name) {
  SelectedCase selected;
  int own = 0;
  for (const auto& c : cases) {
    if (c.Name == name) {
      ++own;
      selected.Case = c;
    }
  }
  if (own != 1) return {};
  selected.Found = true;
  // A panic in a subtest is reported after the subtest's own result line.
  const std::string prefix = name + "/";
  for (const auto& c : cases) {
    if (!c.Name.starts_with(prefix) || c.Status != parser::GoTestCaseStatusFailed) continue;
    // The test's own panic and location take precedence. Each gap is filled separately from the
    // first failed subtest that has the value, so the two may come from different subtests.
    if (selected.Case.Panic.empty() && !c.Panic.empty()) selected.Case.Panic = c.Panic;
    if (selected.Case.Location.Line == 0 && c.Location.Line != 0) selected.Case.Location = c.Location;
  }
  return selected;
}

ExecuteOneResult executeUnitTest(const model::AnalyzeContext& context,
                                 const std::shared_ptr<model::AnalyzeTest>& test, const ExecuteOptions& options) {
  try {
    const model::Workspace& workspace = *context.Workspace;
    const std::string build = workspace.BuildPath;
    if (Error err = osutils::CopyDirectory(workspace.Project->DataPath, build, WithoutSlash(build))) {
      // A missing project directory is recognised by the ending of the error text and returned as
      // a known problem of internal severity; other copy failures pass through unchanged.
      if (EndsWith(err->Text(), "no such file or directory")) {
        auto problem = std::make_shared<model::AnalyzeProblem>();
        problem->Err = ErrRepositoryCannotBeFound;
        problem->Severity = ProblemSeverityInternal;
        return {nullptr, {}, problem};
      }
      return {nullptr, {}, err};
    }

    // With the data path moved to the build directory, the test file is generated and written
    // beside the copied source, not into the user's project.
    auto copied = std::make_shared<model::Workspace>(workspace.Clone());
    copied->Project->DataPath = build;
    model::AnalyzeContext inCopy{copied, context.Filter, context.Notifier, context.FeatureFlags};

    ExecuteOneResult out;
    AnalyzeTests one{test};
    auto generated = golang::GenerateUnitTest(inCopy, one);
    out.Problems = generated.Problems;
    if (generated.Err) return {nullptr, out.Problems, generated.Err};
    // One test belongs to one source file, so a count other than one, zero included, means that
    // there is nothing definite to run.
    if (generated.UnitTestFiles.size() != 1) {
      return {nullptr, out.Problems,
              NewInternalError(ErrTestGenerationUnexpectedNumberOfTestFiles, reflect::Any(generated.UnitTestFiles))};
    }
    const model::UnitTestFile& file = *generated.UnitTestFiles.front();
    auto written = WriteTestFile(file);
    if (written.Err) return {nullptr, out.Problems, written.Err};
    if (Error err = workaroundForCGO(one, written.Path)) return {nullptr, out.Problems, err};

    // The style decides the function's name (the table-driven one has no number), so
    // it is read from the written file.
    std::string function;
    if (!file.Tests.empty() && file.Tests.front() && file.Tests.front()->Range) {
      std::string source(file.Data.begin(), file.Data.end());
      function = enclosingTestFunction(source, file.Tests.front()->Range->Start.Line);
    }
    // Without a recorded position or an enclosing function the name is derived from the test
    // itself.
    if (function.empty()) function = unittest::TestFunctionNameForAnalyzeTest(*test);

    auto result = std::make_shared<model::AnalyzeTestResult>();
    // Copies the AnalyzeTest part into the larger result record. The new TestResult must exist
    // before the run, which writes problems and coverage through it.
    static_cast<model::AnalyzeTest&>(*result) = *test;
    result->TestResult = std::make_shared<model::ProjectTestResult>();
    result->TestResult->Test = test->Test;

    auto run = executeUnitTestFileWithCoverage(*copied, *result, written.Path, function, options);
    if (run.Problem) out.Problems.push_back(run.Problem);
    // A problem alone leaves the error null, so the caller goes on with the next test.
    if (run.Problem || run.Err) return {nullptr, out.Problems, run.Err};
    out.Result = result;
    return out;
  } catch (...) {
    return {nullptr, {}, NewRecoverPanic(PanicValue(std::current_exception()))};
  }
}

// The run below sets CGO_ENABLED=0, and go then refuses a package that contains C source files.
// They are therefore deleted from the directory of the test file, which has to be the copy and not
// the user's project.
Error workaroundForCGO(const AnalyzeTests& tests, const std::string& testFilePath) {
  if (tests.empty()) return nullptr;
  std::string dir = Directory(testFilePath);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return NewInternalError(model::config::NewFileError("open", dir, errno), dir);
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  for (const auto& name : names) {
    // The entry "." has one character, and size() - 2 would wrap around for it.
    if (name.size() < 2) continue;
    std::string last = name.substr(name.size() - 2);
    // Matches "abs.c" and "abs.C" but not "abs.cc", whose last two characters are "cc".
    if (last[0] != '.' || std::tolower(static_cast<unsigned char>(last[1])) != 'c') continue;
    std::string path = dir + "/" + name;
    // lstat looks at a symbolic link itself, so a link with such a name is removed and its target
    // stays.
    struct stat st{};
    // Only files: a directory called "x.c" is the package's business.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlink(path.c_str()) != 0) return NewInternalError(model::config::NewFileError("remove", path, errno), path);
  }
  return nullptr;
}

// Tells whether a panic text is the one predicted by the last expected problem. That message holds
// a string literal node as JSON, so the text is wrapped in the same kind of node and marshalled
// before the two are compared byte for byte.
std::pair<bool, Error> isExpectedResultPanic(const std::vector<std::shared_ptr<model::AnalyzeProblem>>& expected,
                                             const std::string& text) {
  if (expected.empty() || !expected.back()) return {false, nullptr};
  auto literal = m::MakeNode<m::Literal>();
  literal->Type = m::TypeString64WithUTF8;
  literal->Value = text;
  auto json = m::MarshalNodeJSON(literal.raw());
  if (json.err) return {false, NewInternalError(json.err, reflect::Any(m::Ref<m::Node>(literal)))};
  return {json.bytes == expected.back()->MessageText(), nullptr};
}

// Needs result.TestResult to be set, as executeUnitTest does. A failed test is a normal outcome
// and returns neither problem nor error; a problem stands for a run that cannot be interpreted,
// and an error for a command or a step that failed.
CoverageRunResult executeUnitTestFileWithCoverage(const model::Workspace& workspace,
                                                  model::AnalyzeTestResult& result, const std::string& testFilePath,
                                                  const std::string& testFunction, const ExecuteOptions& options) {
  const auto& store = *workspace.Project->Configuration;
  const std::string build = workspace.BuildPath;
  const std::string buildDir = WithoutSlash(build);
  executil::SandboxProfile profile;
  profile.Directory = Directory(testFilePath);
  // Modules are off, so go resolves packages through GOPATH: the copy first, then the libraries
  // that generated tests import. TMPDIR lies in the build directory, so go's temporary files
  // vanish with it.
  profile.Env = {
      {"CGO_ENABLED", "0"},
      {"GO111MODULE", "off"},
      {"GOCACHE", Env("GOCACHE")},
      {"GOPATH", build + ":" + store.String("Code.LibrariesPath") + "/golang/testing"},
      {"GOROOT", Env("GOROOT")},
      {"PATH", Env("PATH")},
      {"TMPDIR", build},
  };
  const std::string file = result.File ? result.File->Path : "";
  const std::string source = store.String("PathOffset") + file;
  const std::string coverage = buildDir + "/coverage.cov";
  // A profile of an earlier test of the call must not count for this one.
  ::unlink(coverage.c_str());

  // The name is anchored with ^ and $, otherwise TestAbs1 would also run TestAbs10.
  executil::Command cmd;
  cmd.Cmd = {"go",
             "test",
             "-v",
             "-test.timeout",
             std::to_string(options.Timeout.count()) + "s",
             ".",
             "-test.run=^" + testFunction + "$",
             "-coverprofile=" + coverage,
             "-covermode=set"};
  cmd.CombineOutput = true;
  // go exits with a non-zero status when a test fails, and that outcome is to be read from the
  // output below.
  cmd.IgnoreExitError = true;
  // One second more than go's own limit lets go stop the test and report it first: with 10 seconds
  // go acts at 10 and the sandbox at 11.
  cmd.Timeout = options.Timeout + std::chrono::seconds(1);
  auto ran = executil::RunSandboxed(profile, cmd);
  std::string output = ran.Result ? ran.Result->StdOut : "";
  if (ran.Err) {
    if (ContainsError(ran.Err, executil::ErrExecTimeout))
      return {nullptr, NewInternalError(NewCompoundError(ErrUnitTestTimedOut, {}, ran.Err), output)};
    return {nullptr, NewInternalError(ran.Err, output)};
  }

  auto parsed = parser::ParseGoTestResult(output, source);
  if (parsed.Err) return {nullptr, NewInternalError(parsed.Err, output)};
  auto selected = selectTestCase(parsed.Cases, testFunction);
  // No unique result line, for example because the package did not compile, is a problem of this
  // test and does not abort the others.
  if (!selected.Found) return {NewInternalError(ErrInternalUnitTestExecutionFailure, output), nullptr};
  const parser::GoTestCaseResult& c = selected.Case;
  auto& executed = *result.TestResult;

  if (c.Status == parser::GoTestCaseStatusFailed) {
    log::Debug(output);
    static const std::vector<std::shared_ptr<model::AnalyzeProblem>> none;
    const auto& expected = result.Test && result.Test->Result ? result.Test->Result->Problems : none;
    model::ast::location::FileRange location;
    if (!expected.empty() && expected.back() && expected.back()->HasLocation()) {
      // A failure on another line than predicted is not the expected one, so it is reported with
      // both the predicted place and the output. Columns are not compared.
      if (expected.back()->Location.Start.Line != c.Location.Line) {
        return {NewInternalError(ErrUnexpectedProblemLocation,
                                 std::vector<std::string>{expected.back()->Location.String(), output}),
                nullptr};
      }
      location = expected.back()->Location;
    } else if (c.Location.Line != 0) {
      // Without a prediction the reported position becomes an empty range; if there is none
      // either, the location stays unset.
      location.Start = {source, c.Location.Line, c.Location.Column};
      location.End = location.Start;
    }

    bool matched = false;
    for (const auto& [key, problem] : GoProblems()) {
      if (!c.Panic.starts_with(key)) continue;
      // A new problem is built because its location is filled in below, which would otherwise
      // change the shared table entry.
      auto p = NewProblem(problem->MessageText(), problem->Severity);
      p->Category = problem->Category;
      executed.Problems = {p};
      matched = true;
      break;
    }
    if (!matched) {
      // A failure without a panic, such as a failed assertion, has no text of its own and gets the
      // general message.
      std::string message = c.Panic.empty() ? ErrUnitTestFailed->Text() : c.Panic;
      auto [predicted, err] = isExpectedResultPanic(expected, message);
      if (err) return {nullptr, err};
      if (predicted) {
        // The predicted problem itself is reused, so setting its file here and its location below
        // also changes the entry in the test's own result.
        expected.back()->File = file;
        executed.Problems = {expected.back()};
      } else {
        executed.Problems = {NewProblem(message, ProblemSeverityError)};
      }
    }
    executed.Problems.back()->Location = location;
    return {};
  }

  std::string dir = Directory(testFilePath);
  std::string sourceDir = Directory(source);
  // The directory may already end with the source's directory, which would then appear twice. For
  // "/b/src/abs" and "abs/abs.go" it is cut to "/b/src", and the target becomes
  // "/b/src/abs/abs.go".
  if (sourceDir != "." && EndsWith(dir, "/" + sourceDir)) dir.resize(dir.size() - sourceDir.size() - 1);
  std::string target = dir + "/" + source;
  auto ranges = parser::ParseGoCoverageForFileFromFile(coverage, buildDir + "/src/", target);
  if (ranges.Err) return {nullptr, ranges.Err};
  // A passed test that reached no code of its source file says nothing about it, so this counts as
  // a problem and not as empty coverage.
  if (ranges.Ranges.empty()) {
    return {NewInternalError(ErrSuccessfulUnitTestHasNoCoverage,
                             result.Test),
            nullptr};
  }
  // With a known block structure the ranges are fitted to the function's syntax tree; otherwise
  // go's ranges are kept as they are.
  if (result.Symbol && result.Symbol->CoverageStructure && result.Symbol->CoverageStructure->Block) {
    executed.CodeCoverage = model::coverage::AdaptCoverageToAST(*result.Symbol->CoverageStructure, ranges.Ranges);
  } else {
    executed.CodeCoverage = ranges.Ranges;
  }
  return {};
}

}  // namespace kelvatrix::language::golang
