#pragma once
// Java test files: which files the tests of one source file go into (new
// "...KelvatrixTest" files, or the project's own "...Test"/"...Tests" files under the
// append policy), one file for the whole source or one per tested class, with the
// framework and style each is written in and the place of every test method.

#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "language/java/ast/nodes.h"
#include "language/java/unittest/test_styler.h"
#include "model/analyze_context.h"
#include "model/project.h"
#include "model/test_generation.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language::java {

/// The adapter's `GenerateUnitTest`: the test files of the tests of one source file.
/// Nothing is written to disk; a crash is "recovered panic".
GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests);

struct UnitTestFileResult {
  /// None when no test was added.
  std::shared_ptr<model::UnitTestFile> File;
  std::vector<Error> Problems;
  Error Err;
  /// The computed tests that were not written; a problem names each.
  std::vector<std::shared_ptr<model::ProjectTest>> LeftOut;
};

/// The file of the test class `testClassName` holding the tests; a test without a
/// test yet gets one of default values first (the caller's record changes).
UnitTestFileResult generateUnitTestFileForType(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                               const std::string& testClassName, const model::ProjectFile& target);

/// Tells the context's notifier once about the test's function when the problems say
/// that its class is an interface, so that the user learns why it has no test.
Error checkAndReportAbstractFunction(const model::AnalyzeContext& context, const model::AnalyzeTest& test,
                                     const std::vector<Error>& problems);

/// The configured style; the table-driven style, which Java has not, is replaced by
/// the basic one with a warning.
model::UnitTestStyle testStyleForProject(const model::Workspace& workspace);

struct TestFileForProjectResult {
  std::string Path;
  ast::Ref<ast::CompilationUnit> Unit;
  Error Err;
};

/// The path of the class's test file and the unit to write into: the existing file's
/// under the append policy, else a new unit of the target's package.
TestFileForProjectResult testFileForProject(const model::Workspace& workspace, const model::ProjectFile& target,
                                            const std::string& testClassName);

struct ExistingTestFileResult {
  ast::Ref<ast::CompilationUnit> Unit;
  Error Err;
};

/// The unit of an existing test file; one with syntax errors is never extended
/// ("source could not be parsed").
ExistingTestFileResult testFileFromExistingFile(const std::string& path);

/// The result record of a printed file: one test per position, ranges in the path
/// relative to the data path (the full path outside it).
std::shared_ptr<model::UnitTestFile> createUnitTestFile(const std::string& dataPath, const std::string& source,
                                                        const std::string& path,
                                                        const std::vector<unittest::Positions>& positions);

}  // namespace kelvatrix::language::java
