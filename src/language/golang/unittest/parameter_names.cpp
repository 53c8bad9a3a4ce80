/*
 * Gives the parameters distinct names in two passes over one set of taken names: the first keeps
 * the spellings that are free, the second renames the rest around them.
 */
#include "language/golang/unittest/parameter_names.h"

namespace kelvatrix::language::golang::unittest {

std::vector<std::string> UniqueParameterNames(const std::vector<model::ast::Ref<model::ast::Variable>>& params,
                                              std::set<std::string> reserved,
                                              const std::function<std::string(const std::string&)>& spell,
                                              const std::string& unnamedPrefix, const std::string& suffix) {
  std::vector<std::string> names(params.size());
  std::vector<bool> kept(params.size(), false);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string own = params[i] ? params[i]->Name : "";
    if (own.empty() || own == "_") continue;
    names[i] = spell(own);
    if (reserved.insert(names[i]).second) kept[i] = true;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (kept[i]) continue;
    // With "t" reserved, an unchanged spelling and the suffix "Arg", the parameters t and tArg
    // become tArg2 and tArg, because the first pass has already taken tArg.
    std::string base = names[i].empty() ? unnamedPrefix + std::to_string(i) : names[i] + suffix;
    std::string candidate = base;
    for (int n = 2; reserved.count(candidate) != 0; ++n) candidate = base + std::to_string(n);
    reserved.insert(candidate);
    names[i] = std::move(candidate);
  }
  return names;
}

}  // namespace kelvatrix::language::golang::unittest
