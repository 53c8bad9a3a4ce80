// What the records of one-line sources hold, field by field, tokens included.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/java/ast/treesitter/dump.h"
#include "language/java/ast/treesitter/parse.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// The nodes of `kind` below the file's top-level nodes, in source order.
std::vector<const Node*> NodesOfKind(const File& f, std::string_view kind) {
  // The matches are collected first and sorted afterwards, since a record's fields need not be
  // visited in the order they were written. The nodes stay owned by f, so the pointers are usable
  // only while f lives.
  std::vector<const Node*> out;
  for (const auto& top : f.Nodes) {
    // Nodes may hold a null entry, and calling Walk on it would crash.
    if (top == nullptr) continue;
    (void)top->Walk(WalkContextDefault, [&](Node& n) {
      // Tokens are ruled out by their tag before any name is compared, so a search never returns
      // punctuation or keywords, whatever kind asks for.
      if (n.Kind() != NodeKind::Token && KindName(n.Kind()) == kind) out.push_back(&n);
      // The same result goes back for matches and non-matches, so nested nodes of one kind are
      // found too: in "void f() { { ; } { } }" the method body is block 0, and the two blocks
      // inside it are 1 and 2.
      return VisitResult{true, nullptr};
    });
  }
  // Nodes that start at the same byte keep their walk order, which a plain sort would not promise.
  // "a.b.c" needs this: the scoped identifiers for "a.b.c" and "a.b" both start at "a", and index
  // 0 is expected to be the outer one. The same holds for the generic types "Outer<A>.Inner<B>"
  // and "Outer<A>".
  std::stable_sort(out.begin(), out.end(),
                   [](const Node* a, const Node* b) { return a->StartByte() < b->StartByte(); });
  return out;
}

// One row of a table: parse Source, pick a record by Kind and Index, and compare its dump with
// Want. Rows may repeat a Source to look at different records of it.
struct ShapeCase {
  const char* Source;
  const char* Kind;  // the grammar kind of the record shown
  size_t Index;      // which one of that kind, in source order
  // A leaf is its struct name and source text, a record its struct name with the filled fields in
  // braces. Lists stand in square brackets with spaces between items, anonymous tokens in single
  // quotes. Empty fields are left out altogether. Children comes after the named fields and Token
  // last, so a token's place among the other parts can't be read from the string.
  const char* Want;
};

// Each row is parsed and checked on its own with non-fatal assertions, so one wrong row doesn't
// hide the others, and every message carries the source that tells the rows apart.
void ExpectShapes(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) {
    auto f = ParseSource(c.Source);
    // A source with parse errors is still dumped, so the error and the mismatch it causes show up
    // together.
    EXPECT_TRUE(f->Errors.empty()) << c.Source;
    auto nodes = NodesOfKind(*f, c.Kind);
    // Must come before the indexing below: with no match the size is 0 and even Index 0 is out of
    // range, which would be undefined behaviour instead of a failed test.
    if (nodes.size() <= c.Index) {
      ADD_FAILURE() << c.Source << ": no " << c.Kind << " #" << c.Index;
      continue;
    }
    // The whole string has to match, so a new field, a reordered list or a token moved to another
    // record fails the row even if the rest is the same.
    EXPECT_EQ(Shape(nodes[c.Index]), c.Want) << c.Source << " (" << c.Kind << " #" << c.Index << ")";
  }
}

