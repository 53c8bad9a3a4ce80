/*
 * Declares the operator handlers and the phases an item passes through while its operands are
 * evaluated. An item is dispatched again after each operand, and its phase tells the handler where
 * to resume.
 */
#pragma once
// The handlers that `handleExpressionBinary` and `handleExpressionUnary` route their
// operators to: short-circuit and boolean operators, pointers and nil guards.

#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {

// Phases of binary and unary expressions.
inline constexpr PathItemPhase expressionBinaryPhaseX = 0;
inline constexpr PathItemPhase expressionBinaryPhaseY = 1;
inline constexpr PathItemPhase expressionBinaryPhaseComplete = 2;
// The phase moves to complete before the operand is requested, so the second dispatch reads the
// value as result 0.
inline constexpr PathItemPhase expressionUnaryPhaseOperand = 0;
inline constexpr PathItemPhase expressionUnaryPhaseComplete = 1;

#define KVX_OPERATOR_HANDLER(name, T) \
  HandlerResult name(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::T>& node)

KVX_OPERATOR_HANDLER(handleExpressionBinaryAnd, ExpressionBinary);
KVX_OPERATOR_HANDLER(handleExpressionBinaryOr, ExpressionBinary);
KVX_OPERATOR_HANDLER(handleExpressionBinaryWithBooleanResult, ExpressionBinary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryNot, ExpressionUnary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryIsNil, ExpressionUnary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryEnsureNotNil, ExpressionUnary);
// Constrains the operand to be non-nil without a nil-dereference test, unlike ensure-not-nil; an
// injected interface field of the receiver yields its mock instead.
KVX_OPERATOR_HANDLER(handleExpressionUnaryNeverNil, ExpressionUnary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryDereference, ExpressionUnary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryAddressOf, ExpressionUnary);
KVX_OPERATOR_HANDLER(handleExpressionUnaryReference, ExpressionUnary);

#undef KVX_OPERATOR_HANDLER

}  // namespace kelvatrix::symbolicexecution
