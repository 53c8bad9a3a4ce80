// Java interfaces through the four phases: the signature with the members'
// signatures, the extended interfaces, the member types, and the bodies.

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/handler_exit.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// A declaration without a name gives an empty string instead of reading through a null pointer.
std::string simpleName(const jast::ClassOrInterfaceDeclaration& d) { return d.Name ? d.Name->Identifier : ""; }

// Accepts a null member, so the error text for an unsupported member can be built for it as well.
std::string kindName(const jast::Ref<jast::BodyDeclaration>& member) {
  return member ? std::string(jast::NodeKindName(member->KindOf())) : "<nil>";
}

}  // namespace

// Creates the struct that stands for the interface, enters it into its parent and then handles the
// members' signatures. Faults of the source are mostly recorded as problems so that work can go
// on; a returned error tells the caller to stop. An empty result without an error means the
// interface was dropped and the problem already recorded.
Handled<Ref<mast::Declaration>> Transpiler::handleInterfaceDeclarationSignature(
    language::Context& ctx, const Ref<mast::Declaration>& parent, const jast::Ref<jast::ClassOrInterfaceDeclaration>& d) {
  HandlerExit exit(*this, reflect::Any(describe(d.get())));
  if (!d->IsInterface) return {nullptr, nodeError(ErrUnsupportedASTNode, d.get())};
  const std::string simple = simpleName(*d);
  log::Debugf("Handle signature for interface %q", simple);
  // Java interfaces extend other interfaces and never implement them, so a non-empty list drops
  // the whole declaration.
  if (d->ImplementedTypes && !d->ImplementedTypes->empty()) {
    addProblem(ctx, nodeError(ErrUnsupportedASTNode, d.get()));
    return {};
  }

  // The permitted modifiers and the default ones depend on where the interface stands: in a
  // package, in another interface or in a class. Any other parent is an internal error.
  uint32_t allowed = 0;
  mast::Modifier defaultModifier = mast::ModifierVisibilityPackagePrivate;
  auto parentStruct = mast::As<mast::TypeStruct>(parent);
  if (mast::As<mast::Package>(parent)) {
    allowed = 145;
  } else if (parentStruct && parentStruct->Modifier.Has(mast::ModifierInterface)) {
    allowed = 401;
    // Java makes a type declared inside an interface implicitly public and static, so these
    // replace the package-private default.
    defaultModifier = mast::ModifierVisibilityPublic | mast::ModifierStatic;
  } else if (parentStruct) {
    allowed = 497;
  } else {
    return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(parent))};
  }
  auto modifier = handleModifier(ctx, d->Modifiers, defaultModifier, allowed, false, currentMaxVisibility());
  if (modifier.Err) return {nullptr, modifier.Err};

  auto ti = MakeNode<mast::TypeStruct>();
  ti->Name = mast::JoinDeclarationAndIdentifier(parent, simple);
  // The interface and abstract bits are set whatever the source wrote. The later phases refuse a
  // type that lacks the interface bit.
  ti->Modifier = modifier.Node | mast::ModifierInterface | mast::ModifierAbstract;
  ti->SetCompactFileRange(location(ctx, d->Range));
  if (Error err = exit.PushType(ti)) return {nullptr, err};
  // Only placeholders at this point; handleInterfaceDeclarationResolveTypeDeclarations puts the
  // resolved parameters in their place.
  ti->TypeParameters = placeholderTypeParameters(ctx, d->TypeParameters);

  addIdentifier(parent, ti);
  // If the declaration cannot be added, the members are not visited, so none of them is registered
  // under a rejected interface.
  if (Error err = addDeclaration(ctx, parent, ti, d)) {
    addProblem(ctx, err);
    return {};
  }

  for (const auto& member : d->Members.value_or(std::vector<jast::Ref<jast::BodyDeclaration>>{})) {
    // Declared afresh for each member, so one member's error is not reported again for the next.
    Error err;
    if (auto nested = jast::As<jast::ClassOrInterfaceDeclaration>(member)) {
      // A nested type that fails ends the members: the interface keeps those before.
      if (Error stop = handleClassOrInterfaceDeclarationSignature(ctx, ti, nested).Err) return {ti, stop};
    } else if (auto annotation = jast::As<jast::AnnotationDeclaration>(member)) {
      if (Error stop = handleAnnotationDeclarationSignature(ctx, ti, annotation).Err) return {ti, stop};
    } else if (auto nestedEnum = jast::As<jast::EnumDeclaration>(member)) {
      // Unlike a nested class or annotation, a failing enum is only recorded as a problem, and the
      // members after it are still handled.
      err = handleEnumDeclarationSignature(ctx, ti, nestedEnum).Err;
    } else if (auto field = jast::As<jast::FieldDeclaration>(member)) {
      err = handleFieldDeclarationSignature(ctx, ti, field);
    } else if (auto initializer = jast::As<jast::InitializerDeclaration>(member)) {
      err = NewInternalError(ErrInitializerNotAllowedInInterface, reflect::Any(describe(initializer.get())));
    } else if (auto method = jast::As<jast::MethodDeclaration>(member)) {
      // A method without modifiers of its own is public and abstract, as Java defines for
      // interfaces.
      err = handleMethodDeclarationSignature(ctx, ti, method,
                                             mast::ModifierVisibilityPublic | mast::ModifierAbstract);
    } else {
      err = NewInternalError(ErrUnsupportedASTNode, reflect::Any(kindName(member)));
    }
    if (err) addProblem(ctx, err);
  }
  return {ti, nullptr};
}

