/*
 * Checks the printer on syntax trees built by hand, so that each test decides which nodes and
 * comments have a recorded position. Helper functions build small units; most tests print them
 * through Format and compare the whole text, while a few drive a Formatter directly to set its
 * line, indentation or line offset first. Printing changes the tree it is given, so tests that
 * need the original positions again build a new one. The last function prints the same helper
 * units into files for the compile test, which is why some helpers can add the methods their code
 * calls.
 */
#include "language/java/ast/format.h"

#include <gtest/gtest.h>

#include <sstream>

#include "language/java/ast/formatter.h"
#include "language/java/ast/printer_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// package a; import org.junit.Test; public class FooTest { @Test public void testX() { foo(); } }
// A compilable unit also gets the method it calls.
Ref<CompilationUnit> FooTestUnit(bool compilable = false) {
  // Nothing in this tree has a range, so its text comes from the printer's layout rules alone.
  auto unit = MakeNode<CompilationUnit>();
  unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("a"));
  unit->Imports.emplace({MakeNode<ImportDeclaration>(Dotted("org.junit.Test"), false, false)});
  auto method = Method(Modifiers({"public"}), MakeNode<VoidType>(), "testX", Block({Stmt(Call(nullptr, "foo"))}));
  method->Annotations = std::vector<Ref<AnnotationExpr>>{MakeNode<MarkerAnnotationExpr>(Dotted("Test"))};
  std::vector<Ref<BodyDeclaration>> members{method};
  // javac has to resolve the call in testX, so a compilable unit needs foo. The text tests leave
  // it out, because the expected text below holds a single method.
  if (compilable) members.push_back(Method(Modifiers({"static"}), MakeNode<VoidType>(), "foo", Block()));
  unit->Types = std::vector<Ref<TypeDeclaration>>{Class(Modifiers({"public"}), "FooTest", members)};
  return unit;
}

// The text for the unit without foo, indented by tabs. The expected spans and the four-space
// variant are both derived from it, so a change here has to be carried over to them.
constexpr std::string_view kFooTestText =
    "package a;\n"
    "\n"
    "import org.junit.Test;\n"
    "\n"
    "public class FooTest {\n"
    "\t@Test\n"
    "\tpublic void testX() {\n"
    "\t\tfoo();\n"
    "\t}\n"
    "}\n";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// A unit without content gives no text at all, not even a line break. With only a package, the
// empty line that otherwise separates it from what follows is left out.
TEST(Format, EmptyUnitAndPackageOnly) {
  EXPECT_EQ(Format(MakeNode<CompilationUnit>()).Text, "");
  auto unit = MakeNode<CompilationUnit>();
  unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("a.b"));
  FormatResult r = Format(unit);
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, "package a.b;\n");
}

// The second half reads the ranges that printing stored in nodes which had none before.
TEST(Format, NewUnitAndItsPrintedSpans) {
  Ref<CompilationUnit> unit = FooTestUnit();
  FormatResult r = Format(unit);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, kFooTestText);
  auto* cls = static_cast<ClassOrInterfaceDeclaration*>((*unit->Types)[0].get());
  auto* method = static_cast<MethodDeclaration*>((*cls->Members)[0].get());
  ASSERT_NE(method->Range, nullptr);
  EXPECT_EQ(*method->Range, (Range{6, 2, 9, 2}));
  EXPECT_EQ(*method->Name->Range, (Range{7, 14, 7, 19}));
  EXPECT_EQ(*method->Body->Range, (Range{7, 22, 9, 2}));
}

