#include "language/java/unittest/test_generator_junit.h"

#include <gtest/gtest.h>

#include "language/java/unittest/unittest_test_support.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;

const char* kCalc = "com/example/Calc";

TEST(TestGeneratorJUnit, Smoke) {
  auto add = Method(kCalc, "add", {Param("a", m::TypeInteger32), Param("b", m::TypeInteger32)}, {Result(m::TypeInteger32)});
  auto calc = Class(kCalc, {DefaultConstructor(kCalc), add});
  auto symbol = SymbolOf(add, "src/main/java/com/example/Calc.java", "com.example", {calc});
  auto test = TestOf(symbol, 1, {.Arguments = {Int("1"), Int("2")}, .Returns = std::vector<m::Ref<m::Expression>>{Int("3")}, .Receiver = Object(kCalc)});
  auto w = JavaWorkspace();
  for (std::string fw : {"JUnit5", "JUnit4"}) {
    Written got = Write(w, NewUnit("com.example"), "/nonexistent/project/CalcKelvatrixTest.java", fw, {test});
    EXPECT_EQ(got.Err, nullptr) << ErrText(got.Err);
    EXPECT_NE(got.Source.find("int actual = c.add(a, b);"), std::string::npos) << got.Source;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
