// The token sequences of the node kinds, printed one fragment at a time.

#include <gtest/gtest.h>

#include <functional>

#include "language/java/ast/printer_formats.h"
#include "language/java/ast/printer_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// Where the javac batch puts a fragment: nowhere (not Java on its own), in a method
// body, or among the members of a class.
enum class Place { None, Body, Member };

// One row of the table that TokenSequences compares with exact text and PrintedFragmentSources
// turns into Java classes. A row has to hold for both uses: the printer must produce `want`, and
// unless `place` is None that same text must make sense to javac once it is put into `wrap` and
// the generated class.
struct FragmentCase {
  const char* name;
  // A function rather than a finished tree, because printing can change the tree: a qualified
  // creation has its type name shortened in place. Each use calls it again, so the two users of
  // the table don't see each other's changes.
  std::function<Ref<Node>()> build;
  // The level the printer starts at, one tab per level. With 2, the mixed switch begins with two
  // tabs and the statements of its group stand at three.
  int64_t indentation;
  // The whole text compared character by character, trailing line breaks included. Some kinds end
  // their own line and some don't: `throw` wants "\n" at the end, `assert` wants none.
  std::string want;
  // None keeps a row out of the generated sources while its text is still compared. Use it for
  // text that Java rejects or that the generated class can't give a meaning, such as "Frag.this",
  // since those classes are called Frag0, Frag1 and so on.
  Place place;
  // The fragment's surroundings in its place; "$" stands for the fragment.
  std::string wrap = "$";
};

// T is named at the call so that references to different derived nodes convert to one element
// type. The result is a present list even when `items` is empty; an absent list has to be written
// as std::nullopt, and the printer treats the two differently in places.
template <class T>
List<Ref<T>> L(std::initializer_list<Ref<T>> items) {
  return std::vector<Ref<T>>(items);
}

// `origin` tells where the brackets were written, behind the type or behind a variable's name.
// Left empty, it stands for a generated type with no recorded place: alone it prints as `int[]`,
// but on a later declarator whose first one is plain `int` the brackets go behind the name.
Ref<ArrayType> Array(Ref<Type> component, std::string_view origin = "") {
  auto a = MakeNode<ArrayType>();
  a->ComponentType = std::move(component);
  a->Origin = std::string(origin);
  return a;
}

Ref<FieldDeclaration> Field(std::vector<Ref<VariableDeclarator>> variables) {
  auto f = MakeNode<FieldDeclaration>();
  f->Variables = std::move(variables);
  return f;
}

Ref<StringLiteralExpr> Str(std::string v) { return MakeNode<StringLiteralExpr>(std::move(v)); }

// Absent `labels` print as `default`. `type` selects the form, arrow or colon, and is stored
// unchecked, which the crash test relies on when it passes "case".
Ref<SwitchEntry> Entry(std::string_view type, List<Ref<Expression>> labels, std::vector<Ref<Statement>> statements) {
  auto e = MakeNode<SwitchEntry>();
  e->Type = std::string(type);
  e->Labels = std::move(labels);
  e->Statements = std::move(statements);
  return e;
}

// The UnknownType prints as nothing, so only the name appears, as in `(a, b) -> a + b`.
Ref<Parameter> Untyped(std::string name) { return Param(MakeNode<UnknownType>(), std::move(name)); }

// An empty vector leaves Parameters absent instead of storing an empty list. `enclosed` alone
// decides on the parentheses: one parameter without it gives `x -> x`, no parameters with it give
// `() ->`. The body must be an expression statement or a block; a return statement there makes the
// printer crash.
Ref<LambdaExpr> Lambda(std::vector<Ref<Parameter>> params, bool enclosed, Ref<Statement> body) {
  auto l = MakeNode<LambdaExpr>();
  if (!params.empty()) l->Parameters = std::move(params);
  l->IsEnclosingParameters = enclosed;
  l->Body = std::move(body);
  return l;
}

// The node takes both operands before the operator, so the arguments are reordered here to read as
// in the source.
Ref<BinaryExpr> Binary(Ref<Expression> left, std::string_view op, Ref<Expression> right) {
  return MakeNode<BinaryExpr>(std::move(left), std::move(right), BinaryExprOperator(op));
}

// The operator also settles the side it is written on: the post increment of `i` gives `i++`, the
// pre decrement gives `--i`.
Ref<UnaryExpr> Unary(std::string_view op, Ref<Expression> e) {
  return MakeNode<UnaryExpr>(std::move(e), UnaryExprOperator(op));
}

// This is an expression, which is how it can serve as a `for` initializer, a for-each variable or
// a try resource. To stand as a statement with its semicolon it must be wrapped in Stmt.
Ref<VariableDeclarationExpr> Local(std::vector<Ref<VariableDeclarator>> variables) {
  auto v = MakeNode<VariableDeclarationExpr>();
  v->Variables = std::move(variables);
  return v;
}

// The default of no body and an empty body differ: std::nullopt ends at `new Object()`, while a
// present empty list prints `new Object() {}`, an anonymous class. Constructor arguments stay
// unset and print as `()`; a case that needs some sets them on the result.
Ref<ObjectCreationExpr> New(std::string type, List<Ref<BodyDeclaration>> body = std::nullopt) {
  auto o = MakeNode<ObjectCreationExpr>();
  o->Type = ClassType(std::move(type));
  o->AnonymousClassBody = std::move(body);
  return o;
}

// No catches leaves the list absent, and a null `finally` prints no clause. For the text to be
// Java, a try without resources needs at least one of the two.
Ref<TryStmt> Try(Ref<BlockStmt> block, std::vector<Ref<CatchClause>> catches, Ref<BlockStmt> finally) {
  auto t = MakeNode<TryStmt>();
  t->TryBlock = std::move(block);
  if (!catches.empty()) t->CatchClauses = std::move(catches);
  t->FinallyBlock = std::move(finally);
  return t;
}

Ref<Name> NameOf(std::string id) { return MakeNode<Name>(nullptr, std::move(id)); }

