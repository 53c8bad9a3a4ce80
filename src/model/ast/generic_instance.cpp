// Generic instances: the binding of a class's type parameters to an instance's
// arguments while the instance's scope is open, and the instance's name, checks,
// member queries and compatibility.

#include "model/ast/generic_instance.h"

#include "model/ast/member_cache.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {

// Opens and closes the scope levels under which a generic class's type parameters have a meaning,
// and answers questions about an instance by resolving its Type to the class. ScopeVisit pushes a
// level, then binds the arguments of a normal instance or the bounds of a raw one; on failure it
// puts the scope back itself. After a successful visit ScopeExit must follow with IsRaw unchanged,
// because that flag decides how many levels come off. Queries without an error result panic when
// the class cannot be resolved, while the others hand the error back.
Ref<Node> Self(const TypeGenericInstance& g) { return Ref<Node>::FromNode(const_cast<TypeGenericInstance*>(&g)); }

// Binds `name` in the innermost level, replacing an entry there (a type parameter
// without a bound is bound to no node, so the test is for the name, not the node).
void Rebind(Scope& scope, const std::string& name, const Ref<Node>& node) {
  if (scope.Scopes.back().Read().Entries.contains(name)) scope.UnsafeRemoveLocal(name);
  scope.Add(name, node);
}

// A raw use: the class's type parameters stand for their bounds.
Error OpenRaw(Scope& scope, const TypeGenericInstance& g) {
  auto [s, err] = ResolveStruct(scope, g.Type);
  if (err) return err;
  if (Error e = s->ScopeVisit(scope)) return e;
  // The push comes before the parameter check, so a class without parameters gets this level too
  // and ScopeExit can pop it in both cases.
  scope.Push();
  if (!s->TypeParameters) return nullptr;
  for (const auto& p : *s->TypeParameters) {
    if (!p) continue;
    Ref<Type> bound;
    if (p->Extends) {
      // Bounds are resolved in declaration order while this level fills, so a bound that names an
      // earlier parameter meets that parameter's new binding.
      auto [b, berr] = Resolve(scope, p->Extends);
      if (berr) return berr;
      bound = b;
    }
    Rebind(scope, p->Name, bound);
  }
  return nullptr;
}

// An instance of an unsupported type passes Verify but gives an error here, since the queries need
// a TypeStruct.
std::pair<Ref<TypeStruct>, Error> Class(const Scope& scope, const TypeGenericInstance& g) {
  auto [r, err] = ResolveReferences(scope, g.Type);
  if (err) return {nullptr, err};
  auto s = As<TypeStruct>(r);
  if (!s) return {nullptr, NewInternalError(ErrUnsupportedType, Self(g))};
  return {s, nullptr};
}

// The class for the queries without an error result: a failure is a programming error.
Ref<TypeStruct> ClassOrCrash(const Scope& scope, const TypeGenericInstance& g) {
  auto [s, err] = Class(scope, g);
  if (err) PanicWithError(err);
  return s;
}

bool NamedAs(const Ref<Type>& t, std::string_view name) {
  return t && t->IsFamily(Family::TypeNamed) && t->TypeName() == name;
}

}  // namespace

void writeUniqueNameForType(std::string& b, const Ref<Type>& t) {
  if (!t) PanicWithError(NewInternalError(ErrUnsupportedType, t));
  if (auto a = As<TypeArray>(t)) {
    b += "array(";
    writeUniqueNameForType(b, a->IndexType);
    b += ", ";
    writeUniqueNameForType(b, a->Type);
    // The size keeps arrays of different lengths apart: a static one of 4 elements ends in ", 4)",
    // one that is not static just in ")".
    if (a->IsStatic()) b += ", " + std::to_string(a->Size);
    b += ")";
    return;
  }
  if (IsA<TypePrimitive>(*t)) {
    b += t->String();
    return;
  }
  if (auto w = As<TypeWildcard>(t)) {
    // Both parts may be set. The space after the ancestor part separates them and stays in the
    // name when no descendant part follows.
    if (w->AncestorOf) {
      b += "ancestor of ";
      writeUniqueNameForType(b, w->AncestorOf);
      b += " ";
    }
    if (w->DescendantOf) {
      b += "descendant of ";
      writeUniqueNameForType(b, w->DescendantOf);
    }
    return;
  }
  // A nested generic instance arrives here too, and its TypeName comes back into this function for
  // its own arguments.
  if (t->IsFamily(Family::TypeNamed)) {
    b += t->TypeName();
    return;
  }
  PanicWithError(NewInternalError(ErrUnsupportedType, t));
}

