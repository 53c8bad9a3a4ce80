/*
 * Picks JUnit 4 or JUnit 5 for Java tests in layers, each falling back to the next. The file layer
 * parses the source and hands its unit on, the unit layer scans the imports, and the workspace
 * layer reads the setting and then the dependencies. A failed parse or a failed dependency load
 * ends the search there, with the default framework and the error.
 */
#include "language/java/test_framework_choice.h"

#include "language/java/ast/name_operations.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "model/config/store.h"
#include "osutils/files.h"

namespace kelvatrix::language::java {

TestFrameworkChoice testFrameworkForWorkspace(const model::Workspace& workspace) {
  const auto& project = *workspace.Project;
  auto [configured, found] =
      model::config::GetIfExists<model::TestFrameworkType>(*project.Configuration, "TestGeneration.TestFramework");
  // A setting that is present but empty counts as unset, so the dependencies decide.
  if (found && !configured.value.empty()) return {configured, nullptr};
  if (project.DependencyLoader) {
    auto loaded = project.DependencyLoader->Dependencies();
    if (loaded.Err) return {TestFrameworkTypeDefault, loaded.Err};
    for (const auto& dependency : loaded.Dependencies) {
      if (!dependency) continue;
      if (dependency->Name.starts_with("junit")) return {model::TestFrameworkTypeJUnit4, nullptr};
      if (dependency->Name.starts_with("org.junit.jupiter")) return {model::TestFrameworkTypeJUnit5, nullptr};
    }
  }
  return {TestFrameworkTypeDefault, nullptr};
}

TestFrameworkChoice testFrameworkForCompilationUnit(const model::Workspace& workspace,
                                                    const ast::Ref<ast::CompilationUnit>& unit) {
  if (unit && unit->Imports) {
    for (const auto& import : *unit->Imports) {
      if (!import || !import->Name) continue;
      std::string name = ast::FullyQualifiedName(*import->Name);
      // Jupiter is tested first because "org.junit.jupiter.api.Test" also starts with "org.junit"
      // and would otherwise be taken for JUnit 4.
      if (name.starts_with("org.junit.jupiter")) return {model::TestFrameworkTypeJUnit5, nullptr};
      if (name.starts_with("org.junit") || name.starts_with("org.springframework.test.context.junit4")) {
        return {model::TestFrameworkTypeJUnit4, nullptr};
      }
    }
  }
  return testFrameworkForWorkspace(workspace);
}

TestFrameworkChoice testFrameworkForFile(const model::Workspace& workspace, const std::string& path) {
  // Anything but a regular file, a directory too, is not parsed; the null unit leads to the
  // workspace's choice.
  if (osutils::KindOfFile(path).Kind != osutils::FileKind::Regular) return testFrameworkForCompilationUnit(workspace, nullptr);
  auto parsed = ast::treesitter::ParseFileAsCompilationUnit(path);
  if (parsed.Err) return {TestFrameworkTypeDefault, parsed.Err};
  return testFrameworkForCompilationUnit(workspace, parsed.File ? parsed.File->Content : nullptr);
}

}  // namespace kelvatrix::language::java
