/*
 * Turns references by name into the declarations a scope binds them to, in two ways. Outer
 * resolution loops along the top of a type through references and, as the options allow, aliases,
 * pointers and variadic parameters, until it meets a node it may not open. Nested resolution
 * recurses through a type and rebuilds the wrappers on the way, so the given nodes stay as they
 * are. The named functions below are mostly fixed option sets over these two, and the class and
 * generic instance lookups combine them with further steps. Both ways are bounded by
 * kMaxResolveChain, so a broken tree ends in an error and not in an endless walk.
 */
#include "model/ast/type_resolve.h"

#include <map>
#include <string>

#include "model/ast/traverse.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {

bool Has(uint32_t options, uint32_t o) { return (options & o) != 0; }

Error CyclicChain(const Ref<Type>& typ) { return NewInternalError(ErrUnsupportedCyclicTypeDependency, typ); }

// Moves `typ` one link at a time and stops at the first node the options do not let it open. For a
// reference to an alias of a pointer to a class, no options give the alias, unwrapping aliases
// gives the pointer, and unwrapping pointers as well gives the class.
TypeResult ResolveOuter(const Scope& scope, Ref<Type> typ, uint32_t options) {
  Ref<Type> start = typ;
  // Each step follows one link; a chain longer than the bound is a cycle.
  for (int steps = 0; steps < kMaxResolveChain; ++steps) {
    // An absent type, given or met behind a link, is an answer and not an error, so callers must
    // be ready for null.
    if (!typ) return {nullptr, nullptr};
    switch (typ->KindOf()) {
      case NodeKind::TypeAlias:
        if (!Has(options, resolveOptionUnwrapTypeAlias)) return {typ, nullptr};
        typ = As<TypeAlias>(typ)->Type;
        break;
      case NodeKind::TypePointer:
        if (!Has(options, resolveOptionUnwrapTypePointer)) return {typ, nullptr};
        typ = As<TypePointer>(typ)->Type;
        break;
      // References are followed whatever the options say; an unknown name is reported as
      // ErrUnresolvedType with the scope's error inside.
      case NodeKind::TypeReference: {
        auto [found, err] = scope.GetType(As<TypeReference>(typ)->Name);
        if (err) return {nullptr, NewCompoundError(ErrUnresolvedType, typ, err)};
        typ = found;
        break;
      }
      case NodeKind::TypeVariadicParameter:
        if (!Has(options, resolveOptionUnwrapTypeVariadicParameter)) return {typ, nullptr};
        typ = As<TypeVariadicParameter>(typ)->Type;
        break;
      default:
        return {typ, nullptr};
    }
  }
  // Reports the type the walk began with, since the node reached at the bound is an arbitrary
  // point in the cycle.
  return {nullptr, CyclicChain(start)};
}

// The recursive step of nested resolution. `visited` maps each name looked up to what
// it resolved to (while in progress: the declaration found), so that a name met twice
// shares one result and a type that refers to itself ends. `depth` bounds nodes that
// contain themselves without a name in between.
class Nested {
 public:
  // Keeps a reference to the scope, so the object must not outlive it.
  Nested(const Scope& scope, uint32_t options) : scope_(scope), options_(options) {}

