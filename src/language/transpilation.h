#pragma once
// What a language's `Symbols` receives (`TranspilationContext`) and returns
// (`TranspilationResult`).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/analysis.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"
#include "model/result.h"

namespace kelvatrix::model {
struct AnalyzeContext;
}

namespace kelvatrix::language {

/// Hashes a node reference by the node's identity.
struct NodeRefHash {
  std::size_t operator()(const model::ast::Ref<model::ast::Node>& r) const noexcept {
    return std::hash<const void*>{}(r.raw());
  }
};
/// A map keyed by node identity; the keys keep their nodes alive, so an address is
/// never reused for another node while it is a key.
template <class V>
using NodeMap = std::unordered_map<model::ast::Ref<model::ast::Node>, V, NodeRefHash>;
using NodeSet = std::unordered_set<model::ast::Ref<model::ast::Node>, NodeRefHash>;

/// The analysis context of a translation and the files whose function bodies are
/// translated: absent means every file, present and empty none (signatures only).
struct TranspilationContext {
  std::shared_ptr<model::AnalyzeContext> AnalyzeContext;
  std::optional<std::set<std::string>> transpileBodiesForFiles;

  /// The whole project is translated, bodies included.
  bool IsSymbolsOnly() const { return !transpileBodiesForFiles.has_value(); }
  /// Only signatures are translated.
  bool IsSignaturesOnly() const { return transpileBodiesForFiles.has_value() && transpileBodiesForFiles->empty(); }
  bool ShouldTranspileBodiesForFile(const std::string& filePath) const {
    return !transpileBodiesForFiles.has_value() || transpileBodiesForFiles->count(filePath) > 0;
  }
};

/// A context for the whole translation.
TranspilationContext TranspilationContextForSymbols(std::shared_ptr<model::AnalyzeContext> analyzeContext);
/// A context that translates signatures only.
TranspilationContext TranspilationContextForSignatures(std::shared_ptr<model::AnalyzeContext> analyzeContext);

/// The translated project: files with their symbols, test files, packages, the file
/// of each declaration and the problems met.
struct TranspilationResult {
  std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>> Files;
  std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>> TestFiles;
  model::ast::SymbolTable Packages;
  NodeMap<std::shared_ptr<model::AnalyzeFile>> FileOfDeclaration;
  std::vector<Error> Problems;
};

}  // namespace kelvatrix::language
