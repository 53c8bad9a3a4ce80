#pragma once
// The entries of the Java translator: a project's Java sources into the syntax tree
// (`Symbols`), one run with dependencies the caller loaded (`symbolsWithDependencies`,
// also for the dependency cache and the stub generator), a workspace's Java library
// dependencies and the package of one Java file.

#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/dependency.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::symbol {

/// Translates the context's project with `TranspilerModeDefault`; with
/// `collectSymbols` the analysable functions of the filter are collected into the
/// result's files. No context, workspace or data path gives nothing; a data path that
/// is no directory "no such file or directory".
SymbolsResult Symbols(const TranspilationContext* context, bool collectSymbols);

/// `Symbols` with the bodies translated by `bodies` (tests hand in fixed bodies).
SymbolsResult SymbolsWithBodyTranslator(const TranspilationContext* context, bool collectSymbols,
                                        std::shared_ptr<BodyTranslator> bodies);

struct SymbolsWithDependenciesResult {
  ResultFiles Files;
  ResultFiles TestFiles;
  mast::SymbolTable Packages;
  language::NodeMap<std::shared_ptr<model::AnalyzeFile>> FileOfDeclaration;
  std::shared_ptr<symbol::Transpiler> Transpiler;
  std::vector<Error> Problems;
  Error Err;
};

/// One complete run with preloaded dependencies and a mode; a crash inside is
/// "recovered panic" with what had been computed. `bodies` null: the statement and
/// expression translator.
SymbolsWithDependenciesResult symbolsWithDependencies(const TranspilationContext& context,
                                                      const std::vector<mast::DependencyPtr>& dependencies,
                                                      bool collectSymbols, TranspilerMode mode,
                                                      std::shared_ptr<BodyTranslator> bodies = nullptr);

struct DependenciesResult {
  std::vector<mast::DependencyPtr> Dependencies;
  std::vector<Error> Problems;
  Error Err;
};

/// The Java library dependencies of the workspace ("Code.Dependencies"), fetched
/// unless "Code.DisableFetchingDependencies"; analysis problems get the project as
/// origin.
DependenciesResult Dependencies(const model::Workspace& workspace);

struct PackageOfFileResult {
  std::string Package;
  Error Err;
};

/// The package path ("a/b/c") of the Java file at `filePath` below the project, read
/// from its package line; empty for the default package. Only regular files below
/// the project are read.
PackageOfFileResult PackageOfFile(const model::Workspace& workspace, const std::string& filePath);

}  // namespace kelvatrix::language::java::symbol
