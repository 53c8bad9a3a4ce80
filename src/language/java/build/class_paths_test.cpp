/*
 * Checks which dependencies give a class path entry and in what order, using hand-made records and
 * no files on disk.
 */
#include "language/java/build/class_paths.h"

#include <gtest/gtest.h>

#include "model/language/language.h"

namespace kelvatrix::language::java::build {
namespace {

TEST(ClassPathsFromDependencies, TakesTheBinaryPathsOfLibrariesOnly) {
  auto withBinary = [](const std::string& name, const std::string& binary) {
    auto d = model::ast::NewDependency(name, "1.0", model::language::LanguageJava);
    (*d->Metadata)["binaryPath"] = binary;
    return d;
  };
  auto bare = model::ast::NewDependency("org/example/bare", "1.0", model::language::LanguageJava);
  // Of these four only a and b count: `bare` has no "binaryPath" entry, and "stdlib" is dropped by
  // its name although it has one.
  std::vector<model::ast::DependencyPtr> dependencies = {
      withBinary("org/example/a", "maven/org/example/a/1.0/a-1.0.jar"), bare,
      withBinary("stdlib", "maven/stdlib.jar"), withBinary("org/example/b", "kelvatrix/binaries/b")};
  EXPECT_EQ(ClassPathsFromDependencies("/cache", dependencies),
            (std::vector<std::string>{"/cache/maven/org/example/a/1.0/a-1.0.jar", "/cache/kelvatrix/binaries/b"}));
  // An empty list gives an empty class path.
  EXPECT_TRUE(ClassPathsFromDependencies("/cache", {}).empty());
}

}  // namespace
}  // namespace kelvatrix::language::java::build
