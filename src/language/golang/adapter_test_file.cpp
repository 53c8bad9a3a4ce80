// Writing generated tests into Go test files. (Kept out of a file ending in
// "_test.cpp", which the build takes for a test.)

#include "language/golang/adapter.h"
#include "language/golang/test_file.h"

namespace kelvatrix::language::golang {

GenerateUnitTestResult Adapter::GenerateUnitTest(const model::AnalyzeContext& analyzeContext,
                                                 const AnalyzeTests& tests) {
  return golang::GenerateUnitTest(analyzeContext, tests);
}

}  // namespace kelvatrix::language::golang
