#pragma once
// Services around test files that the adapters and the driver share: one target per
// batch of tests, writing a generated file, duplicating a test in its file, and the
// converters of identifiers used for test names.

#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "model/analysis.h"
#include "model/existing_test.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language {

struct UnitTestTarget {
  std::shared_ptr<model::Project> Project;
  std::shared_ptr<model::ProjectFile> File;
  Error Err;
};

/// The project and file that every test of the batch targets; tests of several
/// files, packages or languages are refused.
UnitTestTarget ValidateUnitTestTargetsForTests(const AnalyzeTests& tests);

struct WriteUnitTestResult {
  std::string Path;
  std::vector<Error> Problems;
  Error Err;
};

/// Generates the one test file of the tests with the adapter and writes it.
WriteUnitTestResult WriteUnitTest(const model::AnalyzeContext& analyzeContext, Adapter& adapter,
                                  const AnalyzeTests& tests);

struct WriteTestFileResult {
  std::string Path;
  Error Err;
};

/// Writes a test file with mode 0600, creating missing directories with mode 0700. A
/// symbolic link in place of the file is refused, so that a project cannot redirect
/// the write to another file.
WriteTestFileResult WriteTestFile(const model::UnitTestFile& file);

struct DuplicateTestResult {
  std::shared_ptr<model::UnitTestFile> File;
  Error Err;
};

/// The test's file with a copy of the test right below it, named with the suffix
/// "TODO", and the copy's range and the cursor on the suffix. Nothing is written.
DuplicateTestResult DuplicateTest(const model::Workspace& workspace, const model::ExistingTest& test);

/// "XMLParser" to "xmlParser", "Name" to "name", "ABC" to "abc", "ID2" to "iD2".
std::string ConvertNameFromCamelToLowerCamel(const std::string& name);
/// Drops an overload suffix, removes each separator and upper-cases the character
/// after it ("foo_bar" to "fooBar"); an empty separator gives the empty name.
std::string ConvertNameToCamel(const std::string& input, const std::string& separator);

}  // namespace kelvatrix::language