// The existing file only supplies the indentation; none of its code reaches the output.
TEST(Format, DetectIndentationOfAFourSpaceFile) {
  std::istringstream existing(
      "class X {\n"
      "    int a;\n"
      "    void m() {\n"
      "        a = 1;\n"
      "    }\n"
      "}\n");
  FormatResult r = Format(FooTestUnit(), {FormatOptionDetectIndentation(existing)});
  ASSERT_EQ(r.Err, nullptr);
  // Each tab stands for one level, so the statement at level two gets eight spaces.
  EXPECT_EQ(r.Text, Replace(std::string(kFooTestText), "\t", "    "));
  std::istringstream tabs("class X {\n\tint a;\n}\n");
  EXPECT_EQ(Format(FooTestUnit(), {FormatOptionDetectIndentation(tabs)}).Text, kFooTestText);
}

TEST(Format, LocatedNodeIsPlacedAtItsRecordedPositionMovedByLineOffset) {
  struct Case {
    int64_t lineOffset;
    std::shared_ptr<Range> range;
    std::string want;
  };
  const Case cases[] = {
      {0, At(5, 3, 5, 3), "x\n\n\n\n\t n"},  // three line breaks from line 2
      {2, At(5, 3, 5, 3), "x\n\n\n\n\n\n\t n"},
      {0, At(1, 1, 1, 1), "x\n\tn"},  // above: follows directly
      {0, At(2, 1, 2, 1), "x\nn"},   // left of the indentation: only what lies before it
      {0, At(3, 1, 3, 1), "x\n\nn"},
  };
  for (const Case& c : cases) {
    // Each case needs a formatter of its own, since line, column and pending whitespace carry over
    // from one write to the next.
    Formatter f;
    f.indentation = 1;
    f.lineOffset = c.lineOffset;
    f.Write("x");
    f.WriteNewline();
    f.Space();  // pending whitespace before a located node is never written
    auto name = Id("n");
    name->Range = c.range;
    ASSERT_EQ(f.FormatNode(name), nullptr);
    EXPECT_EQ(f.builder, c.want) << c.range->BeginLine << ":" << c.range->BeginColumn;
  }
}

// A space queued before a line break would otherwise end up as trailing whitespace, giving "a
// \nb".
TEST(Format, PendingSpacesAreLostWhenALineBreakIsPending) {
  Formatter f;
  f.Write("a");
  f.Space();
  f.Newline();
  f.WritePendingWhitespaces();
  f.Write("b");
  EXPECT_EQ(f.builder, "a\nb");
}

TEST(Format, ColumnsCountBytes) {
  // A located node behind a non-ASCII character stays where the parsed file had it.
  Formatter f;
  // The two quotes take one byte each and the accented letter takes two, so four columns are used
  // and the next free one is 5. Counted in characters it would be 4.
  f.Write("\"\xc3\xa9\"");
  EXPECT_EQ(f.column, 5);
  auto name = Id("x");
  // Column 6 is one past the current column, so exactly one space is filled in.
  name->Range = At(1, 6, 1, 6);
  ASSERT_EQ(f.FormatNode(name), nullptr);
  EXPECT_EQ(f.builder, "\"\xc3\xa9\" x");
}

// class A {            (1)
// 	void m() {          (2)
// 		foo(); x3        (3-5)
// 	}                   (6)
// }                    (7)
Ref<ClassOrInterfaceDeclaration> LocatedClassA(bool compilable) {
  // The positions follow the sketch above, with inclusive ends: the name foo covers columns 3 to
  // 5, the call with its parentheses reaches 7 and the semicolon makes the statement reach 8.
  std::vector<Ref<Statement>> statements;
  for (int64_t l = 3; l <= 5; ++l) {
    auto call = Call(nullptr, "foo");
    call->Range = At(l, 3, l, 7);
    call->Name->Range = At(l, 3, l, 5);
    auto s = Stmt(call);
    s->Range = At(l, 3, l, 8);
    statements.push_back(s);
  }
  auto body = Block(statements);
  body->Range = At(2, 11, 6, 2);
  auto type = MakeNode<VoidType>();
  type->Range = At(2, 2, 2, 5);
  auto m = Method(std::nullopt, type, "m", body);
  m->Range = At(2, 2, 6, 2);
  m->Name->Range = At(2, 7, 2, 7);
  std::vector<Ref<BodyDeclaration>> members{m};
  auto c = Class(std::nullopt, compilable ? "A" : "A", members);
  c->Range = At(1, 1, 7, 1);
  c->Name->Range = At(1, 7, 1, 7);
  // The located body calls foo, and the method that tests add later calls bar. Both are needed
  // only for compiling, and they have no positions, so they are laid out behind m.
  if (compilable) {
    c->Members->push_back(Method(Modifiers({"static"}), MakeNode<VoidType>(), "foo", Block()));
    c->Members->push_back(Method(Modifiers({"static"}), MakeNode<VoidType>(), "bar", Block()));
  }
  return c;
}

