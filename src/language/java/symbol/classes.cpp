// Java classes through the four phases: the signature with the members' signatures
// and the implicit default constructor, the type declarations (type parameters,
// superclass first, interfaces), the member types, and the bodies.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/handler_exit.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

std::string simpleName(const jast::ClassOrInterfaceDeclaration& d) { return d.Name ? d.Name->Identifier : ""; }

// The base name of a path without its extension (from the last "." on).
std::string baseNameWithoutExtension(const std::string& path) {
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

Ref<mast::Node> asNode(const Ref<mast::Declaration>& d) { return d; }

// How deeply superclasses are resolved inside each other; the model climbs no
// longer chains.
thread_local int superclassResolutionDepth = 0;

}  // namespace

// Entry point of the signature phase for a type written with class or interface. A class that
// arrives here gets an implicit constructor when it has none of its own, and it is not marked as
// local; a caller that needs either to differ calls handleClassDeclarationSignature directly.
Handled<Ref<mast::Declaration>> Transpiler::handleClassOrInterfaceDeclarationSignature(
    language::Context& ctx, const Ref<mast::Declaration>& parent, const jast::Ref<jast::ClassOrInterfaceDeclaration>& d) {
  if (d->IsInterface) return handleInterfaceDeclarationSignature(ctx, parent, d);
  return handleClassDeclarationSignature(ctx, parent, d, true, false);
}

