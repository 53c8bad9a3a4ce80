// The types whose declarations a symbol's exploration touches, with the types they
// depend on through fields, type arguments, bound type parameters and parents.

#include <algorithm>
#include <set>

#include "model/ast/naming.h"
#include "model/ast/traverse.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/symbol.h"

namespace kelvatrix::model {

namespace {

using ast::Ref;
using ast::Type;

// Shared by Base for generic instances and by Dependent for members, so both resolve types under
// the same rules.
constexpr uint32_t kMemberOptions = ast::resolveOptionUnwrapTypeVariadicParameter |
                                    ast::resolveOptionTypeReferenceForTypeStruct |
                                    ast::resolveOptionTypeReferenceForTypeEnum |
                                    ast::resolveOptionTypeReferenceForTypeAlias;

// Chains of aliases and references, and nesting of dependencies, deeper than this
// come only from broken trees; they end in an error instead of a stack overflow.
constexpr int kMaxDepth = ast::kMaxResolveChain;

Error TooDeep(const Ref<Type>& t) {
  return NewInternalError(ErrUnsupportedCyclicTypeDependency, Ref<ast::Node>(t));
}

Error UnknownKind(const Ref<Type>& t) { return NewInternalError(ErrUnknownTypeKind, Ref<ast::Node>(t)); }

bool IsStringPrimitive(const Ref<Type>& t) {
  auto p = ast::As<ast::TypePrimitive>(t);
  return p && p->Kind == "string";
}

// The name by which a type is gathered.
std::string DependencyIdentifier(const Ref<Type>& t) {
  // The specific forms are tested before the general one. A string primitive and a generic
  // instance need their full text as a name, since the type name alone would not tell Box of p/A
  // from Box of p/B.
  if (IsStringPrimitive(t)) return t->String();
  // A generic instance is told apart by its arguments too.
  if (auto g = ast::As<ast::TypeGenericInstance>(t)) return g->String();
  if (t && t->IsFamily(ast::Family::TypeNamed)) return t->TypeName();
  // Any other type ends in a panic and not in an error, so callers pass only what Base returned or
  // what they have tested themselves.
  PanicWithError(NewInternalError(ErrUnsupportedType, Ref<ast::Node>(t)));
}

// Gathers types depth first. Dependencies reduces a type with Base, records it and asks
// AddDependencies for its direct dependencies, which Record writes into the map and a list; it
// then descends into that list. Visit is the entry for nodes met while walking a function. All of
// them share the scope, the map and the set of names already taken.
struct Gatherer {
  ast::Scope& scope;
  TypeDependencyMap& map;
  // Names already recorded. A name goes in before its dependencies are followed, which ends cycles
  // such as two classes with fields of each other's type.
  std::set<std::string> added;

