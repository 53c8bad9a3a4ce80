#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/spring_boot_commons.h"
#include "language/java/unittest/spring_test_support.h"
#include "language/java/unittest/test_generator_controller.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace jt = ast::testing;
using R = std::vector<m::Ref<m::Expression>>;
using RM = m::RequestMethod;

TEST(SpringWriters, CanGenerateControllerTest) {
  auto body = Annotation("org/springframework/web/bind/annotation/ResponseBody");
  auto header = Annotated(Param("h", Shop::String()), {Annotation("org/springframework/web/bind/annotation/RequestHeader")});
  struct Case {
    std::string name;
    std::vector<m::Ref<m::Annotation>> annotations;
    std::vector<m::Ref<m::Variable>> params;
    std::vector<m::Ref<m::Variable>> results;
    std::optional<R> returns;
    bool zero, want;
  } cases[] = {
      {"no mapping", {body}, {}, {}, {}, false, true},
      {"a zero-value test of a TRACE handler", {Mapping({RM::RequestMethodTrace}, {"/t"}), body}, {}, {}, {}, true, true},
      {"a TRACE handler", {Mapping({RM::RequestMethodGet, RM::RequestMethodTrace}, {"/t"}), body}, {}, {}, {}, false, false},
      {"no response body", {Mapping({RM::RequestMethodGet}, {"/t"})}, {}, {Result(m::TypeInteger32)}, {}, false, false},
      {"a String without response body", {Mapping({RM::RequestMethodGet}, {"/t"})}, {}, {Result(Shop::String())}, {}, false, true},
      {"a null result", {Mapping({RM::RequestMethodGet}, {"/t"}), body}, {}, {Result(Shop::String())}, R{m::DefaultNil()}, false, false},
      {"a non-literal annotation member", {Mapping({RM::RequestMethodGet}, {"/t"}), body,
                                           Annotation("a/Tag", {{"", m::MakeNode<m::Identifier>("X")}})},
       {}, {}, {}, false, false},
      {"a request header", {Mapping({RM::RequestMethodGet}, {"/t"}), body}, {header}, {}, {}, false, false},
      {"produces text", {Mapping({RM::RequestMethodGet}, {"/t"}, {"TEXT_PLAIN_VALUE"}), body}, {}, {}, {}, false, true},
      {"produces JSON", {Mapping({RM::RequestMethodGet}, {"/t"}, {"APPLICATION_JSON_VALUE"}), body}, {}, {}, {}, false, true},
      {"produces XML", {Mapping({RM::RequestMethodGet}, {"/t"}, {"APPLICATION_XML_VALUE"}), body}, {}, {}, {}, false, false},
      {"produces two", {Mapping({RM::RequestMethodGet}, {"/t"}, {"APPLICATION_XML_VALUE", "TEXT_XML_VALUE"}), body}, {}, {}, {},
       false, true},
  };
  for (const auto& c : cases) {
    auto f = Handler("a/C", "h", c.params, c.results, c.annotations);
    auto symbol = SymbolOf(f, "a/C.java", "a", {});
    std::map<std::string, std::string> metrics;
    if (c.zero) metrics["projectTestIsZeroValueTest"] = "true";
    auto test = TestOf(symbol, 1, {.Returns = c.returns, .Metrics = metrics});
    EXPECT_EQ(canGenerateControllerTest(*test), c.want) << c.name;
  }
}

