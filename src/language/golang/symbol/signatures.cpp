// Phase 1: loading, the loader's problems, one result file per Go file, the scope of
// the translation, and the signatures of every package that loaded without errors.

#include <algorithm>
#include <set>

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/symbols.h"
#include "language/golang/symbol/transpiler.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/ast/symbol_table.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::golang::symbol {

using mast::MakeNode;
using mast::Ref;

// Creates the record on the first request for a path and returns the same one afterwards, so
// problems and source files with equal paths meet in one record. Callers shorten the path with
// belowDataOffset first; an unshortened one would get a second record.
std::shared_ptr<model::AnalyzeFileWithSymbols> Transpiler::resultFile(ResultFiles& files, const std::string& path) {
  auto& record = files[path];
  if (record) return record;
  record = std::make_shared<model::AnalyzeFileWithSymbols>();
  record->File = std::make_shared<model::AnalyzeFile>();
  const auto& workspace = T().TranspilationContext.AnalyzeContext->Workspace;
  if (workspace && workspace->Project && workspace->Project->AnalyzeProject) {
    // The cast limits the assignment to the AnalyzeProject base of the new file.
    static_cast<model::AnalyzeProject&>(*record->File) = *workspace->Project->AnalyzeProject;
  }
  record->File->File = std::make_shared<model::ProjectFile>();
  record->File->File->Path = path;
  record->File->File->Language = model::language::LanguageGolang.String();
  return record;
}

// Problems are collected and do not stop the work, while Err ends the phase at once. A load
// without a program or packages returns its problems and no Err.
SignaturesResult Transpiler::signatures(const Loader& loader) {
  SignaturesResult out;
  goast::LoadingResult loaded = loader();
  for (const Error& problem : loaded.Problems) {
    if (auto ap = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem)) {
      if (ap->File.empty()) {
        out.Problems.push_back(problem);
        continue;
      }
      // The loader's problem is const and may be shared, so the paths are shortened in a copy. All
      // three must change together to keep the problem and its location on the same file.
      auto copy = std::make_shared<model::AnalyzeProblem>(*ap);
      copy->File = belowDataOffset(copy->File);
      copy->Location.Start.File = belowDataOffset(copy->Location.Start.File);
      copy->Location.End.File = belowDataOffset(copy->Location.End.File);
      auto record = resultFile(out.Files, copy->File);
      out.Problems.push_back(model::AddFileOriginToError(*record->File, copy));
      continue;
    }
    out.Problems.push_back(model::AddOriginToError(model::EmptyOrigin, problem));
  }
  if (!loaded.Program || loaded.Packages.empty()) return out;

  if (!TypeCheckDisabled()) {
    auto dependencies = Dependencies(*T().TranspilationContext.AnalyzeContext->Workspace);
    // The problems are taken over before Err is checked, so they are reported even when the
    // dependencies fail.
    out.Problems.insert(out.Problems.end(), dependencies.Problems.begin(), dependencies.Problems.end());
    if (dependencies.Err) {
      out.Err = dependencies.Err;
      return out;
    }
    auto added = T().AddDependencies(dependencies.Loaded);
    if (added.Err) {
      out.Err = added.Err;
      return out;
    }
    log::Debug("Load default imports of the standard library");
    // The internal package is defined only when no dependencies were loaded. This call also pushes
    // a scope level, which must lie below the global one pushed further down.
    if (Error e = loadDefaultImportsOfStandardLibrary(dependencies.Loaded.empty())) {
      out.Files.clear();
      out.Err = e;
      return out;
    }
  }

  Program = loaded.Program;
  Scope().Push();
  Scope().MarkGlobal();
  for (const auto& [path, files] : loaded.Packages) {
    // A package listed without files gets a placeholder under its path, so that looking it up
    // finds something. A package already in scope stays, and any other node under that path is an
    // error.
    if (!files.empty()) continue;
    auto known = Scope().Get(path);
    if (!known) {
      Scope().Add(path, MakeNode<mast::Unsupported>());
    } else if (!mast::IsA<mast::Package>(*known)) {
      out.Files.clear();
      out.Err = NewInternalError(ErrNotAPackage, reflect::Any(known));
      return out;
    }
  }

  for (const auto& [importPath, goPackage] : Program->Packages) {
    GoPackage = goPackage;
    Package = mast::CreatePackageIfNotExists(Packages, goPackage->Path);
    PackagesGoPackages[Package] = goPackage;
    // Holds the files the loader listed for this package. Each one met with a syntax tree is
    // erased, and the loop below gives the remainder a record too, so a listed file is not lost
    // from the results.
    std::set<std::string> pending;
    if (auto it = loaded.Packages.find(goPackage->Path); it != loaded.Packages.end()) {
      pending.insert(it->second.begin(), it->second.end());
    }
    for (const auto& file : goPackage->Files) {
      if (!file || !file->Root()) continue;
      // The name is read from the position of the package keyword and must equal the loader's
      // spelling to be erased from pending, so it is shortened only afterwards.
      std::string name = file->PositionOf(file->Root()->Number(goast::Field::File_Package)).Filename;
      if (name.empty()) continue;
      pending.erase(name);
      auto record = resultFile(out.Files, belowDataOffset(name));
      record->File->File->Package = goPackage->Path;
      // The record and its package are set before this check: files of a package with errors
      // appear in the results, but without signatures.
      if (!goPackage->Errors.empty()) continue;
      for (const Error& e : handleFileSignatures(record->File, file)) {
        out.Problems.push_back(model::AddFileOriginToError(*record->File, e));
      }
    }
    for (const auto& name : pending) resultFile(out.Files, belowDataOffset(name))->File->File->Package = goPackage->Path;
  }
  File = nullptr;
  return out;
}

Error Transpiler::loadDefaultImportsOfStandardLibrary(bool defineInternalPackage) {
  Scope().Push();
  std::vector<std::string> names;
  for (const auto& [name, type] : goast::DefaultImports()) {
    Scope().Add(name, type);
    names.push_back(name);
  }
  // The scope is filled in either case; the flag decides only about the package.
  if (!defineInternalPackage) return nullptr;
  // Sorting gives the declarations a fixed order, whatever order the table of default imports is
  // walked in.
  std::sort(names.begin(), names.end());
  auto internal = MakeNode<mast::Package>();
  internal->Path = "kelvatrix/internal";
  Packages[internal->Path] = internal;
  for (const auto& name : names) {
    auto it = goast::DefaultImports().find(name);
    if (auto d = mast::As<mast::Declaration>(it->second)) {
      if (Error e = internal->AddDeclaration(d)) return e;
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::language::golang::symbol
