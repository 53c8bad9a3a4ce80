/*
 * Prepares a copy of the project for one analysed symbol, runs generated tests in it and turns the
 * outcome into problems and coverage. newTestRunnerForSymbol settles the paths and the class path,
 * which the later steps read through the shared compilation runner. ExecuteTestFile then goes
 * strictly in order: write the test, instrument the source, compile, run, judge, collect coverage.
 * The project's build system decides both how the tests are started and where their results are
 * read from, so the two switches over it have to stay in step.
 */
#include "language/java/execute/test_runner.h"

#include <set>

#include "bytesutil/join.h"
#include "executil/errors.h"
#include "language/java/ast/naming.h"
#include "language/java/build/class_paths.h"
#include "language/java/build/dependency_jars.h"
#include "language/java/build/gradle_test_results.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "parser/xunit.h"

namespace kelvatrix::language::java::execute {

namespace {

// Frames of these packages do not locate a failure when another frame does.
const std::vector<std::string> kIgnoredExceptionPrefixes{"java.lang", "org.junit", "org.springframework.test"};

void Append(std::vector<std::string>& to, const std::vector<std::string>& entries) {
  to.insert(to.end(), entries.begin(), entries.end());
}

// An unknown group yields an empty list instead of an error, so the class path then simply lacks
// those entries.
std::vector<std::string> Group(const std::string& name) {
  const auto& groups = build::DependencyJARFilePaths();
  auto it = groups.find(name);
  return it == groups.end() ? std::vector<std::string>{} : it->second;
}

// "package.Class.method" as "package.Class#method".
std::string WithMethodMark(std::string name) {
  // Only the last dot is replaced: "com.acme.FooTest.testBar" becomes "com.acme.FooTest#testBar".
  // A name without a dot stays as it is.
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name[dot] = '#';
  return name;
}

// A read error wins over an empty report. The caller passes in the error for "no suites", because
// Gradle and Maven describe that case differently.
parser::JavaTestResult FromReports(const parser::XUnitResult& reports, const Error& none) {
  if (reports.Err) return {{}, reports.Err};
  if (reports.TestSuites.empty()) return {{}, none};
  return parser::ConvertXUnitTestSuitesToJavaTestCaseResult(reports.TestSuites, kIgnoredExceptionPrefixes);
}

}  // namespace

// On an early return the unique_ptr releases the half-built runner, so callers get either a
// complete runner or an error.
NewTestRunnerResult newTestRunnerForSymbol(const model::Workspace& workspace,
                                           const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                           const ExecuteOptions& options) {
  NewCompilationRunnerResult made = newCompilationRunnerForSymbol(workspace, symbol, options);
  if (made.Err) return {nullptr, made.Err};
  auto runner = std::make_unique<testRunner>();
  runner->compilation = std::move(made.Runner);
  // Taken after the move on purpose: the reference points into the object the runner now owns and
  // stays valid as long as that runner does. The paths below are derived from this copied
  // workspace, not from the one passed in.
  const model::Workspace& copy = runner->compilation->workspace;

  // The dependencies are loaded before the Push and the symbol's own declarations are filled in
  // after it, so this order must be kept. The loaded dependencies are used again below to build
  // the class path.
  runner->scope = std::make_unique<model::ast::Scope>(model::ast::Scope::NewScope());
  model::ast::DependenciesResult loaded = symbol->Symbol->LoadDependencies(copy.CachePath, *runner->scope);
  if (loaded.Err) return {nullptr, loaded.Err};
  runner->scope->Push();
  symbol->Symbol->FillScope(*runner->scope);

  std::vector<std::string> dependencies = build::ClassPathsFromDependencies(copy.CachePath, loaded.Dependencies);
  std::string offsetPath = copy.OffsetPath(runner->compilation->copyDirectory());
  // A file of the unnamed package is its own source root; "." would name the
  // working directory of the run instead.
  runner->sourcePath =
      symbol->File->Package.empty()
          ? osutils::JoinPath(offsetPath, osutils::ParentDirectory(symbol->File->Path))
          : ast::ResolvePackageSourceWithOffset(offsetPath, symbol->File->Package, symbol->File->Path);
  runner->testsPath = osutils::JoinPath(runner->compilation->copyDirectory(),
                                        copy.Project->Configuration->String("TestGeneration.TestsPath"));
  // Has to come last, since it copies sourcePath and testsPath into the class path by value.
  if (Error e = runner->initializeClassPaths(dependencies)) return {nullptr, e};
  return {std::move(runner), nullptr};
}

// The framework is determined first, so a failure leaves the class path untouched. Entries are
// appended, not replaced; a second call would add them all again.
Error testRunner::initializeClassPaths(const std::vector<std::string>& dependencyClassPaths) {
  TestFrameworkResult framework = compilation->options.Writing->TestFrameworkForWorkspace(compilation->workspace);
  if (framework.Err) return framework.Err;
  std::vector<std::string>& classPaths = compilation->classPaths;
  // Java takes a class from the first entry that has it, so the copy's own sources and tests take
  // precedence over the archives that follow.
  Append(classPaths, {sourcePath, testsPath, build::KelvatrixJARFilePath()});
  Append(classPaths, Group("common"));
  Append(classPaths, Group("spring-boot"));
  Append(classPaths, dependencyClassPaths);
  if (framework.Framework == "JUnit4") Append(classPaths, Group("junit4"));
  if (framework.Framework == "JUnit5") Append(classPaths, Group("junit5"));
  return nullptr;
}

// There are three ways out: Err for a run that could not be carried out, Problems without a Result
// for compiler problems or test errors, and a Result with coverage and possibly one observed
// problem.
ExecuteTestFileResult testRunner::ExecuteTestFile(model::UnitTestFile& testFile,
                                                  const std::shared_ptr<model::AnalyzeProblem>& expected) {
  PathResult written = compilation->writeTestFile(testFile);
  if (written.Err) return {nullptr, {}, written.Err};
  // The instrumented code records into this file and collectCoverage reads it, so both calls must
  // get the same path.
  std::string database = osutils::JoinPath(compilation->copyDirectory(), "dbfile/clover.db");
  if (Error e = instrumentCoverage(database, compilation->sourceFilePath())) return {nullptr, {}, e};
  ProblemsResult compiled = compilation->compile(written.Path);
  if (compiled.Err || !compiled.Problems.empty()) return {nullptr, compiled.Problems, compiled.Err};

  std::vector<std::string> names;
  for (const auto& test : testFile.Tests) {
    // Null entries are skipped. "com/acme/FooKelvatrixTest//testBar" becomes
    // "com.acme.FooKelvatrixTest.testBar", the form runTests expects.
    if (test) names.push_back(ast::ConvertPackagePathToJavaPackagePath(test->Function));
  }
  RunVerdict verdict = runTests(written.Path, names, expected);
  if (verdict.Err) return {nullptr, {}, verdict.Err};
  if (verdict.TestError) return {nullptr, {verdict.TestError}, nullptr};

  const model::ast::Function& function = *compilation->analyzeSymbol->Symbol->Function;
  std::string text(testFile.Data.begin(), testFile.Data.end());
  // Coverage is collected even when the test failed with an observed problem. A failed collection
  // is not returned directly: coverageOutcome receives it together with whether a problem was
  // observed or expected, and decides what the run counts for.
  CoverageRangesResult coverage = coverageOutcome(collectCoverage(database), verdict.Observed || expected,
                                                  allowedWithoutCoverage(function, text), function, testFile);
  if (coverage.Err) return {nullptr, {}, coverage.Err};
  auto result = std::make_shared<model::ProjectTestResult>();
  result->CodeCoverage = std::move(coverage.Ranges);
  // An observed problem is a finding of a valid run, so it travels inside the result next to the
  // coverage and not in the outer problem list.
  if (verdict.Observed) result->Problems.push_back(verdict.Observed);
  return {result, {}, nullptr};
}

// The names come by value because the launcher variant rewrites them in place.
RunVerdict testRunner::runTests(const std::string& testFilePath, std::vector<std::string> names,
                                const std::shared_ptr<model::AnalyzeProblem>& expected) {
  executil::RunResult run;
  switch (compilation->buildSystem) {
    case buildSystemKind::buildSystemKindNone:
      run = runTestsWithoutBuildSystem(testFilePath, names);
      break;
    case buildSystemKind::buildSystemKindGradle:
      run = runTestsWithGradle(names);
      break;
    case buildSystemKind::buildSystemKindMaven:
      run = runTestsWithMaven(names);
      break;
    default:
      return {nullptr, nullptr, NewInternalError(ErrUnsupportedBuildSystem, int(compilation->buildSystem))};
  }
  // A failed start may leave no result, so the output falls back to an empty string for the error
  // below.
  std::string output = run.Result ? run.Result->StdOut : "";
  if (run.Result) log::Debugf("Java unit test execution:\n%s", output);
  if (run.Err) {
    Error err = run.Err;
    // The time-out is wrapped under ErrUnitTestTimedOut so callers can recognise it with
    // ContainsError while the original error is kept as its cause.
    if (ContainsError(err, executil::ErrExecTimeout)) err = NewCompoundError(ErrUnitTestTimedOut, {}, err);
    return {nullptr, nullptr, NewInternalError(err, output)};
  }
  parser::JavaTestResult parsed = parseExecutionResult(*run.Result);
  // Unreadable results count as a test error, not as a failure of the runner. ExecuteTestFile
  // hands them back as a problem, with Err left null.
  if (parsed.Err) return {nullptr, NewInternalError(parsed.Err, output), nullptr};
  bool disableWhitelist = compilation->workspace.Project->Configuration->Bool("TestGeneration.DisableProblemWhitelist");
  return judgeTestCaseResult(parsed.Result, run.Result->ExitStatus, output, expected, disableWhitelist);
}

namespace {

// A test run: any exit status, and one second more than a test may take.
executil::RunResult RunTestCommand(const compilationRunner& runner, std::vector<std::string> commandLine,
                                   const std::string& directory) {
  // With UnitTestTimeout at 1 second, the process is given 2 seconds.
  return runner.runTool(std::move(commandLine), directory, runner.options.UnitTestTimeout + std::chrono::seconds(1),
                        true);
}

}  // namespace

executil::RunResult testRunner::runTestsWithoutBuildSystem(const std::string& testFilePath,
                                                           std::vector<std::string>& names) {
  TestFrameworkResult framework = compilation->options.Writing->TestFrameworkForWorkspace(compilation->workspace);
  if (framework.Err) return {nullptr, framework.Err};
  std::vector<std::string> launcher;
  if (framework.Framework == "JUnit4") {
    std::set<std::string> classes;
    // The set drops duplicates, so two methods of one class start that class once. JUnitCore takes
    // classes, not methods, which means every test of the class runs. Without a dot, rfind gives
    // npos and the whole name is used.
    for (const auto& name : names) classes.insert(name.substr(0, name.rfind('.')));
    launcher.push_back("org.junit.runner.JUnitCore");
    launcher.insert(launcher.end(), classes.begin(), classes.end());
  } else if (framework.Framework == "JUnit5") {
    launcher = {"org.junit.platform.console.ConsoleLauncher", "--disable-ansi-colors", "--details", "summary"};
    for (auto& name : names) {
      // The console launcher expects "Class#method" here. The marked name is written back into the
      // caller's vector.
      name = WithMethodMark(name);
      launcher.insert(launcher.end(), {"--select-method", name});
    }
  }
  // JVM options have to stand before the launcher's class name; after it they would reach the
  // launcher as its own arguments. Without -enableassertions, Java's assert statements would be
  // skipped.
  std::vector<std::string> commandLine{compilation->javaBinary,
                                       "-Djava.io.tmpdir=" + compilation->copyDirectory(), "-cp",
                                       bytesutil::Join(compilation->classPaths, ":"), "-enableassertions"};
  commandLine.insert(commandLine.end(), launcher.begin(), launcher.end());
  // The working directory is the test file's own, whereas Gradle and Maven run from the root of
  // the copy.
  return RunTestCommand(*compilation, std::move(commandLine), osutils::ParentDirectory(testFilePath));
}

executil::RunResult testRunner::runTestsWithGradle(const std::vector<std::string>& names) {
  // Gradle takes one filter per "--tests"; further names would be read as tasks.
  std::vector<std::string> commandLine{"gradle", "test"};
  // Gradle's filter takes the dotted form, so the names go in without the method mark.
  for (const auto& name : names) commandLine.insert(commandLine.end(), {"--tests", name});
  return RunTestCommand(*compilation, std::move(commandLine), compilation->copyDirectory());
}

// Maven gets a single -Dtest with all methods, such as "a.FooTest#x,a.FooTest#y". The two skip
// properties keep style checks from failing the build before the tests run.
executil::RunResult testRunner::runTestsWithMaven(const std::vector<std::string>& names) {
  std::vector<std::string> marked;
  for (const auto& name : names) marked.push_back(WithMethodMark(name));
  return RunTestCommand(*compilation,
                        {"mvn", "--errors", "-Dcheckstyle.skip=true", "-Dspring-javaformat.skip=true",
                         "-Dtest=" + bytesutil::Join(marked, ","), "test"},
                        compilation->copyDirectory());
}

// Only direct runs are read from standard output. For Gradle and Maven the console text is ignored
// here and the XML reports in the copy are parsed.
parser::JavaTestResult testRunner::parseExecutionResult(const executil::ExecutionResult& result) {
  const std::string& copy = compilation->copyDirectory();
  switch (compilation->buildSystem) {
    case buildSystemKind::buildSystemKindNone: {
      TestFrameworkResult framework = compilation->options.Writing->TestFrameworkForWorkspace(compilation->workspace);
      if (framework.Err) return {{}, framework.Err};
      return parser::ParseJavaTestResult(result.StdOut, framework.Framework);
    }
    case buildSystemKind::buildSystemKindGradle:
      // The error for an empty report is built up front and is used only if no suite is found.
      return FromReports(build::GradleTestParseResults(copy), NewInternalError(ErrExpectedOneTestSuite, copy));
    case buildSystemKind::buildSystemKindMaven: {
      std::string reports = osutils::JoinPath(copy, "target/surefire-reports");
      return FromReports(parser::ParseXUnitXMLDirectory(reports), NewInternalError(ErrNotFound, reports));
    }
  }
  // Reached for any build system without a case above, since the switch has no default.
  return {{}, NewInternalError(ErrUnsupportedBuildSystem, int(compilation->buildSystem))};
}

}  // namespace kelvatrix::language::java::execute
