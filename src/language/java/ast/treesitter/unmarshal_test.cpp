/*
 * Feeds Java source strings to ParseSource and checks the typed tree that comes back: the records
 * in Nodes, the comments in ExtraNodes and the problems in Errors. The sources run from empty and
 * well-formed ones to truncated, binary, randomly edited and deeply nested ones; bad input is
 * expected to fill Errors while whatever was read can still be walked. Nodes can hold null
 * entries, so the loops that walk it test for null first. As<T> narrows a node and yields null for
 * another kind, which the tests use to check a record's shape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

TEST(JavaGrammarRead, EmptySourceGivesAnEmptyFile) {
  auto f = ParseSource("");
  EXPECT_TRUE(f->Nodes.empty());
  EXPECT_TRUE(f->ExtraNodes.empty());
  EXPECT_TRUE(f->Errors.empty());
  EXPECT_EQ(f->Path, "");
}

// The parser supplies the absent semicolon as a node of zero width, hence the empty content and
// the equal start and end. The declaration is still read, with `package` as its one token.
TEST(JavaGrammarRead, MissingNodeIsAnErrorAndItsParentIsStillRead) {
  auto f = ParseSource("package a");
  ASSERT_EQ(f->Errors.size(), 1u);
  const Error& e = *f->Errors[0];
  EXPECT_EQ(e.Reason, ErrParseMissingNode);
  EXPECT_EQ(e.Type, ";");
  EXPECT_EQ(e.Content, "");
  EXPECT_EQ(e.Start, e.End);
  ASSERT_EQ(f->Nodes.size(), 1u);
  auto* p = As<PackageDeclaration>(f->Nodes[0].get());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Token.size() == 1 && p->Token[0]->Identifier == TokenPackage);
}

// The dangling `+` spoils only part of the method body. The test looks for one ERROR entry among
// however many there are and requires that the enclosing class is still a record.
TEST(JavaGrammarRead, ErrorNodeBelowARecordIsAParseErrorAndNotRead) {
  auto f = ParseSource("class A { void f() { int x = 1 +; g(); } }");
  ASSERT_FALSE(f->Errors.empty());
  bool found = false;
  for (auto& e : f->Errors) found = found || (e->Reason == ErrParse && e->Type == "ERROR");
  EXPECT_TRUE(found);
  ASSERT_EQ(f->Nodes.size(), 1u);
  EXPECT_NE(As<ClassDeclaration>(f->Nodes[0].get()), nullptr);
}

TEST(JavaGrammarRead, StrayTopLevelSemicolonIsAToken) {
  auto f = ParseSource("class A {} ; class B {}");
  EXPECT_TRUE(f->Errors.empty());
  ASSERT_EQ(f->Nodes.size(), 3u);
  // Entry 0 is class A and entry 2 is class B, so the semicolon keeps its place in source order.
  auto* t = As<Token>(f->Nodes[1].get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Identifier, TokenSemicolon);
  EXPECT_TRUE(IsStatement(*t));
}

TEST(JavaGrammarRead, CommentsAreExtraNodesOnly) {
  // The newline ends the line comment; without it the closing braces would belong to the comment
  // and the class would be incomplete.
  auto f = ParseSource("class A { void f() { /* b */ int x; // l\n } }");
  EXPECT_TRUE(f->Errors.empty());
  ASSERT_EQ(f->ExtraNodes.size(), 2u);
  auto* b = As<BlockComment>(f->ExtraNodes[0].get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Value, "/* b */");
  EXPECT_NE(As<LineComment>(f->ExtraNodes[1].get()), nullptr);
  // SourceForNode of the enclosing class keeps the comments.
  EXPECT_NE(f->SourceForNode(*f->Nodes[0]).find("// l"), std::string_view::npos);
}

TEST(JavaGrammarRead, FieldsAndChildrenTakeTheirRecordShapes) {
  auto f = ParseSource("class A { void f() throws X, Y { Object o = (A & B) c; } }");
  ASSERT_TRUE(f->Errors.empty());
  auto* c = As<ClassDeclaration>(f->Nodes[0].get());
  auto* m = As<MethodDeclaration>(c->Body->Children.at(0).get());
  ASSERT_NE(m, nullptr);
  Throws* th = nullptr;
  // Keeps the first Throws among the children. It is found by kind, so the test does not depend on
  // its position.
  for (auto& n : m->Children) th = th ? th : As<Throws>(n.get());
  ASSERT_NE(th, nullptr);
  EXPECT_EQ(th->Types.size(), 2u);
  auto* decl = As<LocalVariableDeclaration>(m->Body->Statements.at(0).get());
  ASSERT_NE(decl, nullptr);
  auto* cast = As<CastExpression>(decl->Declarator.at(0)->Value.get());
  ASSERT_NE(cast, nullptr);
  // `(A & B)` names two types for one cast, which is why Type is a list.
  EXPECT_EQ(cast->Type.size(), 2u);
  // The leaf value is the node's text, as SourceForNode gives it.
  auto* name = As<Identifier>(decl->Declarator.at(0)->Name.get());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Value, f->SourceForNode(*name));
}

