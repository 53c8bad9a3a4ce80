/*
 * Checks the Spring tables in four ways: by the number of their entries, by spot lookups, by
 * running the path variable pattern over sample paths, and by asking a real JDK which of the
 * listed classes it can load. The first three need nothing but the tables. The last writes a small
 * Java program, starts it through the shell and compares its output line by line, so it needs a
 * java launcher that runs a source file directly (Java 11 or later).
 */
#include "language/java/unittest/spring_tables.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <fstream>

#include "language/java/ast/naming.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::unittest {
namespace {

TEST(SpringTables, ListsHoldTheirCounts) {
  const std::map<std::string, std::size_t> counts = {
      {"springBootComponentAnnotationFQNs", 1},  {"springBootControllerAnnotationFQNs", 2},
      {"springBootRepositoryAnnotationTypeFQNs", 1}, {"springBootServiceAnnotationFQNs", 1},
      {"springBootDataRepositoryFQNs", 12},      {"springBootRequestBodyAnnotationFQNs", 1},
      {"springBootResponseBodyAnnotationFQNs", 1}, {"springBootRequestHeaderAnnotationFQNs", 1},
      {"springBootModelAttributeAnnotationFQNs", 1}, {"springBootRequestParamAnnotationFQNs", 1},
      {"springBootPathVariableAnnotationFQNs", 1}, {"springBootMethodArgumentAnnotationsFQNs", 11},
      {"springBootMethodArgumentsFQNs", 36},
      {"springBootJSONCollectionFQNs", 22},      {"springBootJSONMapCollectionFQNs", 20},
      {"springBootJSONReturnWrapperFQNs", 3},
  };
  // Equal sizes here and the lookup by name below together prove that both maps have the same
  // keys; counts.at throws for a list without a count. The lists are counted rather than the sets,
  // which hold simple names as well.
  ASSERT_EQ(springBootTypeLists().size(), counts.size());
  for (const auto& [name, paths] : springBootTypeLists()) EXPECT_EQ(paths.size(), counts.at(name)) << name;
  EXPECT_EQ(springBootJSONMediaTypes().size(), 13u);
  EXPECT_EQ(springBootValidAnnotationFQNs().size(), 3u);
  EXPECT_EQ(misspelledJDKPaths().size(), 23u);
  std::size_t paths = 0;
  // A found slash adds 1 and a simple name such as Integer adds 0, so just the path keys are
  // counted.
  for (const auto& [key, value] : springBootSimpleValueFQNsAndDefaultValues()) paths += key.find('/') != std::string::npos;
  EXPECT_EQ(paths, 45u + 4u);  // and the real paths of four misspelled ones
}

TEST(SpringTables, PathsAndSimpleNames) {
  struct Case {
    const NameSet& set;
    std::string name;
    bool member;
  } cases[] = {
      {springBootComponentAnnotationFQNs(), "Component", true},
      {springBootComponentAnnotationFQNs(), "org/springframework/stereotype/Component", true},
      {springBootServiceAnnotationFQNs(), "Service", true},
      {springBootControllerAnnotationFQNs(), "RestController", true},
      {springBootDataRepositoryFQNs(), "JpaRepository", true},
      {springBootValidAnnotationFQNs(), "jakarta.validation.Valid", false},
      {springBootValidAnnotationFQNs(), "jakarta/validation/Valid", true},
      {springBootJSONMediaTypes(), "HAL_JSON_VALUE", true},
      {springBootJSONMediaTypes(), "TEXT_PLAIN_VALUE", false},
      {springBootMethodArgumentsFQNs(), "java/util/Bindings", true},
      {springBootMethodArgumentsFQNs(), "javax/script/Bindings", true},
      {springBootJSONMapCollectionFQNs(), "java/util/concurrent/ConcurrentHashMap", true},
  };
  // Paths are matched in slash form, so jakarta.validation.Valid is no member while
  // jakarta/validation/Valid is. For Bindings both the listed java/util path and the real
  // javax/script one are expected.
  for (const auto& c : cases) EXPECT_EQ(c.set.contains(c.name), c.member) << c.name;
  const auto& values = springBootSimpleValueFQNsAndDefaultValues();
  const std::map<std::string, std::string> want = {
      {"Integer", "123"}, {"Locale", "ROOT"}, {"java/lang/Float", "123.4f"}, {"Double", "123.4"},
      {"Date", "2023-01-01 12:00:00"}, {"java/sql/Date", "2023-01-01"}, {"java/sql/Timestamp", "2023-01-01 12:00:00"},
      {"Timestamp", "2023-01-01 12:00:00"},
  };
  for (const auto& [k, v] : want) EXPECT_EQ(values.at(k), v) << k;
}

TEST(SpringTables, UriTemplateVariables) {
  struct Case {
    std::string path, normalized;
  } cases[] = {
      {"/orders/{id:\\d+}", "/orders/{id}"},
      {"/orders/{id:[0-9]+}/items/{item}", "/orders/{id}/items/{item}"},
      {"/a/{x}/{$y}/{_z1}", "/a/{x}/{$y}/{_z1}"},
      {"/a/{_}/{1x}", "/a/{_}/{1x}"},
      {"/a/{v:a{2}}", "/a/{v}}"},
  };
  for (const auto& c : cases) {
    std::string s = c.path;
    // Puts group 1 back in braces and drops the pattern. A match ends at the first closing brace:
    // in {v:a{2}} it takes {v:a{2} and leaves the last brace standing.
    RE2::GlobalReplace(&s, regexURIRe(), "{\\1}");
    EXPECT_EQ(s, c.normalized) << c.path;
  }
}

// Every java/ path of the tables is a class of the JDK, or a misspelling whose twin is.
TEST(SpringTables, JavaPathsNameJDKClasses) {
  // The set drops duplicates and fixes one order, in which the arguments and the expected lines
  // are then built side by side.
  std::set<std::string> paths;
  for (const auto& [name, list] : springBootTypeLists()) paths.insert(list.begin(), list.end());
  for (const auto& [key, value] : springBootSimpleValueFQNsAndDefaultValues()) {
    if (key.find('/') != std::string::npos) paths.insert(key);
  }
  std::string expected;
  std::string args;
  for (const auto& p : paths) {
    // Paths under javax/ and Spring's are skipped here, but the twin of a misspelled path is
    // loaded whatever its package.
    if (!p.starts_with("java/")) continue;
    bool misspelled = misspelledJDKPaths().contains(p);
    args += " '" + ast::ConvertTypeNameToJVMTypeName(p) + "'";
    expected += ast::ConvertTypeNameToJVMTypeName(p) + (misspelled ? " missing\n" : " found\n");
    if (misspelled) {
      const std::string& twin = misspelledJDKPaths().find(p)->second;
      args += " '" + ast::ConvertTypeNameToJVMTypeName(twin) + "'";
      expected += ast::ConvertTypeNameToJVMTypeName(twin) + " found\n";
    }
  }
  osutils::testing::TemporaryDirectory dir;
  // The stream is a temporary, so the file is closed at the end of this statement, before java
  // reads it. Passing false to forName loads a class without running its static initializers.
  std::ofstream(dir / "Load.java") << R"(public class Load {
  public static void main(String[] names) {
    for (String n : names) {
      try {
        Class.forName(n, false, Load.class.getClassLoader());
        System.out.println(n + " found");
      } catch (ClassNotFoundException e) {
        System.out.println(n + " missing");
      }
    }
  }
}
)";
  auto run = osutils::testing::RunShell("java " + (dir / "Load.java") + args + " 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_EQ(run.Output, expected);
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