// The unit has no package; callers that write it to a file set one afterwards.
Ref<CompilationUnit> UnitOf(Ref<TypeDeclaration> t) {
  auto unit = MakeNode<CompilationUnit>();
  unit->Types = std::vector<Ref<TypeDeclaration>>{std::move(t)};
  return unit;
}

// Neither the method nor its annotation or body has a range, so inside a located class it counts
// as new code.
Ref<MethodDeclaration> NewTestMethodN() {
  auto n = Method(std::nullopt, MakeNode<VoidType>(), "n", Block({Stmt(Call(nullptr, "bar"))}));
  n->Annotations = std::vector<Ref<AnnotationExpr>>{MakeNode<MarkerAnnotationExpr>(Dotted("Deprecated"))};
  return n;
}

TEST(Format, LocatedCodeIsReproducedAndNewMembersPushTheClosingBraceDown) {
  auto c = LocatedClassA(false);
  EXPECT_EQ(Format(UnitOf(c)).Text,
            "class A {\n\tvoid m() {\n\t\tfoo();\n\t\tfoo();\n\t\tfoo();\n\t}\n}\n");
  // Printing stored new ranges in the first tree, so the second check starts from a fresh one.
  c = LocatedClassA(false);
  c->Members->push_back(NewTestMethodN());
  EXPECT_EQ(Format(UnitOf(c)).Text,
            "class A {\n\tvoid m() {\n\t\tfoo();\n\t\tfoo();\n\t\tfoo();\n\t}\n"
            "\t@Deprecated\n\tvoid n() {\n\t\tbar();\n\t}\n}\n");
}

TEST(Format, IgnoringLocationsLaysEverythingOutAnew) {
  auto c = LocatedClassA(false);
  // Recorded positions far apart would leave empty lines if they were used.
  static_cast<CommonNode*>((*c->Members)[0].get())->Range = At(20, 9, 30, 2);
  FormatResult r = Format(UnitOf(c), {FormatOptionIgnoreExistingLocations()});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, "class A {\n\tvoid m() {\n\t\tfoo();\n\t\tfoo();\n\t\tfoo();\n\t}\n}\n");
}

// A line comment swallows whatever follows it on its line, so a line break has to come before the
// closing brace in both layouts.
TEST(Format, LeftoverLineCommentDoesNotCommentOutTheClosingBrace) {
  auto c = LocatedClassA(false);
  auto* m = static_cast<MethodDeclaration*>((*c->Members)[0].get());
  auto comment = MakeNode<LineComment>(" end");
  // The last statement ends at column 8, so column 10 puts the comment one space behind it.
  comment->Range = At(5, 10, 5, 15);
  m->Body->OrphanComments = std::vector<Ref<Comment>>{comment};
  FormatResult r = Format(UnitOf(c), {FormatOptionIgnoreExistingLocations()});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, "class A {\n\tvoid m() {\n\t\tfoo();\n\t\tfoo();\n\t\tfoo();\n\t\t// end\n\t}\n}\n");
  // Located, the comment stays behind the last statement on its line.
  c = LocatedClassA(false);
  m = static_cast<MethodDeclaration*>((*c->Members)[0].get());
  m->Body->OrphanComments = std::vector<Ref<Comment>>{comment};
  EXPECT_EQ(Format(UnitOf(c)).Text, "class A {\n\tvoid m() {\n\t\tfoo();\n\t\tfoo();\n\t\tfoo(); // end\n\t}\n}\n");
}

