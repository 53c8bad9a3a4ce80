// Verification, the result type and the redundant-type answers of unary expressions.
// Folding is in expression_folding.cpp.

#include <algorithm>

#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

bool OneOf(std::string_view op, std::initializer_list<std::string_view> ops) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// The x marks the operand's place, so "x++" and "++x" are two operators and must be listed
// separately.
bool IsStep(std::string_view op) { return OneOf(op, {"x++", "x--", "++x", "--x"}); }

// Which operators the operand's resolved type admits.
Error CheckOperatorForType(ExpressionUnary& n, const Ref<Type>& t) {
  // Verify passes a type whose aliases and variadic parameters are already resolved, so the chain
  // below has no case for them.
  const std::string& op = n.Operator;
  // An absent type, which is how nil's type appears, is refused here whatever the operator is.
  if (!t) return NewInternalError(ErrUnsupportedNode, detail::PairOf(Self(n), nullptr));
  bool ok;
  if (auto p = As<TypePrimitive>(t)) {
    if (p->Kind == "int" || p->Kind == "char") {
      ok = OneOf(op, {"+", "-", "~", "neg_s_no_of"}) || IsStep(op);
    } else if (p->Kind == "float") {
      // Floats have no "~", and among the primitives "sqrt" is theirs alone.
      ok = OneOf(op, {"+", "-", "neg_s_no_of", "sqrt"}) || IsStep(op);
    } else if (p->Kind == "bool") {
      ok = op == "!";
    } else if (p->Kind == "string") {
      ok = op == "len";
    } else {
      // A primitive kind not listed above is reported as a fault of the type, not of the operator.
      return Fail(ErrUnsupportedType, n);
    }
  } else if (auto a = As<TypeArray>(t)) {
    // Size 0 marks an array of dynamic length, which can be nil and so admits the nil operators. A
    // fixed array, say of size 4, admits "len" alone.
    ok = a->Size == 0 ? OneOf(op, {"len", "is_nil", "never_nil", "ensure_not_nil"}) : op == "len";
  } else if (IsA<TypeMap>(*t)) {
    ok = OneOf(op, {"len", "keys", "is_nil", "never_nil", "ensure_not_nil"});
  } else if (auto g = As<TypeGenericInstance>(t)) {
    // A generic instance is judged by the type it instantiates; its type arguments play no part.
    return CheckOperatorForType(n, g->Type);
  } else if (auto s = As<TypeStruct>(t)) {
    // A class value that is no interface has no operator in this table. Taking its address with
    // "&" is settled by Verify before this function is reached.
    if (!s->IsInterface()) return NewInternalError(ErrUnsupportedNode, detail::PairOf(Self(n), t));
    ok = OneOf(op, {"never_nil", "ensure_not_nil"});
  } else if (IsA<TypePointer>(*t)) {
    ok = OneOf(op, {"*", "addressOf", "never_nil", "ensure_not_nil"});
  } else if (IsA<TypeUnsupported>(*t)) {
    // Nothing is known about an unsupported type, so no operator can be ruled out.
    ok = true;
  } else {
    return NewInternalError(ErrUnsupportedNode, detail::PairOf(Self(n), t));
  }
  return ok ? nullptr : Fail(ErrUnsupportedOperator, n);
}

// Only a class value or a composite literal has an address to take.
Error VerifyAddressOf(Scope& scope, ExpressionUnary& n) {
  if (IsA<Identifier>(*n.X)) {
    // An identifier can name a value of any type, so its type decides. An absent type is refused
    // along with those that are no class.
    auto [t, err] = ResolveExpressionType(scope, n.X);
    if (err) return err;
    if (t && IsA<TypeStruct>(*t)) return nullptr;
    return Fail(ErrUnsupportedNode, n);
  }
  if (IsA<LiteralComposite>(*n.X)) return nullptr;
  return Fail(ErrUnsupportedNode, n);
}

// The expression is judged before its type. Nil can never meet the demand, and literals and "&"
// expressions are never nil, so asking for the check on them is an error. What remains depends on
// whether the type admits nil.
Error VerifyEnsureNotNil(Scope& scope, ExpressionUnary& n, const Ref<Type>& tx) {
  if (IsA<Nil>(*n.X)) return Fail(ErrUnexpectedNil, n);
  auto u = As<ExpressionUnary>(n.X);
  if (IsA<Literal>(*n.X) || IsA<LiteralComposite>(*n.X) || (u && u->Operator == "&")) {
    return Fail(ErrEnsureNotNilOfNonNilableExpression, n);
  }
  auto [nilable, err] = IsNilable(scope, tx);
  if (err) return err;
  return nilable ? nullptr : Fail(ErrEnsureNotNilOfNonNilableExpression, n);
}

