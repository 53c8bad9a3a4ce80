// Unary operators: address-of and dereference, arithmetic and logical negation,
// lengths, nil tests, addresses and the negation overflow predicate.

#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::Term;

namespace {

using detail::TermResult;

// Names both the operator's node and the operand's type, so the message shows which pairing was
// refused.
Error unaryError(const Error& err, ast::ExpressionUnary& node, const ast::Ref<ast::Type>& type) {
  return NewInternalError(err, std::vector<ast::Ref<ast::Node>>{ast::Ref<ast::Node>::FromNode(&node), type});
}

Term isNil(const Term& x) { return smtLibv2IsNil(x); }

// An operator that does not fit a known kind drops out of its branch to the last return; only an
// unknown kind gets the other error.
TermResult primitiveTerm(ast::ExpressionUnary& node, const ast::Ref<ast::TypePrimitive>& p, const Term& x) {
  const std::string& op = node.Operator;
  const std::string& kind = p->Kind;
  if (p->IsIntegral()) {
    if (op == "+") return {x, nullptr};
    // Negation wraps: in 8 bits, minus -128 is -128 again. Whether that can happen is asked
    // separately, with "neg_s_no_of".
    if (op == "-") return {smt::BitVectorNegation(x), nullptr};
    if (op == "~") return {smt::BitVectorNot(x), nullptr};
    if (op == "neg_s_no_of") {
      // The signedness is not consulted: the engine asks only for signed operands.
      auto min = detail::SignedMinimum(p->Size);
      if (min.err) return {Term(), min.err};
      // True when negation does not overflow. Only the minimum lacks a positive counterpart: in 8
      // bits, -128 would need 128 and the maximum is 127.
      return {smt::Not(smt::Equals(x, min.term)), nullptr};
    }
  } else if (kind == "bool") {
    if (op == "!") return {smtLibv2Not(x), nullptr};
  } else if (kind == "float") {
    if (op == "+") return {x, nullptr};
    if (op == "-") return {smt::FloatingPointNegation(x), nullptr};
    if (op == "sqrt") return {smt::FloatingPointSquareRoot(x), nullptr};
  } else if (kind == "string") {
    if (op == "len") {
      auto [length, err] = p->StringSize();
      if (err) return {Term(), err};
      // The solver counts string length as an unbounded integer, while the program's lengths are
      // bit-vectors, so it is converted to the width of the type `StringSize` gives.
      return {smt::ConvertIntToBitVector(length->Size, smt::StringLength(x)), nullptr};
    }
  } else {
    return {Term(), unaryError(ErrUnknownTypeKind, node, p)};
  }
  return {Term(), unaryError(ErrUnknownOperator, node, p)};
}

// Encodes an operator whose meaning depends on the operand's type; `x` is the operand already
// encoded. The type is taken from the tree and then has its references resolved, so a named slice
// type reaches the same branch as a plain one.
TermResult typedTerm(Path& path, ast::ExpressionUnary& node, const Term& x) {
  auto [outer, errOuter] = detail::ResolveExpressionType(path.scope, node.X);
  if (errOuter) return {Term(), errOuter};
  auto [type, err] = ast::ResolveAllReferences(path.scope, outer);
  if (err) return {Term(), err};
  const std::string& op = node.Operator;
  if (auto p = ast::As<ast::TypePrimitive>(type)) return primitiveTerm(node, p, x);
  if (auto array = ast::As<ast::TypeArray>(type)) {
    if (array->Size == 0) {
      // Registered before the operator is looked at, so that terms over the slice are built for a
      // type the path knows.
      if (Error e = path.AddType(type)) return {Term(), e};
      if (op == "is_nil") return {isNil(x), nullptr};
      if (op == "len") {
        // A slice literal is the slice object itself, a slice variable a pointer to one.
        if (ast::As<ast::LiteralComposite>(node.X)) return {smtLibv2SliceLength(type, x), nullptr};
        return {smtLibv2SliceLengthNilable(array, x), nullptr};
      }
      return {Term(), unaryError(ErrUnknownOperator, node, type)};
    }
    // A fixed array's length comes from its type alone: for `[5]int` it is the constant 5 in the
    // width of the index type, and `x` is not used.
    if (op == "len") return {smtLibv2BitVectorLiteral(array->IndexType, std::to_string(array->Size)), nullptr};
    return {Term(), unaryError(ErrUnknownOperator, node, type)};
  }
  if (ast::As<ast::TypePointer>(type)) {
    if (op == "is_nil") return {isNil(x), nullptr};
    if (op == "addressOf") return {smt::List({SMTAddress, x}), nullptr};
    return {Term(), unaryError(ErrUnknownOperator, node, type)};
  }
  // Only interfaces have a nil test among structs; any other struct goes on to the error for its
  // kind.
  if (auto s = ast::As<ast::TypeStruct>(type); s && s->Modifier.IsInterface()) {
    if (op == "is_nil") return {isNil(x), nullptr};
    return {Term(), unaryError(ErrUnknownOperator, node, type)};
  }
  return {Term(), unaryError(ErrUnknownTypeKind, node, type)};
}

// Three outcomes: an error, a map type, or both null for an operand that is not a map.
struct MapOperand {
  ast::Ref<ast::TypeMap> type;
  Error err;
};
MapOperand mapOperand(Path& path, ast::ExpressionUnary& node) {
  auto [outer, errOuter] = detail::ResolveExpressionType(path.scope, node.X);
  if (errOuter) return {nullptr, errOuter};
  // Only a map or a named type, which may stand for a map, is worth resolving further. Everything
  // else, a missing type included, is left to `typedTerm`.
  if (!outer || (outer->KindOf() != ast::NodeKind::TypeMap && outer->KindOf() != ast::NodeKind::TypeReference)) return {};
  auto [type, err] = ast::ResolveAllReferences(path.scope, outer);
  if (err) return {nullptr, err};
  // A name for something other than a map gives null here, which is not an error.
  return {ast::As<ast::TypeMap>(type), nullptr};
}

}  // namespace

namespace detail {

// Encodes the operand first, then the operator on its term. The operand's constraints go into
// every successful result; losing them would leave its term less restricted than the program's
// value.
SMTLibv2ExpressionResult smtLibv2ExpressionUnary(Path& path, ast::ExpressionUnary& node) {
  auto x = smtLibv2Expression(path, node.X);
  if (x.err) return x;
  TermResult term;
  // Address-of and dereference come before any look at the type, as their terms are built the same
  // way for all operands.
  if (node.Operator == "&") {
    term = {smtLibv2ConstructPointer(path, x.term), nullptr};
  } else if (node.Operator == "*") {
    term = {smt::List({SMTDereference, x.term}), nullptr};
  } else {
    // A map operand brings constraints of its own (its distinct keys).
    auto map = mapOperand(path, node);
    if (map.err) return Failed(map.err);
    if (map.type) {
      MapTermResult m = smtLibv2MapUnary(path, node, map.type, x.term);
      if (m.err) return Failed(m.err);
      // The map's constraints are added to the operand's, not put in their place: the term rests
      // on both.
      x.constraints.Append(std::move(m.constraints));
      return {std::move(m.term), std::move(x.constraints), nullptr};
    }
    term = typedTerm(path, node, x.term);
  }
  if (term.err) return Failed(term.err);
  return {std::move(term.term), std::move(x.constraints), nullptr};
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
