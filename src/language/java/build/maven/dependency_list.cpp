/*
 * Reads the console output of "mvn dependency:list" line by line into artifacts. A line is picked
 * by its prefix, split into fields and then into coordinates, filtered by scope and type, and
 * checked before its parts become cache paths. The first bad line ends the parse with an error and
 * an empty list.
 */
#include "language/java/build/maven/dependency_list.h"

#include <algorithm>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "parser/ansi.h"

namespace kelvatrix::language::java::build::maven {

namespace {

// Maven's sentences have one space after the tag, listed entries have four.
constexpr std::string_view kListedLine = "[INFO]    ";

// Splits at runs of white space. Counting "\r" as space keeps it off the scope when lines end in
// "\r\n".
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

// Empty parts are kept: "a::jar:1:compile" still gives five, and the empty id is then refused as a
// path element.
std::vector<std::string> SplitColons(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = s.find(':', start)) != std::string::npos; start = colon + 1) {
    parts.push_back(s.substr(start, colon - start));
  }
  parts.push_back(s.substr(start));
  return parts;
}

// Whether a coordinate can stand as one element of a cache path.
bool IsPathElement(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
         s.find('\0') == std::string::npos;
}

}  // namespace

DependencyListResult parseDependencyList(std::string_view raw) {
  // The views below point into this string, so it has to outlive the loop.
  std::string output = parser::StripANSI(raw);
  DependencyListResult result;
  std::string_view rest = output;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.starts_with(kListedLine)) continue;
    std::vector<std::string> fields = Fields(line);
    if (fields.size() < 2) return {{}, NewInternalError(ErrMalformedData, std::string(line))};
    // Maven's word for an empty list; whatever follows is not read.
    if (fields[1] == "none") break;
    std::vector<std::string> parts = SplitColons(fields[1]);
    if (parts.size() != 5 && parts.size() != 6) return {{}, NewInternalError(ErrMalformedData, fields[1])};
    // Counted from the back because a classifier shifts it: "g.h:a:jar:jdk8:2.0:runtime" has the
    // version at index 4, an entry without classifier at index 3.
    const std::string& version = parts[parts.size() - 2];
    const std::string& scope = parts.back();
    const std::string& type = parts[2];
    // Comes before the type check, so a test-scoped entry of another type is left out and not
    // reported as unimplemented.
    if (scope == "test" || type == "test-jar") continue;
    if (type != "jar") return {{}, NewInternalError(ErrNotImplemented, type)};
    // The group is split at its dots, so only "/" and NUL could leave its directory.
    const std::string& group = parts[0];
    // The explicit length 2 keeps the NUL in the searched set; a plain literal would end before
    // it.
    if (!IsPathElement(parts[1]) || !IsPathElement(version) || group.empty() ||
        group.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      return {{}, NewInternalError(ErrMalformedData, fields[1])};
    }
    std::string packagePath = group;
    std::replace(packagePath.begin(), packagePath.end(), '.', '/');
    result.Artifacts.push_back(std::make_shared<Artifact>(parts[1], std::move(packagePath), version));
  }
  return result;
}

}  // namespace kelvatrix::language::java::build::maven
