/*
 * Puts a language adapter behind the `TestWriting` interface: the adapter writes the test files,
 * while both framework questions go to the free functions of the framework choice.
 */
#include "language/java/execute/test_writing.h"

#include "language/java/test_framework_choice.h"

namespace kelvatrix::language::java::execute {

namespace {

// Generation goes through the adapter, the framework follows the test writing's rules.
class AdapterTestWriting final : public TestWriting {
 public:
  explicit AdapterTestWriting(language::Adapter& adapter) : adapter_(adapter) {}

  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) override {
    return adapter_.GenerateUnitTest(context, tests);
  }
  TestFrameworkResult TestFrameworkForFile(const model::Workspace& workspace, const std::string& path) override {
    auto chosen = testFrameworkForFile(workspace, path);
    // Only the framework's text is kept, with the error beside it.
    return {chosen.Framework.value, chosen.Err};
  }
  TestFrameworkResult TestFrameworkForWorkspace(const model::Workspace& workspace) override {
    auto chosen = testFrameworkForWorkspace(workspace);
    return {chosen.Framework.value, chosen.Err};
  }

 private:
  // Held by reference, so the adapter must outlive the shared object that `NewAdapterTestWriting`
  // returns.
  language::Adapter& adapter_;
};

}  // namespace

std::shared_ptr<TestWriting> NewAdapterTestWriting(language::Adapter& adapter) {
  return std::make_shared<AdapterTestWriting>(adapter);
}

}  // namespace kelvatrix::language::java::execute
