// The test files the Spring Boot writers give for the shop project, byte for byte.

#include <gtest/gtest.h>

#include "language/java/unittest/golden_cases.h"
#include "language/java/unittest/spring_test_support.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
using R = std::vector<m::Ref<m::Expression>>;

// Compares the written source with the golden file of that name. ASSERT_EQ leaves only this
// helper, so after a write error the comparison is skipped but the calling test goes on with its
// next file.
void ExpectGolden(const std::string& name, const Written& got) {
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  ExpectGoldenFile(std::string(KVX_SOURCE_DIR) + "/src/language/java/unittest/testdata/goldens/spring/" + name + ".java",
                   got.Source);
}

// Joins the first 200 bytes of each problem, one per line, so an empty result means that none was
// reported and a failure shows readable text.
std::string Problems(const Written& w) {
  std::string out;
  for (const auto& p : w.Problems) out += p->Text().substr(0, 200) + "\n";
  return out;
}

// One order with id 7 and name "pen", used both as request argument and as return value, so create
// has equal data on both sides.
m::Ref<m::Expression> AnOrder() { return Object(Shop::kOrder, {Field("id", Long("7")), Field("name", Str("pen"))}); }

// Gives one entry per controller test; search has two, numbered 1 and 2. These eleven and the
// three in ServiceComponentAndRepository match the 14 tests that the launcher checks count per
// framework, so an entry added here affects those totals as well as both controller goldens.
std::vector<std::shared_ptr<model::AnalyzeTest>> ControllerTests(const Shop& shop) {
  auto controller = [] { return Object(Shop::kOrderController); };
  // The entries for byName and trace name no return value and carry this metric instead.
  auto zero = std::map<std::string, std::string>{{"projectTestIsZeroValueTest", "true"}};
  return {
      TestOf(shop.Symbol("OrderController.get"), 1, {.Arguments = {Long("7")}, .Returns = R{AnOrder()}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.create"), 1, {.Arguments = {AnOrder()}, .Returns = R{AnOrder()}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.search"), 1,
             {.Arguments = {Boxed("java/lang/String", Str("pen")), Int("3")}, .Receiver = controller()}),
      // A required request parameter left null: a bad request.
      TestOf(shop.Symbol("OrderController.search"), 2, {.Arguments = {m::DefaultNil(), Int("3")}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.text"), 1,
             {.Returns = R{Boxed("java/lang/String", Str("hi"))}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.hal"), 1, {.Returns = R{AnOrder()}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.byName"), 1, {.Receiver = controller(), .Metrics = zero}),
      TestOf(shop.Symbol("OrderController.trace"), 1, {.Receiver = controller(), .Metrics = zero}),
      TestOf(shop.Symbol("OrderController.both"), 1, {.Returns = R{Int("2")}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.quoted"), 1, {.Arguments = {Str("x")}, .Returns = R{Int("1")}, .Receiver = controller()}),
      TestOf(shop.Symbol("OrderController.noPath"), 1, {.Returns = R{Int("1")}, .Receiver = controller()}),
  };
}

TEST(SpringGoldens, Controller) {
  Shop shop;
  // The framework name goes into the file and golden names, which keeps the two outputs apart and
  // lets the launcher tests pick their goldens by the "JUnit5Test.java" or "JUnit4Test.java"
  // ending.
  for (std::string framework : {"JUnit5", "JUnit4"}) {
    Written got = Write(JavaWorkspace(), NewUnit("com.shop.web"), "/nonexistent/OrderController" + framework + "Test.java",
                        framework, ControllerTests(shop));
    EXPECT_EQ(Problems(got), "") << framework;
    ExpectGolden("OrderController" + framework + "Test", got);
  }
}

// Writes one file with a single test for each of three classes, once per framework. Unlike the
// controller test it compares the sources only and does not look at the reported problems.
TEST(SpringGoldens, ServiceComponentAndRepository) {
  Shop shop;
  for (std::string framework : {"JUnit5", "JUnit4"}) {
    Written service = Write(JavaWorkspace(), NewUnit("com.shop.service"), "/nonexistent/OrderService" + framework + "Test.java",
                            framework, {TestOf(shop.Symbol("OrderService.twice"), 1,
                                               {.Arguments = {Int("2")}, .Returns = R{Int("4")}, .Receiver = Object(Shop::kOrderService)})});
    ExpectGolden("OrderService" + framework + "Test", service);
    Written component = Write(JavaWorkspace(), NewUnit("com.shop.service"), "/nonexistent/FooService" + framework + "Test.java",
                              framework, {TestOf(shop.Symbol("FooService.size"), 1,
                                                 {.Arguments = {Int("2")}, .Returns = R{Int("2")}, .Receiver = Object(Shop::kFooService)})});
    ExpectGolden("FooService" + framework + "Test", component);
    // A query by a null name with a null result, so null stands on both the argument and the
    // return side.
    Written repository = Write(JavaWorkspace(), NewUnit("com.shop.data"), "/nonexistent/FooRepository" + framework + "Test.java",
                               framework, {TestOf(shop.Symbol("FooRepository.findByName"), 1,
                                                  {.Arguments = {m::DefaultNil()}, .Returns = R{m::DefaultNil()},
                                                   .Receiver = Object(Shop::kFooRepository)})});
    ExpectGolden("FooRepository" + framework + "Test", repository);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