  TypeResult Run(const Ref<Type>& typ, int depth) {
    if (depth > kMaxResolveChain) return {nullptr, CyclicChain(typ)};
    // Unlike the entry point, the recursion rejects an absent type: a pointer without a pointee
    // fails here.
    if (!typ) return {nullptr, NewInternalError(ErrUnknownTypeKind, typ)};
    switch (typ->KindOf()) {
      case NodeKind::Function: return RunFunction(As<Function>(typ), depth);
      case NodeKind::TypeAlias: {
        auto a = As<TypeAlias>(typ);
        // The alias is named without looking at its target, so errors inside the target do not
        // show. An alias without a name cannot be referred to and is resolved like any other.
        if (Has(options_, resolveOptionTypeReferenceForTypeAlias) && !a->Name.empty()) {
          return {MakeNode<TypeReference>(a->Name), nullptr};
        }
        auto [t, err] = Run(a->Type, depth + 1);
        if (err) return {nullptr, err};
        // The target is resolved first in both cases; the option only decides whether the alias
        // node around it is kept, as a fresh copy.
        if (Has(options_, resolveOptionUnwrapTypeAlias)) return {t, nullptr};
        auto out = MakeNode<TypeAlias>();
        out->CompactFileRange = a->CompactFileRange;
        out->Name = a->Name;
        out->Functions = a->Functions;
        out->Type = t;
        return {out, nullptr};
      }
      case NodeKind::TypeArray: {
        auto a = As<TypeArray>(typ);
        auto [t, err] = Run(a->Type, depth + 1);
        if (err) return {nullptr, err};
        auto out = MakeNode<TypeArray>();
        out->CompactFileRange = a->CompactFileRange;
        // Only the element type is resolved; the index type and the size are taken over as they
        // stand.
        out->IndexType = a->IndexType;
        out->Size = a->Size;
        out->Type = t;
        return {out, nullptr};
      }
      case NodeKind::TypeGenericInstance: {
        auto g = As<TypeGenericInstance>(typ);
        auto [t, err] = Run(g->Type, depth + 1);
        if (err) return {nullptr, err};
        auto out = MakeNode<TypeGenericInstance>();
        out->CompactFileRange = g->CompactFileRange;
        out->IsRaw = g->IsRaw;
        out->Type = t;
        // The list is set even when the instance has none, so absent arguments come out as an
        // empty list.
        out->TypeArguments.emplace();
        if (g->TypeArguments) {
          for (const auto& arg : *g->TypeArguments) {
            auto [r, e] = Run(arg, depth + 1);
            if (e) return {nullptr, e};
            out->TypeArguments->push_back(r);
          }
        }
        return {out, nullptr};
      }
      case NodeKind::TypeEnum:
        if (Has(options_, resolveOptionTypeReferenceForTypeEnum)) {
          return {MakeNode<TypeReference>(As<TypeEnum>(typ)->Name), nullptr};
        }
        return {typ, nullptr};
      // These come back as the same node. A map is among them, so references in its key and value
      // types stay references.
      case NodeKind::TypeGenericParameter:
      case NodeKind::TypeMap:
      case NodeKind::TypePrimitive:
      case NodeKind::TypeUnsupported:
        return {typ, nullptr};
      case NodeKind::TypePointer: {
        auto p = As<TypePointer>(typ);
        auto [t, err] = Run(p->Type, depth + 1);
        if (err) return {nullptr, err};
        if (Has(options_, resolveOptionUnwrapTypePointer)) return {t, nullptr};
        auto out = MakeNode<TypePointer>(t);
        out->CompactFileRange = p->CompactFileRange;
        return {out, nullptr};
      }
      case NodeKind::TypeReference: {
        const std::string& name = As<TypeReference>(typ)->Name;
        // A name met before is answered from the map, which ends recursion through names and saves
        // a second lookup.
        if (auto it = visited_.find(name); it != visited_.end()) return {it->second, nullptr};
        auto [found, err] = scope_.GetType(name);
        if (err) {
          // Keeps the reference node itself, so an unknown name can still be resolved later
          // against another scope.
          if (Has(options_, resolveOptionAllowUnresolved)) return {typ, nullptr};
          return {nullptr, err};
        }
        // The entry must exist before the recursion. Take an alias T of a pointer to T: the inner
        // T finds the declaration stored here and stops, and only then does the line after the
        // recursion replace the entry with the finished result. Without this early entry the walk
        // would run into the depth bound.
        visited_[name] = found;
        auto [t, e] = Run(found, depth + 1);
        if (e) return {nullptr, e};
        visited_[name] = t;
        return {t, nullptr};
      }
      case NodeKind::TypeStruct:
        // A class is either named by reference or returned as its declaration; its members are not
        // entered, so a class that mentions itself does not recurse.
        if (Has(options_, resolveOptionTypeReferenceForTypeStruct)) {
          return {MakeNode<TypeReference>(As<TypeStruct>(typ)->Name), nullptr};
        }
        return {typ, nullptr};
      case NodeKind::TypeVariadicParameter: {
        auto v = As<TypeVariadicParameter>(typ);
        auto [t, err] = Run(v->Type, depth + 1);
        if (err) return {nullptr, err};
        if (Has(options_, resolveOptionUnwrapTypeVariadicParameter)) return {t, nullptr};
        auto out = MakeNode<TypeVariadicParameter>(t);
        out->CompactFileRange = v->CompactFileRange;
        return {out, nullptr};
      }
      // Each bound is optional and resolved only when present, because the recursion would report
      // an absent one as an error.
      case NodeKind::TypeWildcard: {
        auto w = As<TypeWildcard>(typ);
        auto out = MakeNode<TypeWildcard>();
        out->CompactFileRange = w->CompactFileRange;
        if (w->AncestorOf) {
          auto [t, err] = Run(w->AncestorOf, depth + 1);
          if (err) return {nullptr, err};
          out->AncestorOf = t;
        }
        if (w->DescendantOf) {
          auto [t, err] = Run(w->DescendantOf, depth + 1);
          if (err) return {nullptr, err};
          out->DescendantOf = t;
        }
        return {out, nullptr};
      }
      default:
        return {nullptr, NewInternalError(ErrUnknownTypeKind, typ)};
    }
  }

