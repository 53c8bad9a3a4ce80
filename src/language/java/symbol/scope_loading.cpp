// The names visible inside a type declaration: its own members, those inherited from
// its superclasses and interfaces, and those of the class enclosing an inner class.
// The first declaration entered under a name wins.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

namespace {

using mast::Ref;

// Enters `node` under `name` unless an earlier entry of this loading holds the name.
void enter(mast::Scope& scope, std::set<std::string>& declaredNames, const std::string& name,
           const Ref<mast::Node>& node) {
  // The set claims the name whether or not the scope then takes the node, so later steps of the
  // same loading treat it as taken either way. If a class and its superclass both declare f, the
  // second insert fails and the superclass's f is dropped.
  if (!declaredNames.insert(name).second) return;
  scope.AddIfNotExists(name, node);
}

// The generic type of an instance (behind a pointer), the type itself otherwise; none
// for an unsupported one.
Ref<mast::Type> supportedGenericBase(const Ref<mast::Type>& t) {
  Ref<mast::Type> type = t;
  // Only a pointer to a generic instance is unwrapped; a pointer to anything else is returned as
  // it came.
  if (auto p = mast::As<mast::TypePointer>(type)) {
    if (mast::As<mast::TypeGenericInstance>(p->Type)) type = p->Type;
  }
  if (auto instance = mast::As<mast::TypeGenericInstance>(type)) type = instance->Type;
  // This test runs after the unwrapping, so a generic instance of an unsupported type is dropped
  // as well. Callers skip a null result.
  if (!type || mast::As<mast::TypeUnsupported>(type)) return nullptr;
  return type;
}

}  // namespace

// All steps share one set of declared names, so their order is the precedence: own members,
// superclasses, implemented interfaces, then the enclosing class. Reordering them changes which
// declaration a name refers to. An error returns at once and leaves the names entered so far in
// the scope.
Error Transpiler::addDeclarationsToScope(const Ref<mast::Declaration>& declaration) {
  if (T().IsTaintedNode(declaration)) return nullptr;
  // An enum contributes only its own name here, not its members.
  if (auto e = mast::As<mast::TypeEnum>(declaration)) {
    Scope().AddIfNotExists(mast::FunctionName(e->Name), declaration);
    return nullptr;
  }
  auto ts = mast::As<mast::TypeStruct>(declaration);
  if (!ts) return NewInternalError(ErrUnknownNodeType, nodeData(declaration));
  std::set<std::string> declaredNames;
  // An interface is finished here and never reaches the superclass or enclosing-class steps.
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    if (Error err = addTypeInterfaceDeclarationsToScope(ts, declaredNames)) return err;
    return addTypeInterfaceInheritedDeclarationsToScope(ts, declaredNames);
  }
  // Passing true admits private members, which a type sees in itself but not in its superclasses;
  // those are loaded with false below.
  if (Error err = addTypeStructDeclarationsToScope(ts, true, declaredNames)) return err;
  // Superclasses nearest first; an unsupported one ends the chain quietly. The
  // model refuses longer chains than it resolves, so this loop ends there too.
  Ref<mast::TypeStruct> current = ts;
  for (int depth = 0;; ++depth) {
    // With a limit of 3, depths 0 to 3 could each load a superclass and depth 4 would return the
    // error.
    if (depth > mast::kMaxResolveChain) {
      return NewInternalError(ErrUnsupportedCyclicTypeDependency, reflect::Any(ts->Name));
    }
    auto parent = jast::GetParentOfClass(Scope(), current);
    if (parent.err) {
      // Also the plain java/lang/Object of a run without it, reported already.
      if (ContainsError(parent.err, ErrEncounteredTypeUnsupportedNode) || ContainsError(parent.err, ErrUnknownType)) {
        // Leaving the loop instead of returning keeps the names found so far and still loads the
        // interfaces and the enclosing class.
        break;
      }
      return parent.err;
    }
    if (!parent.parent) break;
    if (Error err = addTypeStructDeclarationsToScope(parent.parent, false, declaredNames)) return err;
    current = parent.parent;
  }
  for (const auto& implemented : ts->Implements.value_or(std::vector<Ref<mast::Type>>{})) {
    Ref<mast::Type> type = supportedGenericBase(implemented);
    // An unsupported interface is passed over without an error, and the remaining ones are still
    // loaded.
    if (!type) continue;
    auto [resolved, err] = mast::ResolveStruct(Scope(), type);
    if (err) return err;
    if (!resolved->Modifier.Has(mast::ModifierInterface)) {
      return NewInternalError(ErrNotAnInterface, nodeData(resolved));
    }
    if (Error e = addTypeInterfaceDeclarationsToScope(resolved, declaredNames)) return e;
    // The interface's own members go in before its inherited ones, so a redeclaration in the
    // nearer interface wins.
    if (Error e = addTypeInterfaceInheritedDeclarationsToScope(resolved, declaredNames)) return e;
  }
  // The enclosing class comes last because in Java own and inherited members shadow those of the
  // enclosing class. Its private members are included, since an inner class may use them.
  if (auto outer = OuterTypeOfInnerClass.find(declaration); outer != OuterTypeOfInnerClass.end()) {
    auto [resolved, err] = mast::resolve(Scope(), outer->second, mast::kAliasesPointersAndVariadic);
    if (err) return err;
    auto outerClass = mast::As<mast::TypeStruct>(resolved);
    if (!outerClass) return NewInternalError(ErrNotATypeStruct, nodeData(resolved));
    if (outerClass->Modifier.Has(mast::ModifierInterface)) {
      return NewInternalError(ErrUnexpectedInterface, nodeData(resolved));
    }
    return addTypeStructDeclarationsToScope(outerClass, true, declaredNames);
  }
  return nullptr;
}

