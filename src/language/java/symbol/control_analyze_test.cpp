// Java control flow explored with the real solver: calls through interfaces run the
// method of the class of the object the receiver holds (a named class, a super class,
// a default method, a lambda class, an anonymous class), a receiver of no known class
// keeps a clear problem; what an inherited method reached through an interface writes
// stays in the object (a loop over its fields ends as in Java); enum constants compare
// by value; a multi-catch takes either type; an element of a nested array is an array.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "language/java/symbol/control_test_support.h"
#include "model/ast/naming.h"
#include "symbolicexecution/analysis_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;

// The Java program under exploration. Each public method of Calls is an entry point, and its name
// is the key the tests look up; apply, adder and walk are not public and are reached only through
// their callers. The names size and cursor recur as fields, parameters and locals in several
// classes, so a mix-up between them changes a loop count or a sum.
const char* kSource = R"(package p;

import java.util.function.*;

interface Shape {
  int area();

  default int twice() {
    return 2 * area();
  }
}

interface Named extends Shape {
  int id();
}

class Square implements Shape {
  int side;

  Square(int side) {
    this.side = side;
  }

  public int area() {
    return side * side;
  }
}

class Base {
  public int id() {
    return 7;
  }

  public int area() {
    return 1;
  }
}

class Sub extends Base implements Named {
}

class Holder {
  Shape shape;
}

interface Counter {
  void bump(int size);

  int count();
}

class CountingBase {
  int size;

  public void bump(int size) {
    this.size = this.size + size;
  }

  public int count() {
    return size;
  }
}

class Counting extends CountingBase implements Counter {
}

interface Steps {
  boolean more();

  void step();
}

class Walker implements Steps {
  private final int size;
  private int cursor;

  Walker(int size) {
    this.size = size;
  }

  public boolean more() {
    return cursor < size;
  }

  public void step() {
    cursor = cursor + 1;
  }
}

class WalkerBase {
  int size;
  int cursor;

  public boolean more() {
    return cursor < size;
  }

  public void step() {
    cursor = cursor + 1;
  }
}

class InheritedWalker extends WalkerBase implements Steps {
  InheritedWalker(int size) {
    this.size = size;
  }
}

enum Color {
  RED, GREEN
}

public class Calls {
  public static int named() {
    Shape s = new Square(3);
    return s.area();
  }

  public static int inheritedThroughASubInterface() {
    Named n = new Sub();
    return n.id() * 10 + n.area();
  }

  public static int defaultMethod() {
    Shape s = new Square(2);
    return s.twice();
  }

  static int apply(IntUnaryOperator f, int v) {
    return f.applyAsInt(v);
  }

  public static int lambdaPassedOn() {
    IntUnaryOperator f = x -> x * 3;
    return apply(f, 4);
  }

  static IntUnaryOperator adder(final int k) {
    return x -> x + k;
  }

  public static int lambdaMadeInACallee() {
    return adder(5).applyAsInt(1) * 100 + adder(2).applyAsInt(1);
  }

  public static int genericLambda(int a) {
    final int k = a;
    Supplier<Integer> s = () -> k + 1;
    if (s.get() > 3) {
      return 1;
    }
    return 0;
  }

  public int anonymous() {
    Shape s = new Shape() {
      public int area() {
        return 5;
      }
    };
    return s.twice();
  }

  public static int unknownClass(Holder h) {
    return h.shape.area();
  }

  static Shape current;

  public static int sameConstant(int x) {
    Color c = x == 1 ? Color.RED : Color.GREEN;
    if (c == Color.RED) {
      return 1;
    }
    return 0;
  }

  public static int nestedArray() {
    int[][] xs = {{4, 1}, {2}};
    int[] row = xs[1];
    int s = 0;
    for (int[] r : xs) for (int x : r) s = s * 5 + x;
    return s * 10 + row[0];
  }

