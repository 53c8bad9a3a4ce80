/*
 * Reads Go coverage profiles into a table of covered ranges per file. The two file readers open
 * the profile, pass it through the same stream parser, and then either pick one file's ranges or
 * turn the whole table into coverage data. Both look for a read error only after parsing, so a
 * result with an error may still hold what was read before it.
 */
#include "parser/go_coverage.h"

#include <re2/re2.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "model/coverage/coverage.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::parser {

namespace {

const RE2& CoverageRe() {
  // "a/b.go:3.14,5.2 1 1" gives the file, 3:14, 5:2 and the count 1; the number before the count
  // is matched but not kept. The "mode:" line does not match and is passed over.
  static const RE2 re(R"(\s*(.+?)\s*:(\d+)\.(\d+),(\d+)\.(\d+) \d+ (\d+))");
  return re;
}

bool ToInt(const std::string& s, int64_t& out) {
  // The whole text must be a number that fits 64 bits; leftover characters or an overflow give
  // false.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

Error OpenError(const std::string& path) {
  return NewInternalError(NewError("open " + path + ": " + std::strerror(errno)), path);
}

}  // namespace

GoCoverageTable ParseGoCoverage(std::istream& data) {
  GoCoverageTable table;
  std::string line;
  while (std::getline(data, line)) {
    std::string file, l1, c1, l2, c2, hits;
    if (!RE2::PartialMatch(line, CoverageRe(), &file, &l1, &c1, &l2, &c2, &hits)) continue;
    // Creates the file's entry before the count is looked at, so a file whose blocks never ran
    // stays in the table with an empty list.
    auto& list = table[file];
    Range r;
    // Positions beyond 64 bits are no block that Go writes; the line is passed over.
    if (!ToInt(l1, r.Start.Line) || !ToInt(c1, r.Start.Column) || !ToInt(l2, r.End.Line) ||
        !ToInt(c2, r.End.Column))
      continue;
    // The count is tested as text, so it cannot overflow: "0" is not covered, "10" is.
    if (hits.find_first_not_of('0') != std::string::npos) list.push_back(r);
  }
  for (auto& [file, list] : table) model::coverage::MergeRanges(list);
  return table;
}

GoRangesResult ParseGoCoverageForFileFromFile(const std::string& filePath, const std::string& targetPath,
                                              const std::string& targetFile) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in.is_open()) return {{}, OpenError(filePath)};
  std::string name = targetFile;
  if (name.rfind(targetPath, 0) == 0) name.erase(0, targetPath.size());
  GoCoverageTable table = ParseGoCoverage(in);
  GoRangesResult result;
  // A file that the profile does not name gives no ranges and no error.
  if (auto it = table.find(name); it != table.end()) result.Ranges = it->second;
  // std::getline ends the loop alike at the end of the file and on a failed read; only bad() tells
  // them apart.
  if (in.bad()) result.Err = NewInternalError(NewError("read " + filePath + ": input/output error"), filePath);
  return result;
}

GoCoverageDataResult ParseFullGoCoverageFromFile(
    const std::string& coverageFile, const std::function<std::string(const std::string&)>& renameFilePath) {
  std::ifstream in(coverageFile, std::ios::binary);
  if (!in.is_open()) return {{}, OpenError(coverageFile)};
  GoCoverageTable table = ParseGoCoverage(in);
  GoCoverageDataResult result;
  for (const auto& [file, ranges] : table) {
    std::string path = renameFilePath ? renameFilePath(file) : file;
    for (const Range& r : ranges)
      result.Data.AddCoverage({{path, r.Start.Line, r.Start.Column}, {path, r.End.Line, r.End.Column}},
                              symbolicexecution::coverage::NodeCoverageTrue, 1);
  }
  if (in.bad())
    result.Err = NewInternalError(NewError("read " + coverageFile + ": input/output error"), coverageFile);
  return result;
}

}  // namespace kelvatrix::parser
