#pragma once
// The table-driven Go test style: one test function per function under test, with a
// struct type of test cases, a `validate` closure that runs one subtest per case, and
// one `validate` call per test. Later tests of the same function are appended to its
// test function as further calls.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/golang/unittest/test_styler.h"

namespace kelvatrix::language::golang::unittest {

class testStyleTableDrivenKelvatrix final : public testStyleBase {
 public:
  testStyleTableDrivenKelvatrix(std::shared_ptr<const ast::GoHelper> helper, std::shared_ptr<const ast::File> file,
                                bool isKelvatrixTestFile, std::shared_ptr<ast::Generator> generator)
      : testStyleBase(std::move(helper), std::move(file), isKelvatrixTestFile, std::move(generator)) {}

  Error AddTest(const std::shared_ptr<model::AnalyzeTest>& test) override;
  TestFileResult TestFile() override;
};

}  // namespace kelvatrix::language::golang::unittest
