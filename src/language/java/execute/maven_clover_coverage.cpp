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

// The last lines of Maven's output without colours, where it says why it failed.
std::string LastLines(const std::string& output, std::size_t count) {
  std::string text = parser::StripANSI(output);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t start = text.size();
  for (std::size_t n = 0; n < count && start > 0; ++n) {
    std::size_t at = text.rfind('\n', start - 1);
    start = at == std::string::npos ? 0 : at + 1;
    if (at == std::string::npos) break;
    start = at;
  }
  if (start < text.size() && text[start] == '\n') ++start;
  return text.substr(start);
}

// A failed Maven run as the user needs it: what is missing, then Maven's own last
// lines as lines (not one escaped text).
Error MavenFailure(const std::string& command, const std::string& output, const std::string& failure) {
  std::string text = "\"" + command + "\" failed";
  // The runner's own words for the failure ("exit status 1"), without its data.
  std::size_t status = failure.find("exit status ");
  if (status != std::string::npos) {
    std::size_t end = failure.find_first_not_of("0123456789", status + 12);
    text += " with " + failure.substr(status, end == std::string::npos ? std::string::npos : end - status);
  }
  std::string plain = parser::StripANSI(output);
  // Without the plugin in the POM Maven either knows no "clover" prefix or takes the
  // old maven-clover-plugin, which has no goal "setup".
  if (Contains(plain, "No plugin found for prefix 'clover'") ||
      (Contains(plain, "Could not find goal 'setup'") && Contains(plain, "clover"))) {
    text += ": the project's POM does not declare the OpenClover plugin org.openclover:clover-maven-plugin, "
            "which measures the coverage of its tests; add it to the POM's build plugins";
  }
  return NewError(text + "; Maven's last lines:\n" + LastLines(output, 12));
}

}  // namespace

MavenCloverCoverageResult MavenCloverCoverage(const std::string& projectPath) {
  build::maven::MavenCommandResult tests = build::maven::MavenDependencyCommand(
      projectPath, std::nullopt, {"mvn", "clean", "compile", "test-compile", "clover:setup", "test"});
  if (tests.Err) {
    // Maven ran the tests and some failed: their coverage still counts.
    std::string text = parser::StripANSI(tests.Err->Text());
    if (!Contains(text, "exit status 1") || !Contains(text, "Tests run:")) {
      return {{}, "", MavenFailure("mvn clean compile test-compile clover:setup test", tests.Output, text)};
    }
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
