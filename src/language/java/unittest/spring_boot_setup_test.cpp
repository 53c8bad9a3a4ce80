/*
 * Feeds hand-written dependency lists to springBootSetupFromDependencies and checks the version,
 * flags and import names that come out. Deps turns name and version pairs into the reference list
 * that the function takes, so no Maven run or workspace is needed. The cases cover resolved trees,
 * bare POM lists with a parent or bill of materials and starters, and version texts that do or do
 * not parse.
 */
#include "language/java/unittest/spring_boot_setup.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::unittest {
namespace {

// Builds one Java dependency reference per pair and keeps the given order, which matters because
// the first usable version wins among entries of one kind. An empty version stands for an artifact
// that the POM lists without one.
std::vector<std::shared_ptr<model::ast::DependencyReference>> Deps(
    const std::vector<std::pair<std::string, std::string>>& named) {
  std::vector<std::shared_ptr<model::ast::DependencyReference>> out;
  for (const auto& [name, version] : named) {
    out.push_back(std::make_shared<model::ast::DependencyReference>(
        model::ast::NewDependencyReference(name, version, model::language::LanguageJava)));
  }
  return out;
}

// The dependency trees of the Spring Boot 3.5.7 and 4.0.7 fixtures, as far as they decide.
TEST(SpringBootSetup, AnnotationsFollowTheResolvedVersion) {
  // Each case pairs a list with the six strings the setup can give. The versions sit on both sides
  // of the two thresholds: 3.3 is below both, 3.5 is past 3.4 and so changes only the mock
  // annotation, and 4.0 is past both, which also moves the slice packages.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> deps;
    std::string webMvcTest, dataJpaTest, entityManager, mockBean, mockBeanImport, objectMapper;
  } cases[] = {
      {"unknown", {},
       "org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager", "MockBean",
       "org.springframework.boot.test.mock.mockito.MockBean", "com.fasterxml.jackson.databind.ObjectMapper"},
      {"3.3",
       {{"org.springframework.boot:spring-boot", "3.3.13"}, {"org.springframework.boot:spring-boot-test", "3.3.13"}},
       "org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager", "MockBean",
       "org.springframework.boot.test.mock.mockito.MockBean", "com.fasterxml.jackson.databind.ObjectMapper"},
      {"3.5",
       {{"org.springframework.boot:spring-boot", "3.5.7"}, {"com.fasterxml.jackson.core:jackson-databind", "2.19.2"}},
       "org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.DataJpaTest",
       "org.springframework.boot.test.autoconfigure.orm.jpa.TestEntityManager", "MockitoBean",
       "org.springframework.test.context.bean.override.mockito.MockitoBean", "com.fasterxml.jackson.databind.ObjectMapper"},
      {"4.0",
       {{"org.springframework.boot:spring-boot", "4.0.7"}, {"tools.jackson.core:jackson-databind", "3.1.4"}},
       "org.springframework.boot.webmvc.test.autoconfigure.WebMvcTest",
       "org.springframework.boot.data.jpa.test.autoconfigure.DataJpaTest",
       "org.springframework.boot.jpa.test.autoconfigure.TestEntityManager", "MockitoBean",
       "org.springframework.test.context.bean.override.mockito.MockitoBean", "tools.jackson.databind.ObjectMapper"},
  };
  for (const auto& c : cases) {
    SpringBootSetup s = springBootSetupFromDependencies(Deps(c.deps));
    EXPECT_EQ(s.WebMvcTestImport(), c.webMvcTest) << c.name;
    EXPECT_EQ(s.DataJpaTestImport(), c.dataJpaTest) << c.name;
    EXPECT_EQ(s.TestEntityManagerImport(), c.entityManager) << c.name;
    EXPECT_EQ(s.MockBeanAnnotation(), c.mockBean) << c.name;
    EXPECT_EQ(s.MockBeanImport(), c.mockBeanImport) << c.name;
    EXPECT_EQ(s.ObjectMapperImport(), c.objectMapper) << c.name;
  }
}