// A test class that runs with Mockito already: InjectMocks and Mock members.
TEST(SpringWriters, ExistingMockitoExtensionClass) {
  Shop shop;
  auto unit = NewUnit("com.shop.service");
  auto cls = jt::Class(jt::Modifiers({"public"}), "OrderServiceTest", {});
  auto extendWith = ast::MakeNode<ast::SingleMemberAnnotationExpr>();
  extendWith->Name = ast::MakeNode<ast::Name>(nullptr, "ExtendWith");
  extendWith->MemberValue = ast::MakeNode<ast::ClassExpr>(jt::ClassType("MockitoExtension"));
  cls->Annotations = std::vector<ast::Ref<ast::AnnotationExpr>>{extendWith};
  unit->Types = std::vector<ast::Ref<ast::TypeDeclaration>>{cls};
  Written got = Write(JavaWorkspace(), unit, "/nonexistent/OrderServiceTest.java", "JUnit5",
                      {TestOf(shop.Symbol("OrderService.twice"), 1,
                              {.Arguments = {Int("2")}, .Returns = R{Int("4")}, .Receiver = Object(Shop::kOrderService)})});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  EXPECT_NE(got.Source.find("@ExtendWith(MockitoExtension.class)\npublic class OrderServiceTest {\n\t@InjectMocks\n"
                            "\tprivate OrderService orderService;\n\n\t@Mock\n\tprivate FooRepository fooRepository;\n"),
            std::string::npos)
      << got.Source;
  EXPECT_EQ(got.Source.find("SpringBootTest"), std::string::npos);
  EXPECT_NE(got.Source.find("int actual = orderService.twice(n);"), std::string::npos);
}

// Which test the class's annotations admit.
TEST(SpringWriters, TestClassChecks) {
  auto single = [](const std::string& name, const std::string& cls) -> ast::Ref<ast::AnnotationExpr> {
    return classAnnotation(name, cls);
  };
  struct Case {
    std::string framework;
    std::vector<ast::Ref<ast::AnnotationExpr>> annotations;
    std::string testAnnotation;
    bool springBoot, mockito;
  } cases[] = {
      {"JUnit5", {}, "SpringBootTest", true, false},
      {"JUnit5", {markerAnnotation("SpringBootTest")}, "DataJpaTest", false, false},
      {"JUnit5", {markerAnnotation("SpringBootTest")}, "SpringBootTest", true, false},
      {"JUnit5", {markerAnnotation("Test")}, "SpringBootTest", true, false},
      {"JUnit5", {single("WebMvcTest", "C")}, "SpringBootTest", false, false},
      {"JUnit5", {single("ExtendWith", "SpringExtension")}, "SpringBootTest", true, false},
      {"JUnit5", {single("ExtendWith", "MockitoExtension")}, "SpringBootTest", false, true},
      {"JUnit4", {}, "DataJpaTest", true, false},
      {"JUnit4", {single("RunWith", "SpringJUnit4ClassRunner")}, "DataJpaTest", true, false},
      {"JUnit4", {single("RunWith", "MockitoJUnitRunner")}, "DataJpaTest", false, true},
      {"JUnit4", {single("ExtendWith", "MockitoExtension")}, "DataJpaTest", true, false},
  };
  for (const auto& c : cases) {
    jt::FakeFileHandler file;
    file.Annotations = c.annotations;
    jt::FakeImporter importer;
    auto commons = std::make_shared<frameworkCommons>();
    commons->configuration = model::config::CloneStore(*JavaWorkspace().Project->Configuration);
    commons->configuration->Set("TestGeneration.TestFramework", model::TestFrameworkType{c.framework});
    commons->importer = &importer;
    auto framework = NewTestFramework(commons);
    testGeneratorSpringBootCommons spring(&file, framework.Framework.get());
    EXPECT_EQ(spring.canGenerateSpringBootTestForComponent(c.testAnnotation), c.springBoot) << c.framework << " " << c.testAnnotation;
    EXPECT_EQ(spring.canGenerateMockitoTest(), c.mockito) << c.framework;
  }
}

