/*
 * Holds the checks that node verification shares, each answering with a null error when its rule
 * holds. The checks on values work with types: VerifyAssignment first makes sure that a call
 * yields one value, then finds the types of both sides and leaves the comparison to
 * VerifyCompatibilityOfUnresolvedTypes. The checks on structure look at node kinds, either by a
 * switch over a node and its direct operands or by a walk through the tree. Callees are looked up
 * in the scope by way of its effective receiver, so the scope must stand at the code being
 * checked.
 */
#include "model/ast/verify.h"

#include <utility>

#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/type_parameter_names.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {

namespace {

// Takes off one layer, so that a variadic parameter is compared by the type it wraps.
Ref<Type> withoutVariadic(const Ref<Type>& t) {
  if (Ref<TypeVariadicParameter> v = As<TypeVariadicParameter>(t)) return v->Type;
  return t;
}

// An alias is handed back as what it stands for.
TypeResult unwrapAlias(Scope& scope, const Ref<Type>& t) {
  if (As<TypeAlias>(t)) return ResolveReferencesAndAliases(scope, t);
  return {t, nullptr};
}

// The error carries the operand itself, not the expression around it.
Error variableOperand(const Ref<Expression>& operand) {
  if (Ref<Variable> v = As<Variable>(operand)) return NewInternalError(ErrUnsupportedVariable, v);
  return nullptr;
}

Error variableOperands(const List<Ref<Expression>>& operands) {
  if (!operands) return nullptr;
  for (const auto& o : *operands) {
    if (Error e = variableOperand(o)) return e;
  }
  return nullptr;
}

// Accepts operands of different static types in one call. They are checked from left to right and
// the first error stays: once err is set, the conditional no longer calls variableOperand.
template <class... E>
Error firstVariable(const E&... operands) {
  Error err;
  ((err = err ? err : variableOperand(operands)), ...);
  return err;
}

// The callee of a call: the function or the error of the rule.
std::pair<Ref<Function>, Error> callee(Scope& scope, const Call& call) {
  CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(call.Function);
  if (found.err) return {nullptr, found.err};
  // The function may be null without an error, which means that the callee is unknown; callers
  // test for both.
  return {found.function, nullptr};
}

// An absent list counts as 0, like an empty one, so the two forms agree when result counts are
// compared.
std::size_t countOf(const List<Ref<Variable>>& l) { return l ? l->size() : 0; }

// The first result's type of a function; absent without results.
Ref<Type> firstResultType(const Function& f) {
  if (!f.Returns || f.Returns->empty() || !(*f.Returns)[0]) return nullptr;
  return (*f.Returns)[0]->Type;
}

}  // namespace

Error VerifyAssignment(Scope& scope, const Ref<Node>& parent, const Ref<Expression>& assignee,
                       const Ref<Expression>& value) {
  // A null assignee is refused together with the kinds that cannot be stored into, so the type
  // lookup below has a node to work on.
  if (!assignee || !(As<ExpressionIndex>(assignee) || As<ExpressionSelect>(assignee) || As<Identifier>(assignee) ||
                     As<Variable>(assignee) || As<Unsupported>(assignee))) {
    return NewInternalError(ErrUnsupportedAccess, parent);
  }
  // Must come before the value's type is used: a call with no result, or with two, has no single
  // type to compare.
  if (Error e = VerifyCallForExpression(scope, value)) return e;
  auto [tx, ex] = ExpressionTypeOf(scope, assignee);
  if (ex) return ex;
  auto [tv, ev] = ExpressionTypeOf(scope, value);
  if (ev) return ev;
  CompatibleTypes c = VerifyCompatibilityOfUnresolvedTypes(scope, tx, tv);
  // The type comparison can return a bare catalogue error that names no place, so the parent is
  // attached here. Errors of the earlier steps are passed on as they came.
  if (c.err) return NewInternalError(c.err, parent);
  return nullptr;
}

Error VerifyCallForExpression(Scope& scope, const Ref<Expression>& expression) {
  Ref<Call> call = As<Call>(expression);
  if (!call) return nullptr;
  auto [f, err] = callee(scope, *call);
  if (err) return err;
  // An unknown function is reported with the callee expression, a wrong number of results with the
  // whole call.
  if (!f) return NewInternalError(ErrUnknownFunction, call->Function);
  if (countOf(f->Returns) != 1) return NewInternalError(ErrIncorrectAmountOfReturnArguments, call);
  return nullptr;
}

