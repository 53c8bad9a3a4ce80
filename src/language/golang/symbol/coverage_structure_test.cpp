/*
 * Checks the coverage tree by parsing small in-memory Go sources and comparing a one-line
 * rendering of the result with the expected text. The first test runs a table of function bodies,
 * where the expected text is either a rendered tree or an error message. The second covers nodes
 * that yield no statement and nodes that are refused, including a null one.
 */
#include "language/golang/symbol/coverage_structure.h"

#include <gtest/gtest.h>

#include "language/golang/symbol/translation_test_support.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using goast::Field;
using goast::NodeKind;

// Writes the range, then the children in braces separated by spaces. An absent list prints no
// braces while an empty one would print "{}", so the two can be told apart in a failure.
std::string Render(const mast::location::Statement& s) {
  std::string out = s.Location.String();
  if (s.Statements) {
    out += "{";
    for (std::size_t i = 0; i < s.Statements->size(); ++i) {
      if (i > 0) out += " ";
      out += Render(*(*s.Statements)[i]);
    }
    out += "}";
  }
  return out;
}

// The coverage structure of a function's body, or its error; each body is the one
// function of its file, whose body block starts at 3:37.
TEST(GoCoverageStructure, EdgeCasesOfBodies) {
  struct Case {
    std::string body;  // the lines after "func f(n int, s struct{ xs []int }) {"
    std::string want;
  };
  // Lines and columns count from 1, a tab is one column, and the end is the last character itself:
  // `x := 0` after a tab is 4:2-4:7. In the first case the loop 5:2-7:2 holds init, condition,
  // post and body in that order, and the body holds 6:3-6:7. In the switch case the empty default
  // clause 7:2-7:9 has no braces.
  std::vector<Case> cases = {
      {"\tx := 0\n\tfor i := 0; i < n; i++ {\n\t\tx = i\n\t}\n",
       "3:37-8:1{4:2-4:7 5:2-7:2{5:6-5:11 5:21-5:23 5:25-7:2{6:3-6:7}}}"},
      {"\tok := true\n\tfor ok {\n\t\tok = false\n\t}\n", "3:37-8:1{4:2-4:11 5:2-7:2{5:6-5:7 5:9-7:2{6:3-6:12}}}"},
      {"\txs := []int{1}\n\tfor k, v := range xs {\n\t\t_, _ = k, v\n\t}\n",
       "3:37-8:1{4:2-4:15 5:2-7:2{5:6-5:6 5:9-5:9 5:20-5:21 5:23-7:2{6:3-6:13}}}"},
      {"\tfor range s.xs {\n\t}\n", "coverageStructureOfNode: unknown Go AST node *ast.SelectorExpr"},
      {"\tif n < 0 {\n\t\tn = 1\n\t} else if n > 0 {\n\t\tn = 2\n\t} else {\n\t\tn = 3\n\t}\n",
       "3:37-11:1{4:2-10:2{4:11-6:2{5:3-5:7} 6:9-10:2{6:18-8:2{7:3-7:7} 8:9-10:2{9:3-9:7}}}}"},
      {"\tswitch n {\n\tcase 1, 2:\n\t\tn = 0\n\tdefault:\n\t}\n", "3:37-9:1{4:2-8:2{4:11-8:2{5:2-6:7{6:3-6:7} 7:2-7:9}}}"},
      {"", "3:37-4:1"},
      {"\tdefer println()\n", "coverageStructureOfNode: unknown Go AST node *ast.DeferStmt"},
  };
  std::vector<goast::SourceSpec> sources;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string src = "package p\n\nfunc f(n int, s struct{ xs []int }) {\n" + cases[i].body + "}\n";
    sources.push_back({"/mem/f" + std::to_string(i) + ".go", {src.begin(), src.end()}});
  }
  auto parsed = testing::Helper().Parse({}, sources);
  ASSERT_EQ(parsed.Err, nullptr);
  ASSERT_EQ(parsed.Files.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const goast::File& file = *parsed.Files[i];
    ASSERT_TRUE(file.Errors().empty()) << file.Errors()[0].Text;
    const goast::Node* decl = file.Root()->Children(Field::File_Decls)[0];
    auto got = coverageStructureOfNode(file, decl->Child(Field::FuncDecl_Body));
    // An error takes precedence over the tree, so one expected string serves both outcomes.
    EXPECT_EQ(got.Err ? got.Err->Text() : Render(*got.Statement), cases[i].want) << "case " << i;
  }
}

TEST(GoCoverageStructure, NodesWithoutStatementAndUnknownNodes) {
  std::string src = "package p\n\nimport \"fmt\"\n\nvar v = fmt.Sprint(1 + 2)\n";
  auto parsed = testing::Helper().Parse({}, {goast::SourceSpec{"/mem/q.go", {src.begin(), src.end()}}});
  ASSERT_EQ(parsed.Err, nullptr);
  const goast::File& file = *parsed.Files[0];
  auto none = coverageStructureOfNode(file, file.Root());
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_EQ(none.Statement, nullptr);
  auto absent = coverageStructureOfNode(file, nullptr);
  ASSERT_NE(absent.Err, nullptr);
  EXPECT_EQ(absent.Err->Text(), "coverageStructureOfNode: unknown Go AST node <nil>");
  // The import is declaration 0, so index 1 is the var declaration.
  const goast::Node* decl = file.Root()->Children(Field::File_Decls)[1];
  auto gen = coverageStructureOfNode(file, decl);
  ASSERT_NE(gen.Err, nullptr);
  EXPECT_EQ(gen.Err->Text(), "coverageStructureOfNode: unknown Go AST node *ast.GenDecl");
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