TEST(JavaGrammarRead, SwitchExpressionIsBothExpressionAndStatement) {
  auto f = ParseSource("class A { void f(int x) { switch (x) { case 1 -> g(); default -> {} } } }");
  ASSERT_TRUE(f->Errors.empty());
  auto* m = As<MethodDeclaration>(As<ClassDeclaration>(f->Nodes[0].get())->Body->Children.at(0).get());
  Node* s = m->Body->Statements.at(0).get();
  // The switch is itself the entry in Statements, with no expression statement wrapped around it;
  // that is why its kind has to count as both.
  ASSERT_NE(As<SwitchExpression>(s), nullptr);
  EXPECT_TRUE(IsStatement(*s));
  EXPECT_TRUE(IsExpression(*s));
  EXPECT_FALSE(IsDeclaration(*s));
}

TEST(JavaGrammarRead, LaterJavaConstructsAreParseErrors) {
  // Guards of case labels are left out of the typed tree.
  auto f = ParseSource(
      "class A { int f(Object o) { return switch (o) { case String s when s.isEmpty() -> 1; default -> 0; }; } }");
  bool guard = false;
  for (auto& e : f->Errors) guard = guard || (e->Reason == ErrParse && e->Type == "guard");
  EXPECT_TRUE(guard);
}

TEST(JavaGrammarRead, BadInputGivesErrorsNeverACrash) {
  std::string binary;
  // 7919 is odd, so every run of 256 steps yields each byte value once, zero and invalid UTF-8
  // bytes included. The product stays below 33 million and cannot overflow an int.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xff);
  // 100,000 parentheses are far beyond the nesting the reader accepts, so this valid Java must end
  // in an error and not in a stack overflow.
  std::string nested = "class A { int x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + "; }";
  const std::vector<std::string> cases = {
      std::string("class \xff\xfe A { }"),
      binary,
      std::string("class A { void f() { int x = \"abc"),  // truncated
      nested,
      std::string("\0\0\0", 3),
  };
  for (const auto& src : cases) {
    auto f = ParseSource(src);
    // The message shows at most 40 bytes, since the nested source alone is over 200,000 long.
    EXPECT_FALSE(f->Errors.empty()) << src.substr(0, 40);
    // The walk over whatever was read terminates.
    int visited = 0;
    for (auto& n : f->Nodes) {
      if (n == nullptr) continue;
      EXPECT_EQ(n->Walk(WalkContextDefault, [&](Node&) { ++visited; return VisitResult{true, nullptr}; }),
                nullptr);
    }
  }
}

