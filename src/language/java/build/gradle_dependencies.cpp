/*
 * Runs Gradle's dependency report and turns its text into trees. The parser skips to the task's
 * header and the project's banner, then reads one configuration after another into a single list
 * until the legend or a line that is no header. Nesting is taken from the length of each line's
 * drawn prefix, with a stack of open levels.
 */
#include "language/java/build/gradle_dependencies.h"

#include <re2/re2.h>

#include <optional>

#include "executil/run.h"
#include "language/java/build/console_lines.h"
#include "model/errors/internal_error.h"
#include "reflect/any.h"

namespace kelvatrix::language::java::build {

namespace {

const RE2& LegendLine() {
  static const RE2 re(R"(^\(.\) - .+$)");
  return re;
}

const RE2& ConfigurationHeader() {
  static const RE2 re(R"(^(.+?) - .+$)");
  return re;
}

const RE2& DependencyLine() {
  // The name ends at the first ":" or " -> " after its own colon. "+--- g:n:5.3.0 -> 5.3.9" gives
  // "g:n" and "5.3.0 -> 5.3.9", which ResolvedVersion cuts to 5.3.9; "g:n -> 2.0" gives 2.0 at
  // once. A closing marker such as " (*)" is dropped.
  static const RE2 re(R"(^((?:\s*\|\s+)*\s*[\+\\]---) (.+?:.+?)(?:(?::| -> )(.+?))?(?: \(.\))?$)");
  return re;
}

const RE2& ResolvedVersion() {
  static const RE2 re(R"(^.+ -> (.+)$)");
  return re;
}

bool IsTaskHeader(std::string_view line) { return line == "> Task :dependencies" || line == ":dependencies"; }

// Reads one configuration's tree from `i` up to an empty line or "No dependencies"
// (which it passes), appending to `result`.
void ReadSection(const std::vector<std::string_view>& lines, std::size_t& i, std::vector<Dependency>& result) {
  struct Level {
    std::vector<Dependency>* list;
    std::optional<std::size_t> prefix;
  };
  // Each level points into the last entry of the level above. These pointers stay valid because a
  // list grows only while it is the top, after the deeper levels are popped. The first prefix is
  // unset, so a new section never nests under the previous one.
  std::vector<Level> levels{{&result, std::nullopt}};
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty() || line == "No dependencies") {
      ++i;
      return;
    }
    re2::StringPiece prefix, name, version;
    // Lines such as Gradle 4's "Download <address>" are no part of the tree.
    if (!RE2::FullMatch(line, DependencyLine(), &prefix, &name, &version)) continue;
    // "project :lib" matches as a name without a version and is passed over here.
    if (version.empty()) continue;
    std::string resolved;
    if (!RE2::FullMatch(version, ResolvedVersion(), &resolved)) resolved = std::string(version);
    std::size_t length = prefix.size();
    Level& top = levels.back();
    if (!top.prefix || length == *top.prefix) {
      top.prefix = length;
    } else if (length > *top.prefix) {
      if (top.list->empty()) {
        top.prefix = length;
      } else if (levels.size() < kMaxDependencyTreeDepth) {
        // At the depth limit no level is opened, and deeper entries join the deepest list as
        // siblings.
        levels.push_back({&top.list->back().Children, length});
      }
    } else {
      while (levels.size() > 1 && levels.back().prefix && length < *levels.back().prefix) levels.pop_back();
    }
    levels.back().list->push_back(Dependency{std::string(name), std::move(resolved), {}});
  }
}

}  // namespace

std::vector<Dependency> gradleDependenciesOutput(std::string_view output) {
  std::vector<std::string_view> lines = ConsoleLines(output);
  std::size_t i = 0;
  while (i < lines.size() && !IsTaskHeader(lines[i])) ++i;
  if (i < lines.size()) ++i;
  while (i < lines.size() && !lines[i].starts_with("----------------------------")) ++i;
  std::vector<Dependency> result;
  // The dashes, the project's name and the closing dashes.
  for (i += 3; i < lines.size();) {
    std::string_view line = lines[i];
    if (line.empty()) {
      ++i;
      continue;
    }
    // Must come before the header test, because "(*) - dependencies omitted" has the shape of a
    // configuration header too.
    if (RE2::FullMatch(line, LegendLine())) break;
    // productionRuntimeClasspath is accepted by name, as it can stand without a description.
    if (!RE2::FullMatch(line, ConfigurationHeader()) && line != "productionRuntimeClasspath") break;
    ++i;
    ReadSection(lines, i, result);
  }
  return result;
}

GradleDependenciesResult GradleDependencies(const std::string& projectPath) {
  executil::Command cmd;
  cmd.Cmd = {"gradle", "dependencies"};
  cmd.Directory = projectPath;
  cmd.EnvPassThrough = true;
  cmd.CombineOutput = true;
  cmd.Timeout = executil::NoTimeout;
  executil::RunResult run = executil::Run(cmd);
  std::string output = run.Result ? run.Result->StdOut : "";
  // Gradle's own messages are in the output, so the error carries it along with the project.
  if (run.Err) return {{}, NewInternalError(run.Err, std::vector<reflect::Any>{projectPath, output})};
  return {gradleDependenciesOutput(output), nullptr};
}

}  // namespace kelvatrix::language::java::build
