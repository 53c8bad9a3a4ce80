#pragma once
// Branch conditions that are constant on a path: a comparison of two integral
// literals, or of versions that the path declared with such values (a loop counter
// the path has counted up). Their truth is known without asking the solver.

#include <optional>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// The truth value of `condition` on the path, when it folds to a boolean literal over
/// integral and boolean literals only (no overflow, no problem on the way); none when
/// the solver must decide.
std::optional<bool> ConstantCondition(Path& path, const ast::Ref<ast::Node>& condition);

}  // namespace kelvatrix::symbolicexecution
