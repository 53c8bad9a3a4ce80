#pragma once
// Translations of small Go fixtures for the tests: a phase-1 loader that drives the
// Go helper directly, and a workspace over a GOPATH with its own cache directory.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/ast/build_context.h"
#include "language/golang/ast/gohelper.h"
#include "language/golang/symbol/symbols.h"
#include "model/analyze_context.h"
#include "model/config/registry.h"
#include "model/errors/problem.h"
#include "model/workspace.h"

namespace kelvatrix::language::golang::symbol::testing {

inline goast::GoHelper Helper() { return goast::GoHelper(KVX_GOHELPER_PATH, std::chrono::seconds(120)); }

/// A workspace over a project directory with a cache below `cache`; no dependency is
/// configured unless `dependencies` says otherwise.
inline std::shared_ptr<model::AnalyzeContext> ContextFor(const std::string& dataPath, const std::string& cache,
                                                         bool noDependencies = true) {
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(cache, dataPath));
  if (noDependencies) {
    auto& store = *context->Workspace->Project->Configuration;
    store.Push();
    store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
  }
  return context;
}

/// A translation of the project with the build tree's Go helper.
inline SymbolsResult Translate(const std::shared_ptr<model::AnalyzeContext>& context, bool collect = true,
                               bool signaturesOnly = false) {
  goast::SetDefaultGoHelper(std::make_shared<const goast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120)));
  auto tc = signaturesOnly ? TranspilationContextForSignatures(context) : TranspilationContextForSymbols(context);
  return Symbols(&tc, collect);
}

/// A temporary directory removed at the end of the test.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char tmpl[] = "/tmp/kvx-gotrans-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  /// Writes a file below the directory, making its parents.
  std::string Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << content;
    return p.string();
  }

 private:
  std::string path_;
};

}  // namespace kelvatrix::language::golang::symbol::testing
