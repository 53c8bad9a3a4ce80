/*
 * Compiles a test file inside a private copy of the project and turns the tool's complaints into
 * problems. The free CompileTestFile creates a runner, which copies the project, picks the build
 * system and prepares the tools' environment; the runner then writes the test file into the copy,
 * runs javac, Gradle or Maven there and parses the output if the tool exited with a failure
 * status. Code that doesn't compile ends up in Problems, while a run that could not be carried out
 * or judged ends up in Err. The runner owns the copy and deletes it when destroyed.
 */
#include "language/java/execute/compilation_runner.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>

#include "bytesutil/join.h"
#include "executil/errors.h"
#include "executil/os_error.h"
#include "language/java/build/dependency_jars.h"
#include "language/java/build/java_installation.h"
#include "language/java/build/maven/dependency_command.h"
#include "language/java/execute/build_file_injection.h"
#include "language/test_file.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/copy_directory.h"
#include "osutils/files.h"
#include "parser/java_compilation_error.h"
#include "task/retry.h"

namespace kelvatrix::language::java::execute {

namespace {

// An unset variable reads as empty, because building a std::string from a null pointer is
// undefined.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A new directory "kelvatrix-java-test" and a random suffix below `base`, mode 0700.
PathResult MakeCopyDirectory(std::string base) {
  if (base.empty()) base = std::filesystem::temp_directory_path().string();
  std::string pattern = osutils::JoinPath(base, "kelvatrix-java-testXXXXXX");
  // mkdtemp replaces the six X in place, so `pattern` must be a writable buffer and holds the real
  // path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return {{}, NewInternalError(executil::NewOsError("mkdirtemp", pattern, errno))};
  }
  return {pattern, nullptr};
}

// Only the base name decides: "sub/pom.xml" means Maven, while a name such as "build.xml" means no
// build system and therefore plain javac.
buildSystemKind BuildSystemOf(const model::Workspace& workspace) {
  std::string name = osutils::BaseName(workspace.Project->Configuration->String("Code.ConfigurationPath"));
  if (name == "build.gradle" || name == "build.gradle.kts") return buildSystemKind::buildSystemKindGradle;
  if (name == "pom.xml") return buildSystemKind::buildSystemKindMaven;
  return buildSystemKind::buildSystemKindNone;
}

// A Maven run's error lists its attempts; the last one tells how the run ended.
bool IsExitStatusError(const Error& err) {
  if (auto* attempts = dynamic_cast<const task::RetryError*>(err.get())) {
    return !attempts->Errors.empty() && IsExitCodeError(attempts->Errors.back());
  }
  return IsExitCodeError(err);
}

// A failed run whose output yields no readable error still gives one problem holding the whole
// output. An empty list would read as a successful compilation.
ProblemsResult ProblemsOf(const parser::JavaCompilationErrorsResult& read, const std::string& output) {
  if (read.Errors.empty()) return {{NewInternalError(ErrInternalUnitTestCompilationFailure, output)}, nullptr};
  ProblemsResult result;
  for (const auto& error : read.Errors) {
    result.Problems.push_back(NewCompoundError(ErrInternalUnitTestCompilationFailure, {},
                                               std::make_shared<parser::JavaCompilationError>(error)));
  }
  return result;
}

}  // namespace

// Deletes whatever BuildPath names, so it must name nothing but the runner's own copy. A
// destructor can't return the error, hence the log.
compilationRunner::~compilationRunner() {
  if (workspace.BuildPath.empty()) return;
  if (Error e = osutils::RemoveAll(workspace.BuildPath)) log::Warn(NewInternalError(e, workspace.BuildPath));
}

