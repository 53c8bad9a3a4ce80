// Type declarations and their members: classes, interfaces, enums, records, annotation
// types, fields, methods, constructors, parameters, modifiers and annotations.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Checks how Java type declarations and their members convert, by comparing a text dump of the
// resulting tree with the wanted one. Most tests are tables that pair a short source with its dump
// and run it through FirstType or FirstMember. A conversion with problems gives their text in
// place of a dump, so refusals are tested in the same way. The dump leaves out what is absent but
// prints an empty list as [], so the two are different expectations. Where ranges or shared nodes
// matter, a test calls Convert and looks at the nodes themselves.
TEST(JavaTranspileDeclarations, TypeDeclarations) {
  // Class rows want ExtendedTypes=[] and ImplementedTypes=[] even without such clauses, because
  // the class handler always creates both lists. Interface rows show ExtendedTypes only with an
  // extends clause and never ImplementedTypes. Enum constant B has no body in the source but wants
  // ClassBody=[], the empty list that HandleEnumConstant puts in. Origin tells where brackets
  // stood: Y[] in the interface gives name, while both "int[] b()" and "int e()[]" in the
  // annotation type give type.
  const Case cases[] = {
      {"class A {}", "ClassOrInterfaceDeclaration(Name=A ExtendedTypes=[] ImplementedTypes=[] Members=[])"},
      {"public final class A extends B implements I, J {}",
       "ClassOrInterfaceDeclaration(Modifiers=[Modifier(Keyword=public), Modifier(Keyword=final)] Name=A "
       "ExtendedTypes=[ClassOrInterfaceType(Name=B)] ImplementedTypes=[ClassOrInterfaceType(Name=I), "
       "ClassOrInterfaceType(Name=J)] Members=[])"},
      // Permitted subtypes are dropped.
      {"sealed class A permits B, C {}",
       "ClassOrInterfaceDeclaration(Modifiers=[Modifier(Keyword=sealed)] Name=A ExtendedTypes=[] "
       "ImplementedTypes=[] Members=[])"},
      {"interface I extends J, K {}", "ClassOrInterfaceDeclaration(IsInterface=true Name=I "
                                      "ExtendedTypes=[ClassOrInterfaceType(Name=J), ClassOrInterfaceType(Name=K)] "
                                      "Members=[])"},
      {"@Deprecated non-sealed interface I<T> { int X = 1, Y[] = {}; void f(); }",
       "ClassOrInterfaceDeclaration(Modifiers=[Modifier(Keyword=non-sealed)] Annotations=[MarkerAnnotationExpr("
       "Name=Deprecated)] IsInterface=true Name=I TypeParameters=[TypeParameter(Name=T)] Members=["
       "FieldDeclaration(Variables=[VariableDeclarator(Type=PrimitiveType(Type=Integer) Name=X "
       "Initializer=IntegerLiteralExpr(Value=\"1\")), VariableDeclarator(Type=ArrayType(ComponentType="
       "PrimitiveType(Type=Integer) Origin=name) Name=Y Initializer=ArrayInitializerExpr(Values=[]))]), "
       "MethodDeclaration(Type=VoidType Name=f)])"},
      {"enum E implements I { @A A(1, 2) { void f() {} }, B; int x; E() {} E(int a, int b) {} }",
       "EnumDeclaration(Name=E ImplementedTypes=[ClassOrInterfaceType(Name=I)] Entries=["
       "EnumConstantDeclaration(Annotations=[MarkerAnnotationExpr(Name=A)] Name=A Arguments=["
       "IntegerLiteralExpr(Value=\"1\"), IntegerLiteralExpr(Value=\"2\")] ClassBody=[MethodDeclaration("
       "Type=VoidType Name=f Body=BlockStmt(Statements=[]))]), EnumConstantDeclaration(Name=B Arguments=[] "
       "ClassBody=[])] Members=[FieldDeclaration(Variables=[VariableDeclarator(Type=PrimitiveType(Type=Integer) "
       "Name=x)]), ConstructorDeclaration(Name=E Body=BlockStmt), ConstructorDeclaration(Name=E Parameters=["
       "Parameter(Type=PrimitiveType(Type=Integer) Name=a), Parameter(Type=PrimitiveType(Type=Integer) Name=b)] "
       "Body=BlockStmt)])"},
      {"record R<T>(int a, T b) implements I { public R { } static int c; }",
       "RecordDeclaration(Name=R Parameters=[Parameter(Type=PrimitiveType(Type=Integer) Name=a), "
       "Parameter(Type=ClassOrInterfaceType(Name=T) Name=b)] TypeParameters=[TypeParameter(Name=T)] "
       "ImplementedTypes=[ClassOrInterfaceType(Name=I)] Members=[CompactConstructorDeclaration(Modifiers=["
       "Modifier(Keyword=public)] Name=R Body=BlockStmt(Statements=[])), FieldDeclaration(Modifiers=["
       "Modifier(Keyword=static)] Variables=[VariableDeclarator(Type=PrimitiveType(Type=Integer) Name=c)])])"},
      {"@interface N { int a() default 1; int[] b() default {1, 2}; A c() default @A; String d(); int e()[]; "
       "int F = 0; }",
       "AnnotationDeclaration(Name=N Members=[AnnotationMemberDeclaration(Type=PrimitiveType(Type=Integer) Name=a "
       "DefaultValue=IntegerLiteralExpr(Value=\"1\")), AnnotationMemberDeclaration(Type=ArrayType(ComponentType="
       "PrimitiveType(Type=Integer) Origin=type) Name=b DefaultValue=ArrayInitializerExpr(Values=["
       "IntegerLiteralExpr(Value=\"1\"), IntegerLiteralExpr(Value=\"2\")])), AnnotationMemberDeclaration("
       "Type=ClassOrInterfaceType(Name=A) Name=c DefaultValue=MarkerAnnotationExpr(Name=A)), "
       "AnnotationMemberDeclaration(Type=ClassOrInterfaceType(Name=String) Name=d), AnnotationMemberDeclaration("
       "Type=ArrayType(ComponentType=PrimitiveType(Type=Integer) Origin=type) Name=e), FieldDeclaration("
       "Variables=[VariableDeclarator(Type=PrimitiveType(Type=Integer) Name=F Initializer=IntegerLiteralExpr("
       "Value=\"0\"))])])"},
      {"class A { static { } { } class B {} interface I {} enum E {} record R() {} @interface N {} }",
       "ClassOrInterfaceDeclaration(Name=A ExtendedTypes=[] ImplementedTypes=[] Members=[InitializerDeclaration("
       "IsStatic=true Body=BlockStmt(Statements=[])), InitializerDeclaration(Body=BlockStmt(Statements=[])), "
       "ClassOrInterfaceDeclaration(Name=B ExtendedTypes=[] ImplementedTypes=[] Members=[]), "
       "ClassOrInterfaceDeclaration(IsInterface=true Name=I Members=[]), EnumDeclaration(Name=E "
       "ImplementedTypes=[] Entries=[] Members=[]), RecordDeclaration(Name=R ImplementedTypes=[] Members=[]), "
       "AnnotationDeclaration(Name=N Members=[])])"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all failing rows, and the
  // appended source tells which row it was.
  for (const Case& c : cases) EXPECT_EQ(FirstType(c.Source), c.Want) << c.Source;
}

// A lone semicolon in a body must leave neither a member nor a problem behind. A problem would
// replace the whole dump with its text and so fail the row.
TEST(JavaTranspileDeclarations, StraySemicolonsInBodies) {
  // In the enum row the comma after B is a trailing one, the first semicolon ends the constants
  // and the second is the stray. Members is still wanted as an empty list, since HandleEnumBody
  // creates it up front.
  const Case cases[] = {
      {"class A { ; int x; ; }", "ClassOrInterfaceDeclaration(Name=A ExtendedTypes=[] ImplementedTypes=[] Members=["
                                 "FieldDeclaration(Variables=[VariableDeclarator(Type=PrimitiveType(Type=Integer) "
                                 "Name=x)])])"},
      {"interface I { ; }", "ClassOrInterfaceDeclaration(IsInterface=true Name=I Members=[])"},
      {"enum E { A, B, ; ; }", "EnumDeclaration(Name=E ImplementedTypes=[] Entries=[EnumConstantDeclaration(Name=A "
                               "Arguments=[] ClassBody=[]), EnumConstantDeclaration(Name=B Arguments=[] "
                               "ClassBody=[])] Members=[])"},
      {"@interface N { ; }", "AnnotationDeclaration(Name=N Members=[])"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstType(c.Source), c.Want) << c.Source;
}

// Primitive and array types parse in header clauses but are refused in conversion. The rows pin
// the place and the number of reports, which differ between the clauses of classes and interfaces.
TEST(JavaTranspileDeclarations, RefusedHeaderTypes) {
  // Ranges count lines and columns from 1 and include the last character: in "class A extends int
  // {}" the word int fills columns 17 to 19. The word "internal" appears only in the interface
  // row, because HandleExtendsInterfaces wraps its errors with NewInternalError and the class
  // clauses do not.
  const Case cases[] = {
      {"class A extends int {}", "problems: unsupported node type at 1:17-1:19"},
      {"class A extends int[] {}", "problems: unsupported node type at 1:17-1:21"},
      // One report per implements clause, for the first refused type.
      {"class A implements I, int, int[] {}", "problems: unsupported node type at 1:23-1:25"},
      // Each refused extended interface is reported.
      {"interface I extends J, int, int[] {}",
       "problems: internal unsupported node type at 1:24-1:26; internal unsupported node type at 1:29-1:33"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstType(c.Source), c.Want) << c.Source;
}

// Pins what the dumps without ranges can't show: where array types and initializers begin and end,
// and that declarators share a type node.
TEST(JavaTranspileDeclarations, InitializerAndConstantRanges) {
  Converted c = Convert("interface I {\n  int a = 1, b[] = {};\n}\nclass C {\n  static {}\n  {}\n}\n");
  // Has to be an ASSERT: the lines below dereference the unit, so the test must stop here if there
  // is none. The problem texts are printed to tell why.
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  auto iface = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto constant = ast::As<ast::FieldDeclaration>((*iface->Members)[0]);
  auto a = (*constant->Variables)[0];
  // Written as b[], so its type is an array type around the int that a uses directly.
  auto b = (*constant->Variables)[1];
  auto bType = ast::As<ast::ArrayType>(b->Type);
  ASSERT_TRUE(bType);
  // Declarators without brackets share the one type node; an array type begins at its declarator.
  EXPECT_EQ(bType->ComponentType, a->Type);
  EXPECT_EQ(RangeText(bType->Range), "2:14-2:16");
  auto cls = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[1]);
  auto staticInit = ast::As<ast::InitializerDeclaration>((*cls->Members)[0]);
  auto instanceInit = ast::As<ast::InitializerDeclaration>((*cls->Members)[1]);
  EXPECT_EQ(RangeText(staticInit->Range), "5:3-5:11");
  // A bare block has no keyword, so HandleClassBody gives the initializer the range of its block
  // and the two must be equal.
  EXPECT_EQ(instanceInit->Range, instanceInit->Body->Range);
}

TEST(JavaTranspileDeclarations, Members) {
  // The two Override rows want the same dump: annotations and modifiers go into separate lists, so
  // their order relative to each other is lost. A receiver such as "Outer this" is kept out of
  // Parameters and stored as ReceiverParameter, with a Name only in the form "Outer.this". An
  // empty constructor body is wanted as BlockStmt without Statements, whereas an empty method body
  // has Statements=[].
  const Case cases[] = {
      {"public static final int a[] = {1}, b;",
       "FieldDeclaration@2:1-2:37(Modifiers=[Modifier@2:1-2:6(Keyword=public), Modifier@2:8-2:13(Keyword=static), "
       "Modifier@2:15-2:19(Keyword=final)] Variables=[VariableDeclarator@2:25-2:33(Type=ArrayType@2:21-2:27("
       "ComponentType=PrimitiveType@2:21-2:23(Type=Integer) Origin=name) Name=SimpleName@2:25-2:27(Identifier="
       "\"a\") Initializer=ArrayInitializerExpr@2:31-2:33(Values=[IntegerLiteralExpr@2:32-2:32(Value=\"1\")])), "
       "VariableDeclarator@2:36-2:36(Type=PrimitiveType@2:21-2:23(Type=Integer) Name=SimpleName@2:36-2:36("
       "Identifier=\"b\"))])"},
      {"@Override public void f() {}", "MethodDeclaration(Modifiers=[Modifier(Keyword=public)] Annotations=["
                                       "MarkerAnnotationExpr(Name=Override)] Type=VoidType Name=f "
                                       "Body=BlockStmt(Statements=[]))"},
      {"public @Override void f() {}", "MethodDeclaration(Modifiers=[Modifier(Keyword=public)] Annotations=["
                                       "MarkerAnnotationExpr(Name=Override)] Type=VoidType Name=f "
                                       "Body=BlockStmt(Statements=[]))"},
      {"abstract <T> void f(int x) throws IOException, E;",
       "MethodDeclaration(Modifiers=[Modifier(Keyword=abstract)] TypeParameters=[TypeParameter(Name=T)] "
       "Type=VoidType Name=f Parameters=[Parameter(Type=PrimitiveType(Type=Integer) Name=x)] ThrownExceptions=["
       "ClassOrInterfaceType(Name=IOException), ClassOrInterfaceType(Name=E)])"},
      {"void f() {}", "MethodDeclaration(Type=VoidType Name=f Body=BlockStmt(Statements=[]))"},
      {"C(Outer this, String... args) {}",
       "ConstructorDeclaration(Name=C Parameters=[Parameter(Type=ClassOrInterfaceType(Name=String) "
       "IsVarArgs=true Name=args)] Body=BlockStmt ReceiverParameter=ReceiverParameter(Type=ClassOrInterfaceType("
       "Name=Outer)))"},
      {"C(Outer Outer.this) {}", "ConstructorDeclaration(Name=C Body=BlockStmt ReceiverParameter=ReceiverParameter("
                                 "Type=ClassOrInterfaceType(Name=Outer) Name=Outer))"},
      {"C() { this(1); }", "ConstructorDeclaration(Name=C Body=BlockStmt(Statements=["
                           "ExplicitConstructorInvocationStmt(IsThis=true Arguments=[IntegerLiteralExpr(Value=\"1\")])]))"},
      {"C() { super(); ; }", "ConstructorDeclaration(Name=C Body=BlockStmt(Statements=["
                             "ExplicitConstructorInvocationStmt(Arguments=[]), EmptyStmt]))"},
      {"C() { outer.<T>super(); }",
       "ConstructorDeclaration(Name=C Body=BlockStmt(Statements=[ExplicitConstructorInvocationStmt(TypeArguments=["
       "ClassOrInterfaceType(Name=T)] Expression=NameExpr(Name=outer) Arguments=[])]))"},
      {"private C() throws E {}", "ConstructorDeclaration(Modifiers=[Modifier(Keyword=private)] Name=C "
                                  "ThrownExceptions=[ClassOrInterfaceType(Name=E)] Body=BlockStmt)"},
      {"void f(final @A int a, int... b) {}",
       "MethodDeclaration(Type=VoidType Name=f Parameters=[Parameter(Modifiers=[Modifier(Keyword=final)] "
       "Annotations=[MarkerAnnotationExpr(Name=A)] Type=PrimitiveType(Type=Integer) Name=a), Parameter("
       "Type=PrimitiveType(Type=Integer) IsVarArgs=true Name=b)] Body=BlockStmt(Statements=[]))"},
  };
  for (const Case& c : cases) {
    // Ranges are dumped only for rows whose wanted text has an @, as in "Modifier@2:1-2:6". The
    // search is on Want and not on Source, where an @ may simply begin an annotation. Dumped
    // annotations are spelled MarkerAnnotationExpr and the like, so they don't switch ranges on by
    // accident.
    bool ranges = std::string(c.Want).find('@') != std::string::npos;
    EXPECT_EQ(FirstMember(c.Source, ranges), c.Want) << c.Source;
  }
  // A primitive in a throws clause is refused too. In "void f() throws int {}" the int stands in
  // columns 17 to 19, and the problem replaces the dump of the whole method.
  EXPECT_EQ(FirstMember("void f() throws int {}"), "problems: unsupported node type at 2:17-2:19");
}

// Compares the annotation alone, so changes to the dump of classes or fields don't touch these
// rows.
TEST(JavaTranspileDeclarations, Annotations) {
  // "@A()" is wanted as a normal annotation without Pairs, not as a marker annotation, though both
  // lack arguments. An empty "{}" inside an annotation dumps as ArrayInitializerExpr without
  // Values, while an empty initializer of a variable dumps with Values=[]. The last row nests an
  // annotation and an empty array inside an array value.
  const Case cases[] = {
      {"@A() int f;", "NormalAnnotationExpr(Name=A)"},
      {"@A(1) int f;", "SingleMemberAnnotationExpr(Name=A MemberValue=IntegerLiteralExpr(Value=\"1\"))"},
      {"@A(x = 1) int f;", "NormalAnnotationExpr(Name=A Pairs=[MemberValuePair(Name=x "
                           "Value=IntegerLiteralExpr(Value=\"1\"))])"},
      {"@A({1, 2}) int f;", "SingleMemberAnnotationExpr(Name=A MemberValue=ArrayInitializerExpr(Values=["
                            "IntegerLiteralExpr(Value=\"1\"), IntegerLiteralExpr(Value=\"2\")]))"},
      {"@A(@B) int f;", "SingleMemberAnnotationExpr(Name=A MemberValue=MarkerAnnotationExpr(Name=B))"},
      {"@A({}) int f;", "SingleMemberAnnotationExpr(Name=A MemberValue=ArrayInitializerExpr)"},
      {"@a.b.A(v = {@B(1), {}}) int f;",
       "NormalAnnotationExpr(Name=a.b.A Pairs=[MemberValuePair(Name=v Value=ArrayInitializerExpr(Values=["
       "SingleMemberAnnotationExpr(Name=B MemberValue=IntegerLiteralExpr(Value=\"1\")), ArrayInitializerExpr]))])"},
  };
  for (const Case& c : cases) {
    // The source becomes the only member of class C, so the fixed indexes below reach its field
    // and the first annotation on it.
    Converted conv = Convert(std::string("class C { ") + c.Source + " }");
    // Within the loop a failed ASSERT ends the whole test, so the rows after one that doesn't
    // convert are not run.
    ASSERT_TRUE(conv.Unit) << conv.ProblemsText;
    auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*conv.Unit->Types)[0]);
    auto field = ast::As<ast::FieldDeclaration>((*decl->Members)[0]);
    EXPECT_EQ(DumpJavaTree((*field->Annotations)[0]), c.Want) << c.Source;
  }
}

// The brackets stand on the line after the name on purpose, since on a single line the two rules
// for the end of a name would give the same result.
TEST(JavaTranspileDeclarations, NamesCoverTheirBrackets) {
  // A declarator's name takes the end line and column of its last bracket, a formal
  // parameter's only the end column.
  Converted c = Convert("class C {\n  int a\n  [] = null;\n  void f(int b\n  []) {}\n}\n");
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto field = ast::As<ast::FieldDeclaration>((*decl->Members)[0]);
  auto method = ast::As<ast::MethodDeclaration>((*decl->Members)[1]);
  EXPECT_EQ(RangeText((*field->Variables)[0]->Name->Range), "2:7-3:4");
  EXPECT_EQ(RangeText((*method->Parameters)[0]->Name->Range), "4:14-4:4");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