TEST(SpringWriters, BadInput) {
  Shop shop;
  // A class under test that cannot be resolved: the error, and what was added stays.
  auto lost = Method("com/shop/service/Lost", "run", {}, {Result(m::TypeInteger32)});
  auto lostClass = Class("com/shop/service/Lost", {lost, DefaultConstructor("com/shop/service/Lost")});
  lostClass->Annotations = std::vector<m::Ref<m::Annotation>>{Annotation("org/springframework/stereotype/Service")};
  auto lostClassField = gs::Field("missing", PointerTo(Ref("com/shop/service/Nowhere")), m::ModifierVisibilityPrivate);
  lostClass->Declarations->push_back(lostClassField);
  auto symbol = SymbolOf(lost, "src/main/java/com/shop/service/Lost.java", "com.shop.service", {lostClass});
  auto made = NewTestStyler(JavaWorkspace(), NewUnit("com.shop.service"), "/nonexistent/LostTest.java",
                            model::UnitTestStyleBasic, model::TestFrameworkTypeJUnit5);
  // An unresolvable field type is no component; the test is written.
  AddTestResult added = made.Styler->AddTest(*TestOf(symbol, 1, {.Returns = R{Int("1")}, .Receiver = Object("com/shop/service/Lost")}));
  EXPECT_EQ(added.Err, nullptr) << ErrText(added.Err);
  EXPECT_TRUE(added.Added);

  // A JSON result type without JSON path form: a problem and the default expectation.
  auto odd = Handler(Shop::kOrderController, "odd", {}, {Result(PointerTo(Generic("a/Pair", {m::TypeInteger32})))},
                     {Mapping({RM::RequestMethodGet}, {"/odd"}), Annotation("org/springframework/web/bind/annotation/ResponseBody")});
  auto controller = m::As<m::TypeStruct>(shop.declarations.back());
  controller->Declarations->push_back(odd);
  auto oddSymbol = SymbolOf(odd, "src/main/java/com/shop/web/OrderController.java", "com.shop.web", shop.declarations);
  Written got = Write(JavaWorkspace(), NewUnit("com.shop.web"), "/nonexistent/OddTest.java", "JUnit5",
                      {TestOf(oddSymbol, 1, {.Receiver = Object(Shop::kOrderController)})});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  EXPECT_NE(got.Source.find(".andExpect(jsonPath(\"$.<key>\").value(\"<value>\"));"), std::string::npos) << got.Source;
  ASSERT_EQ(got.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(got.Problems[0], ErrUnsupportedType));
}

TEST(SpringWriters, RequestValuesAndPaths) {
  EXPECT_EQ(normalizeRequestURIPath("/orders/{id:\\d+}/items/{item}"), "/orders/{id}/items/{item}");
  EXPECT_EQ(collectPathVariablesFromPath("/a/{x}/{y:[a-z]+}/{x}"), (std::vector<std::string>{"x", "y", "x"}));
  struct Case {
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    std::string text;
    bool null;
  } cases[] = {
      {m::TypeInteger32, Int("7"), "7", false},
      {m::TypeCharacterUnsigned16, m::MakeNode<m::Literal>(m::TypeCharacterUnsigned16, "'x'"), "x", false},
      {PointerTo(Ref("java/lang/Integer")), m::DefaultNil(), "", true},
      {PointerTo(Ref("java/lang/Integer")), Boxed("java/lang/Integer", Int("5")), "5", false},
      {PointerTo(Ref("java/util/Locale")), m::DefaultNil(), "ROOT", false},
      {PointerTo(Ref("a/Thing")), m::DefaultNil(), "<value>", false},
      {m::TypeBoolean, nullptr, "false", false},
      {m::TypeFloat64, nullptr, "123.4", false},
  };
  for (const auto& c : cases) {
    auto [text, null] = springBootRequestParamValueAsString(c.type, c.value);
    EXPECT_EQ(text, c.text) << c.type->String();
    EXPECT_EQ(null, c.null) << c.type->String();
  }
  auto e = m::MakeNode<m::TypeEnum>();
  e->Enumerators = std::map<std::string, m::Ref<m::Expression>>{{"RED", Int("1")}, {"BLUE", Int("0")}};
  EXPECT_EQ(springBootRequestParamDefaultValueAsString(e), "BLUE");
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
