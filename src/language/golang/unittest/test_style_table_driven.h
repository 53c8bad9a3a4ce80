#pragma once
// The table-driven Go test style: one test function per function under test, with a
// struct type of test cases, a `validate` closure that runs one subtest per case, and
// one `validate` call per test. Later tests of the same function are appended to its
// test function as further calls.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/golang/unittest/test_styler.h"

namespace kelvatrix::language::golang::unittest {

/// Names of the table-driven style: struct fields in title case, results by their
/// names or their types' base names ("ExpectedInt", "actualInt").
class variableNamerTableDrivenKelvatrix final : public variableNamer {
 public:
  std::string GlobalNameExpected(const std::string& name) const override { return name + "Expected"; }
  std::string ParameterName(std::size_t index) const override;
  std::string ReceiverName() const override { return receiverName; }
  std::string ReceiverNameExpected() const override {
    return receiverName.empty() ? "" : prefixExpected + receiverName;
  }
  std::string ReturnNameActual(std::size_t index) const override { return prefixActual + returnArgumentNames[index]; }
  std::string ReturnNameExpected(std::size_t index) const override {
    return prefixExpected + returnArgumentNames[index];
  }

  std::shared_ptr<model::Symbol> symbol;
  std::string prefixActual = "actual";
  std::string prefixExpected = "Expected";
  std::string receiverName;
  std::vector<std::string> returnArgumentNames;
  /// Fields of parameters, renamed where they clash with the type's other fields.
  std::vector<std::string> parameterNames;
};

struct NamerResult {
  std::unique_ptr<variableNamerTableDrivenKelvatrix> Namer;
  Error Err;
};
NamerResult newVariableNamerTableDrivenKelvatrix(ast::Generator& generator, const std::shared_ptr<model::Symbol>& symbol);

/// A struct field's name and Go type for a variable: its name in title case, or the
/// base name of its type when asked for or when it has no name.
struct FieldNameAndType {
  std::string Name;
  ast::GoExpr Type;
  Error Err;
};
FieldNameAndType fieldNameAndTypeForVariable(ast::Generator& generator, const model::ast::Variable& variable,
                                             bool nameByType);

/// "Int" for int, "Duration" for time.Duration, the pointee's for a pointer, "Array",
/// "Slice", "Map", and "RetArg" for anything else.
std::string typeBaseName(const ast::GoExpr& type);

/// The test case type of a `validate := func(t *testing.T, tc *X) {...}` directly
/// in the block: X, and whether it is taken by pointer.
struct ValidateType {
  std::string Name;
  bool IsPointer = false;
};
std::optional<ValidateType> findValidateFunctionLiteral(const ast::Node& block, std::string_view testing = "testing");

/// Up to n `validate(t, x)` calls directly in the block, the last first.
std::vector<const ast::Node*> findLastValidateCalls(const ast::Node& block, std::size_t n);

class testStyleTableDrivenKelvatrix final : public testStyleBase {
 public:
  testStyleTableDrivenKelvatrix(std::shared_ptr<const ast::GoHelper> helper, std::shared_ptr<const ast::File> file,
                                bool isKelvatrixTestFile, std::shared_ptr<ast::Generator> generator)
      : testStyleBase(std::move(helper), std::move(file), isKelvatrixTestFile, std::move(generator)) {}

  Error AddTest(const std::shared_ptr<model::AnalyzeTest>& test) override;
  TestFileResult TestFile() override;

 private:
  /// The error of finding the symbol's test function, apart from that of its namer.
  struct SetSymbolResult {
    Error FindErr;
    Error NamerErr;
  };
  SetSymbolResult setSymbol(const std::shared_ptr<model::Symbol>& symbol);
  Error findTestFunction();
  std::string testFunctionName() const;
  DecoratedFile::FunctionID testSkeleton();
  std::pair<std::string, Error> testCaseFieldsForSymbol();
  std::string testingFunctionBodyForTestCase();
  Error addTest(const model::AnalyzeTest& test);
  void appendValidateCall(const std::string& argument);

  std::string testCaseTypeName;
  bool testCaseTypeIsPointer = false;
  std::map<DecoratedFile::FunctionID, std::size_t> addedValidateCalls;
  std::optional<DecoratedFile::FunctionID> currentTestFunction;
  /// The test case types of the functions this styler made (none for a fallback).
  std::map<DecoratedFile::FunctionID, ValidateType> madeFunctions;
  /// The next call follows the skeleton's closure after an empty line.
  bool callAfterSkeleton = false;
};

}  // namespace kelvatrix::language::golang::unittest
