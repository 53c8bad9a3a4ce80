// The program on the Spring Boot fixture (testdata/spring-boot: a REST controller over
// an interface-typed service and one over a concrete service, MVC controllers with
// Thymeleaf views, one filling its Model, and a model attribute lookup, a service over a Spring Data
// repository and one over a repository answering a Collection, a repository class of
// a profile, a repository class over its persistence context, a JPA entity with a Set
// and a LocalDate, classes with a final list, one built through a constructor with
// parameters, a component, a REST controller over request values of a date, an
// optional enum, a defaulted text, a bound object and a list body), built once with
// Spring Boot 3.5 and once with 4.0, with library fetching off: every written test
// compiles under Maven and passes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"
#include "testsupport/maven_jvm.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace fs = std::filesystem;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;
using testing::ProgramRun;
using testing::ProgramTest;
using testing::Slurp;

constexpr const char* kTests = "src/test/java/com/example/shop/";

class SpringBootExample : public ProgramTest {
 protected:
  static bool HasTools() {
    return fs::is_directory(std::string(kvxSourceDir()) + "/conf/language/java/dependencies/stdlib") &&
           osutils::testing::RunShell("command -v mvn").Status == 0;
  }

  /// The fixture with the POM of one Spring Boot version, Maven on the kept repository.
  void Lay(const std::string& pom) {
    std::string fixture = std::string(kvxSourceDir()) + "/src/cmd/kelvatrix-demo/testdata/spring-boot";
    ASSERT_EQ(osutils::testing::CopyTree(fixture + "/src", project / "src"), nullptr);
    fs::copy_file(fixture + "/" + pom, project / "pom.xml");
    ASSERT_EQ(osutils::MakeDirectories(project / ".mvn", 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(project / ".mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
    ASSERT_EQ(testsupport::WriteMavenTestJvmConfig(project.Path()), nullptr);
  }

  ProgramRun UnitTests() {
    return Run({"--code-disable-fetch-dependencies"},
               {"PATH=/usr/bin:/bin", "KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())}, project.Path());
  }

  std::string MavenTest() {
    return osutils::testing::RunShell("cd " + ShellQuote(project.Path()) + " && HOME=" + ShellQuote(home.Path()) +
                                      " mvn -B test -Dmaven.test.failure.ignore=true 2>&1; echo \"status $?\"")
        .Output;
  }

  std::string Written(const std::string& testClass) { return Slurp(project / (std::string(kTests) + testClass + ".java")); }

  TemporaryDirectory project;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The sum of the "computed N unit tests" lines of a run's log.
std::size_t ComputedTests(const std::string& log) {
  std::size_t n = 0;
  const std::string mark = ": computed ";
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    n += std::stoul(log.substr(at + mark.size()));
  }
  return n;
}

// The count of the run's summary line "Generated N tests".
std::size_t WrittenTests(const std::string& log) {
  const std::size_t at = log.find("\nGenerated ");
  return at == std::string::npos ? 0 : std::stoul(log.substr(at + 11));
}

// Every written test compiles, every Spring context starts and every test passes: the
// constructor test that would keep a mocked argument is left out.
void ExpectTheWrittenTestsRun(const std::string& maven) {
  EXPECT_EQ(maven.find("COMPILATION ERROR"), std::string::npos) << maven;
  EXPECT_EQ(maven.find("Failed to load ApplicationContext"), std::string::npos) << maven;
  EXPECT_NE(maven.find("status 0"), std::string::npos) << maven;
  EXPECT_EQ(maven.find("InaccessibleObject"), std::string::npos) << maven;
  for (const char* passing : {"PageControllerKelvatrixTest", "CalendarControllerKelvatrixTest",
                              "SimpleGreetingServiceKelvatrixTest", "PriceCalculatorKelvatrixTest",
                              "ItemServiceKelvatrixTest", "LabelKelvatrixTest", "ItemKelvatrixTest",
                              "ItemPageControllerKelvatrixTest", "CounterControllerKelvatrixTest", "LabelStoreKelvatrixTest",
                              "CatalogServiceKelvatrixTest", "BasketKelvatrixTest", "ShelfKelvatrixTest",
                              "ItemStoreKelvatrixTest"}) {
    EXPECT_EQ(maven.find(std::string("<<< FAILURE! -- in com.example.shop.") + passing), std::string::npos) << passing << maven;
  }
  for (std::size_t at = maven.find("[ERROR]   "); at != std::string::npos; at = maven.find("[ERROR]   ", at + 1)) {
    std::string line = maven.substr(at, maven.find('\n', at) - at);
    EXPECT_EQ(line.find("KelvatrixTest."), std::string::npos) << line;
  }
  EXPECT_NE(maven.find("Failures: 0, Errors: 0, Skipped: 0\n"), std::string::npos) << maven;
}

// The Thymeleaf pages: a view handler expects its view and the plain values it put in
// its Model, never a body, a redirect its 3xx and target; the lookup of the model attribute method that every request runs
// first is stubbed on each path of the edit page, whose view depends on the path
// variable. The REST handler over a concrete service takes the real bean, and the
// repository class of a profile, which needs no bean, gets plain tests.
void ExpectTheWrittenPages(const ProgramRun& run, const std::string& page, const std::string& items,
                           const std::string& counter, const std::string& store) {
  for (const std::string* file : {&page, &items}) {
    EXPECT_EQ(file->find("content().string(\"\")"), std::string::npos) << *file;
  }
  EXPECT_NE(page.find("view().name(\"home\")"), std::string::npos) << page;
  // The plain values the handler put in its Model are expected, each with its type;
  // the object, whose equals is Object's, is not.
  EXPECT_NE(page.find("perform(get(\"/count\"))\n\t\t\t.andExpect(status().isOk())\n"
                      "\t\t\t.andExpect(view().name(\"items/count\"))\n"
                      "\t\t\t.andExpect(model().attribute(\"count\", 3))\n"
                      "\t\t\t.andExpect(model().attribute(\"name\", \"x\"))\n"
                      "\t\t\t.andExpect(model().attribute(\"shown\", true))\n"
                      "\t\t\t.andExpect(model().attribute(\"total\", 7L));"),
            std::string::npos)
      << page;
  // What the stubbed lookup answered is not the path's to know: only the path variable.
  EXPECT_NE(items.find("perform(get(\"/items/{itemId}/named\", 0L))\n\t\t\t.andExpect(status().isOk())\n"
                       "\t\t\t.andExpect(view().name(\"items/count\"))\n"
                       "\t\t\t.andExpect(model().attribute(\"id\", 0L));"),
            std::string::npos)
      << items;
  EXPECT_EQ(items.find("model().attribute(\"name\""), std::string::npos) << items;
  // Each boxed kind as its own type; a null, and a name whose last value is an
  // object, are not expected.
  EXPECT_NE(page.find("\t\t\t.andExpect(model().attribute(\"b\", (byte) 3))\n"
                      "\t\t\t.andExpect(model().attribute(\"c\", 'q'))\n"
                      "\t\t\t.andExpect(model().attribute(\"d\", 2.25D))\n"
                      "\t\t\t.andExpect(model().attribute(\"f\", 1.5F))\n"
                      "\t\t\t.andExpect(model().attribute(\"s\", (short) 4))\n"
                      "\t\t\t.andExpect(model().attribute(\"t\", \"a\\\"b\\n\"));"),
            std::string::npos)
      << page;
  for (const char* unknown : {"model().attribute(\"n\"", "model().attribute(\"o\""}) {
    EXPECT_EQ(page.find(unknown), std::string::npos) << unknown << page;
  }
  // The request sends the parameter the path took, not its default, which the handler
  // would see instead.
  EXPECT_NE(page.find(".param(\"size\", \"11\"))\n\t\t\t.andExpect(status().isOk())\n"
                      "\t\t\t.andExpect(view().name(\"items/count\"))\n"
                      "\t\t\t.andExpect(model().attribute(\"big\", true));"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find(".param(\"size\", \"2\")"), std::string::npos) << page;
  for (const std::string* file : {&page, &items}) {
    EXPECT_EQ(file->find("attributeExists"), std::string::npos) << *file;
    EXPECT_EQ(file->find("model().attribute(\"label\""), std::string::npos) << *file;
    EXPECT_EQ(file->find("\"<name>\""), std::string::npos) << *file;
  }
  for (const char* part : {"perform(get(\"/items/new\"))\n\t\t\t.andExpect(status().isOk())\n\t\t\t.andExpect(view().name(\"items/form\"));",
                           "perform(get(\"/items/{itemId}/edit\", 1001L))\n\t\t\t.andExpect(status().is3xxRedirection())\n"
                           "\t\t\t.andExpect(redirectedUrl(\"/items/new\"));",
                           "perform(post(\"/items/{itemId}/delete\", 0L))\n\t\t\t.andExpect(status().is3xxRedirection())"}) {
    EXPECT_NE(items.find(part), std::string::npos) << part << items;
  }
  // The edit page's two views and the delete each stub the lookup.
  EXPECT_GE(Occurrences(items, "when(itemRepository.findFirstById(any(Long.class))).thenReturn(parameter);"), 3u) << items;
  EXPECT_EQ(Occurrences(items, "itemPageController.initUpdateForm("), 0u) << items;
  EXPECT_NE(counter.find("@Import({ Counter.class })"), std::string::npos) << counter;
  EXPECT_EQ(counter.find("private Counter counter;"), std::string::npos) << counter;
  for (const char* answer : {"content().string(\"none\")", "content().string(\"lots\")"}) {
    EXPECT_NE(counter.find(answer), std::string::npos) << answer << counter;
  }
  // The repository class takes nothing from the context: plain tests, each on an object
  // of its own, need no profile and share no bean's state.
  EXPECT_EQ(store.find("@SpringBootTest"), std::string::npos) << store;
  EXPECT_NE(store.find("new LabelStore()"), std::string::npos) << store;
  // Tests are numbered within their file: the other files' tests rename none here.
  EXPECT_NE(store.find("public void add1()"), std::string::npos) << store;
  EXPECT_EQ(run.Stderr.find("ItemPageController.initCreationForm: computed 0"), std::string::npos) << run.Stderr;
  // A final list its initializer builds and a call fills is the expected object's too.
  EXPECT_EQ(run.Stderr.find("cannot set a final field"), std::string::npos) << run.Stderr;
}

// The collections and fields Spring or a constructor fills: the Collection a mocked
// repository returns reaches ArrayList.addAll, whose toArray() the stub answers with an
// array of the length the path needs; the class built through its constructor with a
// parameter keeps the final list that constructor makes, which its constructor's test
// leaves to it and a test of a call that fills it refills, as the parameterless
// basket's, through the list's own methods, never setting the final field; the
// repository class gets its EntityManager, never null, as a Mockito mock through
// @InjectMocks, which no mock bean would reach.
void ExpectTheWrittenCollaborators(const ProgramRun& run, const std::string& catalog, const std::string& shelf,
                                   const std::string& basket, const std::string& store) {
  for (const char* part : {"Collection parameter = mock(Collection.class);", "Object[] parameter2 = {};",
                           "Object[] parameter2 = { null, null };", "when(parameter.toArray()).thenReturn(parameter2);",
                           "String expected = \"none\";", "String expected = \"one\";", "String expected = \"many\";",
                           "verify(parameter, times(1)).toArray();"}) {
    EXPECT_NE(catalog.find(part), std::string::npos) << part << catalog;
  }
  EXPECT_EQ(run.Stderr.find("returns an array"), std::string::npos) << run.Stderr;
  for (const char* part : {"Shelf expected = new Shelf(null);", "Shelf actual = new Shelf(name);",
                           "((Collection) fieldBooks.get(sExpected)).clear();",
                           "((Collection) fieldBooks.get(sExpected)).addAll(new ArrayList<>(java.util.Arrays.asList("}) {
    EXPECT_NE(shelf.find(part), std::string::npos) << part << shelf;
  }
  EXPECT_EQ(shelf.find("fieldBooks.set("), std::string::npos) << shelf;
  EXPECT_NE(basket.find("((Collection) fieldLines.get(bExpected)).addAll("), std::string::npos) << basket;
  EXPECT_EQ(basket.find("fieldLines.set("), std::string::npos) << basket;
  EXPECT_EQ(run.Stderr.find("com.example.shop.Shelf.add: uncaught"), std::string::npos) << run.Stderr;
  for (const char* part : {"@ExtendWith(MockitoExtension.class)", "@InjectMocks\n\tprivate ItemStore itemStore;",
                           "@Mock\n\tprivate EntityManager entityManager;",
                           "when(entityManager.contains(any(Object.class))).thenReturn(true);",
                           "String expected = \"managed\";", "when(entityManager.isOpen()).thenReturn("}) {
    EXPECT_NE(store.find(part), std::string::npos) << part << store;
  }
  EXPECT_EQ(store.find("@MockitoBean"), std::string::npos) << store;
  EXPECT_EQ(run.Stderr.find("ItemStore.open: uncaught"), std::string::npos) << run.Stderr;
}

// A request sends what the path gave the handler or the test is left out: a date as
// the text Spring parses back, a null as a parameter the request lacks; a body that
// no request can carry, a null or empty parameter whose default Spring would give
// instead, an object whose field has no setter or an initializer the path did not keep,
// and a body whose field JSON does not carry, leave their tests out.
void ExpectTheRequestsThePathsTook(const ProgramRun& run, const std::string& calendar) {
  // The count JSON leaves out is the zero the object starts with on one path.
  for (const char* part : {"perform(post(\"/calendar/tally\").content(json)",
                           ".param(\"day\", \"2031-01-01\"))\n\t\t\t.andExpect(status().isOk())\n"
                           "\t\t\t.andExpect(content().contentType(MediaType.TEXT_PLAIN_VALUE + \"; charset=UTF-8\"))\n"
                           "\t\t\t.andExpect(content().string(\"future\"));",
                           "perform(get(\"/calendar/day\"))\n\t\t\t.andExpect(status().isBadRequest());",
                           "perform(get(\"/calendar/size\"))\n\t\t\t.andExpect(status().isOk())\n"
                           "\t\t\t.andExpect(content().contentType(MediaType.TEXT_PLAIN_VALUE + \"; charset=UTF-8\"))\n"
                           "\t\t\t.andExpect(content().string(\"none\"));"}) {
    EXPECT_NE(calendar.find(part), std::string::npos) << part << calendar;
  }
  EXPECT_EQ(calendar.find("2023-01-01"), std::string::npos) << calendar;
  for (const char* absent : {"/calendar/names", "/calendar/tag", "/calendar/slot", "content(\"abc\")"}) {
    EXPECT_EQ(calendar.find(absent), std::string::npos) << absent << calendar;
  }
  EXPECT_EQ(Occurrences(run.Stderr, "left out: unsupported type: the request of handler names cannot give its parameter "
                                    "names the value the path took"),
            2u)
      << run.Stderr;
  // Spring binds no field without a setter, and makes the object with its initializers.
  for (const char* why : {"Spring gives its default value where the path had null",
                          "Spring binds its field hour through no setter",
                          "its field note is null on the path, but its constructor may set it",
                          "JSON carries no field count of its object"}) {
    EXPECT_NE(run.Stderr.find(why), std::string::npos) << why << run.Stderr;
  }
}

// What both versions write: the handler over the injected service stubs the call its
// path made with the result the path assumed, also one a private helper made, and a
// path that fails only on a null the stub returned gets no test; a set is
// compared as a set, a date with its equals; the entity's methods over the set its
// initializer makes are tested on that set, the date the constructor takes from the
// clock is given by the test after construction and its getter expected to return that
// one, the identifier the constructor leaves alone is expected; the service over the repository
// stubs the calls it inherits from JpaRepository (stock's count()) with the signatures
// the run has without the library, and the method the repository declares itself. Every test the run computed is written or named as left out.
void ExpectTheWrittenAssertions(const ProgramRun& run, const std::string& controller, const std::string& item,
                                const std::string& service) {
  EXPECT_NE(controller.find("when(greetingService.greet(anyInt())).thenReturn("), std::string::npos) << controller;
  EXPECT_NE(controller.find("verify(greetingService, times(1)).greet(anyInt());"), std::string::npos) << controller;
  EXPECT_NE(controller.find("get(\"/api/welcome\")"), std::string::npos) << controller;
  EXPECT_NE(controller.find(".andExpect(content().string(\"hello\"));"), std::string::npos) << controller;
  EXPECT_EQ(controller.find("new GreetingController(null)"), std::string::npos) << controller;
  // The handler that fails only on a null stub has the test of its other path alone.
  const std::size_t length = controller.find("get(\"/api/length\")");
  EXPECT_NE(length, std::string::npos) << controller;
  EXPECT_EQ(controller.find("get(\"/api/length\")", length + 1), std::string::npos) << controller;
  // An enum parameter is sent as the name of the constant the path took.
  EXPECT_NE(controller.find(".param(\"size\", \"LARGE\"))\n\t\t\t.andExpect(status().isOk())\n"
                            "\t\t\t.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE))\n"
                            "\t\t\t.andExpect(content().string(\"2\"));"),
            std::string::npos)
      << controller;
  EXPECT_NE(controller.find(".param(\"size\", \"SMALL\"))"), std::string::npos) << controller;
  // A request without its required body is refused before the handler runs.
  EXPECT_NE(controller.find("perform(post(\"/api/label\"))\n\t\t\t.andExpect(status().isBadRequest());"), std::string::npos)
      << controller;
  EXPECT_EQ(controller.find("// assertThrows"), std::string::npos) << controller;
  EXPECT_NE(item.find("setBypassReflectionClasses(Arrays.asList("), std::string::npos) << item;
  EXPECT_NE(item.find("LocalDate.class"), std::string::npos) << item;
  EXPECT_NE(item.find("i.getId();"), std::string::npos) << item;
  for (const char* given : {"fieldCreated.set(i, LocalDate.of(", "LocalDate expected = LocalDate.of(",
                            "LocalDate actual = i.getCreated();"}) {
    EXPECT_NE(item.find(given), std::string::npos) << given << item;
  }
  // The set its initializer makes is the one the entity's methods see: the test leaves
  // it alone, and expects it changed by reflection only after a call.
  for (const char* known : {"i.getTags();", "i.tagCount();", "i.addTag(tag);", "Set<String> expected = new HashSet<>();"}) {
    EXPECT_NE(item.find(known), std::string::npos) << known << item;
  }
  EXPECT_EQ(item.find("fieldTags.set(i, "), std::string::npos) << item;
  EXPECT_NE(service.find("itemService.known(id);"), std::string::npos) << service;
  // The count JpaRepository inherits is stubbed on each of stock's paths.
  for (const char* part : {"when(itemRepository.count()).thenReturn(0L);", "when(itemRepository.count()).thenReturn(101L);",
                           "String expected = \"empty\";", "String expected = \"full\";", "String expected = \"some\";",
                           "verify(itemRepository, times(1)).count();"}) {
    EXPECT_NE(service.find(part), std::string::npos) << part << service;
  }
  EXPECT_NE(service.find("when(itemRepository.countByName(any(String.class))).thenReturn("), std::string::npos)
      << service;
  EXPECT_NE(service.find("verify(itemRepository, times(1)).countByName(any(String.class));"), std::string::npos)
      << service;
  // No overload of countByName takes a null as well.
  EXPECT_NE(service.find("when(itemRepository.countByName(isNull())).thenReturn("), std::string::npos) << service;
  EXPECT_EQ(run.Stderr.find("ItemRepository countByName"), std::string::npos) << run.Stderr;
  EXPECT_NE(run.Stderr.find("warning: com.example.shop.GreetingController.length: test length"), std::string::npos)
      << run.Stderr;
  EXPECT_EQ(ComputedTests(run.Stderr), WrittenTests(run.Stderr) + Occurrences(run.Stderr, " left out: ")) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("its supertype org/springframework/data/jpa/repository/JpaRepository is unknown"),
            std::string::npos)
      << run.Stderr;
  EXPECT_EQ(run.Stderr.find("com.example.shop.Item.getCreated: computed 0 unit tests"), std::string::npos) << run.Stderr;
}

TEST_F(SpringBootExample, SpringBoot3TestsCompileStartTheirContextsAndPass) {
  if (!HasTools()) GTEST_SKIP() << "needs mvn and the Java standard library";
  Lay("pom-3.xml");
  ProgramRun run = UnitTests();
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::string controller = Written("GreetingControllerKelvatrixTest");
  EXPECT_NE(controller.find("import org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest;"), std::string::npos)
      << controller;
  EXPECT_NE(controller.find("@MockitoBean"), std::string::npos) << controller;
  EXPECT_EQ(controller.find("MockBean;"), std::string::npos) << controller;
  std::string page = Written("PageControllerKelvatrixTest");
  EXPECT_NE(page.find("assertThrows(ServletException.class, () -> {"), std::string::npos) << page;
  EXPECT_NE(page.find("assertInstanceOf(IllegalArgumentException.class, thrown.getCause());"), std::string::npos) << page;
  EXPECT_NE(page.find("view().name(\"home\")"), std::string::npos) << page;
  ExpectTheWrittenAssertions(run, controller, Written("ItemKelvatrixTest"), Written("ItemServiceKelvatrixTest"));
  ExpectTheRequestsThePathsTook(run, Written("CalendarControllerKelvatrixTest"));
  ExpectTheWrittenPages(run, Written("PageControllerKelvatrixTest"), Written("ItemPageControllerKelvatrixTest"),
                        Written("CounterControllerKelvatrixTest"), Written("LabelStoreKelvatrixTest"));
  ExpectTheWrittenCollaborators(run, Written("CatalogServiceKelvatrixTest"), Written("ShelfKelvatrixTest"),
                                Written("BasketKelvatrixTest"), Written("ItemStoreKelvatrixTest"));
  ExpectTheWrittenTestsRun(MavenTest());
}

TEST_F(SpringBootExample, SpringBoot4TestsCompileStartTheirContextsAndPass) {
  if (!HasTools()) GTEST_SKIP() << "needs mvn and the Java standard library";
  Lay("pom-4.xml");
  ProgramRun run = UnitTests();
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::string controller = Written("GreetingControllerKelvatrixTest");
  EXPECT_NE(controller.find("import org.springframework.boot.webmvc.test.autoconfigure.WebMvcTest;"), std::string::npos)
      << controller;
  EXPECT_NE(controller.find("import org.springframework.test.context.bean.override.mockito.MockitoBean;"),
            std::string::npos)
      << controller;
  ExpectTheWrittenAssertions(run, controller, Written("ItemKelvatrixTest"), Written("ItemServiceKelvatrixTest"));
  ExpectTheRequestsThePathsTook(run, Written("CalendarControllerKelvatrixTest"));
  ExpectTheWrittenPages(run, Written("PageControllerKelvatrixTest"), Written("ItemPageControllerKelvatrixTest"),
                        Written("CounterControllerKelvatrixTest"), Written("LabelStoreKelvatrixTest"));
  ExpectTheWrittenCollaborators(run, Written("CatalogServiceKelvatrixTest"), Written("ShelfKelvatrixTest"),
                                Written("BasketKelvatrixTest"), Written("ItemStoreKelvatrixTest"));
  ExpectTheWrittenTestsRun(MavenTest());
}

// Without the MockMvc test starter the controller gets a Mockito unit test, which
// leaves out the handler test failing only on a mock's null result, as MockMvc does.
TEST_F(SpringBootExample, AControllersMockitoTestLeavesOutWhatItsRequestTestWould) {
  if (!HasTools()) GTEST_SKIP() << "needs mvn and the Java standard library";
  Lay("pom-4.xml");
  const std::string starter =
      "        <dependency>\n            <groupId>org.springframework.boot</groupId>\n"
      "            <artifactId>spring-boot-starter-webmvc-test</artifactId>\n            <scope>test</scope>\n"
      "        </dependency>\n";
  std::string pom = Slurp(project / "pom.xml");
  const std::size_t at = pom.find(starter);
  ASSERT_NE(at, std::string::npos) << pom;
  ASSERT_EQ(osutils::WriteFileAtomically(project / "pom.xml", pom.erase(at, starter.size()), 0644), nullptr);
  ProgramRun run = UnitTests();
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::string controller = Written("GreetingControllerKelvatrixTest");
  EXPECT_NE(controller.find("@ExtendWith(MockitoExtension.class)"), std::string::npos) << controller;
  EXPECT_EQ(controller.find("MockMvc"), std::string::npos) << controller;
  const std::size_t length = controller.find("greetingController.length(");
  EXPECT_NE(length, std::string::npos) << controller;
  EXPECT_EQ(controller.find("greetingController.length(", length + 1), std::string::npos) << controller;
  EXPECT_NE(run.Stderr.find("warning: com.example.shop.GreetingController.length: test length"), std::string::npos)
      << run.Stderr;
  EXPECT_EQ(ComputedTests(run.Stderr), WrittenTests(run.Stderr) + Occurrences(run.Stderr, " left out: ")) << run.Stderr;
}

// With fetching on (the default) the run translates the project's libraries, each
// after the ones it uses, so the calls the repository inherits from JpaRepository are
// known: the service's count path gets its stubbed tests. Fetching and translating
// some seventy libraries takes minutes, over CTest's limit here, so only
// KELVATRIX_SPRING_FETCH=1 runs it, with the test binary's --gtest_filter.
TEST_F(SpringBootExample, WithFetchingTheCallsTheRepositoryInheritsAreStubbed) {
  const char* on = std::getenv("KELVATRIX_SPRING_FETCH");
  if (!on || std::string(on) != "1") GTEST_SKIP() << "set KELVATRIX_SPRING_FETCH=1 to fetch the fixture's libraries";
  if (!HasTools()) GTEST_SKIP() << "needs mvn and the Java standard library";
  Lay("pom-3.xml");
  ProgramRun run = Run({}, {"PATH=/usr/bin:/bin", "KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())},
                       project.Path());
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::string service = Written("ItemServiceKelvatrixTest");
  EXPECT_NE(service.find("when(itemRepository.count()).thenReturn(0L);"), std::string::npos) << service;
  EXPECT_NE(service.find("when(itemRepository.count()).thenReturn(101L);"), std::string::npos) << service;
  // The calls inherited from CrudRepository<T, ID> take the types JpaRepository<Item, Long> gives them.
  for (const char* part : {"when(itemRepository.existsById(any(Long.class))).thenReturn(",
                           "verify(itemRepository, times(1)).existsById(any(Long.class));",
                           "Optional<Item> parameter = Optional.empty();", "Optional<Item> parameter = Optional.of(value);",
                           "String expected = \"found\";", "String expected = \"missing\";"}) {
    EXPECT_NE(service.find(part), std::string::npos) << part << service;
  }
  // The Optional findById gives is never null, so found reads it unguarded.
  EXPECT_EQ(service.find("NullPointerException"), std::string::npos) << service;
  EXPECT_EQ(service.find("thenReturn(null)"), std::string::npos) << service;
  EXPECT_EQ(run.Stderr.find("unresolved type"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("ItemRepository count its supertype"), std::string::npos) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("not an annotation type"), std::string::npos) << run.Stderr;
  EXPECT_EQ(ComputedTests(run.Stderr), WrittenTests(run.Stderr) + Occurrences(run.Stderr, " left out: ")) << run.Stderr;
  ExpectTheWrittenTestsRun(MavenTest());
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
