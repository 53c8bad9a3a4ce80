/*
 * Merges two prints of a Go file line by line: the import region of the first is copied verbatim,
 * specs found only in the second follow in one parenthesized group, and everything outside the
 * region comes from the second. Both texts are split into lines and scanned for their region, and
 * a counter kept while writing gives the line map. Specs are compared as trimmed text, so one path
 * under two aliases counts as two imports.
 */
#include "language/golang/imports_apart.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace kelvatrix::language::golang {

namespace {

// A final newline adds no empty line: "a\n" and "a" both give {"a"}, so the caller has to look at
// the text itself for its ending.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// The lines [Begin, End) that the file's import declarations take, and their specs.
struct ImportRegion {
  std::size_t Begin = 0, End = 0;
  std::vector<std::string> Specs;
};

std::optional<ImportRegion> RegionOf(const std::vector<std::string>& lines) {
  std::optional<ImportRegion> region;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.starts_with("import ")) {
      // Only blank lines and comments stand between two import declarations.
      std::string t = Trimmed(line);
      // Before the first import any line is skipped, the package clause included; after it, the
      // first other line ends the scan.
      if (region && !t.empty() && !t.starts_with("//")) break;
      continue;
    }
    if (!region) region = ImportRegion{i, i, {}};
    std::string rest = Trimmed(std::string_view(line).substr(7));
    if (rest == "(") {
      std::size_t j = i + 1;
      for (; j < lines.size() && lines[j] != ")"; ++j) {
        std::string spec = Trimmed(lines[j]);
        if (!spec.empty() && !spec.starts_with("//")) region->Specs.push_back(spec);
      }
      // A group that never closes gives no region rather than one running to the end of the text.
      if (j == lines.size()) return std::nullopt;
      i = j;
    } else {
      region->Specs.push_back(rest);
    }
    // End moves only past a declaration, so comments and blank lines after the last one stay
    // outside the region.
    region->End = i + 1;
  }
  return region;
}

}  // namespace

std::optional<ImportsApartResult> ImportsApart(const std::string& printedOriginal, const std::string& printed) {
  std::vector<std::string> original = Lines(printedOriginal);
  std::vector<std::string> lines = Lines(printed);
  std::optional<ImportRegion> before = RegionOf(original);
  std::optional<ImportRegion> after = RegionOf(lines);
  if (!before || !after) return std::nullopt;
  std::set<std::string> had(before->Specs.begin(), before->Specs.end());
  std::set<std::string> has(after->Specs.begin(), after->Specs.end());
  // std::includes needs sorted ranges, which the sets provide.
  if (!std::includes(has.begin(), has.end(), had.begin(), had.end())) return std::nullopt;
  std::vector<std::string> added;
  for (const std::string& spec : after->Specs) {
    if (!had.count(spec) && std::find(added.begin(), added.end(), spec) == added.end()) added.push_back(spec);
  }

  ImportsApartResult out;
  out.LineOf.assign(lines.size(), 0);
  std::size_t line = 0;
  auto put = [&](const std::string& text) {
    out.Text += text;
    out.Text += '\n';
    return ++line;
  };
  for (std::size_t i = 0; i < after->Begin; ++i) out.LineOf[i] = put(lines[i]);
  for (std::size_t i = before->Begin; i < before->End; ++i) put(original[i]);
  if (!added.empty()) {
    put("");
    put("import (");
    for (const std::string& spec : added) put("\t" + spec);
    put(")");
  }
  for (std::size_t i = after->End; i < lines.size(); ++i) out.LineOf[i] = put(lines[i]);
  // put ends every line with a newline, so the last one goes when the printed text had none.
  if (!printed.empty() && printed.back() != '\n') out.Text.pop_back();
  return out;
}

}  // namespace kelvatrix::language::golang
