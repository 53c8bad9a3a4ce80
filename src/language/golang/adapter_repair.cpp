// Repair of generated Go test files.

#include <cstdlib>

#include "language/golang/adapter.h"
#include "language/golang/ast/build_context.h"
#include "language/golang/repair/repair.h"
#include "language/golang/test_file.h"
#include "model/analyze_context.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::golang {

RepairResult Adapter::Repair(const model::AnalyzeContext& analyzeContext) {
  if (!analyzeContext.Workspace || !analyzeContext.Workspace->Project) {
    return {{}, {}, NewInternalError(NewError("no project to repair"))};
  }
  auto [helper, err] = ast::DefaultGoHelper();
  if (err) return {{}, {}, err};
  // The loader resolves imports the way the user's go command would.
  ast::GoHelper withEnv = *helper;
  std::map<std::string, std::string> env;
  for (const char* name : {"GOPATH", "GOROOT", "GOFLAGS", "GOCACHE"}) {
    if (const char* v = std::getenv(name)) env[name] = v;
  }
  withEnv.SetEnv(std::move(env));
  auto rules = repair::Rules();
  auto r = repair::ApplyRules(rules, analyzeContext.Workspace->Project->DataPath, withEnv);
  // The rules mend generated tests: the user's own sources and tests are not rewritten,
  // even where a rule would tidy them.
  std::erase_if(r.RepairedFiles, [](const auto& file) { return !file.first.ends_with(kKelvatrixTestFileSuffix); });
  return {std::move(r.RepairedFiles), std::move(r.Problems), std::move(r.Err)};
}

}  // namespace kelvatrix::language::golang
