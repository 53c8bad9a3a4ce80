// Java enums through the phases: the enum type with its constant names and, beside
// it, the companion class that holds everything else the enum declares; the
// companion's implemented interfaces, member types and bodies, and the bodies of its
// generated methods.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/range_operations.h"
#include "language/java/symbol/handler_exit.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/analysis.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Looks at the keywords as written, so it can be asked before a member's modifiers are worked out.
// An absent list counts as having no keywords.
bool hasStaticKeyword(const jast::List<jast::Ref<jast::Modifier>>& modifiers) {
  for (const auto& m : modifiers.value_or(std::vector<jast::Ref<jast::Modifier>>{})) {
    if (m && m->Keyword == jast::ModifierKeywordStatic) return true;
  }
  return false;
}

// java/lang/Enum instantiated with the companion itself, behind a pointer: the shape
// that marks a class as an enum companion.
Ref<mast::Type> enumSuperclass(const std::string& companionName) {
  // For p/@@Color this gives pointer(genericInstance(reference(java/lang/Enum),
  // [pointer(reference(p/@@Color))])).
  auto self = MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(companionName));
  return MakeNode<mast::TypePointer>(MakeNode<mast::TypeGenericInstance>(
      MakeNode<mast::TypeReference>(std::string("java/lang/Enum")), std::vector<Ref<mast::Type>>{self}, false));
}

}  // namespace

// Goes by the resolved modifier flags, unlike hasStaticKeyword, which reads the source keywords.
bool needsEnumCompanionMethod(const Ref<mast::Type>& tc, const mast::Function& f) {
  return jast::IsEnumCompanion(tc) && !f.Modifier.Has(mast::ModifierVisibilityPrivate) &&
         !f.Modifier.Has(mast::ModifierStatic);
}

// A member without a source range is still reported, at no position in the file.
Error Transpiler::deadMemberWarning(language::Context& ctx, const Error& named,
                                    const jast::Ref<jast::BodyDeclaration>& member) {
  const std::string& path = ctx.AnalyzeFile->File->Path;
  mast::location::FileRange where = mast::location::NoFileRange;
  if (member->NodeRange()) where = jast::FileRange(*member->NodeRange(), path);
  return addProblem(ctx, model::NewAnalyzeProblem(nodeError(named, member.raw()), where));
}

