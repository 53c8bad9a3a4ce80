// Functions in their roles of declaration, function type, function value and
// statement: their scopes and call-stack entry, their checks (with the analysis of
// missing return statements), their signature as a type and the questions the front
// ends ask of them.

#include <set>

#include "model/ast/class_type.h"
#include "model/ast/missing_return.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/type_operations.h"
#include "model/ast/type_resolve.h"
#include "model/ast/verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {

// Lets the checks that take a const function name it as the node of an error; the const is dropped
// only to build the reference.
Ref<Node> Self(const Function& f) { return Ref<Node>::FromNode(const_cast<Function*>(&f)); }

// Visit and exit both ask this, so they agree that an unnamed receiver opens no levels.
bool HasNamedReceiver(const Function& f) { return f.Receiver && !f.Receiver->Name.empty(); }
// Treats an absent list and an empty one alike, since scopes can be opened for functions that
// verification would refuse for an empty list.
bool Present(const List<Ref<Variable>>& l) { return l && !l->empty(); }

// One named result is enough to open the result level, even in a mixed list that `VerifyResults`
// refuses.
bool HasNamedResult(const Function& f) {
  if (!f.Returns) return false;
  for (const auto& r : *f.Returns) {
    if (r && !r->Name.empty()) return true;
  }
  return false;
}

std::size_t TypeParameterCount(const Function& f) { return f.TypeParameters ? f.TypeParameters->size() : 0; }

// Binds `name` in the innermost level, replacing an entry of that name there.
void Rebind(Scope& scope, const std::string& name, const Ref<Node>& node) {
  // Looks at the innermost level only, so a binding of the same name further out is shadowed and
  // not removed. If a list repeats a name, the later node wins.
  if (scope.Scopes.back().Read().Entries.contains(name)) scope.UnsafeRemoveLocal(name);
  scope.Add(name, node);
}

// Declares a receiver, parameter or result under its name with its type resolved. A
// variable without a type (which verification refuses) is declared untyped, so that
// walks over unfinished trees keep their levels in step.
Error DeclareVariable(Scope& scope, const Ref<Variable>& v) {
  if (v->Type) return scope.addVariableWithResolveType(v);
  auto untyped = MakeNode<Variable>();
  untyped->Name = v->Name;
  scope.Add(untyped->Name, untyped);
  return nullptr;
}

// Opens the receiver's levels; answers how many of the function's type parameters
// stand for the receiver class's.
std::pair<std::size_t, Error> OpenReceiver(Scope& scope, const Function& f) {
  auto [t, err] = resolve(scope, f.Receiver->Type, kPointersAndVariadic);
  if (err) return {0, err};
  // Stays 0 for an alias or a class without type parameters; such a receiver gets only the level
  // pushed at the end, which is the 1 that `ReceiverLevels` counts for it.
  std::size_t contributed = 0;
  // A receiver without a type (refused by verification) contributes nothing.
  if (t && !IsA<TypeAlias>(*t)) {
    auto r = ResolveGenericInstanceAndStruct(scope, f.Receiver->Type);
    if (r.err) return {0, r.err};
    const auto& params = r.structure->TypeParameters;
    if (params && !params->empty()) {
      contributed = params->size();
      const auto& first = params->front();
      // Bindings of an instance opened around this function stay visible.
      bool bound = first && scope.GetFromLevel(first->Name, scope.CurrentScopeLevel() - 1);
      // Pushed even when nothing will be bound in it, so that a generic class accounts for two
      // levels in either case and `ReceiverLevels` can count from the type alone.
      scope.Push();
      // The first parameter stands for the whole list: if it is already bound, none is rebound, as
      // that would hide the instance's bindings.
      if (!bound) {
        for (const auto& p : *params) {
          if (p) Rebind(scope, p->Name, p);
        }
      }
    }
  }
  // The receiver's level comes after the type parameters because its type is resolved on
  // declaration and may mention them, as in a receiver of type Box over T.
  scope.Push();
  return {contributed, DeclareVariable(scope, f.Receiver)};
}

// Expects a present list. Null entries are skipped, and the first error ends the loop with the
// earlier variables still declared; `ScopeVisit` cleans up. `namedOnly` keeps unnamed results out
// of the scope.
Error DeclareVariables(Scope& scope, const List<Ref<Variable>>& vs, bool namedOnly) {
  for (const auto& v : *vs) {
    if (!v || (namedOnly && v->Name.empty())) continue;
    if (Error err = DeclareVariable(scope, v)) return err;
  }
  return nullptr;
}

