#pragma once
// The compilation runner: one generated Java test file compiled against the project in
// a private copy of it, with javac, Gradle or Maven as the project builds, after the
// libraries generated tests need went into the copy's build file. Compiler errors are
// problems; tool failures are errors.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "executil/run.h"
#include "language/adapter.h"
#include "language/java/execute/execute_options.h"
#include "model/analysis.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::execute {

enum class buildSystemKind : int {
  buildSystemKindNone = 0,  // javac and java run directly
  buildSystemKindGradle = 1,
  buildSystemKindMaven = 2,
};

struct ProblemsResult {
  std::vector<Error> Problems;
  Error Err;
};

struct OutputResult {
  std::string Output;
  Error Err;
};

struct PathResult {
  std::string Path;
  Error Err;
};

/// One compilation (or, inside a test runner, one test run) in its own copy of the
/// project, which goes when the runner does.
class compilationRunner {
 public:
  compilationRunner() = default;
  compilationRunner(const compilationRunner&) = delete;
  compilationRunner& operator=(const compilationRunner&) = delete;
  ~compilationRunner();

  /// A clone of the caller's workspace whose `BuildPath` is the copy's directory,
  /// ending with "/".
  model::Workspace workspace;
  /// The function under test: its file is compiled with the test.
  std::shared_ptr<model::AnalyzeSymbol> analyzeSymbol;
  buildSystemKind buildSystem = buildSystemKind::buildSystemKindNone;
  /// The class path of javac, java and OpenClover; the test runner fills it.
  std::vector<std::string> classPaths;
  /// The environment of every child.
  std::map<std::string, std::string> environment;
  std::string javaBinary = "java";
  std::string javaCompilerBinary = "javac";
  ExecuteOptions options;

  /// The copy's directory, ending with "/".
  const std::string& copyDirectory() const { return workspace.BuildPath; }

  /// Writes the test file into the copy and compiles it.
  ProblemsResult CompileTestFile(model::UnitTestFile& testFile);
  /// Writes the test file to its place in the copy; its `Path` becomes that place.
  PathResult writeTestFile(model::UnitTestFile& testFile);
  /// The analysed function's source file in the copy.
  std::string sourceFilePath() const;
  /// Compiles the written test file; compiler errors are the problems.
  ProblemsResult compile(const std::string& testFilePath);
  OutputResult compileWithoutBuildSystem(const std::string& testFilePath, const std::vector<std::string>& sources);
  OutputResult compileWithGradle(const std::string& framework);
  OutputResult compileWithMaven(const std::string& framework);
  ProblemsResult parseCompilationResult(const std::string& output) const;
  /// The copy's build file.
  std::string buildFilePath() const;

  /// Runs a tool in `directory` with the runner's environment and standard error merged
  /// into standard output; `timeout` as the child-process runner takes it.
  executil::RunResult runTool(std::vector<std::string> commandLine, const std::string& directory,
                              std::chrono::nanoseconds timeout, bool ignoreExitStatus = false) const;
};

/// The console output of a run and its error.
OutputResult OutputOf(const executil::RunResult& run);

struct NewCompilationRunnerResult {
  std::unique_ptr<compilationRunner> Runner;
  Error Err;
};

/// Copies the project into a new directory "kelvatrix-java-test..." below the
/// workspace's build path (the system's temporary directory without one) and settles
/// the build system and the Java tools: those of the installed version below ROOT_DIR
/// when the project sets a source version and ROOT_DIR is set, else "java" and "javac"
/// from PATH. A missing project is the problem "repository cannot be found".
NewCompilationRunnerResult newCompilationRunnerForSymbol(const model::Workspace& workspace,
                                                         const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                                         const ExecuteOptions& options);

/// One problem per error line of javac's output; none recognised is one problem with
/// the whole output.
ProblemsResult parseCompilationResultWithoutBuildSystem(const std::string& output);
/// The same for Maven's build log.
ProblemsResult parseCompilationResultMaven(const std::string& output);

/// The adapter's `CompileTestFile`: the compiler's problems of the test file as the
/// result's problems.
CompileTestFileResult CompileTestFile(const model::AnalyzeContext& context,
                                      const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                      const std::shared_ptr<model::UnitTestFile>& testFile,
                                      const ExecuteOptions& options);

}  // namespace kelvatrix::language::java::execute