// Declares the enum and its companion under the same parent, then sorts the members into the
// companion. There are three outcomes: both types; an error that ends the handling of this enum;
// or an empty result without an error, which means the problem has already been recorded. Callers
// must therefore test the enum for null as well as the error.
EnumDeclarations Transpiler::handleEnumDeclarationSignature(language::Context& ctx,
                                                            const Ref<mast::Declaration>& parent,
                                                            const jast::Ref<jast::EnumDeclaration>& d) {
  const std::string simple = d->Name ? d->Name->Identifier : "";
  log::Debugf("Handle signature for enum %q", simple);
  HandlerExit enumExit(*this, reflect::Any(describe(d.get())));
  // The parent decides which modifiers may be written and which hold by default. In a package the
  // default has no static, and a written one is refused; in an interface or class static is
  // implied. An enum nested in another enum has the companion as its parent and takes the class
  // branch.
  uint32_t allowed = 0;
  mast::Modifier defaultModifier = mast::ModifierVisibilityPackagePrivate;
  auto parentStruct = mast::As<mast::TypeStruct>(parent);
  if (mast::As<mast::Package>(parent)) {
    // The interface test has to come before the plain struct test that follows, since an interface
    // is a TypeStruct too.
    allowed = 144;
  } else if (parentStruct && parentStruct->Modifier.Has(mast::ModifierInterface)) {
    allowed = 400;
    defaultModifier = mast::ModifierVisibilityPublic | mast::ModifierStatic;
  } else if (parentStruct) {
    allowed = 496;
    defaultModifier = mast::ModifierVisibilityPackagePrivate | mast::ModifierStatic;
  } else {
    return {nullptr, nullptr, NewInternalError(ErrUnsupportedType, nodeData(parent))};
  }
  // The visibility is also capped by the enclosing types: an enum in an interface is public by
  // default, yet ends up package-private when the interface sits in a package-private class.
  auto modifier = handleModifier(ctx, d->Modifiers, defaultModifier, allowed, false, currentMaxVisibility());
  if (modifier.Err) return {nullptr, nullptr, modifier.Err};

  auto e = MakeNode<mast::TypeEnum>();
  // Under the class p/Outer the enum InClass is named p/Outer//InClass.
  e->Name = mast::JoinDeclarationAndIdentifier(parent, simple);
  e->Modifier = modifier.Node;
  e->SetCompactFileRange(location(ctx, d->Range));
  if (Error err = enumExit.PushType(e)) return {nullptr, nullptr, err};
  // A refused declaration is recorded as a problem and the companion is not made at all.
  if (Error err = addDeclaration(ctx, parent, e, d)) {
    addProblem(ctx, err);
    return {};
  }

  // This guard is created after enumExit and so ends before it; the companion is pushed while the
  // enum is still in place.
  HandlerExit companionExit(*this, reflect::Any(describe(d.get())));
  auto ec = MakeNode<mast::TypeStruct>();
  // p/Color gives p/@@Color. The companion shares the enum's modifiers and source range.
  ec->Name = jast::EnumCompanionName(e->Name);
  ec->Modifier = modifier.Node;
  ec->SetCompactFileRange(e->CompactFileRange);
  ec->Inherits = std::vector<Ref<mast::Type>>{enumSuperclass(ec->Name)};
  if (Error err = companionExit.PushType(ec)) return {nullptr, nullptr, err};
  addIdentifier(parent, ec);
  if (Error err = addDeclaration(ctx, parent, ec, d)) {
    addProblem(ctx, err);
    return {};
  }

  for (const auto& constant : d->Entries.value_or(std::vector<jast::Ref<jast::EnumConstantDeclaration>>{})) {
    // A constant with a non-empty body ends the handling of the whole enum. Both types are
    // declared by then, so the companion stays behind without members. While stubbing, the body is
    // ignored and the constant is kept.
    if (constant->ClassBody && !constant->ClassBody->empty() && !IsStubbing()) {
      return {nullptr, nullptr, nodeError(ErrUnsupportedASTNode, constant.get())};
    }
    const std::string name = constant->Name ? constant->Name->Identifier : "";
    // The map is created with the first constant, so an enum without constants leaves it absent,
    // and readers have to allow for that.
    if (!e->Enumerators) e->Enumerators.emplace();
    // In "A, A" the second A finds the first in the map and ends the enum with an error. Just the
    // names are entered here, each with a null value.
    if (e->Enumerators->count(name)) {
      return {nullptr, nullptr, NewProblemWithErrorSeverity(ErrNameAlreadyDefined, reflect::Any(describe(constant.get())))};
    }
    (*e->Enumerators)[name] = nullptr;
  }
  // Without a constant no instance can exist, so constructors, instance fields and instance
  // methods are dropped with a warning, while static members are kept.
  const bool hasConstants = e->Enumerators && !e->Enumerators->empty();

  for (const auto& member : d->Members.value_or(std::vector<jast::Ref<jast::BodyDeclaration>>{})) {
    // The error belongs to one member: it is recorded at the end of the round and the loop goes
    // on, so a refused member does not take the others with it.
    Error err;
    if (auto nested = jast::As<jast::ClassOrInterfaceDeclaration>(member)) {
      err = nested->IsInterface ? handleClassOrInterfaceDeclarationSignature(ctx, ec, nested).Err
                                : nodeError(ErrUnsupportedASTNode, nested.get());
    } else if (auto constructor = jast::As<jast::ConstructorDeclaration>(member)) {
      if (!hasConstants) {
        deadMemberWarning(ctx, ErrDeadMemberFunction, member);
        continue;
      }
      // The companion's constructor: later phases find it under the companion's name.
      if (constructor->Name) constructor->Name->Identifier = mast::FunctionName(ec->Name);
      err = handleConstructorDeclarationSignature(ctx, ec, constructor);
    } else if (auto nestedEnum = jast::As<jast::EnumDeclaration>(member)) {
      // Recurses with the companion as parent: F in p/Holder becomes p/@@Holder//F with the
      // companion p/@@Holder//@@F.
      err = handleEnumDeclarationSignature(ctx, ec, nestedEnum).Err;
    } else if (auto field = jast::As<jast::FieldDeclaration>(member)) {
      if (!hasConstants && !hasStaticKeyword(field->Modifiers)) {
        deadMemberWarning(ctx, ErrDeadField, member);
        continue;
      }
      err = handleFieldDeclarationSignature(ctx, ec, field);
    } else if (auto initializer = jast::As<jast::InitializerDeclaration>(member)) {
      // Initializers are handled whether or not there are constants.
      err = handleInitializerDeclarationSignature(ctx, ec, initializer);
    } else if (auto method = jast::As<jast::MethodDeclaration>(member)) {
      // This test comes before the one for constants, so a generic method is an error even where
      // it would otherwise merely be warned about.
      if (method->TypeParameters && !method->TypeParameters->empty()) {
        err = nodeError(ErrUnsupportedASTNode, method.get());
      } else if (!hasConstants && !hasStaticKeyword(method->Modifiers)) {
        deadMemberWarning(ctx, ErrDeadMemberFunction, member);
        continue;
      } else {
        err = handleMethodDeclarationSignature(ctx, ec, method, mast::ModifierVisibilityPackagePrivate);
      }
    } else {
      err = nodeError(ErrUnsupportedASTNode, member.raw());
    }
    if (err) addProblem(ctx, err);
  }
  // The generated members are added once the declared ones have been handled. An enum that
  // declares its own toString or constructor does not get a second one.
  return {e, ec, enumCompanionSignature(ctx, e, ec)};
}

