// Literals, names, comments and operators as the transpiler converts them.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Small pieces of Java source are converted and the resulting trees compared as text with wanted
// dumps. Tables of source and wanted text go through Expression for single expressions, while the
// comment, range and package cases convert a whole compilation unit and look inside the result.
// The comparison is exact, so a change in the order, quoting or choice of the dumped fields breaks
// these cases even when the tree itself is unchanged.
TEST(JavaTranspileLeaves, LiteralsKeepTheirTexts) {
  // Number texts stay as written: 0x7fff_ffffl keeps its prefix, underscore and suffix, and 017
  // does not become 15. Chars and strings lose only their quotes; an escape such as \t stays a
  // backslash and a t, and the dump escapes that backslash once more. The dump leaves out a false
  // Value, hence the bare BooleanLiteralExpr.
  const Case cases[] = {
      {"10", "IntegerLiteralExpr(Value=\"10\")"},
      {"10L", "LongLiteralExpr(Value=\"10L\")"},
      {"0x7fff_ffffl", "LongLiteralExpr(Value=\"0x7fff_ffffl\")"},
      {"017", "IntegerLiteralExpr(Value=\"017\")"},
      {"0b1010", "IntegerLiteralExpr(Value=\"0b1010\")"},
      {"1.5f", "DoubleLiteralExpr(Value=\"1.5f\")"},
      {"0x1p3", "DoubleLiteralExpr(Value=\"0x1p3\")"},
      {"'\\''", "CharLiteralExpr(Value=\"\\\\'\")"},
      {"'\\t'", "CharLiteralExpr(Value=\"\\\\t\")"},
      {"\"\"", "StringLiteralExpr(Value=\"\")"},
      {"\"a\\nb\"", "StringLiteralExpr(Value=\"a\\\\nb\")"},
      {"true", "BooleanLiteralExpr(Value=true)"},
      {"false", "BooleanLiteralExpr"},
      {"null", "NullLiteralExpr"},
      {"this", "ThisExpr"},
      {"x", "NameExpr(Name=x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

TEST(JavaTranspileLeaves, TextBlocks) {
  // The opening delimiter goes together with its line break. In the wanted text a real line break
  // shows as \n and an escape from the source as \\n, so the last case tells one written escape
  // from the two real breaks after it.
  const Case cases[] = {
      // Indentation and the line break before the closing delimiter stay.
      {"\"\"\"\n  x\n\"\"\"", "TextBlockLiteralExpr(Value=\"  x\\n\")"},
      // The line break after an escape is content, not the delimiter's.
      {"\"\"\"\n  a\\t\n  b\"\"\"", "TextBlockLiteralExpr(Value=\"  a\\\\t\\n  b\")"},
      {"\"\"\"\n  a\\n\n\n  b\n  \"\"\"", "TextBlockLiteralExpr(Value=\"  a\\\\n\\n\\n  b\\n  \")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

TEST(JavaTranspileLeaves, OperatorsAndUpdates) {
  // Nesting shows the precedence: in a + b * c the product is the Right operand of the sum. Only
  // ++ and -- get pre or post in front, because both positions end up in the same UnaryExpr.
  // Operator== for x = 1 is the field name, the dump's equals sign and the operator =.
  const Case cases[] = {
      {"a + b * c", "BinaryExpr(Left=NameExpr(Name=a) Right=BinaryExpr(Left=NameExpr(Name=b) Right=NameExpr(Name=c) "
                    "Operator=*) Operator=+)"},
      {"a >>> 2", "BinaryExpr(Left=NameExpr(Name=a) Right=IntegerLiteralExpr(Value=\"2\") Operator=>>>)"},
      {"a != b || c", "BinaryExpr(Left=BinaryExpr(Left=NameExpr(Name=a) Right=NameExpr(Name=b) Operator=!=) "
                      "Right=NameExpr(Name=c) Operator=||)"},
      {"!x", "UnaryExpr(Expression=NameExpr(Name=x) Operator=!)"},
      {"~x", "UnaryExpr(Expression=NameExpr(Name=x) Operator=~)"},
      {"-x", "UnaryExpr(Expression=NameExpr(Name=x) Operator=-)"},
      {"i++", "UnaryExpr(Expression=NameExpr(Name=i) Operator=post++)"},
      {"i--", "UnaryExpr(Expression=NameExpr(Name=i) Operator=post--)"},
      {"++i", "UnaryExpr(Expression=NameExpr(Name=i) Operator=pre++)"},
      {"--i", "UnaryExpr(Expression=NameExpr(Name=i) Operator=pre--)"},
      {"x = 1", "AssignExpr(Target=NameExpr(Name=x) Value=IntegerLiteralExpr(Value=\"1\") Operator==)"},
      {"a[i] += 2", "AssignExpr(Target=ArrayAccessExpr(Name=NameExpr(Name=a) Index=NameExpr(Name=i)) "
                    "Value=IntegerLiteralExpr(Value=\"2\") Operator=+=)"},
      {"x >>>= 1", "AssignExpr(Target=NameExpr(Name=x) Value=IntegerLiteralExpr(Value=\"1\") Operator=>>>=)"},
      {"(a)", "EnclosedExpr(Inner=NameExpr(Name=a))"},
      {"c ? 1 : 2", "ConditionalExpr(Condition=NameExpr(Name=c) ThenExpr=IntegerLiteralExpr(Value=\"1\") "
                    "ElseExpr=IntegerLiteralExpr(Value=\"2\"))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

TEST(JavaTranspileLeaves, NameExprSharesTheRangeOfItsName) {
  Converted c = Convert("class C { Object f = abc; }");
  // An assertion rather than an expectation, because the next line dereferences Unit.
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto field = ast::As<ast::FieldDeclaration>((*decl->Members)[0]);
  auto expr = ast::As<ast::NameExpr>((*field->Variables)[0]->Initializer);
  ASSERT_TRUE(expr);
  EXPECT_EQ(expr->Range, expr->Name->Range);
  // Columns count from 1 and the end is inclusive: the text before abc fills columns 1 to 21, so
  // the name covers 22 to 24.
  EXPECT_EQ(RangeText(expr->Range), "1:22-1:24");
}

TEST(JavaTranspileLeaves, CommentsLoseOnlyTheirDelimiters) {
  const Case cases[] = {
      {"/** doc */", "JavadocComment(Content=\" doc \")"},
      {"/**/", "BlockComment(Content=\"\")"},
      {"/***/", "JavadocComment(Content=\"\")"},
      {"/* a\n * b */", "BlockComment(Content=\" a\\n * b \")"},
      {"//", "LineComment(Content=\"\")"},
      {"// x", "LineComment(Content=\" x\")"},
  };
  for (const Case& c : cases) {
    // The class after the comment gives the unit a declaration. The comment is still expected
    // among the unit's orphans, as the only one there.
    Converted conv = Convert(std::string(c.Source) + "\nclass C {}\n");
    ASSERT_TRUE(conv.Unit) << conv.ProblemsText;
    ASSERT_TRUE(conv.Unit->OrphanComments && conv.Unit->OrphanComments->size() == 1) << c.Source;
    EXPECT_EQ(DumpJavaTree((*conv.Unit->OrphanComments)[0]), c.Want) << c.Source;
  }
}

TEST(JavaTranspileLeaves, DottedNamesAreChainsWithTheirOwnRanges) {
  // Qualifiers nest to the left and each has its own range: a.b.c covers columns 9 to 13, a.b
  // covers 9 to 11 and a only 9. Passing true makes the dump print the ranges.
  EXPECT_EQ(DumpJavaTree(Convert("package a.b.c;").Unit->PackageDeclaration->Name, true),
            "Name@1:9-1:13(Qualifier=Name@1:9-1:11(Qualifier=Name@1:9-1:9(Identifier=\"a\") Identifier=\"b\") "
            "Identifier=\"c\")");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
