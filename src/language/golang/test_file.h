#pragma once
// Go test files: which file the tests of one source file go into, what it starts
// from, and the finished file with the place of every test in it.

#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "language/golang/ast/gohelper.h"
#include "language/golang/unittest/test_styler.h"
#include "model/analyze_context.h"
#include "model/project.h"
#include "model/unit_test_file.h"
#include "model/workspace.h"

namespace kelvatrix::language::golang {

inline constexpr const char* kKelvatrixTestFileSuffix = "_kelvatrix_test.go";
inline constexpr const char* kTestFileSuffix = "_test.go";

/// The offset path, the source's directory below it, its base name without the
/// extension and the suffix ("pkg/util.go" gives ".../pkg/util_kelvatrix_test.go").
std::string testFilePath(const model::Workspace& workspace, const model::ProjectFile& file,
                         const std::string& suffix);

/// The test file of a source file and its starting text.
struct TestFileStart {
  std::string Path;
  std::string Source;
  bool IsKelvatrixTestFile = false;
  Error Err;
};

/// Under the append policy the project's "_test.go" file (its content when it
/// exists); otherwise the program's own "_kelvatrix_test.go" file, always new.
TestFileStart testFileForProject(const model::Workspace& workspace, const model::ProjectFile& file,
                                 const ast::GoHelper& helper);

/// The content of an existing test file; one that does not parse is an internal
/// error with the path as data.
std::pair<std::string, Error> testFileFromExistingFile(const std::string& path, const ast::GoHelper& helper);

/// An existing generated test file without the test functions of the symbols (those
/// named for a symbol, optionally followed by a test number), so that a filtered run
/// replaces only the tests of what it analysed.
std::pair<std::string, Error> testFileWithoutTestsOf(const std::string& path,
                                                     const std::vector<std::shared_ptr<model::Symbol>>& symbols,
                                                     const ast::GoHelper& helper);

/// A new file holding only the package clause of the source file's package.
std::pair<std::string, Error> testFileForProjectFile(const model::Workspace& workspace,
                                                     const model::ProjectFile& file);

/// The result record of a finished file: its text, and one test per position (an
/// absent entry for a position without begin), ranges relative to the data path.
std::shared_ptr<model::UnitTestFile> createUnitTestFile(const std::string& dataPath, const ast::File& file,
                                                        const std::string& path,
                                                        const std::vector<unittest::Positions>& positions);

/// The Go adapter's test writing: the tests of one source file as one test file.
GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                        std::shared_ptr<const ast::GoHelper> helper = nullptr);

}  // namespace kelvatrix::language::golang
