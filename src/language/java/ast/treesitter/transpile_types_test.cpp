// Types: boxed primitive names, class types with scope chains and type arguments,
// wildcards, type parameters and array types with their origin.

#include <gtest/gtest.h>

#include "language/java/ast/treesitter/transpile_test_support.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

using namespace transpiletest;

// Checks how Java types written in source come out in the converted syntax tree. Table rows and
// single checks feed a type, a member or a class to FieldType, FirstMember or FirstType and
// compare the returned text dump. A refused source comes back from the same helpers as a
// "problems: ..." string, so refusals are tested with the same EXPECT_EQ. Where a dump is not
// enough, a test calls Convert and walks from the unit through its types and members to a
// variable's type. The tests share no state.
TEST(JavaTranspileTypes, FieldTypes) {
  // Scopes nest to the left and each range starts at the first name: in java.util.List<String>,
  // "java" covers 2:1-2:4, "java.util" 2:1-2:9 and the whole type 2:1-2:22. Columns count from one
  // and the end column is inclusive. An unbounded wildcard dumps as a bare WildcardType, and in
  // a.@A B the annotation belongs to B, not to the scope.
  const Case cases[] = {
      {"int", "PrimitiveType(Type=Integer)"},
      {"char", "PrimitiveType(Type=Character)"},
      {"double", "PrimitiveType(Type=Double)"},
      {"boolean", "PrimitiveType(Type=Boolean)"},
      {"byte", "PrimitiveType(Type=Byte)"},
      {"short", "PrimitiveType(Type=Short)"},
      {"long", "PrimitiveType(Type=Long)"},
      {"float", "PrimitiveType(Type=Float)"},
      {"java.util.List<String>",
       "ClassOrInterfaceType@2:1-2:22(Scope=ClassOrInterfaceType@2:1-2:9(Scope=ClassOrInterfaceType@2:1-2:4("
       "Name=SimpleName@2:1-2:4(Identifier=\"java\")) Name=SimpleName@2:6-2:9(Identifier=\"util\")) "
       "Name=SimpleName@2:11-2:14(Identifier=\"List\") TypeArguments=[ClassOrInterfaceType@2:16-2:21("
       "Name=SimpleName@2:16-2:21(Identifier=\"String\"))])"},
      {"Map.Entry<K, V>", "ClassOrInterfaceType(Scope=ClassOrInterfaceType(Name=Map) Name=Entry "
                          "TypeArguments=[ClassOrInterfaceType(Name=K), ClassOrInterfaceType(Name=V)])"},
      {"Outer<A>.Inner", "ClassOrInterfaceType(Scope=ClassOrInterfaceType(Name=Outer "
                         "TypeArguments=[ClassOrInterfaceType(Name=A)]) Name=Inner)"},
      {"List<? extends Number>", "ClassOrInterfaceType(Name=List TypeArguments=[WildcardType("
                                 "ExtendedType=ClassOrInterfaceType(Name=Number))])"},
      {"List<? super Number>", "ClassOrInterfaceType(Name=List TypeArguments=[WildcardType("
                               "SuperType=ClassOrInterfaceType(Name=Number))])"},
      {"List<?>", "ClassOrInterfaceType(Name=List TypeArguments=[WildcardType])"},
      {"List<? extends int[]>", "ClassOrInterfaceType(Name=List TypeArguments=[WildcardType(ExtendedType=ArrayType("
                                "ComponentType=PrimitiveType(Type=Integer) Origin=type))])"},
      // An annotated type keeps its own range; the annotation stands before it.
      {"List<@A String>", "ClassOrInterfaceType@2:1-2:15(Name=SimpleName@2:1-2:4(Identifier=\"List\") "
                          "TypeArguments=[ClassOrInterfaceType@2:9-2:14(Name=SimpleName@2:9-2:14(Identifier="
                          "\"String\") Annotations=[MarkerAnnotationExpr@2:6-2:7(Name=Name@2:7-2:7("
                          "Identifier=\"A\"))])])"},
      {"int[][]", "ArrayType@2:1-2:5(ComponentType=ArrayType@2:1-2:7(ComponentType=PrimitiveType@2:1-2:3("
                  "Type=Integer) Origin=type) Origin=type)"},
      {"a.@A B", "ClassOrInterfaceType(Scope=ClassOrInterfaceType(Name=a) Name=B "
                 "Annotations=[MarkerAnnotationExpr(Name=A)])"},
  };
  for (const Case& c : cases) {
    // The expected text selects the dump form: a position such as @2:1-2:22 in it asks for ranges,
    // and rows without one compare the shape alone.
    bool ranges = std::string(c.Want).find('@') != std::string::npos && c.Source[0] != 'a';
    EXPECT_EQ(FieldType(c.Source, ranges), c.Want) << c.Source;
  }
}

