/*
 * Completes a partial test by generating a Java driver, compiling it in a copy of the project,
 * running it and reading the outcome back into the test. CompletePartialTest loads the
 * dependencies, generates the driver and undoes the preparation of the scope afterwards.
 * executePartialTest owns the temporary build directory, and runDriver does the work inside it. A
 * driver that exits with zero is read as a result, one that exits otherwise as a Java exception,
 * while a failed compilation is an internal error.
 */
#include "language/java/partialtest/partial_test_completion.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bytesutil/join.h"
#include "executil/errors.h"
#include "executil/run.h"
#include "language/java/ast/naming.h"
#include "language/java/build/class_paths.h"
#include "language/java/build/dependency_jars.h"
#include "language/java/partialtest/driver.h"
#include "language/java/partialtest/result_reader.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "osutils/copy_directory.h"
#include "osutils/files.h"
#include "osutils/temporary_directory.h"

namespace kelvatrix::language::java::partialtest {

namespace {

namespace m = model::ast;

// Applies to each tool run by itself, so compiling and running can take up to 600 seconds
// together.
constexpr auto kToolTimeout = std::chrono::seconds(300);

// The outcome of one tool. Look at Err first: if the run gave no result, ExitStatus is still 0. A
// tool that ran and exited with another status has no Err for that.
struct ToolRun {
  std::string Output;
  int ExitStatus = 0;
  Error Err;
};

// A run of javac or java in the driver's directory with PATH and TMPDIR alone; a run
// that cannot start or runs out of time is the error, carrying what it printed.
ToolRun runTool(std::vector<std::string> commandLine, const std::string& directory, const std::string& buildPath) {
  // getenv gives null for an unset variable, which must not be turned into a string; the
  // environment below then gets an empty PATH.
  const char* path = std::getenv("PATH");
  executil::Command cmd;
  cmd.Cmd = std::move(commandLine);
  // Standard error is merged into the output, because that is where javac reports errors and the
  // launcher prints uncaught exceptions.
  cmd.CombineOutput = true;
  // A nonzero exit is an ordinary outcome here. The caller judges it, since it means different
  // things for javac and for java.
  cmd.IgnoreExitError = true;
  cmd.Timeout = kToolTimeout;
  executil::RunResult run =
      executil::RunSandboxed({directory, {{"PATH", path ? path : ""}, {"TMPDIR", buildPath}}}, cmd);
  ToolRun out;
  // Read independently of Err, so that output printed before a timeout can still go into the
  // error.
  if (run.Result) {
    out.Output = run.Result->StdOut;
    out.ExitStatus = run.Result->ExitStatus;
  }
  if (run.Err) {
    Error err = run.Err;
    // Callers can recognise the timeout by the added error, and the original one stays inside as
    // the cause.
    if (ContainsError(err, executil::ErrExecTimeout)) err = NewCompoundError(ErrTestGenerationTimedOut, {}, err);
    out.Err = NewInternalError(err, out.Output);
  }
  return out;
}

// Copies the project into the build directory, whose own place inside it is left out.
Error copyProject(const std::string& dataPath, const std::string& buildPath) {
  Error err = osutils::CopyDirectory(dataPath, buildPath, buildPath);
  if (!err) return nullptr;
  // A missing project directory is recognised by the end of the error text and becomes a problem
  // with internal severity. Other copy errors are passed on unchanged.
  if (!err->Text().ends_with("no such file or directory")) return err;
  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Err = ErrRepositoryCannotBeFound;
  problem->Severity = ProblemSeverityInternal;
  return problem;
}

// Whether the existing directory `directory`, its links followed, is `root` or lies
// below it.
bool resolvesBelow(const std::string& directory, const std::string& root) {
  // With a null buffer realpath allocates the result itself, hence the release through free.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(directory.c_str(), nullptr), &std::free);
  std::unique_ptr<char, decltype(&std::free)> resolvedRoot(::realpath(root.c_str(), nullptr), &std::free);
  // realpath gives null for a path that does not exist, and such a directory counts as not below.
  if (!resolved || !resolvedRoot) return false;
  return std::string_view(resolved.get()) == resolvedRoot.get() || osutils::IsBelow(resolved.get(), resolvedRoot.get());
}

// Copies the project, writes the driver next to the tested file, compiles both and runs the
// driver. The copy has to come first, because the driver's directory exists only once it is made.
Error runDriver(const model::Workspace& workspace, m::Scope& scope, model::AnalyzeTest& test,
                const std::vector<std::string>& dependencyClassPaths, const std::string& source,
                const std::string& buildPath) {
  if (Error err = copyProject(workspace.Project->DataPath, buildPath)) return err;

  const model::ProjectFile& file = *test.File;
  const std::string offsetPath = workspace.OffsetPath(buildPath);
  std::string directory = osutils::ParentDirectory(file.Path);
  // A file at the top has "." as its parent, which becomes an empty prefix. For
  // com/acme/Values.java the prefix is com/acme/, so the driver lands in the same package
  // directory as the tested class.
  const std::string subPath = directory == "." ? "" : directory + "/";
  const std::string driverFilePath = osutils::JoinPath(offsetPath, subPath + std::string(PartialTestClassName) + ".java");
  const std::string filePath = osutils::JoinPath(offsetPath, file.Path);
  // A file path that climbs out of the project has no place in its copy, and neither
  // has a directory that the copy keeps as a link to elsewhere.
  if (!osutils::IsBelow(filePath, osutils::JoinPath(buildPath, "")) ||
      !resolvesBelow(osutils::ParentDirectory(driverFilePath), buildPath)) {
    return NewInternalError(ErrMalformedData, file.Path);
  }
  // Written only after both checks, so a rejected path leaves no driver file behind.
  if (Error err = osutils::WriteFileAtomically(driverFilePath, source, 0600)) return NewInternalError(err, driverFilePath);
  log::Debugf("Partial test driver file %q with data: %s", driverFilePath, source);

  if (Error err = build::InitializeDependencyJARFilePaths()) return err;
  // Java searches the class path from left to right. The project's own classes come first and its
  // dependencies stand before the common JARs, so a library present in both is taken from the
  // project's dependencies.
  std::vector<std::string> classPath{ast::ResolvePackageSourceWithOffset(offsetPath, file.Package, file.Path),
                                     build::KelvatrixJARFilePath()};
  classPath.insert(classPath.end(), dependencyClassPaths.begin(), dependencyClassPaths.end());
  const auto& groups = build::DependencyJARFilePaths();
  // Without a group of that name nothing is added.
  if (auto common = groups.find("common"); common != groups.end()) {
    classPath.insert(classPath.end(), common->second.begin(), common->second.end());
  }
  const std::string joined = bytesutil::Join(classPath, ":");
  const std::string runDirectory = osutils::ParentDirectory(driverFilePath);

  // Without the -d option javac puts the class files beside their sources, inside the copy, where
  // the run below finds them. The charset comes from the project's configuration because the
  // tested file is compiled too.
  ToolRun compiled = runTool({"javac", "-cp", joined, "-encoding",
                              workspace.Project->Configuration->String("Code.SourceCharsetArgument"), driverFilePath,
                              filePath},
                             runDirectory, buildPath);
  if (compiled.Err) return compiled.Err;
  // The test learns nothing from a driver that does not compile, so the compiler's output goes
  // into an internal error.
  if (compiled.ExitStatus != 0) return NewInternalError(ErrInternalPartialTestExecutionFailure, compiled.Output);

  std::string className = std::string(PartialTestClassName);
  // The launcher wants the dotted name: for package com/acme it is com.acme.PartialTest. Without a
  // package the bare class name is right.
  if (!file.Package.empty()) className = ast::ConvertPackagePathToJavaPackagePath(file.Package + "/" + className);
  // The output encoding is fixed to UTF-8 instead of following the machine's default. Java's
  // temporary files go into the build directory and so disappear with it.
  ToolRun ran = runTool({"java", "-Dfile.encoding=UTF-8", "-Djava.io.tmpdir=" + buildPath, "-cp", joined, className},
                        runDirectory, buildPath);
  if (ran.Err) return ran.Err;
  // After a successful compilation a nonzero exit is taken as an uncaught exception, which is read
  // from the output into the test.
  if (ran.ExitStatus != 0) return parseException(test, ran.Output);
  return parseAndCompleteTest(scope, test, ran.Output);
}

}  // namespace

Error executePartialTest(const model::Workspace& workspace, m::Scope& scope, model::AnalyzeTest& test,
                         const std::vector<std::string>& dependencyClassPaths, const std::string& source) {
  osutils::TemporaryDirectoryResult made =
      osutils::MakeTemporaryDirectory(workspace.BuildPath, "kelvatrix-partial-test-java-build");
  if (made.Err) return made.Err;
  // The trailing slash marks the path as a directory for the joins and checks in runDriver;
  // removal uses the path without it.
  const std::string buildPath = made.Path + "/";
  Error err;
  try {
    err = runDriver(workspace, scope, test, dependencyClassPaths, source, buildPath);
  } catch (...) {
    // The build directory goes also when the run crashes; the crash passes on.
    (void)osutils::RemoveAll(made.Path);
    throw;
  }
  // Runs after success and failure alike. If the removal fails as well, its error is put around
  // the first one, so neither is lost.
  if (Error removal = osutils::RemoveAll(made.Path)) {
    Error removalErr = NewInternalError(removal, made.Path);
    err = err ? NewCompoundError(removalErr, {}, err) : removalErr;
  }
  return err;
}

CompletePartialTestResult CompletePartialTest(const model::AnalyzeContext* context,
                                              const std::shared_ptr<model::AnalyzeTest>& test) {
  // Without a project on disk or a test there is nothing to complete, and the result is empty: no
  // error and no problems.
  if (context == nullptr || !context->Workspace || !context->Workspace->Project ||
      context->Workspace->Project->DataPath.empty() || !test) {
    return {};
  }
  const model::Workspace& workspace = *context->Workspace;
  CompletePartialTestResult out;
  // The function passed in reports its ordinary errors through out.Err and returns null, so crash
  // is set only by a panic.
  Error crash = RecoverPanics([&]() -> Error {
    if (!test->Symbol || !test->Symbol->Function || !test->File || !test->Test) {
      out.Err = NewInternalError(ErrMalformedData, reflect::Any(test->Test));
      return nullptr;
    }
    m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
    // Fills the same scope that driver generation and result reading use later, so it has to come
    // before both.
    m::DependenciesResult loaded = test->Symbol->LoadDependencies(workspace.CachePath, scope);
    if (loaded.Err) {
      out.Err = loaded.Err;
      return nullptr;
    }
    PartialTestDriver driver = generatePartialTest(workspace, scope, *test);
    // Taken over before the error is looked at, so problems found by a failed generation still
    // reach the caller.
    out.Problems = std::move(driver.Problems);
    Error err = driver.Err;
    if (!err) {
      std::vector<std::string> classPaths = build::ClassPathsFromDependencies(workspace.CachePath, loaded.Dependencies);
      err = executePartialTest(workspace, scope, *test, classPaths, driver.Source);
    }
    // Generation can fail and still leave a preparation to undo, so this does not depend on err.
    // It must wait until the driver has run, because reading the result still uses the scope.
    if (driver.ScopeExit) {
      if (Error exitErr = driver.ScopeExit()) err = err ? NewCompoundError(exitErr, {}, err) : exitErr;
    }
    out.Err = err;
    return nullptr;
  });
  if (crash) out.Err = out.Err ? NewCompoundError(crash, {}, out.Err) : crash;
  return out;
}

}  // namespace kelvatrix::language::java::partialtest
