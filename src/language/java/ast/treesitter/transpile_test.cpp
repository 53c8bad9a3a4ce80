// The transpiler's frame: the unit, top-level nodes, comments, ranges and problems, and
// typed records with absent parts.

#include <gtest/gtest.h>

#include <optional>

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/transpile.h"
#include "language/java/ast/treesitter/transpile_test_support.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"
#include "model/errors/problem_severity.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Checks the conversion of Java source into a syntax tree along two routes. Convert takes source
// text through the in-memory entry point, while TranspileFile takes a typed tree that was parsed
// beforehand or put together by hand to reach shapes such as null entries and absent parts.
// Outcomes are compared as text, either the dump of the unit or the problems in the form "reason
// at l:c-l:c". Lines and start columns are 1-based there. End columns are the exclusive 0-based
// ones, so they equal the 1-based column of the last character.
TEST(JavaTranspile, EmptySourceGivesAnEmptyUnit) {
  Converted c = Convert("");
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  EXPECT_EQ(DumpJavaTree(c.Unit), "CompilationUnit");
  EXPECT_FALSE(c.Unit->Range);
}

TEST(JavaTranspile, TopLevelNodes) {
  // This local Case hides the one that the using directive brings in from the support namespace,
  // so the two can differ without a clash.
  struct Case {
    const char* Source;
    const char* Want;
  } cases[] = {
      {"class A {}\n;\n", "CompilationUnit(Types=[ClassOrInterfaceDeclaration(Name=A ExtendedTypes=[] "
                          "ImplementedTypes=[] Members=[])])"},
      {"package p;\npackage q;\n", "CompilationUnit(PackageDeclaration=PackageDeclaration(Name=q))"},
      {"import a.B;\nimport c.*;\ninterface I {}\nenum E {}\nrecord R() {}\n@interface N {}\n",
       "CompilationUnit(Imports=[ImportDeclaration(Name=a.B), ImportDeclaration(Name=c IsAsterisk=true)] "
       "Types=[ClassOrInterfaceDeclaration(IsInterface=true Name=I Members=[]), EnumDeclaration(Name=E "
       "ImplementedTypes=[] Entries=[] Members=[]), RecordDeclaration(Name=R ImplementedTypes=[] Members=[]), "
       "AnnotationDeclaration(Name=N Members=[])])"},
      // The grammar admits statements at the top level; Java does not.
      {"int x = 1;\n", "parse error at 1:1-1:9"},
      {"module m {}\n", "CompilationUnit(Module=ModuleDeclaration(Annotations=[] Name=m Directives=[]))"},
  };
  // The rows pin how top-level nodes are merged: a lone ";" leaves no trace in Types, and of two
  // package declarations the later one, q, is kept.
  for (const Case& c : cases) {
    Converted conv = Convert(c.Source);
    // A refused source is compared by its bare problem text, without the "problems: " prefix that
    // Statements and the other helpers put in front.
    EXPECT_EQ(conv.Unit ? DumpJavaTree(conv.Unit) : conv.ProblemsText, c.Want) << c.Source;
  }
}

// Comments inside a class body land in the unit's orphan list too, rather than on the member
// beside them. The block comments are named b then a, so a list sorted by content instead of
// position would fail. Contents are expected without their delimiters, and the second dump
// argument adds the ranges.
TEST(JavaTranspile, CommentsAreOrphansInSourceOrder) {
  Converted c = Convert("class A {\n  /* b */ /* a */ int x; // c\n}\n// d\n/** e */\n");
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  std::string got;
  for (const auto& comment : *c.Unit->OrphanComments) got += DumpJavaTree(comment, true) + "\n";
  EXPECT_EQ(got,
            "BlockComment@2:3-2:9(Content=\" b \")\nBlockComment@2:11-2:17(Content=\" a \")\n"
            "LineComment@2:26-2:29(Content=\" c\")\nLineComment@4:1-4:4(Content=\" d\")\n"
            "JavadocComment@5:1-5:8(Content=\" e \")\n");
}