// Literals keep their text as written; strings and text blocks split into fragments and escapes.
TEST(JavaGrammarShape, IdentifiersLiteralsPackagesAndImports) {
  // A number keeps its underscores and suffix, as in "0x1F_FFL", and an empty string has its two
  // quotes but no Children. Dotted names nest to the left: "a.b.c" is Name "c" with the Scope
  // "a.b". In an on-demand import the last dot belongs to the import, next to the Asterisk child.
  // A comment inside a name leaves no trace in the record. The text block row has an ordinary
  // literal as Want, so that the real line breaks in its fragments can be written as escapes.
  ExpectShapes({
      {"class A { long a = 0x1F_FFL; float b = 1e3f; char c = '\\n'; }", "hex_integer_literal", 0,
       R"(HexIntegerLiteral"0x1F_FFL")"},
      {"class A { long a = 0x1F_FFL; float b = 1e3f; char c = '\\n'; }", "decimal_floating_point_literal", 0,
       R"(DecimalFloatingPointLiteral"1e3f")"},
      {"class A { long a = 0x1F_FFL; float b = 1e3f; char c = '\\n'; }", "character_literal", 0,
       R"(CharacterLiteral"'\n'")"},
      {"class A { String a = \"\"; }", "string_literal", 0,
       R"(StringLiteral{Token: ['"' '"']})"},
      {"class A { String a = \"a\\tb\"; }", "string_literal", 0,
       R"(StringLiteral{Children: [StringFragment"a" EscapeSequence"\t" StringFragment"b"], Token: ['"' '"']})"},
      {"class A { String a = \"\"\"\n  x\\ty\n  \"\"\"; }", "string_literal", 0,
       "StringLiteral{Children: [MultilineStringFragment\"\n  x\" EscapeSequence\"\\t\" MultilineStringFragment\"y\n  \"], Token: ['\"\"\"' '\"\"\"']}"},
      {"import a.b.c;", "scoped_identifier", 0,
       R"(ScopedIdentifier{Name: Identifier"c", Scope: ScopedIdentifier{Name: Identifier"b", Scope: Identifier"a", Token: ['.']}, Token: ['.']})"},
      {"import static java.util.Map.*;", "import_declaration", 0,
       R"(ImportDeclaration{Children: [ScopedIdentifier{Name: Identifier"Map", Scope: ScopedIdentifier{Name: Identifier"util", Scope: Identifier"java", Token: ['.']}, Token: ['.']} Asterisk"*"], Token: ['import' 'static' '.' ';']})"},
      {"@A package p;", "package_declaration", 0,
       R"(PackageDeclaration{Children: [MarkerAnnotation{Name: Identifier"A", Token: ['@']} Identifier"p"], Token: ['package' ';']})"},
      {"import a./* c */b;", "import_declaration", 0,
       R"(ImportDeclaration{Children: [ScopedIdentifier{Name: Identifier"b", Scope: Identifier"a", Token: ['.']}], Token: ['import' ';']})"},
  });
}

// Keywords can be nodes or tokens, and wildcards show both: "? super T" has a Super child, while
// "? extends T" has just the type as child and "extends" among its tokens. Code that tells the two
// bounds apart has to look in both places.
TEST(JavaGrammarShape, Types) {
  // Scoped types have no Name or Scope, just two Children nested to the left. Both bracket pairs
  // of "int @N [] [] a" share one Dimensions, with four bracket tokens and the annotation as
  // child. In "new int[n][]" the sized pair is a DimensionsExpr and the empty pair a Dimensions.
  // The type_arguments with index 1 is the diamond, which has tokens but no Children.
  ExpectShapes({
      {"class A { boolean a; void f() {} int b; double c; String d; }", "boolean_type", 0,
       R"(BooleanType"boolean")"},
      {"class A { boolean a; void f() {} int b; double c; String d; }", "void_type", 0,
       R"(VoidType"void")"},
      {"class A { boolean a; void f() {} int b; double c; String d; }", "integral_type", 0,
       R"(IntegralType"int")"},
      {"class A { boolean a; void f() {} int b; double c; String d; }", "floating_point_type", 0,
       R"(FloatingPointType"double")"},
      {"class A { boolean a; void f() {} int b; double c; String d; }", "type_identifier", 0,
       R"(TypeIdentifier"String")"},
      {"class A { a.b.C x; }", "scoped_type_identifier", 0,
       R"(ScopedTypeIdentifier{Children: [ScopedTypeIdentifier{Children: [TypeIdentifier"a" TypeIdentifier"b"], Token: ['.']} TypeIdentifier"C"], Token: ['.']})"},
      {"class A { Outer<A>.Inner<B> x; }", "generic_type", 0,
       R"(GenericType{Children: [ScopedTypeIdentifier{Children: [GenericType{Children: [TypeIdentifier"Outer" TypeArguments{Children: [TypeIdentifier"A"], Token: ['<' '>']}]} TypeIdentifier"Inner"], Token: ['.']} TypeArguments{Children: [TypeIdentifier"B"], Token: ['<' '>']}]})"},
      {"class A { List<String> x = new ArrayList<>(); }", "type_arguments", 1,
       R"(TypeArguments{Token: ['<' '>']})"},
      {"class A { List<? super T> a; List<? extends T> b; List<?> c; }", "wildcard", 0,
       R"(Wildcard{Children: [Super"super" TypeIdentifier"T"], Token: ['?']})"},
      {"class A { List<? super T> a; List<? extends T> b; List<?> c; }", "wildcard", 1,
       R"(Wildcard{Children: [TypeIdentifier"T"], Token: ['?' 'extends']})"},
      {"class A { List<? super T> a; List<? extends T> b; List<?> c; }", "wildcard", 2,
       R"(Wildcard{Token: ['?']})"},
      {"class A<T extends B & C> {}", "type_parameter", 0,
       R"(TypeParameter{Children: [TypeIdentifier"T" TypeBound{Types: [TypeIdentifier"B" TypeIdentifier"C"], Token: ['extends' '&']}]})"},
      {"class A { int @N [] [] a; }", "array_type", 0,
       R"(ArrayType{Dimensions: Dimensions{Children: [MarkerAnnotation{Name: Identifier"N", Token: ['@']}], Token: ['[' ']' '[' ']']}, Element: IntegralType"int"})"},
      {"class A { Object a = new int[n][]; }", "array_creation_expression", 0,
       R"(ArrayCreationExpression{Dimensions: [DimensionsExpr{Children: [Identifier"n"], Token: ['[' ']']} Dimensions{Token: ['[' ']']}], Type: IntegralType"int", Token: ['new']})"},
  });
}