// The flag tells whether declarations other than this one were resolved on the way, for instance
// while an implemented interface was looked up; the companion's own removal does not count.
std::pair<bool, Error> Transpiler::handleEnumDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                                const Ref<mast::TypeStruct>& te) {
  HandlerExit exit(*this, reflect::Any(Ref<mast::Node>(te)));
  if (!T().DeclarationsToResolve.count(te)) return {false, nullptr};
  // Taken off the list before any work is done, so that a resolution leading back to this
  // companion returns at once instead of recursing. The size is read after the removal, which
  // keeps the companion itself out of the comparison.
  T().DeclarationsToResolve.erase(te);
  const std::size_t pending = T().DeclarationsToResolve.size();
  auto resolvedOthers = [&] { return T().DeclarationsToResolve.size() < pending; };
  if (!jast::IsEnumCompanion(te)) return {false, NewInternalError(ErrNotAnEnumCompanion, nodeData(te))};
  log::Debugf("Handle declarations for enum %q", te->Name);
  if (Error err = exit.PushType(te)) return {resolvedOthers(), err};
  auto d = javaDeclarationOf<jast::EnumDeclaration>(te);
  if (!d) return {resolvedOthers(), NewInternalError(ErrUnknownNode, nodeData(te))};
  for (const auto& implemented : d->ImplementedTypes.value_or(std::vector<jast::Ref<jast::ClassOrInterfaceType>>{})) {
    Ref<mast::Type> resolved = handleClassOrInterfaceResolveType(ctx, implemented, IsStubbing());
    // A type that could not be resolved is left out without an error from here, and
    // java/lang/Object is not listed as an interface.
    if (!resolved || isJavaLangObject(resolved)) continue;
    if (!te->Implements) te->Implements.emplace();
    te->Implements->push_back(resolved);
  }
  return {resolvedOthers(), nullptr};
}

// Resolves the types of the declared members first and then completes the part that concerns the
// base class. That last step needs the enum itself, which is looked up from its companion because
// the phase is handed nothing else.
Error Transpiler::handleEnumDeclarationResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& te) {
  HandlerExit exit(*this, reflect::Any(Ref<mast::Node>(te)));
  if (!jast::IsEnumCompanion(te)) return NewInternalError(ErrNotAnEnumCompanion, nodeData(te));
  log::Debugf("Handle types for enum %q", te->Name);
  if (Error err = exit.PushType(te)) return err;
  if (Error err = handleBodyDeclarationResolveTypes(ctx, te)) return err;
  auto e = jast::EnumForEnumCompanion(Scope(), te);
  if (e.err) return e.err;
  return enumCompanionSignatureBaseClass(ctx, e.enumType, te);
}