// The type of a length follows the operand: an array gives its own index type, a map a 32-bit
// integer, and a primitive what StringSize answers.
TypeResult LengthType(Scope& scope, ExpressionUnary& n, Ref<Type> tx) {
  if (auto v = As<TypeVariadicParameter>(tx)) tx = v->Type;
  if (auto a = As<TypeArray>(tx)) return {a->IndexType, nullptr};
  if (tx && IsA<TypeMap>(*tx)) return {TypeInteger32, nullptr};
  if (auto p = As<TypePointer>(tx)) {
    // "len" looks through a pointer to an array. The target may be an alias, so it is resolved
    // before it is tested for being an array.
    auto [target, err] = resolve(scope, p->Type, kAliasesAndVariadic);
    if (err) return {nullptr, err};
    auto a = As<TypeArray>(target);
    if (!a) return {nullptr, NewInternalError(ErrNotATypeArray, p)};
    return {a->IndexType, nullptr};
  }
  if (auto p = As<TypePrimitive>(tx)) {
    auto [size, err] = p->StringSize();
    return {size, err};
  }
  return {nullptr, Fail(ErrUnsupportedType, n)};
}

}  // namespace

// Missing parts are ruled out first because the later steps need both operator and operand. "&"
// returns early, as the operator table has no entry for it. "ensure_not_nil" must pass its own
// test and then the table as well.
Error ExpressionUnary::Verify(Scope& scope) {
  if (Operator.empty()) return Fail(ErrUnknownOperator, *this);
  if (!X) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  auto [tx, errX] = ExpressionTypeOf(scope, X);
  if (errX) return errX;
  if (Operator == "&") return VerifyAddressOf(scope, *this);
  if (Operator == "ensure_not_nil") {
    if (Error err = VerifyEnsureNotNil(scope, *this, tx)) return err;
  }
  // If the operand is a call, it must give exactly one result: "len" of a function with two
  // results fails here, with this node attached to the error.
  if (Error err = VerifyCallForExpression(scope, X)) return Fail(err, *this);
  auto [resolved, err] = resolve(scope, tx, kAliasesAndVariadic);
  if (err) return err;
  return CheckOperatorForType(*this, resolved);
}

// Operators without a branch of their own, such as "-", "!" and "x++", fall through to the end and
// keep the operand's type.
TypeResult ExpressionUnary::ExpressionType(Scope& scope) {
  auto [tx, errX] = ExpressionTypeOf(scope, X);
  if (errX) return {nullptr, errX};
  const std::string& op = Operator;
  if (op == "&") return {MakeNode<TypePointer>(tx), nullptr};
  if (op == "*") {
    if (auto p = As<TypePointer>(tx)) return {p->Type, nullptr};
    return {nullptr, Fail(ErrUnsupportedType, *this)};
  }
  if (op == "len") return LengthType(scope, *this, tx);
  if (op == "keys") {
    auto m = As<TypeMap>(tx);
    if (!m) return {nullptr, Fail(ErrUnsupportedType, *this)};
    // The keys of a map come as a dynamic array, hence size 0, with the key type as element and an
    // 8-bit integer as index type.
    return {MakeNode<TypeArray>(m->KeyType, TypeInteger8, uint64_t{0}), nullptr};
  }
  // Both answer with a boolean, although the operand of "neg_s_no_of" is a number.
  if (op == "is_nil" || op == "neg_s_no_of") return {TypeBoolean, nullptr};
  if (op == "addressOf") return {TypeInteger32, nullptr};
  return {tx, nullptr};
}

// Only "&" passes a type on to its operand. If the whole is expected to be a pointer to C, one
// pointer is taken off and X receives C. Other operators leave the tree as it is and report
// success.
Error ExpressionUnary::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  if (Operator != "&") return nullptr;
  if (!X) return Fail(ErrMissingExpression, *this);
  auto [pointee, err] = ResolveReferencesAndOnePointer(scope, t);
  if (err) return err;
  return X->AddRedundantType(scope, pointee);
}

// Unwraps the type as AddRedundantType does, but any operator other than "&" is an error here, not
// a silent success.
Error ExpressionUnary::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  if (Operator != "&") return Fail(ErrUnknownOperator, *this);
  if (!X) return Fail(ErrMissingExpression, *this);
  auto [pointee, err] = ResolveReferencesAndOnePointer(scope, t);
  if (err) return err;
  return X->RemoveRedundantType(scope, pointee);
}

}  // namespace kelvatrix::model::ast
