#include "language/golang/unittest/test_style_table_driven.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::unittest {

Error testStyleTableDrivenKelvatrix::AddTest(const std::shared_ptr<model::AnalyzeTest>&) {
  return NewInternalError(ErrNotImplemented);
}

TestFileResult testStyleTableDrivenKelvatrix::TestFile() { return {nullptr, {}, NewInternalError(ErrNotImplemented)}; }

}  // namespace kelvatrix::language::golang::unittest
