#pragma once
// Generated test files, the tests inside them and the outcome of writing a test.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ast/location/file_location.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

struct AnalyzeTestResult;

/// One test inside a generated file.
struct UnitTest {
  /// The name of the test function; may be empty.
  std::string Function;
  /// The range an editor's cursor is put on.
  std::shared_ptr<ast::location::FileRange> Cursor;
  std::shared_ptr<ast::location::FileRange> Range;

  static const reflect::Type* ReflectType();
};

/// One generated test file.
struct UnitTestFile {
  std::string Path;
  std::vector<uint8_t> Data;
  std::vector<std::shared_ptr<UnitTest>> Tests;
  /// Errors met while writing the file.
  std::vector<Error> Problems;

  static const reflect::Type* ReflectType();
};

/// The outcome of writing the test of one result.
struct UnitTestResult {
  std::shared_ptr<AnalyzeTestResult> Result;
  std::vector<Error> Problems;
};

/// -1, 0 or 1: an absent file first, then by path, then by content (a proper
/// prefix first).
int CompareUnitTestFile(const UnitTestFile* a, const UnitTestFile* b);

/// Sorts test files by `CompareUnitTestFile`.
void SortUnitTestFileByOrder(std::vector<std::shared_ptr<UnitTestFile>>& files);

}  // namespace kelvatrix::model
