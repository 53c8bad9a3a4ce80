// The declaration rules on parsed sources: what the loaded fixtures cannot
// hold (a function without a body, a file without type facts, line directives).

#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

TEST(DeclarationRules, AFunctionWithoutBodyIsNotChecked) {
  ParsedSources src({{"a.go",
                      "package p\n"
                      "\n"
                      "func external() (n int)\n"
                      "\n"
                      "func literal() {\n"
                      "\t_ = func() (int, error) { return }\n"  // 6
                      "}\n"}});
  EXPECT_EQ(src.Lint("a.go", "NoImplicitArgumentsForReturnStatement"),
            (std::vector<Finding>{{6, "Always explicitly specify return arguments in return statements"}}));
}

TEST(DeclarationRules, InconsistentEnumTypesSkipsValuesWithoutTypes) {
  // A has a written type and B has none, in a source that is only parsed. The mixture alone must
  // therefore give no finding.
  ParsedSources src({{"a.go",
                      "package p\n"
                      "\n"
                      "const (\n"
                      "\tA Color = 1\n"
                      "\tB = 2\n"
                      ")\n"}});
  EXPECT_TRUE(src.Lint("a.go", "InconsistentEnumTypes").empty());
}

// The generated-file test reads the position's file name, line directives applied.
TEST(DeclarationRules, UseAnyForEmptyInterfaceSkipsGeneratedFiles) {
  ParsedSources src({{"a.go",
                      "package p\n"                  // 1
                      "\n"                           // 2
                      "var a interface{}\n"          // 3
                      "\n"                           // 4
                      "//line model_gen.go:10\n"     // 5
                      "var b interface{}\n"          // 6
                      "\n"                           // 7
                      "//line a.go:8\n"              // 8
                      "var c interface {\n"          // 8
                      "}\n"},
                     {"b_gen.go", "package p\n\nvar d interface{}\n"}});
  const std::string any = "Instead of `interface{}` use `any`";
  // The 8 is thus the line after directives. The interface on it also shows that an empty
  // interface split over two lines is matched.
  EXPECT_EQ(src.Lint("a.go", "UseAnyForEmptyInterface"), (std::vector<Finding>{{3, any}, {8, any}}));
  // Here no directive is involved; the file's own name is enough to skip it.
  EXPECT_TRUE(src.Lint("b_gen.go", "UseAnyForEmptyInterface").empty());
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