TEST(JavaTranspile, LocalVariableStatementEndsAtItsSemicolonAndTheDeclarationBeforeIt) {
  // "int x = 1;" is ten characters, on line 3 from column 5.
  Converted c = Convert("class C {\n  void m() {\n    int x = 1;\n  }\n}\n");
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto method = ast::As<ast::MethodDeclaration>((*decl->Members)[0]);
  auto stmt = ast::As<ast::ExpressionStmt>((*method->Body->Statements)[0]);
  ASSERT_TRUE(stmt);
  // The 0-based start column 4 becomes 5, while the exclusive 0-based end 14 is printed unchanged.
  // The declaration stops one column earlier, at 13, because it leaves out the semicolon.
  EXPECT_EQ(RangeText(stmt->Range), "3:5-3:14");
  EXPECT_EQ(RangeText(stmt->Expression->NodeRange()), "3:5-3:13");
}

// TranspileFile writes to the typed tree it is given: the end of a local variable declaration
// moves back over its semicolon. Code that reads typed positions afterwards sees the lowered
// value, so the column is checked both before and after the call.
TEST(JavaTranspile, TypedEndColumnIsLoweredInPlace) {
  auto file = ParseSource("class C { void m() { int x = 1; } }");
  auto* cls = As<ClassDeclaration>(file->Nodes[0].get());
  auto* method = As<MethodDeclaration>(cls->Body->Children[0].get());
  Node* local = method->Body->Statements[0].get();
  // The text before "int" is 21 characters long and the statement has ten, which puts the
  // exclusive end at 31.
  EXPECT_EQ(local->endPoint.Column, 31u);
  TranspileResult r = TranspileFile(*file);
  ASSERT_TRUE(r.CompilationUnit);
  EXPECT_EQ(local->endPoint.Column, 30u);
}

TEST(JavaTranspile, RangeKeepsTheExclusiveEndColumn) {
  // A block comment that ends at the start of a line keeps end column 0 there.
  auto file = std::make_unique<File>();
  auto comment = std::make_unique<BlockComment>();
  comment->Value = "/* x */";
  // Points are 0-based rows and columns. Row 0, column 0 therefore prints as 1:1, and the end at
  // row 1, column 0 prints as 2:0, with no step back to the previous line.
  comment->startPoint = {0, 0};
  comment->endPoint = {1, 0};
  file->ExtraNodes.push_back(std::move(comment));
  TranspileResult r = TranspileFile(*file);
  ASSERT_TRUE(r.CompilationUnit);
  EXPECT_EQ(RangeText((*r.CompilationUnit->OrphanComments)[0]->NodeRange()), "1:1-2:0");
}

// The comparison with "var" is case-sensitive: the exact spelling gives a VarType, which has no
// name, and "Var" gives an ordinary class type with that name.
TEST(JavaTranspile, VarIsATypeOnlyInLowerCase) {
  EXPECT_EQ(Statements("var a = 1;\nVar b = null;"),
            "ExpressionStmt(Expression=VariableDeclarationExpr(Variables=[VariableDeclarator(Type=VarType Name=a "
            "Initializer=IntegerLiteralExpr(Value=\"1\"))]))\n"
            "ExpressionStmt(Expression=VariableDeclarationExpr(Variables=[VariableDeclarator("
            "Type=ClassOrInterfaceType(Name=Var) Name=b Initializer=NullLiteralExpr)]))");
}

TEST(JavaTranspile, RefusedShapesDropTheUnit) {
  struct Case {
    const char* Statements;
    const char* Want;
  } cases[] = {
      {"enum E { A }", "problems: internal unknown node type at 3:1-3:12"},
      {"interface I {}", "problems: internal unknown node type at 3:1-3:14"},
      {"boolean b = x instanceof Point(int a);", "problems: internal unsupported node type at -"},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Statements), c.Want) << c.Statements;
}