  public static int multiCatch(int x) {
    try {
      if (x > 0) throw new IllegalStateException();
      if (x < -3) throw new IllegalArgumentException();
      return 1;
    } catch (IllegalStateException | IllegalArgumentException e) {
      return 2;
    }
  }

  static int walk(Steps w) {
    int n = 0;
    while (w.more()) {
      w.step();
      n = n + 1;
    }
    return n;
  }

  public static int writesOfAnInheritedMethod() {
    Counter c = new Counting();
    c.bump(2);
    c.bump(3);
    return c.count();
  }

  public static int loopOverAFieldSetFromItsNamesake() {
    return walk(new Walker(3));
  }

  public static int loopOverAnInheritedField() {
    return walk(new InheritedWalker(2));
  }

  public static int fieldAndLocalOfOneName() {
    int size = 5;
    Steps w = new Walker(2);
    int n = 0;
    while (w.more() && n < size) {
      w.step();
      n = n + 1;
    }
    return n * 10 + size;
  }

  public static int fieldsOfOneNameInTwoObjects() {
    Steps a = new Walker(1);
    Steps b = new InheritedWalker(3);
    return walk(a) * 10 + walk(b);
  }

  public static int unknownStatic() {
    return current.area();
  }
}
)";

// What exploring one method gave, merged over its generated tests.
struct Explored {
  // Returned values as text. Being a set, it holds one entry when several paths return the same
  // value, and a path that throws adds nothing.
  std::set<std::string> results;
  // Counts the tests that returned nothing too, so it can be larger than the number of results.
  std::size_t tests = 0;
  std::vector<std::string> problems;
};

// The results and problems of exploring each public method of p/Calls.
std::map<std::string, Explored> ExploreCalls() {
  Project project({{"p/Calls.java", kSource}}, false);
  auto analyze = project.Context();
  auto context = TranspilationContextForSymbols(analyze);
  auto r = symbolsWithDependencies(context, {ControlLibrary()}, true, TranspilerModeDefault, nullptr);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  // A translation problem fails the test but does not stop the exploration, so the methods' own
  // results are still collected.
  for (const auto& p : ProblemTexts(r.Problems)) ADD_FAILURE() << "translation problem: " << p;
  std::map<std::string, Explored> out;
  auto file = r.Files.find("p/Calls.java");
  // Without symbols the map stays empty, and the tests then stop at their first lookup.
  if (file == r.Files.end()) {
    ADD_FAILURE() << "no symbols";
    return out;
  }
  symbolicexecution::testing::RegisterTestAdapter();
  auto workspace = analyze->Workspace;
  symbolicexecution::testing::SetTestTimeLimits(*workspace->Project->Configuration);
  for (const auto& symbol : file->second->Symbols) {
    const std::string name = mast::SplitMangledName(symbol->Symbol->Function->Name).first;
    // Keeps functions whose name starts with "p/Calls//" and that are public; rfind with position
    // 0 is a prefix test. Methods of Square or Walker are dropped here and run only when a kept
    // method calls them.
    if (name.rfind("p/Calls//", 0) != 0 || !symbol->Symbol->Function->Modifier.Has(mast::ModifierVisibilityPublic)) continue;
    // Has to be set before the analysis, which then sees the file under the test language instead
    // of Java.
    symbol->File->Language = symbolicexecution::testing::kTestLanguage.String();
    symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
    auto analyzed = symbolicexecution::testing::AnalyzeTimed(ctx);
    EXPECT_EQ(analyzed.Err, nullptr) << name << ": " << analyzed.Err->Text();
    // A method without a result gets no entry, so the lookup in the tests fails instead of finding
    // an empty record.
    if (!analyzed.Result) continue;
    // Cuts "p/Calls//named" down to "named". Overloads would share one entry, with problems and
    // tests taken from the last one, so public methods of Calls need distinct names.
    Explored& e = out[name.substr(name.rfind('/') + 1)];
    e.problems = symbolicexecution::testing::ProblemTexts(*analyzed.Result);
    e.tests = analyzed.Result->Tests.size();
    for (const auto& test : analyzed.Result->Tests) {
      // A test that ends without return values, for instance by an exception, is already counted
      // in tests and is skipped here.
      if (!test->Result || !test->Result->Data.ReturnArguments) continue;
      for (const auto& v : *test->Result->Data.ReturnArguments) {
        e.results.insert(symbolicexecution::testing::ValueText(v));
      }
    }
  }
  return out;
}