// The body is a block even without statements and then prints as `{}`. For a method that ends in a
// semicolon, call Method with a null body instead.
Ref<MethodDeclaration> VoidMethod(std::string name, std::vector<Ref<Statement>> statements = {}) {
  return Method(std::nullopt, MakeNode<VoidType>(), std::move(name), Block(std::move(statements)));
}

Ref<TypeParameter> TypeParam(std::string name, List<Ref<ClassOrInterfaceType>> bounds = std::nullopt) {
  auto t = MakeNode<TypeParameter>();
  t->Name = Id(std::move(name));
  t->TypeBound = std::move(bounds);
  return t;
}

// The argument list is present even when empty, and this is what makes the diamond: no arguments
// give `java.util.ArrayList<>`, whereas plain ClassType gives the bare name.
Ref<ClassOrInterfaceType> Generic(std::string name, std::vector<Ref<Type>> arguments) {
  auto t = ClassType(std::move(name));
  t->TypeArguments = std::move(arguments);
  return t;
}

// Pass one bound and null for the other. The unbounded `?` is built in the table directly, without
// this helper.
Ref<WildcardType> Wildcard(Ref<ReferenceType> extends, Ref<ReferenceType> super) {
  auto w = MakeNode<WildcardType>();
  w->ExtendedType = std::move(extends);
  w->SuperType = std::move(super);
  return w;
}

// `arr` is not arbitrary: the generated classes declare an int array of that name, so the loop
// compiles with an int variable.
Ref<ForEachStmt> ForEach(Ref<Statement> body) {
  auto f = MakeNode<ForEachStmt>();
  f->Variable = Local({Declarator(Int(), "v")});
  f->Iterable = Var("arr");
  f->Body = std::move(body);
  return f;
}

// A null `otherwise` gives no else part. Passing another ShortIf there gives `else if` on one line
// rather than a nested, indented if.
Ref<Statement> ShortIf(Ref<Statement> then, Ref<Statement> otherwise) {
  return MakeNode<IfStmt>(Var("flag"), std::move(then), std::move(otherwise));
}

// `type` may be a UnionType as well as a single class, which gives the multi-catch form.
Ref<CatchClause> Catch(Ref<Type> type) { return MakeNode<CatchClause>(Param(std::move(type), "e"), Block()); }

