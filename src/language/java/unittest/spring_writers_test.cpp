/*
 * Feeds hand-built functions and recorded runs to the Spring Boot writers and checks the Java text
 * that comes out. Many tests go through Write or a test styler's AddTest, which report in two
 * ways: Err for a failure, and Problems for a test that was left out or written with less than
 * asked. Others call a single decision or conversion directly. Expected strings are excerpts of
 * the generated source, in places with tabs and line breaks, so a change of layout can fail them
 * as well. The test file paths lie under /nonexistent, and each test supplies the unit or fake
 * file it starts from.
 */
#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/spring_boot_commons.h"
#include "language/java/unittest/spring_test_support.h"
#include "language/java/unittest/mock_generator_mockito.h"
#include "language/java/unittest/test_generator_controller.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace jt = ast::testing;
using R = std::vector<m::Ref<m::Expression>>;
using RM = m::RequestMethod;

// The decision is made from the handler and the recorded run alone: no class is declared. A
// zero-value test is accepted even for TRACE, which is refused otherwise, also when GET stands
// beside it. A String result needs no ResponseBody while an int does. A single XML type in
// produces is refused, whereas the row with two XML types is accepted.
TEST(SpringWriters, CanGenerateControllerTest) {
  auto body = Annotation("org/springframework/web/bind/annotation/ResponseBody");
  auto header = Annotated(Param("h", Shop::String()), {Annotation("org/springframework/web/bind/annotation/RequestHeader")});
  struct Case {
    std::string name;
    std::vector<m::Ref<m::Annotation>> annotations;
    std::vector<m::Ref<m::Variable>> params;
    std::vector<m::Ref<m::Variable>> results;
    // Unset means that the run gives no results, which is not the same as a null result: the row
    // with the null is refused.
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
    // The flag travels as a metric text; without it the map stays empty and the test counts as an
    // ordinary one.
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
  // Makes @ExtendWith(MockitoExtension.class) by hand. This annotation turns the choice: in a new
  // file the same OrderService method gets @SpringBootTest, as WriterChoice shows.
  auto extendWith = ast::MakeNode<ast::SingleMemberAnnotationExpr>();
  extendWith->Name = ast::MakeNode<ast::Name>(nullptr, "ExtendWith");
  extendWith->MemberValue = ast::MakeNode<ast::ClassExpr>(jt::ClassType("MockitoExtension"));
  cls->Annotations = std::vector<ast::Ref<ast::AnnotationExpr>>{extendWith};
  // With the class already in the unit, Write has to add to it instead of starting a new one.
  unit->Types = std::vector<ast::Ref<ast::TypeDeclaration>>{cls};
  Written got = Write(JavaWorkspace(), unit, "/nonexistent/OrderServiceTest.java", "JUnit5",
                      {TestOf(shop.Symbol("OrderService.twice"), 1,
                              {.Arguments = {Int("2")}, .Returns = R{Int("4")}, .Receiver = Object(Shop::kOrderService)})});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  // The search text runs from the class annotation through both fields, so it also fixes their
  // order and that nothing is put between the annotation and the class: first the service under
  // test as @InjectMocks, then its repository as @Mock.
  EXPECT_NE(got.Source.find("@ExtendWith(MockitoExtension.class)\npublic class OrderServiceTest {\n\t@InjectMocks\n"
                            "\tprivate OrderService orderService;\n\n\t@Mock\n\tprivate FooRepository fooRepository;\n"),
            std::string::npos)
      << got.Source;
  EXPECT_EQ(got.Source.find("SpringBootTest"), std::string::npos);
  // The call goes to the injected field; a newly constructed service would have no repository.
  EXPECT_NE(got.Source.find("int actual = orderService.twice(n);"), std::string::npos);
}

// The project's resolved dependencies, as its build tool reported them.
class FixedDependencies final : public model::DependencyLoader {
 public:
  explicit FixedDependencies(std::vector<std::pair<std::string, std::string>> named) {
    for (const auto& [name, version] : named) {
      deps.push_back(std::make_shared<m::DependencyReference>(
          m::NewDependencyReference(name, version, model::language::LanguageJava)));
    }
  }
  // Never fails, and gives the same references on each call.
  Result Dependencies() override { return {deps, nullptr}; }

 private:
  std::vector<std::shared_ptr<m::DependencyReference>> deps;
};

// Replaces just the project's dependency loader, so the annotations and the kind of test expected
// below follow from the listed dependencies.
model::Workspace WorkspaceWith(std::vector<std::pair<std::string, std::string>> named) {
  model::Workspace w = JavaWorkspace();
  w.Project->DependencyLoader = std::make_shared<FixedDependencies>(std::move(named));
  return w;
}

// Spring Boot 4 names the slice annotations after their modules, and 3.4 on mock with
// Spring's MockitoBean; a project of the same version without the slice's test module
// gets a Mockito unit test instead of a test that cannot compile.
TEST(SpringWriters, AnnotationsOfTheProjectsSpringBoot) {
  Shop shop;
  // Makes a new AnalyzeTest for each Write, so that the runs share just the shop.
  auto controllerTest = [&] {
    return std::vector<std::shared_ptr<model::AnalyzeTest>>{
        TestOf(shop.Symbol("OrderController.get"), 1,
               {.Arguments = {Long("7")}, .Returns = R{Object(Shop::kOrder, {Field("id", Long("7")), Field("name", Str("pen"))})},
                .Receiver = Object(Shop::kOrderController)})};
  };
  // Stays the same in all the runs; what differs is which test modules and Mockito artifacts stand
  // beside it.
  const std::pair<std::string, std::string> boot4{"org.springframework.boot:spring-boot", "4.0.7"};
  const std::pair<std::string, std::string> mockito{"org.mockito:mockito-core", "5.20.0"};
  const std::pair<std::string, std::string> mockitoJUnit5{"org.mockito:mockito-junit-jupiter", "5.20.0"};

  // With the webmvc-test module present the controller gets its slice test, with WebMvcTest
  // imported from the module's own package.
  Written sliced = Write(WorkspaceWith({boot4, {"org.springframework.boot:spring-boot-webmvc-test", "4.0.7"}, mockito}),
                         NewUnit("com.shop.web"), "/nonexistent/OrderControllerTest.java", "JUnit5", controllerTest());
  ASSERT_EQ(sliced.Err, nullptr) << ErrText(sliced.Err);
  EXPECT_NE(sliced.Source.find("import org.springframework.boot.webmvc.test.autoconfigure.WebMvcTest;"), std::string::npos)
      << sliced.Source;
  EXPECT_NE(sliced.Source.find("@MockitoBean\n"), std::string::npos) << sliced.Source;
  EXPECT_NE(sliced.Source.find("import org.springframework.test.context.bean.override.mockito.MockitoBean;"),
            std::string::npos);
  // The package of Spring Boot's older @MockBean must not appear, not even as an import.
  EXPECT_EQ(sliced.Source.find("boot.test.mock.mockito"), std::string::npos) << sliced.Source;

  for (std::string framework : {"JUnit5", "JUnit4"}) {
    // spring-boot-test is here but spring-boot-webmvc-test is not, so @WebMvcTest would not
    // compile. Mockito's way in depends on the framework: an extension for JUnit 5, a runner for
    // JUnit 4.
    Written unsliced = Write(WorkspaceWith({boot4, {"org.springframework.boot:spring-boot-test", "4.0.7"}, mockito, mockitoJUnit5}),
                             NewUnit("com.shop.web"), "/nonexistent/OrderControllerTest.java", framework, controllerTest());
    ASSERT_EQ(unsliced.Err, nullptr) << ErrText(unsliced.Err);
    EXPECT_EQ(unsliced.Source.find("WebMvcTest"), std::string::npos) << unsliced.Source;
    EXPECT_EQ(unsliced.Source.find("MockMvc"), std::string::npos) << unsliced.Source;
    EXPECT_NE(unsliced.Source.find(framework == "JUnit5" ? "@ExtendWith(MockitoExtension.class)\npublic class"
                                                         : "@RunWith(MockitoJUnitRunner.class)\npublic class"),
              std::string::npos)
        << unsliced.Source;
    EXPECT_NE(unsliced.Source.find("@InjectMocks\n\tprivate OrderController orderController;"), std::string::npos)
        << unsliced.Source;
  }

  // Without Mockito either, a plain test.
  Written plain = Write(WorkspaceWith({boot4}), NewUnit("com.shop.web"), "/nonexistent/OrderControllerTest.java", "JUnit5",
                        controllerTest());
  ASSERT_EQ(plain.Err, nullptr) << ErrText(plain.Err);
  // Searching for the bare word Mockito rules out annotations and imports alike, MockitoBean
  // included.
  EXPECT_EQ(plain.Source.find("Mockito"), std::string::npos) << plain.Source;
  EXPECT_EQ(plain.Source.find("WebMvcTest"), std::string::npos) << plain.Source;
}

// Which test the class's annotations admit.
TEST(SpringWriters, TestClassChecks) {
  // Makes an annotation whose single value is a class, such as
  // @ExtendWith(MockitoExtension.class).
  auto single = [](const std::string& name, const std::string& cls) -> ast::Ref<ast::AnnotationExpr> {
    return classAnnotation(name, cls);
  };
  // The two flags tell whether the class, with the annotations it has, can take a Spring Boot test
  // under testAnnotation, and whether it can take a Mockito test. A class without annotations
  // admits Spring but not Mockito. A different Spring test annotation or a Mockito runner shuts
  // Spring out, while the same annotation, an unrelated one or Spring's own runner does not. The
  // extension counts under JUnit 5 but not under JUnit 4, as the last row shows.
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
    // The framework is set on a copy, so a case leaves the workspace's configuration as it was.
    commons->configuration = model::config::CloneStore(*JavaWorkspace().Project->Configuration);
    commons->configuration->Set("TestGeneration.TestFramework", model::TestFrameworkType{c.framework});
    // Kept as a plain address, like the file and the framework below, so these locals have to
    // outlive the objects that use them; their order of declaration sees to that.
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
  // Nowhere is missing from the list given to SymbolOf below, so the field's type cannot be looked
  // up, while the class that holds the field can.
  auto lostClassField = gs::Field("missing", PointerTo(Ref("com/shop/service/Nowhere")), m::ModifierVisibilityPrivate);
  lostClass->Declarations->push_back(lostClassField);
  auto symbol = SymbolOf(lost, "src/main/java/com/shop/service/Lost.java", "com.shop.service", {lostClass});
  auto made = NewTestStyler(JavaWorkspace(), NewUnit("com.shop.service"), "/nonexistent/LostTest.java",
                            model::UnitTestStyleBasic, model::TestFrameworkTypeJUnit5);
  // An unresolvable field type is no component; the test is written.
  AddTestResult added = made.Styler->AddTest(*TestOf(symbol, 1, {.Returns = R{Int("1")}, .Receiver = Object("com/shop/service/Lost")}));
  EXPECT_EQ(added.Err, nullptr) << ErrText(added.Err);
  EXPECT_TRUE(added.Added);

  // A JSON result type without JSON path form: a problem, and no expectation of a value
  // the path does not know.
  auto odd = Handler(Shop::kOrderController, "odd", {}, {Result(PointerTo(Generic("a/Pair", {m::TypeInteger32})))},
                     {Mapping({RM::RequestMethodGet}, {"/odd"}), Annotation("org/springframework/web/bind/annotation/ResponseBody")});
  // The controller is the last declaration of the shop. The handler is added to that node, and the
  // same declarations go into the symbol, so the writer finds the new handler in its class.
  auto controller = m::As<m::TypeStruct>(shop.declarations.back());
  controller->Declarations->push_back(odd);
  auto oddSymbol = SymbolOf(odd, "src/main/java/com/shop/web/OrderController.java", "com.shop.web", shop.declarations);
  Written got = Write(JavaWorkspace(), NewUnit("com.shop.web"), "/nonexistent/OddTest.java", "JUnit5",
                      {TestOf(oddSymbol, 1, {.Receiver = Object(Shop::kOrderController)})});
  ASSERT_EQ(got.Err, nullptr) << ErrText(got.Err);
  // Both the call and its static import have to be absent; an import left behind would be the
  // trace of a dropped expectation.
  EXPECT_EQ(got.Source.find("jsonPath(\""), std::string::npos) << got.Source;
  EXPECT_EQ(got.Source.find("MockMvcResultMatchers.jsonPath;"), std::string::npos) << got.Source;
  ASSERT_EQ(got.Problems.size(), 1u);
  EXPECT_TRUE(ContainsError(got.Problems[0], ErrUnsupportedType));
}

TEST(SpringWriters, RequestValuesAndPaths) {
  EXPECT_EQ(normalizeRequestURIPath("/orders/{id:\\d+}/items/{item}"), "/orders/{id}/items/{item}");
  // Names come back without their patterns, in path order, and a repeated one is kept: x, y, x.
  EXPECT_EQ(collectPathVariablesFromPath("/a/{x}/{y:[a-z]+}/{x}"), (std::vector<std::string>{"x", "y", "x"}));
  // Builds a LocalDate from its three fields, given as unpadded numbers; the conversion has to pad
  // them. February 9 of 2031 becomes 2031-02-09, year -5 becomes -0005 and year 10000 gets a plus
  // sign, the way LocalDate prints itself. 2023 is no leap year, so its February 29 is no date and
  // falls back to the sample 2023-01-01.
  auto date = [](const char* year, const char* month, const char* day) {
    return Object("java/time/LocalDate", {Field("year", Int(year)), Field("month", Int(month)), Field("day", Int(day))});
  };
  const auto localDate = PointerTo(Ref("java/time/LocalDate"));
  // A null is the parameter left out, but for an Optional, which Spring never leaves
  // null; a value without a text the request can carry gets a sample, unsupported.
  struct Case {
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    // The text for the request: the value itself when supported is true and null is false, empty
    // when the parameter is left out, and otherwise a sample that does not stand for the given
    // value.
    std::string text;
    bool null;
    bool supported;
  } cases[] = {
      {m::TypeInteger32, Int("7"), "7", false, true},
      {m::TypeCharacterUnsigned16, m::MakeNode<m::Literal>(m::TypeCharacterUnsigned16, "'x'"), "x", false, true},
      {PointerTo(Ref("java/lang/Integer")), m::DefaultNil(), "", true, true},
      {PointerTo(Ref("java/lang/Integer")), Boxed("java/lang/Integer", Int("5")), "5", false, true},
      {PointerTo(Ref("java/util/Locale")), m::DefaultNil(), "", true, true},
      {PointerTo(Ref("a/Thing")), m::DefaultNil(), "", true, true},
      {PointerTo(Generic("java/util/Optional", {PointerTo(Ref("java/lang/String"))})), m::DefaultNil(), "<value>", false, false},
      {PointerTo(Ref("a/Thing")), Object("a/Thing", {Field("x", Int("1"))}), "<value>", false, false},
      {localDate, date("2031", "2", "9"), "2031-02-09", false, true},
      {localDate, date("-5", "12", "31"), "-0005-12-31", false, true},
      {localDate, date("10000", "1", "1"), "+10000-01-01", false, true},
      {localDate, date("2023", "2", "29"), "2023-01-01", false, false},
      {m::TypeBoolean, nullptr, "false", false, false},
      {m::TypeFloat64, nullptr, "123.4", false, false},
  };
  // A nullptr value means that there is no expression at all, unlike DefaultNil, which is a null
  // the run passed. The former gives the type's sample, false or 123.4, and counts as unsupported;
  // the latter leaves the parameter out and is supported, except for Optional.
  for (const auto& c : cases) {
    ValueText got = springBootRequestParamValueAsString(c.type, c.value);
    EXPECT_EQ(got.Text, c.text) << c.type->String();
    EXPECT_EQ(got.Null, c.null) << c.type->String();
    EXPECT_EQ(got.Supported, c.supported) << c.type->String();
  }
  auto e = m::MakeNode<m::TypeEnum>();
  // BLUE is both the enumerator with value 0 and the first by name, though RED is listed first.
  e->Enumerators = std::map<std::string, m::Ref<m::Expression>>{{"RED", Int("1")}, {"BLUE", Int("0")}};
  EXPECT_EQ(springBootRequestParamDefaultValueAsString(e), "BLUE");
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;
namespace jt = ast::testing;
using R = std::vector<m::Ref<m::Expression>>;

// Which writer a function gets, told by what it writes.
TEST(SpringWriters, WriterChoice) {
  Shop shop;
  // An abstract method of a service, unlike the query method of the repository interface, leaves
  // nothing that a test could run; its row expects no test.
  auto serviceAbstract = Method(Shop::kOrderService, "later", {}, {Result(m::TypeInteger32)},
                                m::ModifierVisibilityPublic | m::ModifierAbstract);
  auto staticHandler = StaticMethod(Shop::kOrderController, "version", {}, {Result(m::TypeInteger32)});
  // The two extra functions join the shop's own classes so that the writer sees them as members.
  // The shop's index was filled earlier and does not know them, hence symbolOf below.
  for (const auto& d : shop.declarations) {
    auto cls = m::As<m::TypeStruct>(d);
    if (cls->Name == Shop::kOrderService) cls->Declarations->push_back(serviceAbstract);
    if (cls->Name == Shop::kOrderController) cls->Declarations->push_back(staticHandler);
  }
  auto symbolOf = [&](const m::Ref<m::Function>& f) {
    return SymbolOf(f, "src/main/java/x.java", m::PathToSymbol(m::SymbolRootType(f->Name)), shop.declarations);
  };
  // Each row pairs a function with text that tells its writer. The newline after @SpringBootTest
  // for the service matters: without it the marker would also match the component's
  // @SpringBootTest(classes. The handler with a null result is refused a controller test and falls
  // back to a plain one that constructs the controller; the static method is called on the class.
  struct Case {
    std::string name;
    std::shared_ptr<model::AnalyzeTest> test;
    std::string marker;  // empty: nothing added
  } cases[] = {
      {"a controller handler", TestOf(shop.Symbol("OrderController.get"), 1, {.Arguments = {Long("1")}, .Receiver = Object(Shop::kOrderController)}),
       "@WebMvcTest(OrderController.class)"},
      {"a handler without controller test", TestOf(shop.Symbol("OrderController.text"), 1,
                                                   {.Returns = R{m::DefaultNil()}, .Receiver = Object(Shop::kOrderController)}),
       "OrderController o = new OrderController();"},
      {"a static method of a controller", TestOf(symbolOf(staticHandler), 1, {.Returns = R{Int("1")}}),
       "int actual = OrderController.version();"},
      {"a query method of a Spring Data interface", TestOf(shop.Symbol("FooRepository.findByName"), 1,
                                                           {.Arguments = {m::DefaultNil()}, .Returns = R{m::DefaultNil()},
                                                            .Receiver = Object(Shop::kFooRepository)}),
       "@DataJpaTest"},
      {"a service method", TestOf(shop.Symbol("OrderService.twice"), 1, {.Arguments = {Int("1")}, .Returns = R{Int("2")},
                                                                         .Receiver = Object(Shop::kOrderService)}),
       "@SpringBootTest\n"},
      {"a component method", TestOf(shop.Symbol("FooService.size"), 1, {.Arguments = {Int("1")}, .Returns = R{Int("1")},
                                                                        .Receiver = Object(Shop::kFooService)}),
       "@SpringBootTest(classes"},
      {"an abstract method of a service", TestOf(symbolOf(serviceAbstract), 1, {.Returns = R{Int("1")},
                                                                               .Receiver = Object(Shop::kOrderService)}),
       ""},
  };
  for (const auto& c : cases) {
    Written got = Write(JavaWorkspace(), NewUnit("com.shop"), "/nonexistent/ChoiceTest.java", "JUnit5", {c.test});
    ASSERT_EQ(got.Err, nullptr) << c.name << ": " << ErrText(got.Err);
    // Leaving a test out is no failure: Err is null, Added is false, and the reason is the one
    // problem.
    if (c.marker.empty()) {
      EXPECT_EQ(got.Added, std::vector<bool>{false}) << c.name;
      ASSERT_EQ(got.Problems.size(), 1u) << c.name;
      EXPECT_TRUE(ContainsError(got.Problems[0], ErrTestGenerationCannotTargetInterface)) << c.name;
      continue;
    }
    EXPECT_NE(got.Source.find(c.marker), std::string::npos) << c.name << "\n" << got.Source;
  }
}

// The class under test cannot be found: the error, and what was added before stays.
TEST(SpringWriters, UnresolvableClassUnderTest) {
  Shop shop;
  jt::FakeFileHandler file;
  file.CurrentClass = jt::Class(jt::Modifiers({"public"}), "T", {});
  auto workspace = JavaWorkspace();
  // This test declares nothing in the scope, so the lookup of OrderService has to fail.
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  auto junit = NewTestGeneratorJUnit(&workspace, "JUnit5", &file, &scope, NewMockGeneratorMockito());
  ASSERT_EQ(junit.Err, nullptr);
  testGeneratorSpringBootCommons spring(&file, junit.Generator->TestFramework.get());
  auto test = TestOf(shop.Symbol("OrderService.twice"), 1, {.Arguments = {Int("1")}, .Receiver = Object(Shop::kOrderService)});
  // Called directly instead of through AddTest, so the half-finished state can be seen: the
  // annotation and the field are already in the file when the error comes back, and they are not
  // taken out again.
  auto [method, err] = spring.generateDefaultSpringBootTest(*junit.Generator, *test, false);
  EXPECT_EQ(method, nullptr);
  EXPECT_NE(err, nullptr);
  ASSERT_EQ(file.Annotations.size(), 1u);
  EXPECT_EQ(jt::Print(file.Annotations[0]), "@SpringBootTest");
  ASSERT_EQ(file.Members.size(), 1u);
  EXPECT_NE(jt::Print(file.Members[0].second[0]).find("private OrderService orderService;"), std::string::npos);
}

// A path variable that no parameter supplies, of a controller type that is no class:
// a problem, and "abc" in its place.
// A request carries what the path gave the handler, or the test is left out with the
// parameter and the reason; a value the handler never reads may be any valid one.
TEST(SpringWriters, RequestsCarryWhatThePathTook) {
  const std::string param = "org/springframework/web/bind/annotation/RequestParam";
  const std::string variable = "org/springframework/web/bind/annotation/PathVariable";
  const std::string body = "org/springframework/web/bind/annotation/RequestBody";
  // A body with one return of the named parameter, enough for the handler to count as reading it.
  auto reading = [](const std::string& name) {
    return gs::Body({m::MakeNode<m::StatementReturn>(std::vector<m::Ref<m::Expression>>{m::MakeNode<m::Identifier>(name)})});
  };
  auto thing = PointerTo(Ref("a/Thing"));
  auto optional = PointerTo(Generic("java/util/Optional", {Shop::String()}));
  auto character = PointerTo(Ref("java/lang/Character"));
  // A constructor call in place of an object with known fields, so there are no field values to
  // build a request from.
  const auto constructed = m::MakeNode<m::Call>();
  constructed->Function = m::MakeNode<m::Identifier>("com/shop/web/Order//Order");
  // Rows that share a value show the rule: a/Thing has no request text, so the test of the reading
  // handler is dropped, while the one that ignores the parameter sends <value>. The pattern in the
  // numbered rows is spelled with a doubled backslash as in Java source; -1 does not match it, 5
  // does and is written as 5L with the pattern gone from the path. The slash in a/b would split
  // its segment in two.
  struct Case {
    std::string name;
    m::Ref<m::Variable> parameter;
    std::string path;
    bool reads;
    m::Ref<m::Expression> value;
    std::string written;  // empty: left out, with `why` in the problem
    std::string why;
  } cases[] = {
      {"thing", Annotated(Param("t", thing), {Annotation(param)}), "/thing", true, Object("a/Thing"), "",
       "cannot give its parameter t the value the path took, on which the expected answer may depend: no request text "
       "carries the a.Thing the path took"},
      {"unread", Annotated(Param("t", thing), {Annotation(param)}), "/unread", false, Object("a/Thing"),
       ".param(\"t\", \"<value>\")", ""},
      {"opt", Annotated(Param("o", optional), {Annotation(param)}), "/opt", true, m::DefaultNil(), "", "parameter o"},
      {"numbered", Annotated(Param("id", m::TypeInteger64), {Annotation(variable)}), "/n/{id:\\\\d+}", true, Int("-1"), "",
       "the path variable's pattern"},
      {"numberedOk", Annotated(Param("id", m::TypeInteger64), {Annotation(variable)}), "/n/{id:\\\\d+}", true, Int("5"),
       "get(\"/n/{id}\", 5L)", ""},
      {"segment", Annotated(Param("s", Shop::String()), {Annotation(variable)}), "/s/{s}", true,
       Boxed("java/lang/String", Str("a/b")), "", "a path segment cannot carry the text"},
      {"order", Param("order", PointerTo(Ref(Shop::kOrder))), "/order", true, constructed, "",
       "the object a constructor the analysis did not model made"},
      {"orderUnread", Param("order", PointerTo(Ref(Shop::kOrder))), "/orderUnread", false, constructed,
       "perform(get(\"/orderUnread\"))", ""},
      {"vars", Annotated(Param("vars", PointerTo(Generic("java/util/Map", {Shop::String(), Shop::String()}))), {Annotation(variable)}),
       "/vars", true, Object("java/util/HashMap"), "", "the mapping's path has no variable vars"},
      {"letter", Annotated(Param("c", character), {Annotation(body)}), "/letter", true,
       Boxed("java/lang/Character", m::MakeNode<m::Literal>(m::TypeCharacterUnsigned16, "'x'")), "",
       "no request body carries the java.lang.Character the path took"},
  };
  for (const auto& c : cases) {
    // A new shop for each case, since the handler is added to its controller.
    Shop shop;
    auto handler = Handler(Shop::kOrderController, c.name, {c.parameter}, {Result(Shop::String())},
                           {Mapping({c.path == "/letter" ? RM::RequestMethodPost : RM::RequestMethodGet}, {c.path}),
                            Annotation("org/springframework/web/bind/annotation/ResponseBody")});
    // Without a body nothing reads the parameter, and its value cannot matter to the answer.
    if (c.reads) handler->Body = reading(c.parameter->Name);
    m::As<m::TypeStruct>(shop.declarations.back())->Declarations->push_back(handler);
    auto symbol = SymbolOf(handler, "src/main/java/com/shop/web/OrderController.java", "com.shop.web", shop.declarations);
    Written got = Write(JavaWorkspace(), NewUnit("com.shop.web"), "/nonexistent/RequestTest.java", "JUnit5",
                        {TestOf(symbol, 1, {.Arguments = {c.value}, .Returns = R{Boxed("java/lang/String", Str("r"))},
                                            .Receiver = Object(Shop::kOrderController)})});
    ASSERT_EQ(got.Err, nullptr) << c.name << ErrText(got.Err);
    std::string problems;
    for (const auto& p : got.Problems) problems += ErrText(p) + "\n";
    // A written test must also come without a complaint about its request; other problems are let
    // through.
    if (!c.written.empty()) {
      EXPECT_NE(got.Source.find(c.written), std::string::npos) << c.name << got.Source << problems;
      EXPECT_EQ(problems.find("the request of handler"), std::string::npos) << c.name << problems;
      continue;
    }
    // No test, nor the imports it added.
    EXPECT_EQ(got.Source.find("perform("), std::string::npos) << c.name << got.Source;
    EXPECT_EQ(got.Source.find("MockMvcRequestBuilders."), std::string::npos) << c.name << got.Source;
    // The space ends the handler's name, so that order could not match orderUnread.
    EXPECT_NE(problems.find("the request of handler " + c.name + " "), std::string::npos) << c.name << problems;
    EXPECT_NE(problems.find(c.why), std::string::npos) << c.name << problems;
  }
}

TEST(SpringWriters, PathVariableOfNoClass) {
  Shop shop;
  jt::FakeFileHandler file;
  auto workspace = JavaWorkspace();
  m::Scope scope = m::Scope::NewScopeWithOverloadedFunctions();
  // An enum under the controller's name makes the lookup find a declaration that is no class,
  // which ends in ErrNotATypeStruct rather than in a name not found.
  auto notAClass = m::MakeNode<m::TypeEnum>();
  notAClass->Name = Shop::kOrderController;
  scope.AddDeclaration(notAClass);
  auto made = NewTestGeneratorSpringBootController(&workspace, "JUnit5", &file, &scope, NewMockGeneratorMockito());
  ASSERT_EQ(made.Err, nullptr);
  auto* controller = static_cast<TestGeneratorSpringBootController*>(made.Generator.get());
  auto handler = Handler(Shop::kOrderController, "item", {}, {Result(m::TypeInteger32)},
                         {Mapping({m::RequestMethod::RequestMethodGet}, {"/items/{item}"})});
  auto test = TestOf(SymbolOf(handler, "x.java", "com/shop/web", {}), 1, {});
  // The handler has no parameter for item, yet get needs an argument for each path variable, so
  // "abc" fills the place.
  EXPECT_EQ(jt::Print(controller->requestMethodToFunctionCall(*test)), "get(\"/items/{item}\", \"abc\")");
  // Empties the generator's list, so the problems are taken once and kept here for both checks.
  std::vector<Error> problems = controller->ReturnAndClearProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(ContainsError(problems[0], ErrNotATypeStruct));
  EXPECT_EQ(file.Imports, std::vector<std::string>{"static org.springframework.test.web.servlet.request.MockMvcRequestBuilders.get"});
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;

// A constructor whose plain test cannot be written is left out: no error, not counted
// as added, the reason a warning problem; the component writer returns the error.
TEST(SpringWriters, FailedConstructorTestIsLeftOut) {
  Shop shop;
  struct Case {
    std::string function;
    bool error;
  } cases[] = {{"OrderService.OrderService", false}, {"OrderController.OrderController", false},
               {"FooService.FooService", true}};
  for (const auto& c : cases) {
    // One argument too many for a constructor without parameters.
    auto test = TestOf(shop.Symbol(c.function), 1, {.Arguments = {Int("1")}});
    auto made = NewTestStyler(JavaWorkspace(), NewUnit("com.shop"), "/nonexistent/CtorTest.java", model::UnitTestStyleBasic,
                              model::TestFrameworkTypeJUnit5);
    AddTestResult got = made.Styler->AddTest(*test);
    EXPECT_FALSE(got.Added) << c.function;
    EXPECT_EQ(got.Err != nullptr, c.error) << c.function;
    // The component's case ends here: its failure travelled in Err, and the checks below are about
    // the problem that takes the place of an error.
    if (c.error) continue;
    ASSERT_EQ(got.Problems.size(), 1u) << c.function;
    // The pointer is null when the entry is no Problem, hence the assertion before it is read.
    const Problem* p = AsProblem(got.Problems[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Severity, ProblemSeverityWarning);
    // The warning carries the underlying error, so the reason is not lost by leaving the test out.
    EXPECT_NE(p->Err, nullptr);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
