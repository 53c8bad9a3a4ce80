// Writing generated tests into Go test files.

#include "language/golang/adapter.h"

namespace kelvatrix::language::golang {

GenerateUnitTestResult Adapter::GenerateUnitTest(const model::AnalyzeContext&, const AnalyzeTests&) {
  return {{}, {}, NotImplemented("GenerateUnitTest")};
}

}  // namespace kelvatrix::language::golang
