#pragma once
// The type-reconciling callback that the body phase hands to the type inference: Go's
// shift counts, untyped index constants and the default types of untyped constants.

#include "model/ast/nodes.h"

namespace kelvatrix::language::golang::symbol {

/// Reconciles the types `x` and `y` met at `node`; may retype or cast the operands of
/// shifts and index expressions in place.
model::ast::InferredType inferTypes(model::ast::Scope& scope, model::ast::Node& node,
                                    const model::ast::Ref<model::ast::Type>& x,
                                    const model::ast::Ref<model::ast::Type>& y);

}  // namespace kelvatrix::language::golang::symbol
