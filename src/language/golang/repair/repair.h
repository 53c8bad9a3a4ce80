#pragma once
// The repair of generated Go test files: every package below a directory is
// loaded with its tests, its files' trees are rewritten by the rules, and each
// file below the directory comes back formatted, by its path relative to the
// directory. Nothing is written.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/ast/gohelper.h"
#include "language/golang/repair/rule.h"

namespace kelvatrix::language::golang::repair {

struct RepairResult {
  std::map<std::string, std::string> RepairedFiles;
  std::vector<Error> Problems;
  Error Err;
};

/// The whole repair of one directory.
RepairResult ApplyRules(std::vector<std::unique_ptr<Rule>>& rules, const std::string& packagePath,
                        const ast::GoHelper& helper);

/// Applies one rule to one package; `dir` is the absolute directory.
std::pair<std::vector<Error>, Error> Apply(const std::string& dir, Rule& rule, Package& package);

}  // namespace kelvatrix::language::golang::repair