// With syntax errors the result still holds a File, but its Content is null, so callers must test
// Content and not only File.
TEST(JavaTranspile, SyntaxErrorsGiveOneProblemEachAndNoContent) {
  const std::string source = "class A {\n  int x = ;\n}\nclass {";
  // The two counts are compared with each other instead of with a fixed number, so the check holds
  // however many errors the parser reports for this source.
  EXPECT_EQ(ParseSource(source)->Errors.size(), ParseSourceAsCompilationUnit(source).Problems.size());
  CompilationUnitResult r = ParseSourceAsCompilationUnit(source);
  ASSERT_TRUE(r.File);
  EXPECT_FALSE(r.File->Content);
  EXPECT_EQ(r.File->FileName, "");
  auto texts = ProblemTexts(r.Problems);
  ASSERT_EQ(texts.size(), r.Problems.size());
  // Stops the test before texts[0] is read from an empty list.
  ASSERT_FALSE(texts.empty());
  for (const auto& e : r.Problems) {
    auto p = std::dynamic_pointer_cast<const model::AnalyzeProblem>(e);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Severity, ProblemSeverityError);
    // A position left 0-based, or one never filled in, would show up here as line or column 0.
    EXPECT_GE(p->Location.Start.Line, 1);
    EXPECT_GE(p->Location.Start.Column, 1);
  }
  // The stray "=" (1-based column 9; the end column is the exclusive 0-based one).
  EXPECT_EQ(texts[0], "parse error at 2:9-2:9");
}

// Typed records that miss their parts (a reader fault, or records built by hand) give
// problems or absent parts, never a crash.
template <class R>
void ExpectNoCrashWhenEmpty() {
  // The record under test is the only top-level node and keeps its default state. Nothing is
  // asserted about the result, as some records give problems and others merely absent parts;
  // reaching SUCCEED is the check, and its message records the count.
  auto file = std::make_unique<File>();
  file->Nodes.push_back(std::make_unique<R>());
  TranspileResult r = TranspileFile(*file);
  SUCCEED() << KindName(R::kKind) << " gave " << r.Problems.size() << " problems";
}

// The comma fold runs the check once per listed type, from left to right.
template <class... R>
void ExpectNoCrashWhenEmptyAll() {
  (ExpectNoCrashWhenEmpty<R>(), ...);
}

TEST(JavaTranspile, EmptyRecordsDoNotCrash) {
  // These lists are written by hand, so a new record type is covered only after its name is added
  // to one of them.
  ExpectNoCrashWhenEmptyAll<
      AnnotatedType, Annotation, AnnotationTypeDeclaration, AnnotationTypeElementDeclaration, ArrayAccess, ArrayType,
      AssertStatement, AssignmentExpression, BinaryExpression, Block, BreakStatement, CatchClause,
      CatchFormalParameter, CatchType, ClassDeclaration, CompactConstructorDeclaration, ConstantDeclaration,
      ConstructorBody, ConstructorDeclaration, ContinueStatement, DimensionsExpr, DoStatement,
      ElementValueArrayInitializer, ElementValuePair, EnhancedForStatement, EnumConstant, EnumDeclaration,
      ExplicitConstructorInvocation, ExpressionStatement, FieldDeclaration, FinallyClause, ForStatement,
      FormalParameter, GenericType, IfStatement, ImportDeclaration, InterfaceDeclaration, LabeledStatement,
      LocalVariableDeclaration, MarkerAnnotation, MethodDeclaration, PackageDeclaration, ParenthesizedExpression,
      ReceiverParameter, RecordDeclaration, Resource, ReturnStatement, ScopedIdentifier, ScopedTypeIdentifier,
      SpreadParameter, StaticInitializer, StringLiteral, Superclass, SynchronizedStatement, TernaryExpression,
      ThrowStatement, TryStatement, TryWithResourcesStatement, TypeParameter, UnaryExpression, UpdateExpression,
      WhileStatement, Wildcard, YieldStatement>();
  ExpectNoCrashWhenEmptyAll<ArrayCreationExpression, CastExpression, ClassLiteral, FieldAccess, InferredParameters,
                            InstanceofExpression, LambdaExpression, MethodInvocation, MethodReference,
                            ObjectCreationExpression>();
  ExpectNoCrashWhenEmptyAll<SwitchExpression, SwitchBlockStatementGroup, SwitchRule, Pattern, ModuleDeclaration,
                            ExportsModuleDirective, OpensModuleDirective, ProvidesModuleDirective,
                            RequiresModuleDirective, UsesModuleDirective>();
}