// The flag in the result tells whether the set of pending declarations changed beyond this
// interface's own removal. Annotations are the exception and report true in any case.
std::pair<bool, Error> Transpiler::handleInterfaceDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                                     const Ref<mast::TypeStruct>& ti) {
  if (!T().DeclarationsToResolve.count(ti)) return {false, nullptr};
  // Removed before the work starts: a call for the same interface that arrives while its
  // supertypes are being resolved returns at the check above, which ends cycles.
  T().DeclarationsToResolve.erase(ti);
  // Counted after the removal, so the interface does not count itself. With 5 pending, 4 are noted
  // here; if resolving a supertype takes one more away, 3 differs from 4 and the flag is true.
  const std::size_t pending = T().DeclarationsToResolve.size();
  auto resolvedOthers = [&] { return T().DeclarationsToResolve.size() != pending; };
  if (!ti->Modifier.Has(mast::ModifierInterface)) {
    return {false, NewInternalError(ErrNotAnInterface, nodeData(ti))};
  }
  HandlerExit exit(*this, reflect::Any(ti->Name));
  log::Debugf("Handle declarations for interface %q", ti->Name);
  if (Error err = exit.PushType(ti)) return {false, err};

  // Annotations also carry the interface bit and arrive here, but have their own handler.
  if (auto annotation = javaDeclarationOf<jast::AnnotationDeclaration>(ti)) {
    return {true, handleAnnotationDeclarationResolveTypeDeclarations(ctx, ti, annotation)};
  }
  auto d = javaDeclarationOf<jast::ClassOrInterfaceDeclaration>(ti);
  if (!d) return {false, NewInternalError(ErrUnknownNode, nodeData(ti))};

  // The type parameters must be known before the extended types are resolved: in interface A<T>
  // extends B<T>, the second T refers to the first.
  if (d->TypeParameters && !d->TypeParameters->empty()) {
    exit.PushScopeLevel();
    auto parameters = handleTypeParameters(ctx, d->TypeParameters, false);
    if (parameters.Err) return {resolvedOthers(), parameters.Err};
    ti->TypeParameters = parameters.Node;
    exit.PushTypeParameters(parameters.Node);
  }

  for (const auto& extended : d->ExtendedTypes.value_or(std::vector<jast::Ref<jast::ClassOrInterfaceType>>{})) {
    Ref<mast::Type> resolved = handleClassOrInterfaceResolveType(ctx, extended, IsStubbing());
    // A supertype that does not resolve is left out. Object is skipped too, since it is only
    // entered below, when no other supertype remains.
    if (!resolved || isJavaLangObject(resolved)) continue;
    if (!ti->Inherits) ti->Inherits.emplace();
    ti->Inherits->push_back(resolved);
  }
  if (!ti->Inherits) ti->Inherits = std::vector<Ref<mast::Type>>{javaLangObject(ctx)};

  // The index moves on only past a member that is kept. After a removal the following member
  // stands at the same index and has to be checked next.
  for (std::size_t i = 0; ti->Declarations && i < ti->Declarations->size();) {
    const auto& member = (*ti->Declarations)[i];
    if (member && (mast::As<mast::Function>(member) || mast::As<mast::Variable>(member) ||
                   mast::As<mast::TypeEnum>(member) || mast::As<mast::TypeStruct>(member))) {
      ++i;
      continue;
    }
    if (Error err = removeUnsupportedMember(ctx, ti, i)) return {resolvedOthers(), err};
  }

  auto annotations = handleAnnotations(ctx, d->Annotations);
  if (annotations.Err) return {resolvedOthers(), annotations.Err};
  ti->Annotations = annotations.Node;
  return {resolvedOthers(), nullptr};
}

// Works on the type parameters left by the previous phase: they are entered into the scope again
// before the types of fields and functions are resolved, because those types may name them.
Error Transpiler::handleInterfaceDeclarationResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ti) {
  if (!ti->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrNotAnInterface, nodeData(ti));
  }
  HandlerExit exit(*this, reflect::Any(ti->Name));
  log::Debugf("Handle types for interface %q", ti->Name);
  if (Error err = exit.PushType(ti)) return err;
  // Asks for a Java node of any kind, so an interface without an origin in the source stops here
  // before the annotation case is tried.
  if (!javaDeclarationOf<jast::Node>(ti)) return NewInternalError(ErrUnknownNode, nodeData(ti));
  if (auto annotation = javaDeclarationOf<jast::AnnotationDeclaration>(ti)) {
    return handleAnnotationDeclarationResolveTypes(ctx, ti, annotation);
  }

  // The level is also opened when only an enclosing type has parameters and this interface has
  // none.
  if (T().HasTypeParameters() || (ti->TypeParameters && !ti->TypeParameters->empty())) {
    exit.PushScopeLevel();
    for (const auto& tp : ti->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
      // An entry of the same name at this level is removed first, so that the name stands for this
      // interface's own parameter.
      if (Scope().GetLocal(tp->Name)) Scope().UnsafeRemoveLocal(tp->Name);
      Scope().Add(tp->Name, tp);
    }
    exit.PushTypeParameters(ti->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{}));
  }
  // An error in the member fields ends the phase before static fields and functions are looked at.
  if (Error err = resolveMemberFieldTypes(ctx, ti)) return err;
  handleTypeStaticFieldsResolveTypes(ctx, ti);
  handleTypeFunctionsResolveTypes(ctx, ti);
  return nullptr;
}

// Once the interface bit is checked and the type pushed, the bodies take the same path as those of
// classes.
Error Transpiler::handleInterfaceDeclarationBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ti) {
  if (!ti->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrNotAnInterface, nodeData(ti));
  }
  HandlerExit exit(*this, reflect::Any(ti->Name));
  log::Debugf("Handle bodies for interface %q", ti->Name);
  if (Error err = exit.PushType(ti)) return err;
  return handleClassAndInterfaceDeclarationBodies(ctx, ti);
}

}  // namespace kelvatrix::language::java::symbol
