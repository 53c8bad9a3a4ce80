// Statements, loops, try and catch, resources and local variable declarations.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Checks the conversion of statements by comparing text dumps of the resulting tree. A case pairs
// a Java snippet with the dump it must give, and the Statements helper takes the snippet through
// the conversion to that text. The first test looks at structure alone, the second at a refused
// catch type, and the third turns ranges on to check the source positions too. When the conversion
// reports a problem, the text begins with "problems:" and lists it in place of a tree.
TEST(JavaTranspileStatements, Statements) {
  // The dumps tell an unset field from an empty list. In the first case Initialization and Update
  // appear as [] because the handler creates them, while Compare is left out because the loop has
  // no condition. In the same way a plain "try" shows no Resources, "if (a) { }" shows no
  // ElseStmt, and "return" without a value is just ReturnStmt. A handler that stopped creating its
  // empty lists would therefore fail here, even though the program it describes is the same.
  const Case cases[] = {
      {"for (;;) ;", "ForStmt(Initialization=[] Update=[] Body=EmptyStmt)"},
      {"for (int i = 0, j = 1; i < j; i++, j--) {}",
       "ForStmt(Initialization=[VariableDeclarationExpr(Variables=[VariableDeclarator(Type=PrimitiveType("
       "Type=Integer) Name=i Initializer=IntegerLiteralExpr(Value=\"0\")), VariableDeclarator(Type=PrimitiveType("
       "Type=Integer) Name=j Initializer=IntegerLiteralExpr(Value=\"1\"))])] Compare=BinaryExpr(Left=NameExpr("
       "Name=i) Right=NameExpr(Name=j) Operator=<) Update=[UnaryExpr(Expression=NameExpr(Name=i) Operator=post++), "
       "UnaryExpr(Expression=NameExpr(Name=j) Operator=post--)] Body=BlockStmt(Statements=[]))"},
      {"for (i = 0, j = 1; ; ) {}",
       "ForStmt(Initialization=[AssignExpr(Target=NameExpr(Name=i) Value=IntegerLiteralExpr(Value=\"0\") "
       "Operator==), AssignExpr(Target=NameExpr(Name=j) Value=IntegerLiteralExpr(Value=\"1\") Operator==)] "
       "Update=[] Body=BlockStmt(Statements=[]))"},
      {"for (final String s : xs) ;",
       "ForEachStmt(Variable=VariableDeclarationExpr(Modifiers=[Modifier(Keyword=final)] Variables=["
       "VariableDeclarator(Type=ClassOrInterfaceType(Name=String) Name=s)]) Iterable=NameExpr(Name=xs) "
       "Body=EmptyStmt)"},
      {"int a = 1, b[] = {};",
       "ExpressionStmt(Expression=VariableDeclarationExpr(Variables=[VariableDeclarator(Type=PrimitiveType("
       "Type=Integer) Name=a Initializer=IntegerLiteralExpr(Value=\"1\")), VariableDeclarator(Type=ArrayType("
       "ComponentType=PrimitiveType(Type=Integer) Origin=name) Name=b Initializer=ArrayInitializerExpr("
       "Values=[]))]))"},
      {"var a = 1, b = 2;", "ExpressionStmt(Expression=VariableDeclarationExpr(Variables=[VariableDeclarator("
                            "Type=VarType Name=a Initializer=IntegerLiteralExpr(Value=\"1\")), VariableDeclarator("
                            "Type=VarType Name=b Initializer=IntegerLiteralExpr(Value=\"2\"))]))"},
      {"try (r; final Res s = open) { } finally { }",
       "TryStmt(Resources=[NameExpr(Name=r), VariableDeclarationExpr(Modifiers=[Modifier(Keyword=final)] "
       "Variables=[VariableDeclarator(Type=ClassOrInterfaceType(Name=Res) Name=s Initializer=NameExpr(Name=open))])"
       "] TryBlock=BlockStmt(Statements=[]) CatchClauses=[] FinallyBlock=BlockStmt(Statements=[]))"},
      {"try { } catch (E e) { } catch (final IOException | RuntimeException e) { }",
       "TryStmt(TryBlock=BlockStmt(Statements=[]) CatchClauses=[CatchClause(Parameter=Parameter(Type="
       "ClassOrInterfaceType(Name=E) Name=e) Body=BlockStmt(Statements=[])), CatchClause(Parameter=Parameter("
       "Modifiers=[Modifier(Keyword=final)] Type=UnionType(Elements=[ClassOrInterfaceType(Name=IOException), "
       "ClassOrInterfaceType(Name=RuntimeException)]) Name=e) Body=BlockStmt(Statements=[]))])"},
      {"outer: while (true) { break outer; }",
       "LabeledStmt(Label=outer Statement=WhileStmt(Condition=BooleanLiteralExpr(Value=true) Body=BlockStmt("
       "Statements=[BreakStmt(Label=outer)])))"},
      {"do { continue; } while (x);", "DoStmt(Body=BlockStmt(Statements=[ContinueStmt]) Condition=NameExpr(Name=x))"},
      {"if (a) return; else { return 1; }",
       "IfStmt(Condition=NameExpr(Name=a) ThenStmt=ReturnStmt ElseStmt=BlockStmt(Statements=[ReturnStmt("
       "Expression=IntegerLiteralExpr(Value=\"1\"))]))"},
      {"if (a) { }", "IfStmt(Condition=NameExpr(Name=a) ThenStmt=BlockStmt(Statements=[]))"},
      {"assert a : b;", "AssertStmt(Check=NameExpr(Name=a) Message=NameExpr(Name=b))"},
      {"assert c;", "AssertStmt(Check=NameExpr(Name=c))"},
      {"throw t;", "ThrowStmt(Expression=NameExpr(Name=t))"},
      {"synchronized (this) { }", "SynchronizedStmt(Expression=ThisExpr Body=BlockStmt(Statements=[]))"},
      {"class L {}", "LocalClassDeclarationStmt(ClassDeclaration=ClassOrInterfaceDeclaration(Name=L "
                     "ExtendedTypes=[] ImplementedTypes=[] Members=[]))"},
      {"record R(int a) {}", "LocalRecordDeclarationStmt(RecordDeclaration=RecordDeclaration(Name=R Parameters=["
                             "Parameter(Type=PrimitiveType(Type=Integer) Name=a)] ImplementedTypes=[] Members=[]))"},
      {";", "EmptyStmt"},
      {"{ ; }", "BlockStmt(Statements=[EmptyStmt])"},
  };
  // The source is printed with a failure to show which case broke, and EXPECT_EQ lets the
  // remaining cases run.
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Source), c.Want) << c.Source;
}