// A scoped type needs a scope and a name, and here only "A" is present. The handler reports that
// once and returns null, and the single expected problem shows that the field's missing type adds
// no second one.
TEST(JavaTranspile, ScopedTypeOfOnePartIsAProblem) {
  auto file = std::make_unique<File>();
  auto field = std::make_unique<FieldDeclaration>();
  auto scoped = std::make_unique<ScopedTypeIdentifier>();
  auto id = std::make_unique<TypeIdentifier>();
  id->Value = "A";
  scoped->Children.push_back(std::move(id));
  field->Type = std::move(scoped);
  field->Declarator.push_back(std::make_unique<VariableDeclarator>());
  auto body = std::make_unique<ClassBody>();
  body->Children.push_back(std::move(field));
  auto cls = std::make_unique<ClassDeclaration>();
  cls->Body = std::move(body);
  file->Nodes.push_back(std::move(cls));
  TranspileResult r = TranspileFile(*file);
  EXPECT_FALSE(r.CompilationUnit);
  // Points that were never set are row 0, column 0 at both ends, which prints as 1:1-1:0.
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{"unsupported identifier at 1:1-1:0"});
}

// A null entry among the top-level nodes must be reported, not dereferenced. The two entries yield
// three problems, compared in order; those without a node to point at have no location.
TEST(JavaTranspile, UnknownTokenAndNullEntries) {
  auto file = std::make_unique<File>();
  auto tok = std::make_unique<Token>();
  tok->Identifier = "#";
  file->Nodes.push_back(std::move(tok));
  file->Nodes.push_back(nullptr);
  TranspileResult r = TranspileFile(*file);
  EXPECT_FALSE(r.CompilationUnit);
  EXPECT_EQ(ProblemTexts(r.Problems),
            (std::vector<std::string>{"internal unknown node type at 1:1-1:0", "parse error at -", "parse error at -"}));
}

TEST(JavaTranspile, DeepNestingConvertsOnALargeStackAndIsRefusedBeyondTheLimit) {
  // As deep as the typed tree's reader goes, on a stack as large as analysis threads have.
  std::vector<Converted> deep;
  // Stays empty unless the worker gets as far as the last conversion, which the ASSERT_TRUE after
  // Join relies on.
  std::optional<TranspileResult> tooDeep;
  task::LargeStackThread worker([&] {
    const int depth = 1900;
    deep.push_back(Convert("class C { void m() " + std::string(depth, '{') + std::string(depth, '}') + " }"));
    deep.push_back(Convert("class C { int f = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "; }"));
    // Deeper than the limit: a tree built by hand, refused at the first node too deep.
    auto file = std::make_unique<File>();
    auto outer = std::make_unique<Block>();
    Block* inner = outer.get();
    // Each block is put inside the previous one. The raw pointer is taken before the move and
    // stays valid after it, since moving a unique_ptr does not move the block it owns. The file is
    // local to the lambda, so this long chain of owners is also released on the large stack.
    for (int i = 0; i < kMaxTranspileDepth + 100; ++i) {
      auto b = std::make_unique<Block>();
      Block* next = b.get();
      inner->Statements.push_back(std::move(b));
      inner = next;
    }
    auto body = std::make_unique<ClassBody>();
    body->Children.push_back(std::move(outer));
    auto cls = std::make_unique<ClassDeclaration>();
    cls->Body = std::move(body);
    file->Nodes.push_back(std::move(cls));
    tooDeep = TranspileFile(*file);
  });
  // The lambda writes to deep and tooDeep by reference, so neither may be read before the worker
  // has finished.
  worker.Join();
  for (const Converted& c : deep) EXPECT_TRUE(c.Unit) << c.ProblemsText.substr(0, 200);
  ASSERT_TRUE(tooDeep);
  EXPECT_FALSE(tooDeep->CompilationUnit);
  // Exactly one problem is expected although many more blocks lie below the limit: conversion does
  // not go on past the first refused node.
  EXPECT_EQ(ProblemTexts(tooDeep->Problems), std::vector<std::string>{"parse error at 1:1-1:0"});
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
