#pragma once
// The TypeScript symbol listing: every function declaration of the project's
// TypeScript files, with its name and source range only.

#include "language/adapter.h"
#include "language/transpilation.h"

namespace kelvatrix::language::typescript::symbol {

/// The files below the data path (or the filter's paths) with their function
/// declarations, those nested in another function declaration left out. No context,
/// workspace or data path gives neither result nor error; a crash becomes the
/// "recovered panic" internal error.
SymbolsResult Symbols(const TranspilationContext* transpilationContext, bool collectSymbols);

}  // namespace kelvatrix::language::typescript::symbol