// "int" converts to a primitive type, which HandleCatchType cannot accept as a reference type, so
// it reports the alternative itself. The 15 characters of "try { } catch (" come before it, which
// puts its three letters at columns 16 to 18.
TEST(JavaTranspileStatements, RefusedCatchTypes) {
  // A catch of a primitive type is refused at the type.
  EXPECT_EQ(Statements("try { } catch (int e) { }"), "problems: internal unknown node type at 3:16-3:18");
}

// Pins the places where a handler adjusts a range instead of taking it from the parse node: the
// end of a declaration, the start of a catch parameter and both ends of a for-each variable.
TEST(JavaTranspileStatements, Ranges) {
  const Case cases[] = {
      // The statement ends with its ";", the declaration with its last declarator.
      {"int a = 1;", "ExpressionStmt@3:1-3:10(Expression=VariableDeclarationExpr@3:1-3:9(Variables=["
                     "VariableDeclarator@3:5-3:9(Type=PrimitiveType@3:1-3:3(Type=Integer) Name=SimpleName@3:5-3:5("
                     "Identifier=\"a\") Initializer=IntegerLiteralExpr@3:9-3:9(Value=\"1\"))]))"},
      // A catch parameter with an annotation begins at its type's name, with a keyword at the keyword.
      {"try { } catch (@A E e) { }",
       "TryStmt@3:1-3:26(TryBlock=BlockStmt@3:5-3:7(Statements=[]) CatchClauses=[CatchClause@3:9-3:26(Parameter="
       "Parameter@3:19-3:21(Annotations=[MarkerAnnotationExpr@3:16-3:17(Name=Name@3:17-3:17(Identifier=\"A\"))] "
       "Type=ClassOrInterfaceType@3:19-3:19(Name=SimpleName@3:19-3:19(Identifier=\"E\")) Name=SimpleName@3:21-3:21("
       "Identifier=\"e\")) Body=BlockStmt@3:24-3:26(Statements=[]))])"},
      {"try { } catch (final E e) { }",
       "TryStmt@3:1-3:29(TryBlock=BlockStmt@3:5-3:7(Statements=[]) CatchClauses=[CatchClause@3:9-3:29(Parameter="
       "Parameter@3:16-3:24(Modifiers=[Modifier@3:16-3:20(Keyword=final)] Type=ClassOrInterfaceType@3:22-3:22("
       "Name=SimpleName@3:22-3:22(Identifier=\"E\")) Name=SimpleName@3:24-3:24(Identifier=\"e\")) "
       "Body=BlockStmt@3:27-3:29(Statements=[]))])"},
      {"for (final int x : xs) ;",
       "ForEachStmt@3:1-3:24(Variable=VariableDeclarationExpr@3:6-3:16(Modifiers=[Modifier@3:6-3:10(Keyword=final)] "
       "Variables=[VariableDeclarator@3:16-3:16(Type=PrimitiveType@3:12-3:14(Type=Integer) Name=SimpleName@3:16-3:16("
       "Identifier=\"x\"))]) Iterable=NameExpr@3:20-3:21(Name=SimpleName@3:20-3:21(Identifier=\"xs\")) "
       "Body=EmptyStmt@3:24-3:24)"},
      // The two labels are names of their own.
      {"a: for (;;) break a;",
       "LabeledStmt@3:1-3:20(Label=SimpleName@3:1-3:1(Identifier=\"a\") Statement=ForStmt@3:4-3:20(Initialization=[] "
       "Update=[] Body=BreakStmt@3:13-3:20(Label=SimpleName@3:19-3:19(Identifier=\"a\"))))"},
  };
  // The second argument adds ranges to the dump; without it the text would have no "@" parts and
  // could not match these cases.
  for (const Case& c : cases) EXPECT_EQ(Statements(c.Source, true), c.Want) << c.Source;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
