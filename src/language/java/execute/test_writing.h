#pragma once
// `TestWriting`: what the test runs use of test-file generation: writing a test's
// file and the JUnit framework of a file or a project.

#include <memory>
#include <string>

#include "language/adapter.h"
#include "model/analyze_context.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::execute {

struct TestFrameworkResult {
  /// "JUnit4", "JUnit5", or a configured text passed on unchanged.
  std::string Framework;
  Error Err;
};

class TestWriting {
 public:
  virtual ~TestWriting() = default;

  /// The test files of the tests.
  virtual GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) = 0;
  /// The framework of the test file at `path`, else of the workspace.
  virtual TestFrameworkResult TestFrameworkForFile(const model::Workspace& workspace, const std::string& path) = 0;
  /// The framework of the workspace's project.
  virtual TestFrameworkResult TestFrameworkForWorkspace(const model::Workspace& workspace) = 0;
};

/// Test writing through the adapter's `GenerateUnitTest`.
std::shared_ptr<TestWriting> NewAdapterTestWriting(language::Adapter& adapter);

}  // namespace kelvatrix::language::java::execute
