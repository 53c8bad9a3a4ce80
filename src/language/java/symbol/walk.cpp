// The walk of every phase over packages, files and declarations, with the scope
// filled at each step with what Java makes visible there.

#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::symbol {

namespace {

// A scope level that is removed again on every way out of the walk step.
class PushedLevel {
 public:
  // The level is read before the push, so it is the one to return to.
  explicit PushedLevel(mast::Scope& scope) : scope_(scope), level_(scope.CurrentScopeLevel()) { scope_.Push(); }
  ~PushedLevel() {
    // A step may already have removed the level itself. The test then keeps the destructor from
    // asking for a pop that is no longer needed.
    if (scope_.CurrentScopeLevel() > level_) scope_.PopToScopeLevel(level_);
  }
  PushedLevel(const PushedLevel&) = delete;
  PushedLevel& operator=(const PushedLevel&) = delete;

 private:
  mast::Scope& scope_;
  int64_t level_;
};

}  // namespace

// Packages are walked in the order of PackageOrder, and a path without a package is skipped. The
// first error from a handler or a step ends the whole walk.
Error Transpiler::walkFilesAndDeclarations(bool resolveStaticImports, const OnFile& onFile,
                                           const OnDeclaration& onDeclaration) {
  for (const auto& path : PackageOrder) {
    auto found = Packages.find(path);
    if (found == Packages.end()) continue;
    if (Error err = walkPackage(resolveStaticImports, onFile, onDeclaration, found->second)) return err;
  }
  return nullptr;
}

Error Transpiler::walkPackage(bool resolveStaticImports, const OnFile& onFile, const OnDeclaration& onDeclaration,
                              const mast::Ref<mast::Package>& package) {
  // This level holds the declarations of all the package's files and stays while each of them is
  // walked, so files see each other's types. Each file adds its imports on a level of its own
  // above it.
  PushedLevel level(Scope());
  auto files = PackageFiles.find(package);
  if (files == PackageFiles.end()) return nullptr;
  addPackageFilesToScope(files->second);
  for (const auto& file : files->second) {
    if (Error err = walkFile(resolveStaticImports, onFile, onDeclaration, package, *file)) return err;
  }
  return nullptr;
}

// The first declaration of a name stays, later ones of that name are ignored. Tainted declarations
// are left out, so the other files cannot find them by name through this level.
void Transpiler::addPackageFilesToScope(const std::vector<FileDeclarationPtr>& packageFiles) {
  for (const auto& file : packageFiles) {
    for (const auto& d : file->Declarations) {
      if (T().IsTaintedNode(d)) continue;
      Scope().AddIfNotExists(mast::FunctionName(d->DeclarationName()), d);
    }
  }
}

Error Transpiler::walkFile(bool resolveStaticImports, const OnFile& onFile, const OnDeclaration& onDeclaration,
                           const mast::Ref<mast::Package>& package, fileDeclaration& file) {
  // A library translation that the memory watchdog gave up ends between files.
  if (Error abandoned = task::WorkAbandoned()) return abandoned;
  // Tainted files are passed over except while stubbing, where validateImports taints a file
  // merely for a dropped import and the rest of it is still wanted.
  if (!IsStubbing() && T().IsTaintedFile(file.AnalyzeFile)) return nullptr;
  PushedLevel level(Scope());
  auto found = T().Contexts.find(file.AnalyzeFile);
  if (found == T().Contexts.end() || !found->second) {
    return NewInternalError(ErrMissingContextObject,
                            reflect::Any(file.AnalyzeFile && file.AnalyzeFile->File ? file.AnalyzeFile->File->Path
                                                                                    : std::string()));
  }
  language::Context& ctx = *found->second;
  // The handler runs before the imports enter the scope, so it can still change the list, as
  // validateImports does when it erases imports that cannot be resolved.
  if (Error err = onFile(*this, ctx, file, resolveStaticImports)) return err;
  (void)addFileToScope(ctx, file, resolveStaticImports);
  for (const auto& d : file.Declarations) {
    if (Error err = walkSubDeclarations(ctx, onDeclaration, package, file, d)) return err;
  }
  return nullptr;
}

// An import that fails is reported on the file and handed to handleUnknownImport, and the loop
// goes on. The result is therefore always null, which is why walkFile ignores it.
Error Transpiler::addFileToScope(language::Context& ctx, fileDeclaration& file, bool resolveStaticImports) {
  for (const auto& import : file.Imports) {
    if (import.Static && !resolveStaticImports) continue;
    if (Error err = addImportToScope(import)) {
      handleUnknownImport(import);
      addProblem(ctx, err);
    }
  }
  return nullptr;
}

Error validateImports(Transpiler& t, language::Context& ctx, fileDeclaration& file, bool resolveStaticImports) {
  // The index moves only inside the loop, because erasing an import shifts the next one into its
  // place. If the second of three imports is erased, i stays 1 and now stands for the former
  // third.
  for (std::size_t i = 0; i < file.Imports.size();) {
    const importDeclaration& import = file.Imports[i];
    if (import.Static && !resolveStaticImports) {
      ++i;
      continue;
    }
    Error err = t.resolveImport(import).Err;
    if (!err) {
      ++i;
      continue;
    }
    // Stubbing drops the import and taints the file; a normal run keeps the import and lets
    // handleUnknownImport deal with it. After the erase the reference named import no longer means
    // this import, so what follows may use only err.
    if (t.IsStubbing()) {
      file.Imports.erase(file.Imports.begin() + static_cast<std::ptrdiff_t>(i));
      t.T().TaintedFiles.insert(file.AnalyzeFile);
    } else {
      t.handleUnknownImport(import);
      ++i;
    }
    t.addProblem(ctx, err);
  }
  return nullptr;
}

// Walks a declaration and then its nested types, each on a new level above that of the enclosing
// type, so a nested type also sees the names of the types around it.
Error Transpiler::walkSubDeclarations(language::Context& ctx, const OnDeclaration& onDeclaration,
                                      const mast::Ref<mast::Package>& package, fileDeclaration& file,
                                      const mast::Ref<mast::Declaration>& declaration) {
  PushedLevel level(Scope());
  // On failure onDeclaration is not called for this declaration, yet its nested types are still
  // walked below. An error from onDeclaration itself does end the walk.
  if (Error err = addDeclarationsToScope(declaration)) {
    // A declaration whose visible names cannot be loaded (a class implementing a
    // class) is that declaration's problem; the walk goes on without it.
    T().Taint(declaration, addProblem(ctx, err));
  } else if (Error err = onDeclaration(ctx, declaration)) {
    return err;
  }
  if (auto ts = mast::As<mast::TypeStruct>(declaration)) {
    // The list may change while a nested type is handled; walk a copy.
    auto members = ts->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{});
    for (const auto& member : members) {
      // Only nested types are walked; other members are left to the handler of the type that holds
      // them.
      if (!member || !member->IsFamily(mast::Family::TypeNamed)) continue;
      if (Error err = walkSubDeclarations(ctx, onDeclaration, package, file, member)) return err;
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
