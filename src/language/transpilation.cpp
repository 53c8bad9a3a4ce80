/*
 * Builds contexts from the two special values of the body file set: std::nullopt for the bodies of
 * every file, an empty set for none.
 */
#include "language/transpilation.h"

namespace kelvatrix::language {

TranspilationContext TranspilationContextForSymbols(std::shared_ptr<model::AnalyzeContext> analyzeContext) {
  return TranspilationContext{std::move(analyzeContext), std::nullopt};
}

TranspilationContext TranspilationContextForSignatures(std::shared_ptr<model::AnalyzeContext> analyzeContext) {
  return TranspilationContext{std::move(analyzeContext), std::set<std::string>{}};
}

}  // namespace kelvatrix::language
