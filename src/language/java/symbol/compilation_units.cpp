// One Java file's declarations (its package, imports and top-level types) and the
// resolution of one type declaration inside the scope that it sees.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/name_operations.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/symbol_table.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::Ref;

// Puts the single imports before the on-demand ones and keeps the source order within each group,
// since in Java a single import shadows an on-demand one. For import a.*; import b.C; import c.D;
// the result is b/C, c/D, a. Imports without a name are skipped.
std::vector<importDeclaration> convertJavaImportsToImportDeclarations(
    const jast::List<jast::Ref<jast::ImportDeclaration>>& javaImports) {
  std::vector<importDeclaration> single, onDemand;
  for (const auto& import : javaImports.value_or(std::vector<jast::Ref<jast::ImportDeclaration>>{})) {
    if (!import || !import->Name) continue;
    importDeclaration d{jast::ConvertJavaPackagePathToPackagePath(jast::FullyQualifiedName(*import->Name)),
                        import->IsStatic, import->IsAsterisk};
    (d.Wildcard ? onDemand : single).push_back(std::move(d));
  }
  single.insert(single.end(), onDemand.begin(), onDemand.end());
  return single;
}

// Runs the signature phase for one file: registers it, links its package into the scope and
// declares its top-level types. Only a failure around the package is returned and ends the file; a
// type that fails is recorded as a problem and the next one is still handled.
Error Transpiler::handleCompilationUnitSignature(language::Context& ctx, const jast::Ref<jast::CompilationUnit>& cu) {
  const auto& projectFile = ctx.AnalyzeFile->File;
  log::Debugf("Handle file %q", projectFile->Path);
  auto file = std::make_shared<fileDeclaration>();
  file->AnalyzeFile = ctx.AnalyzeFile;
  FileDeclarations[ctx.AnalyzeFile] = file;
  file->Imports = convertJavaImportsToImportDeclarations(cu->Imports);
  if (cu->PackageDeclaration && cu->PackageDeclaration->Name) {
    projectFile->Package =
        jast::ConvertJavaPackagePathToPackagePath(jast::FullyQualifiedName(*cu->PackageDeclaration->Name));
  }
  // A reference to the field set just above, so it must be taken after the package declaration has
  // been read. Without such a declaration the file keeps the package it came with.
  const std::string& path = projectFile->Package;
  Ref<mast::Package> package = mast::CreatePackageIfNotExists(Packages, path);
  // Only the first file of a package enters the path into the global scope; later files find the
  // package in PackageFiles. The empty path is not entered at all.
  if (!PackageFiles.count(package) && !path.empty()) {
    // A class of the run may hold the path already (class b of package a beside the
    // package a/b); the scope would refuse it with a crash.
    if (Scope().GetFromLevel(path, Scope().GlobalIndex())) {
      return NewProblemWithErrorSeverity(ErrNameAlreadyDefined, reflect::Any(path));
    }
    Scope().AddGlobal(path, package);
    Ref<mast::Package> child = package;
    // Links each package to its parent, from the inside out. For a/b/c the first round adds it to
    // a/b, the second adds a/b to a, and then no slash is left. The test for slash > 0 keeps slash
    // - 1 from wrapping around.
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
      std::string prefix = path.substr(0, slash);
      Ref<mast::Package> parent = mast::CreatePackageIfNotExists(Packages, prefix);
      if (Error err = parent->AddDeclaration(child)) return err;
      // The child has to be attached before this exit, since a known parent may still lack it.
      // Going further is needless: a prefix entered by an earlier walk had its own ancestors
      // linked then.
      if (Scope().Get(prefix)) break;
      Scope().AddGlobal(prefix, parent);
      // Creates an empty entry, so a file of this package that comes later counts the path as
      // entered and does not add it to the global scope again.
      PackageFiles[parent];
      child = parent;
    }
  }
  PackageFiles[package].push_back(file);
  PackageOfFile[file] = package;
  // The struct that placeholder bounds of type parameters refer to. It is added once and has to be
  // in place before the types below are handled.
  if (!Scope().Get(TypeNameForTemporaryForwardReferences)) {
    auto placeholder = mast::MakeNode<mast::TypeStruct>();
    placeholder->Name = std::string(TypeNameForTemporaryForwardReferences);
    Scope().Add(placeholder->Name, placeholder);
  }
  for (const auto& type : cu->Types.value_or(std::vector<jast::Ref<jast::TypeDeclaration>>{})) {
    Handled<Ref<mast::Declaration>> handled;
    if (auto d = jast::As<jast::ClassOrInterfaceDeclaration>(type)) {
      handled = handleClassOrInterfaceDeclarationSignature(ctx, package, d);
    } else if (auto e = jast::As<jast::EnumDeclaration>(type)) {
      // An enum yields two declarations, and both belong to the file: e is listed here, ec through
      // the common path below.
      auto declared = handleEnumDeclarationSignature(ctx, package, e);
      if (declared.e) file->Declarations.push_back(declared.e);
      handled = {declared.ec, declared.Err};
    } else if (auto annotation = jast::As<jast::AnnotationDeclaration>(type)) {
      handled = handleAnnotationDeclarationSignature(ctx, package, annotation);
    } else {
      // Records are not supported.
      handled.Err = nodeError(ErrUnsupportedASTNode, type.raw());
    }
    // An interface whose nested type failed comes back with the error, declared
    // with the members before that type.
    if (handled.Err) addProblem(ctx, handled.Err);
    if (handled.Node) file->Declarations.push_back(handled.Node);
  }
  return nullptr;
}