// The same kind of clause can sit in different places: a class has fields for its superclass,
// interfaces and permitted types, while an interface keeps its modifiers and its "extends" list in
// Children. A reader that looks at named fields alone would miss them.
TEST(JavaGrammarShape, TypeDeclarations) {
  // Separators go to the record that directly holds the list: the comma of "C, D" to the TypeList,
  // the one between enum constants to the EnumBody, but the semicolon after them to
  // EnumBodyDeclarations. An annotation element has its parentheses as its own tokens and no
  // parameters record. In a class body "static { }" is a StaticInitializer and a bare "{ }" a
  // plain Block.
  ExpectShapes({
      {"class A<T> extends B implements C, D permits E {}", "class_declaration", 0,
       R"(ClassDeclaration{Body: ClassBody{Token: ['{' '}']}, Interfaces: SuperInterfaces{TypeList: TypeList{Types: [TypeIdentifier"C" TypeIdentifier"D"], Token: [',']}, Token: ['implements']}, Name: Identifier"A", Permits: Permits{TypeList: TypeList{Types: [TypeIdentifier"E"]}, Token: ['permits']}, Superclass: Superclass{Type: TypeIdentifier"B", Token: ['extends']}, TypeParameters: TypeParameters{TypeParameters_: [TypeParameter{Children: [TypeIdentifier"T"]}], Token: ['<' '>']}, Token: ['class']})"},
      {"public interface I extends J, K {}", "interface_declaration", 0,
       R"(InterfaceDeclaration{Body: InterfaceBody{Token: ['{' '}']}, Name: Identifier"I", Children: [Modifiers{Token: ['public']} ExtendsInterfaces{TypeList: TypeList{Types: [TypeIdentifier"J" TypeIdentifier"K"], Token: [',']}, Token: ['extends']}], Token: ['interface']})"},
      {"enum E { A(1) { }, B; int x; }", "enum_body", 0,
       R"(EnumBody{Children: [EnumConstant{Arguments: ArgumentList{Expressions: [DecimalIntegerLiteral"1"], Token: ['(' ')']}, Body: ClassBody{Token: ['{' '}']}, Name: Identifier"A"} EnumConstant{Name: Identifier"B"} EnumBodyDeclarations{Children: [FieldDeclaration{Declarator: [VariableDeclarator{Name: Identifier"x"}], Type: IntegralType"int", Token: [';']}], Token: [';']}], Token: ['{' ',' '}']})"},
      {"record R(int x) implements I { R { } }", "record_declaration", 0,
       R"(RecordDeclaration{Body: ClassBody{Children: [CompactConstructorDeclaration{Body: Block{Token: ['{' '}']}, Name: Identifier"R"}], Token: ['{' '}']}, Interfaces: SuperInterfaces{TypeList: TypeList{Types: [TypeIdentifier"I"]}, Token: ['implements']}, Name: Identifier"R", Parameters: FormalParameters{Children: [FormalParameter{Name: Identifier"x", Type: IntegralType"int"}], Token: ['(' ')']}, Token: ['record']})"},
      {"@interface N { int a() default 1; int[] b() default {1}; int c(); }", "annotation_type_body", 0,
       R"(AnnotationTypeBody{Children: [AnnotationTypeElementDeclaration{Name: Identifier"a", Type: IntegralType"int", Value: DecimalIntegerLiteral"1", Token: ['(' ')' 'default' ';']} AnnotationTypeElementDeclaration{Name: Identifier"b", Type: ArrayType{Dimensions: Dimensions{Token: ['[' ']']}, Element: IntegralType"int"}, Value: ElementValueArrayInitializer{Children: [DecimalIntegerLiteral"1"], Token: ['{' '}']}, Token: ['(' ')' 'default' ';']} AnnotationTypeElementDeclaration{Name: Identifier"c", Type: IntegralType"int", Token: ['(' ')' ';']}], Token: ['{' '}']})"},
      {"interface I { int A = 1, B = 2; }", "constant_declaration", 0,
       R"(ConstantDeclaration{Declarator: [VariableDeclarator{Name: Identifier"A", Value: DecimalIntegerLiteral"1", Token: ['=']} VariableDeclarator{Name: Identifier"B", Value: DecimalIntegerLiteral"2", Token: ['=']}], Type: IntegralType"int", Token: [',' ';']})"},
      {"class A { static { } { } }", "class_body", 0,
       R"(ClassBody{Children: [StaticInitializer{Block: Block{Token: ['{' '}']}, Token: ['static']} Block{Token: ['{' '}']}], Token: ['{' '}']})"},
  });
}