 private:
  // Builds a new variable around the resolved type; the default value is not resolved. A variable
  // without a type fails, as the recursion rejects null.
  std::pair<Ref<Variable>, Error> RunVariable(const Ref<Variable>& v, int depth) {
    auto [t, err] = Run(v->Type, depth + 1);
    if (err) return {nullptr, err};
    auto out = MakeNode<Variable>();
    out->Name = v->Name;
    out->Modifier = v->Modifier;
    out->DefaultValue = v->DefaultValue;
    out->Type = t;
    return {out, nullptr};
  }

  Error RunVariables(const List<Ref<Variable>>& in, List<Ref<Variable>>& out, int depth) {
    // An empty list leaves `out` unset, so empty and absent parameters look alike in the copy.
    if (!in || in->empty()) return nullptr;
    out.emplace();
    for (const auto& v : *in) {
      auto [r, err] = RunVariable(v, depth);
      if (err) return err;
      out->push_back(r);
    }
    return nullptr;
  }

  // Resolves the types of the signature: receiver, parameters, returns and thrown types. The body
  // and the type parameters are passed on unresolved.
  TypeResult RunFunction(const Ref<Function>& f, int depth) {
    auto out = MakeNode<Function>();
    out->CompactFileRange = f->CompactFileRange;
    out->Modifier = f->Modifier;
    out->Name = f->Name;
    out->TypeParameters = f->TypeParameters;
    out->Body = f->Body;
    if (f->Receiver) {
      auto [r, err] = RunVariable(f->Receiver, depth);
      if (err) return {nullptr, err};
      out->Receiver = r;
    }
    if (Error err = RunVariables(f->Parameters, out->Parameters, depth)) return {nullptr, err};
    if (Error err = RunVariables(f->Returns, out->Returns, depth)) return {nullptr, err};
    if (f->Throws && !f->Throws->empty()) {
      out->Throws.emplace();
      for (const auto& t : *f->Throws) {
        auto [r, err] = Run(t, depth + 1);
        if (err) return {nullptr, err};
        // The list holds named types only, so a thrown type whose resolution ends in something
        // else is an error.
        auto named = As<TypeNamed>(r);
        if (!named) return {nullptr, NewInternalError(ErrNotATypeNamed, r)};
        out->Throws->push_back(named);
      }
    }
    return {out, nullptr};
  }

  const Scope& scope_;
  uint32_t options_;
  std::map<std::string, Ref<Type>, std::less<>> visited_;
};

}  // namespace

TypeResult resolve(const Scope& scope, const Ref<Type>& typ, uint32_t options) {
  return ResolveOuter(scope, typ, options);
}

