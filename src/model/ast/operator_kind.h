#pragma once
// Operator kinds of binary and unary expressions: texts shared by every front end,
// the engine and the SMT encoding. A kind is its own text.

#include <span>
#include <string>
#include <string_view>

namespace kelvatrix::model::ast {

/// The operator of a binary expression ("+", "mod", "exists-key", ...).
using ExpressionBinaryOperatorKind = std::string;
/// The operator of a unary expression ("-", "len", "is_nil", ...).
using ExpressionUnaryOperatorKind = std::string;
/// The kind of a branch statement: "break", "continue" or "fallthrough".
using StatementBranchKind = std::string;
/// The kind of a primitive type: "bool", "char", "int", "float" or "string".
using TypePrimitiveKind = std::string;
/// The "/"-separated import path of a package.
using ImportPath = std::string;

/// The 34 binary operator kinds.
std::span<const std::string_view> AllExpressionBinaryOperatorKinds();
/// The 17 unary operator kinds.
std::span<const std::string_view> AllExpressionUnaryOperatorKinds();

/// The binary kind with exactly this text; any other text is a programming error
/// (a crash carrying the internal error of `ErrUnknownOperator` with the text).
ExpressionBinaryOperatorKind ExpressionBinaryOperatorKindFromString(std::string_view text);
/// The unary kind with exactly this text; other texts crash as for binary kinds.
ExpressionUnaryOperatorKind ExpressionUnaryOperatorKindFromString(std::string_view text);
/// The branch kind with exactly this text; other texts crash with `ErrUnknownKind`.
StatementBranchKind StatementBranchKindFromString(std::string_view text);
/// The primitive kind with exactly this text; other texts crash with `ErrUnknownKind`.
TypePrimitiveKind TypePrimitiveKindFromString(std::string_view text);

/// "+", "-", "*", "/", "mod", "rem".
bool IsArithmeticOperator(std::string_view op);
/// "<", ">", "<=", ">=", "==", "!=".
bool IsComparisonOperator(std::string_view op);
/// The bitwise operators and the shifts ("&&" and "||" are not among them).
bool IsLogicalOperator(std::string_view op);
/// "<<", ">>", ">>>".
bool IsShiftOperator(std::string_view op);

}  // namespace kelvatrix::model::ast
