// The model library's collections explored with the real solver through their
// interfaces: a call through List, Map or Iterable runs the ArrayList or HashMap
// method with the class's own type parameters bound, writes through the interface
// reach the object, parameters of the interfaces are mocks, and a receiver of no
// known class is a clear problem.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "language/java/adapter.h"
#include "language/java/symbol/translation_test_support.h"
#include "language/standard_library.h"
#include "model/ast/naming.h"
#include "symbolicexecution/analysis_test_support.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;
namespace sx = symbolicexecution::testing;

// The shipped model library, translated from its sources once per process (and never
// destroyed: the trees outlive the release machinery's statics at exit).
mast::DependencyPtr ShippedLibrary() {
  static const auto* dependency = [] {
    osutils::testing::TemporaryDirectory cache;
    auto adapter = DefaultAdapter();
    auto library = language::StandardLibrary(*adapter, cache.Path(), KVX_SOURCE_DIR);
    EXPECT_EQ(library.Err, nullptr) << library.Err->Text();
    auto d = mast::NewDependency("stdlib", "@dev", model::language::LanguageJava);
    d->SetPackages(library.Packages);
    return new mast::DependencyPtr(d);
  }();
  return *dependency;
}

const char* const kSource = R"(package p;

import java.util.*;

interface Source<T> {
  T take();
}

// Named and ordered unlike the interface's parameter: B is Source's T.
class Pair<A, B> implements Source<B> {
  private final A first;
  private final B second;

  Pair(A first, B second) {
    this.first = first;
    this.second = second;
  }

  public B take() {
    return second;
  }
}

interface Counter {
  void inc();

  int get();
}

class Simple implements Counter {
  int n;

  public void inc() {
    n++;
  }

  public int get() {
    return n;
  }
}

class Holder {
  List<String> names;
}

public class C {
  public static int second(int n) {
    Source<String> s = new Pair<Integer, String>(n, "abc");
    return s.take().length() + n;
  }

  public static int sum(int a, int b) {
    List<Integer> values = new ArrayList<>();
    values.add(a);
    values.add(b);
    int sum = 0;
    for (Integer value : values) {
      sum += value;
    }
    return sum;
  }

  public static int at(int index) {
    List<String> values = new ArrayList<>();
    values.add("a");
    values.add("bc");
    if (index > 0) {
      return values.get(index).length() * 10;
    }
    return values.get(index).length();
  }

  // The exception leaves the ArrayList's get, called through List, and the frames
  // in between.
  public static int guarded(int index) {
    List<String> values = new ArrayList<>();
    values.add("a");
    try {
      return values.get(index).length();
    } catch (IndexOutOfBoundsException e) {
      return -1;
    }
  }

  public static int lookup(int key) {
    Map<Integer, Integer> squares = new HashMap<>();
    squares.put(2, 4);
    squares.put(3, 9);
    int v = squares.getOrDefault(key, -1);
    if (v < 0) {
      return 0;
    }
    return v;
  }

  public static int twice() {
    Counter c = new Simple();
    c.inc();
    c.inc();
    return c.get();
  }

  public static int grow(ArrayList<String> values) {
    values.add("x");
    return values.size();
  }

  public static int count(Iterable<Object> values) {
    int n = 0;
    for (Object value : values) {
      n++;
    }
    return n;
  }

  public static int total(List<Integer> values) {
    int sum = 0;
    for (Integer v : values) {
      sum += v;
    }
    return sum;
  }

  public static int held(Holder h) {
    return h.names.size();
  }

  public static int meters(Counter a, Counter b) {
    List<Counter> counters = new ArrayList<>();
    counters.add(a);
    counters.add(b);
    int sum = 0;
    for (Counter c : counters) {
      sum += c.get();
    }
    return sum;
  }

  public static boolean heldMock(Counter a) {
    List<Counter> counters = new ArrayList<>();
    counters.add(a);
    return counters.contains(a);
  }

  public static int firstOf(List<Counter> counters) {
    return counters.isEmpty() ? -1 : counters.get(0).get();
  }

  public static String asObjects(String a) {
    Object[] values = new String[] {a};
    return Arrays.toString(values);
  }

  public static String words(String a) {
    String[] values = {a, "b"};
    return Arrays.toString(values);
  }

  public static String named(Counter a) {
    List<Counter> counters = new ArrayList<>();
    counters.add(a);
    return "c" + counters.get(0);
  }

  static List<String> shared;

  public static int sharedSize() {
    return shared.size();
  }
}
)";

int64_t Int(const std::string& text) { return std::stoll(text); }

// A value as the twins read it: a literal's text, "nil", else "object" (an object's
// literal may have lost its type as redundant, which the node printer refuses).
std::string Text(const mast::Ref<mast::Expression>& e) {
  if (auto l = mast::As<mast::Literal>(e)) return l->Value;
  if (!e || mast::As<mast::Nil>(e)) return "nil";
  return "object";
}