// Explored once for both tests.
const std::map<std::string, Explored>& Calls() {
  // Initialized on the first call and never deleted, so nothing is destroyed at exit. Failures
  // raised while exploring are recorded in whichever test calls this first.
  static const auto* explored = new std::map<std::string, Explored>(ExploreCalls());
  return *explored;
}

TEST(JavaControlAnalyze, EveryPathGivesJavasResult) {
  const auto& explored = Calls();
  // Values follow from the Java code. inheritedThroughASubInterface: 7 * 10 + 1 = 71.
  // lambdaMadeInACallee: (1 + 5) * 100 + (1 + 2) = 603, which needs each lambda to keep its own k.
  // nestedArray: s goes 4, 21, 107, and row[0] is 2, giving 1072. fieldAndLocalOfOneName: two
  // steps and the local size 5 give 25. Methods with two values branch on their input, and both
  // branches must be found.
  const std::map<std::string, std::set<std::string>> expected{
      {"named", {"9"}},
      {"inheritedThroughASubInterface", {"71"}},
      {"defaultMethod", {"8"}},
      {"lambdaPassedOn", {"12"}},
      {"lambdaMadeInACallee", {"603"}},
      {"genericLambda", {"0", "1"}},
      {"anonymous", {"10"}},
      {"sameConstant", {"0", "1"}},
      {"multiCatch", {"1", "2"}},
      {"nestedArray", {"1072"}},
      {"writesOfAnInheritedMethod", {"5"}},
      {"loopOverAFieldSetFromItsNamesake", {"3"}},
      {"loopOverAnInheritedField", {"2"}},
      {"fieldAndLocalOfOneName", {"25"}},
      {"fieldsOfOneNameInTwoObjects", {"13"}},
  };
  for (const auto& [method, results] : expected) {
    SCOPED_TRACE(method);
    auto found = explored.find(method);
    ASSERT_NE(found, explored.end());
    // Checked beside the results, since a path given up as unsupported could otherwise go
    // unnoticed when the remaining paths return the right values.
    EXPECT_EQ(found->second.problems, std::vector<std::string>{});
    // Set equality works both ways: a missing value means an unexplored path, an extra one a path
    // Java does not have.
    EXPECT_EQ(found->second.results, results);
  }
}

// An interface field of an input is null for the solver, so the call throws; a static
// field of an interface type holds an object of no known class: the call is a clear
// problem, never a method of a class the solver made up.
TEST(JavaControlAnalyze, AReceiverOfNoKnownClassIsAProblem) {
  const auto& explored = Calls();
  auto field = explored.find("unknownClass");
  ASSERT_NE(field, explored.end());
  EXPECT_EQ(field->second.problems, std::vector<std::string>{});
  // Both tests end in an exception, which counts as a normal outcome: no result, but no problem
  // either.
  EXPECT_EQ(field->second.results, std::set<std::string>{});
  EXPECT_EQ(field->second.tests, 2u);  // h is null, h.shape is null
  auto global = explored.find("unknownStatic");
  ASSERT_NE(global, explored.end());
  // No value may appear here, as one could only come from some class's area() picked without
  // knowing the object.
  EXPECT_EQ(global->second.results, std::set<std::string>{});
  // Fatal, because the lines below index the first problem.
  ASSERT_EQ(global->second.problems.size(), 1u);
  EXPECT_THAT(global->second.problems[0], HasSubstr("unsupported access"));
  // The message has to name the interface method that was called, so that a reader can tell which
  // call could not be resolved.
  EXPECT_THAT(global->second.problems[0], HasSubstr("p/Shape//area"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
