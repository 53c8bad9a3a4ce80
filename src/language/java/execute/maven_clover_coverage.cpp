#include "language/java/execute/maven_clover_coverage.h"

#include "language/java/build/maven/dependency_command.h"
#include "language/java/execute/clover_report.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "parser/ansi.h"

namespace kelvatrix::language::java::execute {

namespace {

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

MavenCloverCoverageResult MavenCloverCoverage(const std::string& projectPath) {
  build::maven::MavenCommandResult tests = build::maven::MavenDependencyCommand(
      projectPath, std::nullopt, {"mvn", "clean", "compile", "test-compile", "clover:setup", "test"});
  if (tests.Err) {
    // Maven ran the tests and some failed: their coverage still counts.
    std::string text = parser::StripANSI(tests.Err->Text());
    if (!Contains(text, "exit status 1") || !Contains(text, "Tests run:")) return {{}, "", tests.Err};
  } else if (!Contains(parser::StripANSI(tests.Output), "BUILD SUCCESS")) {
    return {{}, "", NewInternalError(ErrCheckFailed, std::vector<std::string>{projectPath, tests.Output})};
  }

  build::maven::MavenCommandResult report =
      build::maven::MavenDependencyCommand(projectPath, std::nullopt, {"mvn", "clover:aggregate", "clover:clover"});
  std::string output = tests.Output + report.Output;
  if (report.Err) return {{}, output, NewInternalError(report.Err, std::vector<std::string>{projectPath, output})};

  std::string path = osutils::JoinPath(projectPath, "target/site/clover/clover.xml");
  osutils::ReadFileResult read = osutils::ReadFile(path);
  if (read.Err) return {{}, output, NewInternalError(read.Err, std::vector<std::string>{path, output})};
  CloverCoverageResult parsed = ParseCoveredLinesFromCloverXML(read.Bytes);
  return {std::move(parsed.Data), output, parsed.Err};
}

}  // namespace kelvatrix::language::java::execute
