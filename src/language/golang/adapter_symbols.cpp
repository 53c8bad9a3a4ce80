// Translation and dependencies of Go projects.

#include "language/golang/adapter.h"
#include "language/golang/symbol/symbols.h"

namespace kelvatrix::language::golang {

SymbolsResult Adapter::Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) {
  return symbol::Symbols(&transpilationContext, collectSymbols);
}

DependenciesResult Adapter::Dependencies(const model::Workspace& workspace) {
  // There is no early return on an error: dependencies and problems that came with it are handed
  // on beside it, so callers should read Err as well.
  auto loaded = symbol::Dependencies(workspace);
  DependenciesResult out;
  out.Dependencies.assign(loaded.Loaded.begin(), loaded.Loaded.end());
  out.Problems = std::move(loaded.Problems);
  out.Err = loaded.Err;
  return out;
}

}  // namespace kelvatrix::language::golang
