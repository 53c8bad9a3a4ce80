// Spring request mappings: read from the annotations of the fixture handlers (which
// javac compiles against the pinned spring-web), merged with their class's, and the
// media-type tables checked against the constants of the pinned jars.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "language/java/symbol/declaration_test_support.h"
#include "language/java/symbol/request_mappings.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::Ref;

const std::string kSpringFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javaspring";
const std::string kSpringJars = std::string(kvxJavaJarPath()) + "/spring-boot";
// The same class path serves javac in the first test and javap in the last, so the tables are held
// against the very jars the fixtures compile with. The colon is the separator of Unix systems.
const std::string kClassPath =
    kSpringJars + "/spring-web-6.1.21.jar:" + kSpringJars + "/spring-hateoas-2.3.4.jar:" + kSpringJars + "/spring-core-6.1.21.jar";

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The quotes keep a list with one empty text, [''], apart from an empty list, []. An absent list
// prints as [] too.
std::string Join(const mast::List<std::string>& texts) {
  std::string out;
  for (const auto& t : texts.value_or(std::vector<std::string>{})) out += (out.empty() ? "" : ",") + ("'" + t + "'");
  return "[" + out + "]";
}

// A mapping as "paths methods produces consumes".
std::string MappingText(const Ref<mast::AnnotationRequestHandler>& h) {
  // A null handler means the annotation is no request mapping at all, unlike a mapping whose lists
  // are empty.
  if (!h) return "none";
  std::vector<std::string> methods;
  // Methods print as the numbers of their enum, GET being 0 and POST 2, so a change in the order
  // of RequestMethod changes the expected texts below.
  for (auto m : h->Methods.value_or(std::vector<mast::RequestMethod>{})) methods.push_back(std::to_string(static_cast<int>(m)));
  std::string methodText;
  for (const auto& m : methods) methodText += (methodText.empty() ? "" : ",") + m;
  return Join(h->Paths) + " [" + methodText + "] " + Join(h->Produces) + " " + Join(h->Consumes);
}

// The mapping (or the error's first line) of the first annotation of each method.
std::map<std::string, std::string> MappingsOfMethods(const std::string& source) {
  std::map<std::string, std::string> out;
  auto unit = ParsedUnit(source);
  // A source that does not parse gives an empty map, which the comparisons then report.
  if (!unit) return out;
  // Only the first type of the source is read; handlers in a second one would not appear.
  auto cls = jast::As<jast::ClassOrInterfaceDeclaration>((*unit->Types)[0]);
  for (const auto& member : cls->Members.value_or(std::vector<jast::Ref<jast::BodyDeclaration>>{})) {
    auto method = jast::As<jast::MethodDeclaration>(member);
    // A method without annotations gets no entry, while one whose first annotation is no mapping
    // gets "none".
    if (!method || !method->Annotations || method->Annotations->empty()) continue;
    auto [handler, err] = handleAnnotationRequestHandler(method->Annotations->front());
    std::string text = err ? err->Text() : MappingText(handler);
    // Error texts go on after their first line, which is all that is compared. Without a newline
    // find gives npos, and substr keeps the whole text.
    out[method->Name->Identifier] = text.substr(0, text.find('\n'));
  }
  return out;
}

TEST(JavaSpringMappings, FixturesCompileAgainstThePinnedSpringWeb) {
  TemporaryDirectory classes;
  auto javac = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(kSpringFixtures) + " && javac -d " +
                                          osutils::testing::ShellQuote(classes.Path()) + " -cp " + kClassPath +
                                          " p/*.java 2>&1");
  EXPECT_EQ(javac.Status, 0) << javac.Output;
}

