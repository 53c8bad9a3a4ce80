#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"

#include <sys/stat.h>

#include <cerrno>

#include "executil/os_error.h"

#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* WorkspaceOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<WorkspaceOptions>(kPackage, "WorkspaceOptions")
          .Field<&WorkspaceOptions::Languages>(
              "Languages", {.option = "language", .description = "Analyze with this language. By default all languages are used."})
          .Field<&WorkspaceOptions::WorkspacePath>("WorkspacePath", {.option = "workspace",
                                                                     .defaultValue = ".",
                                                                     .description = "The root directory of the project to analyze.",
                                                                     .required = true})
          .Build();
  return t;
}

const reflect::Type* WorkspaceFilterOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<WorkspaceFilterOptions>(kPackage, "WorkspaceFilterOptions")
          .Field<&WorkspaceFilterOptions::Workspace>("Workspace", {}, {.group = "Workspace Options"})
          .Field<&WorkspaceFilterOptions::Filters>(
              "Filters",
              {.description = "Limit the analysis to files and functions that match one of the filter patterns. Each "
                              "filter is of the form \"<file-pattern>[::<function-regex>]\". If no filters are "
                              "defined, all files and functions are analyzed."},
              {.positional = "filters"})
          .Build();
  return t;
}

ParseLanguagesResult WorkspaceFilterOptions::ParseLanguages(const language::AdapterRegistry& registry) const {
  auto lookup = registry.AdaptersLookup();
  if (lookup.empty()) PanicWith("no registered adapters");
  ParseLanguagesResult result;
  if (Workspace.Languages.empty()) {
    for (const auto& [language, adapter] : lookup) result.Adapters.push_back(adapter);
    return result;
  }
  for (const std::string& word : Workspace.Languages) {
    auto it = lookup.find(model::language::ParseLanguage(word));
    if (it == lookup.end()) return {{}, NewInternalError(NewError("unkown language"), word)};
    result.Adapters.push_back(it->second);
  }
  return result;
}

Error CheckWorkspaceDirectory(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return NewInternalError(executil::NewOsError("stat", path, errno), path);
  if (!S_ISDIR(st.st_mode)) return NewInternalError(NewError("not a directory"), path);
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
