/*
 * Checks the detector against a second, untyped parse of the same source by tree-sitter.
 * `Detected` runs the detector, cuts each method's name out of the source by the reported bytes,
 * looks that name up with `TreeSitterMethod` and compares both ranges as text. The table test goes
 * through this path, while the worked example pins literal numbers and so does not depend on the
 * reference lookup.
 */
#include "language/java/symbol/test_detection.h"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include <cstring>

#include "language/java/ast/treesitter/parse.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::java::symbol {
namespace {

namespace location = ::kelvatrix::model::ast::location;

// The layout has to match `TreeSitterRange` character for character, since the two are compared as
// strings.
std::string Text(const location::TextRange& r) {
  return std::to_string(r.ByteRange.Start) + "-" + std::to_string(r.ByteRange.End) + " " +
         std::to_string(r.Range.Start.Line) + ":" + std::to_string(r.Range.Start.Column) + "-" +
         std::to_string(r.Range.End.Line) + ":" + std::to_string(r.Range.End.Column);
}

// The ranges tree-sitter itself gives a method declaration and its name, in the
// detector's form.
std::string TreeSitterRange(TSNode node) {
  // Rows and the start column gain 1; the exclusive 0-based end column already equals the 1-based
  // column of the last byte.
  TSPoint start = ts_node_start_point(node), end = ts_node_end_point(node);
  return std::to_string(ts_node_start_byte(node)) + "-" + std::to_string(ts_node_end_byte(node)) + " " +
         std::to_string(start.row + 1) + ":" + std::to_string(start.column + 1) + "-" + std::to_string(end.row + 1) +
         ":" + std::to_string(end.column);
}

// Every method declaration named `name` as tree-sitter finds it: its range and its
// name's range.
std::pair<std::string, std::string> TreeSitterMethod(const std::string& source, const std::string& name) {
  language::treesitter::Parser parser(tsjava::JavaLanguage());
  auto tree = parser.ParseString(source);
  std::vector<TSNode> pending{tree.RootNode()};
  while (!pending.empty()) {
    // Taking from the back visits later siblings first, so of two sibling methods with the same
    // name the later one would be returned. Sources given to `Detected` therefore need distinct
    // names for their annotated methods.
    TSNode node = pending.back();
    pending.pop_back();
    if (std::strcmp(ts_node_type(node), "method_declaration") == 0) {
      // The 4 is the length of the field name "name", which the call takes separately.
      TSNode identifier = ts_node_child_by_field_name(node, "name", 4);
      uint32_t from = ts_node_start_byte(identifier), to = ts_node_end_byte(identifier);
      if (source.substr(from, to - from) == name) return {TreeSitterRange(node), TreeSitterRange(identifier)};
    }
    for (uint32_t i = 0; i < ts_node_child_count(node); ++i) pending.push_back(ts_node_child(node, i));
  }
  // Two empty strings never equal a formatted range, so a name that is not found fails the
  // comparisons in `Detected`.
  return {};
}

std::vector<std::string> Detected(const std::string& source) {
  auto file = tsjava::ParseSource(source);
  auto analyzeFile = std::make_shared<model::AnalyzeFile>();
  auto r = testDetectorJUnit{}.DetectTests(analyzeFile, *file);
  EXPECT_EQ(r.Err, nullptr);
  std::vector<std::string> out;
  for (const auto& test : r.Tests) {
    // Each test must carry the very record passed in, as this compares pointers.
    EXPECT_EQ(test->File(), analyzeFile);
    auto name = test->RangeOfTestName();
    // The name is derived from the reported range alone, so a wrong range also shows up as a wrong
    // name in the returned list.
    std::string method = source.substr(name.ByteRange.Start, name.ByteRange.End - name.ByteRange.Start);
    auto [whole, named] = TreeSitterMethod(source, method);
    EXPECT_EQ(Text(test->Range()), whole) << method;
    EXPECT_EQ(Text(name), named) << method;
    out.push_back(method);
  }
  return out;
}

TEST(JavaTestDetection, FindsTheMethodsAnnotatedTest) {
  struct Case {
    std::string name;
    std::string source;
    std::vector<std::string> tests;
  };
  // The expected names are in source order, and an empty list means that nothing may be detected.
  const std::vector<Case> cases{
      {"two of three", "class T {\n  @Test void a() {}\n  void b() {}\n  @Test public void c() {}\n}\n", {"a", "c"}},
      {"qualified names do not count", "class T {\n  @org.junit.Test void a() {}\n  @org.junit.jupiter.api.Test void b() {}\n}\n", {}},
      {"arguments count", "class T {\n  @Test(expected = IllegalStateException.class) void a() {}\n}\n", {"a"}},
      {"other test annotations do not", "class T {\n  @ParameterizedTest void a(int x) {}\n  @RepeatedTest(2) void b() {}\n}\n", {}},
      {"once with several annotations", "class T {\n  @Override @Test @Test void a() {}\n}\n", {"a"}},
      {"nested static class", "class T {\n  static class N {\n    @Test void inner() {}\n  }\n  @Test void outer() {}\n}\n",
       {"inner", "outer"}},
      {"anonymous class in a body", "class T {\n  void m() {\n    new Object() {\n      @Test void hidden() {}\n    };\n  }\n}\n", {}},
      {"no methods", "class T {\n  int x;\n}\n", {}},
      {"broken file", "class T {\n  @Test void a() {}\n  void ( {\n}\n", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Detected(c.source), c.tests);
  }
}

TEST(JavaTestDetection, RangesOfTheWorkedExample) {
  // The name foo starts at row 2, byte column 4, byte 40.
  const std::string source = "class T {\n  @Test(timeout = 1) void\n    foo() {}\n}\n";
  // The first line takes 10 bytes and the second 26, so the third starts at byte 36 and its four
  // spaces put the name at 40.
  ASSERT_EQ(source.find("foo"), 40u);
  auto file = tsjava::ParseSource(source);
  auto r = testDetectorJUnit{}.DetectTests(std::make_shared<model::AnalyzeFile>(), *file);
  // Stops the test here on a wrong count, because the next checks index the first element.
  ASSERT_EQ(r.Tests.size(), 1u);
  EXPECT_EQ(Text(r.Tests[0]->RangeOfTestName()), "40-43 3:5-3:7");
  // The method begins at its annotation.
  EXPECT_EQ(Text(r.Tests[0]->Range()), "12-48 2:3-3:12");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