// Builds the struct for a class, enters it under its parent and then handles the signatures of its
// members, recursing into nested types. There are three outcomes: the struct; a null node with an
// error for the caller to report; or a null node without an error when the problem has been
// recorded here already. A member that fails does not fail the class.
Handled<Ref<mast::Declaration>> Transpiler::handleClassDeclarationSignature(
    language::Context& ctx, const Ref<mast::Declaration>& parent, const jast::Ref<jast::ClassOrInterfaceDeclaration>& d,
    bool addImplicitConstructor, bool isLocalClass) {
  HandlerExit exit(*this, reflect::Any(describe(d.get())));
  if (d->IsInterface) return {nullptr, nodeError(ErrUnsupportedASTNode, d.get())};
  const std::string simple = simpleName(*d);
  log::Debugf("Handle signature for class %q", simple);

  // Where the class stands decides which modifiers it may carry and what it gets by default. A
  // member of an interface is public and static unless told otherwise, as Java defines it, while
  // the other two places default to package-private. A parent that is neither a package nor a
  // struct is an internal error.
  uint32_t allowed = 0;
  mast::Modifier defaultModifier = mast::ModifierVisibilityPackagePrivate;
  bool rejectAbstractStatic = false;
  auto parentStruct = mast::As<mast::TypeStruct>(parent);
  if (mast::As<mast::Package>(parent)) {
    allowed = 149;
    rejectAbstractStatic = true;
  } else if (parentStruct && parentStruct->Modifier.Has(mast::ModifierInterface)) {
    allowed = 405;
    defaultModifier = mast::ModifierVisibilityPublic | mast::ModifierStatic;
  } else if (parentStruct) {
    allowed = 501;
  } else {
    return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(asNode(parent)))};
  }
  auto modifier = handleModifier(ctx, d->Modifiers, defaultModifier, allowed, rejectAbstractStatic,
                                 currentMaxVisibility());
  if (modifier.Err) return {nullptr, modifier.Err};
  mast::Modifier m = modifier.Node;
  // Being local is passed down: a class nested in a local class is marked local too, although its
  // own caller says isLocalClass is false.
  if (isLocalClass || (parentStruct && parentStruct->Modifier.Has(mast::ModifierLocal))) m |= mast::ModifierLocal;

  auto ts = MakeNode<mast::TypeStruct>();
  ts->Name = mast::JoinDeclarationAndIdentifier(parent, simple);
  ts->Modifier = m;
  ts->SetCompactFileRange(location(ctx, d->Range));
  if (Error err = exit.PushType(ts)) return {nullptr, err};

  // A bound may name a type whose signature has not been handled yet, so with type checking on
  // only the parameter names are kept here, and handleClassDeclarationResolveTypeDeclarations
  // replaces the list later. With type checking off the parameters are resolved right away by the
  // next block.
  if (!IsTypeCheckDisabled()) ts->TypeParameters = placeholderTypeParameters(ctx, d->TypeParameters);
  // A class without parameters of its own still enters here when it is not static and an enclosing
  // level has some: in class Outer<T> { class Inner {} }, Inner can use T. A static nested class
  // does not see T, so it enters only for parameters that it declares itself.
  if (IsTypeCheckDisabled() &&
      ((T().HasTypeParameters() && !m.Has(mast::ModifierStatic)) || (d->TypeParameters && !d->TypeParameters->empty()))) {
    exit.PushScopeLevel();
    auto parameters = handleTypeParameters(ctx, d->TypeParameters, !m.Has(mast::ModifierStatic));
    if (parameters.Err) return {nullptr, parameters.Err};
    if (!parameters.Node.empty()) ts->TypeParameters = parameters.Node;
    exit.PushTypeParameters(parameters.Node);
  }

  // Java's rule that a public top-level class bears the name of its file: public class D in
  // p/C.java is refused, public class C is accepted. Nested and non-public classes are exempt. The
  // check runs before the declaration is added, so a refused class is not entered under its
  // parent.
  if (m.Has(mast::ModifierVisibilityPublic) && mast::As<mast::Package>(parent) &&
      baseNameWithoutExtension(ctx.AnalyzeFile->File->Path) != simple) {
    return {nullptr, NewProblemWithErrorSeverity(ErrPublicClassNameNotMatchingFileName, reflect::Any(describe(d.get())))};
  }

  addIdentifier(parent, ts);
  // The problem is recorded on the spot and the result is empty in both parts.
  // handleCompilationUnitSignature therefore neither reports it a second time nor lists the class
  // among the file's declarations.
  if (Error err = addDeclaration(ctx, parent, ts, d)) {
    addProblem(ctx, err);
    return {};
  }
  // Only a non-static class inside another type has an enclosing instance to refer to. The field
  // is added before the members are walked, so it precedes them in the struct.
  if (parentStruct && !m.Has(mast::ModifierStatic)) {
    if (Error err = addOuterField(ctx, parentStruct, ts)) return {nullptr, err};
  }

  // With type checking on, annotations wait for handleClassDeclarationResolveTypeDeclarations,
  // which handles them after the superclass.
  if (IsTypeCheckDisabled()) {
    auto annotations = handleAnnotations(ctx, d->Annotations);
    if (annotations.Err) return {nullptr, annotations.Err};
    ts->Annotations = annotations.Node;
  }

  // Counts only constructors whose signature was handled without an error. A class whose single
  // constructor failed is therefore treated as having none, and may still receive the implicit
  // one.
  bool hasConstructor = false;
  for (const auto& member : d->Members.value_or(std::vector<jast::Ref<jast::BodyDeclaration>>{})) {
    Error err;
    if (auto nested = jast::As<jast::ClassOrInterfaceDeclaration>(member)) {
      err = handleClassOrInterfaceDeclarationSignature(ctx, ts, nested).Err;
    } else if (auto constructor = jast::As<jast::ConstructorDeclaration>(member)) {
      err = handleConstructorDeclarationSignature(ctx, ts, constructor);
      hasConstructor = hasConstructor || !err;
    } else if (auto nestedEnum = jast::As<jast::EnumDeclaration>(member)) {
      err = handleEnumDeclarationSignature(ctx, ts, nestedEnum).Err;
    } else if (auto field = jast::As<jast::FieldDeclaration>(member)) {
      err = handleFieldDeclarationSignature(ctx, ts, field);
    } else if (auto initializer = jast::As<jast::InitializerDeclaration>(member)) {
      err = handleInitializerDeclarationSignature(ctx, ts, initializer);
    } else if (auto method = jast::As<jast::MethodDeclaration>(member)) {
      err = handleMethodDeclarationSignature(ctx, ts, method, mast::ModifierVisibilityPackagePrivate);
    } else {
      // Records, annotation types and compact constructors are not supported.
      err = NewInternalError(ErrUnsupportedASTNode,
                             reflect::Any(std::string(member ? jast::NodeKindName(member->KindOf()) : "<nil>")));
    }
    // A failing member is recorded and the walk goes on, so one run reports the problems of all
    // members and keeps the members that worked.
    if (err) addProblem(ctx, err);
  }

  // This has to wait until all members have been seen, since a constructor may stand anywhere in
  // the class body.
  if (!hasConstructor && addImplicitConstructor) {
    if (Error err = addImplicitConstructorSignature(ctx, ts, std::nullopt).Err) return {nullptr, err};
  }
  return {ts, nullptr};
}

