#pragma once
// Tests that already exist in a project's files, as the languages report them.

#include <memory>

#include "model/ast/location/text_range.h"

namespace kelvatrix::model {

struct AnalyzeFile;

/// A test found in a file: where it is and where its name is.
class ExistingTest {
 public:
  virtual ~ExistingTest() = default;
  virtual std::shared_ptr<AnalyzeFile> File() const = 0;
  virtual ast::location::TextRange Range() const = 0;
  virtual ast::location::TextRange RangeOfTestName() const = 0;
};

/// The plain existing test: its fields are what the operations return.
class ExistingTestDefault final : public ExistingTest {
 public:
  std::shared_ptr<model::AnalyzeFile> AnalyzeFile;
  ast::location::TextRange TestRange;
  ast::location::TextRange TestNameRange;

  std::shared_ptr<model::AnalyzeFile> File() const override { return AnalyzeFile; }
  ast::location::TextRange Range() const override { return TestRange; }
  ast::location::TextRange RangeOfTestName() const override { return TestNameRange; }
};

}  // namespace kelvatrix::model
