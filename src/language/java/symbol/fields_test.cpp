// Fields and initializers: the variables of field declarations, the blocks gathered
// into "@@init" and "@@init_static", the default values, and the bodies phase of
// fields with its failures.

#include <gtest/gtest.h>

#include "language/java/ast/naming.h"
#include "language/java/symbol/declaration_test_support.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// Searches by the stored name: "y" for an instance field, "p/A//X" for a static one, "Inner!"
// after a clash with a type. A null class, a class without declarations and an unknown name each
// give null.
Ref<mast::Variable> FindField(const Ref<mast::TypeStruct>& ts, const std::string& name) {
  for (const auto& d : ts ? ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})
                          : std::vector<Ref<mast::Declaration>>{}) {
    // The cast passes over functions and nested types, which share the member list.
    if (auto v = mast::As<mast::Variable>(d); v && v->Name == name) return v;
  }
  return nullptr;
}

// Two different texts keep an absent field apart from a field without default value when a
// comparison fails.
std::string ValueText(const Ref<mast::Variable>& v) {
  if (!v) return "<no field>";
  return v->DefaultValue ? v->DefaultValue->String() : "<none>";
}

// Class A mixes blocks, fields and static parts to show their order; Plain has no initializer at
// all and OnlyStatic just an empty static block.
TEST(JavaFields, InitializersAreGatheredInSourceOrder) {
  Project project({{"p/A.java", R"(package p;

class A {
  { first(); }
  int a = 1;
  { second(); }
  static { third(); }
  static int X = 1;
  final int y = 2;
  final int z = f();
  int w;
  int b = 3, c, d = 4;
  static { fourth(); }
  int f() { return 0; }
  void first() {}
  void second() {}
  static void third() {}
  static void fourth() {}
}

class Plain {
  int v;
}

class OnlyStatic {
  static { }
}
)"}});
  // Records the blocks whose translation is requested, in order, as keys of file and line.
  auto bodies = std::make_shared<DeclarationBodies>();
  auto r = TranslateKeepingRecord(project, bodies);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  auto a = FindClass(r.Packages, "p/A");
  ASSERT_TRUE(a);
  // Instance fields first, then the static fields, then the functions.
  EXPECT_EQ(MemberLines(a), (std::vector<std::string>{
                                "a: primitive(int, 32, false)",
                                "y: primitive(int, 32, false)",
                                "z: primitive(int, 32, false)",
                                "w: primitive(int, 32, false)",
                                "b: primitive(int, 32, false)",
                                "c: primitive(int, 32, false)",
                                "d: primitive(int, 32, false)",
                                "p/A//X: primitive(int, 32, false)",
                                "p/A//@@init!d41d8cd98f00b204e9800998ecf8427e 64",
                                "p/A//@@init_static!d41d8cd98f00b204e9800998ecf8427e 16448",
                                "p/A//f!d41d8cd98f00b204e9800998ecf8427e 262144",
                                "p/A//first!d41d8cd98f00b204e9800998ecf8427e 262144",
                                "p/A//second!d41d8cd98f00b204e9800998ecf8427e 262144",
                                "p/A//third!d41d8cd98f00b204e9800998ecf8427e 278528",
                                "p/A//fourth!d41d8cd98f00b204e9800998ecf8427e 278528",
                                "p/A//A!d41d8cd98f00b204e9800998ecf8427e 262180",
                                "p/A//@@constructor!d41d8cd98f00b204e9800998ecf8427e 524320",
                            }));
  // The blocks of "@@init" in member order: a block, a's assignment, a block, then y,
  // z, b and d; "@@init_static" holds the two static blocks only.
  std::vector<std::string> asked;
  for (const auto& key : bodies->BlocksAsked) {
    int line = std::stoi(key.substr(key.rfind(':') + 1));
    if (line <= 13) asked.push_back(key);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"p/A.java:4", "p/A.java:5", "p/A.java:6", "p/A.java:9",
                                             "p/A.java:10", "p/A.java:12", "p/A.java:12", "p/A.java:7",
                                             "p/A.java:13"}));
  auto init = FindFunction(a, "p/A//@@init");
  ASSERT_TRUE(init && init->Body && init->Body->List);
  // Three assignments for a, y and z, two for b and d, and the two instance blocks make seven.
  EXPECT_EQ(init->Body->List->size(), 7u);
  EXPECT_EQ(init->Receiver->Type->String(), "pointer(reference(p/A))");
  EXPECT_EQ(FindFunction(a, "p/A//@@init_static")->Body->List->size(), 2u);
  // Static initialization has no instance to work on.
  EXPECT_FALSE(FindFunction(a, "p/A//@@init_static")->Receiver);

  // Default values: static fields and final fields set by a literal.
  EXPECT_EQ(ValueText(FindField(a, "p/A//X")), "1");
  EXPECT_EQ(ValueText(FindField(a, "y")), "2");
  // z is final, but a call is not a literal; a below has a literal but is not final.
  EXPECT_EQ(ValueText(FindField(a, "z")), "<none>");
  EXPECT_EQ(ValueText(FindField(a, "a")), "<none>");
  EXPECT_EQ(ValueText(FindField(a, "w")), "<none>");
  // Both come from one declaration, so the initializer of b makes no difference to the modifiers.
  EXPECT_EQ(FindField(a, "b")->Modifier.value, FindField(a, "c")->Modifier.value);

  auto plain = FindClass(r.Packages, "p/Plain");
  // A field without initializer creates neither function, while the empty static block of
  // OnlyStatic is enough for "@@init_static".
  EXPECT_FALSE(FindFunction(plain, "p/Plain//@@init"));
  EXPECT_FALSE(FindFunction(plain, "p/Plain//@@init_static"));
  auto onlyStatic = FindClass(r.Packages, "p/OnlyStatic");
  EXPECT_FALSE(FindFunction(onlyStatic, "p/OnlyStatic//@@init"));
  EXPECT_TRUE(FindFunction(onlyStatic, "p/OnlyStatic//@@init_static"));
}

