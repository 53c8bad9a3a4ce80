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
  EXPECT_THAT(p, HasSubstr("unsupported AST node: an anonymous class in a static context at ObjectCreationExpr at "
                           "4:18 (in p.T.inStatic) at p/T.java:4:18"));
  EXPECT_THAT(p, Not(HasSubstr("Internal error")));
  EXPECT_THAT(p, Not(HasSubstr("Stacktrace")));
  EXPECT_EQ(t.Body("kept"), "block([return([1])])");
}

// Problems made outside a method's body are placed where they were made too: a field's
// initializer names the field, an enum constant with a body and a constructor that
// is not found give their line and column.
TEST(JavaBodyProblems, ProblemsOutsideAMethodBodyGiveTheirPlace) {
  ControlTranslation t(R"(package p;
class Box<X> {
  Box() {}
}
class T {
  static final Object M = new Box<>() {{ }};
  enum E {
    ONE { int v() { return 1; } };
    abstract int v();
  }
  class Inner<X> { X x; }
  int make() {
    Inner<String> i = new Inner<>();
    return 1;
  }
}
)");
  EXPECT_TRUE(t.Reported("unsupported AST node: an anonymous class of a generic class written with <> at "
                         "ObjectCreationExpr at 6:27 (in p.T.M) at p/T.java:6:27"))
      << ::testing::PrintToString(t.problems);
  // Their errors stay: the summary counts them by kind.
  const struct {
    Error kind;
    int64_t line, column;
  } placed[] = {{ErrUnsupportedASTNode, 8, 5}, {ErrUnknownFunction, 13, 23}};
  for (const auto& want : placed) {
    bool found = false;
    for (const Error& err : t.result.Problems) {
      const auto* p = dynamic_cast<const Problem*>(err.get());
      if (!p || !p->Err || !ContainsError(p->Err, want.kind)) continue;
      found = true;
      EXPECT_EQ(p->File, "p/T.java");
      EXPECT_EQ(p->Location.Start.Line, want.line) << p->Text();
      EXPECT_EQ(p->Location.Start.Column, want.column) << p->Text();
    }
    EXPECT_TRUE(found) << want.kind->Text() << "\n" << ::testing::PrintToString(t.problems);
  }
}

// An internal error that no problem wraps names the method too, and its line, in the
// words of its kind and data as the problem lines print them; its severity still says
// what it is.
TEST(JavaBodyProblems, ABareInternalErrorNamesTheMethodAndTheLine) {
  language::Context ctx;
  Error cleared = ClearBodyProblem(ctx, "p.T.m", 3, NewInternalError(ErrUnsupportedAccess));
  const Problem* p = AsProblem(cleared);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MessageText(), "unsupported access (in p.T.m)");
  EXPECT_EQ(p->Location.Start.Line, 3);
  EXPECT_EQ(p->Severity, ProblemSeverityForError(NewInternalError(ErrUnsupportedAccess)));

  const struct {
    Error err;
    std::string text;
  } rows[] = {
      {NewInternalError(ErrUnknownType, reflect::Any(std::string("T"))), "unknown type: T (in p.T.m)"},
      {NewInternalError(NewInternalError(ErrUnknownType), reflect::Any(std::string("T"))), "unknown type: T (in p.T.m)"},
      {NewProblemWithErrorSeverity(ErrUnknownField, reflect::Any(std::vector<std::string>{"Long", "BYTES"})),
       "unknown field: [Long BYTES] (in p.T.m)"},
  };
  for (const auto& row : rows) {
    Error rowCleared = ClearBodyProblem(ctx, "p.T.m", 3, row.err);
    const Problem* q = AsProblem(rowCleared);
    ASSERT_NE(q, nullptr) << row.text;
    EXPECT_EQ(q->MessageText(), row.text);
  }
}

TEST(JavaBodyProblems, AProblemOfItsOwnStaysAsItIs) {
  language::Context ctx;
  auto plain = NewError("a reason the user reads");
  EXPECT_EQ(ClearBodyProblem(ctx, "p.T.m", 3, plain), plain);
  EXPECT_EQ(ClearBodyProblem(ctx, "p.T.m", 3, nullptr), nullptr);
}

