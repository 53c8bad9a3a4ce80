#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"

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

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
