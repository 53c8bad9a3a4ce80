#pragma once
// The TypeScript adapter: TypeScript is served as far as listing the function
// declarations of a project; every other operation is the default adapter's answer.

#include <memory>

#include "language/common/adapter.h"

namespace kelvatrix::language::typescript {

/// The default adapter named "TypeScript" ("typescript", ".ts") with its own listing.
class Adapter final : public common::Adapter {
 public:
  Adapter() : common::Adapter("TypeScript", model::language::LanguageTypeScript, ".ts") {}

  SymbolsResult Symbols(const TranspilationContext& transpilationContext, bool collectSymbols) override;
};

/// The one TypeScript adapter of the process.
std::shared_ptr<Adapter> DefaultAdapter();

/// Registers the TypeScript adapter; called once at program start.
void Register();

}  // namespace kelvatrix::language::typescript