// Every test's results equal the twin's for its arguments.
void ExpectTwin(const symbolicexecution::types::Result& result, const sx::Twin& twin) {
  for (const auto& test : result.Tests) {
    sx::TwinInputs in;
    if (test->Data.Arguments) {
      for (const auto& a : *test->Data.Arguments) in.arguments.push_back(Text(a));
    }
    std::vector<std::string> got;
    if (test->Result && test->Result->Data.ReturnArguments) {
      for (const auto& r : *test->Result->Data.ReturnArguments) got.push_back(Text(r));
    }
    EXPECT_EQ(got, twin(in)) << ::testing::PrintToString(in.arguments);
  }
}
std::string Wrapped(int64_t v) { return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(v))); }

struct Explored {
  symbolicexecution::types::Result result;
  std::set<std::string> results;
};

// The named public methods of p/C explored against the shipped library.
std::map<std::string, Explored> Explore(const std::set<std::string>& methods) {
  Project project({{"p/C.java", kSource}}, false);
  auto analyze = project.Context();
  auto context = TranspilationContextForSymbols(analyze);
  auto r = symbolsWithDependencies(context, {ShippedLibrary()}, true, TranspilerModeDefault, nullptr);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  for (const auto& p : ProblemTexts(r.Problems)) ADD_FAILURE() << "translation problem: " << p;
  std::map<std::string, Explored> out;
  auto file = r.Files.find("p/C.java");
  if (file == r.Files.end()) {
    ADD_FAILURE() << "no symbols";
    return out;
  }
  sx::RegisterTestAdapter();
  auto workspace = analyze->Workspace;
  symbolicexecution::testing::SetTestTimeLimits(*workspace->Project->Configuration);
  for (const auto& symbol : file->second->Symbols) {
    const std::string name = mast::SplitMangledName(symbol->Symbol->Function->Name).first;
    if (name.rfind("p/C//", 0) != 0 || !methods.count(name.substr(5))) continue;
    symbol->File->Language = sx::kTestLanguage.String();
    symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
    auto analyzed = symbolicexecution::testing::AnalyzeTimed(ctx);
    EXPECT_EQ(analyzed.Err, nullptr) << name << ": " << analyzed.Err->Text();
    if (!analyzed.Result) continue;
    Explored& e = out[name.substr(name.rfind('/') + 1)];
    e.result = *analyzed.Result;
    for (const auto& test : analyzed.Result->Tests) {
      if (!test->Result || !test->Result->Data.ReturnArguments) continue;
      for (const auto& v : *test->Result->Data.ReturnArguments) e.results.insert(Text(v));
    }
  }
  return out;
}

// Each test's result is Java's for its inputs; an exception has no result.
TEST(JavaCollectionsAnalyze, CallsThroughTheInterfacesGiveJavasResults) {
  const std::map<std::string, sx::Twin> twins{
      {"second", [](const sx::TwinInputs& in) { return std::vector<std::string>{Wrapped(Int(in.arguments[0]) + 3)}; }},
      {"sum",
       [](const sx::TwinInputs& in) {
         return std::vector<std::string>{Wrapped(Int(in.arguments[0]) + Int(in.arguments[1]))};
       }},
      {"at",
       [](const sx::TwinInputs& in) {
         int64_t i = Int(in.arguments[0]);
         if (i == 0) return std::vector<std::string>{"1"};
         if (i == 1) return std::vector<std::string>{"20"};
         return std::vector<std::string>{};  // IndexOutOfBoundsException
       }},
      {"guarded",
       [](const sx::TwinInputs& in) { return std::vector<std::string>{Int(in.arguments[0]) == 0 ? "1" : "-1"}; }},
      {"lookup",
       [](const sx::TwinInputs& in) {
         int64_t k = Int(in.arguments[0]);
         return std::vector<std::string>{k == 2 ? "4" : k == 3 ? "9" : "0"};
       }},
      {"twice", [](const sx::TwinInputs&) { return std::vector<std::string>{"2"}; }},
      {"grow",
       [](const sx::TwinInputs& in) {
         // A null list throws; an input list is empty.
         if (in.arguments[0] == "nil") return std::vector<std::string>{};
         return std::vector<std::string>{"1"};
       }},
  };
  std::set<std::string> methods;
  for (const auto& [method, twin] : twins) methods.insert(method);
  const auto explored = Explore(methods);
  for (const auto& [method, twin] : twins) {
    SCOPED_TRACE(method);
    auto found = explored.find(method);
    ASSERT_NE(found, explored.end());
    EXPECT_EQ(sx::ProblemTexts(found->second.result), std::vector<std::string>{});
    EXPECT_FALSE(found->second.result.Tests.empty());
    ExpectTwin(found->second.result, twin);
  }
  // Both branches of each; both values of the map's lookup.
  EXPECT_EQ(explored.at("at").result.Tests.size(), 2u);
  EXPECT_EQ(explored.at("guarded").results, (std::set<std::string>{"1", "-1"}));
  EXPECT_EQ(explored.at("lookup").results, (std::set<std::string>{"0", "4"}));
  EXPECT_EQ(explored.at("grow").result.Tests.size(), 2u);
}