// Built once on first use and kept behind a pointer that is not deleted, so no destructor runs at
// program exit. The order of rows decides the numbers of the generated classes; the names only
// label failures and head the generated sources.
const std::vector<FragmentCase>& Cases() {
  static const auto* cases = new std::vector<FragmentCase>{
      // Units, names and declarations.
      {"import without name", [] { return MakeNode<ImportDeclaration>(); }, 0, "\n", Place::None},
      {"enum with constants",
       [] {
         auto e = MakeNode<EnumDeclaration>();
         e->Name = Id("E");
         // The two absent lists around the arguments mean no parentheses and no class body. The
         // separator and the closing semicolon both come from the enum, so a constant printed on
         // its own ends without either, as in `A(1, 2)`.
         e->Entries = L<EnumConstantDeclaration>({MakeNode<EnumConstantDeclaration>(std::nullopt, Id("A"), std::nullopt, std::nullopt),
                                                 MakeNode<EnumConstantDeclaration>(std::nullopt, Id("B"), std::nullopt, std::nullopt)});
         return e;
       },
       0, "enum E {\n\tA,\n\tB;\n}\n", Place::Member},
      {"enum without constants with a method",
       [] {
         auto e = MakeNode<EnumDeclaration>();
         e->Name = Id("E");
         // Entries stays absent. Java still demands a semicolon between the constants and the
         // members, so with no constants it stands directly behind the brace.
         e->Members = L<BodyDeclaration>({VoidMethod("m")});
         return e;
       },
       0, "enum E {;\n\n\tvoid m() {}\n}\n", Place::Member},
      {"enum constant with a class body",
       [] {
         auto c = MakeNode<EnumConstantDeclaration>(std::nullopt, Id("A"), std::nullopt, std::nullopt);
         // Two members are needed to show the layout: the first follows the brace on the same
         // line, and only the second begins a line of its own, one level in.
         c->ClassBody = L<BodyDeclaration>({VoidMethod("m"), VoidMethod("n")});
         return c;
       },
       0, "A {void m() {}\n\tvoid n() {}\n}", Place::Member, "enum EC {\n$\n}"},
      {"enum constant with arguments",
       [] { return MakeNode<EnumConstantDeclaration>(std::nullopt, Id("A"), L<Expression>({IntLit("1"), IntLit("2")}), std::nullopt); },
       0, "A(1, 2)", Place::Member, "enum EA {\n$;\nEA(int p, int q) {}\n}"},
      {"record without components",
       [] {
         auto r = MakeNode<RecordDeclaration>();
         // Parameters is left absent, yet the parentheses must appear, because a Java record
         // header isn't valid without them.
         r->Name = Id("R");
         return r;
       },
       0, "record R() {}\n", Place::Member},
      {"record with components",
       [] {
         auto r = MakeNode<RecordDeclaration>();
         r->Name = Id("R");
         r->Parameters = L<Parameter>({Param(Int(), "a"), Param(Int(), "b")});
         return r;
       },
       0, "record R(int a, int b) {}\n", Place::Member},
      {"field with two declarators", [] { return Field({Declarator(Int(), "a", IntLit("1")), Declarator(Int(), "b")}); }, 0,
       "int a = 1, b;\n", Place::Member, "static class FA {\n$\n}"},
      {"field declarators keep their own brackets",
       [] { return Field({Declarator(Int(), "a"), Declarator(Array(Int(), ArrayTypeOriginName), "b")}); }, 0,
       "int a, b[];\n", Place::Member, "static class FB {\n$\n}"},
      {"field with array type and more brackets behind a name",
       [] {
         // The shared type is the first declarator's `int[]`. The second has two array levels, of
         // which one is already in that shared type, so 2 - 1 = 1 pair remains behind its name:
         // `int[] c, d[]`.
         return Field({Declarator(Array(Int(), ArrayTypeOriginType), "c"),
                       Declarator(Array(Array(Int(), ArrayTypeOriginType), ArrayTypeOriginName), "d")});
       },
       0, "int[] c, d[];\n", Place::Member, "static class FC {\n$\n}"},
      {"generated declarators of different array depth",
       [] { return Field({Declarator(Int(), "e"), Declarator(Array(Int()), "f")}); }, 0, "int e, f[];\n", Place::Member,
       "static class FD {\n$\n}"},
      {"abstract method prints no body",
       [] { return Method(Modifiers({"abstract"}), MakeNode<VoidType>(), "m", Block({Stmt(Call(nullptr, "foo"))})); }, 0,
       "abstract void m();\n", Place::Member, "abstract static class Abs {\n$\n}"},
      {"method without body", [] { return Method(std::nullopt, MakeNode<VoidType>(), "m", nullptr); }, 0, "void m();\n",
       Place::Member, "interface I {\n$\n}"},
      {"annotated method", [] {
         auto m = VoidMethod("m");
         // On a method each annotation ends its line. The next case puts one on a parameter, where
         // it must stay on the line and be followed by a space.
         m->Annotations = L<AnnotationExpr>({MakeNode<MarkerAnnotationExpr>(Dotted("Deprecated")),
                                             MakeNode<SingleMemberAnnotationExpr>(Dotted("SuppressWarnings"), Str("x"))});
         return m;
       },
       0, "@Deprecated\n@SuppressWarnings(\"x\")\nvoid m() {}\n", Place::Member},
      {"normal annotation on a parameter", [] {
         auto p = Param(Int(), "p");
         auto pair = MakeNode<MemberValuePair>(Id("value"), Str("y"));
         p->Annotations = L<AnnotationExpr>({MakeNode<NormalAnnotationExpr>(Dotted("SuppressWarnings"), L<MemberValuePair>({pair}))});
         auto m = VoidMethod("m");
         m->Parameters = L<Parameter>({p});
         return m;
       },
       0, "void m(@SuppressWarnings(value = \"y\") int p) {}\n", Place::Member},
      {"generic method", [] {
         auto m = Method(std::nullopt, ClassType("T"), "id", Block({Return(Var("t"))}));
         m->TypeParameters = L<TypeParameter>({TypeParam("T")});
         m->Parameters = L<Parameter>({Param(ClassType("T"), "t")});
         return m;
       },
       0, "<T> T id(T t) {\n\treturn t;\n}\n", Place::Member},
      {"bounds and wildcards", [] {
         auto m = VoidMethod("cmp");
         // Several bounds are joined by `&`, not by a comma, which in Java would begin the next
         // type parameter.
         m->TypeParameters = L<TypeParameter>({TypeParam("T", L<ClassOrInterfaceType>({Generic("Comparable", {ClassType("T")}), ClassType("Runnable")}))});
         m->Parameters = L<Parameter>({Param(Generic("java.util.List", {Wildcard(ClassType("T"), nullptr)}), "l"),
                                       Param(Generic("java.util.List", {Wildcard(nullptr, ClassType("T"))}), "m"),
                                       Param(Generic("java.util.List", {MakeNode<WildcardType>()}), "n")});
         return m;
       },
       0, "<T extends Comparable<T> & Runnable> void cmp(java.util.List<? extends T> l, java.util.List<? super T> m, java.util.List<?> n) {}\n",
       Place::Member},
      {"arrays and varargs", [] {
         auto rest = Param(ClassType("String"), "rest");
         // The dots come from this flag, while the type stays the element type String. Making the
         // type an array as well would describe an array of arrays.
         rest->IsVarArgs = true;
         auto m = VoidMethod("arrays");
         m->Parameters = L<Parameter>({Param(Array(Int()), "v"), rest});
         return m;
       },
       0, "void arrays(int[] v, String... rest) {}\n", Place::Member},
      {"throws clause", [] {
         auto m = VoidMethod("t");
         m->ThrownExceptions = L<ReferenceType>({ClassType("Exception"), ClassType("RuntimeException")});
         return m;
       },
       0, "void t() throws Exception, RuntimeException {}\n", Place::Member},
      {"empty throws list writes no clause", [] {
         auto m = VoidMethod("u");
         // Makes the list present but empty. Joining no elements writes nothing, so what this case
         // checks is that the keyword `throws` is held back too.
         m->ThrownExceptions.emplace();
         return m;
       },
       0, "void u() {}\n", Place::Member},
      {"constructor", [] {
         auto c = MakeNode<ConstructorDeclaration>();
         c->Name = Id("K");
         c->ThrownExceptions = L<ReferenceType>({ClassType("Exception")});
         // The call goes into the block as a statement in its own right, not wrapped in Stmt, and
         // it writes no line break after its semicolon; hence the brace directly behind
         // `this(1);`. The surrounding class declares `K(int v)`, without which javac would find
         // no constructor to call.
         auto call = MakeNode<ExplicitConstructorInvocationStmt>();
         call->IsThis = true;
         call->Arguments = L<Expression>({IntLit("1")});
         c->Body = Block({call});
         return c;
       },
       0, "K() throws Exception {\n\tthis(1);}\n", Place::Member, "static class K {\nK(int v) {}\n$\n}"},
      {"static initializer",
       [] { return MakeNode<InitializerDeclaration>(true, Block({Stmt(Call(nullptr, "foo"))})); }, 0,
       "static {\n\tfoo();\n}\n", Place::Member},
      {"interface with extends", [] {
         auto c = Class(std::nullopt, "J", {});
         c->IsInterface = true;
         c->ExtendedTypes = L<ClassOrInterfaceType>({ClassType("Runnable")});
         return c;
       },
       0, "interface J extends Runnable {}\n", Place::Member},
      {"class with type parameters, extends and implements", [] {
         auto run = VoidMethod("run");
         // Needed for javac: the class implements Runnable, and a method that implements an
         // interface method must be public.
         run->Modifiers = Modifiers({"public"});
         auto c = Class(Modifiers({"static"}), "G", {run});
         c->TypeParameters = L<TypeParameter>({TypeParam("T")});
         c->ExtendedTypes = L<ClassOrInterfaceType>({ClassType("Object")});
         c->ImplementedTypes = L<ClassOrInterfaceType>({ClassType("Runnable"), ClassType("Cloneable")});
         return c;
       },
       0, "static class G<T> extends Object implements Runnable, Cloneable {\n\tpublic void run() {}\n}\n", Place::Member},
      {"annotation declaration", [] {
         auto a = MakeNode<AnnotationDeclaration>();
         a->Name = Id("Ann");
         auto member = MakeNode<AnnotationMemberDeclaration>();
         member->Type = Int();
         member->Name = Id("v");
         member->DefaultValue = IntLit("1");
         a->Members = L<BodyDeclaration>({member});
         return a;
       },
       0, "@interface Ann {\n\tint v() default 1;\n}\n", Place::Member},

      // Types.
      {"class type with a present but empty argument list", [] { return Generic("java.util.ArrayList", {}); }, 0,
       "java.util.ArrayList<>", Place::Body, "java.util.List<String> l = new $();"},
      {"class type without an argument list", [] { return ClassType("java.util.List"); }, 0, "java.util.List",
       Place::Body, "$ l = null;"},
      {"scoped class type", [] {
         auto t = ClassType("Entry");
         // The scope is printed in front with a dot, so the text equals that of one dotted name
         // even though the tree holds two class types.
         t->Scope = ClassType("java.util.Map");
         return t;
       },
       0, "java.util.Map.Entry", Place::Body, "$ me = null;"},

      // Statements.
      {"switch with both entry forms",
       [] {
         auto s = MakeNode<SwitchStmt>();
         s->Selector = Var("x");
         // An arrow entry and a colon entry in one switch are not valid Java, so this row stays
         // out of the javac batch. It shows that entries stand at the level of the switch itself
         // and only the statements of a group go one level deeper.
         s->Entries = L<SwitchEntry>({Entry(SwitchEntryTypeExpression, L<Expression>({IntLit("1")}), {Stmt(Call(nullptr, "foo"))}),
                                      Entry(SwitchEntryTypeStatementGroup, std::nullopt, {Return(Var("x"))})});
         return s;
       },
       2, "\t\tswitch (x) {\n\t\tcase 1 -> foo();\n\t\tdefault:\n\t\t\treturn x;\n\t\t}", Place::None},
      {"switch with arrows",
       [] {
         auto s = MakeNode<SwitchStmt>();
         s->Selector = Var("x");
         s->Entries = L<SwitchEntry>({Entry(SwitchEntryTypeExpression, L<Expression>({IntLit("1"), IntLit("2")}), {Stmt(Call(nullptr, "foo"))}),
                                      Entry(SwitchEntryTypeThrowsStatement, std::nullopt, {MakeNode<ThrowStmt>(New("RuntimeException"))})});
         return s;
       },
       0, "switch (x) {\ncase 1, 2 -> foo();\ndefault -> throw new RuntimeException();\n}", Place::Body},
      {"switch with statement groups",
       [] {
         auto s = MakeNode<SwitchStmt>();
         s->Selector = Var("x");
         // A break statement doesn't end its line, so the next entry's `default:` follows `break;`
         // directly. An expression statement such as `foo();` does end it.
         s->Entries = L<SwitchEntry>({Entry(SwitchEntryTypeStatementGroup, L<Expression>({IntLit("1")}),
                                            {Stmt(Call(nullptr, "foo")), MakeNode<BreakStmt>()}),
                                      Entry(SwitchEntryTypeStatementGroup, std::nullopt, {Return(Var("x"))})});
         return s;
       },
       0, "switch (x) {\ncase 1:\n\tfoo();\n\tbreak;default:\n\treturn x;\n}", Place::Body},
      {"switch expression with yield",
       [] {
         auto s = MakeNode<SwitchExpr>();
         s->Selector = Var("x");
         // An arrow entry of a switch expression holds its value as an expression statement, which
         // supplies the semicolon in `case 1 -> 2;`. The block entry has to hand its value over
         // with yield.
         s->Entries = L<SwitchEntry>({Entry(SwitchEntryTypeExpression, L<Expression>({IntLit("1")}), {Stmt(IntLit("2"))}),
                                      Entry(SwitchEntryTypeBlock, std::nullopt, {Block({MakeNode<YieldStmt>(IntLit("3"))})})});
         return s;
       },
       0, "switch (x) {\ncase 1 -> 2;\ndefault -> {\n\tyield 3;\n}\n}", Place::Body, "int y = $;"},
      {"if and else blocks", [] { return ShortIf(Block({Stmt(Call(nullptr, "foo"))}), Block({Stmt(Call(nullptr, "bar"))})); },
       0, "if (flag) {\n\tfoo();\n} else {\n\tbar();\n}\n", Place::Body},
      {"if and else without blocks", [] { return ShortIf(Stmt(Call(nullptr, "foo")), Stmt(Call(nullptr, "bar"))); }, 0,
       "if (flag)\n\tfoo();\nelse\n\tbar();\n", Place::Body},
      {"else if", [] {
         return ShortIf(Block({Stmt(Call(nullptr, "foo"))}), ShortIf(Block({Stmt(Call(nullptr, "bar"))}), nullptr));
       },
       0, "if (flag) {\n\tfoo();\n} else if (flag) {\n\tbar();\n}\n", Place::Body},
      {"try with catch and finally", [] { return Try(Block(), {Catch(ClassType("Exception"))}, Block()); }, 0,
       "try {\n} catch (Exception e) {\n} finally {\n}\n", Place::Body},
      {"try with resources and a union type", [] {
         auto u = MakeNode<UnionType>();
         u->Elements = L<ReferenceType>({ClassType("IllegalStateException"), ClassType("IllegalArgumentException")});
         auto t = Try(Block({Stmt(Call(Var("r"), "close"))}), {Catch(u)}, nullptr);
         auto resource = Local({Declarator(MakeNode<VarType>(), "r", New("java.io.StringReader"))});
         // New takes no constructor arguments, so the creation is fetched back out of the
         // declarator to add one. The cast holds because the initializer two lines up was built by
         // New. StringReader has no constructor without arguments, so the javac batch depends on
         // this.
         auto* creation = static_cast<ObjectCreationExpr*>((*resource->Variables)[0]->Initializer.get());
         creation->Arguments = L<Expression>({Var("s")});
         t->Resources = L<Expression>({resource});
         return t;
       },
       0, "try (var r = new java.io.StringReader(s)) {\n\tr.close();\n} catch (IllegalStateException | IllegalArgumentException e) {\n}\n",
       Place::Body},
      {"for with a statement body", [] {
         auto f = MakeNode<ForStmt>();
         f->Initialization = L<Expression>({Local({Declarator(Int(), "k", IntLit("0"))})});
         f->Compare = Binary(Var("k"), "<", IntLit("3"));
         f->Update = L<Expression>({Unary(UnaryExprOperatorPostIncrement, Var("k"))});
         f->Body = Stmt(Call(nullptr, "foo"));
         return f;
       },
       0, "for (int k = 0; k < 3; k++)\n\tfoo();\n", Place::Body},
      {"for-each with a block", [] { return ForEach(Block({Stmt(Call(nullptr, "foo"))})); }, 0,
       "for (int v : arr) {\n\tfoo();\n}\n", Place::Body},
      {"for-each with continue", [] { return ForEach(MakeNode<ContinueStmt>()); }, 0, "for (int v : arr)\n\tcontinue;",
       Place::Body},
      {"while without a block", [] { return MakeNode<WhileStmt>(Var("flag"), Stmt(Call(nullptr, "foo"))); }, 0,
       "while (flag)foo();\n", Place::Body},
      {"do with a block", [] { return MakeNode<DoStmt>(Block({Stmt(Call(nullptr, "foo"))}), Var("flag")); }, 0,
       "do {\n\tfoo();\n} while (flag);", Place::Body},
      {"do with an expression statement", [] { return MakeNode<DoStmt>(Stmt(Call(nullptr, "foo")), Var("flag")); }, 0,
       "do foo(); while (flag);", Place::Body},
      {"labeled loop", [] {
         auto f = MakeNode<ForStmt>();
         // With initialization, condition and update all unset, the header prints as `for (; ; )`.
         // A label is written one level to the left of its statement: starting at level 2,
         // `outer:` gets one tab and the loop two. The same step from level 0 is what the crash
         // test provokes.
         f->Body = Block({MakeNode<BreakStmt>(Id("outer"))});
         return MakeNode<LabeledStmt>(Id("outer"), f);
       },
       2, "\touter:\n\t\tfor (; ; ) {\n\t\t\tbreak outer;}\n", Place::Body},
      {"assert with message", [] { return MakeNode<AssertStmt>(Var("flag"), Str("m")); }, 0, "assert flag : \"m\";",
       Place::Body},
      {"synchronized", [] { return MakeNode<SynchronizedStmt>(Var("o"), Block({Stmt(Call(nullptr, "foo"))})); }, 0,
       "synchronized (o) {\n\tfoo();\n}\n", Place::Body},
      {"throw", [] { return MakeNode<ThrowStmt>(New("RuntimeException")); }, 0, "throw new RuntimeException();\n",
       Place::Body},
      {"return without value", [] { return Return(nullptr); }, 0, "return;\n", Place::None},
      {"empty statement", [] { return MakeNode<EmptyStmt>(); }, 0, ";", Place::Body},
      {"local class", [] { return MakeNode<LocalClassDeclarationStmt>(Class(std::nullopt, "Loc", {})); }, 0,
       "class Loc {}\n", Place::Body},
      {"local variables keep their own brackets", [] {
         return Stmt(Local({Declarator(Int(), "a", IntLit("1")),
                            Declarator(Array(Int(), ArrayTypeOriginName), "b", MakeNode<ArrayInitializerExpr>())}));
       },
       0, "int a = 1, b[] = {};\n", Place::Body},
      {"var", [] { return Stmt(Local({Declarator(MakeNode<VarType>(), "w", IntLit("1"))})); }, 0, "var w = 1;\n",
       Place::Body},
      {"empty line behind a line comment and behind a statement",
       [] {
         // The two empty lines behave differently. A line comment has already ended its line, so
         // the one behind it adds nothing, while the one behind `foo();` leaves a visible blank
         // line.
         return Block({MakeNode<LineComment>("c"), EmptyLineStatement(), Stmt(Call(nullptr, "foo")), EmptyLineStatement(),
                       Stmt(Call(nullptr, "bar"))});
       },
       0, "{\n\t//c\n\tfoo();\n\n\tbar();\n}\n", Place::Body},
      // Nothing is ever written behind a line comment on its line.
      {"line comment closing a block", [] { return Block({Stmt(Call(nullptr, "foo")), MakeNode<LineComment>("c")}); }, 0,
       "{\n\tfoo();\n\t//c\n}\n", Place::Body},
      {"line comment before a statement", [] { return Block({MakeNode<LineComment>("c"), Stmt(Call(nullptr, "foo"))}); },
       0, "{\n\t//c\n\tfoo();\n}\n", Place::Body},
      {"line comment attached inside a statement", [] {
         auto call = Call(nullptr, "foo");
         // The comment hangs on the call, inside the statement, so the semicolon is still to come
         // when it is printed. It must move to the next line, or it would become part of the
         // comment.
         call->Comment = MakeNode<LineComment>("c");
         return Stmt(call);
       },
       1, "\tfoo() //c\n\t;\n", Place::Body},

      // Expressions.
      {"lambda with enclosed parameters", [] {
         return Lambda({Untyped("a"), Untyped("b")}, true, Stmt(Binary(Var("a"), "+", Var("b"))));
       },
       0, "(a, b) -> a + b", Place::Body, "java.util.function.IntBinaryOperator op = $;"},
      {"lambda with one parameter", [] { return Lambda({Untyped("x")}, false, Stmt(Var("x"))); }, 0, "x -> x", Place::Body,
       "java.util.function.IntUnaryOperator op = $;"},
      {"lambda with a block", [] { return Lambda({Untyped("x")}, false, Block({Return(Var("x"))})); }, 0,
       "x -> {\n\treturn x;\n}\n", Place::Body, "java.util.function.IntUnaryOperator op = $;"},
      {"decorated method call", [] {
         auto c = Call(Var("builder"), "a");
         // The break is taken before the dot, not between the dot and the name it is attached to.
         // The tab in Start is added to the current indentation: two levels plus one tab put
         // `.a()` behind three tabs.
         c->Name->NodeDecorations()->Before = SpacingLineBreak;
         c->Name->NodeDecorations()->Start = {"\t"};
         return c;
       },
       2, "\t\tbuilder\n\t\t\t.a()", Place::Body, "$;"},
      {"method call with an empty type argument list", [] {
         auto c = Call(nullptr, "foo");
         // For a call, an empty list prints like an absent one, because Java has no diamond here.
         // Compare the class type above, where the empty list gives `<>`.
         c->TypeArguments.emplace();
         return c;
       },
       0, "foo()", Place::Body, "$;"},
      {"method call with type arguments", [] {
         auto c = Call(Var("java.util.Collections"), "emptyList");
         c->TypeArguments = L<Type>({ClassType("String")});
         return c;
       },
       0, "java.util.Collections.<String>emptyList()", Place::Body, "Object el = $;"},
      {"method call on a cast", [] {
         // The tree holds no EnclosedExpr; the printer adds the outer parentheses itself. Without
         // them the text would read `(String) o.length()`, which casts the result of the call
         // instead of `o`.
         return Call(MakeNode<CastExpr>(ClassType("String"), Var("o")), "length");
       },
       0, "((String) o).length()", Place::Body, "$;"},
      {"field access on a cast", [] {
         return MakeNode<FieldAccessExpr>(MakeNode<CastExpr>(Array(Int()), Var("o")), std::nullopt, Id("length"));
       },
       0, "((int[]) o).length", Place::Body, "Object fl = $;"},
      {"post increment", [] { return Unary(UnaryExprOperatorPostIncrement, Var("i")); }, 0, "i++", Place::Body,
       "Object u = $;"},
      {"pre decrement", [] { return Unary(UnaryExprOperatorPreDecrement, Var("i")); }, 0, "--i", Place::Body,
       "Object u = $;"},
      {"logical complement", [] { return Unary(UnaryExprOperatorLogicalComplement, Var("flag")); }, 0, "!flag",
       Place::Body, "Object u = $;"},
      {"empty array initializer", [] { return MakeNode<ArrayInitializerExpr>(); }, 0, "{}", Place::Body, "int[] e = $;"},
      {"array initializer", [] { return MakeNode<ArrayInitializerExpr>(L<Expression>({IntLit("1"), IntLit("2")})); }, 0,
       "{ 1, 2 }", Place::Body, "int[] e = $;"},
      {"array creation with initializer", [] {
         auto a = MakeNode<ArrayCreationExpr>();
         a->ElementType = Int();
         a->Levels = L<ArrayCreationLevel>({MakeNode<ArrayCreationLevel>()});
         a->Initializer = MakeNode<ArrayInitializerExpr>(L<Expression>({IntLit("1"), IntLit("2")}));
         return a;
       },
       0, "new int[]{ 1, 2 }", Place::Body, "Object e = $;"},
      {"array creation with dimensions", [] {
         auto a = MakeNode<ArrayCreationExpr>();
         a->ElementType = Int();
         // A level without a dimension prints as bare brackets. Java allows such levels only after
         // those with a dimension, so the order matters: `new int[3][]`.
         a->Levels = L<ArrayCreationLevel>({MakeNode<ArrayCreationLevel>(IntLit("3"), std::nullopt), MakeNode<ArrayCreationLevel>()});
         return a;
       },
       0, "new int[3][]", Place::Body, "Object e = $;"},
      {"array access and compound assignment", [] {
         return MakeNode<AssignExpr>(MakeNode<ArrayAccessExpr>(Var("arr"), IntLit("0")), IntLit("2"),
                                     AssignExprOperator(AssignExprOperatorPlus));
       },
       0, "arr[0] += 2", Place::Body, "$;"},
      {"qualified creation", [] {
         auto o = New("Frag.Inner");
         // With a scope, only the last part of the type name may follow `new`, so `Frag.Inner`
         // comes out as `Inner`. That is also why the row compiles although no generated class is
         // called Frag: `builder` supplies the outer instance.
         o->Scope = Var("builder");
         return o;
       },
       0, "builder.new Inner()", Place::Body, "Object q = $;"},
      {"anonymous class", [] {
         // Public because it overrides Object's toString, whose visibility may not be reduced.
         auto m = Method(Modifiers({"public"}), ClassType("String"), "toString", Block({Return(Var("s"))}));
         return New("Object", L<BodyDeclaration>({m}));
       },
       0, "new Object() {public String toString() {\n\t\treturn s;\n\t}\n}", Place::Body, "Object an = $;"},
      {"empty anonymous class", [] { return New("Object", std::vector<Ref<BodyDeclaration>>{}); }, 0, "new Object() {}",
       Place::Body, "Object an = $;"},
      {"located text block spanning two lines", [] {
         auto t = MakeNode<TextBlockLiteralExpr>("abc");
         t->Range = At(1, 1, 2, 6);
         return t;
       },
       0, "\"\"\"\nabc\"\"\"", Place::Body, "String t = $;"},
      {"new text block", [] { return MakeNode<TextBlockLiteralExpr>("abc\n  d"); }, 0, "\"\"\"\nabc\n  d\"\"\"",
       Place::Body, "String t = $;"},
      {"cast and conditional", [] {
         return MakeNode<ConditionalExpr>(Var("flag"), MakeNode<CastExpr>(Int(), Var("x")), IntLit("2"));
       },
       0, "flag ? (int) x : 2", Place::Body, "Object c = $;"},
      {"intersection cast of a lambda", [] {
         auto t = MakeNode<IntersectionType>();
         t->Elements = L<ReferenceType>({ClassType("Runnable"), ClassType("java.io.Serializable")});
         return MakeNode<CastExpr>(t, Lambda({}, true, Block()));
       },
       0, "(Runnable & java.io.Serializable) () -> {}\n", Place::Body, "Object is = $;"},
      {"instanceof with pattern", [] {
         auto i = MakeNode<InstanceOfExpr>();
         i->Expression = Var("o");
         // Pattern and Type are alternatives behind the keyword. This case fills only Pattern, the
         // next only Type.
         i->Pattern = MakeNode<PatternExpr>(ClassType("String"), Id("str"));
         return i;
       },
       0, "o instanceof String str", Place::Body, "boolean p = $;"},
      {"instanceof with a type", [] {
         auto i = MakeNode<InstanceOfExpr>();
         i->Expression = Var("o");
         i->Type = ClassType("String");
         return i;
       },
       0, "o instanceof String", Place::Body, "boolean p = $;"},
      {"literals", [] {
         // The quotes around string and character literals are added in printing, but the `L` of
         // the long literal is part of its stored text.
         return Binary(Binary(Str("s"), "+", MakeNode<CharLiteralExpr>("c")),
                       "+", Binary(MakeNode<LongLiteralExpr>("2L"), "+", MakeNode<DoubleLiteralExpr>("1.5")));
       },
       0, "\"s\" + 'c' + 2L + 1.5", Place::Body, "Object li = $;"},
      {"null, booleans, this and super", [] {
         return MakeNode<ConditionalExpr>(MakeNode<BooleanLiteralExpr>(true), MakeNode<ThisExpr>(),
                                          MakeNode<ConditionalExpr>(MakeNode<BooleanLiteralExpr>(false), MakeNode<NullLiteralExpr>(),
                                                                    Call(MakeNode<SuperExpr>(), "toString")));
       },
       0, "true ? this : false ? null : super.toString()", Place::Body, "Object n = $;"},
      {"qualified this", [] { return MakeNode<ThisExpr>(NameOf("Frag")); }, 0, "Frag.this", Place::None},
      {"class expression", [] {
         return MakeNode<ConditionalExpr>(Var("flag"), MakeNode<ClassExpr>(ClassType("String")), Var("o"));
       },
       0, "flag ? String.class : o", Place::Body, "Object ce = $;"},
      {"method reference", [] {
         auto r = MakeNode<MethodReferenceExpr>();
         // A method reference takes an expression as its scope, so the type has to be wrapped in a
         // TypeExpr.
         r->Scope = MakeNode<TypeExpr>(ClassType("String"));
         r->Identifier = "valueOf";
         return r;
       },
       0, "String::valueOf", Place::Body, "java.util.function.Function<Object, String> g = $;"},
      {"enclosed", [] { return MakeNode<EnclosedExpr>(Binary(Var("a"), "*", Var("b"))); }, 0, "(a * b)", Place::Body,
       "Object en = $;"},
  };
  return *cases;
}