// Array brackets after a name stay with what they follow: in "int a[] = {1}, b" just the
// declarator "a" has Dimensions, and in "int f()[]" the method has them, while Type stays "int" in
// both. The full type has to be put together from the two fields.
TEST(JavaGrammarShape, MembersParametersModifiersAndAnnotations) {
  // Empty parentheses matter: "@M" is a marker_annotation but "@M()" an annotation with an empty
  // argument list. An annotation after the type parameters, as in "<T> @N T f()", is a child of
  // the method and not part of Modifiers. A method with no body has a ";" token and no Body field.
  // A spread parameter has no Name or Type field; both are found in its Children, the name inside
  // a VariableDeclarator.
  ExpectShapes({
      {"class A { public static final int a[] = {1}, b; }", "field_declaration", 0,
       R"(FieldDeclaration{Declarator: [VariableDeclarator{Dimensions: Dimensions{Token: ['[' ']']}, Name: Identifier"a", Value: ArrayInitializer{Children: [DecimalIntegerLiteral"1"], Token: ['{' '}']}, Token: ['=']} VariableDeclarator{Name: Identifier"b"}], Type: IntegralType"int", Modifiers: Modifiers{Token: ['public' 'static' 'final']}, Token: [',' ';']})"},
      {"class A { @M public void f() {} }", "modifiers", 0,
       R"(Modifiers{Children: [MarkerAnnotation{Name: Identifier"M", Token: ['@']}], Token: ['public']})"},
      {"@M class A {}", "marker_annotation", 0,
       R"(MarkerAnnotation{Name: Identifier"M", Token: ['@']})"},
      {"@M() class A {}", "annotation", 0,
       R"(Annotation{Arguments: AnnotationArgumentList{Token: ['(' ')']}, Name: Identifier"M", Token: ['@']})"},
      {"@a.b.A(1) class A {}", "annotation", 0,
       R"(Annotation{Arguments: AnnotationArgumentList{Children: [DecimalIntegerLiteral"1"], Token: ['(' ')']}, Name: ScopedIdentifier{Name: Identifier"A", Scope: ScopedIdentifier{Name: Identifier"b", Scope: Identifier"a", Token: ['.']}, Token: ['.']}, Token: ['@']})"},
      {"@A(x = 1, y = {2, @B}) class C {}", "annotation_argument_list", 0,
       R"(AnnotationArgumentList{Children: [ElementValuePair{Key: Identifier"x", Value: DecimalIntegerLiteral"1", Token: ['=']} ElementValuePair{Key: Identifier"y", Value: ElementValueArrayInitializer{Children: [DecimalIntegerLiteral"2" MarkerAnnotation{Name: Identifier"B", Token: ['@']}], Token: ['{' ',' '}']}, Token: ['=']}], Token: ['(' ',' ')']})"},
      {"interface I { void f() throws A, B; }", "method_declaration", 0,
       R"(MethodDeclaration{Name: Identifier"f", Parameters: FormalParameters{Token: ['(' ')']}, Type: VoidType"void", Children: [Throws{Types: [TypeIdentifier"A" TypeIdentifier"B"], Token: ['throws' ',']}], Token: [';']})"},
      {"class A { int f()[] { return null; } }", "method_declaration", 0,
       R"(MethodDeclaration{Body: Block{Statements: [ReturnStatement{Expression: NullLiteral"null", Token: ['return' ';']}], Token: ['{' '}']}, Dimensions: Dimensions{Token: ['[' ']']}, Name: Identifier"f", Parameters: FormalParameters{Token: ['(' ')']}, Type: IntegralType"int"})"},
      {"class A { <T> @N T f() { return null; } }", "method_declaration", 0,
       R"(MethodDeclaration{Body: Block{Statements: [ReturnStatement{Expression: NullLiteral"null", Token: ['return' ';']}], Token: ['{' '}']}, Name: Identifier"f", Parameters: FormalParameters{Token: ['(' ')']}, Type: TypeIdentifier"T", TypeParameters: TypeParameters{TypeParameters_: [TypeParameter{Children: [TypeIdentifier"T"]}], Token: ['<' '>']}, Children: [MarkerAnnotation{Name: Identifier"N", Token: ['@']}]})"},
      {"class A { A() { this(1); } }", "constructor_body", 0,
       R"(ConstructorBody{Children: [ExplicitConstructorInvocation{Arguments: ArgumentList{Expressions: [DecimalIntegerLiteral"1"], Token: ['(' ')']}, Constructor: This"this", Token: [';']}], Token: ['{' '}']})"},
      {"class A { A() { outer.<T>super(); } }", "explicit_constructor_invocation", 0,
       R"(ExplicitConstructorInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Constructor: Super"super", Object: Identifier"outer", TypeArguments: TypeArguments{Children: [TypeIdentifier"T"], Token: ['<' '>']}, Token: ['.' ';']})"},
      {"class A { void f(Outer this, int... xs) {} }", "formal_parameters", 0,
       R"(FormalParameters{Children: [ReceiverParameter{Children: [TypeIdentifier"Outer" This"this"]} SpreadParameter{Children: [IntegralType"int" VariableDeclarator{Name: Identifier"xs"}], Token: ['...']}], Token: ['(' ',' ')']})"},
      {"class A { class I { I(Outer Outer.this) {} } }", "receiver_parameter", 0,
       R"(ReceiverParameter{Children: [TypeIdentifier"Outer" Identifier"Outer" This"this"], Token: ['.']})"},
      {"class A { A() { ; } }", "constructor_body", 0,
       R"(ConstructorBody{Children: [';'], Token: ['{' '}']})"},
      {"record R(int x) { public R { } }", "compact_constructor_declaration", 0,
       R"(CompactConstructorDeclaration{Body: Block{Token: ['{' '}']}, Name: Identifier"R", Modifiers: Modifiers{Token: ['public']}})"},
  });
}

