#pragma once
// The basic Go test style: one test function per test, straight-line code that sets
// up the inputs, calls the function and compares results, receiver and globals.

#include <memory>
#include <string>
#include <vector>

#include "language/golang/unittest/test_styler.h"

namespace kelvatrix::language::golang::unittest {

/// Names of the basic style: declared names, "actual"/"expected" (numbered from 0
/// when the function has two results or more).
class variableNamerBasic final : public variableNamer {
 public:
  explicit variableNamerBasic(std::shared_ptr<model::Symbol> symbol);

  std::string GlobalNameExpected(const std::string& name) const override { return name + "Expected"; }
  std::string ParameterName(std::size_t index) const override;
  std::string ReceiverName() const override;
  std::string ReceiverNameExpected() const override;
  std::string ReturnNameActual(std::size_t index) const override { return numbered(prefixActual, index); }
  std::string ReturnNameExpected(std::size_t index) const override { return numbered(prefixExpected, index); }

  std::shared_ptr<model::Symbol> symbol;
  std::string prefixActual = "actual";
  std::string prefixExpected = "expected";

 private:
  /// Parameters that would clash with the test's own names or are unnamed take others.
  std::vector<std::string> parameterNames;

  std::string numbered(const std::string& prefix, std::size_t index) const;
};

class testStyleBasic final : public testStyleBase {
 public:
  testStyleBasic(std::shared_ptr<const ast::GoHelper> helper, std::shared_ptr<const ast::File> file,
                 bool isKelvatrixTestFile, std::shared_ptr<ast::Generator> generator)
      : testStyleBase(std::move(helper), std::move(file), isKelvatrixTestFile, std::move(generator)) {}

  Error AddTest(const std::shared_ptr<model::AnalyzeTest>& test) override;
  TestFileResult TestFile() override;

 private:
  /// The test's function name; a name the file already declares (appending to a
  /// project's own test file twice) gets the next free suffix "_2", "_3", ...
  std::string testFunctionName(const model::AnalyzeTest& test) const;
  Error addTest(DecoratedFile::FunctionID function, const model::AnalyzeTest& test);
  Error validationCode(const model::AnalyzeTest& test, DecoratedFile::FunctionID function, std::string& call);
};

}  // namespace kelvatrix::language::golang::unittest
