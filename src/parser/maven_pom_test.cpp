/*
 * Checks the pom.xml reader on a captured project file and on small inline documents. The inline
 * ones cover plugin settings, refused input, conversion from ISO-8859-1, and the parent and
 * imported entries. A last test damages the captured file at random and passes if the reader
 * survives.
 */
#include "parser/maven_pom.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace kelvatrix::parser {
namespace {

std::string Read(const std::string& p) {
  // Binary mode matters here, as the reader must see the bytes in their declared encoding.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(ParserMavenPOM, DebianRepositoryPOM) {
  // Values as python3's xml.etree reads them from the same file.
  auto r = ParseMavenPOM(Read(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/pom/project.pom"));
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Project.Version, "debian");
  ASSERT_EQ(r.Project.Dependencies.size(), 3u);
  EXPECT_EQ(r.Project.Dependencies[0].Group, "javax.el");
  EXPECT_EQ(r.Project.Dependencies[1].Artifact, "geronimo-interceptor_3.0_spec");
  // This dependency gives no version, which reads as an empty text and not as an error.
  EXPECT_EQ(r.Project.Dependencies[2].Version, "");
  ASSERT_TRUE(r.Project.Properties.has_value());
  // The whole map is compared, so an extra entry fails the test as much as a missing one.
  EXPECT_EQ(*r.Project.Properties, (MavenPOMProperties{{"atinject.api.version", "1"},
                                                       {"uel.api.version", "3.0.0"},
                                                       {"interceptor.api.version", "1.2"},
                                                       {"debian.originalVersion", "1.2"},
                                                       {"debian.package", "libcdi-api-java"}}));
}

TEST(ParserMavenPOM, Cases) {
  auto r = ParseMavenPOM(R"(<project><version>1</version><build><testSourceDirectory>t</testSourceDirectory><plugins><plugin>
    <artifactId>maven-surefire-plugin</artifactId><configuration><skipTests>true</skipTests>
    <includes><include>a</include></includes></configuration></plugin></plugins></build><properties/></project>)");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Project.TestSourceDirectory, "t");
  ASSERT_EQ(r.Project.Plugins.size(), 1u);
  // The includes element has no direct text, only a nested element, so skipTests is the single
  // entry left.
  EXPECT_EQ(r.Project.Plugins[0].Configuration, (MavenPOMPluginConfiguration{{"skipTests", "true"}}));
  // An empty properties element leaves the optional unset instead of giving an empty map.
  EXPECT_FALSE(r.Project.Properties.has_value());
  // This document is well formed but has the wrong root; the next one has the right root but is
  // never closed. Each takes a different error path.
  EXPECT_NE(ParseMavenPOM("<other/>").Err, nullptr);
  EXPECT_NE(ParseMavenPOM("<project>").Err, nullptr);
  auto latin = ParseMavenPOM("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><project><properties><n>caf\xe9</n></properties></project>");
  ASSERT_EQ(latin.Err, nullptr);
  // The single byte E9 of ISO-8859-1 becomes the two bytes C3 A9 in UTF-8.
  EXPECT_EQ(latin.Project.Properties->at("n"), "caf\xc3\xa9");
}

TEST(ParserMavenPOM, ParentAndImportedBillsOfMaterials) {
  auto r = ParseMavenPOM(R"(<project><parent><groupId>org.springframework.boot</groupId>
    <artifactId>spring-boot-starter-parent</artifactId><version>4.0.7</version></parent>
    <dependencyManagement><dependencies>
      <dependency><groupId>g</groupId><artifactId>bom</artifactId><version>${v}</version><type>pom</type><scope>import</scope></dependency>
      <dependency><groupId>g</groupId><artifactId>managed</artifactId><version>2</version></dependency>
    </dependencies></dependencyManagement></project>)");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Project.Parent.Group, "org.springframework.boot");
  EXPECT_EQ(r.Project.Parent.Artifact, "spring-boot-starter-parent");
  EXPECT_EQ(r.Project.Parent.Version, "4.0.7");
  // The entry named managed has no import scope, so one of the two is kept.
  ASSERT_EQ(r.Project.Imports.size(), 1u);
  EXPECT_EQ(r.Project.Imports[0].Artifact, "bom");
  // The placeholder comes back unchanged, as the reader does not look up properties.
  EXPECT_EQ(r.Project.Imports[0].Version, "${v}");
  // Entries under dependencyManagement must not leak into the project's own dependencies.
  EXPECT_TRUE(r.Project.Dependencies.empty());
  auto none = ParseMavenPOM("<project/>");
  // Without a parent element the names are empty; there is no separate flag for its absence.
  EXPECT_EQ(none.Project.Parent.Artifact, "");
  EXPECT_TRUE(none.Project.Imports.empty());
}

TEST(ParserMavenPOM, FuzzGivesNoCrash) {
  std::string seed = Read(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/pom/project.pom");
  std::mt19937 rng(9);
  for (int i = 0; i < 500; ++i) {
    std::string s = seed;
    // The replacement characters are mostly XML markup, so the damage hits tags, entities and
    // quotes and not just text. The fixed seed above makes a failing round repeatable.
    for (int k = 0; k < 8; ++k) s[rng() % s.size()] = "<>/&;\"= a!?"[rng() % 11];
    ParseMavenPOM(s);
  }
}

}  // namespace
}  // namespace kelvatrix::parser
