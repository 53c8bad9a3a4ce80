#include "language/java/execute/test_writing.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

// Generation goes through the adapter; the framework rules and the writer's tables
// are not part of the program yet, so the rules fail and the tables are empty.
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
  const std::set<std::string>& WhitelistedJavaExceptions() override { return none_; }
  const std::set<std::string>& NonJavaMappableExceptions() override { return none_; }
  const std::map<std::string, std::string>& RuntimeExceptionsToJavaExceptions() override { return noMap_; }

 private:
  Adapter& adapter_;
  const std::set<std::string> none_;
  const std::map<std::string, std::string> noMap_;
};

}  // namespace

std::shared_ptr<TestWriting> NewAdapterTestWriting(Adapter& adapter) {
  return std::make_shared<AdapterTestWriting>(adapter);
}

}  // namespace kelvatrix::language::java::execute
