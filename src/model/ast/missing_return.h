#pragma once
// The missing-return analysis of function bodies: whether a statement ends every path
// with a return, a throw or an unsupported part.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// No error when `statement` ends every path with a return, a throw, a partial path
/// or an unsupported part; else the plain `ErrMissingReturnStatement`. Only the
/// statements that end `statement` are looked at.
Error VerifyNoMissingReturn(const Ref<Node>& statement);

}  // namespace kelvatrix::model::ast