// Lets through only the kinds that can hold or name another type; others return as the same node.
// So a class given directly stays a declaration even under the by-reference options, while a class
// behind a pointer becomes a reference. An absent type is returned as null without an error.
TypeResult resolveNested(const Scope& scope, const Ref<Type>& typ, uint32_t options) {
  if (!typ) return {nullptr, nullptr};
  switch (typ->KindOf()) {
    case NodeKind::Function:
    case NodeKind::TypeAlias:
    case NodeKind::TypeArray:
    case NodeKind::TypeGenericInstance:
    case NodeKind::TypePointer:
    case NodeKind::TypeReference:
    case NodeKind::TypeVariadicParameter:
    case NodeKind::TypeWildcard:
      // A new object for each call: names remembered in one resolution do not leak into the next,
      // where the scope may bind them otherwise.
      return Nested(scope, options).Run(typ, 0);
    default:
      return {typ, nullptr};
  }
}

namespace {
constexpr uint32_t kByReference = resolveOptionTypeReferenceForTypeStruct | resolveOptionTypeReferenceForTypeEnum |
                                  resolveOptionTypeReferenceForTypeAlias;
}  // namespace

// A name inside the type is looked up and then, for a class, enumeration or named alias, written
// as a reference again. A pointer to p/Base thus keeps its shape, but an unknown p/Base is an
// error.
TypeResult Resolve(const Scope& scope, const Ref<Type>& typ) {
  return resolveNested(scope, typ, kByReference | resolveOptionUnwrapTypeVariadicParameter);
}
// Aliases stay as nodes with their targets resolved, while classes and enumerations appear as
// their declarations.
TypeResult ResolveAllReferencesButAliases(const Scope& scope, const Ref<Type>& typ) {
  return resolveNested(scope, typ, resolveOptionUnwrapTypeVariadicParameter);
}
TypeResult ResolveAllReferences(const Scope& scope, const Ref<Type>& typ) {
  return resolveNested(scope, typ, kAliasesAndVariadic);
}
Ref<Type> ResolveAllPossibleReferences(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = resolveNested(scope, typ, kByReference | resolveOptionAllowUnresolved);
  // Unknown names are allowed here, so what remains are broken trees, such as a pointer without a
  // pointee or nesting beyond the bound.
  if (err) PanicWithError(err);
  return t;
}
TypeResult ResolveReferences(const Scope& scope, const Ref<Type>& typ) {
  return resolve(scope, typ, resolveOptionNone);
}
TypeResult ResolveReferencesAndAliases(const Scope& scope, const Ref<Type>& typ) {
  return resolve(scope, typ, kAliasesAndVariadic);
}
TypeResult ResolveWithPointers(const Scope& scope, const Ref<Type>& typ) {
  return resolve(scope, typ, kAliasesAndVariadic | resolveOptionUnwrapTypePointer);
}
// Stops at an alias, so a pointer hidden behind one is not removed.
TypeResult ResolveReferencesAndPointers(const Scope& scope, const Ref<Type>& typ) {
  return resolve(scope, typ, kPointersAndVariadic);
}
// Takes off one pointer at most. The pointee is not resolved again and may itself be a reference,
// which callers have to follow if they need the declaration.
TypeResult ResolveReferencesAndOnePointer(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = resolve(scope, typ, resolveOptionUnwrapTypeVariadicParameter);
  if (err) return {nullptr, err};
  return {ResolvePointer(t), nullptr};
}
// The first pass checks and rewrites the nested types but can leave a reference at the top; the
// second follows that reference and any alias to the declaration.
TypeResult ResolveWithReferencesAndAliases(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = Resolve(scope, typ);
  if (err) return {nullptr, err};
  return resolve(scope, t, kAliasesAndVariadic);
}
Ref<Type> ResolvePointer(const Ref<Type>& typ) {
  if (auto p = As<TypePointer>(typ)) return p->Type;
  return typ;
}

