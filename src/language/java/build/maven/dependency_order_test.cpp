/*
 * Checks that listed libraries are sorted so that each follows the ones printed below it in the
 * tree. The tree text goes through the real tree parser, so the test also covers that both sides
 * arrive at the same "group/path:id" key.
 */
#include "language/java/build/maven/dependency_order.h"

#include <gtest/gtest.h>

#include "language/java/build/maven/dependency_tree.h"

namespace kelvatrix::language::java::build::maven {
namespace {

// Artifacts "g:a" for each "g.h:a" name ("org.x:a" becomes group path "org/x").
std::vector<ArtifactPtr> Artifacts(const std::vector<std::string>& names) {
  // Every artifact gets version "1", as the order depends on group and id alone.
  std::vector<ArtifactPtr> artifacts;
  for (const std::string& name : names) {
    std::size_t colon = name.find(':');
    std::string group = name.substr(0, colon);
    // An artifact holds its group with slashes; left with dots, the key would match no tree entry
    // and the artifact would sort last.
    std::replace(group.begin(), group.end(), '.', '/');
    artifacts.push_back(std::make_shared<Artifact>(name.substr(colon + 1), group, "1"));
  }
  return artifacts;
}

// Ids alone are enough here because no two libraries in the cases share one.
std::string Text(const std::vector<ArtifactPtr>& artifacts) {
  std::string s;
  for (const auto& a : artifacts) s += (s.empty() ? "" : " ") + a->identifier;
  return s;
}

TEST(OrderByDependencyTree, EachLibraryAfterTheOnesItPullsIn) {
  // Children first, the ranks are spring-data-commons 0, spring-data-jpa 1, hibernate-core 2, the
  // starter 3, slf4j-api 4, jul-to-slf4j 5 and the project itself 6.
  const std::string tree =
      "[INFO] --- maven-dependency-plugin:3.8.1:tree (default-cli) @ shop ---\n"
      "[INFO] com.example:shop:jar:1.0\n"
      "[INFO] +- org.springframework.boot:spring-boot-starter-data-jpa:jar:3.5.7:compile\n"
      "[INFO] |  +- org.springframework.data:spring-data-jpa:jar:3.5.5:compile\n"
      "[INFO] |  |  \\- org.springframework.data:spring-data-commons:jar:3.5.5:compile\n"
      "[INFO] |  \\- org.hibernate.orm:hibernate-core:jar:6.6.33.Final:compile\n"
      "[INFO] \\- org.slf4j:jul-to-slf4j:jar:2.0.17:compile\n"
      "[INFO]    \\- org.slf4j:slf4j-api:jar:2.0.17:compile\n"
      "[INFO] ------------------------------------------------------------------------\n";
  // In the last row b and a are not in the tree and share rank 7, one past the highest; the stable
  // sort then keeps b before a as listed.
  struct Case {
    std::string name;
    std::vector<std::string> listed;
    std::string ordered;
  } cases[] = {
      {"parents listed first",
       {"org.springframework.boot:spring-boot-starter-data-jpa", "org.springframework.data:spring-data-jpa",
        "org.springframework.data:spring-data-commons", "org.hibernate.orm:hibernate-core", "org.slf4j:jul-to-slf4j",
        "org.slf4j:slf4j-api"},
       "spring-data-commons spring-data-jpa hibernate-core spring-boot-starter-data-jpa slf4j-api jul-to-slf4j"},
      {"listed by name", {"org.slf4j:jul-to-slf4j", "org.slf4j:slf4j-api"}, "slf4j-api jul-to-slf4j"},
      {"already in order", {"org.slf4j:slf4j-api", "org.slf4j:jul-to-slf4j"}, "slf4j-api jul-to-slf4j"},
      {"libraries the tree lacks keep their order, last",
       {"org.example:b", "org.slf4j:jul-to-slf4j", "org.example:a", "org.slf4j:slf4j-api"},
       "slf4j-api jul-to-slf4j b a"},
  };
  // One parsed tree serves all cases, since ordering takes it as const and sorts its own copy of
  // the artifacts.
  std::vector<Dependency> parsed = mavenDependenciesOutput(tree);
  for (const auto& c : cases) {
    EXPECT_EQ(Text(orderByDependencyTree(Artifacts(c.listed), parsed)), c.ordered) << c.name;
  }
  // Without a tree the list's order stays.
  EXPECT_EQ(Text(orderByDependencyTree(Artifacts({"org.slf4j:jul-to-slf4j", "org.slf4j:slf4j-api"}), {})),
            "jul-to-slf4j slf4j-api");
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
