/*
 * Runs "mvn dependency:tree" and rebuilds the nesting from the printed indentation. Lines before
 * the plugin's header are skipped, and the closing rule ends the tree. In between, the length of
 * each line's prefix decides which open list gets the entry.
 */
#include "language/java/build/maven/dependency_tree.h"

#include <re2/re2.h>

#include "language/java/build/console_lines.h"
#include "language/java/build/maven/dependency_command.h"
#include "parser/ansi.h"

namespace kelvatrix::language::java::build::maven {

namespace {

const RE2& TreeHeader() {
  static const RE2 re(R"(^\[INFO\] --- (?:dependency|maven-dependency-plugin):.+?:tree)");
  return re;
}

// Captures the branch prefix, the name and the version: "|  +- g:a:jar:1.0:compile" gives "|  +-
// ", "g:a" and "1.0".
const RE2& TreeLine() {
  static const RE2 re(R"(^((?:\|\s+)*\s*[\\+]- )?(.+?):jar:(.+?)(?::.+?)?$)");
  return re;
}

constexpr std::string_view kInfo = "[INFO] ";
constexpr std::string_view kTreeEnd = "[INFO] -------------";

}  // namespace

std::vector<Dependency> mavenDependenciesOutput(std::string_view raw) {
  std::string output = parser::StripANSI(raw);
  std::vector<std::string_view> lines = ConsoleLines(output);
  std::size_t i = 0;
  while (i < lines.size() && !RE2::PartialMatch(lines[i], TreeHeader())) ++i;
  std::vector<Dependency> result;
  // The lists being filled, innermost last, each with the prefix length last placed there.
  struct Level {
    // Points into the parent list's last entry. It stays valid because only the innermost list
    // grows, and deeper levels are popped before an outer one does.
    std::vector<Dependency>* list;
    std::size_t prefix;
  };
  std::vector<Level> levels{{&result, 0}};
  // Without a header i is already at the end, so the loop does not run and the result is empty.
  for (++i; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.starts_with(kTreeEnd)) break;
    if (!line.starts_with(kInfo)) continue;
    re2::StringPiece prefix, name, version;
    if (!RE2::FullMatch(line.substr(kInfo.size()), TreeLine(), &prefix, &name, &version)) continue;
    std::size_t length = prefix.size();
    const Level& top = levels.back();
    // Prefixes grow by three a level: 0 for the project, 3 for "+- ", 6 for "|  +- ".
    if (length > top.prefix) {
      // One level deeper, below the last entry; without one (or too deep) it stays here.
      if (!top.list->empty() && levels.size() < kMaxDependencyTreeDepth) {
        // The push may move the levels, so top must not be read afterwards.
        levels.push_back({&top.list->back().Children, length});
      }
    } else {
      while (levels.size() > 1 && length < levels.back().prefix) levels.pop_back();
    }
    // After a prefix of 6, one of 3 has popped a level and lands beside its parent.
    levels.back().list->push_back(Dependency{std::string(name), std::string(version), {}});
  }
  return result;
}

DependenciesResult MavenDependencies(const std::string& projectPath) {
  MavenCommandResult run = MavenDependencyCommand(projectPath, std::nullopt, {"mvn", "dependency:tree"});
  // The output of a failed run is not parsed, so no partial tree is returned.
  if (run.Err) return {{}, run.Err};
  return {mavenDependenciesOutput(run.Output), nullptr};
}

}  // namespace kelvatrix::language::java::build::maven