mast::List<Ref<mast::TypeGenericParameter>> Transpiler::placeholderTypeParameters(
    language::Context& ctx, const jast::List<jast::Ref<jast::TypeParameter>>& parameters) {
  if (!parameters || parameters->empty()) return std::nullopt;
  std::vector<Ref<mast::TypeGenericParameter>> placeholders;
  std::set<std::string> names;
  for (const auto& parameter : *parameters) {
    auto tgp = MakeNode<mast::TypeGenericParameter>();
    tgp->Name = parameter->Name ? parameter->Name->Identifier : "";
    // A repeated name is reported when the list is resolved; the scope takes a name
    // once.
    if (!names.insert(tgp->Name).second) continue;
    tgp->SetCompactFileRange(location(ctx, parameter->Range));
    tgp->Extends = convertPointerTypes(MakeNode<mast::TypeReference>(std::string(TypeNameForTemporaryForwardReferences)));
    placeholders.push_back(tgp);
  }
  return placeholders;
}

// Adds the field through which an inner class reaches its enclosing instance, and notes the outer
// type for the inner one. The field has no counterpart in the Java source, so it is registered as
// an ImplicitDeclaration, with the current file as its origin. These last two entries are made
// only after the struct has accepted the field.
Error Transpiler::addOuterField(language::Context& ctx, const Ref<mast::TypeStruct>& outer,
                               const Ref<mast::TypeStruct>& inner) {
  OuterTypeOfInnerClass[inner] = MakeNode<mast::TypeReference>(outer->Name);
  auto field = MakeNode<mast::Variable>();
  field->Name = std::string(jast::OuterIdentifier);
  field->Type = convertPointerTypes(MakeNode<mast::TypeReference>(outer->Name));
  field->Modifier = mast::ModifierVisibilityPackagePrivate;
  if (Error err = inner->AddDeclaration(field)) return err;
  JavaDeclarations[field] = jast::ImplicitDeclaration{};
  T().FileOfDeclaration[field] = ctx.AnalyzeFile;
  return nullptr;
}