// Opens levels in a fixed order: the receiver class's type parameters, the receiver, the call, the
// function's own type parameters, parameters, named results. Apart from the call, a level opens
// only if there is something for it. An error returns with the levels still open, to be undone by
// `ScopeVisit`. The fallback in `ScopeExit` repeats these conditions in reverse, so a change here
// must be made there too.
Error Open(Scope& scope, Function& f, bool& called) {
  int64_t entryLevel = scope.CurrentScopeLevel();
  std::size_t contributed = 0;
  if (HasNamedReceiver(f)) {
    auto [n, err] = OpenReceiver(scope, f);
    if (err) return err;
    contributed = n;
  }
  int64_t receiverLevelsEnd = scope.CurrentScopeLevel();
  scope.Call(Ref<Function>::FromNode(&f), location::NoFileRange);
  // Set right after the call and before anything else can fail, so that the undo knows there may
  // be a stack entry to drop.
  called = true;
  // These two marks let `ScopeExit` close the levels without looking at the function again. For a
  // method of a generic class visited at level 1, the entry level is 1, the receiver levels end at
  // 3 and the call level is 4.
  scope.Stack.back().ScopeLevelAtEntry = entryLevel;
  scope.Stack.back().CallScopeLevel = receiverLevelsEnd + 1;
  // The leading type parameters belong to the receiver's class and are bound already. With class
  // parameter T and function parameters T and U, `contributed` is 1 and only U is bound here.
  if (TypeParameterCount(f) > contributed) {
    scope.Push();
    for (std::size_t i = contributed; i < f.TypeParameters->size(); ++i) {
      const auto& p = (*f.TypeParameters)[i];
      if (p) Rebind(scope, p->Name, p);
    }
  }
  // Parameters get their level after the type parameters, which their types may mention; results
  // follow for the same reason.
  if (Present(f.Parameters)) {
    scope.Push();
    if (Error err = DeclareVariables(scope, f.Parameters, false)) return err;
  }
  if (HasNamedResult(f)) {
    scope.Push();
    if (Error err = DeclareVariables(scope, f.Returns, true)) return err;
  }
  return nullptr;
}

// How many receiver levels `ScopeVisit` opened, counted from the receiver's type.
int ReceiverLevels(const Scope& scope, const Function& f) {
  if (!HasNamedReceiver(f)) return 0;
  auto [t, err] = resolve(scope, f.Receiver->Type, kPointersAndVariadic);
  // The only caller, `ScopeExit`, has no way to return an error, and going on with a wrong count
  // would leave the scope at the wrong level.
  if (err) PanicWithError(err);
  if (!t) PanicWithError(NewInternalError(ErrUnknownTypeKind, t));
  Ref<TypeStruct> cls;
  switch (t->KindOf()) {
    case NodeKind::TypeAlias: return 1;
    // An instance does not carry the type-parameter list itself, so the class behind it is looked
    // up.
    case NodeKind::TypeGenericInstance: {
      auto [b, berr] = resolve(scope, As<TypeGenericInstance>(t)->Type, kPointersAndVariadic);
      if (berr) PanicWithError(berr);
      cls = As<TypeStruct>(b);
      if (!cls) PanicWithError(NewInternalError(ErrUnknownTypeKind, b));
      break;
    }
    case NodeKind::TypeStruct:
      // A class typed directly: its type-parameter level closes as it was opened.
      cls = As<TypeStruct>(t);
      break;
    default: PanicWithError(NewInternalError(ErrUnknownTypeKind, t));
  }
  bool generic = cls->TypeParameters && !cls->TypeParameters->empty();
  // Two for a generic class, its type parameters and the receiver; otherwise just the receiver.
  return generic ? 2 : 1;
}

// The number of the receiver class's type parameters among the function's.
std::size_t ReceiverContribution(const Scope& scope, const Function& f) {
  if (!HasNamedReceiver(f)) return 0;
  auto r = ResolveGenericInstanceAndStruct(scope, f.Receiver->Type);
  // A receiver that does not resolve counts as contributing nothing, so all the type parameters
  // are then taken as the function's own.
  if (r.err || !r.structure->TypeParameters) return 0;
  return r.structure->TypeParameters->size();
}

