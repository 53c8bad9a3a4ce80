/*
 * Keeps the closed sets of operator and kind texts and checks incoming text against them. The
 * FromString functions look the text up in the table of their kind and return a copy of it, or
 * panic when it is not there. The IsXxxOperator predicates stand apart from the tables: they
 * compare plain text, accept any string and answer false for unknown ones. A new operator
 * therefore needs an entry in its table and, where it belongs to a group, in the predicate too.
 */
#include "model/ast/operator_kind.h"

#include <algorithm>
#include <array>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {
// The size must match the number of entries. A larger size would leave empty texts at the end, and
// In would then accept an empty string as an operator.
constexpr std::array<std::string_view, 36> kBinary{
    "+",          "-",          "*",          "/",          "mod",        "rem",       "&",
    "|",          "^",          "<<",         ">>",         ">>>",        "<",         ">",
    "<=",         ">=",         "==",         "!=",         "&&",         "||",        "=",
    "exists-key", "has-prefix", "has-suffix", "add_no_of",  "sub_no_uf",  "mul_no_of", "add_s_no_of",
    "add_s_no_uf", "sub_s_no_of", "sub_s_no_uf", "mul_s_no_of", "mul_s_no_uf", "div_s_no_of",
    "rune-at",    "rune-width",
};
constexpr std::array<std::string_view, 18> kUnary{
    "+",   "-",   "~",   "!",   "&",      "*",         "addressOf",      "len",         "keys",
    "x++", "x--", "++x", "--x", "is_nil", "never_nil", "ensure_not_nil", "neg_s_no_of", "sqrt",
};
constexpr std::array<std::string_view, 3> kBranch{"break", "continue", "fallthrough"};
constexpr std::array<std::string_view, 5> kPrimitive{"bool", "char", "int", "float", "string"};

template <std::size_t N>
bool In(const std::array<std::string_view, N>& a, std::string_view s) {
  return std::find(a.begin(), a.end(), s) != a.end();
}

// Does not return, so the FromString functions reach their own return only with a text from the
// table.
[[noreturn]] void Unknown(const Error& err, std::string_view text) {
  PanicWithError(NewInternalError(err, std::string(text)));
}
}  // namespace

// The spans view constants with static storage, so they stay valid for the whole run and list the
// kinds in table order.
std::span<const std::string_view> AllExpressionBinaryOperatorKinds() { return kBinary; }
std::span<const std::string_view> AllExpressionUnaryOperatorKinds() { return kUnary; }

ExpressionBinaryOperatorKind ExpressionBinaryOperatorKindFromString(std::string_view text) {
  if (!In(kBinary, text)) Unknown(ErrUnknownOperator, text);
  return std::string(text);
}

ExpressionUnaryOperatorKind ExpressionUnaryOperatorKindFromString(std::string_view text) {
  if (!In(kUnary, text)) Unknown(ErrUnknownOperator, text);
  return std::string(text);
}

StatementBranchKind StatementBranchKindFromString(std::string_view text) {
  if (!In(kBranch, text)) Unknown(ErrUnknownKind, text);
  return std::string(text);
}

TypePrimitiveKind TypePrimitiveKindFromString(std::string_view text) {
  if (!In(kPrimitive, text)) Unknown(ErrUnknownKind, text);
  return std::string(text);
}

// The text alone decides: "-" gives true for a negation as well as a subtraction, and "add_no_of"
// gives false.
bool IsArithmeticOperator(std::string_view op) {
  return op == "+" || op == "-" || op == "*" || op == "/" || op == "mod" || op == "rem";
}
bool IsComparisonOperator(std::string_view op) {
  return op == "<" || op == ">" || op == "<=" || op == ">=" || op == "==" || op == "!=";
}
bool IsLogicalOperator(std::string_view op) {
  return op == "&" || op == "|" || op == "^" || IsShiftOperator(op);
}
bool IsShiftOperator(std::string_view op) { return op == "<<" || op == ">>" || op == ">>>"; }

}  // namespace kelvatrix::model::ast