// Resolves the type parameters, superclass, interfaces and annotations of a class, then the
// superclass itself. The returned flag does not speak of this class: it tells whether further
// types left DeclarationsToResolve during the call. A class that has left that set already returns
// at once with false and no error.
std::pair<bool, Error> Transpiler::handleClassDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                                 const Ref<mast::TypeStruct>& ts) {
  if (!T().DeclarationsToResolve.count(ts)) return {false, nullptr};
  // The depth grows by one for each superclass resolved from within its subclass. The test stands
  // before the erase, so a class refused here remains in DeclarationsToResolve.
  if (superclassResolutionDepth > mast::kMaxResolveChain) {
    return {false, NewInternalError(ErrUnsupportedCyclicTypeDependency, reflect::Any(ts->Name))};
  }
  // Removing the class before any work is done stops the recursion: a superclass that leads back
  // to this class finds it gone and returns immediately.
  T().DeclarationsToResolve.erase(ts);
  const std::size_t pending = T().DeclarationsToResolve.size();
  // Compares with the size taken after this class was removed. With five types waiting, pending is
  // 4; if the superclass is resolved on the way, 3 remain and the result is true.
  auto resolvedOthers = [&] { return T().DeclarationsToResolve.size() != pending; };

  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return {false, NewInternalError(ErrUnexpectedInterface, nodeData(asNode(ts)))};
  }
  HandlerExit exit(*this, reflect::Any(ts->Name));
  log::Debugf("Handle declarations for class %q", ts->Name);
  if (Error err = exit.PushType(ts)) return {false, err};

  auto d = javaDeclarationOf<jast::ClassOrInterfaceDeclaration>(ts);
  if (!d) return {false, NewInternalError(ErrUnknownNode, nodeData(asNode(ts)))};

  const bool isStatic = ts->Modifier.Has(mast::ModifierStatic);
  if ((T().HasTypeParameters() && !isStatic) || (d->TypeParameters && !d->TypeParameters->empty())) {
    exit.PushScopeLevel();
    auto parameters = handleTypeParameters(ctx, d->TypeParameters, !isStatic);
    if (parameters.Err) return {false, parameters.Err};
    // An empty result is stored as an absent list, which also clears the placeholders left by the
    // signature phase.
    if (parameters.Node.empty()) {
      ts->TypeParameters = std::nullopt;
    } else {
      ts->TypeParameters = parameters.Node;
    }
    exit.PushTypeParameters(parameters.Node);
  }

  const auto& object = jast::TypeReferenceClassJavaLangObject();
  for (const auto& extended : d->ExtendedTypes.value_or(std::vector<jast::Ref<jast::ClassOrInterfaceType>>{})) {
    Ref<mast::Type> resolved = handleClassOrInterfaceResolveType(ctx, extended, IsStubbing());
    // A type that did not resolve is left out instead of failing the class. An explicit extends
    // Object is dropped too, so that it ends up the same as a class without an extends clause,
    // which gets Object below.
    if (!resolved || isJavaLangObject(resolved)) continue;
    if (!ts->Inherits) ts->Inherits.emplace();
    ts->Inherits->push_back(resolved);
    // The check looks at the struct's own list, so the superclass has to be in it first and is
    // taken out again if it closes a cycle. With A extends B and B extends A, A is accepted while
    // B has no superclass yet; resolving B from A then finds the cycle, B loses its entry, and the
    // error travels back to A.
    if (Error err = ts->VerifyNoCyclicInheritance(Scope())) {
      ts->Inherits->pop_back();
      if (ts->Inherits->empty()) ts->Inherits = std::nullopt;
      return {resolvedOthers(), NewProblemWithErrorSeverity(err)};
    }
  }
  // java/lang/Object is the one class without a superclass; adding the default to it would make it
  // inherit from itself.
  if (!ts->Inherits && ts->Name != object->Name) ts->Inherits = std::vector<Ref<mast::Type>>{javaLangObject(ctx)};
  if (ts->Inherits && ts->Inherits->size() > 1) {
    return {resolvedOthers(), NewProblemWithErrorSeverity(ErrCannotInheritMultipleClasses, nodeData(asNode(ts)))};
  }
  for (const auto& implemented : d->ImplementedTypes.value_or(std::vector<jast::Ref<jast::ClassOrInterfaceType>>{})) {
    Ref<mast::Type> resolved = handleClassOrInterfaceResolveType(ctx, implemented, IsStubbing());
    if (!resolved || isJavaLangObject(resolved)) continue;
    if (!ts->Implements) ts->Implements.emplace();
    ts->Implements->push_back(resolved);
  }
  exit.PopTypeParameters();

  for (const auto& inherited : ts->Inherits.value_or(std::vector<Ref<mast::Type>>{})) {
    if (mast::As<mast::TypeUnsupported>(inherited)) continue;
    auto [parent, err] = mast::ResolveStruct(Scope(), inherited);
    // The plain java/lang/Object reference of a run without it resolves to nothing.
    if (err) continue;
    if (parent->Modifier.Has(mast::ModifierFinal)) {
      return {resolvedOthers(),
              NewProblemWithErrorSeverity(ErrCannotInheritFinalClass, nodeData(inherited))};
    }
    // A superclass without a recorded file has no context in which it could be resolved, so it is
    // passed over.
    auto file = T().FileOfDeclaration.find(parent);
    if (file == T().FileOfDeclaration.end()) continue;
    ++superclassResolutionDepth;
    // The superclass may belong to another package with other imports, so it is resolved in a
    // scope built for it and not in the one of this class. If it was resolved earlier, the call
    // returns at once.
    auto [_, perr] = handleResolveTypeDeclarations(contextOf(file->second), parent, true);
    --superclassResolutionDepth;
    // The superclass is tainted with the error and its own file as the origin, and the same error
    // fails this class, which cannot stand on a broken parent.
    if (perr) {
      T().Taint(parent, model::AddFileOriginToError(*file->second, perr));
      return {resolvedOthers(), perr};
    }
  }

  auto annotations = handleAnnotations(ctx, d->Annotations);
  if (annotations.Err) return {resolvedOthers(), annotations.Err};
  ts->Annotations = annotations.Node;
  return {resolvedOthers(), nullptr};
}