// A List or Iterable parameter is a mock: its iterator is a mock too, whose hasNext
// and next the solver answers, so the loop runs zero and more times; a null element
// unboxed is the NullPointerException.
TEST(JavaCollectionsAnalyze, InterfaceParametersAreMocks) {
  const auto explored = Explore({"count", "total"});
  for (const char* method : {"count", "total"}) {
    SCOPED_TRACE(method);
    const auto& e = explored.at(method);
    for (const auto& test : e.result.Tests) {
      ASSERT_TRUE(test->Data.Arguments && test->Data.Arguments->size() == 1);
      EXPECT_TRUE(mast::As<mast::Mock>(test->Data.Arguments->front()));
    }
  }
  EXPECT_THAT(explored.at("count").results, ::testing::IsSupersetOf({"0", "1"}));
  EXPECT_THAT(explored.at("total").results, ::testing::Contains("0"));
  EXPECT_EQ(explored.at("total").result.Tests.size(), 3u);  // no element, a null one, a number
}

// A static field of an interface type holds an object of no known class: beside the
// null receiver, the call is the clear "unsupported access" problem naming the
// interface's method, never a method of a class the solver made up. A List field of
// an input holds null or a list a test builds: an empty ArrayList.
TEST(JavaCollectionsAnalyze, AReceiverOfNoKnownClassIsAProblem) {
  const auto explored = Explore({"sharedSize", "held"});
  ASSERT_TRUE(explored.count("held"));
  EXPECT_EQ(sx::ProblemTexts(explored.at("held").result), std::vector<std::string>{});
  EXPECT_EQ(explored.at("held").result.Tests.size(), 3u);  // h is null, h.names is null, empty
  EXPECT_EQ(explored.at("held").results, std::set<std::string>{"0"});
  ASSERT_TRUE(explored.count("sharedSize"));
  const auto& e = explored.at("sharedSize");
  EXPECT_EQ(e.results, std::set<std::string>{});
  auto problems = sx::ProblemTexts(e.result);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("unsupported access"));
  EXPECT_THAT(problems[0], HasSubstr("java/util/List//size"));
}

// Mocked arguments held in a list: each is read back as itself, so a call through the
// list is the mock's stub, and contains finds it (a mock's equals is identity, never a
// stub). Its text is Mockito's own, which no test can know: that path is a problem.
TEST(JavaCollectionsAnalyze, MocksHeldInAListAreTheMocks) {
  const auto explored = Explore({"meters", "heldMock", "firstOf", "named"});
  for (const char* method : {"meters", "heldMock", "firstOf"}) {
    SCOPED_TRACE(method);
    ASSERT_TRUE(explored.count(method));
    EXPECT_EQ(sx::ProblemTexts(explored.at(method).result), std::vector<std::string>{});
    EXPECT_FALSE(explored.at(method).result.Tests.empty());
  }
  EXPECT_EQ(explored.at("heldMock").results, std::set<std::string>{"true"});
  EXPECT_THAT(explored.at("firstOf").results, ::testing::Contains("-1"));
  ASSERT_TRUE(explored.count("named"));
  EXPECT_TRUE(explored.at("named").result.Tests.empty());
  auto problems = sx::ProblemTexts(explored.at("named").result);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("Mockito's own"));
  EXPECT_THAT(problems[0], HasSubstr("java/lang/Object//toString"));
}

// A String[] is taken by the Arrays helpers as it is; held as an Object[] it would be
// another object to the solver, so that path is a problem naming the cast.
TEST(JavaCollectionsAnalyze, AnArrayHeldAsOneOfOtherElementsIsAProblem) {
  const auto explored = Explore({"asObjects", "words"});
  ASSERT_TRUE(explored.count("words"));
  EXPECT_EQ(sx::ProblemTexts(explored.at("words").result), std::vector<std::string>{});
  EXPECT_FALSE(explored.at("words").result.Tests.empty());
  ASSERT_TRUE(explored.count("asObjects"));
  EXPECT_TRUE(explored.at("asObjects").result.Tests.empty());
  auto problems = sx::ProblemTexts(explored.at("asObjects").result);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("unsupported cast of an array to an array of another element type"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
