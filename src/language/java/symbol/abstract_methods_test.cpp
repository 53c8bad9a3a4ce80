// The check that concrete classes implement the abstract methods they inherit.

#include <gtest/gtest.h>

#include "language/java/symbol/declaration_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// Each case becomes one p/A.java, made of a package line, the supporting types and class A. The
// same search serves both kinds of case: with a name in `missing` it has to find the problem, with
// an empty one it must not, and the empty ones go on to a second, wider search.
TEST(JavaAbstractMethods, ConcreteClassesImplementWhatTheyInherit) {
  struct Case {
    std::string name;
    std::string source;     // the classes of p/A.java besides A
    std::string a;          // class A
    std::string missing;    // the erased signature reported for A, or empty
  };
  const std::string object = "package p;\n\n";
  std::vector<Case> cases{
      {"implemented", "interface I { void f(int x); }\n", "class A implements I { public void f(int y) {} }", ""},
      {"left out", "interface I { void f(int x); }\n", "class A implements I {}", "f!"},
      {"abstract class", "interface I { void f(int x); }\n", "abstract class A implements I {}", ""},
      {"by the superclass", "interface I { void f(int x); }\nclass B { public void f(int x) {} }\n",
       "class A extends B implements I {}", ""},
      {"by a default method", "interface I { void f(int x); }\ninterface J extends I { default void f(int x) {} }\n",
       "class A implements J {}", ""},
      {"an abstract method of the superclass", "abstract class B { abstract int g(); }\n", "class A extends B {}",
       "g!"},
      {"a static method does not implement", "interface I { void f(int x); }\n",
       "class A implements I { static void f(int x) {} }", "f!"},
      {"overloads differ", "interface I { void f(long x); }\n", "class A implements I { public void f(int x) {} }",
       "f!"},
      {"an unknown interface is passed over", "interface I { void f(int x); }\n",
       "class A implements I, Missing { public void f(int x) {} }", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project project({{"p/A.java", object + c.source + c.a + "\n"}});
    auto r = TranslateKeepingRecord(project);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    auto byFile = ProblemsByFile(r.Problems);
    // The closing quote is left off so that the search matches a prefix: "f!" finds f whatever
    // follows the exclamation mark, and the case need not spell out the part made from the
    // parameter types. With an empty `missing` the text matches a report of any method for p/A.
    bool reported = FileHasProblem(byFile, "p/A.java", "abstract method is not implemented:\n[]string{\"p/A\", \"" + c.missing);
    EXPECT_EQ(reported, !c.missing.empty()) << ::testing::PrintToString(byFile);
    if (!c.missing.empty()) continue;
    // The search above is tied to p/A. This one leaves the class out, so a report against I, J or
    // B in the same file fails the case too.
    EXPECT_FALSE(FileHasProblem(byFile, "p/A.java", "abstract method is not implemented"))
        << ::testing::PrintToString(byFile);
  }
}

// Of several missing methods the one with the smallest erased signature is reported,
// in every run alike; the class's members become unsupported.
TEST(JavaAbstractMethods, TheReportedMethodIsTheSameInEveryRun) {
  // alpha stands between zeta and mid, so picking the first or the last declared method would not
  // give the expected answer.
  Project project({{"p/A.java", R"(package p;

interface I {
  void zeta();
  void alpha(int x);
  void mid(long y);
}

class A implements I {
  int kept() { return 1; }
}
)"}});
  // The full texts of all three runs go into one set, so a run that named another method would
  // raise its size above the one asserted below.
  std::set<std::string> reported;
  for (int run = 0; run < 3; ++run) {
    auto r = TranslateKeepingRecord(project);
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    auto byFile = ProblemsByFile(r.Problems);
    for (const auto& text : byFile["p/A.java"]) {
      if (text.find("abstract method is not implemented") != std::string::npos) reported.insert(text);
    }
    // kept has a complete body of its own, so its replacement comes from the problem of its class
    // and not from its code.
    auto kept = FindFunction(FindClass(r.Packages, "p/A"), "p/A//kept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Body->String(), "block([unsupported])");
  }
  ASSERT_EQ(reported.size(), 1u);
  // mangledBaseName hashes the parameter types: alpha!..., mid!..., zeta!....
  EXPECT_NE(reported.begin()->find("\"alpha!"), std::string::npos) << *reported.begin();
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