// Sets up the class and its type parameters for the member types. It relies on
// handleClassDeclarationResolveTypeDeclarations having replaced the placeholder parameters, as it
// takes them from the struct and does not resolve them again.
Error Transpiler::handleClassDeclarationResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrUnexpectedInterface, nodeData(asNode(ts)));
  }
  HandlerExit exit(*this, reflect::Any(ts->Name));
  log::Debugf("Handle types for class %q", ts->Name);
  if (Error err = exit.PushType(ts)) return err;
  if (T().HasTypeParameters() || (ts->TypeParameters && !ts->TypeParameters->empty())) {
    exit.PushScopeLevel();
    for (const auto& tp : ts->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
      // The level takes a name once, so an entry already there under the parameter's name has to
      // go before the parameter is added.
      if (Scope().GetLocal(tp->Name)) Scope().UnsafeRemoveLocal(tp->Name);
      Scope().Add(tp->Name, tp);
    }
    exit.PushTypeParameters(ts->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{}));
  }
  return handleBodyDeclarationResolveTypes(ctx, ts);
}

// Resolves the fields first, then the static fields, then the methods. An error in the field types
// ends the work on this struct, whereas an error from a method's own types taints just that method
// and the loop continues.
Error Transpiler::handleBodyDeclarationResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  if (Error err = resolveMemberFieldTypes(ctx, ts)) return err;
  handleTypeStaticFieldsResolveTypes(ctx, ts);
  // The shims of an enum's methods join the list while it is walked.
  const auto functions = TypeFunctions[ts];
  for (const auto& f : functions) {
    const std::string& name = f->Name;
    // A constructor is a function that returns its class, so for a generic class it needs the
    // class's type parameters, and its result must be the class applied to them: for Box<T> the
    // result changes from Box to Box<T>. A constructor that declares type parameters of its own is
    // left as it is.
    if ((name == constructorName(*ts) || name == implicitConstructorName(ts->Name)) &&
        (!f->TypeParameters || f->TypeParameters->empty()) && f->Returns && !f->Returns->empty() &&
        T().HasTypeParameters()) {
      f->TypeParameters = T().TypeParameters.back();
      auto& result = (*f->Returns)[0];
      auto [resolved, err] = mast::resolve(Scope(), result->Type, mast::kAliasesPointersAndVariadic);
      if (err) return err;
      // The pointer is taken off before the type arguments are attached, and convertPointerTypes
      // then treats the finished instance as it treats other types. Wrapping the result type
      // directly would apply the arguments to the pointer and not to the class.
      Ref<mast::Type> pointee = mast::ResolvePointer(result->Type);
      auto cls = mast::As<mast::TypeStruct>(resolved);
      if (!cls) return NewInternalError(ErrNotAClassOrInterfaceType, nodeData(resolved));
      if (cls->TypeParameters && !cls->TypeParameters->empty()) {
        std::vector<Ref<mast::Type>> arguments;
        // Each argument is the parameter's own name, so inside the constructor the class is
        // instantiated with its own, still open parameters.
        for (const auto& tp : *cls->TypeParameters) arguments.push_back(MakeNode<mast::TypeReference>(tp->Name));
        result->Type = convertPointerTypes(MakeNode<mast::TypeGenericInstance>(pointee, std::move(arguments), false));
      }
    }
    if (Error err = handleMethodDeclarationResolveTypes(ctx, ts, f)) T().Taint(f, addProblem(ctx, err));
  }
  return nullptr;
}

// Makes the class the current type and leaves the rest to the code shared with interfaces.
// Interfaces are refused here because they have to come in through their own handler.
Error Transpiler::handleClassDeclarationBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrUnexpectedInterface, nodeData(asNode(ts)));
  }
  HandlerExit exit(*this, reflect::Any(ts->Name));
  log::Debugf("Handle bodies for class %q", ts->Name);
  if (Error err = exit.PushType(ts)) return err;
  return handleClassAndInterfaceDeclarationBodies(ctx, ts);
}

}  // namespace kelvatrix::language::java::symbol
