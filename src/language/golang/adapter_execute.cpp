// Compiling and running generated Go tests.

#include "language/golang/adapter.h"
#include "language/golang/unit_test_run.h"

namespace kelvatrix::language::golang {

// Ignores its arguments and returns a null first member with the error, so callers have to check
// the error first.
CompileTestFileResult Adapter::CompileTestFile(const model::AnalyzeContext&,
                                               const std::shared_ptr<model::AnalyzeSymbol>&,
                                               const std::shared_ptr<model::UnitTestFile>&) {
  return {nullptr, NotImplemented("CompileTestFile")};
}

ExecuteUnitTestResult Adapter::ExecuteUnitTest(const model::AnalyzeContext& analyzeContext, const AnalyzeTests& tests) {
  // Without the qualifier the call would find this member function again and never end.
  return golang::ExecuteUnitTest(analyzeContext, tests);
}

}  // namespace kelvatrix::language::golang