TEST(JavaFields, ModifiersNamesAndInterfaceConstants) {
  Project project({{"p/A.java", R"(package p;

class A {
  private static final int S = 1;
  protected volatile int v;
  transient int t;
  int Inner;
  class Inner {}
  public int wide;
}

interface I {
  int LIMIT = 10;
}

class Bad {
  abstract int x;
  final volatile int y;
  int kept;
}
)"}});
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto a = FindClass(r.Packages, "p/A");
  ASSERT_TRUE(a);
  auto s = FindField(a, "p/A//S");
  ASSERT_TRUE(s);
  // The cap lowers visibility but does not raise it: private stays private in a package-private
  // class.
  EXPECT_EQ(s->Modifier.value,
            (mast::ModifierVisibilityPrivate | mast::ModifierStatic | mast::ModifierFinal).value);
  // Protected, capped by the package-private class.
  EXPECT_EQ(FindField(a, "v")->Modifier.value, (mast::ModifierVisibilityPackagePrivate | mast::ModifierVolatile).value);
  EXPECT_EQ(FindField(a, "t")->Modifier.value,
            (mast::ModifierVisibilityPackagePrivate | mast::ModifierTransient).value);
  // A field named like a nested type takes "!".
  EXPECT_TRUE(FindField(a, "Inner!"));
  // The visibility of a package-private class's members is capped.
  EXPECT_EQ(FindField(a, "wide")->Modifier.value, mast::ModifierVisibilityPackagePrivate.value);

  auto i = FindClass(r.Packages, "p/I");
  ASSERT_TRUE(i);
  auto limit = FindField(i, "p/I//LIMIT");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->Modifier.value,
            (mast::ModifierVisibilityPackagePrivate | mast::ModifierStatic | mast::ModifierFinal).value);
  EXPECT_EQ(ValueText(limit), "10");

  auto byFile = ProblemsByFile(r.Problems);
  EXPECT_TRUE(FileHasProblem(byFile, "p/A.java", "illegal modifier")) << ::testing::PrintToString(byFile);
  EXPECT_TRUE(FileHasProblem(byFile, "p/A.java", "can't be final and volatile")) << ::testing::PrintToString(byFile);
  auto bad = FindClass(r.Packages, "p/Bad");
  ASSERT_TRUE(bad);
  // x and y were refused before they became members, so kept is the first one, and the failures
  // did not stop it.
  EXPECT_EQ(MemberLines(bad)[0], "kept: primitive(int, 32, false)");
}

// Looks at the state after the declaration phases, before bodies are translated.
TEST(JavaFields, TheInstanceInitializerReceiverIsResolvedWithTheTypes) {
  Project project({});
  auto run = DeclareUnits(project, {{"p/A.java", ParsedUnit("package p;\n\nclass A {\n  int a = 1;\n}\n")}});
  auto a = mast::As<mast::TypeStruct>(run.t->Scope().Get("p/A"));
  ASSERT_TRUE(a);
  const auto& functions = run.t->TypeFunctions[a];
  // Found by its modifier, so that the name can be checked on its own afterwards.
  auto init = std::find_if(functions.begin(), functions.end(),
                           [](const auto& f) { return f->Modifier.Has(mast::ModifierInitializer); });
  ASSERT_NE(init, functions.end());
  EXPECT_EQ((*init)->Name, "p/A//@@init");
  // Still a plain reference here; after the full run in the first test the same kind of receiver
  // prints as a pointer to it.
  EXPECT_EQ((*init)->Receiver->Type->String(), "reference(p/A)");
}

// The bodies phase of fields: what fails keeps the field, a fault of the folding
// leaves every later member unsupported.
TEST(JavaFields, FieldBodiesAndTheirFailures) {
  Project project({{"p/A.java", R"(package p;

class A {
  static int before = 1;
  static int broken = 1 / 0;
  static int after = 2;
  final int literal = 3;
  int f() { return 0; }
}

class B {
  static int unknown = g();
  static int g() { return 0; }
}
)"},
                   {"p/I.java", "package p;\n\ninterface I {\n  int MISSING;\n  int m();\n}\n"}});
  auto bodies = std::make_shared<DeclarationBodies>();
  bodies->Expressions["p/A.java:5"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::Expression>> {
    return {MakeNode<mast::ExpressionBinary>(std::string("/"), mast::NewLiteralInteger(mast::TypeInteger32, "1"),
                                             mast::NewLiteralInteger(mast::TypeInteger32, "0")),
            nullptr};
  };
  bodies->Blocks["p/A.java:8"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::StatementReturn>(
                std::vector<Ref<mast::Expression>>{mast::NewLiteralInteger(mast::TypeInteger32, "0")})}),
            nullptr};
  };
  auto r = TranslateKeepingRecord(project, bodies);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  auto byFile = ProblemsByFile(r.Problems);
  EXPECT_TRUE(FileHasProblem(byFile, "p/A.java", "divide by zero")) << ::testing::PrintToString(byFile);

  auto a = FindClass(r.Packages, "p/A");
  ASSERT_TRUE(a);
  // Handled ahead of the faulty field, so its value survives.
  EXPECT_EQ(ValueText(FindField(a, "p/A//before")), "1");
  // Instance fields come before the static ones; nothing after the faulty field is
  // translated: values and bodies are unsupported.
  EXPECT_EQ(ValueText(FindField(a, "literal")), "3");
  // A plain literal that would translate alone; it is unsupported only because it follows broken.
  EXPECT_EQ(ValueText(FindField(a, "p/A//after")), "unsupported");
  // Covers each function of the class, also f with its supplied body.
  for (const auto& d : *a->Declarations) {
    if (auto f = mast::As<mast::Function>(d)) EXPECT_EQ(f->Body->String(), "block([unsupported])") << f->Name;
  }

  // An initializer that cannot be translated stands as unsupported at its place.
  auto b = FindClass(r.Packages, "p/B");
  ASSERT_TRUE(b);
  auto unknown = FindField(b, "p/B//unknown");
  ASSERT_TRUE(unknown && unknown->DefaultValue);
  // Unlike the division in A, this initializer fails in its own translation, and the field keeps
  // an unsupported value in place of an absent one.
  EXPECT_EQ(unknown->DefaultValue->String(), "unsupported");
  // The replacement still carries a position in the source.
  EXPECT_NE(unknown->DefaultValue->CompactFileRange, mast::location::NoCompactFileRange);

  // A constant without value ends the interface's bodies.
  EXPECT_TRUE(FileHasProblem(byFile, "p/I.java", "missing default value for final static member"))
      << ::testing::PrintToString(byFile);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
