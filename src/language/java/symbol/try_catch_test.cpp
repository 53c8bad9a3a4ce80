// Try statements with single and multi catch clauses, finally blocks, and the refusal
// of resources.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;

// Translates one class with three methods and compares the printed trees with the expected forms.
// The printed catch shows the caught types and the name but not the variable's type, so that is
// read from the tree by a walk.
TEST(JavaTry, CatchClausesFinallyAndResources) {
  ControlTranslation t(R"(package p;
class T {
  int clauses(int x) {
    try { x = 1; }
    catch (IllegalStateException | IllegalArgumentException e) { x = 2; }
    catch (final RuntimeException e) { Object o = e; x = 3; }
    finally { x = 4; }
    return x;
  }
  int finallyOnly(int x) {
    try { x = 1; } finally { x = 4; }
    return x;
  }
  int resources(int x) {
    try (AutoCloseable a = null) { x = 1; } catch (Exception e) { }
    return x;
  }
}
)");
  const auto clauses = t.Body("clauses");
  EXPECT_THAT(clauses, HasSubstr("try(block([=(x, 1)]), [catch([pointer(reference(java/lang/IllegalStateException)), "
                                 "pointer(reference(java/lang/IllegalArgumentException))], e , block([=(x, 2)])), "
                                 "catch([pointer(reference(java/lang/RuntimeException))], e , "));
  EXPECT_THAT(clauses, HasSubstr("], block([=(x, 4)]))"));
  // A multi-catch variable has the nearest class both alternatives extend.
  auto f = t.Function("clauses");
  ASSERT_TRUE(f && f->Body);
  // The first catch visited is kept: the second clause declares RuntimeException itself and would
  // give the same string without any search for a common superclass.
  std::string multiType;
  (void)f->Body->Walk(nullptr, true, [&](mast::Scope*, mast::Node& node) -> mast::WalkAnswer {
    if (auto c = dynamic_cast<mast::Catch*>(&node); c && multiType.empty()) multiType = c->Exception->Type->String();
    return {};
  });
  EXPECT_EQ(multiType, "pointer(reference(java/lang/RuntimeException))");
  // With no catch clause the printed form has an empty list between the two blocks.
  EXPECT_THAT(t.Body("finallyOnly"), HasSubstr("try(block([=(x, 1)]), [], block([=(x, 4)]))"));
  // Resources are refused: dropping them would lose their initialisers and close calls.
  EXPECT_THAT(t.Body("resources"), HasSubstr("unsupported"));
  // One problem in total means that the other two methods translated without any; the assertion
  // also guards the index below.
  ASSERT_EQ(t.problems.size(), 1u);
  EXPECT_THAT(t.problems[0], HasSubstr("unsupported AST node"));
}

// The refused `static` travels from the clause through the try to the method, whose body then
// prints as unsupported, and it is reported once.
TEST(JavaTry, IllegalCatchModifierFailsTheWholeTry) {
  ControlTranslation t(R"(package p;
class T {
  int f(int x) {
    try { x = 1; } catch (static RuntimeException e) { }
    return x;
  }
}
)");
  EXPECT_THAT(t.Body("f"), HasSubstr("unsupported"));
  EXPECT_EQ(t.problems.size(), 1u);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