Ref<TypeNamed> TypeGenericInstance::TypeGeneric() const { return As<TypeNamed>(Type); }

// The name is built from the nodes alone, without a scope and without regard to IsRaw, so a raw
// instance that carries arguments is named like a normal one.
std::string TypeGenericInstance::TypeName() const {
  if (!Type || !Type->IsFamily(Family::TypeNamed)) PanicWithError(NewInternalError(ErrNotATypeNamed, Self(*this)));
  std::string b = Type->TypeName();
  b += "<";
  if (TypeArguments) {
    for (std::size_t i = 0; i < TypeArguments->size(); ++i) {
      if (i > 0) b += ",";
      writeUniqueNameForType(b, (*TypeArguments)[i]);
    }
  }
  b += ">";
  return b;
}

Error TypeGenericInstance::Verify(Scope& scope) {
  Ref<Node> self = Self(*this);
  if (!Type) return NewInternalError(ErrMissingType, self);
  if (!TypeArguments || TypeArguments->empty()) return NewInternalError(ErrMissingTypeParameters, self);
  if (!IsA<TypeReference>(*Type) && !IsA<TypeUnsupported>(*Type)) {
    return NewInternalError(ErrNotATypeReferenceNorTypeUnsupported, self);
  }
  auto [r, err] = ResolveReferences(scope, Type);
  if (err) return NewInternalError(err, self);
  if (!r || !r->IsFamily(Family::TypeNamed)) return NewInternalError(ErrNotATypeNamed, r);
  if (auto s = As<TypeStruct>(r)) {
    // A class without a parameter list counts as 0, so one argument on it is a mismatch. For an
    // unsupported type the count is not checked.
    std::size_t params = s->TypeParameters ? s->TypeParameters->size() : 0;
    if (params != TypeArguments->size()) return NewInternalError(ErrCallHasIncorrectAmountOfParameters, self);
  } else if (!IsA<TypeUnsupported>(*r)) {
    return NewInternalError(ErrUnsupportedType, r);
  }
  for (const auto& a : *TypeArguments) {
    // One pointer is looked through, so a pointer to a class passes, while primitives and maps are
    // refused.
    auto [ra, aerr] = ResolveReferencesAndOnePointer(scope, a);
    if (aerr) return NewInternalError(aerr, self);
    if (!ra || !(IsA<TypeArray>(*ra) || ra->IsFamily(Family::TypeNamed) || IsA<TypeWildcard>(*ra))) {
      return NewInternalError(ErrUnsupportedType, ra);
    }
  }
  return nullptr;
}

// Binds into the innermost level and opens none, so the caller must have pushed one. For an
// unsupported type this succeeds with nothing bound.
Error TypeGenericInstance::AddTypeParametersToScope(Scope& scope) const {
  if (Type && IsA<TypeUnsupported>(*Type)) return nullptr;
  auto [r, err] = ResolveReferences(scope, Type);
  if (err) return err;
  auto s = As<TypeStruct>(r);
  if (!s) return NewInternalError(ErrNotATypeStruct, r);
  // Arguments are resolved before the first binding so that they keep their meaning outside the
  // instance. With K and V already in scope, binding p/Pair<V, K> one at a time would set K first
  // and then read the second argument as that new K.
  std::vector<Ref<ast::Type>> arguments;
  if (TypeArguments) {
    for (const auto& a : *TypeArguments) {
      auto [t, terr] = Resolve(scope, a);
      if (terr) return terr;
      arguments.push_back(t);
    }
  }
  if (!s->TypeParameters) return nullptr;
  // Parameters without an argument (an instance that verification refuses) stay
  // unbound.
  for (std::size_t i = 0; i < s->TypeParameters->size() && i < arguments.size(); ++i) {
    const auto& p = (*s->TypeParameters)[i];
    if (p) Rebind(scope, p->Name, arguments[i]);
  }
  return nullptr;
}

Error TypeGenericInstance::ScopeVisit(Scope& scope) {
  // A raw visit can fail with differing numbers of levels open, so the undo returns to a recorded
  // level instead of popping a fixed count.
  int64_t atEntry = scope.CurrentScopeLevel();
  scope.Push();
  Error err;
  try {
    err = IsRaw ? OpenRaw(scope, *this) : AddTypeParametersToScope(scope);
  } catch (...) {
    scope.PopToScopeLevel(atEntry);
    throw;
  }
  if (err) scope.PopToScopeLevel(atEntry);
  return err;
}

