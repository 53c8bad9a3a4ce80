#pragma once
// The encoders behind the dispatch of `smtLibv2Expression`, one per expression kind,
// and the small helpers they share. Package-private: callers outside the encoding use
// smtlibv2_expression.h.

#include <string_view>

#include "model/ast/nodes.h"
#include "symbolicexecution/smtlibv2_expression.h"

namespace kelvatrix::symbolicexecution::detail {

SMTLibv2ExpressionResult smtLibv2ExpressionBinary(Path& path, model::ast::ExpressionBinary& node);
SMTLibv2ExpressionResult smtLibv2ExpressionUnary(Path& path, model::ast::ExpressionUnary& node);
SMTLibv2ExpressionResult smtLibv2ExpressionCast(Path& path, model::ast::ExpressionCast& node);
SMTLibv2ExpressionResult smtLibv2ExpressionConvert(Path& path, model::ast::ExpressionConvert& node);
SMTLibv2ExpressionResult smtLibv2ExpressionInstanceOf(Path& path, model::ast::ExpressionInstanceOf& node);
SMTLibv2ExpressionResult smtLibv2ExpressionIsType(Path& path, model::ast::ExpressionIsType& node);

/// The type of an expression as the tree gives it, and resolved (aliases and
/// variadic parameters unwrapped); during an encoding the types of operators are
/// recorded, so deep operands are not walked at every level.
model::ast::TypeResult ExpressionTypeOf(model::ast::Scope& scope, const model::ast::Ref<model::ast::Node>& node);
model::ast::TypeResult ResolveExpressionType(model::ast::Scope& scope, const model::ast::Ref<model::ast::Node>& node);

/// A term of an encoder's own, or an error.
struct TermResult {
  model::smtlib::Term term;
  Error err;
};

/// A failed encoding: no term, no constraints.
inline SMTLibv2ExpressionResult Failed(Error err) { return {model::smtlib::Term(), {}, std::move(err)}; }

/// The signed minimum of a width as "#x" digits (8 to 128 bits), or `ErrInvalidBitSize`.
struct MinimumResult {
  model::smtlib::Term term;
  Error err;
};
MinimumResult SignedMinimum(int width);

/// Whether a string type holds bytes (Go) rather than UCS-2 code units: its
/// character size, in the upper half of the size, is 1.
inline bool IsByteString(const model::ast::TypePrimitive& t) { return (t.Size >> 4) == 1; }

}  // namespace kelvatrix::symbolicexecution::detail
