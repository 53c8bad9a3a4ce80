#pragma once
// Readers of Go coverage profiles (the files of "go test -coverprofile").

#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/errors/error.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::parser {

using model::ast::location::Range;

/// File path as written in the profile to its covered ranges, sorted and merged.
using GoCoverageTable = std::map<std::string, std::vector<Range>>;

/// Reads a profile; every named file is present, also when none of its blocks ran.
/// Lines of any length are read.
GoCoverageTable ParseGoCoverage(std::istream& data);

struct GoRangesResult {
  std::vector<Range> Ranges;
  Error Err;
};
/// The covered ranges of `targetFile` (with the prefix `targetPath` removed).
GoRangesResult ParseGoCoverageForFileFromFile(const std::string& filePath, const std::string& targetPath,
                                              const std::string& targetFile);

struct GoCoverageDataResult {
  symbolicexecution::coverage::Data Data;
  Error Err;
};
/// The whole profile as coverage data: goal true, count 1 per merged range.
GoCoverageDataResult ParseFullGoCoverageFromFile(
    const std::string& coverageFile, const std::function<std::string(const std::string&)>& renameFilePath = {});

}  // namespace kelvatrix::parser