// A lone ";" is a `Token` standing as a statement.
TEST(JavaGrammarShape, Statements) {
  // The semicolons of a "for" header can't be counted to find its parts. "for (;;)" has two, but
  // with "int i = 0, j = 0" the first one belongs to the LocalVariableDeclaration, which leaves
  // one; with the assignments "i = 0, j = 0" both are back on the loop. Init and Update are the
  // fields to read. Absent parts have no field: a bare "return;" has no Expression. A resource is
  // either a single child, as "r", or a Name, Type and Value, as "var s = g()".
  ExpectShapes({
      {"class A { void f() { for (;;) ; } }", "for_statement", 0,
       R"(ForStatement{Body: ';', Token: ['for' '(' ';' ';' ')']})"},
      {"class A { void f() { for (int i = 0, j = 0; ; i++, j++) ; } }", "for_statement", 0,
       R"(ForStatement{Body: ';', Init: [LocalVariableDeclaration{Declarator: [VariableDeclarator{Name: Identifier"i", Value: DecimalIntegerLiteral"0", Token: ['=']} VariableDeclarator{Name: Identifier"j", Value: DecimalIntegerLiteral"0", Token: ['=']}], Type: IntegralType"int", Token: [',' ';']}], Update: [UpdateExpression{Expression: Identifier"i", Token: ['++']} UpdateExpression{Expression: Identifier"j", Token: ['++']}], Token: ['for' '(' ';' ',' ')']})"},
      {"class A { void f() { for (i = 0, j = 0; ; ) ; } }", "for_statement", 0,
       R"(ForStatement{Body: ';', Init: [AssignmentExpression{Left: Identifier"i", Operator: '=', Right: DecimalIntegerLiteral"0"} AssignmentExpression{Left: Identifier"j", Operator: '=', Right: DecimalIntegerLiteral"0"}], Token: ['for' '(' ',' ';' ';' ')']})"},
      {"class A { void f() { { ; } { } } }", "block", 1,
       R"(Block{Statements: [';'], Token: ['{' '}']})"},
      {"class A { void f() { { ; } { } } }", "block", 2,
       R"(Block{Token: ['{' '}']})"},
      {"class A { void f() { l: ; } }", "labeled_statement", 0,
       R"(LabeledStatement{Children: [Identifier"l" ';'], Token: [':']})"},
      {"class A { void f() { try { } catch (final A | B e) { } } }", "catch_formal_parameter", 0,
       R"(CatchFormalParameter{Name: Identifier"e", Children: [Modifiers{Token: ['final']} CatchType{UnannotatedTypes: [TypeIdentifier"A" TypeIdentifier"B"], Token: ['|']}]})"},
      {"class A { void f() { try (r; var s = g()) { } finally { } } }", "try_with_resources_statement", 0,
       R"(TryWithResourcesStatement{Body: Block{Token: ['{' '}']}, Resources: ResourceSpecification{Resources: [Resource{Children: Identifier"r"} Resource{Name: Identifier"s", Type: TypeIdentifier"var", Value: MethodInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Name: Identifier"g"}, Token: ['=']}], Token: ['(' ';' ')']}, Children: [FinallyClause{Block: Block{Token: ['{' '}']}, Token: ['finally']}], Token: ['try']})"},
      {"class A { void f() { return; } }", "return_statement", 0,
       R"(ReturnStatement{Token: ['return' ';']})"},
      {"class A { void f() { assert a : b; } }", "assert_statement", 0,
       R"(AssertStatement{Expressions: [Identifier"a" Identifier"b"], Token: ['assert' ':' ';']})"},
      {"class A { void f() { if (a) b(); else c(); } }", "if_statement", 0,
       R"(IfStatement{Alternative: ExpressionStatement{Expression: MethodInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Name: Identifier"c"}, Token: [';']}, Condition: Condition{Expression: Identifier"a", Token: ['(' ')']}, Consequence: ExpressionStatement{Expression: MethodInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Name: Identifier"b"}, Token: [';']}, Token: ['if' 'else']})"},
      {"class A { void f() { int a, b[]; } }", "local_variable_declaration", 0,
       R"(LocalVariableDeclaration{Declarator: [VariableDeclarator{Name: Identifier"a"} VariableDeclarator{Dimensions: Dimensions{Token: ['[' ']']}, Name: Identifier"b"}], Type: IntegralType"int", Token: [',' ';']})"},
  });
}

