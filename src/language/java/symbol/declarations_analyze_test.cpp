// Declarations explored with the real solver: fields set by constructors, the
// enclosing instance of inner classes, enums and generic classes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "language/java/symbol/analyze_test_support.h"
#include "language/java/symbol/declaration_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::Not;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

// A value of test data (whose composites may leave their types out).
std::string Describe(const mast::Ref<mast::Expression>& e) {
  if (auto l = mast::As<mast::Literal>(e)) return l->Value;
  if (auto u = mast::As<mast::ExpressionUnary>(e)) return u->Operator + Describe(u->X);
  if (auto f = mast::As<mast::ExpressionFieldValue>(e)) return f->Field + ": " + Describe(f->Value);
  if (auto mock = mast::As<mast::Mock>(e)) {
    std::string out = "mock(";
    for (const auto& call : mock->Calls.value_or(std::vector<mast::Ref<mast::MockEntry>>{})) {
      out += " " + call->MethodName + " ->";
      for (const auto& r : call->ReturnArguments.value_or(std::vector<mast::Ref<mast::Expression>>{})) out += " " + Describe(r);
    }
    return out + ")";
  }
  if (auto c = mast::As<mast::LiteralComposite>(e)) {
    std::string out = "{";
    for (const auto& v : c->Values.value_or(std::vector<mast::Ref<mast::Expression>>{})) {
      out += (out.size() > 1 ? ", " : "") + Describe(v);
    }
    return out + "}";
  }
  return e ? mast::NodeText(e.raw()) : "<none>";
}

// Each test's one result, with the number of `count` calls stubbed on the mock of
// its receiver's `stock` field.
std::map<std::string, std::size_t> StockCallsByResult(const std::vector<std::shared_ptr<model::ProjectTest>>& tests) {
  std::map<std::string, std::size_t> calls;
  for (const auto& t : tests) {
    const std::string receiver = Describe(t->Data.Receiver);
    EXPECT_THAT(receiver, HasSubstr("stock: mock(")) << receiver;
    std::size_t n = 0;
    for (std::size_t at = receiver.find("count"); at != std::string::npos; at = receiver.find("count", at + 1)) ++n;
    const auto& returned = t->Result->Data.ReturnArguments;
    if (!returned || returned->size() != 1) {
      ADD_FAILURE() << "not one result: " << receiver;
      continue;
    }
    calls[Describe((*returned)[0])] = n;
  }
  return calls;
}