// `names` arrives holding the receiver's name and leaves with the parameters added, for
// `VerifyResults` to continue with. That is how a name is kept unique across receiver, parameters
// and results, so the call order matters.
Error VerifyParameters(const Function& f, std::set<std::string>& names, const Ref<Node>& self) {
  if (!f.Parameters) return nullptr;
  for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
    const auto& p = (*f.Parameters)[i];
    if (!p || p->Name.empty()) return NewInternalError(ErrMissingName, p);
    if (Error err = VerifyIdentifierName(p->Name)) return NewInternalError(err, p);
    if (!names.insert(p->Name).second) return NewInternalError(ErrRedeclaredNameOfFunctionVariable, self);
    // With a variadic first of two parameters, i + 1 is 1 and below 2, so it is refused; the last
    // parameter never meets this condition.
    if (i + 1 < f.Parameters->size() && p->Type && IsA<TypeVariadicParameter>(*p->Type)) {
      return NewInternalError(ErrInvalidVariadicParameterPosition, *f.Parameters);
    }
  }
  return nullptr;
}

Error VerifyResults(const Function& f, std::set<std::string>& names, const Ref<Node>& self) {
  if (!f.Returns) return nullptr;
  // No results must be written as an absent list, so that the two spellings of the same function
  // cannot both occur.
  if (f.Returns->empty()) return NewInternalError(ErrReturnsShouldBeNilIfEmpty, self);
  for (std::size_t i = 0; i < f.Returns->size(); ++i) {
    const auto& r = (*f.Returns)[i];
    bool named = r && !r->Name.empty();
    // Comparing each result with the one before is enough to make all of them named or all
    // unnamed: for a named result followed by an unnamed one, the mismatch shows at i = 1. A null
    // entry counts as unnamed.
    if (i > 0) {
      const auto& before = (*f.Returns)[i - 1];
      if (named != (before && !before->Name.empty())) return NewInternalError(ErrMixedReturnArguments, self);
    }
    if (!named) continue;
    if (Error err = VerifyIdentifierName(r->Name)) return NewInternalError(err, r);
    if (!names.insert(r->Name).second) return NewInternalError(ErrRedeclaredNameOfFunctionVariable, self);
  }
  return nullptr;
}

// Abstract functions and function types have no body, all others need one. The body checks run
// first, so a function type that has both a body and other modifiers is reported for its body.
Error VerifyModifiers(const Function& f, const Ref<Node>& self) {
  const Modifier& m = f.Modifier;
  if (m.IsAbstract() && m.IsStatic()) return NewInternalError(ErrModifierCantBeAbstractAndStatic, self);
  if (m.IsAbstract()) {
    if (f.Body) return NewInternalError(ErrMissingBodyOrAbstractModifier, self);
  } else if (f.Body && m.IsFunctionType()) {
    return NewInternalError(ErrFunctionTypeCantHaveBody, self);
  } else if (!f.Body && !m.IsFunctionType()) {
    return NewInternalError(ErrMissingBody, self);
  }
  // Equality demands that the function-type flag stands alone. This also catches an abstract
  // function type, which gets past the body checks above.
  if (m.IsFunctionType() && m != ModifierFunctionType) {
    return NewInternalError(ErrFunctionTypeCantHaveOtherModifiers, self);
  }
  if (m.IsInitializer() && (Present(f.Parameters) || Present(f.Returns))) {
    return NewInternalError(ErrInitializerCannotTakeArgumentOrReturn, self);
  }
  return nullptr;
}

Error VerifyThrows(Scope& scope, const Function& f, const Ref<Node>& self) {
  if (!f.Throws) return nullptr;
  if (f.Throws->empty()) return NewInternalError(ErrThrowsShouldBeNilIfEmpty, self);
  for (const auto& t : *f.Throws) {
    // Concreteness is tested before the name, so a thrown type parameter is reported as not
    // concrete even though it has a valid name.
    if (Error err = VerifyTypeIsConcrete(scope, t)) return err;
    std::string name = t ? t->TypeName() : "";
    if (name.empty()) return NewInternalError(ErrMissingName, t);
    if (Error err = VerifyIdentifierName(name)) return NewInternalError(err, t);
  }
  // Runs last, when each entry is known to have a usable name.
  return CheckForTypeNamedDuplicates(f.Throws);
}

}  // namespace

