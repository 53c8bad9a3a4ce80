// Calls: the binding of the callee's type parameters to the call's type arguments,
// the type of a call's value, the typing of its literal arguments, its checks and the
// redundant types of its arguments.

#include "model/ast/expression_type.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/type_parameter_names.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// The const_cast lets const methods name the call in their errors, which hold plain node
// references.
Ref<Node> Self(const Call& c) { return Ref<Node>::FromNode(const_cast<Call*>(&c)); }

// ScopeVisit and ScopeExit both rely on this test, so a level is opened and closed under the same
// condition. An empty list counts as none.
bool HasTypeArguments(const Call& c) { return c.TypeArguments && !c.TypeArguments->empty(); }
std::size_t Count(const auto& list) { return list ? list->size() : 0; }

// Runs `body` inside the call's own scope: its type arguments bound, the level closed
// on every way out.
template <class F>
Error InCallScope(Scope& scope, Call& call, F&& body) {
  int64_t atEntry = scope.CurrentScopeLevel();
  // A failed ScopeVisit has already restored the level, so closing here would pop one level too
  // many.
  if (Error err = call.ScopeVisit(scope)) return err;
  auto close = [&] {
    call.ScopeExit(scope);
    // ScopeExit pops at most the call's own level, while a body that returned early may have left
    // more open. Entered at level 1 with type arguments and left at 3, ScopeExit goes to 2 and
    // this line back to 1.
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  };
  Error err;
  try {
    err = body();
  } catch (...) {
    close();
    throw;
  }
  close();
  return err;
}

Ref<Type> DeclaredType(const Ref<Variable>& v) { return v ? v->Type : nullptr; }

}  // namespace

// Opens a level in which each type parameter of the callee is bound to the matching type argument.
// After success the caller must run ScopeExit. After an error or exception the scope is back at
// its entry level and ScopeExit must not follow.
Error Call::ScopeVisit(Scope& scope) {
  if (!HasTypeArguments(*this)) return nullptr;
  int64_t atEntry = scope.CurrentScopeLevel();
  scope.Push();
  auto bind = [&]() -> Error {
    CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(Function);
    if (found.err) return NewInternalError(found.err, Function);
    if (!found.function) return NewInternalError(ErrUnknownFunction, Self(*this));
    // Equal counts are what makes the indexing of TypeParameters in the binding loop valid.
    if (Count(found.function->TypeParameters) != TypeArguments->size()) {
      return NewInternalError(ErrCallHasIncorrectAmountOfTypeParameters, Self(*this));
    }
    // All arguments are resolved before the first one is bound. With parameters [T, U] and
    // arguments [U, T], binding T at once would make the second argument find the new T instead of
    // the caller's.
    std::vector<Ref<ast::Type>> resolved;
    for (const auto& a : *TypeArguments) {
      auto [t, err] = resolveNested(scope, a, kNestedAsReferences);
      if (err) return err;
      resolved.push_back(t);
    }
    for (std::size_t i = 0; i < resolved.size(); ++i) {
      const auto& p = (*found.function->TypeParameters)[i];
      if (!p) continue;
      // A name already on this top level is removed first, so a later binding replaces an earlier
      // one.
      if (scope.Scopes.back().Read().Entries.contains(p->Name)) scope.UnsafeRemoveLocal(p->Name);
      scope.Add(p->Name, resolved[i]);
    }
    return nullptr;
  };
  Error err;
  try {
    err = bind();
  } catch (...) {
    scope.PopToScopeLevel(atEntry);
    throw;
  }
  if (err) scope.PopToScopeLevel(atEntry);
  return err;
}

// TypeArguments must not change between empty and filled after ScopeVisit, or the push and the pop
// no longer match.
void Call::ScopeExit(Scope& scope) {
  if (HasTypeArguments(*this)) scope.Pop();
}