// /* license */          (1)
// package p;             (3)
// /** doc */             (4)
// class C {              (5)
//   // inside            (6)
//   void m() {}          (7)
//   // last              (8)
// }                      (10)
Ref<CompilationUnit> UnitWithStatement(Ref<Statement> s);

// The two comments in the class are listed in the reverse of their source order, so a correct text
// shows that the printer goes by position and not by list order. The doc comment is attached to
// the class itself, while the others are only kept by the node around them. The package is a
// parameter so that the same unit can be written under different directories.
Ref<CompilationUnit> CommentedUnit(std::string_view package) {
  auto unit = MakeNode<CompilationUnit>();
  unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted(package));
  unit->PackageDeclaration->Range = At(3, 1, 3, 10);
  auto license = MakeNode<BlockComment>(" license ");
  license->Range = At(1, 1, 1, 13);
  unit->OrphanComments = std::vector<Ref<Comment>>{license};
  auto m = Method(std::nullopt, MakeNode<VoidType>(), "m", Block());
  m->Range = At(7, 2, 7, 12);
  auto c = Class(std::nullopt, "C", {m});
  c->Range = At(5, 1, 10, 1);
  auto doc = MakeNode<JavadocComment>(" doc ");
  doc->Range = At(4, 1, 4, 10);
  c->Comment = doc;
  auto inside = MakeNode<LineComment>(" inside");
  inside->Range = At(6, 2, 6, 10);
  auto last = MakeNode<LineComment>(" last");
  last->Range = At(8, 2, 8, 8);
  c->OrphanComments = std::vector<Ref<Comment>>{last, inside};
  unit->Types = std::vector<Ref<TypeDeclaration>>{c};
  return unit;
}

// The empty line between the license and the package is not kept, but the one behind the package
// comes from the layout rules.
TEST(Format, IgnoringLocationsKeepsCommentsBeforeTheirNodes) {
  FormatResult r = Format(CommentedUnit("p"), {FormatOptionIgnoreExistingLocations()});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text,
            "/* license */\npackage p;\n\n/** doc */\nclass C {\n\t// inside\n\tvoid m() {}\n\t// last\n}\n");
  // A comment inside a line stays inside it.
  auto x = Var("x");
  // The comment covers columns 1 to 7 and the variable follows at column 9 of the same line, so no
  // line break may come between them.
  x->Range = At(2, 9, 2, 9);
  auto inline_ = MakeNode<BlockComment>(" a ");
  inline_->Range = At(2, 1, 2, 7);
  x->OrphanComments = std::vector<Ref<Comment>>{inline_};
  auto unit = UnitWithStatement(Stmt(Call(nullptr, "foo", {x})));
  EXPECT_EQ(Format(unit, {FormatOptionIgnoreExistingLocations()}).Text,
            "class M {\n\tvoid m() {\n\t\tfoo(/* a */ x);\n\t}\n}\n");
}

// class A {   (1)
//     int a;  (2, at column 5)
// // c       (3)
// int b;      (4)
// }           (5)
Ref<ClassOrInterfaceDeclaration> ClassWithCommentBetweenFields(int comments) {
  // All columns are derived from the start of the type: a field at column 5 has int on 5 to 7, its
  // name on 9 and the semicolon on 10.
  auto field = [](std::string name, int64_t line, int64_t column) {
    auto type = Int();
    type->Range = At(line, column, line, column + 2);
    auto d = Declarator(type, name);
    d->Name->Range = At(line, column + 4, line, column + 4);
    auto f = MakeNode<FieldDeclaration>();
    f->Variables = std::vector<Ref<VariableDeclarator>>{d};
    f->Range = At(line, column, line, column + 5);
    return f;
  };
  auto c = Class(std::nullopt, "B", {field("a", 2, 5), field("b", 4, 1)});
  c->Range = At(1, 1, 5, 1);
  c->Name->Range = At(1, 7, 1, 7);
  c->OrphanComments.emplace();
  // All comments share one range on purpose and differ only in their number, so the output tells
  // which of them was printed.
  for (int i = 0; i < comments; ++i) {
    auto comment = MakeNode<LineComment>(" c" + std::to_string(i));
    comment->Range = At(3, 1, 3, 5);
    c->OrphanComments->push_back(comment);
  }
  return c;
}