// Repeats outer resolution and steps from an instance to its generic type and from a wildcard to
// its upper bound. A pointer to a wildcard bounded by an instance of class C takes three rounds:
// the wildcard, the instance, then C.
std::pair<Ref<TypeStruct>, Error> ResolveStruct(const Scope& scope, const Ref<Type>& typ) {
  Ref<Type> t = typ;
  // Instances and wildcards lead to further types; a bound keeps a broken tree that
  // loops through them from running without end.
  for (int steps = 0; steps < kMaxResolveChain; ++steps) {
    auto [r, err] = ResolveWithPointers(scope, t);
    if (err) return {nullptr, err};
    // A wildcard without an upper bound leads here, since its DescendantOf is null and resolves to
    // null.
    if (!r) return {nullptr, NewInternalError(ErrUnsupportedType, r)};
    switch (r->KindOf()) {
      case NodeKind::TypeGenericInstance: t = As<TypeGenericInstance>(r)->Type; break;
      case NodeKind::TypeStruct: return {As<TypeStruct>(r), nullptr};
      case NodeKind::TypeWildcard: t = As<TypeWildcard>(r)->DescendantOf; break;
      case NodeKind::TypeUnsupported: return {nullptr, NewInternalError(ErrEncounteredTypeUnsupportedNode, t)};
      default: return {nullptr, NewInternalError(ErrUnsupportedType, r)};
    }
  }
  return {nullptr, CyclicChain(typ)};
}

GenericInstanceAndNamed ResolveGenericInstanceAndTypeNamed(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = ResolveReferencesAndOnePointer(scope, typ);
  if (err) return {nullptr, nullptr, err};
  auto instance = As<TypeGenericInstance>(t);
  // The instance is kept for its type arguments while `t` moves on to the generic type behind it.
  if (instance) {
    auto [g, e] = resolve(scope, instance->Type, resolveOptionNone);
    if (e) return {nullptr, nullptr, e};
    t = g;
  }
  auto named = As<TypeNamed>(t);
  if (!named) return {nullptr, nullptr, NewInternalError(ErrNotATypeNamed, t)};
  return {instance, named, nullptr};
}

GenericInstanceAndStruct ResolveGenericInstanceAndStruct(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = ResolveReferencesAndOnePointer(scope, typ);
  if (err) return {nullptr, nullptr, err};
  auto instance = As<TypeGenericInstance>(t);
  if (instance) {
    // A generic type that is not a named type becomes null here and ends in ErrNotATypeStruct
    // below.
    auto [g, e] = resolve(scope, As<TypeNamed>(instance->Type), resolveOptionNone);
    if (e) return {nullptr, nullptr, e};
    t = g;
  }
  // Needed because taking off the pointer can leave a bare reference: for a pointer to p/Base,
  // this step finds the class.
  auto [r, e] = resolve(scope, t, resolveOptionNone);
  if (e) return {nullptr, nullptr, e};
  if (auto s = As<TypeStruct>(r)) return {instance, s, nullptr};
  // The null check comes first so that an absent type falls through to ErrNotATypeStruct.
  if (r && IsA<TypeUnsupported>(*r)) {
    return {nullptr, nullptr, NewInternalError(ErrEncounteredTypeUnsupportedNode, r)};
  }
  return {nullptr, nullptr, NewInternalError(ErrNotATypeStruct, r)};
}

// Recurses through binary expressions only, stores types back into the nodes and returns the node
// it was given. Other kinds of expression pass through unchanged.
std::pair<Ref<Expression>, Error> ResolveAllReferencesInExpression(const Scope& scope, const Ref<Expression>& e) {
  if (!e) return {e, nullptr};
  if (auto b = As<ExpressionBinary>(e)) {
    auto [x, ex] = ResolveAllReferencesInExpression(scope, b->X);
    if (ex) return {nullptr, ex};
    // An error here leaves X and Y of this node as they were, but types inside the left side may
    // already have been replaced.
    auto [y, ey] = ResolveAllReferencesInExpression(scope, b->Y);
    if (ey) return {nullptr, ey};
    b->X = x;
    b->Y = y;
    return {e, nullptr};
  }
  if (auto l = As<LiteralComposite>(e)) {
    // Unwraps aliases as well, and a composite without a type keeps none. Its values are not
    // entered.
    auto [t, err] = ResolveAllReferences(scope, l->Type);
    if (err) return {nullptr, err};
    l->Type = t;
    return {e, nullptr};
  }
  if (auto v = As<Variable>(e)) {
    // Unlike for a composite, an alias in the variable's type is kept as a node, so its name is
    // still there afterwards.
    auto [t, err] = ResolveAllReferencesButAliases(scope, v->Type);
    if (err) return {nullptr, err};
    v->Type = t;
    return {e, nullptr};
  }
  return {e, nullptr};
}

}  // namespace kelvatrix::model::ast
