#include "language/java/ast/treesitter/parse.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "language/java/ast/treesitter/dump.h"
#include "language/java/ast/treesitter/sexpression_test_support.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

TEST(JavaGrammar, HasTheAbiVersionTheTypedTreeIsBuiltFor) {
  EXPECT_EQ(ts_language_version(JavaLanguage()), 14u);
}

TEST(JavaGrammar, ParsesAOneLineSourceQuickly) {
  auto start = std::chrono::steady_clock::now();
  auto f = ParseSource("class A { int f() { return 1 + 2; } }");
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(2));
  ASSERT_EQ(f->Nodes.size(), 1u);
  EXPECT_TRUE(f->Errors.empty());
  auto* c = As<ClassDeclaration>(f->Nodes[0].get());
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->Name, nullptr);
  EXPECT_EQ(c->Name->Value, "A");
  EXPECT_EQ(f->SourceForNode(*c->Name), "A");
}

TEST(JavaGrammar, DumpEqualsTheParserTree) {
  for (const char* src : {
           "package a.b; import static java.util.Map.*; class A<T extends B> extends C implements D {}",
           "class A { void f() { for (int i = 0; i < 10; i++) { if (i > 2) break; else continue; } } }",
           "record R(int x) { R { assert x > 0 : \"x\"; } }",
           "enum E { A(1), B { void f() {} }; E(int x) {} }",
           "@interface N { int v() default 1; }",
           "class A { Object f(Object o) { return switch (o) { case String s -> s; default -> { yield \"\\n\"; } }; } }",
           "module m { requires transitive a; exports b to c; provides d with e, f; }",
           "class A { int[] a = new int[]{1, 2}; Runnable r = () -> {}; var x = A::f; }",
       }) {
    auto f = ParseSource(src);
    EXPECT_TRUE(f->Errors.empty()) << src;
    EXPECT_EQ(SExpression(*f), ParserSExpression(src)) << src;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
