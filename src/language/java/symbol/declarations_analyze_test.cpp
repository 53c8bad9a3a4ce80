// Declarations explored with the real solver: fields set by constructors, the
// enclosing instance of inner classes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/declaration_test_support.h"
#include "language/java/symbol/translation_test_support.h"
#include "symbolicexecution/analysis_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The tests AnalyzeResult gives the symbol of `function` in `file`.
std::vector<std::shared_ptr<model::ProjectTest>> TestsFor(const Project& project, const std::string& file,
                                                          const std::string& function) {
  auto analyze = project.Context();
  auto context = TranspilationContextForSymbols(analyze);
  auto r = Symbols(&context, true);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  if (!r.Result) return {};
  for (const auto& p : ProblemTexts(r.Result->Problems)) ADD_FAILURE() << p;
  auto found = r.Result->Files.find(file);
  if (found == r.Result->Files.end()) {
    ADD_FAILURE() << "no symbols for " << file;
    return {};
  }
  for (const auto& symbol : found->second->Symbols) {
    if (mast::SplitMangledName(symbol->Symbol->Function->Name).first != function) continue;
    symbol->File->Language = symbolicexecution::testing::kTestLanguage.String();
    symbolicexecution::testing::RegisterTestAdapter();
    auto workspace = analyze->Workspace;
    workspace->Project->Configuration->Set("TestGeneration.SolverTimeoutInSeconds", reflect::Any(std::uint64_t{60}));
    symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
    auto out = symbolicexecution::AnalyzeResult(ctx);
    EXPECT_EQ(out.Err, nullptr) << out.Err->Text();
    if (!out.Result) return {};
    for (const auto& p : out.Result->Problems) ADD_FAILURE() << p->Text();
    return out.Result->Tests;
  }
  ADD_FAILURE() << "no symbol " << function;
  return {};
}

std::size_t TestsOf(const Project& project, const std::string& file, const std::string& function) {
  return TestsFor(project, file, function).size();
}

// A value of test data (whose composites may leave their types out).
std::string Describe(const mast::Ref<mast::Expression>& e) {
  if (auto l = mast::As<mast::Literal>(e)) return l->Value;
  if (auto u = mast::As<mast::ExpressionUnary>(e)) return u->Operator + Describe(u->X);
  if (auto f = mast::As<mast::ExpressionFieldValue>(e)) return f->Field + ": " + Describe(f->Value);
  if (auto c = mast::As<mast::LiteralComposite>(e)) {
    std::string out = "{";
    for (const auto& v : c->Values.value_or(std::vector<mast::Ref<mast::Expression>>{})) {
      out += (out.size() > 1 ? ", " : "") + Describe(v);
    }
    return out + "}";
  }
  return e ? mast::NodeText(e.raw()) : "<none>";
}

// Each test as its arguments, then its return values or the texts of its problems.
std::vector<std::string> Outcomes(const std::vector<std::shared_ptr<model::ProjectTest>>& tests) {
  std::vector<std::string> out;
  for (const auto& t : tests) {
    std::string line;
    for (const auto& a : t->Data.Arguments.value_or(std::vector<mast::Ref<mast::Expression>>{})) line += Describe(a) + " ";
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
              ElementsAre("&{BLUE} -> 3", "&{GREEN} -> 2", "&{RED} -> 1", "nil -> problem: (critical) nil dereference"));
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
              ElementsAre("&{@java/lang/Object: &{}, value: RED} -> &{RED}", "nil -> problem: (critical) nil dereference"));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//green")), ElementsAre("-> &{GREEN}"));
  EXPECT_THAT(Outcomes(TestsFor(project, "p/Paint.java", "p/Paint//purple")),
              ElementsAre(AllOf(StartsWith("-> problem: "), HasSubstr("java/lang/IllegalArgumentException"))));
}

// Methods and constructors of a generic class run for the instance's type arguments:
// fields typed by the type parameter, read and written through `this`, directly and
// through the super-type part of a subclass.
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
  EXPECT_THAT(results("p/Use.java", "p/Use//heavy"),
              ElementsAre("-> 0", "-> 1", "-> problem: (critical) nil dereference at p/Use.java:6:9"));
  EXPECT_THAT(results("p/Use.java", "p/Use//shelved"),
              ElementsAre("-> 0", "-> 0", "-> 1", "-> problem: (critical) nil dereference at p/Use.java:15:26",
                          "-> problem: (critical) nil dereference at p/Use.java:15:48"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
