#include "language/java/symbol/body_problems.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ControlTranslation;

// A body that cannot be translated is one problem naming the method, the line and the
// construct, without an internal error's stack trace.
TEST(JavaBodyProblems, NameTheMethodTheLineAndTheConstruct) {
  ControlTranslation t(R"(package p;
class T {
  static int inStatic(int x) {
    Runnable r = new Runnable() {
      public void run() {}
    };
    return x;
  }
  static int kept() { return 1; }
}
)");
  ASSERT_EQ(t.problems.size(), 1u) << ::testing::PrintToString(t.problems);
  const std::string& p = t.problems[0];
  EXPECT_THAT(p, HasSubstr("unsupported AST node:\n\"an anonymous class in a static context at ObjectCreationExpr at "
                           "4:18\" (in p.T.inStatic) at p/T.java:4:18"));
  EXPECT_THAT(p, Not(HasSubstr("Stacktrace")));
  EXPECT_EQ(t.Body("kept"), "block([return([1])])");
}

// An internal error that no problem wraps names the method too, and its line.
TEST(JavaBodyProblems, ABareInternalErrorNamesTheMethodAndTheLine) {
  language::Context ctx;
  Error cleared = ClearBodyProblem(ctx, "p.T.m", 3, NewInternalError(ErrUnsupportedAccess));
  const Problem* p = AsProblem(cleared);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MessageText(), "Internal error: unsupported access (in p.T.m)");
  EXPECT_EQ(p->Location.Start.Line, 3);
  EXPECT_EQ(p->Severity, ProblemSeverityForError(NewInternalError(ErrUnsupportedAccess)));
}

TEST(JavaBodyProblems, AProblemOfItsOwnStaysAsItIs) {
  language::Context ctx;
  auto plain = NewError("a reason the user reads");
  EXPECT_EQ(ClearBodyProblem(ctx, "p.T.m", 3, plain), plain);
  EXPECT_EQ(ClearBodyProblem(ctx, "p.T.m", 3, nullptr), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