  // Strips aliases, arrays, pointers, variadic parameters and references down to the type that
  // carries declarations: a pointer to an array of p/A ends at the class p/A. There are three
  // outcomes: a type, an error, or neither, which means that the type adds nothing and callers
  // must skip it.
  std::pair<Ref<Type>, Error> Base(const Ref<Type>& t, int depth = 0) {
    if (depth > kMaxDepth) return {nullptr, TooDeep(t)};
    if (!t) return {nullptr, UnknownKind(t)};
    switch (t->KindOf()) {
      case ast::NodeKind::TypeAlias: return Base(ast::As<ast::TypeAlias>(t)->Type, depth + 1);
      case ast::NodeKind::TypeArray: return Base(ast::As<ast::TypeArray>(t)->Type, depth + 1);
      case ast::NodeKind::TypePointer: return Base(ast::As<ast::TypePointer>(t)->Type, depth + 1);
      case ast::NodeKind::TypeVariadicParameter: return Base(ast::As<ast::TypeVariadicParameter>(t)->Type, depth + 1);
      case ast::NodeKind::TypeEnum: return {t, nullptr};
      case ast::NodeKind::TypeStruct: {
        auto s = ast::As<ast::TypeStruct>(t);
        // Interfaces add nothing, and so nothing is gathered through their members either.
        if (s->Modifier.Has(ast::ModifierInterface)) return {nullptr, nullptr};
        return {t, nullptr};
      }
      case ast::NodeKind::TypeGenericInstance: {
        auto [r, err] = ast::resolve(scope, t, kMemberOptions);
        if (err) return {nullptr, err};
        // Resolving may in principle answer with another kind of type, and the code after this
        // relies on an instance, so both results are checked.
        if (!ast::As<ast::TypeGenericInstance>(r)) {
          return {nullptr, NewInternalError(ErrNotATypeGenericInstance, Ref<ast::Node>(r))};
        }
        // A field or parent `ArrayList<E>` of an instance whose E the scope binds is
        // the instance of that argument; a parameter bound nowhere stays.
        auto [bound, berr] = ast::resolveNested(scope, r, ast::kNestedAsReferences | ast::resolveOptionAllowUnresolved);
        if (berr) return {nullptr, berr};
        if (!ast::As<ast::TypeGenericInstance>(bound)) {
          return {nullptr, NewInternalError(ErrNotATypeGenericInstance, Ref<ast::Node>(bound))};
        }
        return {bound, nullptr};
      }
      case ast::NodeKind::TypeReference: {
        // A name the scope does not know is an error. A known one is reduced further, since it may
        // stand for an alias or another reference.
        auto [found, err] = scope.GetType(ast::As<ast::TypeReference>(t)->Name);
        if (err) return {nullptr, err};
        return Base(found, depth + 1);
      }
      case ast::NodeKind::TypePrimitive:
        // Strings are the only primitives that are gathered.
        if (IsStringPrimitive(t)) return {t, nullptr};
        return {nullptr, nullptr};
      case ast::NodeKind::TypeMap:
      case ast::NodeKind::TypeGenericParameter:
      case ast::NodeKind::TypeUnsupported:
      case ast::NodeKind::TypeWildcard: return {nullptr, nullptr};
      default: return {nullptr, UnknownKind(t)};
    }
  }

  // The type parameter of `owner` that `member` (behind pointers) names, which the
  // scope does not bind.
  static Ref<ast::TypeGenericParameter> UnboundParameterOf(const ast::TypeStruct* owner, Ref<Type> member) {
    // Without an owner there are no parameters to match, and the caller keeps its original error.
    if (!owner) return nullptr;
    while (auto pointer = ast::As<ast::TypePointer>(member)) member = pointer->Type;
    auto reference = ast::As<ast::TypeReference>(member);
    if (!reference) return nullptr;
    // Parameters are matched by name only, and a class without a parameter list is treated as
    // having an empty one.
    for (const auto& parameter : owner->TypeParameters.value_or(std::vector<Ref<ast::TypeGenericParameter>>{})) {
      if (parameter && parameter->Name == reference->Name) return parameter;
    }
    return nullptr;
  }