// The first field was read at column 5. One tab fills column 1 and three spaces fill columns 2 to
// 4, which explains the mixed whitespace before it.
TEST(Format, CommentBetweenLocatedNodesKeepsItsPlace) {
  // What was read left of the indentation stays there.
  EXPECT_EQ(Format(UnitOf(ClassWithCommentBetweenFields(1))).Text, "class B {\n\t   int a;\n// c0\nint b;\n}\n");
  // Two comments recorded at one place print once: the last.
  EXPECT_EQ(Format(UnitOf(ClassWithCommentBetweenFields(2))).Text, "class B {\n\t   int a;\n// c1\nint b;\n}\n");
}

TEST(Format, CommentsThatNoPlacementPrintedComeLast) {
  auto unit = UnitOf(Class(std::nullopt, "C", {}));
  auto comment = MakeNode<BlockComment>(" tail ");
  comment->Range = At(9, 1, 9, 10);
  unit->OrphanComments = std::vector<Ref<Comment>>{comment};
  // Located, it goes to its recorded line; laid out anew, it follows the class.
  EXPECT_EQ(Format(unit).Text, "class C {}" + std::string(8, '\n') + "/* tail */\n");
  EXPECT_EQ(Format(unit, {FormatOptionIgnoreExistingLocations()}).Text, "class C {}\n/* tail */\n");
}

TEST(Format, BlockCommentContinuationKeepsItsOwnWhitespace) {
  // The two tabs go before the opening token only. Adding them to the second line would change the
  // comment's own text.
  EXPECT_EQ(PrintFragment(MakeNode<BlockComment>("x\n y"), 2).Text, "\t\t/*x\n y*/");
  // A closing token on a line of its own stays there.
  EXPECT_EQ(PrintFragment(MakeNode<BlockComment>("x\n"), 2).Text, "\t\t/*x\n*/");
  // Carriage returns are dropped, so a comment read with Windows line ends prints with plain line
  // breaks.
  EXPECT_EQ(PrintFragment(MakeNode<JavadocComment>("\r\n * a\r\n"), 1).Text, "\t/**\n * a\n*/");
  EXPECT_EQ(PrintFragment(MakeNode<JavadocComment>("\r\n * a\r\n "), 1).Text, "\t/**\n * a\n */");
  // Lines are printed whole, however long.
  std::string longLine(70000, 'z');
  EXPECT_EQ(PrintFragment(MakeNode<BlockComment>(longLine + "\n" + longLine)).Text,
            "/*" + longLine + "\n" + longLine + "*/");
}

// Having no recorded place, the comment follows its statement after one space, and the line is
// ended right away so that nothing lands inside the comment.
TEST(Format, AttachedCommentWithoutRangeFollowsItsStatement) {
  auto s = Stmt(Call(nullptr, "foo"));
  s->Comment = MakeNode<LineComment>("c");
  EXPECT_EQ(PrintFragment(s).Text, "foo(); //c\n");
}

