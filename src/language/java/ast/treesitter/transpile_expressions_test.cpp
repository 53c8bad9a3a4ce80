// Member access, calls, method references, object creation, array creation,
// casts, instanceof tests and lambdas.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"
#include "language/java/ast/treesitter/transpiler.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Expression comes from the test support and turns one Java expression into a text dump of its
// converted tree. The dump leaves out what is unset but prints an empty list as [], so these
// strings tell a missing list from an empty one. new Foo() shows no AnonymousClassBody while new
// Foo() {} shows AnonymousClassBody=[], and new <T>Foo<>() keeps TypeArguments=[] on the type,
// where plain Foo shows none at all. A handler that sets a list too eagerly, or not at all, fails
// here.
TEST(JavaTranspileExpressions, AccessCallsAndCreation) {
  // Plain dotted names before :: are read as types, since the syntax alone cannot tell a type from
  // a variable: System.out::println gets a TypeExpr scope just as String::valueOf does. this.f::m
  // begins with this and keeps a FieldAccessExpr. The created class carries Annotations=[] even
  // when no annotation is written, but its qualifying parts do not: in new a.B.C() the list
  // belongs to C alone. A qualified this keeps its qualifier as one TypeName, so a.b.Outer.this is
  // a single ThisExpr and not a chain of field accesses.
  const Case cases[] = {
      {"a.b.c",
       "FieldAccessExpr(Scope=FieldAccessExpr(Scope=NameExpr(Name=a) "
       "Name=b) Name=c)"},
      {"this.x", "FieldAccessExpr(Scope=ThisExpr Name=x)"},
      {"Outer.this", "ThisExpr(TypeName=Outer)"},
      {"a.b.Outer.this", "ThisExpr(TypeName=a.b.Outer)"},
      {"super.x", "FieldAccessExpr(Scope=SuperExpr Name=x)"},
      {"Outer.super.x", "FieldAccessExpr(Scope=SuperExpr(TypeName=Outer) Name=x)"},
      {"String.class", "ClassExpr(Type=ClassOrInterfaceType(Name=String))"},
      {"int.class", "ClassExpr(Type=PrimitiveType(Type=Integer))"},
      {"int[].class",
       "ClassExpr(Type=ArrayType(ComponentType=PrimitiveType("
       "Type=Integer) Origin=type))"},
      {"foo()", "MethodCallExpr(Name=foo Arguments=[])"},
      {"obj.<T>foo(1)",
       "MethodCallExpr(Scope=NameExpr(Name=obj) "
       "TypeArguments=[ClassOrInterfaceType(Name=T)] Name=foo Argume"
       "nts=[IntegerLiteralExpr(Value=\"1\")])"},
      {"Outer.super.foo()", "MethodCallExpr(Scope=SuperExpr(TypeName=Outer) Name=foo Arguments=[])"},
      {"super.foo(a, b)",
       "MethodCallExpr(Scope=SuperExpr Name=foo "
       "Arguments=[NameExpr(Name=a), NameExpr(Name=b)])"},
      {"foo().bar()",
       "MethodCallExpr(Scope=MethodCallExpr(Name=foo "
       "Arguments=[]) Name=bar Arguments=[])"},
      {"String::valueOf",
       "MethodReferenceExpr(Scope=TypeExpr(Type=ClassOrInterfaceType(Name="
       "String)) Identifier=\"valueOf\")"},
      {"this::run", "MethodReferenceExpr(Scope=ThisExpr Identifier=\"run\")"},
      {"super::run", "MethodReferenceExpr(Scope=SuperExpr Identifier=\"run\")"},
      {"int[]::new",
       "MethodReferenceExpr(Scope=TypeExpr(Type=ArrayType("
       "ComponentType=PrimitiveType(Type=Integer) Origin=t"
       "ype)) Identifier=\"new\")"},
      {"Foo::new",
       "MethodReferenceExpr(Scope=TypeExpr(Type="
       "ClassOrInterfaceType(Name=Foo)) Identifier=\"new\")"},
      {"java.util.List::of",
       "MethodReferenceExpr(Scope=TypeExpr(Type=ClassOrInterfaceType(Scope="
       "ClassOrInterfaceType(Scope=ClassO"
       "rInterfaceType(Name=java) Name=util) Name=List)) Identifier=\"of\")"},
      {"System.out::println",
       "MethodReferenceExpr(Scope=TypeExpr(Type=ClassOrInterfaceType(Scope="
       "ClassOrInterfaceType(Name=System)"
       " Name=out)) Identifier=\"println\")"},
      {"this.f::m",
       "MethodReferenceExpr(Scope=FieldAccessExpr(Scope=ThisExpr "
       "Name=f) Identifier=\"m\")"},
      {"List<String>::size",
       "MethodReferenceExpr(Scope=TypeExpr(Type=ClassOrInterfaceType(Name=List "
       "TypeArguments=[ClassOrInterfa"
       "ceType(Name=String)])) Identifier=\"size\")"},
      {"new Foo()",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Name=Foo "
       "Annotations=[]) Arguments=[])"},
      {"new Foo() {}",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Name=Foo "
       "Annotations=[]) Arguments=[] AnonymousClassBod"
       "y=[])"},
      {"new Foo(1) { int x; }",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Name=Foo Annotations=[]) "
       "Arguments=[IntegerLiteralExpr("
       "Value=\"1\")] "
       "AnonymousClassBody=[FieldDeclaration(Variables=[VariableDeclarator("
       "Type=PrimitiveType("
       "Type=Integer) Name=x)])])"},
      {"outer.new Inner()",
       "ObjectCreationExpr(Scope=NameExpr(Name=outer) "
       "Type=ClassOrInterfaceType(Name=Inner Annotations=[]) A"
       "rguments=[])"},
      {"new <T>Foo<>()",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Name="
       "Foo TypeArguments=[] Annotations=[]) TypeArguments"
       "=[ClassOrInterfaceType(Name=T)] Arguments=[])"},
      {"new @A Foo()",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Name=Foo "
       "Annotations=[MarkerAnnotationExpr(Name=A)]) Ar"
       "guments=[])"},
      {"new a.B.C()",
       "ObjectCreationExpr(Type=ClassOrInterfaceType(Scope="
       "ClassOrInterfaceType(Scope=ClassOrInterfaceType(N"
       "ame=a) Name=B) Name=C Annotations=[]) Arguments=[])"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports the rows that differ, and
  // the streamed source tells which row each report belongs to.
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

TEST(JavaTranspileExpressions, AccessRanges) {
  // A range covers the qualifier too. Outer.super.x spans 14 to 26, its SuperExpr covers
  // Outer.super at 14 to 24, and the TypeName covers Outer at 14 to 18. In java.util.List::of the
  // nested types share the begin at 14 and end at 17, 22 and 27, one name further at each level.
  // The identifier of a method reference is plain text and has no range of its own.
  const Case cases[] = {
      {"Outer.this", "ThisExpr@2:14-2:23(TypeName=Name@2:14-2:18(Identifier=\"Outer\"))"},
      {"Outer.super.x",
       "FieldAccessExpr@2:14-2:26(Scope=SuperExpr@2:14-2:24("
       "TypeName=Name@2:14-2:18(Identifier=\"Outer\")) N"
       "ame=SimpleName@2:26-2:26(Identifier=\"x\"))"},
      {"Outer.super.foo()",
       "MethodCallExpr@2:14-2:30(Scope=SuperExpr@2:14-2:24(TypeName=Name@2:14-"
       "2:18(Identifier=\"Outer\")) Na"
       "me=SimpleName@2:26-2:28(Identifier=\"foo\") Arguments=[])"},
      {"java.util.List::of",
       "MethodReferenceExpr@2:14-2:31(Scope=TypeExpr@2:14-2:27(Type="
       "ClassOrInterfaceType@2:14-2:27(Scope=Cla"
       "ssOrInterfaceType@2:14-2:22(Scope=ClassOrInterfaceType@2:14-2:17(Name="
       "SimpleName@2:14-2:17(Identifie"
       "r=\"java\")) Name=SimpleName@2:19-2:22(Identifier=\"util\")) "
       "Name=SimpleName@2:24-2:27(Identifier=\""
       "List\"))) Identifier=\"of\")"},
      {"String::valueOf",
       "MethodReferenceExpr@2:14-2:28(Scope=TypeExpr@2:14-2:19(Type="
       "ClassOrInterfaceType@2:14-2:19(Name=Simp"
       "leName@2:14-2:19(Identifier=\"String\"))) Identifier=\"valueOf\")"},
  };
  // The second argument asks for the dump with ranges. That form also writes out the Name and
  // SimpleName nodes, which the short form folds into a plain Name=x.
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source, true), c.Want) << c.Source;
}

