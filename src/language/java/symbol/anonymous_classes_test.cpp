// Anonymous classes: numbered member classes of the current class whose members read
// the enclosing method's final locals through fields of their own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// The members of the class, as text.
std::vector<std::string> Members(const mast::Ref<mast::TypeStruct>& ts) {
  std::vector<std::string> out;
  for (const auto& m : ts ? ts->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})
                          : std::vector<mast::Ref<mast::Declaration>>{}) {
    out.push_back(m->String());
  }
  return out;
}

TEST(JavaAnonymousClass, NamesCapturesAndTheConstructorPair) {
  ControlTranslation t(R"(package p;
class Base {
  int v;
  Base(int a, String s) { v = a; }
  int get() { return v; }
}
class T {
  int runs() {
    Runnable a = new Runnable() { public void run() {} };
    Runnable b = new Runnable() { public void run() {} };
    return 0;
  }
  int captures(final int x) {
    final int _kelvatrixT0 = 2;
    Base b = new Base(1, "s") {
      int w = x + 1;
      int z = 5;
      int get() { int own = 3; return x + x + _kelvatrixT0 + w + own; }
    };
    return b.get();
  }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  // Two anonymous Runnables: members 0 and 1 of the class, inner classes implementing
  // the interface, created with the enclosing instance.
  const auto runs = t.Body("runs");
  EXPECT_THAT(runs, HasSubstr("[cast(call(p/T//@@localRunnable0//@@localRunnable0!b1a01ba448345f4146da54d1f1831523, [this]), "
                              "reference(java/lang/Runnable))]"));
  EXPECT_THAT(runs, HasSubstr("call(p/T//@@localRunnable1//@@localRunnable1!"));
  auto runnable = t.Class("p/T//@@localRunnable0");
  ASSERT_TRUE(runnable);
  EXPECT_EQ(runnable->String(),
            "struct(p/T//@@localRunnable0, [], [pointer(reference(java/lang/Object))], [reference(java/lang/Runnable)])");
  EXPECT_TRUE(runnable->Modifier.Has(mast::ModifierLocal));
  EXPECT_TRUE(t.Class("p/T//@@localRunnable1"));
  // A subclass created with arguments: the creator takes "@@outer", the captured
  // values (one field each, a read twice included), then temporaries that skip a
  // captured name; "@@constructor" stores the captures first and hands the
  // temporaries to the superclass constructor.
  EXPECT_THAT(t.Body("captures"), HasSubstr("call(p/T//@@localBase0//@@localBase0!c31d91116ea95108da5570a9830ea4b8, "
                                            "[this, x, _kelvatrixT0, 1, \"s\"])"));
  const auto members = Members(t.Class("p/T//@@localBase0"));
  EXPECT_THAT(members, Contains("variable(x, primitive(int, 32, false))"));
  EXPECT_THAT(members, Contains(AllOf(HasSubstr("//get!"), HasSubstr("declaration([own]"),
                                      HasSubstr("return([+(+(+(+(select(this, x), select(this, x)), "
                                                "select(this, _kelvatrixT0)), select(this, w)), own)])"))));
  EXPECT_THAT(members, Contains(HasSubstr("//@@init!d41d8cd98f00b204e9800998ecf8427e, [], [], "
                                          "block([block([=(select(this, w), +(select(this, x), 1))])")));
  EXPECT_THAT(members, Contains(AllOf(
                           HasSubstr("//@@constructor!c31d91116ea95108da5570a9830ea4b8, [variable(@@outer, "
                                     "pointer(reference(p/T))), variable(x, primitive(int, 32, false)), "
                                     "variable(_kelvatrixT0, primitive(int, 32, false)), variable(_kelvatrixT1, "
                                     "primitive(int, 32, false)), variable(_kelvatrixT2,"),
                           HasSubstr("block([=(select(this, x), x), =(select(this, _kelvatrixT0), _kelvatrixT0), "
                                     "never_nil(@@outer)"),
                           HasSubstr("[_kelvatrixT1, call(java/lang/String//String!"))));
}

TEST(JavaAnonymousClass, RefusedCreations) {
  ControlTranslation t(R"(package p;
class T {
  void nonFinal(int x) { Runnable r = new Runnable() { public void run() { int z = x; } }; }
  void nested() { Runnable r = new Runnable() { public void run() {} class N {} }; }
  static void inStatic() { Runnable r = new Runnable() { public void run() {} }; }
  int kept() { return 1; }
}
)");
  for (const auto& name : {"nonFinal", "nested", "inStatic"}) EXPECT_THAT(t.Body(name), HasSubstr("unsupported")) << name;
  // The refused classes leave their file and its other members alone.
  EXPECT_EQ(t.Body("kept"), "block([never_nil(this), return([1])])");
  EXPECT_FALSE(t.Class("p/T//@@localRunnable0"));
  EXPECT_THAT(t.problems, UnorderedElementsAre(HasSubstr("cannot access non-final local variable"),
                                               HasSubstr("unsupported AST node: p/T//@@localRunnable1//N (in p.T.nested)"),
                                               HasSubstr("an anonymous class in a static context")));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