TEST(PrinterFormats, TokenSequences) {
  for (const FragmentCase& c : Cases()) {
    PrintedFragment p = PrintFragment(c.build(), c.indentation);
    // The streamed text is evaluated only when the expectation fails, that is when Err is not
    // null, so the dereference behind it doesn't run on success.
    EXPECT_EQ(p.Err, nullptr) << c.name << ": " << p.Err->Text();
    EXPECT_EQ(p.Text, c.want) << c.name;
  }
}

// Blank lines between the parts of a unit depend on which parts are present, so whole units are
// printed here instead of fragments.
TEST(PrinterFormats, CompilationUnitLayout) {
  struct Case {
    const char* name;
    bool hasPackage;
    // Absent and empty lists are distinct inputs. After `package p;` an absent list leaves one
    // blank line before the class, a present empty one leaves two.
    List<Ref<ImportDeclaration>> imports;
    std::string want;
  };
  const Case cases[] = {
      {"package without imports", true, std::nullopt, "package p;\n\nclass U {}\n"},
      {"package with an empty import list", true, std::vector<Ref<ImportDeclaration>>{}, "package p;\n\n\nclass U {}\n"},
      {"imports only", false, L<ImportDeclaration>({MakeNode<ImportDeclaration>(Dotted("java.util.List"), false, false)}),
       "import java.util.List;\n\nclass U {}\n"},
      {"static wildcard import", false, L<ImportDeclaration>({MakeNode<ImportDeclaration>(Dotted("java.lang.Math"), true, true)}),
       "import static java.lang.Math.*;\n\nclass U {}\n"},
  };
  for (const Case& c : cases) {
    auto unit = MakeNode<CompilationUnit>();
    if (c.hasPackage) unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("p"));
    unit->Imports = c.imports;
    unit->Types = L<TypeDeclaration>({Class(std::nullopt, "U", {})});
    PrintedFragment p = PrintFragment(unit);
    EXPECT_EQ(p.Text, c.want) << c.name;
  }
  // Two types without package or imports: an empty line between them.
  auto unit = MakeNode<CompilationUnit>();
  unit->Types = L<TypeDeclaration>({Class(std::nullopt, "U", {}), Class(std::nullopt, "V", {})});
  EXPECT_EQ(PrintFragment(unit).Text, "class U {}\n\nclass V {}\n");
}