void TypeGenericInstance::ScopeExit(Scope& scope) {
  if (!IsRaw) {
    scope.Pop();
    return;
  }
  // The bound level goes first, so that the bounds cannot hide the class's name.
  scope.Pop();
  // The class is looked up again, so Type must still resolve to the class that the visit opened.
  auto [s, err] = ResolveStruct(scope, Type);
  if (err) PanicWithError(err);
  s->ScopeExit(scope);
  scope.Pop();
}

// This query and the next five go straight to the class; the instance's TypeArguments are not read
// for them.
std::vector<Ref<ast::Function>> TypeGenericInstance::Functions(const Scope& scope) const {
  return ClassOrCrash(scope, *this)->Functions(scope);
}
std::vector<Ref<ast::Function>> TypeGenericInstance::FunctionsByName(const Scope& scope,
                                                                     std::string_view name) const {
  return ClassOrCrash(scope, *this)->FunctionsByName(scope, name);
}
std::vector<Ref<ast::Function>> TypeGenericInstance::Methods(const Scope& scope) const {
  return ClassOrCrash(scope, *this)->Methods(scope);
}
std::vector<Ref<ast::Function>> TypeGenericInstance::MethodsByName(const Scope& scope, std::string_view name) const {
  return ClassOrCrash(scope, *this)->MethodsByName(scope, name);
}
std::vector<Ref<ast::Function>> TypeGenericInstance::MethodsAbstract(const Scope& scope) const {
  return ClassOrCrash(scope, *this)->MethodsAbstract(scope);
}
std::vector<Ref<ast::Function>> TypeGenericInstance::MethodsImplemented(const Scope& scope) const {
  return ClassOrCrash(scope, *this)->MethodsImplemented(scope);
}
std::pair<std::vector<Ref<ast::Function>>, Error> TypeGenericInstance::FunctionsWithInherited(
    const Scope& scope) const {
  // The instance itself is passed on, not its class, so the lookup still has the type arguments at
  // hand.
  return FunctionsWithInheritedOf(scope, Self(*this));
}
std::pair<std::vector<Ref<ast::Function>>, Error> TypeGenericInstance::MethodsWithInherited(const Scope& scope) const {
  return MethodsWithInheritedOf(scope, Self(*this));
}
std::pair<std::vector<Ref<ast::Function>>, Error> TypeGenericInstance::MethodsAbstractWithInherited(
    const Scope& scope) const {
  return MethodsAbstractWithInheritedOf(scope, Self(*this));
}
std::pair<std::vector<Ref<ast::Function>>, Error> TypeGenericInstance::MethodsImplementedWithInherited(
    const Scope& scope) const {
  return MethodsImplementedWithInheritedOf(scope, Self(*this));
}

std::pair<bool, Error> TypeGenericInstance::IsCompatibleType(const Scope& scope, const Ref<ast::Type>& t) const {
  auto [r, err] = ResolveReferencesAndPointers(scope, t);
  if (err) return {false, err};
  if (Compare(r.raw()) == 0) return {true, nullptr};
  auto o = As<TypeGenericInstance>(r);
  if (!o) return {false, nullptr};
  if (CompareNodes(Type.raw(), o->Type.raw()) != 0) {
    // A list variable takes an array list, not the other way round.
    if (!NamedAs(Type, "java/util/ArrayList") || !NamedAs(o->Type, "java/util/List")) return {false, nullptr};
  }
  std::size_t na = TypeArguments ? TypeArguments->size() : 0;
  std::size_t nb = o->TypeArguments ? o->TypeArguments->size() : 0;
  if (na != nb) return {false, nullptr};
  for (std::size_t i = 0; i < na; ++i) {
    const auto& a = (*TypeArguments)[i];
    const auto& b = (*o->TypeArguments)[i];
    if (CompareNodes(a.raw(), b.raw()) == 0) continue;
    auto [ra, aerr] = ResolveWithPointers(scope, a);
    if (aerr) return {false, aerr};
    if (!ra) return {false, nullptr};
    // Unequal arguments do not fit by default, even when one class inherits from the other. A
    // generic instance or a wildcard on this side may still accept the other argument.
    std::pair<bool, Error> fits{false, nullptr};
    if (auto ga = As<TypeGenericInstance>(ra)) {
      // The list rule therefore holds at depth too: p/Box<java/util/ArrayList<java/lang/String>>
      // fits p/Box<java/util/List<java/lang/String>>.
      fits = ga->IsCompatibleType(scope, b);
    } else if (auto w = As<TypeWildcard>(ra)) {
      fits = ast::IsCompatibleType(scope, w, b);  // the wildcard's own test
    }
    if (fits.second || !fits.first) return fits;
  }
  return {true, nullptr};
}

}  // namespace kelvatrix::model::ast