TEST(Format, MethodChainFillsTheRecordedLineBreak) {
  struct Case {
    std::string symbol;
    int64_t dotColumn;
    std::string want;
  };
  // The fill is the number of columns between the indentation and the dot. With the dot at column
  // 5 and two levels of indentation it is 4 - 2 = 2, and so small a fill is written as indentation
  // symbols, which makes 16 spaces in all for a four-space symbol. At column 7 the fill is 4 and
  // becomes four plain spaces.
  const Case cases[] = {
      {"\t", 5, "builder\n\t\t\t\t.a()"},
      {"    ", 5, "builder\n" + std::string(16, ' ') + ".a()"},
      {"\t", 7, "builder\n\t\t    .a()"},  // a fill of three or more is spaces
      {"\t", 1, "builder\n\t\t.a()"},      // left of the indentation: none
  };
  for (const Case& c : cases) {
    Formatter f;
    f.line = 2;
    f.indentation = 2;
    f.indentationSymbol = c.symbol;
    auto call = Call(Var("builder"), "a");
    // Only the name has a range; the dot's column is the one before it.
    call->Name->Range = At(3, c.dotColumn + 1, 3, c.dotColumn + 1);
    ASSERT_EQ(f.FormatNode(call), nullptr);
    EXPECT_EQ(f.builder, c.want) << c.dotColumn;
  }
}

// The imports start in reverse order and alternate between static and plain, so after sorting by
// name each one forms a group of its own.
TEST(Format, SortImportsOption) {
  auto unit = MakeNode<CompilationUnit>();
  unit->Imports.emplace({MakeNode<ImportDeclaration>(Dotted("a.E"), false, false),
                         MakeNode<ImportDeclaration>(Dotted("a.D.m"), true, false),
                         MakeNode<ImportDeclaration>(Dotted("a.C"), false, true),
                         MakeNode<ImportDeclaration>(Dotted("a.B"), true, true)});
  (*unit->Imports)[0]->Range = At(7, 1, 7, 10);
  FormatResult r = Format(unit, {FormatOptionSortImports()});
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, "import static a.B.*;\n\nimport a.C.*;\n\nimport static a.D.m;\n\nimport a.E;\n");
  // Four imports plus the three empty lines between their groups, which are stored as entries in
  // the unit's list.
  EXPECT_EQ(unit->Imports->size(), 7u);
  // Printed again, the earlier empty lines are not doubled.
  EXPECT_EQ(Format(unit, {FormatOptionSortImports()}).Text, r.Text);
}

// The node's constructor takes both operands before the operator; this order reads like the
// source.
Ref<BinaryExpr> Binary(Ref<Expression> left, std::string_view op, Ref<Expression> right) {
  return MakeNode<BinaryExpr>(std::move(left), std::move(right), BinaryExprOperator(op));
}

// Checks that a failure leaves no partial text and hands back the error, which is null if printing
// succeeded, so callers have to test it.
Error CrashOf(const Ref<CompilationUnit>& unit) {
  FormatResult r = Format(unit);
  EXPECT_EQ(r.Text, "");
  return r.Err;
}

// Wraps one statement in method m of class M without checking it, so malformed statements reach
// the printer as they are.
Ref<CompilationUnit> UnitWithStatement(Ref<Statement> s) {
  auto m = Method(std::nullopt, MakeNode<VoidType>(), "m", Block({std::move(s)}));
  return UnitOf(Class(std::nullopt, "M", {m}));
}