NewCompilationRunnerResult newCompilationRunnerForSymbol(const model::Workspace& workspace,
                                                         const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                                         const ExecuteOptions& options) {
  PathResult made = MakeCopyDirectory(workspace.BuildPath);
  if (made.Err) return {nullptr, made.Err};
  auto runner = std::make_unique<compilationRunner>();
  runner->workspace = workspace.Clone();
  // Replaces the caller's BuildPath that came with the clone. This has to happen before the first
  // return below, since the destructor would otherwise delete the caller's directory. From here
  // on, an early return also clears away a partial copy.
  runner->workspace.BuildPath = made.Path + "/";
  runner->analyzeSymbol = symbol;
  runner->options = options;

  // The copy may lie inside the project, and must then not copy itself.
  if (Error e = osutils::CopyDirectory(workspace.Project->DataPath, made.Path, made.Path)) {
    // A missing project is recognised by the end of the message, so this branch depends on the
    // wording of CopyDirectory's error.
    if (e->Text().ends_with("no such file or directory")) {
      auto problem = std::make_shared<model::AnalyzeProblem>();
      problem->Err = ErrRepositoryCannotBeFound;
      problem->Severity = ProblemSeverityInternal;
      return {nullptr, problem};
    }
    return {nullptr, e};
  }
  if (Error e = build::InitializeDependencyJARFilePaths()) return {nullptr, e};

  runner->buildSystem = BuildSystemOf(workspace);
  // The map starts with these two variables only, not with this process's whole environment. Tools
  // that honour TMPDIR leave their files in the copy, where they are deleted with it.
  runner->environment = {{"PATH", Environment("PATH")}, {"TMPDIR", runner->copyDirectory()}};

  const auto& configuration = *workspace.Project->Configuration;
  // Without ROOT_DIR (the start-up whitelist removes it) the tools on PATH compile
  // every project, also one that names its source version.
  std::string root = Environment("ROOT_DIR");
  if (configuration.GetIfExists("Code.SourceVersion").found && !root.empty()) {
    build::JavaEnvironmentResult java = build::JavaEnvironmentForVersion(osutils::JoinPath(root, ".devenv"),
                                                                         configuration.String("Code.SourceVersion"));
    if (java.Err) return {nullptr, java.Err};
    // Entries of the chosen Java installation win over those set above, PATH included.
    for (const auto& [key, value] : java.Environment) runner->environment[key] = value;
    runner->javaBinary = osutils::JoinPath(java.Environment["JAVA_BINDIR"], "java");
    runner->javaCompilerBinary = osutils::JoinPath(java.Environment["JAVA_BINDIR"], "javac");
  }
  return {std::move(runner), nullptr};
}

ProblemsResult compilationRunner::CompileTestFile(model::UnitTestFile& testFile) {
  PathResult written = writeTestFile(testFile);
  if (written.Err) return {{}, written.Err};
  return compile(written.Path);
}

// Redirects testFile.Path into the copy before writing, so the caller's object stays changed even
// if the write fails.
PathResult compilationRunner::writeTestFile(model::UnitTestFile& testFile) {
  std::string data = osutils::JoinPath(workspace.Project->DataPath, ".");
  std::string path = osutils::JoinPath(testFile.Path, ".");
  // A test file outside the project has no place in its copy.
  if (!osutils::IsBelow(path, data)) {
    return {{}, NewInternalError(NewError("test file is not below the project directory"),
                                 std::vector<std::string>{testFile.Path, workspace.Project->DataPath})};
  }
  // Cuts the project directory and its slash: with "/work/app" (9 characters),
  // "/work/app/src/FooTest.java" is cut at 10 and leaves "src/FooTest.java". The root "/" is
  // itself the slash, so only 1 is cut.
  std::string rel = path.substr(data == "/" ? 1 : data.size() + 1);
  testFile.Path = osutils::JoinPath(copyDirectory(), rel);
  WriteTestFileResult written = WriteTestFile(testFile);
  return {written.Path, written.Err};
}

// Locates the tested source in the copy, not in the original project. Callers must first check
// that the symbol and its File are set, as compile does.
std::string compilationRunner::sourceFilePath() const {
  return osutils::JoinPath(workspace.OffsetPath(copyDirectory()), analyzeSymbol->File->Path);
}

// An empty result without Err means that the code compiled. The framework is looked up before the
// switch, so a failed lookup ends the call without starting a tool.
ProblemsResult compilationRunner::compile(const std::string& testFilePath) {
  TestFrameworkResult framework = options.Writing->TestFrameworkForFile(workspace, testFilePath);
  if (framework.Err) return {{}, framework.Err};
  OutputResult run;
  switch (buildSystem) {
    case buildSystemKind::buildSystemKindGradle:
      run = compileWithGradle(framework.Framework);
      break;
    case buildSystemKind::buildSystemKindMaven:
      run = compileWithMaven(framework.Framework);
      break;
    case buildSystemKind::buildSystemKindNone:
      if (analyzeSymbol && analyzeSymbol->File) {
        run = compileWithoutBuildSystem(testFilePath, {sourceFilePath()});
      } else {
        log::Debugf("Compiling test file without corresponding source file: %q", testFilePath);
        run = compileWithoutBuildSystem(testFilePath, {});
      }
      break;
    default:
      return {{}, NewInternalError(ErrUnsupportedBuildSystem, int(buildSystem))};
  }
  if (!run.Output.empty()) log::Debugf("Compile unit test:\n%s", run.Output);
  if (!run.Err) return {};
  // Tested before the exit status, so that the possibly cut-off output of a timed-out run isn't
  // parsed for compilation errors.
  if (ContainsError(run.Err, executil::ErrExecTimeout)) {
    return {{}, NewInternalError(NewCompoundError(ErrUnitTestTimedOut, {}, run.Err), run.Output)};
  }
  // An exit status means that the tool ran and rejected its input, which becomes problems. Other
  // errors, such as a tool that could not be started, are returned as Err.
  if (IsExitStatusError(run.Err)) return parseCompilationResult(run.Output);
  return {{}, NewInternalError(run.Err, run.Output)};
}

