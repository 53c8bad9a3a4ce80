#pragma once
// Objects a path knows from its declarations alone: a version declared as the address
// of a composite literal (an object built, or rebuilt by a field write), reached
// through versions and field selections. Such a value is never nil, which needs no
// solver.

#include "model/ast/nodes.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// The address-of expression (`&` of a composite literal) that `expression` holds by
/// the path's declarations; none when only the solver knows the value.
ast::Ref<ast::ExpressionUnary> DeclaredObject(Path& path, const ast::Ref<ast::Expression>& expression);

}  // namespace kelvatrix::symbolicexecution
