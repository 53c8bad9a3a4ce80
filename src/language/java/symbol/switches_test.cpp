// Switch statements: conditions per label, explicit fall-through, temporaries for
// computed selectors and the non-null check of enum selectors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;
using ::testing::Not;

TEST(JavaSwitch, StatementGroupsArrowsAndSelectorKinds) {
  ControlTranslation t(R"(package p;
enum Color { RED, GREEN }
class T {
  static String id(String s) { return s; }
  static Color pick() { return null; }
  void f() {}
  int groups(int x) {
    switch (x) {
      case 1: x = 3;
      case 2: case 4: x++; break;
      case 5: f();
      case 6: throw new IllegalStateException();
      default: return 0;
    }
    return x;
  }
  int arrows(byte b) {
    switch (b) {
      case 1 -> { return 1; }
      case 2, 3 -> f();
      default -> b++;
    }
    return b;
  }
  int strings(String s) {
    switch (id(s)) { case "a": return 1; }
    return 0;
  }
  int enums(Color c) {
    switch (c) { case RED: return 1; default: }
    return 0;
  }
  int enumCall() {
    switch (pick()) { case GREEN: return 1; }
    return 0;
  }
  int wrapper(Integer i) {
    switch (i) { case 1: return 1; }
    return 0;
  }
  int chars(char c) {
    switch (c) { case 'a': return 1; }
    return 0;
  }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  // An entry without break falls through, stacked labels hold only the fall-through,
  // a throw still gets one, a default without labels has no list.
  EXPECT_THAT(t.Body("groups"),
              HasSubstr("switch([case([==(x, 1)], block([=(x, 3), branch(fallthrough)])), "
                        "case([==(x, 2)], block([branch(fallthrough)])), case([==(x, 4)], block([x++(x), "
                        "branch(break)])), case([==(x, 5)], block([call(select(this, f"));
  EXPECT_THAT(t.Body("groups"), HasSubstr("IllegalStateException"));
  EXPECT_THAT(t.Body("groups"), HasSubstr("[])), branch(fallthrough)])), case([], block([return([0])]))])"));
  // Arrow entries never fall through; a byte selector compares promoted to int; two
  // labels give two conditions.
  const auto arrows = t.Body("arrows");
  EXPECT_THAT(arrows, HasSubstr("case([==(cast(b, primitive(int, 32, false)), 1)], block([block([return([1])]), "
                                "branch(break)]))"));
  EXPECT_THAT(arrows, HasSubstr("case([==(cast(b, primitive(int, 32, false)), 2), ==(cast(b, primitive(int, 32, false)), 3)]"));
  EXPECT_THAT(arrows, HasSubstr("case([], block([x++(b), branch(break)]))"));
  EXPECT_THAT(arrows, Not(HasSubstr("fallthrough")));
  // A computed selector is evaluated once into a temporary, strings compare by equals.
  const auto strings = t.Body("strings");
  EXPECT_THAT(strings, HasSubstr("block([declaration([_kelvatrixT0], [pointer(reference(java/lang/String))], [call("));
  EXPECT_THAT(strings, HasSubstr("switch([case([call(select(ensure_not_nil(_kelvatrixT0), equals"));
  // An enum selector is checked non-null before the cases compare constants.
  EXPECT_THAT(t.Body("enums"), HasSubstr("block([=(c, ensure_not_nil(c)), switch([case([==(c, "));
  EXPECT_THAT(t.Body("enums"), HasSubstr("case([], block([branch(fallthrough)]))"));
  EXPECT_THAT(t.Body("enumCall"), HasSubstr("=(_kelvatrixT0, ensure_not_nil(_kelvatrixT0)), switch("));
  // The check stands at the selector, where a NullPointerException is thrown: the
  // temporary has no place of its own.
  auto enumCall = t.Function("enumCall");
  ASSERT_TRUE(enumCall && enumCall->Body && enumCall->Body->List && !enumCall->Body->List->empty());
  ASSERT_GT(enumCall->Body->List->size(), 1u);  // after never_nil(this)
  auto selected = mast::As<mast::StatementBlock>((*enumCall->Body->List)[1]);
  ASSERT_TRUE(selected && selected->List && selected->List->size() > 1);
  auto checked = mast::As<mast::ExpressionBinary>((*selected->List)[1]);
  ASSERT_TRUE(checked);
  EXPECT_TRUE(checked->Y->CompactFileRange.IsValid()) << checked->Y->String();
  // A wrapper is unboxed, a char compares as a char with an int constant.
  EXPECT_THAT(t.Body("wrapper"), HasSubstr("case([==(select(i, value), 1)]"));
  EXPECT_THAT(t.Body("chars"), HasSubstr("case([==("));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