// The cases are tried in a fixed order: equal types, an unsupported side, generic instances, and
// last a type against nil. Each case relies on the earlier ones having been ruled out.
CompatibleTypes VerifyCompatibilityOfUnresolvedTypes(Scope& scope, const Ref<Type>& x, const Ref<Type>& y) {
  auto [rx, ex] = ResolveAllReferences(scope, withoutVariadic(x));
  if (ex) return {nullptr, nullptr, ex};
  auto [ry, ey] = ResolveAllReferences(scope, withoutVariadic(y));
  if (ey) return {nullptr, nullptr, ey};

  // The pointers are compared first, which also lets nil fit nil, since both types are then null.
  // Compare is reached only with a non-null rx.
  if (rx.raw() == ry.raw() || (rx && rx->Compare(ry.raw()) == 0)) {
    // Two equal aliases are unwrapped once, and the result serves both sides.
    if (As<TypeAlias>(rx) && As<TypeAlias>(ry)) {
      auto [u, e] = ResolveReferencesAndAliases(scope, rx);
      if (e) return {nullptr, nullptr, e};
      return {u, u, nullptr};
    }
    return {rx, ry, nullptr};
  }
  // An unsupported type fits anything: the other side's type is the common one.
  if (As<TypeUnsupported>(rx) || As<TypeUnsupported>(ry)) {
    // With x unsupported and y an int, the common type is int. As this precedes the nil case, an
    // unsupported type fits nil without being asked whether it is nilable.
    auto [u, e] = unwrapAlias(scope, As<TypeUnsupported>(rx) ? ry : rx);
    if (e) return {nullptr, nullptr, e};
    return {u, nullptr, nullptr};
  }
  if (rx && ry) {
    // Types that differ can still fit when y is a generic instance that accepts x. If it does not,
    // x is asked in turn whether it accepts y, because acceptance in one direction does not imply
    // the other.
    auto [py, epy] = ResolveWithPointers(scope, ry);
    if (epy) return {nullptr, nullptr, epy};
    Ref<TypeGenericInstance> gy = As<TypeGenericInstance>(py);
    if (!gy) return {nullptr, nullptr, ErrNotTheSameType};
    auto [fits, ef] = gy->IsCompatibleType(scope, rx);
    if (ef) return {nullptr, nullptr, ef};
    if (fits) return {rx, ry, nullptr};
    auto [px, epx] = ResolveWithPointers(scope, rx);
    if (epx) return {nullptr, nullptr, epx};
    if (Ref<TypeGenericInstance> gx = As<TypeGenericInstance>(px)) {
      auto [back, eb] = gx->IsCompatibleType(scope, gy);
      if (eb) return {nullptr, nullptr, eb};
      if (back) return {rx, ry, nullptr};
    }
    return {nullptr, nullptr, ErrNotTheSameType};
  }
  // Exactly one side is nil's type: the other must admit nil.
  auto [present, eu] = unwrapAlias(scope, rx ? rx : ry);
  if (eu) return {nullptr, nullptr, eu};
  // If y is nil, present is the type of x with its alias taken off, and that type alone decides.
  auto [nilable, en] = IsNilable(scope, present);
  if (en) return {nullptr, nullptr, en};
  if (!nilable) return {nullptr, nullptr, ErrTypeDoesNotSupportNilValues};
  // The second type stays null, as nil has none to offer.
  return {present, nullptr, nullptr};
}

