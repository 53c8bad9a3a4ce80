// The OpenClover steps of a test run: instrumenting the function's source before the
// test is compiled, and reading the report of the database afterwards.

#include <cerrno>
#include <cstdio>

#include "bytesutil/join.h"
#include "executil/os_error.h"
#include "language/java/build/dependency_jars.h"
#include "language/java/execute/clover_report.h"
#include "language/java/execute/function_coverage.h"
#include "language/java/execute/test_runner.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::execute {

namespace {

// One OpenClover tool in the copy, with the runner's default limit.
OutputResult RunClover(const compilationRunner& runner, const std::vector<std::string>& classPath,
                       const std::vector<std::string>& arguments) {
  // Both OpenClover steps keep their temporary files inside the copy and start there, so relative
  // paths in the arguments resolve against the copy.
  std::vector<std::string> commandLine{runner.javaBinary, "-Djava.io.tmpdir=" + runner.copyDirectory(), "-cp",
                                       bytesutil::Join(classPath, ":")};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  return OutputOf(runner.runTool(std::move(commandLine), runner.copyDirectory(), {}));
}

}  // namespace

// Must run before the test is compiled: the compiler then picks up the instrumented source under
// the original's path. The tool writes to a separate directory first, and the result is moved over
// the source only when it succeeded.
Error testRunner::instrumentCoverage(const std::string& databasePath, const std::string& sourceFilePath) {
  std::string instrumented = osutils::JoinPath(compilation->copyDirectory(), "instrumented");
  // CloverInstr is looked up on the runner's own class path, so initializeClassPaths must have
  // filled it before this call.
  OutputResult run = RunClover(*compilation, compilation->classPaths,
                               {"com.atlassian.clover.CloverInstr", "--verbose", "--instrlambda", "all", "-i",
                                databasePath, "-d", instrumented + "/", sourceFilePath});
  if (run.Err) {
    log::Debugf("Java unit test instrumentation:\n%s", run.Output);
    return NewInternalError(run.Err, run.Output);
  }
  // OpenClover writes the file below its package's directories.
  const std::string& package = compilation->analyzeSymbol->File->Package;
  // For package "com/acme" and a source ending in Foo.java this is
  // "instrumented/com/acme/Foo.java".
  std::string from = osutils::JoinPath(osutils::JoinPath(instrumented, package), osutils::BaseName(sourceFilePath));
  // On POSIX, rename replaces an existing target, so the plain source in the copy is gone
  // afterwards.
  if (std::rename(from.c_str(), sourceFilePath.c_str()) != 0) {
    return NewInternalError(executil::NewOsError("rename", from, errno));
  }
  return nullptr;
}

// Needs a finished test run on the same database. The reporter turns the database into XML, the
// XML gives covered lines per file, and those lines are mapped onto the function's coverage
// structure.
CoverageRangesResult testRunner::collectCoverage(const std::string& databasePath) {
  std::vector<std::string> classPath{sourcePath};
  const auto& groups = build::DependencyJARFilePaths();
  if (auto common = groups.find("common"); common != groups.end()) {
    classPath.insert(classPath.end(), common->second.begin(), common->second.end());
  }
  std::string report = compilation->copyDirectory() + "clover.xml";
  OutputResult run = RunClover(*compilation, classPath,
                               {"com.atlassian.clover.reporters.xml.XMLReporter", "-i", databasePath, "-o", report,
                                "--includefailcoverage", "--lineinfo", "--showinner", "--showlambda"});
  // A database without recordings shows as "No coverage recordings found" in the output.
  if (run.Err) return {{}, NewInternalError(run.Err, run.Output)};
  osutils::ReadFileResult read = osutils::ReadFile(report);
  if (read.Err) return {{}, NewInternalError(read.Err, read.Bytes)};
  CloverCoverageResult parsed = ParseCoveredLinesFromCloverXML(read.Bytes);
  if (parsed.Err) return {{}, parsed.Err};
  std::set<std::string> files = parsed.Data.FilePaths();
  // Only one source is instrumented per run, so the report has to name exactly one file. None or
  // several end in an error listing the paths, and this check is also what makes the dereference
  // of begin() below valid.
  if (files.size() != 1) {
    return {{}, NewInternalError(ErrTooManyResults, std::vector<std::string>(files.begin(), files.end()))};
  }
  FunctionCoverageResult covered = ApplyCoveredLinesToFunctionCoverage(
      parsed.Data.CoveredLines(*files.begin()), compilation->analyzeSymbol->Symbol->CoverageStructure);
  return {std::move(covered.Ranges), covered.Err};
}

}  // namespace kelvatrix::language::java::execute