// Each tree breaks one thing the printer relies on. The failure must come back as an error from
// Format and not escape to the caller.
TEST(Format, MalformedTreesGiveTheRecoveredPanicError) {
  auto lambda = MakeNode<LambdaExpr>();
  lambda->Body = Return(nullptr);
  auto noElements = MakeNode<CatchClause>(Param(MakeNode<UnionType>(), "e"), Block());
  auto tryStmt = MakeNode<TryStmt>();
  tryStmt->TryBlock = Block();
  tryStmt->CatchClauses.emplace({noElements});
  auto noType = UnitOf(Class(std::nullopt, "M", {Method(std::nullopt, nullptr, "m", Block())}));
  auto orphan = UnitOf(Class(std::nullopt, "M", {}));
  // Comments kept apart from a node are placed by their range, and this one has none.
  orphan->OrphanComments = std::vector<Ref<Comment>>{MakeNode<LineComment>("no range")};
  auto module = MakeNode<CompilationUnit>();
  module->Types = std::vector<Ref<TypeDeclaration>>{Ref<TypeDeclaration>(static_cast<Node*>(MakeNode<ModuleDeclaration>().get()))};
  auto entry = MakeNode<SwitchEntry>();
  // A type name the printer does not know has to fail rather than fall back to some other form of
  // entry.
  entry->Type = std::string("arrow");
  auto sw = MakeNode<SwitchStmt>();
  sw->Selector = Var("x");
  sw->Entries.emplace({entry});
  auto noBody = MakeNode<LambdaExpr>();

  const std::pair<const char*, Ref<CompilationUnit>> cases[] = {
      {"lambda body", UnitWithStatement(Stmt(lambda))},
      {"absent lambda body", UnitWithStatement(Stmt(noBody))},
      {"union without elements", UnitWithStatement(tryStmt)},
      {"absent type", noType},
      {"comment without range", orphan},
      {"module kind", module},
      {"switch entry type", UnitWithStatement(sw)},
      {"absent expression", UnitWithStatement(MakeNode<ExpressionStmt>())},
  };
  for (const auto& [what, unit] : cases) {
    Error err = CrashOf(unit);
    ASSERT_NE(err, nullptr) << what;
    EXPECT_TRUE(err->Contains(ErrRecoverPanic)) << what << ": " << err->Text();
  }
  // The message also has to name the malformed construct, so that the error can be traced to the
  // node.
  EXPECT_TRUE(CrashOf(UnitWithStatement(Stmt(lambda)))->Text().find("malformed body of lambda expression") !=
              std::string::npos);
}

TEST(Format, AnnotatedClassParsedOnOneLineMakesRoomForItsAnnotation) {
  // @Deprecated class R { int f; } recorded on one line.
  auto type = Int();
  auto field = MakeNode<FieldDeclaration>();
  field->Variables = std::vector<Ref<VariableDeclarator>>{Declarator(type, "f")};
  auto c = Class(std::nullopt, "R", {field});
  c->Annotations = std::vector<Ref<AnnotationExpr>>{MakeNode<MarkerAnnotationExpr>(Dotted("Deprecated"))};
  // Thirty columns hold the whole declaration, annotation included. Neither the annotation nor the
  // field has a range of its own, so both are laid out as new code inside a located class.
  c->Range = At(1, 1, 1, 30);
  FormatResult r = Format(UnitOf(c));
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Text, "@Deprecated\nclass R {\n\tint f;\n}\n");
  // The stored range is three lines high, the height of the class without its annotation line,
  // while the printed text has four lines.
  EXPECT_EQ(*c->Range, (Range{1, 1, 3, 1}));
}

TEST(Format, DeepTreesGiveAnErrorInsteadOfOverflowingTheStack) {
  // Each step makes the previous expression the left operand, so the tree gets one level deeper
  // per operator.
  auto build = [](int depth) {
    Ref<Expression> e = Var("a");
    for (int i = 0; i < depth; ++i) e = Binary(e, "+", Var("b"));
    return UnitWithStatement(Stmt(e));
  };
  FormatResult ok = Format(build(2000));
  ASSERT_EQ(ok.Err, nullptr);
  // Each operator adds " + b", four bytes. The other 32 are the class and method lines with their
  // indentation, the first operand a, and the semicolon with its line break.
  EXPECT_EQ(ok.Text.size(), 2000u * 4 + 32);
  FormatResult deep = Format(build(6000));
  EXPECT_EQ(deep.Text, "");
  ASSERT_NE(deep.Err, nullptr);
  // Too deep a tree is refused with an ordinary error, unlike the malformed trees above, which are
  // reported as recovered panics.
  EXPECT_FALSE(deep.Err->Contains(ErrRecoverPanic));
}

