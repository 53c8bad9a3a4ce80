#pragma once
// Constant folding of integral literals: reading a literal as an exact integer, making
// the literal of a folded value, and the shared steps of folding one or two integral
// operands with the overflow problems that a machine of the operand's width would hit.
// The node types' `Evaluate` build on these.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "mathutil/big_int.h"
#include "model/ast/nodes.h"
#include "model/errors/problem_severity.h"

namespace kelvatrix::model::ast {

/// An exact integer read from a literal; absent when the expression is no integral
/// literal.
struct BigIntValue {
  std::optional<mathutil::BigInt> value;
  Error err;
};

/// The value of an "int" or "char" literal; other expressions and kinds give no value.
/// An unreadable text is `ErrInvalidEncodingForData` with the literal as data.
BigIntValue expressionToBigInt(const Ref<Node>& in);

/// The literal of `value` typed `outType` with range `loc`: decimal text for "int" and
/// negative values, a quoted character (or decimal) for "char"; other kinds give none.
std::pair<Ref<Literal>, Error> bigIntToLiteral(const mathutil::BigInt& value, const Ref<TypePrimitive>& outType,
                                               const location::CompactFileRange& loc);

/// An operation on exact integers: the value, or a problem instead of one.
struct IntegralOutcome {
  mathutil::BigInt value;
  Error problem;
};
using BinaryIntegralOperator = std::function<IntegralOutcome(const mathutil::BigInt&, const mathutil::BigInt&)>;
using UnaryIntegralOperator = std::function<mathutil::BigInt(const mathutil::BigInt&)>;

/// Folds two integral literals with `op`; with an overflow message the value wraps
/// into the width of `x`'s type and an out-of-range value is reported with it. The
/// result takes the type of `x`.
Evaluation evaluateBinaryIntegral(const Ref<Literal>& x, const Ref<Literal>& y, const location::CompactFileRange& loc,
                                  const BinaryIntegralOperator& op, std::string_view overflowMessage);
/// The same for one operand.
Evaluation evaluateUnaryIntegral(const Ref<Literal>& x, const location::CompactFileRange& loc,
                                 const UnaryIntegralOperator& op, std::string_view overflowMessage);

/// A folding finding: `message` as a problem of the static analysis result, critical
/// unless said otherwise (an overflowing cast is only a warning).
Error NewFoldingProblem(std::string_view message, ProblemSeverity severity = ProblemSeverityCritical);

/// The literal "true" of `TypeBoolean` with range `loc`; the shared literal when the
/// range has no location.
Ref<Literal> NewConstantTrue(const location::CompactFileRange& loc);
/// The literal "false", likewise.
Ref<Literal> NewConstantFalse(const location::CompactFileRange& loc);
/// `NewConstantTrue` or `NewConstantFalse` by `value`.
Ref<Literal> NewConstantBoolean(bool value, const location::CompactFileRange& loc);

}  // namespace kelvatrix::model::ast