// A false flag is left out of the dump, so x -> x + 1 shows no IsEnclosingParameters, while the
// parenthesised forms (x), (a, b) and () show it as true. An expression body is wrapped in an
// ExpressionStmt and a braced body stays a BlockStmt. Parameters written without a type get an
// UnknownType.
TEST(JavaTranspileExpressions, ArraysCastsInstanceofAndLambdas) {
  // Array levels follow the brackets in order: new int[2][] gives one level with a Dimension and
  // one without. The element type stands apart from the levels and has an annotation list, empty
  // for int. With a binding such as String s, instanceof holds the type twice, once on the test
  // itself and once inside Pattern; without the name there is no Pattern.
  const Case cases[] = {
      {"new int[2][]",
       "ArrayCreationExpr(ElementType=PrimitiveType(Type=Integer "
       "Annotations=[]) Levels=[ArrayCreationLevel("
       "Dimension=IntegerLiteralExpr(Value=\"2\")), ArrayCreationLevel])"},
      {"new int[][] {{1}, {2, 3}}",
       "ArrayCreationExpr(ElementType=PrimitiveType(Type=Integer "
       "Annotations=[]) Levels=[ArrayCreationLevel,"
       " ArrayCreationLevel] "
       "Initializer=ArrayInitializerExpr(Values=[ArrayInitializerExpr(Values=["
       "IntegerLi"
       "teralExpr(Value=\"1\")]), "
       "ArrayInitializerExpr(Values=[IntegerLiteralExpr(Value=\"2\"), "
       "IntegerLiter"
       "alExpr(Value=\"3\")])]))"},
      {"new @A String[1]",
       "ArrayCreationExpr(ElementType=ClassOrInterfaceType("
       "Name=String Annotations=[MarkerAnnotationExpr(Nam"
       "e=A)]) "
       "Levels=[ArrayCreationLevel(Dimension="
       "IntegerLiteralExpr(Value=\"1\"))])"},
      {"(int) x",
       "CastExpr(Type=PrimitiveType(Type=Integer) "
       "Expression=NameExpr(Name=x))"},
      {"(A & B) x",
       "CastExpr(Type=IntersectionType(Elements=[ClassOrInterfaceType(Name=A), "
       "ClassOrInterfaceType(Name=B)]"
       ") Expression=NameExpr(Name=x))"},
      {"x instanceof String s",
       "InstanceOfExpr(Expression=NameExpr(Name=x) "
       "Type=ClassOrInterfaceType(Name=String) Pattern=PatternExp"
       "r(Type=ClassOrInterfaceType(Name=String) Name=s))"},
      {"x instanceof String",
       "InstanceOfExpr(Expression=NameExpr(Name=x) "
       "Type=ClassOrInterfaceType(Name=String))"},
      {"x -> x + 1",
       "LambdaExpr(Parameters=[Parameter(Type=UnknownType "
       "Name=x)] Body=ExpressionStmt(Expression=BinaryExpr"
       "(Left=NameExpr(Name=x) "
       "Right=IntegerLiteralExpr(Value=\"1\") Operator=+)))"},
      {"(x) -> x",
       "LambdaExpr(Parameters=[Parameter(Type=UnknownType Name=x)] "
       "Body=ExpressionStmt(Expression=NameExpr(N"
       "ame=x)) IsEnclosingParameters=true)"},
      {"(a, b) -> {}",
       "LambdaExpr(Parameters=[Parameter(Type=UnknownType "
       "Name=a), Parameter(Type=UnknownType Name=b)] Body="
       "BlockStmt(Statements=[]) IsEnclosingParameters=true)"},
      {"(int a, String b) -> a",
       "LambdaExpr(Parameters=[Parameter(Type=PrimitiveType(Type=Integer) "
       "Name=a), Parameter(Type=ClassOrInt"
       "erfaceType(Name=String) Name=b)] "
       "Body=ExpressionStmt(Expression=NameExpr(Name=a)) IsEnclosingParamet"
       "ers=true)"},
      {"() -> {}",
       "LambdaExpr(Parameters=[] Body=BlockStmt(Statements=[]) "
       "IsEnclosingParameters=true)"},
      {"(Runnable) () -> {}",
       "CastExpr(Type=ClassOrInterfaceType(Name=Runnable) "
       "Expression=LambdaExpr(Parameters=[] Body=BlockStmt"
       "(Statements=[]) IsEnclosingParameters=true))"},
      {"(Function) x -> x",
       "CastExpr(Type=ClassOrInterfaceType(Name=Function) "
       "Expression=LambdaExpr(Parameters=[Parameter(Type=U"
       "nknownType Name=x)] "
       "Body=ExpressionStmt(Expression=NameExpr(Name=x))))"},
  };
  // This comparison runs without ranges, so a wrong position shows up in the next test and not
  // here.
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

// These rows pin ranges that the handlers compute or adjust instead of taking them from one parsed
// node. In (A & B) x the intersection type runs from A at 15 to B at 19 and leaves out the
// parentheses, while the cast itself covers 14 to 22.
TEST(JavaTranspileExpressions, ArraysCastsInstanceofAndLambdasRanges) {
  // A lone inferred parameter covers its parentheses: in (x) -> x it spans 14 to 16 while its name
  // is at 15. In (a, b) each parameter covers just its name. A cast over a lambda with one
  // parameter ends at that parameter: (Function) x -> x stops at 25 though the lambda runs to 30,
  // and (F) (x) -> x stops at 20, the closing parenthesis. (Runnable) () -> {} has no parameter,
  // so the cast reaches 32. UnknownType@- means a node without a range.
  const Case cases[] = {
      {"(A & B) x",
       "CastExpr@2:14-2:22(Type=IntersectionType@2:15-2:19(Elements=["
       "ClassOrInterfaceType@2:15-2:15(Name=Sim"
       "pleName@2:15-2:15(Identifier=\"A\")), "
       "ClassOrInterfaceType@2:19-2:19(Name=SimpleName@2:19-2:19(Ident"
       "ifier=\"B\"))]) "
       "Expression=NameExpr@2:22-2:22(Name=SimpleName@2:22-2:22(Identifier="
       "\"x\")))"},
      {"x instanceof String s",
       "InstanceOfExpr@2:14-2:34(Expression=NameExpr@2:14-2:14(Name=SimpleName@"
       "2:14-2:14(Identifier=\"x\")) "
       "Type=ClassOrInterfaceType@2:27-2:32(Name=SimpleName@2:27-2:32("
       "Identifier=\"String\")) Pattern=Patter"
       "nExpr@2:27-2:34(Type=ClassOrInterfaceType@2:27-2:32(Name=SimpleName@2:"
       "27-2:32(Identifier=\"String\")"
       ") Name=SimpleName@2:34-2:34(Identifier=\"s\")))"},
      // The pattern begins with the annotations of its type, which the type leaves out.
      {"x instanceof @A String s",
       "InstanceOfExpr@2:14-2:37(Expression=NameExpr@2:14-2:14(Name=SimpleName@"
       "2:14-2:14(Identifier=\"x\")) "
       "Type=ClassOrInterfaceType@2:30-2:35(Name=SimpleName@2:30-2:35("
       "Identifier=\"String\") Annotations=[MarkerAnnotationExpr@2:27-2:28(Name=Name@2:28-2:28("
       "Identifier=\"A\"))]) Pattern=PatternExpr@2:27-2:37(Type=ClassOrInterfaceType@2:30-2:35("
       "Name=SimpleName@2:30-2:35(Identifier=\"String\") Annotations=[MarkerAnnotationExpr@"
       "2:27-2:28(Name=Name@2:28-2:28(Identifier=\"A\"))]) Name=SimpleName@2:37-2:37(Identifier=\"s\")))"},
      {"(x) -> x",
       "LambdaExpr@2:14-2:21(Parameters=[Parameter@2:14-2:16(Type="
       "UnknownType@- Name=SimpleName@2:15-2:15(Id"
       "entifier=\"x\"))] "
       "Body=ExpressionStmt@2:21-2:21(Expression=NameExpr@2:21-2:"
       "21(Name=SimpleName@2:21-2"
       ":21(Identifier=\"x\"))) IsEnclosingParameters=true)"},
      {"(a, b) -> {}",
       "LambdaExpr@2:14-2:25(Parameters=[Parameter@2:15-2:15(Type=UnknownType@-"
       " Name=SimpleName@2:15-2:15(Id"
       "entifier=\"a\")), Parameter@2:18-2:18(Type=UnknownType@- "
       "Name=SimpleName@2:18-2:18(Identifier=\"b\")"
       ")] Body=BlockStmt@2:24-2:25(Statements=[]) "
       "IsEnclosingParameters=true)"},
      {"(Runnable) () -> {}",
       "CastExpr@2:14-2:32(Type=ClassOrInterfaceType@2:15-2:22(Name=SimpleName@"
       "2:15-2:22(Identifier=\"Runnab"
       "le\")) Expression=LambdaExpr@2:25-2:32(Parameters=[] "
       "Body=BlockStmt@2:31-2:32(Statements=[]) IsEnclo"
       "singParameters=true))"},
      {"(Function) x -> x",
       "CastExpr@2:14-2:25(Type=ClassOrInterfaceType@2:15-2:22(Name=SimpleName@"
       "2:15-2:22(Identifier=\"Functi"
       "on\")) "
       "Expression=LambdaExpr@2:25-2:30(Parameters=[Parameter@2:25-2:25(Type="
       "UnknownType@- Name=Simpl"
       "eName@2:25-2:25(Identifier=\"x\"))] "
       "Body=ExpressionStmt@2:30-2:30(Expression=NameExpr@2:30-2:30(Name"
       "=SimpleName@2:30-2:30(Identifier=\"x\")))))"},
      {"(F) (x) -> x",
       "CastExpr@2:14-2:20(Type=ClassOrInterfaceType@2:15-2:15(Name=SimpleName@"
       "2:15-2:15(Identifier=\"F\")) "
       "Expression=LambdaExpr@2:18-2:25(Parameters=[Parameter@2:18-2:20(Type="
       "UnknownType@- Name=SimpleName@2"
       ":19-2:19(Identifier=\"x\"))] "
       "Body=ExpressionStmt@2:25-2:25(Expression=NameExpr@2:25-2:25(Name=Simple"
       "Name@2:25-2:25(Identifier=\"x\"))) IsEnclosingParameters=true))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source, true), c.Want) << c.Source;
}

// When the conversion reports a problem, Expression returns a text beginning with "problems:" in
// place of the tree. The rows without that text pin results that stay incomplete and yet raise no
// problem.
TEST(JavaTranspileExpressions, RefusedAndNamelessShapes) {
  // A primitive cannot be an element of an intersection type, so (int & B) x is reported at int,
  // columns 15 to 17. The pattern Point(int a) is reported without a position, which prints as a
  // dash. In (@A String) x the report covers the annotation and the name together, 15 to 23.
  const Case cases[] = {
      {"(int & B) x", "problems: unsupported node type at 2:15-2:17"},
      {"x instanceof Point(int a)", "problems: internal unsupported node type at -"},
      // An object that forms no name: no type for the class form, no type name
      // for super.
      {"foo().class", "ClassExpr"},
      {"foo().super.m()", "MethodCallExpr(Scope=SuperExpr Name=m Arguments=[])"},
      {"(@A String) x", "problems: internal unknown node type at 2:15-2:23"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.Source), c.Want) << c.Source;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// Records with the qualified super or the word class but no object before them,
// as a faulty reader could give: built without a name, never read from a
// missing one.
TEST(JavaTranspileExpressions, QualifiedFormsWithoutObject) {
  // One Transpiler converts all three records built below, so the check of its errors at the end
  // covers the method call and both field accesses.
  File file;
  Transpiler t(file);
  MethodInvocation call;
  // Only super is set; the object, the name and the arguments keep their defaults, and the handler
  // has to return a node all the same.
  call.Super = std::make_unique<Super>();
  // Points hold a zero-based row and column, and the end column is excluded. The tree counts from
  // one and includes the end. Start column 4 becomes 5, while the excluded end 9 is already the
  // included end when counted from one, which gives 1:5-1:9.
  call.Super->startPoint = {0, 4};
  call.Super->endPoint = {0, 9};
  auto converted = t.HandleMethodInvocation(&call);
  auto scope = jast::As<jast::SuperExpr>(converted->Scope);
  // ASSERT_TRUE ends the test if the scope is missing or of another kind, because the lines after
  // it read through the pointer.
  ASSERT_TRUE(scope);
  EXPECT_FALSE(scope->TypeName);
  EXPECT_EQ(RangeText(scope->Range), "1:5-1:9");

  // The field is left unset as well, so the expected node has a scope but no Name.
  FieldAccess access;
  access.Super = std::make_unique<Super>();
  EXPECT_EQ(DumpJavaTree(t.HandleFieldAccess(&access)), "FieldAccessExpr(Scope=SuperExpr)");

  // The word class in the field is what selects a ClassExpr; with no object there is no type to
  // put into it.
  FieldAccess literal;
  auto word = std::make_unique<Identifier>();
  word->Value = "class";
  literal.Field = std::move(word);
  EXPECT_EQ(DumpJavaTree(t.HandleFieldAccess(&literal)), "ClassExpr");
  // The absent parts are left empty in the result and are not reported as errors.
  EXPECT_TRUE(t.Errors().empty());
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
