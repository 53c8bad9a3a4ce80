/*
 * Builds workspaces and translates between project-relative and absolute paths. A new workspace
 * gets a layered store that starts with the defaults of all registered settings; Clone and
 * ForLanguage then derive workspaces that differ in their configuration alone. The path methods
 * read "PathOffset" from that store on each call, so a changed setting takes effect at once. They
 * rely on DataPath ending in "/", because the offset is appended without a separator.
 */
#include "model/workspace.h"

#include <unistd.h>

#include "cache/cache_path.h"
#include "model/analysis.h"
#include "model/config/project_configuration.h"
#include "model/config/registry.h"
#include "model/errors/panic.h"
#include "model/language/language.h"
#include "model/project.h"

namespace kelvatrix::model {

namespace {
std::string WithSlash(std::string p) {
  // An empty path becomes "/", and a path that already ends in a slash is unchanged.
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}
}  // namespace

std::shared_ptr<config::MapStore> NewDefaultConfigurationLayer() {
  auto layer = config::NewMapStore();
  for (const auto& [key, setting] : config::AllSettings()) {
    if (config::Lookup l = setting->DefaultValueForLanguage("*"); l.found) layer->Set(key, l.value);
    for (const auto& language : language::EnabledLanguages()) {
      // A language without a default of its own gets no entry here, rather than a copy of the "*"
      // value.
      if (config::Lookup l = setting->DefaultValueForLanguage(language.String()); l.found) {
        layer->Set(config::LanguageKey(language.String(), key), l.value);
      }
    }
  }
  return layer;
}

Workspace NewWorkspace(const std::string& cachePath, std::shared_ptr<model::AnalyzeProject> project,
                       const std::string& dataPath) {
  auto store = std::make_shared<config::HierarchicalStore>();
  store->PushLayer(NewDefaultConfigurationLayer());
  auto context = std::make_shared<ProjectContext>();
  context->AnalyzeProject = std::move(project);
  context->DataPath = dataPath;
  context->Configuration = std::move(store);
  return Workspace{cachePath, "", std::move(context)};
}

Workspace NewWorkspaceForDataPath(const std::string& cachePath, const std::string& dataPath) {
  // The same slash-terminated path serves as project URL, fetch URL and data path, so the three
  // agree.
  std::string path = WithSlash(dataPath);
  auto project = std::make_shared<model::Project>();
  project->Name = "kelvatrix";
  project->URL = path;
  auto fetch = std::make_shared<ProjectFetch>();
  fetch->URL = path;
  auto analyzed = std::make_shared<model::AnalyzeProject>();
  analyzed->Project = std::move(project);
  analyzed->Fetch = std::move(fetch);
  return NewWorkspace(cachePath, std::move(analyzed), path);
}

std::string CleanDataPath(const std::string& path) {
  std::string p = path;
  if (p.empty() || p.front() != '/') {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size()) != nullptr) p = std::string(buf.data()) + "/" + p;
  }
  // The slash is added after cleaning: "/a/./b/../c" is cleaned to "/a/c" and returned as "/a/c/".
  return WithSlash(cache::CleanPath(p));
}

Workspace Workspace::Clone() const {
  // Copying the context copies its shared pointers, so the analyzed project and the dependency
  // loader stay shared; the configuration is then replaced in the new context, leaving this
  // workspace's own untouched.
  auto context = std::make_shared<ProjectContext>(*Project);
  context->Configuration = Project->Configuration->Clone();
  return Workspace{CachePath, BuildPath, std::move(context)};
}

Workspace Workspace::ForLanguage(const std::string& language) const {
  if (language.empty()) PanicWith("configuration store cannot be created for unknown language");
  auto context = std::make_shared<ProjectContext>(*Project);
  // The view wraps the store itself, not a clone, so a layer pushed through it also appears in
  // this workspace.
  context->Configuration = std::make_shared<config::LanguageStore>(language, Project->Configuration);
  return Workspace{CachePath, BuildPath, std::move(context)};
}

std::string Workspace::OffsetPath(const std::string& dataPath) const {
  std::string offset = Project->Configuration->String("PathOffset");
  // An offset that would leave the data path is never followed.
  if (offset.empty() || !config::IsValidPathOffset(offset)) return dataPath;
  return WithSlash(dataPath + offset);
}

std::string Workspace::AbsolutePath(const std::string& relativePath) const {
  std::string base = OffsetPath(Project->DataPath);
  // The base ends in "/", so joining gives "/p//a.go", which cleaning turns into "/p/a.go". An
  // empty relative path gives the cleaned base, "/p" without the slash.
  return cache::CleanPath(relativePath.empty() ? base : base + "/" + relativePath);
}

std::string Workspace::RelativePath(const std::string& absolutePath) const {
  std::string offset = OffsetPath(Project->DataPath);
  std::string_view p = absolutePath;
  // With offset path "/p/", "/p/a/b.go" becomes "a/b.go". A path outside it, such as "/q/c.go",
  // just loses its leading slash and becomes "q/c.go".
  if (p.starts_with(offset)) p.remove_prefix(offset.size());
  if (p.starts_with("/")) p.remove_prefix(1);
  return std::string(p);
}

}  // namespace kelvatrix::model
