#pragma once
// Covered lines of a report mapped onto the statements of one function.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/ast/location/coverage.h"
#include "model/ast/location/location.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::execute {

struct FunctionCoverageResult {
  std::vector<model::ast::location::Range> Ranges;
  Error Err;
};

/// The covered parts of the function as merged ranges: the whole function when every
/// statement of its body is covered, else the covered statements (a compound one as a
/// whole when all its parts are). A function without body statements is covered when
/// its start line is. No structure is `ErrUndefinedSymbol`.
FunctionCoverageResult ApplyCoveredLinesToFunctionCoverage(
    const std::map<int64_t, bool>& coveredLines, const std::shared_ptr<model::ast::location::Function>& function);

/// Whether the statement is covered, adding its covered ranges to `ranges`: a
/// statement without parts when any of its lines is covered, one with parts when
/// all of them are (its own range then replaces theirs).
bool cloverHandleLinesStatement(const model::ast::location::Statement& statement,
                                const std::map<int64_t, bool>& coveredLines,
                                std::vector<model::ast::location::Range>& ranges);

}  // namespace kelvatrix::language::java::execute