// The operators of binary, unary and assignment expressions are in the Operator field, those of
// updates in Token. So "x++" and "++x" have the same shape, and it takes the source positions of
// operand and token to tell them apart.
TEST(JavaGrammarShape, Expressions) {
  // Both sides of "String::valueOf" are plain Identifiers, since syntax alone doesn't show that
  // "String" is a type, whereas "int[]::new" has a type child and "new" as a token. In "outer.new
  // Inner() {}" the qualifier and the anonymous body are both in Children. The variable of an
  // "instanceof" pattern is the Name of the expression, and its "final" is a token, not a
  // Modifiers record.
  ExpectShapes({
      {"class A { void f() { g(); } }", "argument_list", 0,
       R"(ArgumentList{Token: ['(' ')']})"},
      {"class A { void f() { a[i] = b; } }", "assignment_expression", 0,
       R"(AssignmentExpression{Left: ArrayAccess{Array: Identifier"a", Index: Identifier"i", Token: ['[' ']']}, Operator: '=', Right: Identifier"b"})"},
      {"class A { void f() { x++; ++x; } }", "update_expression", 0,
       R"(UpdateExpression{Expression: Identifier"x", Token: ['++']})"},
      {"class A { void f() { x++; ++x; } }", "update_expression", 1,
       R"(UpdateExpression{Expression: Identifier"x", Token: ['++']})"},
      {"class A { int[][] a = {1, {2, 3}}; }", "array_initializer", 0,
       R"(ArrayInitializer{Children: [DecimalIntegerLiteral"1" ArrayInitializer{Children: [DecimalIntegerLiteral"2" DecimalIntegerLiteral"3"], Token: ['{' ',' '}']}], Token: ['{' ',' '}']})"},
      {"class A { Object a = outer.new Inner() {}; }", "object_creation_expression", 0,
       R"(ObjectCreationExpression{Arguments: ArgumentList{Token: ['(' ')']}, Type: TypeIdentifier"Inner", Children: [Identifier"outer" ClassBody{Token: ['{' '}']}], Token: ['.' 'new']})"},
      {"class A { Object a = String::valueOf; Object b = int[]::new; }", "method_reference", 0,
       R"(MethodReference{Children: [Identifier"String" Identifier"valueOf"], Token: ['::']})"},
      {"class A { Object a = String::valueOf; Object b = int[]::new; }", "method_reference", 1,
       R"(MethodReference{Children: [ArrayType{Dimensions: Dimensions{Token: ['[' ']']}, Element: IntegralType"int"}], Token: ['::' 'new']})"},
      {"class A { int f() { return a ? b : c; } }", "ternary_expression", 0,
       R"(TernaryExpression{Alternative: Identifier"c", Condition: Identifier"a", Consequence: Identifier"b", Token: ['?' ':']})"},
      {"class A { boolean f() { return o instanceof String s && !(o instanceof final A a); } }", "binary_expression", 0,
       R"(BinaryExpression{Left: InstanceofExpression{Left: Identifier"o", Name: Identifier"s", Right: TypeIdentifier"String", Token: ['instanceof']}, Operator: '&&', Right: UnaryExpression{Operand: ParenthesizedExpression{Expression: InstanceofExpression{Left: Identifier"o", Name: Identifier"a", Right: TypeIdentifier"A", Token: ['instanceof' 'final']}, Token: ['(' ')']}, Operator: '!'}})"},
  });
}