// Keeps two states of TypeArguments apart: written but empty, and not written at all. Code that
// treats both as "no arguments" would lose the difference between ArrayList<> and ArrayList.
TEST(JavaTranspileTypes, DiamondIsAPresentEmptyList) {
  auto typeOf = [](const std::string& source) {
    Converted c = Convert(source);
    return c.Unit;
  };
  // A wildcard bound that is no reference type is refused.
  EXPECT_EQ(FieldType("List<? extends int>"), "problems: unsupported node type at 2:16-2:18");
  // The grammar takes an empty argument list anywhere; it stays present and empty.
  EXPECT_EQ(FieldType("ArrayList<>"), "ClassOrInterfaceType(Name=ArrayList TypeArguments=[])");
  // Without angle brackets the dump has no TypeArguments entry, where the empty pair above gives
  // TypeArguments=[].
  EXPECT_EQ(FieldType("ArrayList"), "ClassOrInterfaceType(Name=ArrayList)");
  auto unit = typeOf("class C { ArrayList<String> a; ArrayList b; }");
  ASSERT_TRUE(unit);
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*unit->Types)[0]);
  // The type hangs on the variable declarator, not on the field declaration, so the walk goes
  // through Variables.
  auto withArgs = ast::As<ast::ClassOrInterfaceType>(
      (*ast::As<ast::FieldDeclaration>((*decl->Members)[0])->Variables)[0]->Type);
  auto raw = ast::As<ast::ClassOrInterfaceType>((*ast::As<ast::FieldDeclaration>((*decl->Members)[1])->Variables)[0]->Type);
  EXPECT_TRUE(withArgs->TypeArguments.has_value());
  // Absence is checked on the optional itself, since a present list of size zero would mean a
  // diamond.
  EXPECT_FALSE(raw->TypeArguments.has_value());
}

// Brackets after the type give Origin=type, brackets after the name or after a method's parameter
// list give Origin=name.
TEST(JavaTranspileTypes, ArrayOriginFollowsTheBrackets) {
  // In int[] a[] the brackets on the name form the outer array and those on the type the inner
  // one, so the order of nesting matters as well as the origin.
  const Case cases[] = {
      {"String[] args;", "FieldDeclaration(Variables=[VariableDeclarator(Type=ArrayType(ComponentType="
                         "ClassOrInterfaceType(Name=String) Origin=type) Name=args)])"},
      {"String args[];", "FieldDeclaration(Variables=[VariableDeclarator(Type=ArrayType(ComponentType="
                         "ClassOrInterfaceType(Name=String) Origin=name) Name=args)])"},
      {"int[] a[];", "FieldDeclaration(Variables=[VariableDeclarator(Type=ArrayType(ComponentType=ArrayType("
                     "ComponentType=PrimitiveType(Type=Integer) Origin=type) Origin=name) Name=a)])"},
      {"int f()[] { return null; }",
       "MethodDeclaration(Type=ArrayType(ComponentType=PrimitiveType(Type=Integer) Origin=name) Name=f "
       "Body=BlockStmt(Statements=[ReturnStmt(Expression=NullLiteralExpr)]))"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstMember(c.Source), c.Want) << c.Source;
}

// A parameter without a bound, like U, has no TypeBound entry, while bounds joined by & stay in
// source order.
TEST(JavaTranspileTypes, TypeParametersWithBounds) {
  EXPECT_EQ(FirstType("class A<T extends Comparable<T> & Serializable, U> {}"),
            "ClassOrInterfaceDeclaration(Name=A TypeParameters=[TypeParameter(Name=T TypeBound=["
            "ClassOrInterfaceType(Name=Comparable TypeArguments=[ClassOrInterfaceType(Name=T)]), "
            "ClassOrInterfaceType(Name=Serializable)]), TypeParameter(Name=U)] ExtendedTypes=[] "
            "ImplementedTypes=[] Members=[])");
  // An array is refused as a type parameter's bound, although List<? extends int[]> accepts one
  // for a wildcard. The range 1:19-1:23 covers int[].
  EXPECT_EQ(FirstType("class A<T extends int[]> {}"), "problems: unsupported node type at 1:19-1:23");
}

TEST(JavaTranspileTypes, DimensionAnnotationsGoToEveryLevelAndNotToTheArrayTypes) {
  Converted c = Convert("class C { int a @A [] @B [] = null; }");
  ASSERT_TRUE(c.Unit) << c.ProblemsText;
  auto decl = ast::As<ast::ClassOrInterfaceDeclaration>((*c.Unit->Types)[0]);
  auto var = (*ast::As<ast::FieldDeclaration>((*decl->Members)[0])->Variables)[0];
  // Both bracket pairs follow the name, so both levels have Origin=name, and neither @A nor @B may
  // show up as an annotation in the type's dump.
  EXPECT_EQ(DumpJavaTree(var->Type), "ArrayType(ComponentType=ArrayType(ComponentType=PrimitiveType(Type=Integer) "
                                     "Origin=name) Origin=name)");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
