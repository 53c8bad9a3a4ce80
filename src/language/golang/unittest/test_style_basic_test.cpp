/*
 * Checks the basic style on hand-built symbols and values: the exact text and positions of a
 * written file, the refusal of other style names, and the naming of test functions. The Go
 * toolchain is not run here; expectations are compared with the generated strings.
 */
#include "language/golang/unittest/test_style_basic.h"

#include <gtest/gtest.h>

#include "language/golang/unittest/styles_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::golang::unittest {
namespace {

using namespace testing;
namespace m = model::ast;
using m::testing::Root;


TEST(TestStyleBasic, WorkedExampleAdd) {
  auto g = NewGenerator("p");
  // The 3 after the symbol is the test's ID and ends up in the function name; the last 3 is the
  // recorded result.
  auto w = Write("package p\n", true, g, {TestOf(AddSymbol(), 3, {{Int("1"), Int("2")}, {{Int("3")}}})});
  EXPECT_EQ(w.text,
            "package p\n"
            "\n"
            "import (\n"
            "\t\"github.com/stretchr/testify/assert\"\n"
            "\t\"testing\"\n"
            ")\n"
            "\n"
            "func TestKelvatrixAdd3(t *testing.T) {\n"
            "\ta := 1\n"
            "\tb := 2\n"
            "\n"
            "\tactual := Add(a, b)\n"
            "\n"
            "\texpected := 3\n"
            "\n"
            "\tassert.Equal(t, expected, actual)\n"
            "}\n");
  ASSERT_EQ(w.positions.size(), 1u);
  const auto& p = w.positions[0];
  // Begin counts from 1 and End lies just past the closing brace, which is why the cut text ends
  // in "}" without a newline.
  std::string code = Cut(w.text, p.Begin, p.End);
  EXPECT_TRUE(code.starts_with("func TestKelvatrixAdd3(")) << code;
  EXPECT_TRUE(code.ends_with("assert.Equal(t, expected, actual)\n}")) << code;
  EXPECT_EQ(Cut(w.text, p.Begin, p.CursorBegin), "func TestKelvatrixAdd3");
  // Equal bounds make the cursor a point after the name, not a selection.
  EXPECT_EQ(p.CursorBegin, p.CursorEnd);
}

TEST(TestStyleBasic, RefusesUnknownStyles) {
  // "Basic" is refused although "basic" works, so style names are case-sensitive.
  for (const char* style : {"Basic", "", "table-driven"}) {
    auto made = NewTestStyler("package p\n", true, NewGenerator("p"), style, Helper());
    EXPECT_EQ(Root(made.Err), ErrUnsupportedTestStyle) << style;
  }
}

TEST(TestStyleBasic, NamesOfTestFunctions) {
  // The method's full name becomes "p/stack//push"; type and method are each capitalised and
  // joined, and the package is dropped.
  auto push = FunctionSymbol("p", "stack//push", {}, {}, Param("s", m::testing::Ptr(m::testing::TRef("p/stack"))));
  EXPECT_EQ(testFunctionNameForSymbol(*push, "", ""), "TestStackPush");
  auto add = AddSymbol();
  EXPECT_EQ(testFunctionNameForSymbol(*add, kelvatrixTestNamePrefix, "1"), "TestKelvatrixAdd1");
  EXPECT_EQ(TestFunctionNameForAnalyzeTest(*TestOf(add, 12, {{Int("1"), Int("2")}, {{Int("3")}}})),
            "TestKelvatrixAdd12");
  // Without a test there is no ID, and the Kelvatrix prefix is left out too.
  EXPECT_EQ(TestFunctionNameForAnalyzeTest(*SkeletonOf(add)), "TestAdd");
}

}  // namespace
}  // namespace kelvatrix::language::golang::unittest
