// Constructor pairs and the code Java leaves implicit in them: the super call (with
// the enclosing instance an inner superclass needs), the instance initializer call,
// explicit this(...) and super(...), and what happens when a body fails.

#include <gtest/gtest.h>

#include "language/java/ast/model_classes.h"
#include "language/java/symbol/declaration_test_support.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// Suffix that parameterless functions carry after the "!" in the expected texts below: f, @@init
// and constructors without arguments.
const std::string kEmptyHash = "d41d8cd98f00b204e9800998ecf8427e";

// Builds a bare identifier with no lookup, so the name has to match a Java parameter, or "this",
// in the body it is used for.
Ref<mast::Expression> Id(const std::string& name) { return MakeNode<mast::Identifier>(name); }
Ref<mast::Expression> Int(const std::string& value) { return mast::NewLiteralInteger(mast::TypeInteger32, value); }

// A body of the given statements.
BodyBuilder Statements(std::function<std::vector<Ref<mast::Statement>>(Transpiler&)> statements) {
  // The callback is captured by value because the builder is stored in DeclarationBodies and runs
  // only during translation, when the argument of Statements is gone. It gets the live Transpiler,
  // which ConstructorCall needs to find the current class.
  return [statements](Transpiler& t, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    return {MakeNode<mast::StatementBlock>(statements(t)), nullptr};
  };
}

// this(...) or super(...) as the statement translator gives it.
Ref<mast::Statement> ConstructorCall(Transpiler& t, bool isThis, std::vector<Ref<mast::Expression>> arguments) {
  // The target is the class being translated for this(...) and its superclass for super(...), so
  // this must run while the transpiler is inside that class.
  auto ts = mast::As<mast::TypeStruct>(t.currentType().Node);
  if (!isThis) ts = t.parentOfCurrentType().parent;
  auto call = t.assignmentToConstructorCall(ts, {}, arguments, mast::location::NoCompactFileRange, isThis);
  // EXPECT rather than ASSERT, as gtest's fatal assertions can't be used in a function that
  // returns a value.
  EXPECT_EQ(call.Err, nullptr) << (call.Err ? call.Err->Text() : "");
  return call.Node;
}

// Finds a function by its name without the hash; index picks among overloads in declaration order.
// A null class, a missing function or a missing body gives a placeholder text, so a failed
// comparison stays readable instead of crashing.
std::string BodyOf(const Ref<mast::TypeStruct>& ts, const std::string& name, std::size_t index = 0) {
  std::size_t seen = 0;
  for (const auto& d : ts ? ts->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})
                          : std::vector<Ref<mast::Declaration>>{}) {
    auto f = mast::As<mast::Function>(d);
    // The order of the conditions matters: seen grows only when the name matches. With index 1 the
    // first match is skipped (0 != 1) and the second is taken (1 == 1).
    if (!f || mast::SplitMangledName(f->Name).first != name || seen++ != index) continue;
    return f->Body ? f->Body->String() : "<no body>";
  }
  return "<no function " + name + ">";
}

// Expected text of a super call: the superclass's shadow constructor runs on a fresh empty
// composite, and its result is stored in the member of this named "@" plus the superclass, such as
// @p/B.
std::string SuperCall(const std::string& superclass, const std::string& hash, const std::string& arguments) {
  return "=(select(this, @" + superclass + "), call(select(&(composite(reference(" + superclass +
         "), [])), @@constructor!" + hash + "), [" + arguments + "]))";
}