// Looks one level deep. For a + (v * b) the check of the sum sees the product as its operand and
// does not reach v; that takes a call on the product itself.
Error VerifyExpressionIsNotVariable(const Ref<Node>& expression) {
  Node* n = expression.raw();
  if (n == nullptr) return NewInternalError(ErrUnknownNode, expression);
  // The kind tells the concrete class, so each static_cast below holds only under its own label.
  switch (n->KindOf()) {
    case NodeKind::Append: {
      auto& e = static_cast<Append&>(*n);
      if (Error err = variableOperand(e.Collection)) return err;
      return variableOperands(e.Elements);
    }
    case NodeKind::ExpressionBinary: {
      auto& e = static_cast<ExpressionBinary&>(*n);
      return firstVariable(e.X, e.Y);
    }
    case NodeKind::ExpressionUnary: return variableOperand(static_cast<ExpressionUnary&>(*n).X);
    case NodeKind::ExpressionIndex: {
      auto& e = static_cast<ExpressionIndex&>(*n);
      return firstVariable(e.Index, e.Element);
    }
    case NodeKind::ExpressionIndexOf: {
      auto& e = static_cast<ExpressionIndexOf&>(*n);
      return firstVariable(e.Search, e.Offset, e.Element);
    }
    case NodeKind::ExpressionReplace: {
      auto& e = static_cast<ExpressionReplace&>(*n);
      return firstVariable(e.Old, e.New, e.Count, e.Element);
    }
    case NodeKind::ExpressionSelect: return variableOperand(static_cast<ExpressionSelect&>(*n).Element);
    case NodeKind::ExpressionSlice: {
      auto& e = static_cast<ExpressionSlice&>(*n);
      return firstVariable(e.Begin, e.End, e.Element);
    }
    case NodeKind::ExpressionCast: return variableOperand(static_cast<ExpressionCast&>(*n).X);
    case NodeKind::ExpressionConvert: return variableOperand(static_cast<ExpressionConvert&>(*n).X);
    case NodeKind::ExpressionInstanceOf: return variableOperand(static_cast<ExpressionInstanceOf&>(*n).X);
    case NodeKind::ExpressionConditional: {
      auto& e = static_cast<ExpressionConditional&>(*n);
      return firstVariable(e.Then, e.Else);
    }
    case NodeKind::ExpressionFieldValue: return variableOperand(static_cast<ExpressionFieldValue&>(*n).Value);
    case NodeKind::ExpressionKeyValue: return variableOperand(static_cast<ExpressionKeyValue&>(*n).Value);
    case NodeKind::Call: {
      auto& e = static_cast<Call&>(*n);
      if (Error err = variableOperand(e.Function)) return err;
      return variableOperands(e.Arguments);
    }
    case NodeKind::LiteralComposite: return variableOperands(static_cast<LiteralComposite&>(*n).Values);
    case NodeKind::Make: return variableOperand(static_cast<Make&>(*n).Length);
    case NodeKind::Variable: return NewInternalError(ErrUnsupportedVariable, expression);
    // These kinds have no operand for this rule to test.
    case NodeKind::Nil:
    case NodeKind::Literal:
    case NodeKind::Function:
    case NodeKind::Identifier: return nullptr;
    // A new expression kind needs a case above, or it is refused here as unknown.
    default: return NewInternalError(ErrUnknownNode, expression);
  }
}

Error VerifyExpressionCannotModifyElement(Scope& scope, const Ref<Expression>& expression) {
  if (!expression) return nullptr;
  // The first part of the callback's answer says whether the walk goes on into the node's
  // children, the second carries the error.
  return expression->Walk(&scope, false, [](Scope*, Node& n) -> WalkAnswer {
    // Parts that are no expressions, such as types, are not entered.
    if (!n.IsFamily(Family::Expression)) return {false, nullptr};
    // Assignments, calls and appends might change what is indexed.
    bool mightModify = (n.KindOf() == NodeKind::ExpressionBinary && static_cast<ExpressionBinary&>(n).Operator == "=") ||
                       n.KindOf() == NodeKind::Call || n.KindOf() == NodeKind::Append;
    // For an index like i + f() the walk passes the sum and fails at the call, so the error names
    // the call and not the whole index.
    if (mightModify) return {false, NewInternalError(ErrUnsupportedOperand, Ref<Node>::FromNode(&n))};
    return {true, nullptr};
  });
}

Error VerifyIdentifierName(std::string_view name) {
  if (name.empty()) return NewInternalError(ErrMissingName, std::string(name));
  std::string last = FunctionName(name);
  // A single leading "@" is refused at once, while two or more go on to the checks below: "@a"
  // fails here and "@@a" does not.
  if (last.starts_with("@") && !last.starts_with("@@")) return ErrInvalidVariableNameStartsWithAtCharacter;
  // This is a view into last, so last must stay alive and unchanged until the checks are done.
  std::string_view rest = last;
  while (rest.starts_with('@')) rest.remove_prefix(1);
  // Nothing left names no member: "@@" alone, and also a name ending in "/".
  if (rest.empty()) return ErrInvalidMemberNameLeadingAt;
  // With the leading ones stripped, any "@" that is left stands inside the name: "@@a@b" leaves
  // "a@b" and fails.
  if (rest.find('@') != std::string_view::npos) return ErrInvalidNameAtCharacterNotAtBeginning;
  return nullptr;
}