  // `owner`: the class whose field this is, whose type parameters may be unbound here
  // (a static method of a generic class, called without an instance of it).
  std::pair<Ref<Type>, Error> Dependent(const Ref<Type>& member, int depth = 0, const ast::TypeStruct* owner = nullptr) {
    // Finds the type that a field contributes, reaching through arrays, pointers and variadic
    // parameters to the element. Like Base, it returns neither type nor error when there is
    // nothing to depend on, as for an integer field.
    if (depth > kMaxDepth) return {nullptr, TooDeep(member)};
    if (!member) return {nullptr, UnknownKind(member)};
    auto [t, err] = ast::resolve(scope, member, kMemberOptions);
    if (err) {
      // A failed lookup is forgiven only if the member names a type parameter of its class. The
      // parameter's bound then stands in: a field of type T in a class with T extends p/A depends
      // on p/A, and a T without a bound depends on nothing.
      if (auto parameter = UnboundParameterOf(owner, member)) {
        if (!parameter->Extends) return {nullptr, nullptr};
        // The owner is not passed on, so a bound that cannot be resolved is an error and is not
        // forgiven a second time.
        return Dependent(parameter->Extends, depth + 1);
      }
      return {nullptr, err};
    }
    if (!t) return {nullptr, UnknownKind(t)};
    switch (t->KindOf()) {
      case ast::NodeKind::TypeGenericInstance:
        // An instance whose generic class has no model adds nothing, just like the unsupported
        // type itself.
        if (auto base = ast::As<ast::TypeGenericInstance>(t)->Type; base && ast::IsA<ast::TypeUnsupported>(*base)) {
          return {nullptr, nullptr};
        }
        return {t, nullptr};
      case ast::NodeKind::TypeAlias:
      case ast::NodeKind::TypeEnum:
      case ast::NodeKind::TypeStruct:
      case ast::NodeKind::TypeUnion: return {t, nullptr};
      // The owner travels along here, so an array of an unbound T falls back to the bound as a
      // plain T does.
      case ast::NodeKind::TypeArray: return Dependent(ast::As<ast::TypeArray>(t)->Type, depth + 1, owner);
      case ast::NodeKind::TypeVariadicParameter:
        return Dependent(ast::As<ast::TypeVariadicParameter>(t)->Type, depth + 1, owner);
      case ast::NodeKind::TypePointer: return Dependent(ast::As<ast::TypePointer>(t)->Type, depth + 1, owner);
      case ast::NodeKind::TypeGenericParameter: {
        // An unbounded parameter depends on nothing.
        auto p = ast::As<ast::TypeGenericParameter>(t);
        if (!p->Extends) return {nullptr, nullptr};
        return Dependent(p->Extends, depth + 1);
      }
      case ast::NodeKind::TypeReference: {
        // Resolving can leave a reference in place; it is looked up here, with the same fallback
        // for unbound parameters as above.
        auto [found, lookupErr] = scope.GetType(ast::As<ast::TypeReference>(t)->Name);
        if (lookupErr) {
          if (auto parameter = UnboundParameterOf(owner, t)) {
            if (!parameter->Extends) return {nullptr, nullptr};
            return Dependent(parameter->Extends, depth + 1);
          }
          // Keeps the lookup's own error beside the one that names the unresolved type.
          return {nullptr, NewCompoundError(ErrUnresolvedType, Ref<ast::Node>(t), lookupErr)};
        }
        return Dependent(found, depth + 1);
      }
      case ast::NodeKind::TypePrimitive:
        if (IsStringPrimitive(t)) return {t, nullptr};
        return {nullptr, nullptr};
      // A type without model (a JDK class the library lacks) brings no declarations;
      // what touches it is refused where it is translated.
      case ast::NodeKind::TypeUnsupported:
      case ast::NodeKind::TypeWildcard: return {nullptr, nullptr};
      default: return {nullptr, UnknownKind(t)};
    }
  }

  // Adds the edge from owner to t and queues t's base type for the descent. The owner must be a
  // type that DependencyIdentifier can name.
  Error Record(const Ref<Type>& owner, const Ref<Type>& t, std::vector<Ref<Type>>& list) {
    auto [base, err] = Base(t);
    // With neither base nor error this returns null, so a type that adds nothing is passed over
    // quietly.
    if (err || !base) return err;
    std::string id = DependencyIdentifier(base);
    std::string ownerID = DependencyIdentifier(owner);
    // A type is not its own dependency: a field of type p/B inside p/B leaves no edge and no list
    // entry.
    if (id == ownerID) return nullptr;
    map.dependencies[ownerID].insert(id);
    // The list may hold the same type twice, once for each field that uses it; Dependencies skips
    // the repeats.
    list.push_back(base);
    return nullptr;
  }