TEST(JavaSpringMappings, MappingsOfTheHandlers) {
  // Expected where a mapping is open to every request method; `general` shows a narrowed one,
  // [0,2].
  const std::string all = "[0,1,2,3,4,5,6,7]";
  auto got = MappingsOfMethods(ReadFile(kSpringFixtures + "/p/Mappings.java"));
  // A mapping without a path has one empty path instead of none, and a constant that stays
  // unevaluated stands in angle brackets within the path. The maps are compared whole, so a
  // handler missing from the fixture or added to it fails as well.
  std::map<std::string, std::string> want{
      {"marker", "[''] [0] [] []"},
      {"markerGeneral", "[''] " + all + " [] []"},
      {"twoPaths", "['/a','/b'] [0] [] []"},
      {"constantInArray", "Internal error: not a string:"},
      {"general", "['/x'] [0,2] ['APPLICATION_JSON_VALUE'] []"},
      // The text with a space before the charset is not in the table.
      {"texts", "['/p'] [2] ['APPLICATION_JSON_VALUE'] ['']"},
      {"constants", "['/q'] [3] ['TEXT_PLAIN_VALUE','HAL_JSON_VALUE'] []"},
      {"concatenated", "['/api<Mappings.USERS>'] [5] [] []"},
      {"importedMethod", "[''] [0] [] []"},
      {"qualifiedMethod", "Internal error: unexpected value:"},
      {"qualifiedAnnotation", "['/qualified'] [0] [] []"},
      {"constantPath", "['<USERS>'] " + all + " [] []"},
      {"patch", "['/patch'] [4] [] []"},
  };
  EXPECT_EQ(got, want);

  // Forms javac refuses, or that need no compiling, read the same way.
  std::string concatenation = "\"a\"";
  // Gives "a" + "b" + "b" and so on with 999 plus signs, which parse as 999 binary expressions
  // nested to the left. The expected path is one a followed by 999 b's, so reading it must cope
  // with that depth.
  for (int i = 0; i < 999; ++i) concatenation += " + \"b\"";
  got = MappingsOfMethods("class M {\n"
                          "  @GetMapping(produces = MediaType.APPLICATION_JSON) void withoutSuffix() {}\n"
                          "  @GetMapping(produces = MediaType.NOT_A_CONSTANT) void unknownConstant() {}\n"
                          "  @GetMapping(produces = org.springframework.http.MediaType.TEXT_XML_VALUE) void qualified() {}\n"
                          "  @GetMapping(produces = dynamic()) void call() {}\n"
                          "  @GetMapping(produces = {dynamic(), \"text/html\"}) void callInArray() {}\n"
                          "  @annotation.GetMapping(\"/x\") void partlyQualified() {}\n"
                          "  @Override void other() {}\n"
                          "  @GetMapping((\"/a\") + (\"/b\")) void enclosed() {}\n"
                          "  @GetMapping(\"/\" + 1) void notText() {}\n"
                          "  @GetMapping(" + concatenation + ") void long() {}\n"
                          "}\n");
  // The MediaType object constant is read as its String twin, APPLICATION_JSON_VALUE.
  EXPECT_EQ(got.at("withoutSuffix"), "[''] [0] ['APPLICATION_JSON_VALUE'] []");
  // An unknown constant leaves an empty entry, [''], while the call checked next leaves no entry,
  // [].
  EXPECT_EQ(got.at("unknownConstant"), "[''] [0] [''] []");
  EXPECT_EQ(got.at("qualified"), "[''] [0] ['TEXT_XML_VALUE'] []");
  EXPECT_EQ(got.at("call"), "[''] [0] [] []");
  // Within an array the call is dropped and the readable text beside it is kept.
  EXPECT_EQ(got.at("callInArray"), "[''] [0] ['TEXT_HTML_VALUE'] []");
  EXPECT_EQ(got.at("partlyQualified"), "none");
  EXPECT_EQ(got.at("other"), "none");
  EXPECT_EQ(got.at("enclosed"), "['/a/b'] [0] [] []");
  // Java would join this to "/1", but an operand that is no string ends in an error here.
  EXPECT_EQ(got.at("notText"), "Internal error: not a string:");
  EXPECT_EQ(got.at("long"), "['a" + std::string(999, 'b') + "'] [0] [] []");
}

TEST(JavaSpringMappings, MembersTakeInTheirClassMapping) {
  auto handler = [](std::vector<std::string> paths, std::vector<mast::RequestMethod> methods,
                    mast::List<mast::MediaType> produces, mast::List<mast::MediaType> consumes) {
    // The node takes the methods before the paths, the reverse of this helper's parameters.
    return mast::MakeNode<mast::AnnotationRequestHandler>(methods, paths, produces, consumes);
  };
  using M = mast::RequestMethod;
  auto parent = handler({"/api/", "/shop"}, {M::RequestMethodPost}, std::vector<mast::MediaType>{mast::MediaTypeApplicationJSON},
                        std::vector<mast::MediaType>{mast::MediaTypeTextPlain});
  auto own = handler({"/users", ""}, {M::RequestMethodGet}, std::nullopt,
                     std::vector<mast::MediaType>{mast::MediaTypeApplicationXML});
  auto merged = mergeAnnotationRequestHandlers(own, parent);
  // The merge hands back the member's own node, not a new one.
  EXPECT_EQ(merged, own);
  // Each class path is joined with each member path, class paths first: "/api/" and "/users" give
  // "/api/users" with one slash, and an empty member path leaves "/api/" as it is. The member's
  // GET stands against the class's POST and its XML against the class's plain text; only the
  // absent produces is taken from the class.
  EXPECT_EQ(MappingText(merged), "['/api/users','/api/','/shop/users','/shop'] [0] ['APPLICATION_JSON_VALUE'] "
                                 "['APPLICATION_XML_VALUE']");
  auto alone = handler({"/a"}, {M::RequestMethodGet}, std::nullopt, std::nullopt);
  EXPECT_EQ(MappingText(mergeAnnotationRequestHandlers(alone, nullptr)), "['/a'] [0] [] []");
  auto rooted = handler({"/x"}, {M::RequestMethodGet}, std::nullopt, std::nullopt);
  // An empty class path adds nothing to "/x", and the class's PUT does not replace the member's
  // GET.
  EXPECT_EQ(MappingText(mergeAnnotationRequestHandlers(rooted, handler({""}, {M::RequestMethodPut}, std::nullopt, std::nullopt))),
            "['/x'] [0] [] []");
}

