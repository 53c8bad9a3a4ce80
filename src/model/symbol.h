#pragma once
// One function under analysis with what its analysis needs.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/json.h"
#include "model/ast/location/coverage.h"
#include "model/ast/dependency.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/metrics/metrics.h"
#include "model/project.h"
#include "model/table_map.h"

namespace kelvatrix::model {

/// A function or method under analysis: its tree, its file, the coverable
/// structure of its statements, the packages of the declarations it uses and the
/// globals it uses.
struct Symbol {
  ast::Ref<ast::Function> Function;
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<ProjectFile> File;
  std::shared_ptr<ast::location::Function> CoverageStructure;
  /// The declarations the function's analysis needs, by package path.
  ast::SymbolTable Packages;
  ast::List<ast::Ref<ast::Variable>> GlobalUsages;
  /// Names of files linked to the symbol; carried and written only.
  std::set<std::string> LinkedFiles;
  std::shared_ptr<metrics::Symbol> Metrics;

  /// The JSON object with the keys "ProjectID", "ID", "File", "Function",
  /// "CoverageStructure", "Packages", "GlobalUsages", "LinkedFiles", "Metrics".
  encoding::EncodeResult MarshalJSON() const;
  /// Reads that object; null clears the symbol, absent keys leave their fields.
  Error UnmarshalJSON(std::string_view data);

  /// Adds the packages' declarations and the used globals to the innermost level.
  void FillScope(ast::Scope& scope) const;
  /// Verifies the function, the coverage structure, the packages and the used
  /// globals; without a scope, against a fresh one filled with `FillScope`.
  Error Verify(ast::Scope* scope) const;

  /// Declares the binary columns of the symbol's table.
  void AdaptTableMap(TableMap& table) const;

  /// Per language, the dependency names of all the symbol's packages.
  std::map<std::string, std::set<std::string>> Dependencies() const;
  /// Loads those dependencies from the cache into the scope's dependency level.
  ast::DependenciesResult LoadDependencies(const std::string& cachePath, ast::Scope& scope) const;
  /// Files a declaration under its symbol path in `Packages`.
  void AddDeclaration(const std::string& fqn, const ast::Ref<ast::Declaration>& declaration);

  /// The types whose declarations the exploration of the symbol touches (through
  /// its initializers and its function), with the types they depend on, in byte
  /// order of their names.
  std::pair<std::vector<ast::Ref<ast::Type>>, Error> SortedTypeDeclarations(ast::Scope& scope) const;

  static const reflect::Type* ReflectType();
};

/// The types reached from a type mapped to the names of the types each depends on.
struct TypeDependencyMap {
  std::map<std::string, ast::Ref<ast::Type>> types;
  std::map<std::string, std::set<std::string>> dependencies;
};

/// Every type that `type` reaches through its fields, type arguments, bound type
/// parameters and parents, with their direct dependencies.
std::pair<TypeDependencyMap, Error> TypeDependencies(ast::Scope& scope, const ast::Ref<ast::Type>& type);

/// The map's types in ascending byte order of their names.
std::vector<ast::Ref<ast::Type>> SortedTypeDeclarationsByTypeID(const TypeDependencyMap& map);

/// -1, 0 or 1: an absent symbol first, then by file path (absent file first), then
/// by function name.
int CompareSymbol(const Symbol* a, const Symbol* b);

/// Sorts symbols by `CompareSymbol`.
void SortSymbolByOrder(std::vector<std::shared_ptr<Symbol>>& symbols);

}  // namespace kelvatrix::model