// A slice starts only with its test module: Spring Boot 4 has one per slice, 3 one for all.
TEST(SpringBootSetup, SlicesNeedTheirTestModules) {
  SpringBootSetup none = springBootSetupFromDependencies({});
  // An empty list has no version, so the function returns before touching the flags and their true
  // defaults remain.
  EXPECT_TRUE(none.WebMvcSlice && none.DataJpaSlice && none.SpringBootTestContext && none.Mockito);

  SpringBootSetup bare4 = springBootSetupFromDependencies(Deps({{"org.springframework.boot:spring-boot", "4.0.7"},
                                                                {"org.springframework.boot:spring-boot-test", "4.0.7"},
                                                                {"org.mockito:mockito-core", "5.20.0"},
                                                                {"org.mockito:mockito-junit-jupiter", "5.20.0"}}));
  // The list has spring-boot-test but neither a webmvc-test nor a data-jpa-test module, so under
  // 4.0 both slices are off while the full context stays on.
  EXPECT_FALSE(bare4.WebMvcSlice);
  EXPECT_FALSE(bare4.DataJpaSlice);
  EXPECT_TRUE(bare4.SpringBootTestContext);
  EXPECT_TRUE(bare4.Mockito && bare4.MockitoJUnit5);

  SpringBootSetup web4 = springBootSetupFromDependencies(
      Deps({{"org.springframework.boot:spring-boot", "4.0.7"}, {"org.springframework.boot:spring-boot-webmvc-test", "4.0.7"}}));
  EXPECT_TRUE(web4.WebMvcSlice);
  EXPECT_FALSE(web4.DataJpaSlice);
  // The flags go by the listed names alone: the webmvc-test module does not imply spring-boot-test
  // or Mockito, which count only when they or the general test starter are listed.
  EXPECT_FALSE(web4.SpringBootTestContext);
  EXPECT_FALSE(web4.Mockito);

  SpringBootSetup main3 = springBootSetupFromDependencies(Deps({{"org.springframework.boot:spring-boot", "3.5.7"}}));
  // Unlike the empty list above, a known version without test artifacts turns the flags off: once
  // the version is known, absence counts.
  EXPECT_FALSE(main3.WebMvcSlice || main3.DataJpaSlice || main3.SpringBootTestContext);
  SpringBootSetup test3 = springBootSetupFromDependencies(
      Deps({{"org.springframework.boot:spring-boot", "3.5.7"},
            {"org.springframework.boot:spring-boot-test-autoconfigure", "3.5.7"}}));
  EXPECT_TRUE(test3.WebMvcSlice && test3.DataJpaSlice);
}

// With fetching disabled the list is what the POM names: the Spring Boot parent (or
// bill of materials) and the starters, which bring the modules.
TEST(SpringBootSetup, ThePOMsParentAndStartersStandForTheResolvedTree) {
  // Only the parent carries a version, so 4.0.7 comes from the managing fallback. The starters
  // have none, yet their names still set the flags.
  SpringBootSetup boot4 = springBootSetupFromDependencies(
      Deps({{"org.springframework.boot:spring-boot-starter-parent", "4.0.7"},
            {"org.springframework.boot:spring-boot-starter-webmvc", ""},
            {"org.springframework.boot:spring-boot-starter-test", ""},
            {"org.springframework.boot:spring-boot-starter-webmvc-test", ""}}));
  EXPECT_EQ(boot4.WebMvcTestImport(), "org.springframework.boot.webmvc.test.autoconfigure.WebMvcTest");
  EXPECT_EQ(boot4.MockBeanAnnotation(), "MockitoBean");
  EXPECT_EQ(boot4.ObjectMapperImport(), "tools.jackson.databind.ObjectMapper");
  EXPECT_TRUE(boot4.WebMvcSlice && boot4.SpringBootTestContext && boot4.Mockito && boot4.MockitoJUnit5);
  // The general test starter does not switch on the JPA slice under 4.0; that needs the slice's
  // own module or starter.
  EXPECT_FALSE(boot4.DataJpaSlice);

  SpringBootSetup boot3 = springBootSetupFromDependencies(
      Deps({{"org.springframework.boot:spring-boot-dependencies", "3.5.7"},
            {"org.springframework.boot:spring-boot-starter-web", ""},
            {"org.springframework.boot:spring-boot-starter-test", ""}}));
  EXPECT_EQ(boot3.Major, 3);
  EXPECT_EQ(boot3.Minor, 5);
  EXPECT_EQ(boot3.ObjectMapperImport(), "com.fasterxml.jackson.databind.ObjectMapper");
  EXPECT_TRUE(boot3.WebMvcSlice && boot3.DataJpaSlice && boot3.Mockito);

  // Without the test starter no slice starts, and a property left unresolved is no version.
  SpringBootSetup bare = springBootSetupFromDependencies(
      Deps({{"org.springframework.boot:spring-boot-starter-parent", "3.5.7"}, {"org.springframework.boot:spring-boot-starter-web", ""}}));
  EXPECT_FALSE(bare.WebMvcSlice || bare.SpringBootTestContext || bare.Mockito);
  // The text starts with '$' and not a digit, so it is not taken as a version and Major stays 0.
  EXPECT_FALSE(springBootSetupFromDependencies(
                   Deps({{"org.springframework.boot:spring-boot-starter-parent", "${boot.version}"}}))
                   .Known());
}

// Checks the version parsing through the public function, since majorMinor is local to its source
// file. A suffix after the minor number is ignored, so "3.4.0-M1" gives 3 and 4, and a missing
// minor reads as 0. "x" and the empty text are dropped by the digit check before any parsing, so
// both numbers keep their 0.
TEST(SpringBootSetup, VersionTexts) {
  struct Case {
    std::string version;
    int major, minor;
  } cases[] = {{"4.0.7", 4, 0}, {"3.4.0-M1", 3, 4}, {"3", 3, 0}, {"x", 0, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    SpringBootSetup s = springBootSetupFromDependencies(Deps({{"org.springframework.boot:spring-boot", c.version}}));
    EXPECT_EQ(s.Major, c.major) << c.version;
    EXPECT_EQ(s.Minor, c.minor) << c.version;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
