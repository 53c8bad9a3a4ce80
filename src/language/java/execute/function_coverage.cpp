/*
 * Turns a line-to-covered map into source ranges by walking a function's statement tree. The entry
 * point hands the body block to a recursion whose calls append to one vector, then swaps the
 * result for the function's own location if the whole block counted as covered. Without body
 * statements, the start line alone decides.
 */
#include "language/java/execute/function_coverage.h"

#include "model/coverage/coverage.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

bool IsCovered(const std::map<int64_t, bool>& coveredLines, int64_t line) {
  auto it = coveredLines.find(line);
  return it != coveredLines.end() && it->second;
}

}  // namespace

bool cloverHandleLinesStatement(const model::ast::location::Statement& statement,
                                const std::map<int64_t, bool>& coveredLines,
                                std::vector<model::ast::location::Range>& ranges) {
  if (statement.Statements && !statement.Statements->empty()) {
    // Marks where this statement's parts begin in the shared vector, so replacing them leaves
    // earlier siblings' ranges alone.
    std::size_t before = ranges.size();
    bool all = true;
    for (const auto& part : *statement.Statements) {
      // There is no early exit, since later parts must still add their ranges. A null part counts
      // as uncovered.
      if (!part || !cloverHandleLinesStatement(*part, coveredLines, ranges)) all = false;
    }
    if (all) {
      ranges.resize(before);
      ranges.push_back(statement.Location);
    }
    return all;
  }
  for (auto it = coveredLines.lower_bound(statement.Location.Start.Line);
       it != coveredLines.end() && it->first <= statement.Location.End.Line; ++it) {
    if (it->second) {
      ranges.push_back(statement.Location);
      return true;
    }
  }
  return false;
}

FunctionCoverageResult ApplyCoveredLinesToFunctionCoverage(
    const std::map<int64_t, bool>& coveredLines, const std::shared_ptr<model::ast::location::Function>& function) {
  if (!function) return {{}, NewInternalError(ErrUndefinedSymbol)};
  const auto& block = function->Block;
  if (block && block->Statements && !block->Statements->empty()) {
    std::vector<model::ast::location::Range> ranges;
    if (cloverHandleLinesStatement(*block, coveredLines, ranges)) ranges = {function->Location};
    model::coverage::MergeRanges(ranges);
    return {std::move(ranges), nullptr};
  }
  if (IsCovered(coveredLines, function->Location.Start.Line)) return {{function->Location}, nullptr};
  return {};
}

}  // namespace kelvatrix::language::java::execute