// Both function and call must be set, since they are dereferenced without a test. The number of
// results is compared in full, but the types only for the first result.
Error VerifyReturnWithCall(Scope& scope, const Ref<StatementReturn>& n, const Ref<Function>& function,
                           const Ref<Call>& call) {
  auto [f, err] = callee(scope, *call);
  if (err) return err;
  if (!f) return NewProblemWithErrorSeverity(ErrUnknownFunction, call->Function);
  // The function by name: as a node it would print as its address, or whole.
  auto pair = std::vector<reflect::Any>{reflect::Any(f->Name), Ref<Node>(n)};
  if (countOf(f->Returns) != countOf(function->Returns)) {
    return NewInternalError(ErrIncorrectAmountOfReturnArguments, pair);
  }
  // Neither side has results: a bare return of a call, nothing to compare.
  if (countOf(f->Returns) == 0) return nullptr;
  // The types below are resolved inside the call's own scope, so it is entered first.
  if (Error e = call->ScopeVisit(scope)) return e;
  Error result;
  // ScopeExit must match the ScopeVisit above on each way out, or later lookups would run at the
  // wrong level. The lambda turns its early returns into one result, and the catch block leaves
  // the scope before it passes an exception on.
  try {
    result = [&, &f = f]() -> Error {
      // A call with explicit type arguments is measured by its own expression type, other calls by
      // the first result of the enclosing function.
      TypeResult expected = call->TypeArguments ? call->ExpressionType(scope) : Resolve(scope, firstResultType(*function));
      if (expected.second) return expected.second;
      auto [returned, er] = Resolve(scope, firstResultType(*f));
      if (er) return er;
      auto [named, es] = TypeParametersBelowTopByName(returned);
      if (es) return es;
      returned = named;
      if (CompareNodes(expected.first.raw(), returned.raw()) != 0) {
        // The data lists the callee's name, the expected type and then the type returned.
        return NewInternalError(ErrNotTheSameType, std::vector<reflect::Any>{reflect::Any(f->Name), Ref<Node>(expected.first),
                                                                            Ref<Node>(returned)});
      }
      return nullptr;
    }();
  } catch (...) {
    call->ScopeExit(scope);
    throw;
  }
  call->ScopeExit(scope);
  return result;
}

Error VerifyStatementIsNoUnusedExpression(Scope& scope, const Ref<Statement>& statement) {
  Node* n = statement.raw();
  if (n == nullptr || !n->IsFamily(Family::Expression)) return nullptr;
  // Kinds and operators that do something return at once; the rest break out to the error at the
  // end. So a = b and x++ pass, while a + b and -x are refused.
  switch (n->KindOf()) {
    case NodeKind::ExpressionBinary:
      if (static_cast<ExpressionBinary&>(*n).Operator == "=") return nullptr;
      break;
    case NodeKind::ExpressionUnary: {
      const std::string& op = static_cast<ExpressionUnary&>(*n).Operator;
      if (op == "x++" || op == "x--" || op == "++x" || op == "--x" || op == "never_nil") return nullptr;
      break;
    }
    case NodeKind::Append:
    case NodeKind::Call:
    case NodeKind::ExpressionPartialPath:
    case NodeKind::Unsupported: return nullptr;
    default: break;
  }
  return NewInternalError(ErrUnusedExpression, statement);
}

Error VerifyTypeIsConcrete(Scope& scope, const Ref<Type>& type) {
  if (!type) return nullptr;
  return type->Walk(&scope, false, [](Scope*, Node& n) -> WalkAnswer {
    // The error carries the type parameter that was found, however deep it lies: for an array of T
    // it is T, not the array.
    if (n.KindOf() == NodeKind::TypeGenericParameter) {
      return {false, NewInternalError(ErrTypeGenericParameterNotConcrete, Ref<Node>::FromNode(&n))};
    }
    // The modifier tells a function type, which may be used as a type, from a declared function,
    // which may not.
    if (n.KindOf() == NodeKind::Function && !static_cast<Function&>(n).Modifier.IsFunctionType()) {
      return {false, NewInternalError(ErrFunctionNotConcrete, Ref<Node>::FromNode(&n))};
    }
    // The walk turns back at a class, so type parameters used by its members do not count against
    // the type.
    if (n.KindOf() == NodeKind::TypeStruct) return {false, nullptr};
    return {true, nullptr};
  });
}

}  // namespace kelvatrix::model::ast
