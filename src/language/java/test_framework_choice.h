#pragma once
// Which JUnit a Java test file is written for: the setting, else the project's
// dependencies, else JUnit 5; an existing file keeps the JUnit of its first JUnit
// import. The test writing and the test runs decide alike.

#include <string>

#include "language/java/ast/nodes.h"
#include "model/errors/error.h"
#include "model/test_generation.h"
#include "model/workspace.h"

namespace kelvatrix::language::java {

/// The framework when nothing decides otherwise.
inline const model::TestFrameworkType TestFrameworkTypeDefault = model::TestFrameworkTypeJUnit5;

struct TestFrameworkChoice {
  /// "JUnit4", "JUnit5", or a configured text passed on unchanged.
  model::TestFrameworkType Framework;
  /// A failing dependency loader; the framework is then the default.
  Error Err;
};

/// "TestGeneration.TestFramework" when set; else the first dependency named "junit..."
/// (JUnit 4) or "org.junit.jupiter..." (JUnit 5) of the project's dependency loader;
/// else the default.
TestFrameworkChoice testFrameworkForWorkspace(const model::Workspace& workspace);

/// The framework of the first import below org.junit.jupiter (JUnit 5), org.junit or
/// org.springframework.test.context.junit4 (JUnit 4); without one, or without a unit,
/// the workspace's.
TestFrameworkChoice testFrameworkForCompilationUnit(const model::Workspace& workspace,
                                                    const ast::Ref<ast::CompilationUnit>& unit);

/// The framework of the test file at `path` (syntax errors ignored); a missing file
/// decides as no unit does.
TestFrameworkChoice testFrameworkForFile(const model::Workspace& workspace, const std::string& path);

}  // namespace kelvatrix::language::java
