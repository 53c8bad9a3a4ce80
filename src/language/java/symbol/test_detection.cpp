/*
 * Turns a parsed Java file into a list of its existing tests in one pass. `DetectTests` walks the
 * tree with a visitor that hands each method declaration it reaches to `isTestMethod`, which
 * compares annotation names as source text. A hit becomes an `ExistingTestDefault` whose ranges
 * come from the node helpers at the top. No state outlives a call.
 */
#include "language/java/symbol/test_detection.h"

#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::symbol {

namespace location = ::kelvatrix::model::ast::location;

location::ByteRange byteRangeForNode(const tsjava::Node& node) { return {node.StartByte(), node.EndByte()}; }

location::Range rangeForNode(const tsjava::Node& node) {
  // Tree positions are 0-based with an exclusive end, so the end column needs no increment: a name
  // in columns 4 up to 7 becomes 5 to 7.
  return {{static_cast<int64_t>(node.StartPoint().Row) + 1, static_cast<int64_t>(node.StartPoint().Column) + 1},
          {static_cast<int64_t>(node.EndPoint().Row) + 1, static_cast<int64_t>(node.EndPoint().Column)}};
}

location::TextRange textRangeForNode(const tsjava::Node& node) { return {byteRangeForNode(node), rangeForNode(node)}; }

namespace {

// The written name of an annotation node; empty for any other node.
std::string_view annotationName(const tsjava::File& file, const tsjava::Node* node) {
  if (node == nullptr) return {};
  const tsjava::Node* name = nullptr;
  // The kind check is what makes the static cast valid.
  if (node->Kind() == tsjava::NodeKind::Annotation) name = static_cast<const tsjava::Annotation*>(node)->Name.get();
  if (node->Kind() == tsjava::NodeKind::MarkerAnnotation) {
    name = static_cast<const tsjava::MarkerAnnotation*>(node)->Name.get();
  }
  return name ? file.SourceForNode(*name) : std::string_view{};
}

bool isTestMethod(const tsjava::File& file, const tsjava::MethodDeclaration& method) {
  for (const auto& child : method.Children) {
    if (!child) continue;
    if (annotationName(file, child.get()) == "Test") return true;
    // Annotations are looked for both directly below the method and one level down, inside its
    // modifiers.
    if (child->Kind() != tsjava::NodeKind::Modifiers) continue;
    for (const auto& modifier : static_cast<const tsjava::Modifiers&>(*child).Children) {
      if (annotationName(file, modifier.get()) == "Test") return true;
    }
  }
  return false;
}

}  // namespace

DetectedTests testDetectorJUnit::DetectTests(const std::shared_ptr<model::AnalyzeFile>& analyzeFile,
                                             const tsjava::File& file) const {
  DetectedTests out;
  auto visit = [&](tsjava::Node& node) -> tsjava::VisitResult {
    if (node.Kind() != tsjava::NodeKind::MethodDeclaration) return {true, nullptr};
    const auto& method = static_cast<const tsjava::MethodDeclaration&>(node);
    if (isTestMethod(file, method)) {
      auto test = std::make_shared<model::ExistingTestDefault>();
      test->AnalyzeFile = analyzeFile;
      test->TestRange = textRangeForNode(method);
      if (method.Name) test->TestNameRange = textRangeForNode(*method.Name);
      out.Tests.push_back(std::move(test));
    }
    // Not descending here keeps classes inside a method body out of the result.
    return {false, nullptr};
  };
  for (const auto& node : file.Nodes) {
    if (!node) continue;
    // A failed walk discards the tests already found.
    if (Error err = node->Walk(tsjava::WalkContextDefault, visit)) return {{}, err};
  }
  return out;
}

}  // namespace kelvatrix::language::java::symbol