// The providers of one "provides" directive are split: "with A, B, C" gives Children "A" and
// Provider "B", "C", and a lone provider leaves Provider out. Readers need both fields, Children
// first, to keep the written order.
TEST(JavaGrammarShape, ModulesSwitchesAndPatterns) {
  // "case 1: case 2: f();" makes two groups: the first holds just its label, and the shared body
  // is in the second. "case 1, 2 ->" is one rule with both values in one label, and a "default"
  // label has a token and no Children. A pattern directly under "case" is wrapped in a Pattern,
  // but a nested one such as "Q(int b, int c)" is a direct child of the enclosing body with no
  // Pattern around it.
  ExpectShapes({
      {"open module m {}", "module_declaration", 0,
       R"(ModuleDeclaration{Body: ModuleBody{Token: ['{' '}']}, Name: Identifier"m", Token: ['open' 'module']})"},
      {"module m {}", "module_declaration", 0,
       R"(ModuleDeclaration{Body: ModuleBody{Token: ['{' '}']}, Name: Identifier"m", Token: ['module']})"},
      {"@A @B(1) module m {}", "module_declaration", 0,
       R"(ModuleDeclaration{Body: ModuleBody{Token: ['{' '}']}, Name: Identifier"m", Children: [MarkerAnnotation{Name: Identifier"A", Token: ['@']} Annotation{Arguments: AnnotationArgumentList{Children: [DecimalIntegerLiteral"1"], Token: ['(' ')']}, Name: Identifier"B", Token: ['@']}], Token: ['module']})"},
      {"module m { requires transitive static a.b; }", "requires_module_directive", 0,
       R"(RequiresModuleDirective{Modifiers: [RequiresModifier"transitive" RequiresModifier"static"], Module: ScopedIdentifier{Name: Identifier"b", Scope: Identifier"a", Token: ['.']}, Token: ['requires' ';']})"},
      {"module m { exports p to a, b; exports q; opens r to c; }", "module_body", 0,
       R"(ModuleBody{ModuleDirectives: [ExportsModuleDirective{Modules: [Identifier"a" Identifier"b"], Package: Identifier"p", Token: ['exports' 'to' ',' ';']} ExportsModuleDirective{Package: Identifier"q", Token: ['exports' ';']} OpensModuleDirective{Modules: [Identifier"c"], Package: Identifier"r", Token: ['opens' 'to' ';']}], Token: ['{' '}']})"},
      {"module m { provides S with A, B, C; provides T with D; }", "module_body", 0,
       R"(ModuleBody{ModuleDirectives: [ProvidesModuleDirective{Provided: Identifier"S", Provider: [Identifier"B" Identifier"C"], Children: Identifier"A", Token: ['provides' 'with' ',' ',' ';']} ProvidesModuleDirective{Provided: Identifier"T", Children: Identifier"D", Token: ['provides' 'with' ';']}], Token: ['{' '}']})"},
      {"class A { void f() { switch (x) { case 1: case 2: f(); ; } } }", "switch_block_statement_group", 0,
       R"(SwitchBlockStatementGroup{Children: [SwitchLabel{Children: [DecimalIntegerLiteral"1"], Token: ['case']}], Token: [':']})"},
      {"class A { void f() { switch (x) { case 1: case 2: f(); ; } } }", "switch_block_statement_group", 1,
       R"(SwitchBlockStatementGroup{Children: [SwitchLabel{Children: [DecimalIntegerLiteral"2"], Token: ['case']} ExpressionStatement{Expression: MethodInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Name: Identifier"f"}, Token: [';']} ';'], Token: [':']})"},
      {"class A { void f() { switch (x) { case 1, 2 -> f(); default -> {} } } }", "switch_block", 0,
       R"(SwitchBlock{Children: [SwitchRule{Children: [SwitchLabel{Children: [DecimalIntegerLiteral"1" DecimalIntegerLiteral"2"], Token: ['case' ',']} ExpressionStatement{Expression: MethodInvocation{Arguments: ArgumentList{Token: ['(' ')']}, Name: Identifier"f"}, Token: [';']}], Token: ['->']} SwitchRule{Children: [SwitchLabel{Token: ['default']} Block{Token: ['{' '}']}], Token: ['->']}], Token: ['{' '}']})"},
      {"class A { int f() { return switch (o) { case String s -> 1; default -> 0; }; } }", "switch_label", 0,
       R"(SwitchLabel{Children: [Pattern{Children: TypePattern{Children: [TypeIdentifier"String" Identifier"s"]}}], Token: ['case']})"},
      {"class A { int f() { return switch (o) { case R(int a, Q(int b, int c)) -> 1; default -> 0; }; } }", "switch_label", 0,
       R"(SwitchLabel{Children: [Pattern{Children: RecordPattern{Children: [Identifier"R" RecordPatternBody{Children: [RecordPatternComponent{Children: [IntegralType"int" Identifier"a"]} RecordPattern{Children: [Identifier"Q" RecordPatternBody{Children: [RecordPatternComponent{Children: [IntegralType"int" Identifier"b"]} RecordPatternComponent{Children: [IntegralType"int" Identifier"c"]}], Token: ['(' ',' ')']}]}], Token: ['(' ',' ')']}]}}], Token: ['case']})"},
  });
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
