#pragma once
// Relating covered source ranges to the statements of functions and counting the
// covered lines of a file.

#include <string_view>
#include <vector>

#include "model/ast/location/coverage.h"
#include "model/ast/location/location.h"
#include "model/errors/error.h"

namespace kelvatrix::model::coverage {

using ast::location::Range;

/// Entry k is the coverable range of line k+1: from the first to the last byte
/// that is not white space; all-zero for a blank line.
std::vector<Range> Ranges(std::string_view text);

/// Sorts and merges overlapping ranges (touching ranges overlap) in place.
std::vector<Range>& MergeRanges(std::vector<Range>& ranges);

/// Clears every line outside the given sorted, merged ranges.
std::vector<Range>& UnsetUncoverableLines(std::vector<Range>& lines, const std::vector<Range>& ranges);

/// The covered ranges mapped onto the function's statements: the function's whole
/// range when every statement is covered. The function must have a block.
std::vector<Range> AdaptCoverageToAST(const ast::location::Function& function, const std::vector<Range>& covered);

/// Widens covered ranges to whole lines where every statement on the line is
/// covered; replaces and returns `covered`.
std::vector<Range> ExpandFullyCoveredLines(const ast::location::Function& function, std::vector<Range>& covered);

/// Outcome of counting covered lines.
struct LineCount {
  Int count = 0;
  Error err;
};

/// The number of coverable lines that the ranges cover. A range beyond the file's
/// lines counts as uncovered and is reported in `err` (`ErrMalformedData` with the
/// line count and the ranges); the other ranges still count.
LineCount CoveredLineCount(const std::vector<Range>& lines, const std::vector<Range>& covered);

}  // namespace kelvatrix::model::coverage