// Resolves one type declaration with the handler for its kind, either in the current scope or,
// with buildNewScope, in one built for the declaration. In the second case the caller's scope and
// type parameters are set aside and put back on every way out. A declaration no longer in
// DeclarationsToResolve returns before anything is touched.
std::pair<bool, Error> Transpiler::handleResolveTypeDeclarations(language::Context& ctx,
                                                                 const Ref<mast::Declaration>& declaration,
                                                                 bool buildNewScope) {
  if (!T().DeclarationsToResolve.count(declaration)) return {false, nullptr};
  std::optional<mast::Scope> saved;
  std::vector<std::vector<Ref<mast::TypeGenericParameter>>> savedTypeParameters;
  auto restore = [&] {
    if (!saved) return;
    // Violations found in the temporary scope are carried over to the caller's scope; they would
    // be lost with it otherwise.
    std::vector<Error> violations = std::move(Scope().Violations);
    Scope() = std::move(*saved);
    for (auto& v : violations) Scope().Violations.push_back(std::move(v));
    T().TypeParameters = std::move(savedTypeParameters);
    saved.reset();
  };
  if (buildNewScope) {
    if (!resolveTypeDeclarationsScope) {
      return {false, NewInternalError(ErrMissingContextObject, reflect::Any(declaration->DeclarationName()))};
    }
    saved.emplace(std::move(Scope()));
    savedTypeParameters = std::move(T().TypeParameters);
    // Works on a clone so that the base scope stays unchanged for the next declaration. The
    // clone's violations are cleared because restore would otherwise hand the base's old ones to
    // the caller each time.
    Scope() = resolveTypeDeclarationsScope->Clone();
    Scope().Violations.clear();
    T().TypeParameters.clear();
    if (Error err = loadScopeOfDeclaration(ctx, declaration)) {
      restore();
      return {false, err};
    }
  }
  std::pair<bool, Error> out{false, nullptr};
  try {
    // The handlers need the context of the file that holds the declaration, which differs from ctx
    // when a superclass in another file is being resolved.
    language::Context& own = contextOf(T().FileOfDeclaration[declaration]);
    auto ts = mast::As<mast::TypeStruct>(declaration);
    // The enum type itself has nothing to resolve in this phase; its companion struct is handled
    // below.
    if (mast::As<mast::TypeEnum>(declaration)) {
      out = {false, nullptr};
    } else if (!ts) {
      out = {false, NewInternalError(ErrUnknownNode, nodeData(declaration))};
    } else if (ts->Modifier.Has(mast::ModifierInterface)) {
      out = handleInterfaceDeclarationResolveTypeDeclarations(own, ts);
    } else if (jast::IsEnumCompanion(ts)) {
      out = handleEnumDeclarationResolveTypeDeclarations(own, ts);
    } else {
      out = handleClassDeclarationResolveTypeDeclarations(own, ts);
    }
  } catch (...) {
    // An exception must not leave the caller with the temporary scope, so it is put back before
    // the exception goes on.
    restore();
    throw;
  }
  restore();
  return out;
}