// Each test as its arguments, then its return values or the texts of its problems.
std::vector<std::string> Outcomes(const std::vector<std::shared_ptr<model::ProjectTest>>& tests) {
  std::vector<std::string> out;
  for (const auto& t : tests) {
    std::string line;
    for (const auto& a : t->Data.Arguments.value_or(std::vector<mast::Ref<mast::Expression>>{})) {
      line += Describe(a) + " ";
    }
    line += "->";
    if (t->Result) {
      for (const auto& r : t->Result->Data.ReturnArguments.value_or(std::vector<mast::Ref<mast::Expression>>{})) {
        line += " " + Describe(r);
      }
      for (const auto& p : t->Result->Problems) line += " problem: " + p->Text();
    }
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(JavaDeclarationsAnalyze, AMethodReadsAFieldTheConstructorSets) {
  Project project({{"p/Counter.java", R"(package p;

public class Counter {
  int limit = 3;
  int count;

  public Counter(int count) {
    this.count = count;
  }

  public int over() {
    if (count > limit) {
      return 1;
    }
    return 0;
  }
}
)"}});
  EXPECT_EQ(TestsOf(project, "p/Counter.java", "p/Counter//over"), 2u);
}

// A method called on an object held in a field (a list a class keeps) changes that
// field's object: the callee's receiver goes back into the field.
TEST(JavaDeclarationsAnalyze, AMethodOfAnObjectInAFieldChangesIt) {
  Project project({{"p/Holder.java", R"(package p;

public class Holder {
  static class Counter {
    int n;

    void inc() {
      n = n + 1;
    }

    void twice() {
      inc();
      inc();
    }
  }

  Counter c = new Counter();

  void inc() {
    c.inc();
  }

  public static int direct(int a) {
    Holder h = new Holder();
    h.c.twice();
    return h.c.n + a * 0;
  }

  public static int through(int a) {
    Holder h = new Holder();
    h.inc();
    h.inc();
    return h.c.n + a * 0;
  }

  public static int shared(int a) {
    Holder h = new Holder();
    Counter d = h.c;
    h.c.inc();
    return d.n + a * 0;
  }
}
)"}});
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Holder.java", "p/Holder//direct")), ElementsAre(EndsWith("-> 2")));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Holder.java", "p/Holder//through")), ElementsAre(EndsWith("-> 2")));
  // A copy taken before the call misses what the call wrote: refused, not expected 0.
  std::vector<std::string> problems;
  EXPECT_THAT(TestsFor(project, "p/Holder.java", "p/Holder//shared", &problems), IsEmpty());
  EXPECT_THAT(problems, ElementsAre(HasSubstr("unsupported write through one of several references to an object")));
}

TEST(JavaDeclarationsAnalyze, AnInnerClassUsesItsEnclosingInstance) {
  Project project({{"p/Outer.java", R"(package p;

public class Outer {
  int base;

  public class Inner {
    public int above(int n) {
      if (n > base) {
        return 1;
      }
      return 0;
    }
  }
}
)"}});
  EXPECT_EQ(TestsOf(project, "p/Outer.java", "p/Outer//Inner//above"), 2u);
}

constexpr const char* kColor = "package p;\n\npublic enum Color {\n  RED, GREEN, BLUE\n}\n";

// Adds the model library's java/lang/Enum, String and IllegalArgumentException.
void AddEnumLibrary(Project& project) {
  for (const auto& [path, content] : EnumLibrarySources()) project.Write(path, content);
}

// Each branch over an enum parameter gets its test, with conditions and with a switch
// (one test per case, the default and the null that the switch dereferences).
TEST(JavaDeclarationsAnalyze, BranchesOverAnEnumParameter) {
  Project project({{"p/Color.java", kColor}, {"p/Paint.java", R"(package p;

public class Paint {
  public static int code(Color c) {
    if (c == Color.RED) {
      return 1;
    }
    if (c == Color.GREEN) {
      return 2;
    }
    return 3;
  }

  public static int kind(Color c) {
    switch (c) {
      case RED:
        return 1;
      case GREEN:
        return 2;
      default:
        return 3;
    }
  }
}
)"}});
  AddEnumLibrary(project);
  EXPECT_EQ(TestsOf(project, "p/Paint.java", "p/Paint//code"), 3u);
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//kind")),
              ElementsAre("&{BLUE} -> 3", "&{GREEN} -> 2", "&{RED} -> 1",
                          "nil -> problem: (critical) nil dereference at p/Paint.java:15:13"));
}

// A test builds the receiver through the constructor that takes its fields: no test
// gets a receiver that constructor refuses (a null or empty owner, a negative limit).
TEST(JavaDeclarationsAnalyze, TheReceiverIsOneItsConstructorAccepts) {
  Project project({{"p/Account.java", R"(package p;

public class Account {
  public enum Kind { BASIC, GOLD }

  private final String owner;
  private int limit;
  private Kind kind = Kind.BASIC;

  public Account(String owner, int limit) {
    if (owner == null) {
      throw new IllegalArgumentException();
    }
    if (limit < 0) {
      throw new IllegalArgumentException();
    }
    this.owner = owner;
    this.limit = limit;
  }

  public int room(int used) {
    if (used > limit) {
      return 0;
    }
    return limit - used;
  }

  public boolean gold() {
    return kind == Kind.GOLD;
  }
}
)"}});
  AddEnumLibrary(project);
  project.Write("java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n  public Throwable() {\n  }\n}\n");
  project.Write("java/lang/IllegalArgumentException.java",
                "package java.lang;\n\npublic class IllegalArgumentException extends Throwable {\n"
                "  public IllegalArgumentException() {\n  }\n}\n");
  auto tests = TestsFor(project, "p/Account.java", "p/Account//room");
  // Both branches and the overflow of limit - used; no receiver of a refused owner.
  EXPECT_EQ(tests.size(), 3u);
  for (const auto& o : Outcomes(tests)) EXPECT_THAT(o, Not(HasSubstr("nil dereference")));
  // A field of an enum type is no interface to constrain (the type constraints once
  // refused it as "not a struct type").
  EXPECT_EQ(TestsOf(project, "p/Account.java", "p/Account//gold"), 2u);
  for (const auto& t : tests) {
    const std::string receiver = Describe(t->Data.Receiver);
    EXPECT_THAT(receiver, Not(HasSubstr("owner: nil"))) << receiver;
    EXPECT_THAT(receiver, Not(HasSubstr("limit: -"))) << receiver;
  }
}

// A field that Spring injects holds a mock on every path: each call on it gets the
// result its path assumed, and no path dereferences a null dependency.
TEST(JavaDeclarationsAnalyze, AnInjectedDependencyIsAMockWhoseCallsReturnWhatThePathAssumed) {
  Project project({{"p/Stock.java", "package p;\n\npublic interface Stock {\n  int count(int shelf);\n}\n"},
                   {"p/Service.java", "package p;\n\npublic @interface Service {\n}\n"},
                   {"p/Orders.java", R"(package p;

@Service
public class Orders {
  private final Stock stock;
  private int asked;

  public Orders(Stock stock) {
    this.stock = stock;
  }

  public int order(int shelf) {
    asked = shelf;
    int left = stock.count(shelf);
    if (left > 10) {
      return 1;
    }
    if (stock.count(7) == left) {
      return 2;
    }
    return 3;
  }
}
)"}});
  auto tests = TestsFor(project, "p/Orders.java", "p/Orders//order");
  ASSERT_EQ(tests.size(), 3u);
  // The path of 1 made one call, the others two; their results are the ones each path
  // assumed, and the test stubs them.
  const std::map<std::string, std::size_t> calls = StockCallsByResult(tests);
  EXPECT_EQ(calls, (std::map<std::string, std::size_t>{{"1", 1}, {"2", 2}, {"3", 2}}));
  for (const auto& o : Outcomes(tests)) EXPECT_THAT(o, Not(HasSubstr("nil dereference")));
}

// The mock of an injected field holds in the methods the analysed one calls on its
// own receiver too: a call that a private helper makes on it is stubbed as well.
TEST(JavaDeclarationsAnalyze, AnInjectedDependencyUsedInAHelperIsTheSameMock) {
  Project project({{"p/Stock.java", "package p;\n\npublic interface Stock {\n  int count(int shelf);\n}\n"},
                   {"p/Service.java", "package p;\n\npublic @interface Service {\n}\n"},
                   {"p/Orders.java", R"(package p;

@Service
public class Orders {
  private final Stock stock;

  public Orders(Stock stock) {
    this.stock = stock;
  }

  private int left(int shelf) {
    return stock.count(shelf);
  }

  public int order(int shelf) {
    int first = left(shelf);
    if (first > 10) {
      return 1;
    }
    if (stock.count(shelf) == first) {
      return 2;
    }
    return 3;
  }

  public int other(Orders other, int shelf) {
    int mine = stock.count(shelf);
    if (other == null) {
      return mine;
    }
    return other.left(shelf) + mine;
  }
}
)"}});
  // The helper run on another object reads that object's field, not the receiver's
  // mock: the receiver's mock has the one call of the receiver's own. The other
  // object's field is no dependency the framework set: where it is null, the path
  // says so instead of ending without a word.
  std::vector<std::string> problems;
  auto other = TestsFor(project, "p/Orders.java", "p/Orders//other", &problems);
  EXPECT_THAT(Outcomes(other), ElementsAre("nil 0 -> 0"));
  for (const auto& t : other) {
    const std::string receiver = Describe(t->Data.Receiver);
    EXPECT_THAT(receiver, HasSubstr("stock: mock(")) << receiver;
    EXPECT_EQ(receiver.find("count", receiver.find("count") + 1), std::string::npos) << receiver;
  }
  EXPECT_THAT(problems, ElementsAre("(unsupported) an injected dependency (stock) of another object than the one "
                                    "under test is null on this path, which gets no test"));
  auto tests = TestsFor(project, "p/Orders.java", "p/Orders//order");
  ASSERT_EQ(tests.size(), 3u);
  const std::map<std::string, std::size_t> calls = StockCallsByResult(tests);
  // The helper's call and the method's own are one mock's, in the order they ran.
  EXPECT_EQ(calls, (std::map<std::string, std::size_t>{{"1", 1}, {"2", 2}, {"3", 2}}));
  for (const auto& o : Outcomes(tests)) EXPECT_THAT(o, Not(HasSubstr("nil dereference")));
}

// A test builds this receiver through its constructor without parameters, which
// computes a field the test cannot set: a method that uses that field expects the
// constructor's value, not the field's default, whether or not the test may set fields
// by reflection (it leaves those alone); where the constructor does more than assign
// its fields (a branch), such a method is refused.
TEST(JavaDeclarationsAnalyze, AFieldOnlyTheConstructorSetsHasTheConstructorsValue) {
  Project project({{"p/Visit.java", R"(package p;

public class Visit {
  private int day;
  private int[] marks = new int[2];
  private int count;

  public Visit() {
    day = Calendar.today();
  }

  public int getDay() {
    return day;
  }

  public int marked() {
    return marks.length;
  }

  public int later() {
    return getDay() + 1;
  }

  public void setCount(int count) {
    this.count = count;
  }

  public int getCount() {
    return count;
  }
}
)"},
                   {"p/Branching.java", R"(package p;

public class Branching {
  private int day;

  public Branching() {
    if (Calendar.today() > 3) {
      day = 1;
    }
  }

  public int getDay() {
    return day;
  }
}
)"},
                   {"p/Calendar.java", "package p;\n\npublic class Calendar {\n  public static int today() {\n    return 17;\n  }\n}\n"}});
  // The checks of how tests build objects are Java's: they take the platform's Throwable.
  project.Write("java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n  public Throwable() {\n  }\n}\n");
  struct Case {
    const char* function;
    const char* result;
  };
  const std::map<std::string, reflect::Any> noReflection{{"TestGeneration.AllowReflectionForFields", reflect::Any(false)}};
  const std::map<std::string, reflect::Any> reflection{{"TestGeneration.AllowReflectionForFields", reflect::Any(true)}};
  for (const auto* settings : {&noReflection, &reflection}) {
    for (const Case& c : {Case{"p/Visit//getDay", "-> 17"}, Case{"p/Visit//marked", "-> 2"}, Case{"p/Visit//later", "-> 18"}}) {
      std::vector<std::string> problems, translation;
      auto tests = TestsFor(project, "p/Visit.java", c.function, &problems, &translation, *settings);
      EXPECT_THAT(problems, ::testing::IsEmpty()) << c.function;
      EXPECT_THAT(Outcomes(tests), ElementsAre(EndsWith(c.result))) << c.function;
    }
    std::vector<std::string> problems, translation;
    EXPECT_EQ(TestsFor(project, "p/Branching.java", "p/Branching//getDay", &problems, &translation, *settings).size(), 0u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("a field only the constructor sets"));
  }
  EXPECT_EQ(TestsOf(project, "p/Visit.java", "p/Visit//getCount"), 1u);
}

// What a test builds is what the exploration starts from: a final field that an
// initializer of the implicit constructor sets holds that object, not null, and the
// receiver's first version is the one after it; a derived class whose constructors are
// all private is built through the minimal one with default values, so where that
// constructor throws no path gets a test and the problem says why.
TEST(JavaDeclarationsAnalyze, AReceiverHoldsWhatTheConstructorATestCallsGivesIt) {
  Project project({{"p/Coder.java", "package p;\n\npublic class Coder {\n  public int twice(int x) {\n    return x + x;\n  }\n}\n"},
                   {"p/Phonetic.java", R"(package p;

public class Phonetic {
  final private Coder encoder = new Coder();

  public int code(int x) {
    if (x > 5) {
      return 0;
    }
    return this.encoder.twice(x);
  }
}
)"},
                   {"p/Base.java", "package p;\n\npublic abstract class Base {\n  public abstract int len();\n}\n"},
                   {"p/Refused.java", "package p;\n\npublic class Refused extends Throwable {\n}\n"},
                   {"p/Strict.java", R"(package p;

public final class Strict extends Base {
  private int[] cells;

  private Strict(int size) throws Refused {
    if (size < 1) {
      throw new Refused();
    }
    this.cells = new int[size];
  }

  public int len() {
    return cells.length;
  }
}
)"},
                   {"p/Loose.java", R"(package p;

public final class Loose extends Base {
  private int[] cells;

  private Loose(int size) {
    this.cells = new int[size];
  }

  public int len() {
    return cells == null ? -1 : cells.length;
  }
}
)"}});
  project.Write("java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n  public Throwable() {\n  }\n}\n");
  std::vector<std::string> problems, translation;
  auto coded = TestsFor(project, "p/Phonetic.java", "p/Phonetic//code", &problems, &translation);
  EXPECT_THAT(problems, ::testing::IsEmpty());
  std::vector<std::string> outcomes = Outcomes(coded);
  // The delegate's method ran: its overflow is the path's problem.
  EXPECT_THAT(outcomes, Contains(HasSubstr("overflow of addition at p/Coder.java")));
  for (const auto& o : outcomes) EXPECT_THAT(o, Not(HasSubstr("nil dereference"))) << o;
  for (const auto& t : coded) EXPECT_THAT(Describe(t->Data.Receiver), HasSubstr("encoder: &")) << Describe(t->Data.Receiver);

  problems.clear();
  EXPECT_EQ(TestsFor(project, "p/Strict.java", "p/Strict//len", &problems, &translation).size(), 0u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("\"p/Strict\", \"its constructor throws for the default values a test builds it with\""));
  problems.clear();
  // The writer builds Loose through Loose(0), whose array a test replaces by reflection
  // but never with null: the path of a null array gets no test, and says why.
  EXPECT_EQ(TestsFor(project, "p/Loose.java", "p/Loose//len", &problems, &translation).size(), 1u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("\"p/Loose\", \"cells\", \"a field only the constructor sets"));
}

// A constructor part the translation could not take (the clock's `LocalDate.now()`)
// makes only the field it assigns unknown: without reflection a method that reads
// that field gets no test and says why; with it the test gives the field an object
// after construction, never null. One that reads a field the constructor leaves alone
// or sets from translated code gets its test.
TEST(JavaDeclarationsAnalyze, OnlyTheFieldAnUntranslatedConstructorValueGoesToIsUnknown) {
  Project project({{"p/Entry.java", R"(package p;

public class Entry {
  private Stamp id;
  private Stamp made;
  private int count = 3;

  public Entry() {
    made = Stamp.now();
  }

  public Stamp getId() {
    return id;
  }

  public Stamp getMade() {
    return made;
  }

  public int getCount() {
    return count;
  }
}
)"},
                   {"p/Stamp.java", "package p;\n\npublic class Stamp {\n}\n"}});
  project.Write("java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n  public Throwable() {\n  }\n}\n");
  struct Case {
    const char* function;
    const char* refusal;
  };
  for (const Case& c : {Case{"p/Entry//getMade", "a field the constructor sets from code that could not be translated"}}) {
    std::vector<std::string> problems, translation;
    EXPECT_EQ(TestsFor(project, "p/Entry.java", c.function, &problems, &translation,
                       {{"TestGeneration.AllowReflectionForFields", reflect::Any(false)}})
                  .size(),
              0u)
        << c.function;
    ASSERT_EQ(problems.size(), 1u) << c.function;
    EXPECT_THAT(problems[0], HasSubstr(c.refusal)) << c.function;
  }
  {
    std::vector<std::string> problems, translation;
    auto tests = TestsFor(project, "p/Entry.java", "p/Entry//getMade", &problems, &translation);
    EXPECT_THAT(problems, ::testing::IsEmpty());
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_THAT(Outcomes(tests), ElementsAre(Not(EndsWith("-> nil"))));
  }
  // The constructor's other assignments hold: the initializer's count.
  struct Returned {
    const char* function;
    const char* result;
  };
  for (const Returned& r : {Returned{"p/Entry//getId", "-> nil"}, Returned{"p/Entry//getCount", "-> 3"}}) {
    std::vector<std::string> problems, translation;
    auto tests = TestsFor(project, "p/Entry.java", r.function, &problems, &translation,
                          {{"TestGeneration.AllowReflectionForFields", reflect::Any(false)}});
    EXPECT_THAT(problems, ::testing::IsEmpty()) << r.function;
    EXPECT_THAT(Outcomes(tests), ElementsAre(EndsWith(r.result))) << r.function;
  }
}

// An object a test passes is built as a receiver is: through the constructor that
// takes its fields, so no argument is one that constructor refuses; a class whose
// constructor only computes its fields is built through its minimal constructor with
// default values, which here always throws, so only a null argument is left.
TEST(JavaDeclarationsAnalyze, AnArgumentIsOneItsConstructorAccepts) {
  Project project({{"p/Shapes.java", R"(package p;

public class Shapes {
  public static class Rect {
    private final int w;
    private final int h;

    public Rect(int w, int h) {
      if (w < 0 || h < 0) {
        throw new IllegalArgumentException();
      }
      this.w = w;
      this.h = h;
    }

    public int area() {
      return w * h;
    }
  }

  public static class Buffer {
    private final int half;

    public Buffer(int capacity) {
      if (capacity < 1) {
        throw new IllegalArgumentException();
      }
      half = capacity / 2;
    }

    public int first() {
      return half;
    }
  }

  public static class Slots {
    private final int[] slots;

    public Slots(int capacity) {
      if (capacity < 1) {
        throw new IllegalArgumentException();
      }
      slots = new int[capacity];
    }

    public int size() {
      return slots.length;
    }
  }

  public static int wide(Rect r) {
    if (r == null) {
      return -1;
    }
    if (r.w > r.h) {
      return 1;
    }
    return 0;
  }

  public static int head(Buffer b) {
    if (b == null) {
      return -1;
    }
    return b.half;
  }

  public static int room(Slots s) {
    if (s == null) {
      return -1;
    }
    return s.size();
  }
}
)"}});
  AddEnumLibrary(project);
  project.Write("java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n  public Throwable() {\n  }\n}\n");
  project.Write("java/lang/IllegalArgumentException.java",
                "package java.lang;\n\npublic class IllegalArgumentException extends Throwable {\n"
                "  public IllegalArgumentException() {\n  }\n}\n");
  auto tests = TestsFor(project, "p/Shapes.java", "p/Shapes//wide");
  EXPECT_EQ(tests.size(), 3u);
  for (const auto& t : tests) {
    const std::string arguments = Describe(t->Data.Arguments.value_or(std::vector<mast::Ref<mast::Expression>>{}).at(0));
    EXPECT_THAT(arguments, Not(HasSubstr(": -"))) << arguments;
  }
  // Every Buffer a test could build throws: only the null argument is tested.
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Shapes.java", "p/Shapes//head")), ElementsAre(EndsWith("-> -1")));
  // The receiver of such a class is refused the same way, and the problem says why.
  for (const char* method : {"p/Shapes//Buffer//first", "p/Shapes//Slots//size"}) {
    const std::string cls = std::string(method).substr(0, std::string(method).rfind("//"));
    std::vector<std::string> problems;
    EXPECT_EQ(TestsFor(project, "p/Shapes.java", method, &problems).size(), 0u) << method;
    ASSERT_EQ(problems.size(), 1u) << method;
    EXPECT_THAT(problems[0],
                HasSubstr("\"" + cls + "\", \"its constructor throws for the default values a test builds it with\""));
  }
  // So is an argument whose constructor makes an array for a final field.
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Shapes.java", "p/Shapes//room")), ElementsAre(EndsWith("-> -1")));
}

// An enum's own methods compare `this` (its companion object) with constants and
// other values, and switch over it; a null other value compares unequal, and a call on
// a null enum value is its dereference.
TEST(JavaDeclarationsAnalyze, AnEnumsOwnMethodsCompareThis) {
  Project project({{"p/Level.java", R"(package p;

public enum Level {
  LOW, MID, HIGH;

  public boolean isLow() {
    return this == LOW;
  }

  public int weight() {
    switch (this) {
      case LOW:
        return 1;
      case MID:
        return 5;
      default:
        return 10;
    }
  }

  public boolean same(Level other) {
    return this == other;
  }

  public static boolean isMid(Object o) {
    return o == MID;
  }

  public static int ord(Level l) {
    return l.ordinal();
  }
}
)"}});
  AddEnumLibrary(project);
  // A test of an enum's own method holds the constant as its first argument.
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Level.java", "p/@@Level//@@isLow")),
              ElementsAre("&{LOW} -> true", AllOf(StartsWith("&{"), EndsWith("} -> false"))));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Level.java", "p/@@Level//@@weight")),
              ElementsAre("&{HIGH} -> 10", "&{LOW} -> 1", "&{MID} -> 5"));
  auto same = Outcomes(TestsFor(project, "p/Level.java", "p/@@Level//@@same"));
  EXPECT_THAT(same, Contains(EndsWith(" nil -> false")));
  EXPECT_THAT(same, Contains(EndsWith("-> true")));
  for (const auto& outcome : same) EXPECT_THAT(outcome, Not(HasSubstr("problem")));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Level.java", "p/@@Level//isMid")), Contains(EndsWith("-> false")));
  auto ord = Outcomes(TestsFor(project, "p/Level.java", "p/@@Level//ord"));
  EXPECT_THAT(ord, Contains("nil -> problem: (critical) nil dereference"));
  for (const auto& outcome : ord) {
    EXPECT_THAT(outcome, AnyOf("&{LOW} -> 0", "&{MID} -> 1", "&{HIGH} -> 2", "nil -> problem: (critical) nil dereference"));
  }
}

// valueOf runs the constants' construction through the generic java/lang/Enum: a
// known name gives its constant, an unknown one throws IllegalArgumentException. The
// unknown name of a parameter adds no coverage to a caller that only returns the
// call's value, so parse gets the null and a known name only.
TEST(JavaDeclarationsAnalyze, ValueOfGivesTheConstantOrThrows) {
  Project project({{"p/Color.java", kColor}, {"p/Paint.java", R"(package p;

public class Paint {
  public static Color parse(String s) {
    return Color.valueOf(s);
  }

  public static Color green() {
    return Color.valueOf("GREEN");
  }

  public static Color purple() {
    return Color.valueOf("PURPLE");
  }
}
)"}});
  AddEnumLibrary(project);
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//parse")),
              ElementsAre("&{@java/lang/Object: &{}, value: RED} -> &{RED}",
                          "nil -> problem: (critical) nil dereference"));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//green")), ElementsAre("-> &{GREEN}"));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//purple")),
              ElementsAre(AllOf(StartsWith("-> problem: "), HasSubstr("java/lang/IllegalArgumentException"))));
}

// Methods and constructors of a generic class run for the instance's type arguments:
// fields typed by the type parameter, read and written through `this`, directly and
// through the super-type part of a subclass, and casts to the type parameter whose
// values reach the caller.
TEST(JavaDeclarationsAnalyze, AGenericClassRunsForItsInstance) {
  Project project({{"p/Item.java", "package p;\n\npublic class Item {\n  public int weight;\n}\n"},
                   {"p/Box.java", R"(package p;

public class Box<T> {
  private T item;
  private int count;
  private T older;

  public Box(T item) {
    this.item = item;
  }

  public T get() {
    return item;
  }

  public void put(T item) {
    T before = this.item;
    older = before;
    this.item = item;
    count = count + 1;
  }

  public T previous() {
    return older;
  }

  public int count() {
    return count;
  }
}
)"},
                   {"p/Pile.java", R"(package p;

public class Pile<E> {
  private Object[] elements = new Object[4];
  private int size;

  public void push(E e) {
    elements[size] = e;
    size = size + 1;
  }

  public E top() {
    return (E) elements[size - 1];
  }
}
)"},
                   {"p/Shelf.java", R"(package p;

public class Shelf extends Box<Item> {
  public Shelf(Item item) {
    super(item);
  }
}
)"},
                   {"p/Use.java", R"(package p;

public class Use {
  public static int heavy(Item i) {
    Box<Item> b = new Box<Item>(i);
    if (b.get().weight > 10) {
      return 1;
    }
    return 0;
  }

  public static int piled(Item i) {
    Pile<Item> p = new Pile<Item>();
    p.push(i);
    if (p.top().weight > 5) {
      return 1;
    }
    return 0;
  }

  public static int shelved(Item i, Item j) {
    Shelf s = new Shelf(i);
    s.put(j);
    if (s.count() > 0 && s.get().weight > 3 && s.previous().weight < 2) {
      return 1;
    }
    return 0;
  }
}
)"}});
  // The weights are the solver's choice; the results are not.
  auto results = [&](const std::string& file, const std::string& function) {
    std::vector<std::string> out;
    for (const auto& o : Outcomes(TestsFor(project, file, function))) out.push_back(o.substr(o.find("->")));
    std::sort(out.begin(), out.end());
    return out;
  };
  // A method of the generic class itself runs with the parameter's bound.
  EXPECT_THAT(results("p/Box.java", "p/Box//count"), ElementsAre("-> 0"));
  EXPECT_THAT(results("p/Use.java", "p/Use//piled"),
              ElementsAre("-> 0", "-> 1", "-> problem: (critical) nil dereference at p/Use.java:15:9"));
  EXPECT_THAT(results("p/Use.java", "p/Use//heavy"),
              ElementsAre("-> 0", "-> 1", "-> problem: (critical) nil dereference at p/Use.java:6:9"));
  EXPECT_THAT(results("p/Use.java", "p/Use//shelved"),
              ElementsAre("-> 0", "-> 0", "-> 1", "-> problem: (critical) nil dereference at p/Use.java:24:26",
                          "-> problem: (critical) nil dereference at p/Use.java:24:48"));
}

// A project interface above which lies a type the run cannot see (a Spring Data
// repository without its library): a call of a method it inherits says so as a
// problem of the calling file, not only as code that could not be translated; a path
// that makes no such call still gets its test, the repository a mock. A method the
// interface declares itself is called where each argument has its parameter's type,
// since no unseen overload could be more specific; where an argument is converted or
// unboxed, an unseen overload could be the one Java calls, and the call stays a problem.
TEST(JavaDeclarationsAnalyze, ACallThroughATypeWithAnUnseenSupertypeIsAProblemOfTheCallingFile) {
  Project project({{"p/Repo.java", R"(package p;

import a.b.Missing;

public interface Repo extends Missing<Repo, Long> {
  long countByShelf(int shelf);

  boolean existsByShelf(long shelf);
}
)"},
                   {"p/Service.java", "package p;\n\npublic @interface Service {\n}\n"},
                   {"p/Orders.java", R"(package p;

@Service
public class Orders {
  private final Repo repo;

  public Orders(Repo repo) {
    this.repo = repo;
  }

  public boolean known(long id) {
    if (id <= 0) {
      return false;
    }
    return repo.existsById(id);
  }

  public int counted(int shelf) {
    if (shelf < 0) {
      return 0;
    }
    if (repo.countByShelf(shelf) > 3) {
      return 2;
    }
    return 1;
  }

  public boolean shelved(long shelf, int row) {
    if (repo.existsByShelf(shelf)) {
      return true;
    }
    return repo.existsByShelf(row);
  }

  public long boxed(Integer shelf) {
    return repo.countByShelf(shelf);
  }
}
)"}});
  std::vector<std::string> translation, exploration;
  auto tests = TestsFor(project, "p/Orders.java", "p/Orders//known", &exploration, &translation);
  std::vector<std::string> unknown;
  for (const auto& p : translation) {
    if (p.find("unknown function") != std::string::npos) unknown.push_back(p);
  }
  const std::string unseen = "its supertype a/b/Missing is unknown: the run cannot see its library";
  EXPECT_THAT(unknown, UnorderedElementsAre(HasSubstr("\"p/Repo\", \"existsById\", \"" + unseen),
                                            HasSubstr("\"p/Repo\", \"existsByShelf\", \"" + unseen),
                                            HasSubstr("\"p/Repo\", \"countByShelf\", \"" + unseen)));
  EXPECT_THAT(exploration, ::testing::IsEmpty());
  ASSERT_EQ(tests.size(), 1u);
  EXPECT_THAT(Outcomes(tests), ::testing::ElementsAre(HasSubstr("false")));
  // The declared method with an argument of its parameter's type is a mocked call.
  std::vector<std::string> ignored;
  auto counted = TestsFor(project, "p/Orders.java", "p/Orders//counted", &exploration, &ignored);
  EXPECT_THAT(exploration, ::testing::IsEmpty());
  EXPECT_THAT(Outcomes(counted), ElementsAre(HasSubstr("-> 0"), HasSubstr("-> 1"), HasSubstr("-> 2")));
  std::vector<std::string> receivers;
  for (const auto& t : counted) receivers.push_back(Describe(t->Data.Receiver));
  EXPECT_THAT(receivers, Contains(AllOf(HasSubstr("repo: mock( p/Repo//countByShelf"), EndsWith(" -> 4)}"))));
  EXPECT_THAT(receivers, Contains(HasSubstr("repo: mock( p/Repo//countByShelf")).Times(2));
  // The first call of shelved is exact, the second widens its argument; the one of
  // boxed unboxes it.
  auto shelved = TestsFor(project, "p/Orders.java", "p/Orders//shelved", &exploration, &ignored);
  EXPECT_THAT(exploration, ::testing::IsEmpty());
  EXPECT_THAT(Outcomes(shelved), ElementsAre(HasSubstr("-> true")));
}

// An instance of a generic class held in an Object place (an Object array, as the
// model lists hold their elements) is read back as itself: its paths go on, also for
// an instance nested in another one.
TEST(JavaDeclarationsAnalyze, AGenericInstanceReadFromAnObjectPlaceKeepsItsPaths) {
  Project project({{"p/Nest.java", R"(package p;

public class Nest {
  static class Item {
    int weight;
  }

  static class Box<T> {
    T item;

    Box(T item) {
      this.item = item;
    }
  }

  public static int boxed(int w) {
    Item i = new Item();
    i.weight = w;
    Object[] held = new Object[1];
    held[0] = new Box<Item>(i);
    Box<Item> b = (Box<Item>) held[0];
    if (b.item.weight > 5) {
      return 1;
    }
    return 0;
  }

  public static int nested(int w) {
    Item i = new Item();
    i.weight = w;
    Object[] held = new Object[1];
    held[0] = new Box<Box<Item>>(new Box<Item>(i));
    Box<Box<Item>> b = (Box<Box<Item>>) held[0];
    if (b.item.item.weight > 5) {
      return 1;
    }
    return 0;
  }
}
)"}});
  for (const char* method : {"p/Nest//boxed", "p/Nest//nested"}) {
    EXPECT_THAT(Outcomes(TestsFor(project, "p/Nest.java", method)), UnorderedElementsAre(EndsWith("-> 0"), EndsWith("-> 1")))
        << method;
  }
}

// An object whose interface field holds a lambda (of a generic interface or a plain
// one) keeps its paths: the field holds null or an object of a class the path knows
// below the interface.
TEST(JavaDeclarationsAnalyze, AnInterfaceFieldHoldsTheObjectGivenToIt) {
  Project project({{"p/Keys.java", R"(package p;

public class Keys {
  interface Key<T> {
    int of(T t);
  }

  interface Op {
    int run(int x);
  }

  static class ByKey<T> {
    final Key<T> key;

    ByKey(Key<T> key) {
      this.key = key;
    }
  }

  static class Runner {
    Op op;
  }

  static class Item {
    int weight;
  }

  public static int keyed(int w) {
    Item i = new Item();
    i.weight = w;
    Key<Item> half = x -> x.weight / 2;
    ByKey<Item> b = new ByKey<Item>(half);
    if (b.key.of(i) > 10) {
      return 1;
    }
    return 0;
  }

  public static int run(int w) {
    Runner r = new Runner();
    Op half = x -> x / 2;
    r.op = half;
    if (r.op.run(w) > 10) {
      return 1;
    }
    return 0;
  }
}
)"}});
  for (const char* method : {"p/Keys//keyed", "p/Keys//run"}) {
    EXPECT_THAT(Outcomes(TestsFor(project, "p/Keys.java", method)), UnorderedElementsAre(EndsWith("-> 0"), EndsWith("-> 1")))
        << method;
  }
}

// A mocked argument that the path stores into a field is the test's mock there too,
// never null: a call through the field is its stub as a direct call is, a path that
// only stores it gets its test, a returned mock is the argument's own, and the null
// check of a mock takes the side of the mock only. A mock with no solver constant (a
// mocked call's result) stored into a field still ends the path with a problem.
TEST(JavaDeclarationsAnalyze, AMockStoredInAFieldIsTheArgumentsMock) {
  Project project({{"p/Keys.java", R"(package p;

public class Keys {
  interface Key<T> {
    int of(T t);
  }

  interface Source {
    Key<Item> key();
  }

  static class ByKey<T> {
    final Key<T> key;

    ByKey(Key<T> key) {
      this.key = key;
    }
  }

  static class Item {
    int weight;
  }

  static class Runner {
    Key<Item> op;
  }

  static class Keeper {
    Key<Item> held;

    int use(Key<Item> k) {
      if (held == null) {
        return k.of(new Item());
      }
      return 7;
    }
  }

  public static int keyed(Key<Item> k, int w) {
    Item i = new Item();
    i.weight = w;
    ByKey<Item> b = new ByKey<Item>(k);
    if (b.key.of(i) > 10) {
      return 1;
    }
    return 0;
  }

  public static int run(Key<Item> k, int w) {
    Item i = new Item();
    i.weight = w;
    Runner r = new Runner();
    r.op = k;
    if (r.op.of(i) > 10) {
      return 1;
    }
    return 0;
  }

  public static int direct(Key<Item> k, int w) {
    Item i = new Item();
    i.weight = w;
    if (k.of(i) > 10) {
      return 1;
    }
    return 0;
  }

  public static int stored(Key<Item> k, int w) {
    new ByKey<Item>(k);
    return w * 0 + 4;
  }

  public static int checked(Key<Item> k, int w) {
    if (k == null) {
      return -1;
    }
    return w * 0 + 2;
  }

  public static Key<Item> same(Key<Item> k) {
    return k;
  }

  public static int fromSource(Source s, int w) {
    Runner r = new Runner();
    r.op = s.key();
    return w * 0 + 3;
  }
}
)"}});
  const auto stubbed = UnorderedElementsAre(AllOf(StartsWith("mock( p/Keys//Key//of"), EndsWith("-> 0")),
                                            AllOf(StartsWith("mock( p/Keys//Key//of"), EndsWith("-> 1")));
  for (const char* method : {"p/Keys//keyed", "p/Keys//run", "p/Keys//direct"}) {
    std::vector<std::string> problems;
    EXPECT_THAT(Outcomes(TestsFor(project, "p/Keys.java", method, &problems)), stubbed) << method;
    EXPECT_THAT(problems, IsEmpty()) << method;
  }
  const std::map<std::string, std::string> plain{{"p/Keys//stored", "mock() 0 -> 4"}, {"p/Keys//checked", "mock() 0 -> 2"}};
  for (const auto& [method, outcome] : plain) {
    std::vector<std::string> problems;
    EXPECT_THAT(Outcomes(TestsFor(project, "p/Keys.java", method, &problems)), ElementsAre(outcome)) << method;
    EXPECT_THAT(problems, IsEmpty()) << method;
  }
  auto same = TestsFor(project, "p/Keys.java", "p/Keys//same");
  ASSERT_EQ(same.size(), 1u);
  const auto& returned = same[0]->Result->Data.ReturnArguments;
  ASSERT_TRUE(returned && returned->size() == 1);
  EXPECT_EQ((*returned)[0].raw(), (*same[0]->Data.Arguments)[0].raw()) << Describe((*returned)[0]);
  std::vector<std::string> problems;
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Keys.java", "p/Keys//fromSource", &problems)), IsEmpty());
  EXPECT_THAT(problems, ElementsAre(HasSubstr("a mock stored in a field (op) is not followed")));
  // A receiver's field can hold no object but the mock, which the receiver a test
  // builds before the mock cannot: that path is refused, the null field's goes on.
  problems.clear();
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Keys.java", "p/Keys//Keeper//use", &problems)),
              ElementsAre(StartsWith("mock( p/Keys//Key//of")));
  EXPECT_THAT(problems, ElementsAre(HasSubstr("an input that holds a mocked argument is not written in a test")));
}


}  // namespace
}  // namespace kelvatrix::language::java::symbol
