#pragma once
// Which Java files of a project are tests: the project's own (by name, or by lying in
// the tests directory) or those the program generated ("...KelvatrixTest.java"), over
// the whole project, the run's filter, or one source file.

#include <string>
#include <utility>
#include <vector>

#include "language/adapter.h"
#include "model/analyze_context.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::workspace {

/// Absolute test file paths, or an error.
using TestFilesResult = std::pair<std::vector<std::string>, Error>;

/// The adapter's `FindTestFiles`: the test files of the pattern for each argument of the
/// context's filter (the whole project without one). The list may hold duplicates; its
/// callers treat it as a set.
TestFilesResult FindTestFiles(const model::AnalyzeContext& context, TestFileNamePattern pattern);

/// The test files of the source file `sourcePath` (relative to the data path) by name:
/// for the project's own tests every existing TestFoo, FooTest, FooTests (and, inside
/// a tests tree, Foo) in the tests path below the package (`testsPath` empty: the
/// source's directory), sorted; for generated tests FooKelvatrixTest, which only a
/// single test file per source file makes predictable.
TestFilesResult findTestFilesForSourceFile(const model::Workspace& workspace, const std::string& testsPath,
                                           const std::string& sourcePath, TestFileNamePattern pattern);

}  // namespace kelvatrix::language::java::workspace
