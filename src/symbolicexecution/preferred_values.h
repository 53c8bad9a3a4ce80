#pragma once
// Preferred values: soft goals that make the solver prefer integers and characters of
// zero, or else as close to zero as the path allows.

#include <string>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// Adds the goals of an input variable (by SSA name) with the value a first solution
/// gave it (may be none): primitives, and each element of arrays of primitives.
Error optimize(Path& path, const std::string& ssaName, const ast::Ref<ast::Type>& type,
               const ast::Ref<ast::Expression>& value);
/// Adds the goals of one value read by `expression`: equal to zero, and towards zero
/// from the first value (a literal, or none).
Error optimizePrimitive(Path& path, const ast::Ref<ast::Expression>& expression, const ast::Ref<ast::Type>& type,
                        const ast::Ref<ast::Expression>& value);

}  // namespace kelvatrix::symbolicexecution
