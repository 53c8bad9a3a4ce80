#pragma once
// Names for the parameters of a function under test that a generated test declares
// (locals of the basic style, struct fields of the table-driven one). A parameter
// named like something the test declares itself (`t`, `actual`, the `Name` field), or
// unnamed or blank, would not compile as it stands, so it gets a stable other name.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/ast/nodes.h"

namespace kelvatrix::language::golang::unittest {

/// One name per parameter: `spell` of its own name where that is free; else, in
/// order, that spelling plus `suffix`, or `unnamedPrefix` and the parameter's index
/// for an unnamed or blank one, numbered from 2 on when even that is taken. Names
/// kept as they are win over renamed ones, so renaming never moves a kept name.
std::vector<std::string> UniqueParameterNames(const std::vector<model::ast::Ref<model::ast::Variable>>& params,
                                              std::set<std::string> reserved,
                                              const std::function<std::string(const std::string&)>& spell,
                                              const std::string& unnamedPrefix, const std::string& suffix);

}  // namespace kelvatrix::language::golang::unittest
