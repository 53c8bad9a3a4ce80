#pragma once
// One function under analysis with what its analysis needs.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ast/location/coverage.h"
#include "model/ast/nodes.h"
#include "model/project.h"

namespace kelvatrix::model {

/// A function or method under analysis: its tree, its file, the coverable
/// structure of its statements and the globals it uses.
struct Symbol {
  ast::Ref<ast::Function> Function;
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<ProjectFile> File;
  std::shared_ptr<ast::location::Function> CoverageStructure;
  ast::List<ast::Ref<ast::Variable>> GlobalUsages;
  std::map<std::string, std::map<std::string, std::string>> LinkedFiles;
};

/// -1, 0 or 1: an absent symbol first, then by file path (absent file first), then
/// by function name.
int CompareSymbol(const Symbol* a, const Symbol* b);

/// Sorts symbols by `CompareSymbol`.
void SortSymbolByOrder(std::vector<std::shared_ptr<Symbol>>& symbols);

}  // namespace kelvatrix::model
