#include "language/java/register.h"

#include "language/common/adapter.h"
#include "language/java/ast/naming.h"
#include "language/java/execute/compilation_runner.h"
#include "language/java/execute/unit_test_execution.h"
#include "language/registry.h"

namespace kelvatrix::language::java {

namespace {

class Adapter final : public common::Adapter {
 public:
  Adapter() : common::Adapter("Java", model::language::LanguageJava, ".java") {}
  std::string ReadableSymbolName(const std::string& name) override { return ast::ReadableSymbolName(name); }

  CompileTestFileResult CompileTestFile(const model::AnalyzeContext& context,
                                        const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                        const std::shared_ptr<model::UnitTestFile>& testFile) override {
    return execute::CompileTestFile(context, symbol, testFile, Options());
  }
  ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) override {
    return execute::ExecuteUnitTest(context, tests, Options());
  }

 private:
  // The runs write their test files with this adapter's own generation.
  execute::ExecuteOptions Options() { return {.Writing = execute::NewAdapterTestWriting(*this)}; }
};

}  // namespace

void Register() { language::RegisterAdapter(std::make_shared<Adapter>()); }

}  // namespace kelvatrix::language::java