// Climbs to the outermost type first and adds levels on the way back. For a type D nested in C
// this puts down the package, the file, the declarations of C and then those of D, so the names
// closest to D are found first.
Error Transpiler::loadScopeOfDeclaration(language::Context& ctx, const Ref<mast::Declaration>& declaration) {
  if (auto parent = T().Parents.find(declaration); parent != T().Parents.end()) {
    auto p = mast::As<mast::TypeStruct>(parent->second);
    if (p && p->TypeParameters && !p->TypeParameters->empty()) {
      Scope().Push();
      for (const auto& tp : *p->TypeParameters) Scope().AddIfNotExists(tp->Name, tp);
      T().PushTypeParameters(*p->TypeParameters);
    }
    if (Error err = loadScopeOfDeclaration(contextOf(T().FileOfDeclaration[parent->second]), parent->second)) {
      return err;
    }
  } else {
    auto analyzeFile = T().FileOfDeclaration[declaration];
    auto file = FileDeclarations.find(analyzeFile);
    if (file == FileDeclarations.end()) {
      return NewInternalError(ErrMissingFileOrigin, reflect::Any(declaration->DeclarationName()));
    }
    auto package = PackageOfFile.find(file->second);
    if (package != PackageOfFile.end()) {
      pushPackageLevel(package->second);
    } else {
      // A file without a package still gets an empty level, so the scope has the same shape in
      // both cases.
      Scope().Push();
    }
    Scope().Push();
    (void)addFileToScope(ctx, *file->second, false);
  }
  Scope().Push();
  return addDeclarationsToScope(declaration);
}

void Transpiler::pushPackageLevel(const Ref<mast::Package>& package) {
  // Every declaration's scope starts with its package's level; filling it anew for
  // each would be quadratic in the size of the package.
  const std::size_t taints = T().Tainted.size() + T().TaintedFiles.size();
  // The cached level holds as long as the number of taints is unchanged; a new taint makes the
  // next call fill it again. The count is taken before the filling, so a taint that arises during
  // it also makes the stored level outdated.
  auto& cached = packageLevels_[package];
  if (cached.level.data && cached.taints == taints) {
    Scope().Scopes.push_back(cached.level);
    return;
  }
  Scope().Push();
  addPackageFilesToScope(PackageFiles[package]);
  cached = {Scope().Scopes.back(), taints};
}

language::Context& Transpiler::contextOf(const std::shared_ptr<model::AnalyzeFile>& file) {
  return *T().ContextOfFile(file);
}

// Records the error in the file that holds the declaration, which need not be the one being
// handled. Without a known file there is no context to record it in, and the error is handed back
// unrecorded.
Error Transpiler::addProblemOfDeclaration(const Ref<mast::Node>& declaration, const Error& err) {
  auto file = T().FileOfDeclaration.find(declaration);
  if (file == T().FileOfDeclaration.end() || !file->second) return err;
  return addProblem(contextOf(file->second), err);
}

Error Transpiler::addProblem(language::Context& ctx, const Error& err, const jast::Node* node) {
  const jast::Range* range = node != nullptr ? node->NodeRange().get() : nullptr;
  return ctx.AddProblem(PlaceFileProblem(ctx, err, range ? range->BeginLine : 0, range ? range->BeginColumn : 0));
}

// Names the member being handled: the function in scope if there is one, else the field whose
// initializer is being handled, else an empty string.
std::string Transpiler::readableMemberName() {
  auto [function, err] = Scope().Function();
  if (!err && function) return jast::ReadableSymbolName(function->Name);
  return initializedField_ ? jast::ReadableSymbolName(initializedField_->Name) : std::string();
}

}  // namespace kelvatrix::language::java::symbol