TEST(Format, AbsentUnitAndFieldWithoutVariables) {
  FormatResult r = Format(nullptr);
  EXPECT_EQ(r.Text, "");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(r.Err->Contains(ErrArgumentIsNil));
  // The type of a field is stored with its variables, so without one there is nothing to print
  // behind the modifiers.
  auto field = MakeNode<FieldDeclaration>();
  field->Modifiers = Modifiers({"private"});
  r = Format(UnitOf(Class(std::nullopt, "F", {field})));
  EXPECT_EQ(r.Text, "");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_FALSE(r.Err->Contains(ErrRecoverPanic));
  EXPECT_NE(r.Err->Text().find("FieldDeclaration must have at least one Variable declaration: {[private]"),
            std::string::npos)
      << r.Err->Text();
}

}  // namespace

namespace testing {

// Each unit gets a package of its own, since several declare classes with the same name and all
// are compiled together. A new unit needs an unused package and a file path that matches it.
std::vector<JavaSource> PrintedUnitSources() {
  std::vector<JavaSource> out;
  // A failed printing is reported under its file name, and its empty text is still added.
  auto add = [&out](std::string file, const Ref<CompilationUnit>& unit, std::vector<FormatOption> options = {}) {
    FormatResult r = Format(unit, options);
    EXPECT_EQ(r.Err, nullptr) << file;
    out.push_back({std::move(file), r.Text});
  };
  add("a/FooTest.java", FooTestUnit(true));
  std::istringstream spaces("class X {\n    int a;\n}\n");
  auto spaced = FooTestUnit(true);
  spaced->PackageDeclaration->Name = Dotted("b");
  add("b/FooTest.java", spaced, {FormatOptionDetectIndentation(spaces)});
  // Built as compilable because the method added next calls bar.
  auto pushed = LocatedClassA(true);
  pushed->Members->push_back(NewTestMethodN());
  auto inPackage = UnitOf(pushed);
  inPackage->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("c"));
  add("c/A.java", inPackage);
  auto ignored = UnitOf(LocatedClassA(true));
  ignored->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("d"));
  // The located m is the first member; foo and bar were appended behind it.
  auto* m = static_cast<MethodDeclaration*>((*static_cast<ClassOrInterfaceDeclaration*>((*ignored->Types)[0].get())
                                                  ->Members)[0]
                                                .get());
  auto comment = MakeNode<LineComment>(" end");
  comment->Range = At(5, 10, 5, 15);
  // Laid out anew, a line comment that swallowed the closing brace would make this file fail to
  // compile.
  m->Body->OrphanComments = std::vector<Ref<Comment>>{comment};
  add("d/A.java", ignored, {FormatOptionIgnoreExistingLocations()});
  auto commented = UnitOf(ClassWithCommentBetweenFields(2));
  commented->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("e"));
  add("e/B.java", commented);
  auto sorted = MakeNode<CompilationUnit>();
  sorted->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("f"));
  // These imports have to exist in the Java library, because javac resolves them even though the
  // class uses none.
  sorted->Imports.emplace({MakeNode<ImportDeclaration>(Dotted("java.util.List"), false, false),
                           MakeNode<ImportDeclaration>(Dotted("java.util.Collections.emptyList"), true, false),
                           MakeNode<ImportDeclaration>(Dotted("java.util.function"), false, true),
                           MakeNode<ImportDeclaration>(Dotted("java.lang.Math"), true, true)});
  sorted->Types = std::vector<Ref<TypeDeclaration>>{Class(std::nullopt, "S", {})};
  add("f/S.java", sorted, {FormatOptionIgnoreExistingLocations(), FormatOptionSortImports()});
  // The same commented class is compiled in both layouts, anew in package g and at its recorded
  // positions in package h.
  add("g/C.java", CommentedUnit("g"), {FormatOptionIgnoreExistingLocations()});
  add("h/C.java", CommentedUnit("h"));
  return out;
}

}  // namespace testing
}  // namespace kelvatrix::language::java::ast
