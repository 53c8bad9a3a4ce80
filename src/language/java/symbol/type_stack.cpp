// The stack of types being translated with the visibility ceiling of their members,
// the registration of type declarations and member names, type lookup through every
// scope level and the packing of Java ranges.

#include "language/java/ast/range_operations.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

// The stricter of two visibilities, tried in the order private, package-private, protected,
// public. Protected has no bit of its own: it is the package-private bit together with the
// inherited bit, so a plain test of the package-private bit would take a protected member for a
// package-private one. With a protected m1 and a package-private m2 the result is package-private.
mast::Modifier minVisibility(mast::Modifier m1, mast::Modifier m2) {
  auto either = [&](mast::Modifier bit) { return m1.Has(bit) || m2.Has(bit); };
  auto protectedIn = [](mast::Modifier m) {
    return m.Has(mast::ModifierVisibilityPackagePrivate) && m.Has(mast::ModifierVisibilityInherited);
  };
  auto packagePrivateIn = [](mast::Modifier m) {
    return m.Has(mast::ModifierVisibilityPackagePrivate) && !m.Has(mast::ModifierVisibilityInherited);
  };
  if (either(mast::ModifierVisibilityPrivate)) return mast::ModifierVisibilityPrivate;
  if (packagePrivateIn(m1) || packagePrivateIn(m2)) return mast::ModifierVisibilityPackagePrivate;
  if (protectedIn(m1) || protectedIn(m2)) {
    return mast::ModifierVisibilityPackagePrivate | mast::ModifierVisibilityInherited;
  }
  return mast::ModifierVisibilityPublic;
}

// With nothing on the stack the ceiling is public, which minVisibility lets any other visibility
// override, so a top-level struct simply gets its own visibility.
mast::Modifier Transpiler::currentMaxVisibility() const {
  return MaxVisibilityStack.empty() ? mast::ModifierVisibilityPublic : MaxVisibilityStack.back();
}

// A type counts as already in progress when one of the same declaration name is on the stack. The
// error comes before either stack is touched, so a failed push must not be followed by popType.
Error Transpiler::pushType(const Ref<mast::Declaration>& typ) {
  std::string name = typ->DeclarationName();
  for (const auto& entry : TypeStack) {
    if (entry->DeclarationName() == name) {
      return NewInternalError(ErrUnsupportedCyclicTypeDependency, reflect::Any(name));
    }
  }
  TypeStack.push_back(typ);
  // Only structs get a ceiling, and it combines the enclosing ceiling with their own modifier: a
  // public class inside a private one gets private. popType must use the same struct test, or the
  // two stacks drift apart.
  if (auto ts = mast::As<mast::TypeStruct>(typ)) MaxVisibilityStack.push_back(minVisibility(currentMaxVisibility(), ts->Modifier));
  return nullptr;
}

// Undoes one successful pushType. The ceiling is removed first because the struct test still needs
// the entry at the top of TypeStack.
void Transpiler::popType() {
  if (TypeStack.empty()) PanicWith("empty type stack");
  if (mast::As<mast::TypeStruct>(TypeStack.back())) MaxVisibilityStack.pop_back();
  TypeStack.pop_back();
}

Error Transpiler::addDeclaration(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                 const Ref<mast::Declaration>& typ, const jast::Ref<jast::Node>& javaDeclaration) {
  // Java forbids a declaration whose path is taken (a class a/b beside a package a/b);
  // the scope would refuse the second entry with a crash.
  std::string name = typ->DeclarationName();
  if (Scope().GetFromLevel(name, Scope().GlobalIndex())) {
    return NewProblemWithErrorSeverity(ErrNameAlreadyDefined, reflect::Any(name));
  }
  // The parent may still refuse the type, so this comes before any table or the scope is changed
  // and a refusal leaves no half-registered declaration.
  if (Error err = parent->AddDeclaration(typ)) return err;
  T().DeclarationsToResolve.insert(typ);
  JavaDeclarations[typ] = javaDeclaration;
  T().AddDeclaration(typ);
  T().FileOfDeclaration[typ] = ctx.AnalyzeFile;
  Scope().AddGlobal(name, typ);
  return nullptr;
}

// Files an identifier under its parent by the key FunctionName makes of its name. The second
// identifier to arrive under a key marks that key as overloaded; later ones change nothing there.
// A package is not recorded in Parents.
void Transpiler::addIdentifier(const Ref<mast::Declaration>& parent, const Ref<mast::Declaration>& identifier) {
  std::string key = mast::FunctionName(identifier->DeclarationName());
  if (!mast::As<mast::Package>(parent)) T().Parents[identifier] = parent;
  auto& names = Identifiers[parent];
  auto& overloads = Overloads[parent];
  auto& list = names[key];
  if (!list.empty()) overloads.insert(key);
  list.push_back(identifier);
}

Ref<mast::Type> Transpiler::findTypeInScope(const std::string& name) {
  // Runs from the innermost level outwards, so an inner type hides an outer one. A node of the
  // name that is not a type does not end the search.
  for (auto i = Scope().CurrentScopeLevel() - 1; i >= 0; --i) {
    Ref<mast::Node> found = Scope().GetFromLevel(name, i);
    if (found && found->IsFamily(mast::Family::Type)) return mast::As<mast::Type>(found);
  }
  return nullptr;
}

std::pair<Ref<mast::Type>, Error> Transpiler::GetTypeFromScope(const std::string& name) {
  if (Ref<mast::Type> found = findTypeInScope(name)) return {found, nullptr};
  return {nullptr, NewProblemWithErrorSeverity(ErrUnknownType, reflect::Any(name))};
}

// A missing range is allowed and gives the empty location. With a range, the context's file must
// already be in FileDeclarations and its declaration in PackageOfFile, because the package's
// FileSet is needed to pack the range; otherwise this panics.
mast::location::CompactFileRange Transpiler::location(language::Context& ctx, const std::shared_ptr<jast::Range>& range) {
  if (!range) return mast::location::NoCompactFileRange;
  auto file = FileDeclarations.find(ctx.AnalyzeFile);
  if (file == FileDeclarations.end()) {
    PanicWithError(NewInternalError(ErrMissingFileOrigin,
                                    reflect::Any(ctx.AnalyzeFile && ctx.AnalyzeFile->File ? ctx.AnalyzeFile->File->Path
                                                                                          : std::string())));
  }
  auto package = PackageOfFile.find(file->second);
  if (package == PackageOfFile.end()) {
    PanicWithError(NewInternalError(ErrMissingFileOrigin, reflect::Any(ctx.AnalyzeFile->File->Path)));
  }
  return jast::CompactFileRange(*range, package->second->FileSet, ctx.AnalyzeFile->File->Path);
}

}  // namespace kelvatrix::language::java::symbol