// Enters the members of this one class only; climbing to superclasses is the caller's work. An
// interface is refused, as it has its own loader.
Error Transpiler::addTypeStructDeclarationsToScope(const Ref<mast::TypeStruct>& ts, bool addPrivateDeclarations,
                                                   std::set<std::string>& declaredNames) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrUnexpectedInterface, nodeData(ts));
  }
  for (const auto& member : ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    // A skipped member does not claim its name, so a declaration from a later step can still be
    // entered under it.
    if (!member || T().IsTaintedNode(member)) continue;
    if (auto f = mast::As<mast::Function>(member)) {
      // The private test precedes the entry so that a hidden superclass method does not block a
      // visible one of the same name farther up.
      if (!addPrivateDeclarations && f->Modifier.Has(mast::ModifierVisibilityPrivate)) continue;
      // A constructor is entered under its unreduced name, other functions under what FunctionName
      // makes of theirs.
      enter(Scope(), declaredNames, f->Modifier.Has(mast::ModifierConstructor) ? f->Name : mast::FunctionName(f->Name),
            member);
    } else if (auto e = mast::As<mast::TypeEnum>(member)) {
      if (!addPrivateDeclarations && e->Modifier.Has(mast::ModifierVisibilityPrivate)) continue;
      enter(Scope(), declaredNames, mast::FunctionName(e->Name), member);
    } else if (auto s = mast::As<mast::TypeStruct>(member)) {
      if (!addPrivateDeclarations && s->Modifier.Has(mast::ModifierVisibilityPrivate)) continue;
      enter(Scope(), declaredNames, mast::FunctionName(s->Name), member);
    } else if (auto v = mast::As<mast::Variable>(member)) {
      if (!addPrivateDeclarations && v->Modifier.Has(mast::ModifierVisibilityPrivate)) continue;
      // An instance field is passed over without an error; only static fields become names of the
      // scope.
      if (v->Modifier.Has(mast::ModifierStatic)) enter(Scope(), declaredNames, mast::FunctionName(v->Name), member);
    } else {
      return NewInternalError(ErrUnknownTypeKind, nodeData(member));
    }
  }
  return nullptr;
}

// Unlike the class loader, this one enters fields without a static test, because fields of a Java
// interface are implicitly static.
Error Transpiler::addTypeInterfaceDeclarationsToScope(const Ref<mast::TypeStruct>& ts,
                                                      std::set<std::string>& declaredNames) {
  if (!ts->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrNotAnInterface, nodeData(ts));
  }
  for (const auto& member : ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    if (!member || T().IsTaintedNode(member)) continue;
    if (!mast::As<mast::Function>(member) && !mast::As<mast::TypeStruct>(member) && !mast::As<mast::TypeEnum>(member) &&
        !mast::As<mast::Variable>(member)) {
      return NewInternalError(ErrUnknownTypeKind, nodeData(member));
    }
    enter(Scope(), declaredNames, mast::FunctionName(member->DeclarationName()), member);
  }
  return nullptr;
}

// Walks the parents depth first and expects the caller to have entered the members of ts already.
// If ts inherits A and B, and A inherits C, the order is A, C, B. An interface reached by two
// routes is visited twice, but its names are already claimed the second time.
Error Transpiler::addTypeInterfaceInheritedDeclarationsToScope(const Ref<mast::TypeStruct>& ts,
                                                               std::set<std::string>& declaredNames) {
  // Interfaces climb their own inheritance here; a chain as long as this is broken
  // input that refers back to itself.
  std::function<Error(const Ref<mast::TypeStruct>&, int)> climb = [&](const Ref<mast::TypeStruct>& i,
                                                                      int depth) -> Error {
    if (!i->Modifier.Has(mast::ModifierInterface)) {
      return NewInternalError(ErrNotAnInterface, nodeData(i));
    }
    // The limit applies to the depth of one route, not to the number of interfaces visited. The
    // error names the starting interface, not the one where the climb stopped.
    if (depth > mast::kMaxResolveChain) return NewInternalError(ErrInheritsIsCyclic, nodeData(ts));
    for (const auto& inherited : i->Inherits.value_or(std::vector<Ref<mast::Type>>{})) {
      Ref<mast::Type> type = supportedGenericBase(inherited);
      if (!type) continue;
      auto [resolved, err] = mast::ResolveStruct(Scope(), type);
      if (err) return err;
      // Object has to be recognized before the next check, which would reject it for being a
      // class. Its private members stay out.
      if (resolved->Name == "java/lang/Object") return addTypeStructDeclarationsToScope(resolved, false, declaredNames);
      if (!resolved->Modifier.Has(mast::ModifierInterface)) {
        return NewInternalError(ErrNotAnInterface, nodeData(resolved));
      }
      if (Error e = addTypeInterfaceDeclarationsToScope(resolved, declaredNames)) return e;
      if (Error e = climb(resolved, depth + 1)) return e;
    }
    return nullptr;
  };
  return climb(ts, 0);
}

}  // namespace kelvatrix::language::java::symbol
