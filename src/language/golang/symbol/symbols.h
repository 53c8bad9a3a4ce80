#pragma once
// The entry of the Go translator: a project's Go packages into the syntax tree, and
// the configured dependencies of a Go workspace.

#include <functional>
#include <memory>
#include <vector>

#include "language/adapter.h"
#include "language/golang/symbol/transpiler.h"
#include "model/ast/dependency.h"

namespace kelvatrix::language::golang::symbol {

/// Gives the first phase's loader for a translator (its filtered paths, data path
/// and mode decide what is loaded).
using LoaderFactory = std::function<Loader(Transpiler& transpiler)>;

/// Translates the context's project: the packages below the filtered paths loaded
/// with types (GOPATH the data path), or for signatures only the filtered files
/// parsed without types; with `collectSymbols` the analysable functions of the
/// filter are collected into the result's files. No context, no workspace or an
/// empty data path give nothing.
SymbolsResult Symbols(const TranspilationContext* context, bool collectSymbols);

/// `Symbols` with the loader the factory gives (tests, corpus runs); with
/// `collectSymbols` the analysable functions of the filter are collected into the
/// result's files. No context, no workspace or an empty data path give nothing.
SymbolsResult SymbolsWithLoader(const TranspilationContext* context, bool collectSymbols,
                                const LoaderFactory& loaderFactory);

struct LoadedDependencies {
  std::vector<model::ast::DependencyPtr> Loaded;
  std::vector<Error> Problems;  // always empty
  Error Err;
};

/// The dependencies of "Code.Dependencies", loaded from the workspace's cache; the
/// first failure ends it.
LoadedDependencies Dependencies(const model::Workspace& workspace);

}  // namespace kelvatrix::language::golang::symbol
