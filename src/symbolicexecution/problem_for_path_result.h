#pragma once
// The problem that a test of a path carries for the way the path ended: its message,
// severity, category and where in the analysed code it shows.

#include <memory>

#include "model/analysis.h"
#include "symbolicexecution/execution_path_result.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

struct PathResultProblem {
  std::shared_ptr<model::AnalyzeProblem> problem;
  Error err;
};

/// The problem of `result` on `path`; `exception` is the thrown value of an
/// exception result. A result without a problem (OK) or of an unknown kind is an
/// internal error.
PathResultProblem problemForPathResult(Path& path, const PathResult& result,
                                       const ast::Ref<ast::Expression>& exception);

/// Where a problem at `where`, a place in `function` (the innermost frame), shows to
/// the user: `where` itself unless `function` belongs to a library, else the innermost
/// call made by a function of the project (the user's line that called into it).
model::ast::location::FileRange UserLocation(const ast::Scope& scope, const ast::Ref<ast::Function>& function,
                                             const model::ast::location::FileRange& where);

/// The runtime class whose frames a problem's location looks through.
inline constexpr const char* kRuntimeClassName = "kelvatrix/Kelvatrix";

}  // namespace kelvatrix::symbolicexecution