  // Records the direct dependencies of t, which must not be null. The edges belong to givenOwner
  // if there is one: the fields of a generic class are then filed under the name of the instance
  // being visited and not under the bare class.
  Error AddDependencies(std::vector<Ref<Type>>& list, const Ref<Type>& givenOwner, const Ref<Type>& t, int depth) {
    if (depth > kMaxDepth) return TooDeep(t);
    Ref<Type> owner = givenOwner ? givenOwner : t;
    if (t->IsFamily(ast::Family::DeclarationComposed)) {
      // Field types are collected first and examined afterwards, because the callback has no way
      // to return an error.
      std::vector<Ref<Type>> fieldTypes;
      t->IterateDeclarations([&](const Ref<ast::Declaration>& d) {
        auto v = ast::As<ast::Variable>(d);
        // Methods and other declarations are not variables and drop out here, as do static fields.
        if (v && !v->Modifier.Has(ast::ModifierStatic)) fieldTypes.push_back(v->Type);
      });
      for (const Ref<Type>& field : fieldTypes) {
        // The class is passed as owner so that its own unbound type parameters can fall back to
        // their bounds. For a composed type that is not a struct the pointer is null and there is
        // no fallback.
        auto [dependent, err] = Dependent(field, 0, ast::As<ast::TypeStruct>(t).get());
        if (err) return err;
        if (!dependent) continue;
        if (Error e = Record(owner, dependent, list)) return e;
      }
    }
    if (auto g = ast::As<ast::TypeGenericInstance>(t)) {
      // The generic class contributes its fields, parameters and parents under the instance's
      // name, followed by the type arguments themselves.
      if (g->Type) {
        auto [base, err] = Base(g->Type);
        if (err) return err;
        if (base) {
          if (Error e = AddDependencies(list, owner, base, depth + 1)) return e;
        }
      }
      if (g->TypeArguments) {
        for (const auto& argument : *g->TypeArguments) {
          if (Error e = Record(owner, argument, list)) return e;
        }
      }
    }
    if (auto s = ast::As<ast::TypeStruct>(t)) {
      if (s->TypeParameters) {
        for (const auto& parameter : *s->TypeParameters) {
          // Get yields nothing for a name that is not bound, and the first such parameter ends the
          // loop.
          if (!parameter) break;
          Ref<ast::Node> bound = scope.Get(parameter->Name);
          if (!bound) break;
          auto boundType = ast::As<Type>(bound);
          // A parameter's name can be bound to a node that is no type, which is reported instead
          // of being skipped.
          if (!boundType) return NewInternalError(ErrNotAType, bound);
          if (Error e = Record(owner, boundType, list)) return e;
        }
      }
      if (s->Inherits) {
        // Parents count as dependencies in the same way as fields, and interface parents fall away
        // in Base.
        for (const auto& parent : *s->Inherits) {
          if (Error e = Record(owner, parent, list)) return e;
        }
      }
    }
    return nullptr;
  }

  // Records t and everything reachable from it. A type that is already known, or that adds
  // nothing, returns without an error and without a change.
  Error Dependencies(const Ref<Type>& t, int depth = 0) {
    if (depth > kMaxDepth) return TooDeep(t);
    auto [base, err] = Base(t);
    if (err || !base) return err;
    std::string id = DependencyIdentifier(base);
    // Inserting before the descent is what makes recursion end: when p/A leads back to p/B, p/B is
    // already in the set.
    if (!added.insert(id).second) return nullptr;
    map.types[id] = base;
    // Creates an empty entry, so a type without dependencies still has a key in the map.
    map.dependencies[id];
    auto g = ast::As<ast::TypeGenericInstance>(base);
    // Taken before the instance opens its scope, so that the guard below knows which level to
    // return to.
    int64_t levels = scope.CurrentScopeLevel();
    if (g) {
      if (Error e = g->ScopeVisit(scope)) return e;
    }
    // Closes the instance's scope on every way out below, including the error returns. For a type
    // that is not an instance it does nothing.
    struct Exit {
      ast::Scope& scope;
      ast::Ref<ast::TypeGenericInstance> g;
      int64_t levels;
      ~Exit() {
        if (g) {
          g->ScopeExit(scope);
          ast::EnsureScopeLevel(scope, levels, {}, false);
        }
      }
    } exit{scope, g, levels};
    std::vector<Ref<Type>> list;
    if (Error e = AddDependencies(list, nullptr, base, 0)) return e;
    // The descent runs while the instance's scope is still open, so its parameter bindings are
    // visible to the dependencies as well.
    for (const Ref<Type>& dependency : list) {
      if (added.count(DependencyIdentifier(dependency)) != 0) continue;
      if (Error e = Dependencies(dependency, depth + 1)) return e;
    }
    return nullptr;
  }

  // What an identifier stands for, as far as types go.
  Ref<ast::Node> Denoted(const ast::Identifier& id) {
    Ref<ast::Node> found = scope.Get(id.Name);
    if (!found) return nullptr;
    if (auto f = ast::As<ast::Function>(found)) {
      // A function stands for the type that its name is filed under: package p and root T are
      // looked up as p/T, and without a package the root is looked up alone.
      auto [package, root] = ast::SymbolPackageAndRootTypeName(f->Name);
      return scope.Get(package.empty() ? root : package + "/" + root);
    }
    if (auto v = ast::As<ast::Variable>(found)) return v->Type;
    return found;
  }