// Printing rewrites the type name in the tree: `Outer.Inner` becomes `Inner`. The second print
// starts from the shortened name and must give the same text, so the step has to be harmless when
// there is nothing left to cut.
TEST(PrinterFormats, QualifiedCreationShortensTheTypeName) {
  auto o = New("Outer.Inner");
  o->Scope = Var("outer");
  EXPECT_EQ(PrintFragment(o).Text, "outer.new Inner()");
  EXPECT_EQ(o->Type->Name->Identifier, "Inner");
  EXPECT_EQ(PrintFragment(o).Text, "outer.new Inner()");
}

// Trees the printer can't put into words must end as a reported crash with a message, not as
// partial text that looks like a result.
TEST(PrinterFormats, CrashesOfMalformedFragments) {
  struct Case {
    const char* name;
    std::function<Ref<Node>()> build;
    // Matters for the labeled statement, which steps one level to the left: from 0 that would be
    // -1.
    int64_t indentation;
    // Only a part of the error text, found anywhere in it, so wording around it may change.
    std::string message;
  };
  const Case cases[] = {
      {"labeled statement at level 0", [] { return MakeNode<LabeledStmt>(Id("l"), MakeNode<EmptyStmt>()); }, 0,
       "indentation cannot be negative"},
      {"lambda with a return body", [] { return Lambda({}, true, Return(nullptr)); }, 0,
       "malformed body of lambda expression"},
      {"switch entry of another type", [] { return Entry("case", std::nullopt, {}); }, 0, "unknown type kind"},
      {"module declaration", [] { return MakeNode<ModuleDeclaration>(); }, 0, "not implemented"},
      {"module directive", [] { return MakeNode<ModuleUsesDirective>(); }, 0, "not implemented"},
      {"do without body", [] { return MakeNode<DoStmt>(nullptr, Var("x")); }, 0, "missing"},
      {"union without elements", [] { return MakeNode<UnionType>(); }, 0, "missing"},
      {"class type without name", [] { return MakeNode<ClassOrInterfaceType>(); }, 0, "missing"},
      {"null element of a list", [] { return MakeNode<ArrayInitializerExpr>(L<Expression>({nullptr})); }, 0, "missing"},
  };
  for (const Case& c : cases) {
    PrintedFragment p = PrintFragment(c.build(), c.indentation);
    EXPECT_TRUE(p.Crashed) << c.name;
    // Ends the test at once when there is no error, because the next line dereferences it in the
    // condition itself. The remaining cases are then not run.
    ASSERT_NE(p.Err, nullptr) << c.name;
    EXPECT_NE(p.Err->Text().find(c.message), std::string::npos) << c.name << ": " << p.Err->Text();
  }
}

