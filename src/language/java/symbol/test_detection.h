#pragma once
// Detection of the JUnit tests already present in a project's test files: every
// method annotated with an annotation named exactly "Test", found on the file's typed
// grammar tree without any type resolution.

#include <memory>
#include <vector>

#include "language/java/ast/treesitter/file.h"
#include "model/analysis.h"
#include "model/existing_test.h"

namespace kelvatrix::language::java::symbol {

namespace tsjava = ::kelvatrix::language::java::ast::treesitter;

struct DetectedTests {
  std::vector<std::shared_ptr<model::ExistingTest>> Tests;
  Error Err;
};

/// The JUnit test detector.
class testDetectorJUnit {
 public:
  /// The tests of the file in walk order (source order, nested classes where they
  /// stand); methods of classes inside method bodies are not searched.
  DetectedTests DetectTests(const std::shared_ptr<model::AnalyzeFile>& analyzeFile, const tsjava::File& file) const;
};

/// A typed-tree node's range: 0-based half-open bytes, 1-based lines and start
/// column, the end column that of the node's last byte.
model::ast::location::TextRange textRangeForNode(const tsjava::Node& node);
model::ast::location::ByteRange byteRangeForNode(const tsjava::Node& node);
model::ast::location::Range rangeForNode(const tsjava::Node& node);

}  // namespace kelvatrix::language::java::symbol