OutputResult compilationRunner::compileWithoutBuildSystem(const std::string& testFilePath,
                                                          const std::vector<std::string>& sources) {
  // The colon is the class path separator of Unix systems. Without "-d", javac puts the class
  // files beside their sources, here within the copy.
  std::vector<std::string> commandLine{javaCompilerBinary, "-cp", bytesutil::Join(classPaths, ":"),
                                       "-g:source,lines,vars", "-encoding",
                                       workspace.Project->Configuration->String("Code.SourceCharsetArgument"),
                                       testFilePath};
  commandLine.insert(commandLine.end(), sources.begin(), sources.end());
  return OutputOf(runTool(std::move(commandLine), osutils::ParentDirectory(testFilePath), {}));
}

OutputResult compilationRunner::compileWithGradle(const std::string& framework) {
  // The dependencies must be in the build file before Gradle reads it. The path leads into the
  // copy, so the project's own build file stays as it is.
  if (Error e = injectDependenciesCompileGradle(build::DependencyJARs(), buildFilePath(), framework)) return {{}, e};
  // "testClasses" compiles the main and test code without running tests.
  return OutputOf(runTool({"gradle", "testClasses"}, copyDirectory(), executil::NoTimeout));
}

OutputResult compilationRunner::compileWithMaven(const std::string& framework) {
  if (Error e = injectDependenciesCompileMaven(build::DependencyJARs(), buildFilePath(), framework)) return {{}, e};
  // The two skip switches keep style plugins from failing the build over formatting. The error may
  // be a list of attempts, which IsExitStatusError takes apart.
  build::maven::MavenCommandResult run = build::maven::MavenDependencyCommand(
      copyDirectory(), environment,
      {"mvn", "--errors", "-Dcheckstyle.skip=true", "-Dspring-javaformat.skip=true", "compile", "test-compile"});
  return {run.Output, run.Err};
}

std::string compilationRunner::buildFilePath() const {
  return osutils::JoinPath(copyDirectory(), workspace.Project->Configuration->String("Code.ConfigurationPath"));
}

executil::RunResult compilationRunner::runTool(std::vector<std::string> commandLine, const std::string& directory,
                                               std::chrono::nanoseconds timeout, bool ignoreExitStatus) const {
  executil::Command cmd;
  cmd.Cmd = std::move(commandLine);
  // javac reports its errors on standard error, and OutputOf reads StdOut alone, so the streams
  // have to be merged for the parsers to see them.
  cmd.CombineOutput = true;
  cmd.IgnoreExitError = ignoreExitStatus;
  cmd.Timeout = timeout;
  return executil::RunSandboxed(executil::SandboxProfile{directory, environment}, cmd);
}

// Result can be null, in which case the output is empty and only the error tells what happened.
OutputResult OutputOf(const executil::RunResult& run) { return {run.Result ? run.Result->StdOut : "", run.Err}; }

ProblemsResult compilationRunner::parseCompilationResult(const std::string& output) const {
  switch (buildSystem) {
    case buildSystemKind::buildSystemKindNone:
    // Gradle passes on javac's messages in their own layout, so both share a reader.
    case buildSystemKind::buildSystemKindGradle:
      return parseCompilationResultWithoutBuildSystem(output);
    case buildSystemKind::buildSystemKindMaven:
      return parseCompilationResultMaven(output);
  }
  return {{}, NewInternalError(ErrUnsupportedBuildSystem, int(buildSystem))};
}

ProblemsResult parseCompilationResultWithoutBuildSystem(const std::string& output) {
  parser::JavaCompilationErrorsResult read = parser::ParseJavaCompilationError(output);
  if (read.Err) return {{}, NewInternalError(read.Err, output)};
  return ProblemsOf(read, output);
}

// Maven prints compilation errors in a layout of its own, hence the separate parser.
ProblemsResult parseCompilationResultMaven(const std::string& output) {
  parser::JavaCompilationErrorsResult read = parser::ParseMavenBuildError(output);
  if (read.Err) return {{}, NewCompoundError(read.Err, output, nullptr)};
  return ProblemsOf(read, output);
}

// The runner lives only for this call, and its copy goes with it. On return testFile->Path
// therefore names a place in the deleted copy. A result with empty Problems means success; the
// result is null whenever Err is set.
CompileTestFileResult CompileTestFile(const model::AnalyzeContext& context,
                                      const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                      const std::shared_ptr<model::UnitTestFile>& testFile,
                                      const ExecuteOptions& options) {
  NewCompilationRunnerResult made = newCompilationRunnerForSymbol(*context.Workspace, symbol, options);
  if (made.Err) return {nullptr, made.Err};
  ProblemsResult compiled = made.Runner->CompileTestFile(*testFile);
  if (compiled.Err) return {nullptr, compiled.Err};
  auto result = std::make_shared<model::UnitTestResult>();
  result->Problems = std::move(compiled.Problems);
  return {result, nullptr};
}

}  // namespace kelvatrix::language::java::execute
