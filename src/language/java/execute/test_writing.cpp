#include "language/java/execute/test_writing.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

// Generation goes through the adapter; the framework rules are not part of the
// program yet.
class AdapterTestWriting final : public TestWriting {
 public:
  explicit AdapterTestWriting(Adapter& adapter) : adapter_(adapter) {}

  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) override {
    return adapter_.GenerateUnitTest(context, tests);
  }
  TestFrameworkResult TestFrameworkForFile(const model::Workspace&, const std::string&) override {
    return {{}, NewInternalError(ErrNotImplemented, std::string("testFrameworkForFile"))};
  }
  TestFrameworkResult TestFrameworkForWorkspace(const model::Workspace&) override {
    return {{}, NewInternalError(ErrNotImplemented, std::string("testFrameworkForWorkspace"))};
  }

 private:
  Adapter& adapter_;
};

}  // namespace

std::shared_ptr<TestWriting> NewAdapterTestWriting(Adapter& adapter) {
  return std::make_shared<AdapterTestWriting>(adapter);
}

}  // namespace kelvatrix::language::java::execute