TEST(JavaConstructors, ImplicitCodeOfTheShadowConstructor) {
  Project project({{"p/C.java", R"(package p;

class C {
  C() {}
}

class D {
  int x = 1;
  D() {}
}

class E {
  E(int a) {
    this(a, 0);
  }
  E(int a, int b) {}
}

class B {
  int y = 2;
  B(int v) {}
}

class F extends B {
  int z = 3;
  F() {
    super(1);
    f();
  }
  void f() {}
}

class G extends B {
  G() {
    super(2);
  }
}
)"}});
  // Keys are the file path and the line where the constructor starts in the Java text above: 13 is
  // E(int a), 26 is F() and 34 is G(). Adding or removing a Java line before one of them means
  // changing its key.
  auto bodies = std::make_shared<DeclarationBodies>();
  bodies->Blocks["p/C.java:13"] = Statements([](Transpiler& t) {
    return std::vector<Ref<mast::Statement>>{ConstructorCall(t, true, {Id("a"), Int("0")})};
  });
  bodies->Blocks["p/C.java:26"] = Statements([](Transpiler& t) {
    // The call is built by hand, so its mangled name must be the one the expected body of F spells
    // out.
    auto f = MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(Id("this"), "f!" + kEmptyHash), std::nullopt,
                                  std::nullopt);
    return std::vector<Ref<mast::Statement>>{ConstructorCall(t, false, {Int("1")}), f};
  });
  bodies->Blocks["p/C.java:34"] = Statements([](Transpiler& t) {
    return std::vector<Ref<mast::Statement>>{ConstructorCall(t, false, {Int("2")})};
  });
  auto r = TranslateKeepingRecord(project, bodies);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});

  const std::string objectSuper = SuperCall("java/lang/Object", kEmptyHash, "");
  auto c = FindClass(r.Packages, "p/C");
  // The two halves of a pair: @@constructor fills in a given this and returns it, while the
  // function named after the class allocates the object and passes it to @@constructor. This split
  // lets a subclass run the superclass code on its own part.
  EXPECT_EQ(BodyOf(c, "p/C//@@constructor"), "block([" + objectSuper + ", return([this])])");
  EXPECT_EQ(BodyOf(c, "p/C//C"),
            "block([declaration([this], [pointer(reference(p/C))], [new(pointer(reference(p/C)))], ModifierNone), "
            "=(this, call(select(this, @@constructor!" + kEmptyHash + "), [])), return([this])])");

  // The instance initializer runs right after the super call.
  const std::string init = "call(select(this, @@init!" + kEmptyHash + "), [])";
  EXPECT_EQ(BodyOf(FindClass(r.Packages, "p/D"), "p/D//@@constructor"),
            "block([" + objectSuper + ", " + init + ", return([this])])");

  // this(...) takes the place of the super call and of the initializer call.
  auto e = FindClass(r.Packages, "p/E");
  auto twoInts = FindFunction(e, "p/E//E");
  std::string twoIntsHash;
  // E has two constructors, so the one with two parameters is picked by its count. Its hash then
  // tells which overload this(a, 0) has to call.
  for (const auto& d : *e->Declarations) {
    auto f = mast::As<mast::Function>(d);
    if (f && f->Parameters && f->Parameters->size() == 2) twoIntsHash = mast::SplitMangledName(f->Name).second;
  }
  ASSERT_FALSE(twoIntsHash.empty());
  EXPECT_EQ(BodyOf(e, "p/E//@@constructor", 0),
            "block([=(this, call(select(&(composite(reference(p/E), [])), @@constructor!" + twoIntsHash +
                "), [a, 0])), return([this])])");

  // An explicit super(...) comes before the initializer call and the other statements.
  auto b = FindClass(r.Packages, "p/B");
  // B's constructor takes an int, so its suffix is read from the translated function. The expected
  // calls use the same suffix after @@constructor.
  std::string intHash = mast::SplitMangledName(FindFunction(b, "p/B//B")->Name).second;
  EXPECT_EQ(BodyOf(FindClass(r.Packages, "p/F"), "p/F//@@constructor"),
            "block([" + SuperCall("p/B", intHash, "1") + ", " + init + ", call(select(this, f!" + kEmptyHash +
                "), []), return([this])])");
  // The superclass's initializer is not G's.
  EXPECT_EQ(BodyOf(FindClass(r.Packages, "p/G"), "p/G//@@constructor"),
            "block([" + SuperCall("p/B", intHash, "2") + ", return([this])])");
}