// The translated controller: handlers carry their merged mapping after the implicit
// response-body marker of a REST controller; a method without annotations gets none.
TEST(JavaSpringMappings, ControllerHandlersInTheTranslation) {
  Project project({{"p/ShopController.java", ReadFile(kSpringFixtures + "/p/ShopController.java")}});
  auto r = TranslateKeepingRecord(project, nullptr);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);
  auto controller = FindClass(r.Packages, "p/ShopController");
  ASSERT_TRUE(controller);
  // Lists a handler's annotations in order: mappings as text, other annotation expressions by type
  // name, further kinds left out. A function that is not found gives a marker text, since an empty
  // list would pass for a method without annotations, which `plain` expects.
  auto annotationsOf = [&](const std::string& name) {
    std::vector<std::string> out;
    auto f = FindFunction(controller, "p/ShopController//" + name);
    if (!f) return std::vector<std::string>{"<no function>"};
    for (const auto& a : f->Annotations.value_or(std::vector<Ref<mast::Annotation>>{})) {
      if (auto h = mast::As<mast::AnnotationRequestHandler>(a)) {
        out.push_back(MappingText(h));
      } else if (auto e = mast::As<mast::AnnotationExpression>(a)) {
        out.push_back(e->Type ? e->Type->TypeName() : "<no type>");
      }
    }
    return out;
  };
  // The annotation stays as an ordinary expression behind the mapping read from it, so GetMapping
  // shows up twice in two forms.
  EXPECT_EQ(annotationsOf("users"), (std::vector<std::string>{
                                        "ResponseBody",
                                        "['/api/users','/api/','/shop/users','/shop'] [0] ['APPLICATION_JSON_VALUE'] []",
                                        "org/springframework/web/bind/annotation/GetMapping"}));
  EXPECT_EQ(annotationsOf("orders"),
            (std::vector<std::string>{"ResponseBody",
                                      "['/api/orders','/shop/orders'] [2] ['APPLICATION_JSON_VALUE'] ['TEXT_PLAIN_VALUE']",
                                      "org/springframework/web/bind/annotation/PostMapping"}));
  EXPECT_EQ(annotationsOf("plain"), std::vector<std::string>{});
}

// The texts and constant names of the tables are Spring's own, as the pinned jars
// define them.
TEST(JavaSpringMappings, MediaTypeTablesFollowThePinnedJars) {
  auto constants = osutils::testing::RunShell("javap -constants -cp " + kClassPath +
                                              " org.springframework.http.MediaType org.springframework.hateoas.MediaTypes");
  ASSERT_EQ(constants.Status, 0) << constants.Output;
  std::map<std::string, std::string> defined;
  std::istringstream lines(constants.Output);
  // Takes only String constants. The MediaType objects of the same class print another type here
  // and are passed over.
  const std::string prefix = "  public static final java.lang.String ";
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(prefix)) continue;
    std::size_t equals = line.find(" = \"");
    if (equals == std::string::npos) continue;
    // For a line ending in NAME = "x/y"; the name runs from the prefix to `equals`. The text
    // starts 4 characters later, after the space, equals sign, space and quote; the 6 taken off
    // the length are those 4 and the closing quote and semicolon.
    defined[line.substr(prefix.size(), equals - prefix.size())] = line.substr(equals + 4, line.size() - equals - 6);
  }
  // A set, because several fields lead to one name, as APPLICATION_JSON and APPLICATION_JSON_VALUE
  // do.
  std::set<std::string> names;
  for (const auto& [field, media] : mediaTypeFieldToASTMediaType()) names.insert(media);
  EXPECT_EQ(names.size(), 37u);
  for (const auto& name : names) EXPECT_TRUE(defined.count(name)) << name << " is defined by neither class";
  EXPECT_EQ(mediaTypeStringToASTMediaType().size(), 36u);
  // A name the jars do not define reads as an empty text through operator[], and so fails against
  // the table's text.
  for (const auto& [text, media] : mediaTypeStringToASTMediaType()) EXPECT_EQ(defined[media], text) << media;
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