// The result is sorted and free of repeats, so it does not tell the position of a type parameter;
// null entries are left out.
std::set<std::string> TypeParameterNames(const Function& f) {
  std::set<std::string> names;
  if (f.TypeParameters) {
    for (const auto& p : *f.TypeParameters) {
      if (p) names.insert(p->Name);
    }
  }
  return names;
}

// Replaces the content while the node itself stays the same, so references already held to this
// function see the new content. A field added to `Function` must be copied here as well, or it
// keeps its old value.
void Function::Set(const Function& other) {
  CompactFileRange = other.CompactFileRange;
  Annotations = other.Annotations;
  Modifier = other.Modifier;
  Receiver = other.Receiver;
  Name = other.Name;
  TypeParameters = other.TypeParameters;
  Parameters = other.Parameters;
  Returns = other.Returns;
  Throws = other.Throws;
  Body = other.Body;
}

// Looking at the last parameter suffices, because `VerifyParameters` refuses a variadic anywhere
// else.
bool Function::HasVariadicParameter() const {
  return Present(Parameters) && Parameters->back() && Parameters->back()->Type &&
         IsA<TypeVariadicParameter>(*Parameters->back()->Type);
}

// Splits call arguments into those for the fixed parameters, the variadic's element type and the
// remaining ones. For parameters x and variadic ys with arguments a, b, c, n is 2, so the parts
// are [a] and [b, c]. Without a variadic parameter all parts are empty and there is no error, so
// callers tell that case by the null type.
std::tuple<List<Ref<ast::Expression>>, Ref<ast::Type>, List<Ref<ast::Expression>>, Error> Function::VariadicParameters(
    const List<Ref<ast::Expression>>& arguments) const {
  if (!HasVariadicParameter()) return {std::nullopt, nullptr, std::nullopt, nullptr};
  std::size_t n = Parameters->size();
  std::size_t given = arguments ? arguments->size() : 0;
  // A variadic parameter exists at this point, so n is at least 1 and the unsigned n - 1 cannot
  // wrap.
  if (given < n - 1) {
    return {std::nullopt, nullptr, std::nullopt, NewInternalError(ErrCallHasIncorrectAmountOfParameters, arguments)};
  }
  auto [element, err] = As<TypeVariadicParameter>(Parameters->back()->Type)->VariadicElementType();
  if (err) return {std::nullopt, nullptr, std::nullopt, err};
  List<Ref<ast::Expression>> fixed, rest;
  // With n above 1 and the count checked, at least one argument was given, so `arguments` is
  // present here. A part with nothing in it stays absent instead of becoming an empty list.
  if (n > 1) fixed.emplace(arguments->begin(), arguments->begin() + static_cast<std::ptrdiff_t>(n - 1));
  if (given > n - 1) rest.emplace(arguments->begin() + static_cast<std::ptrdiff_t>(n - 1), arguments->end());
  return {std::move(fixed), element, std::move(rest), nullptr};
}

std::pair<bool, Error> Function::IsASymbol(const Scope& scope) const {
  if (Modifier.IsVisibilityPrivate() || Modifier.IsAnnotation() || Modifier.IsImplicit() ||
      Modifier.IsInitializer() || Modifier.IsLocal()) {
    return {false, nullptr};
  }
  // Searching from the end splits off the last part only: "p/C//m" gives the class name "p/C". A
  // name without the separator belongs to no class and is a symbol once the modifiers allow it.
  auto member = Name.rfind("//");
  if (member == std::string::npos) return {true, nullptr};
  auto [t, err] = scope.GetType(Name.substr(0, member));
  if (err) return {false, err};
  auto [s, serr] = ResolveStruct(scope, t);
  if (serr) {
    // A class whose type is unsupported cannot be asked whether it is local, so its method counts
    // as a symbol; other errors go to the caller.
    if (ContainsError(serr, ErrUnsupportedType)) return {true, nullptr};
    return {false, serr};
  }
  return {!s->Modifier.IsLocal(), nullptr};
}