// Builds the declared bodies through the path shared with classes, then gives the generated
// methods theirs.
Error Transpiler::handleEnumDeclarationBodies(language::Context& ctx, const Ref<mast::TypeStruct>& ts) {
  if (ts->Modifier.Has(mast::ModifierInterface)) {
    return NewInternalError(ErrUnexpectedInterface, nodeData(ts));
  }
  HandlerExit exit(*this, reflect::Any(ts->Name));
  log::Debugf("Handle bodies for enum companion %q", ts->Name);
  if (Error err = exit.PushType(ts)) return err;
  if (Error err = handleClassAndInterfaceDeclarationBodies(ctx, ts)) return err;
  auto e = jast::EnumForEnumCompanion(Scope(), ts);
  if (e.err) return e.err;
  // The list may change while a body is built; walk a copy.
  const auto members = ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{});
  for (const auto& member : members) {
    auto f = mast::As<mast::Function>(member);
    if (!f || f->Modifier.Has(mast::ModifierConstructor)) continue;
    auto origin = JavaDeclarations.find(f);
    // Passes over functions that come from the source or have no recorded origin; their bodies
    // must not be replaced by generated ones.
    if (origin == JavaDeclarations.end() || !std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) continue;
    if (Error err = handleEnumDeclarationImplicitMethod(ctx, f, e.enumType, ts)) return err;
  }
  return nullptr;
}

Error Transpiler::handleEnumDeclarationImplicitMethod(language::Context& ctx, const Ref<mast::Function>& f,
                                                      const Ref<mast::TypeEnum>& e, const Ref<mast::TypeStruct>& c) {
  log::Debugf("Handle body for implicit method %q", f->Name);
  // The level is noted before the function's scope is entered, so that each way out, a failed
  // visit included, can bring the scope back to it.
  const int64_t level = Scope().CurrentScopeLevel();
  if (Error err = f->ScopeVisit(Scope())) {
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    return err;
  }
  // Leaves the function's scope and hands the error through. Each return after a successful visit
  // has to go through it, or the scope of this function would stay open for the next one.
  auto finish = [&](Error err) {
    f->ScopeExit(Scope());
    mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(f)), true);
    return err;
  };
  try {
    Handled<std::vector<Ref<mast::Statement>>> built;
    if (f->Modifier.Has(mast::ModifierStatic) && f->Modifier.Has(mast::ModifierInitializer)) {
      built = enumStaticInitializerStatements(ctx, c, e);
      if (built.Err) return finish(built.Err);
      if (!f->Body) f->Body = MakeNode<mast::StatementBlock>(std::nullopt);
      // The generated statements go in front of those already in the body, so the constants are
      // assigned before the enum's own static code can read them. With RED and GREEN generated and
      // one statement x present, the list becomes RED, GREEN, x.
      if (f->Body->List) built.Node.insert(built.Node.end(), f->Body->List->begin(), f->Body->List->end());
      f->Body->List = std::move(built.Node);
      return finish(nullptr);
    }
    // Path and hash are both stripped before the comparison: p/@@Color//ordinal!d41d becomes
    // ordinal.
    const std::string member = mast::SplitMangledName(mast::FunctionName(f->Name)).first;
    if (member == enumMethodOrdinal) {
      built = enumMethodStatementsOrdinal(c);
    } else if (member == enumMethodBox) {
      built = boxMethodStatementsEnum(c, e);
    } else if (member == enumMethodCompare) {
      built = enumMethodStatementsCompareTo(c);
    } else if (member == enumMethodEquals) {
      built = enumMethodStatementsEquals(c);
    } else if (member == enumMethodName || member == enumMethodToString) {
      built = enumMethodStatementsName(c);
    } else if (member == enumMethodValueOf) {
      built = enumMethodStatementsValueOf(e);
    } else if (member == enumMethodValues) {
      built = enumMethodStatementsValues(e);
    } else {
      // Any other name leaves the function as it is, with the body it already has or with none.
      return finish(nullptr);
    }
    if (built.Err) return finish(built.Err);
    // Replaces the body outright, unlike the static initializer above, which keeps its existing
    // statements.
    f->Body = MakeNode<mast::StatementBlock>(std::move(built.Node));
    return finish(nullptr);
  } catch (...) {
    (void)finish(nullptr);
    // The scope is restored before the exception travels on, so whoever catches it finds the level
    // it had before the call.
    throw;
  }
}

}  // namespace kelvatrix::language::java::symbol
