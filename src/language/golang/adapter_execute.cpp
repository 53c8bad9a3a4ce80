// Compiling and running generated Go tests.

#include "language/golang/adapter.h"

namespace kelvatrix::language::golang {

CompileTestFileResult Adapter::CompileTestFile(const model::AnalyzeContext&,
                                               const std::shared_ptr<model::AnalyzeSymbol>&,
                                               const std::shared_ptr<model::UnitTestFile>&) {
  return {nullptr, NotImplemented("CompileTestFile")};
}

ExecuteUnitTestResult Adapter::ExecuteUnitTest(const model::AnalyzeContext&, const AnalyzeTests&) {
  return {{}, NotImplemented("ExecuteUnitTest")};
}

}  // namespace kelvatrix::language::golang