TEST(JavaConstructors, InnerSuperclassesGetTheirEnclosingInstance) {
  Project project({{"p/Outer.java", R"(package p;

class Outer {
  class A {}
  class B extends A {}
  class M {
    class C extends A {}
  }
}
)"}});
  // No bodies are passed and no class declares a constructor, so the code checked here is
  // generated entirely.
  auto r = TranslateKeepingRecord(project);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Problems), std::vector<std::string>{});
  auto a = FindClass(r.Packages, "p/Outer//A");
  ASSERT_TRUE(a);
  // The enclosing instance is a parameter of A's constructor, so the suffix is read from the
  // function instead of using kEmptyHash.
  std::string outerHash = mast::SplitMangledName(FindFunction(a, "p/Outer//A//A")->Name).second;
  // An inner class's constructor first checks and stores its enclosing instance, and only then
  // makes the super call.
  const std::string prologue = "never_nil(@@outer), =(select(this, @@outer), @@outer), ";
  struct Case {
    std::string cls;
    std::string argument;
  };
  // A needs an Outer. In B, @@outer already is one. In C, @@outer is an M, so the Outer is read
  // from that object's own @@outer, one step further out.
  for (const Case& c : std::vector<Case>{{"p/Outer//B", "@@outer"},
                                         {"p/Outer//M//C", "select(@@outer, @@outer)"}}) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(BodyOf(FindClass(r.Packages, c.cls), c.cls + "//@@constructor"),
              "block([" + prologue + SuperCall("p/Outer//A", outerHash, c.argument) + ", return([this])])");
  }
}

// A constructor whose body fails keeps unsupported bodies; one whose body asks for
// tainting is removed, and a class left without constructor is reported.
TEST(JavaConstructors, FailingBodies) {
  Project project({{"p/A.java", R"(package p;

class A {
  A() {
  }
}

class T {
  T() {
  }
}

abstract class U {
  U() {
  }
}
)"}});
  auto bodies = std::make_shared<DeclarationBodies>();
  bodies->Blocks["p/A.java:4"] = [](Transpiler&, language::Context&) -> Handled<Ref<mast::StatementBlock>> {
    // The word "refused" has no meaning of its own; it is looked for in the reported problems
    // below.
    return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(std::string("refused")))};
  };
  // Stands for a body with int x = 1 / 0. T and U share this builder, so being abstract is the
  // only difference between them.
  auto faulty = Statements([](Transpiler&) {
    auto declaration = MakeNode<mast::StatementDeclaration>();
    declaration->Name = std::vector<std::string>{"x"};
    declaration->Type = std::vector<Ref<mast::Type>>{mast::TypeInteger32};
    declaration->Value = std::vector<Ref<mast::Expression>>{
        MakeNode<mast::ExpressionBinary>(std::string("/"), Int("1"), Int("0"))};
    return std::vector<Ref<mast::Statement>>{declaration};
  });
  bodies->Blocks["p/A.java:9"] = faulty;
  bodies->Blocks["p/A.java:14"] = faulty;
  auto r = TranslateKeepingRecord(project, bodies);
  // Failing bodies are reported as problems of the file; the translation as a whole still has to
  // succeed.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  auto byFile = ProblemsByFile(r.Problems);
  EXPECT_TRUE(FileHasProblem(byFile, "p/A.java", "refused")) << ::testing::PrintToString(byFile);
  EXPECT_TRUE(FileHasProblem(byFile, "p/A.java", "no supported constructor available"))
      << ::testing::PrintToString(byFile);

  auto a = FindClass(r.Packages, "p/A");
  ASSERT_TRUE(a);
  // Both halves of the pair stay, each with its body replaced, so A remains a class that has a
  // constructor.
  EXPECT_EQ(BodyOf(a, "p/A//A"), "block([unsupported])");
  EXPECT_EQ(BodyOf(a, "p/A//@@constructor"), "block([unsupported])");
  // T lost its constructor and then itself; U is abstract and only loses the constructor.
  EXPECT_FALSE(FindClass(r.Packages, "p/T"));
  // U must be found before its constructor is looked for, because BodyOf gives the same "<no
  // function" text for a null class.
  auto u = FindClass(r.Packages, "p/U");
  ASSERT_TRUE(u);
  EXPECT_EQ(BodyOf(u, "p/U//U"), "<no function p/U//U>");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