// The value of a call has the type of the callee's first result, and further results are ignored.
// A callee without results is an error, because such a call has no value.
std::pair<Ref<ast::Type>, Error> Call::ExpressionType(Scope& scope) {
  Ref<ast::Type> result;
  Error err = InCallScope(scope, *this, [&]() -> Error {
    CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(Function);
    if (found.err) return found.err;
    if (!found.function) return NewInternalError(ErrUnknownFunction, Self(*this));
    if (Count(found.function->Returns) == 0) return NewInternalError(ErrMissingReturnType, Self(*this));
    Ref<ast::Type> first = DeclaredType(found.function->Returns->front());
    // With nothing bound there is nothing to substitute, so the declared type is returned as it
    // stands, unresolved.
    if (!HasTypeArguments(*this)) {
      result = first;
      return nullptr;
    }
    // This has to run inside the call's scope, the only place where the type parameters are bound:
    // for id[T](T) T called with int64, T resolves to int64 here. Parameters left inside a larger
    // type become references by name.
    auto [t, rerr] = resolveNested(scope, first, kNestedAsReferences);
    if (rerr) return rerr;
    auto [named, nerr] = TypeParametersByName(t);
    result = named;
    return nerr;
  });
  if (err) return {nullptr, err};
  return {result, nullptr};
}

Error Call::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  return InCallScope(scope, *this, [&]() -> Error {
    CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(Function);
    if (found.err) return NewInternalError(found.err, Self(*this));
    if (!found.function) return NewInternalError(ErrUnknownFunction, Self(*this));
    const auto& params = found.function->Parameters;
    // Equal counts also guarantee that Arguments is present whenever the loop below runs.
    if (Count(params) != Count(Arguments)) {
      return NewInternalError(ErrCallHasIncorrectAmountOfParameters, Self(*this));
    }
    for (std::size_t i = 0; i < Count(params); ++i) {
      const auto& arg = (*Arguments)[i];
      auto [argType, aerr] = ExpressionTypeOf(scope, arg);
      if (aerr) return aerr;
      // An argument may have no type, which is passed on to the callback as null.
      if (argType) {
        auto [named, nerr] = TypeParametersByName(argType);
        if (nerr) return nerr;
        argType = named;
      }
      auto [paramType, perr] = resolveNested(scope, DeclaredType((*params)[i]), kNestedAsReferences);
      if (perr) return perr;
      auto [namedParam, nperr] = TypeParametersByName(paramType);
      if (nperr) return nperr;
      auto [expected, eerr] = TypeWithReplacedWildcardMatches(scope, namedParam, argType);
      if (eerr) return eerr;
      InferredType inferred = inferZeroSizeType(scope, *this, expected, argType);
      if (inferred.err) return inferred.err;
      // No inferred type means that the literals in this argument stay as they are.
      if (inferred.type) {
        if (Error err = SetLiteralTypes(scope, arg, inferred.type)) return err;
      }
    }
    return nullptr;
  });
}