// Builds a new node without receiver, body or annotations and with the function-type modifier
// alone, the form `VerifyModifiers` asks of a function type. The parameter and result nodes are
// shared with this function, so changing one through the signature changes it here too.
TypeResult Function::ExpressionType(Scope& scope) {
  auto t = MakeNode<Function>();
  t->Modifier = ModifierFunctionType;
  t->Name = Name;
  t->TypeParameters = TypeParameters;
  t->Parameters = Parameters;
  t->Returns = Returns;
  t->Throws = Throws;
  return {t, nullptr};
}

// Either opens all levels or leaves the scope as it was, so a caller must pair `ScopeExit` only
// with a visit that succeeded.
Error Function::ScopeVisit(Scope& scope) {
  int64_t levelsAtEntry = scope.CurrentScopeLevel();
  std::size_t stackAtEntry = scope.Stack.size();
  bool called = false;
  // Restores from the depths measured at entry and not from what `Open` got done, so it fits a
  // failure at any step.
  auto undo = [&] {
    if (called && scope.Stack.size() > stackAtEntry) scope.Stack.resize(stackAtEntry);
    if (scope.CurrentScopeLevel() > levelsAtEntry) scope.PopToScopeLevel(levelsAtEntry);
  };
  Error err;
  // Helpers can also leave by exception; the scope is restored and the same exception passed on.
  try {
    err = Open(scope, *this, called);
  } catch (...) {
    undo();
    throw;
  }
  if (err) undo();
  return err;
}

void Function::ScopeExit(Scope& scope) {
  // The visit recorded where its levels begin: the exit closes exactly those, also
  // when a replacement changed the receiver or the parameters in between.
  if (!scope.Stack.empty() && scope.Stack.back().Function.raw() == this && scope.Stack.back().CallScopeLevel >= 0) {
    // Taken by value because `Return` drops the entry from the stack while its entry level is
    // still needed.
    StackEntry entry = scope.Stack.back();
    // Closes everything inside the call level, which `Return` then closes itself; the last step
    // removes the receiver levels. For the marks 4 and 1 the level goes to 4, 3 and 1.
    scope.PopToScopeLevel(entry.CallScopeLevel);
    scope.Return();
    scope.PopToScopeLevel(entry.ScopeLevelAtEntry);
    return;
  }
  // The inner levels close first, so that the names they bind cannot change what the
  // receiver's type resolves to.
  if (HasNamedResult(*this)) scope.Pop();
  if (Present(Parameters)) scope.Pop();
  // Must mirror the condition in `Open`, and runs while the receiver levels are still there for
  // the class to be resolved.
  if (TypeParameterCount(*this) > ReceiverContribution(scope, *this)) scope.Pop();
  scope.Return();
  // The count is taken once, before the first pop, since resolving the receiver's type may need
  // the very levels being closed.
  for (int i = ReceiverLevels(scope, *this); i > 0; --i) scope.Pop();
}

// Returns the first error found, so the order of the checks decides what is reported. `names`
// passes from receiver to parameters to results, and `scope` serves only to check the thrown
// types.
Error Function::Verify(Scope& scope) {
  Ref<Node> self = Self(*this);
  if (Annotations && Annotations->empty()) return NewInternalError(ErrAnnotationsShouldBeNilIfEmpty, self);
  if (Error err = Modifier.Verify()) return err;
  std::set<std::string> names;
  // A receiver may lack a name but not a type.
  if (Receiver) {
    if (!Receiver->Type) return NewInternalError(ErrMissingType, self);
    if (!Receiver->Name.empty()) names.insert(Receiver->Name);
  }
  if (TypeParameters && TypeParameters->empty()) return NewInternalError(ErrTypeParametersShouldBeNilIfEmpty, self);
  if (Parameters && Parameters->empty()) return NewInternalError(ErrParametersShouldBeNilIfEmpty, self);
  if (Error err = VerifyParameters(*this, names, self)) return err;
  if (Error err = VerifyResults(*this, names, self)) return err;
  if (Error err = VerifyModifiers(*this, self)) return err;
  if (Error err = VerifyThrows(scope, *this, self)) return err;
  // Without results a body may simply end, so the analysis is run only where a value has to be
  // returned; its error is wrapped to name the function.
  if (Body && Present(Returns)) {
    if (Error err = VerifyNoMissingReturn(Body)) return NewInternalError(err, self);
  }
  return VerifyExpressionIsNotVariable(self);
}

}  // namespace kelvatrix::model::ast