// Applies random edits to a source rich in constructs, then parses and walks the result. Errors is
// not checked, because an edited source may still be valid; the test fails only by a crash or an
// exception. The fixed seed makes each run try the same 300 sources.
TEST(JavaGrammarRead, MutatedSourcesNeverCrash) {
  const std::string base =
      "package p; import java.util.*; @A(x = 1) public class C<T> extends D implements E {"
      " private int[] a = {1, 2}; C() { super(); } <U> U f(T t, int... r) throws X {"
      " for (var x : a) { if (x > 0 && t instanceof String s) { return (U) s; } }"
      " try (var r2 = g()) { h(); } catch (X | Y e) { } finally { } switch (r.length) {"
      " case 1: break; default: yield 2; } return null; } }";
  unsigned state = 12345;
  // Unsigned arithmetic wraps by definition. The low eight bits are dropped because in a generator
  // of this form they repeat after short periods.
  auto next = [&] { state = state * 1103515245u + 12345u; return state >> 8; };
  for (int i = 0; i < 300; ++i) {
    std::string s = base;
    int edits = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < edits; ++k) {
      size_t at = next() % s.size();
      switch (next() % 3) {
        case 0: s[at] = static_cast<char>(next() & 0xff); break;
        // Removes one to eight bytes; erase stops at the end of the string when fewer are left.
        case 1: s.erase(at, 1 + next() % 8); break;
        // The literal holds 14 characters, so indices 0 to 13 never pick its terminating NUL.
        default: s.insert(at, std::string(1, "(){}[];<>\"'@.,"[next() % 14])); break;
      }
      // Keeps the string non-empty, as the next edit and the truncation below both take a
      // remainder by its size.
      if (s.empty()) s = "x";
    }
    // About one source in five is cut to a shorter length, possibly to nothing.
    if (next() % 5 == 0) s.resize(next() % s.size());
    auto f = ParseSource(s);
    for (auto& n : f->Nodes) {
      if (n != nullptr) n->Walk(WalkContextDefault, [](Node&) { return VisitResult{true, nullptr}; });
    }
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// The stray brace leaves an error node directly under the root. Its place in Nodes is kept as a
// null entry, so code that loops over Nodes must expect null.
TEST(JavaGrammarRead, ErrorRightBelowTheRootIsANullEntryWithAnError) {
  auto f = ParseSource("class A {} } class B {}");
  ASSERT_FALSE(f->Errors.empty());
  EXPECT_EQ(f->Errors[0]->Reason, ErrParse);
  bool null_entry = false;
  for (auto& n : f->Nodes) null_entry = null_entry || n == nullptr;
  EXPECT_TRUE(null_entry);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter

#include "language/java/ast/treesitter/dump.h"
#include "language/java/ast/treesitter/sexpression_test_support.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

TEST(JavaGrammarRead, NestingUpToTheDepthGuardIsReadAndDeeperIsAParseError) {
  // Class, body, field and declarator hold the parentheses: 1,965 of them nest 1,969
  // records deep.
  auto nested = [](int depth) {
    return "class A { int x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "; }";
  };
  auto ok = ParseSource(nested(1965));
  EXPECT_TRUE(ok->Errors.empty());
  EXPECT_EQ(SExpression(*ok), ParserSExpression(ok->Source));
  int visited = 0;
  EXPECT_EQ(ok->Nodes[0]->Walk(WalkContextDefault, [&](Node&) { ++visited; return VisitResult{true, nullptr}; }),
            nullptr);
  // The eight are four records (class, body, field, declarator), the names A and x, the type and
  // the literal, which makes 1,973 visits.
  EXPECT_EQ(visited, 1965 + 8);  // with the records, names, type and literal around them

  auto deep = ParseSource(nested(2100));
  // Reading stops at the first parenthesis past the guard, so the ones inside it add no errors of
  // their own.
  ASSERT_EQ(deep->Errors.size(), 1u);
  EXPECT_EQ(deep->Errors[0]->Reason, ErrParse);
  EXPECT_EQ(deep->Errors[0]->Type, "parenthesized_expression");
  // The text before the first parenthesis is 18 columns wide, counted from zero. With 1,996
  // parentheses and the four records around them, 2,000 levels are read; the next one, at column
  // 2014, is reported.
  EXPECT_EQ(deep->Errors[0]->Start.Column, 18u + 1996);  // the first one past the guard
  ASSERT_EQ(deep->Nodes.size(), 1u);
  EXPECT_NE(deep->Nodes[0], nullptr);
}

TEST(JavaGrammarRead, PositionsOfRecordsAndTheirTokens) {
  auto f = ParseSource("class A { void f() { x++; ++x; } }");
  std::vector<UpdateExpression*> updates;
  for (auto& s : As<MethodDeclaration>(As<ClassDeclaration>(f->Nodes[0].get())->Body->Children.at(0).get())
                     ->Body->Statements) {
    updates.push_back(As<UpdateExpression>(As<ExpressionStatement>(s.get())->Expression.get()));
  }
  ASSERT_EQ(updates.size(), 2u);
  ASSERT_TRUE(updates[0] && updates[1]);
  // The expression starts at x, byte 21, and its token at byte 22. In `++x` both start at byte 26.
  EXPECT_NE(updates[0]->Token.at(0)->StartByte(), updates[0]->StartByte());  // x++
  EXPECT_EQ(updates[1]->Token.at(0)->StartByte(), updates[1]->StartByte());  // ++x
  EXPECT_EQ(updates[1]->Token[0]->Identifier, f->SourceForNode(*updates[1]->Token[0]));

  // An annotated package declaration starts at its annotation.
  auto p = ParseSource("\n  @A package p;");
  auto* decl = As<PackageDeclaration>(p->Nodes.at(0).get());
  ASSERT_NE(decl, nullptr);
  EXPECT_EQ(decl->StartPoint(), (Point{1, 2}));
  EXPECT_EQ(decl->StartByte(), 3u);
  // Rows and columns count from zero and the end is exclusive: 13 characters from column 2 end at
  // column 15.
  EXPECT_EQ(decl->EndPoint(), (Point{1, 15}));

  // A comment inside a name is no child but an extra node.
  auto c = ParseSource("import a./* c */b;");
  ASSERT_EQ(c->ExtraNodes.size(), 1u);
  EXPECT_EQ(Shape(c->ExtraNodes[0].get()), R"(BlockComment"/* c */")");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