// Works in two stages. The callee, its receiver, the type arguments and the types of the arguments
// are examined in the caller's scope. Receiver and arguments are then compared with the
// declaration inside the call's scope, where the type parameters are bound.
Error Call::Verify(Scope& scope) {
  Ref<Node> self = Self(*this);
  if (auto select = As<ExpressionSelect>(Function)) {
    // The selector must be a bare name already: p/B//m is refused because FunctionName shortens
    // it.
    if (select->Selector != FunctionName(select->Selector)) return NewInternalError(ErrMethodNameIsInvalid, self);
  }
  // A function literal without a name can be called in place, but a named one is a declaration.
  if (auto lambda = As<ast::Function>(Function); lambda && !lambda->Name.empty()) {
    return NewInternalError(ErrMisplacedFunctionDeclaration, self);
  }
  CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(Function);
  if (found.err) return found.err;
  if (!found.function) return NewInternalError(ErrUnknownFunction, self);
  const Ref<ast::Function>& callee = found.function;

  Ref<ast::Type> actualReceiver;
  bool receiverFits = true;
  if (found.receiver) {
    if (!callee->Receiver) return NewInternalError(ErrMissingReceiver, callee);
    auto [t, err] = ExpressionTypeOf(scope, found.receiver);
    if (err) return err;
    auto [resolved, rerr] = resolveNested(scope, t, kNestedAsReferences);
    if (rerr) return rerr;
    actualReceiver = resolved;
    auto [fits, ferr] = InheritsOrImplements(scope, actualReceiver, callee->Receiver->Type);
    // An unsupported type among the ancestors is no failure yet. The receiver counts as not
    // fitting and gets the comparison below.
    if (ferr && !ContainsError(ferr, ErrEncounteredTypeUnsupportedNode)) return ferr;
    receiverFits = fits && !ferr;
  }

  // An absent and an empty list both count as zero, so an empty one passes here for a plain
  // function and is refused by the next check.
  if (Count(TypeArguments) != Count(callee->TypeParameters)) {
    return NewInternalError(ErrCallHasIncorrectAmountOfTypeParameters, self);
  }
  if (TypeArguments && TypeArguments->empty()) {
    return NewInternalError(ErrTypeParametersShouldBeNilIfEmpty, *TypeArguments);
  }
  if (TypeArguments) {
    for (const auto& a : *TypeArguments) {
      if (Error err = VerifyTypeIsConcrete(scope, a)) return err;
    }
  }
  // Arguments belong to the caller, so they are typed before the callee's type parameters are
  // bound. A caller's own T could otherwise be read as the callee's.
  std::vector<Ref<ast::Type>> argumentTypes;
  if (Arguments) {
    for (const auto& a : *Arguments) {
      auto [t, err] = ExpressionTypeOf(scope, a);
      if (err) return err;
      argumentTypes.push_back(t);
    }
  }

  return InCallScope(scope, *this, [&]() -> Error {
    if (found.receiver && !receiverFits) {
      auto [declared, err] = resolveNested(scope, callee->Receiver->Type, kNestedAsReferences);
      if (err) return err;
      // Second chance for a receiver that did not fit: with the type parameters bound, the
      // declared type may turn out equal to the actual one. Only a difference is an error.
      if (CompareNodes(declared.raw(), actualReceiver.raw()) != 0) {
        // As nodes, so that the problem line prints the types, not their addresses.
        return NewInternalError(ErrNotTheSameType,
                                std::vector<reflect::Any>{Ref<Node>(actualReceiver), Ref<Node>(declared)});
      }
    } else if (!found.receiver && callee->Receiver) {
      // The callee is a method but was named without a receiver.
      return NewInternalError(ErrMissingReceiver, callee);
    }
    if (Count(callee->Parameters) != Count(Arguments)) {
      return NewInternalError(ErrCallHasIncorrectAmountOfParameters, self);
    }
    // A call without arguments must leave the list unset.
    if (Arguments && Arguments->empty()) return NewInternalError(ErrEmptyExpressions, callee);
    for (std::size_t i = 0; i < argumentTypes.size(); ++i) {
      CompatibleTypes fit = VerifyCompatibilityOfUnresolvedTypes(scope, DeclaredType((*callee->Parameters)[i]),
                                                                 argumentTypes[i]);
      if (fit.err) return NewInternalError(fit.err, self);
    }
    return VerifyExpressionIsNotVariable(self);
  });
}

namespace {

// Hands each argument the declared type of its parameter; arguments beyond the
// parameters (which verification refuses) are left alone.
template <class Op>
Error ForEachArgument(Scope& scope, Call& call, Op&& op) {
  // The call's scope is not opened here, so the operation gets the parameter types as declared,
  // with type parameters unbound.
  CalleeLookup found = scope.GetFunctionWithEffectiveReceiver(call.Function);
  if (found.err) return found.err;
  if (!found.function) return NewInternalError(ErrUnknownFunction, call.Function);
  if (!call.Arguments) return nullptr;
  std::size_t params = Count(found.function->Parameters);
  for (std::size_t i = 0; i < call.Arguments->size() && i < params; ++i) {
    const auto& a = (*call.Arguments)[i];
    if (!a) continue;
    // The first error stops the loop, and arguments handled before it keep their changes.
    if (Error err = op(*a, DeclaredType((*found.function->Parameters)[i]))) return err;
  }
  return nullptr;
}

}  // namespace

// The type expected of the call itself is ignored, since each argument is judged by its own
// parameter.
Error Call::AddRedundantType(Scope& scope, const Ref<ast::Type>&) {
  return ForEachArgument(scope, *this,
                         [&](Node& a, const Ref<ast::Type>& t) { return a.AddRedundantType(scope, t); });
}

Error Call::RemoveRedundantType(Scope& scope, const Ref<ast::Type>&) {
  return ForEachArgument(scope, *this,
                         [&](Node& a, const Ref<ast::Type>& t) { return a.RemoveRedundantType(scope, t); });
}

}  // namespace kelvatrix::model::ast
