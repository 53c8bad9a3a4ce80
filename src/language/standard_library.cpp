/*
 * Finds the directory with a language's standard-library stubs and has the language's adapter
 * translate them. The path is checked first, so nothing is set up for a language without stubs.
 * The stubs then get a project, workspace and context of their own, whose settings must be in
 * place before Symbols runs on that context.
 */
#include "language/standard_library.h"

#include <sys/stat.h>

#include <cerrno>

#include "cache/cache_path.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/config/errors.h"
#include "model/config/settings_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"

namespace kelvatrix::language {

StandardLibraryDataPathResult StandardLibraryDataPath(const model::language::Language& language,
                                                      const std::string& rootPath) {
  std::string path =
      cache::CleanPath(rootPath + "/conf/language/" + language.String() + "/dependencies/stdlib");
  struct stat st {};
  // For the root "/r" and a language written "ruby" the path is
  // "/r/conf/language/ruby/dependencies/stdlib". It is returned on failure too, next to the error.
  // stat follows symbolic links, so a link to a directory passes the check below.
  if (::stat(path.c_str(), &st) != 0) {
    return {path, NewCompoundError(ErrNoSuchFileOrDirectory, reflect::Any(path),
                                   model::config::NewFileError("stat", path, errno))};
  }
  if (!S_ISDIR(st.st_mode)) {
    return {path, NewCompoundError(ErrNoSuchFileOrDirectory, reflect::Any(path),
                                   model::config::NewFileError("stat", path, ENOTDIR))};
  }
  return {path, nullptr};
}

StandardLibraryResult StandardLibrary(Adapter& adapter, const std::string& cachePath, const std::string& rootPath) {
  auto dataPath = StandardLibraryDataPath(adapter.Language(), rootPath);
  if (dataPath.Err) return {{}, {}, dataPath.Err};
  auto project = std::make_shared<model::AnalyzeProject>();
  project->Project = std::make_shared<model::Project>();
  auto offset = model::config::OffsetPathForURL("", dataPath.Path);
  if (offset.err) return {{}, {}, offset.err};

  auto workspace = std::make_shared<model::Workspace>(model::NewWorkspace(cachePath, project, dataPath.Path));
  auto& store = *workspace->Project->Configuration;
  store.Push();
  store.Set("PathOffset", reflect::Any(offset.offset));
  // The stubs are translated with an empty list of dependencies.
  store.Set("Code.Dependencies", reflect::Any(std::vector<std::shared_ptr<model::ast::DependencyReference>>{}));

  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace = workspace;
  auto symbols = adapter.Symbols(TranspilationContextForSymbols(context), false);
  if (symbols.Err) return {{}, {}, symbols.Err};
  // An adapter that reports neither an error nor a result gives an empty library, not a failure.
  if (!symbols.Result) return {};
  return {symbols.Result->Packages, symbols.Result->Problems, nullptr};
}

}  // namespace kelvatrix::language