  // Called for each node of the walk. Identifiers are first replaced by what they denote, and only
  // types go further. The flag is false once a type has been dealt with or has failed, and true
  // where there was nothing to gather from the node.
  ast::WalkAnswer Visit(ast::Node& node) {
    Ref<ast::Node> n = Ref<ast::Node>::FromNode(&node);
    if (auto id = ast::As<ast::Identifier>(n)) {
      n = Denoted(*id);
      if (!n) return {true, nullptr};
    }
    auto t = ast::As<Type>(n);
    if (!t) return {true, nullptr};
    auto [resolved, err] =
        ast::resolve(scope, t, ast::resolveOptionUnwrapTypePointer | ast::resolveOptionUnwrapTypeVariadicParameter);
    if (err) return {false, err};
    // A type parameter that is still open after resolving names no declaration.
    if (!resolved || ast::As<ast::TypeGenericParameter>(resolved)) return {true, nullptr};
    // This test also guards the call below, since DependencyIdentifier panics on types that are
    // neither named nor strings.
    if (resolved->IsFamily(ast::Family::TypeNamed) || IsStringPrimitive(resolved)) {
      if (added.count(DependencyIdentifier(resolved)) == 0) return {false, Dependencies(resolved)};
      return {false, nullptr};
    }
    if (ast::As<ast::TypePrimitive>(resolved)) return {false, nullptr};
    return {true, nullptr};
  }
};

// Initializer functions of composed declarations, outer declarations first.
void CollectInitializers(const Ref<ast::Declaration>& d, std::vector<Ref<ast::Function>>& out, int depth) {
  // Nesting beyond the limit is cut off without an error, and null declarations are passed over.
  if (!d || !d->IsFamily(ast::Family::DeclarationComposed) || depth > ast::kMaxTraversalDepth) return;
  std::vector<Ref<ast::Declaration>> composed;
  d->IterateDeclarations([&](const Ref<ast::Declaration>& member) {
    auto f = ast::As<ast::Function>(member);
    // Initializers are recognized by the suffix of their name. Those directly in d are added now,
    // while nested declarations wait until the iteration is over: for a package with its own
    // initializer and a class with another, the package's comes first.
    if (f && f->Name.ends_with("@@init")) out.push_back(f);
    if (member && member->IsFamily(ast::Family::DeclarationComposed)) composed.push_back(member);
  });
  for (const auto& member : composed) CollectInitializers(member, out, depth + 1);
}

}  // namespace

std::pair<TypeDependencyMap, Error> TypeDependencies(ast::Scope& scope, const Ref<Type>& type) {
  TypeDependencyMap map;
  Gatherer g{scope, map, {}};
  Error err = g.Dependencies(type);
  // The gatherer holds a reference to the map, so the map is moved out only after the gathering
  // has ended. On an error it may be partly filled, so check the error first.
  return {std::move(map), err};
}

std::vector<Ref<Type>> SortedTypeDeclarationsByTypeID(const TypeDependencyMap& map) {
  std::vector<Ref<Type>> out;
  for (const auto& [id, t] : map.types) out.push_back(t);  // the map is ordered by name
  return out;
}

// Walks the initializers of all packages first and then the symbol's own function, if it has one.
std::pair<std::vector<Ref<Type>>, Error> Symbol::SortedTypeDeclarations(ast::Scope& scope) const {
  std::vector<Ref<ast::Function>> functions;
  for (const auto& [path, package] : Packages) CollectInitializers(package, functions, 0);
  if (Function) functions.push_back(Function);
  TypeDependencyMap map;
  // One gatherer serves all the walks, so a type met in several functions is recorded and followed
  // once.
  Gatherer g{scope, map, {}};
  for (const auto& f : functions) {
    // The walk and the gatherer use the same scope, which lets Visit resolve names with the
    // bindings that hold at the current node. The first error drops everything gathered so far.
    Error err = f->Walk(&scope, false, [&](ast::Scope*, ast::Node& n) { return g.Visit(n); });
    if (err) return {{}, err};
  }
  return {SortedTypeDeclarationsByTypeID(map), nullptr};
}

}  // namespace kelvatrix::model