// The types are printed on a state of their own, so nothing in `f` may leak into the texts or be
// used up by them. The indentation, the far-off range and the waiting comment each give the
// caller's state a chance to show.
TEST(PrinterFormats, StringifiedThrownTypesPlaceNothing) {
  Formatter f;
  f.indentation = 3;
  auto located = ClassType("IOException");
  // A place far from the start: if it were honoured, line breaks or spaces would turn up in front
  // of the name.
  located->Range = At(40, 50, 40, 60);
  auto comment = MakeNode<LineComment>("x");
  // Lies before the located type, so printing that type on `f` itself would make this comment due.
  // It must still be pending at the end.
  comment->Range = At(1, 1, 1, 3);
  f.commentsSorted.push_back(comment);
  std::vector<std::string> texts = StringifyAndSortReferenceTypes(f, L<ReferenceType>({ClassType("B"), located}));
  EXPECT_EQ(texts, (std::vector<std::string>{"B", "IOException"}));
  EXPECT_TRUE(f.HasPendingComments());
}

}  // namespace

namespace testing {

// Builds one Java class for each row that has a place, using the printer's real output rather than
// `want`. The expectation inside reports to whichever test is running when this is called.
std::vector<JavaSource> PrintedFragmentSources() {
  std::vector<JavaSource> out;
  int n = 0;
  for (const FragmentCase& c : Cases()) {
    // Skipped before the counter moves, so the class numbers have no gaps.
    if (c.place == Place::None) continue;
    PrintedFragment p = PrintFragment(c.build(), c.indentation);
    EXPECT_EQ(p.Err, nullptr) << c.name;
    std::string placed = c.wrap;
    // Replaces the first `$` only, so a wrap must contain one; without it find returns npos and
    // replace throws. Example: the wrap `$;` with the text `foo()` gives `foo();`.
    placed.replace(placed.find('$'), 1, p.Text);
    const std::string cls = "Frag" + std::to_string(n++);
    // The case name goes on the first line so that a javac message can be traced to its row. The
    // fields and methods are the vocabulary of the fragments: a new case may use only these names
    // or ones its wrap declares. `foo` is static because the static initializer case calls it.
    std::string text = "// " + std::string(c.name) + "\nclass " + cls +
                       " {\n"
                       "  int i, x = 1, a, b; boolean flag; Object o = \"\"; String s = \"\"; int[] arr = {1};\n"
                       "  " + cls + " builder = this;\n"
                       "  " + cls + " a() { return this; }\n"
                       "  static void foo() {}\n"
                       "  static void bar() {}\n"
                       "  class Inner {}\n";
    if (c.place == Place::Body) {
      // The `if (flag)` keeps `return null;` reachable when a fragment ends in `throw` or
      // `return`; Java rejects unreachable statements but doesn't judge an if by its condition.
      // The Object result lets a fragment return `x`, and `throws Exception` covers the checked
      // exceptions of the calls.
      text += "  Object body() throws Exception {\n    if (flag) {\n" + placed + "\n    }\n    return null;\n  }\n";
    } else {
      text += placed + "\n";
    }
    text += "}\n";
    // The file is named after its class, and the number in both keeps the classes apart when they
    // are compiled together.
    out.push_back({cls + ".java", text});
  }
  return out;
}

}  // namespace testing
}  // namespace kelvatrix::language::java::ast
