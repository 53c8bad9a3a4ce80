/*
 * Passes TypeScript listing requests on to the symbol listing, and keeps one adapter instance for
 * the process, built on first use, which registration places in the registry.
 */
#include "language/typescript/adapter.h"

#include "language/registry.h"
#include "language/typescript/symbol/symbols.h"

namespace kelvatrix::language::typescript {

SymbolsResult Adapter::Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) {
  return symbol::Symbols(&transpilationContext, collectSymbols);
}

std::shared_ptr<Adapter> DefaultAdapter() {
  static const std::shared_ptr<Adapter> adapter = std::make_shared<Adapter>();
  return adapter;
}

void Register() { RegisterAdapter(DefaultAdapter()); }

}  // namespace kelvatrix::language::typescript