// A constructor call or a field that stops at a class the run cannot see (an import of
// a library left out) names the constructor or field, the class and the method at the
// call's line, in the user's words; a refused this(...) or super(...) is not followed by
// an implicit super() that nothing declares.
TEST(JavaBodyProblems, MembersOfClassesTheRunCannotSeeAreNamed) {
  ControlTranslation t(R"(package p;
import java.io.FilterInputStream;
import java.io.InputStream;
class Base extends FilterInputStream {
  protected final int size;
  protected Base(InputStream in, int size) {
    super(in);
    this.size = size;
  }
  int next() {
    return in.read() + size;
  }
}
class Sub extends Base {
  Sub(InputStream in) {
    this(in, false);
  }
  Sub(InputStream in, boolean big) {
    super(in, big ? 2 : 1);
  }
}
class T {
  T(InputStream in) {}
  T() {
    this(null);
  }
  Object[] parts;
  void split(String s) {
    parts = s.split(",");
  }
  int bytes() {
    return Integer.BYTES;
  }
}
)");
  const std::vector<std::string> expected{
      "unknown function: super(...), a constructor of java.io.FilterInputStream, a class the run cannot see (in "
      "p.Base.Base) at p/T.java:7",
      "unknown field: in of p.Base, whose supertype java.io.FilterInputStream the run cannot see (in p.Base.next) at "
      "p/T.java:11",
      "unknown function: this(...), a constructor of p.Sub: given a value of java.io.InputStream, a class the run "
      "cannot see (in p.Sub.Sub) at p/T.java:16",
      "unknown function: super(...), a constructor of p.Base: given a value of java.io.InputStream, a class the run "
      "cannot see (in p.Sub.Sub) at p/T.java:19",
      "unknown function: this(...), a constructor of p.T: none of the constructors the run could translate takes "
      "(null) (in p.T.T) at p/T.java:25",
      "unknown field: BYTES of java.lang.Integer (in p.T.bytes) at p/T.java:32"};
  for (const std::string& problem : expected) EXPECT_TRUE(t.Reported(problem)) << problem;
  // The unknown split is the file's problem; the array field it was to fill adds none.
  EXPECT_TRUE(t.Reported("unknown function"));
  EXPECT_FALSE(t.Reported("not an array type"));
  EXPECT_EQ(t.problems.size(), 3 + expected.size()) << ::testing::PrintToString(t.problems);
}

// Typings the model cannot hold are one problem each, naming the construct, the method
// and the line; a refused declaration does not make every later use of its name one
// more problem.
TEST(JavaBodyProblems, RefusedTypingsAreOneProblemEach) {
  const struct {
    std::string body;
    std::string problem;
    std::string members;
  } rows[] = {
      {"var x = n;\n    int y = x + 1;\n    return x * y;", "unsupported type"},
      {"Object o = n > 0 ? new P() : new Q();\n    return o == null ? 0 : 1;",
       "unsupported type: a conditional of p.P and p.Q: both are p.I, p.J, and no one of them is the other (in "
       "p.T.f) at p/T.java:"},
      {"Object o = new int[n];\n    return o == null ? 0 : 1;",
       "unsupported type conversion: an array (int[]) where java.lang.Object is declared (in p.T.f) at p/T.java:"},
      {"Object o = null;\n    o = new byte[] {1};\n    return o == null ? 0 : 1;",
       "unsupported type conversion: an array (byte[]) where java.lang.Object is declared (in p.T.f) at p/T.java:12"},
      {"return same(new int[] {n}) ? 1 : 0;",
       "unsupported type conversion: an array (int[]) where java.lang.Object is declared (in p.T.f) at p/T.java:"},
      {"return java.util.Nothing.ZERO + n;", "unknown identifier: java.util.Nothing.ZERO (in p.T.f) at p/T.java:"},
      {"return n > 0 ? 0 : missing(n);", "unknown function"},
      {"return missing(n) ? 1 : 0;", "unknown function"},
      {"return wrap(n) == null ? 1 : 0;",
       "unsupported type conversion: an array (long[]) where java.lang.Object is declared (in p.T.wrap) at p/T.java:14",
       "  static Object wrap(int n) {\n    return new long[n];\n  }\n"},
  };
  for (const auto& row : rows) {
    ControlTranslation t("package p;\ninterface I {}\ninterface J {}\nclass P implements I, J {}\n"
                         "class Q implements I, J {}\nclass T {\n  static boolean same(Object o) {\n    return o == null;\n  }\n"
                         "  static int f(int n) {\n    " + row.body + "\n  }\n" + row.members + "}\n");
    ASSERT_EQ(t.problems.size(), 1u) << row.body << ": " << ::testing::PrintToString(t.problems);
    EXPECT_THAT(t.problems[0], HasSubstr(row.problem)) << row.body;
    if (row.problem.ends_with("T.java:")) EXPECT_THAT(t.problems[0], HasSubstr("T.java:11")) << row.body;
  }
}

// An overload whose parameter is an array of a class does not apply to a value that is
// no array: a Spring Boot main's run(App.class, args) takes run(Class<?>, String...).
TEST(JavaBodyProblems, AnArrayOverloadDoesNotTakeAClassValue) {
  ControlTranslation t(
      "package p;\nclass T {\n  static Object run(Class<?> primary, String... args) {\n    return null;\n  }\n"
      "  static Object run(Class<?>[] primaries, String[] args) {\n    return null;\n  }\n"
      "  public static void main(String[] args) {\n    run(T.class, args);\n  }\n}\n");
  EXPECT_TRUE(t.problems.empty()) << ::testing::PrintToString(t.problems);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
