// A Maven project's library fetched by the real Maven, stubbed, translated and cached:
// slf4j-api 2.0.17, whose sources the lock pins into the kept Maven repository.
#include <gtest/gtest.h>

#include "language/java/stub/stub_generator.h"
#include "language/java/symbol/dependency_from_source.h"
#include "language/java/symbol/load_dependencies.h"
#include "language/java/symbol/maven_fixture_test_support.h"
#include "language/java/symbol/stdlib_test_support.h"
#include "log/captured_log_test_support.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;

using log::testing::CapturedLog;

std::vector<std::shared_ptr<mast::DependencyReference>> StandardLibrary() {
  return {std::make_shared<mast::DependencyReference>(
      mast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava))};
}

TEST(LoadDependenciesMaven, AFetchedLibraryIsStubbedTranslatedAndTakenFromTheCacheNextTime) {
  MavenProject project;
  auto first = std::make_unique<CapturedLog>();
  LoadDependenciesResult r = loadDependencies(project.Workspace(), StandardLibrary(), true);
  EXPECT_NE(first->Text().find("Transpile dependency org/slf4j/slf4j-api:2.0.17"), std::string::npos) << first->Text();
  first.reset();
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Dependencies.size(), 2u);
  const auto& slf4j = r.Dependencies[1];
  EXPECT_EQ(slf4j->Name, "org/slf4j/slf4j-api");
  EXPECT_EQ(slf4j->Version, "2.0.17");
  EXPECT_EQ((*slf4j->Metadata)["binaryPath"], "maven/org/slf4j/slf4j-api/2.0.17/slf4j-api-2.0.17.jar");
  ExpectNoScopeLeak(r.Problems);

  auto packages = slf4j->Packages();
  ASSERT_EQ(packages.Err, nullptr);
  auto factory = FindClass(packages.Packages, "org/slf4j/helpers/BasicMarkerFactory");
  ASSERT_NE(factory, nullptr) << TextForm(packages.Packages);
  EXPECT_NE(FindFunction(factory, "org/slf4j/helpers/BasicMarkerFactory//exists"), nullptr);
  EXPECT_TRUE(osutils::KindOfFile(project.Cache() + "/" + slf4j->DependencyPathRelative()).Kind ==
              osutils::FileKind::Directory);

  // The stub the translation read: the allowed partial path evaluates.
  std::string sources = project.Cache() + "/maven/org/slf4j/slf4j-api/2.0.17/slf4j-api-2.0.17-sources";
  StubsResult stubbed = generateStubsWithDependencies(project.Cache(), {r.Dependencies[0]}, sources,
                                                      project.Stubs(), nullptr);
  ASSERT_EQ(stubbed.Err, nullptr) << stubbed.Err->Text();
  std::string stub = osutils::ReadFile(project.Stubs() + "org/slf4j/helpers/BasicMarkerFactory.java").Bytes;
  EXPECT_TRUE(stub.starts_with(stub::StubHeader));
  EXPECT_NE(stub.find("\tpublic boolean exists(java.lang.String name) {\n\t\tKelvatrix.evaluatePartialPath();\n"
                      "\t\treturn false;\n\t}\n"),
            std::string::npos)
      << stub;
  EXPECT_NE(stub.find("\tpublic org.slf4j.Marker getMarker(java.lang.String name) {\n\t\tKelvatrix.unsupported();\n"),
            std::string::npos)
      << stub;

  // The next run fetches again (the project's own record is not cached) but takes the
  // library from the cache.
  auto second = std::make_unique<CapturedLog>();
  LoadDependenciesResult again = loadDependencies(project.Workspace(), StandardLibrary(), true);
  std::string secondLog = second->Text();
  second.reset();
  ASSERT_EQ(again.Err, nullptr) << again.Err->Text();
  ASSERT_EQ(again.Dependencies.size(), 2u);
  EXPECT_EQ(again.Dependencies[1], slf4j);
  EXPECT_EQ(secondLog.find("Transpile dependency"), std::string::npos) << secondLog;
}

// jul-to-slf4j uses slf4j-api's types and is listed before it: translated after it,
// its translation knows them.
TEST(LoadDependenciesMaven, ALibraryIsTranslatedAfterTheLibrariesItUses) {
  MavenProject project("maven-jul-to-slf4j");
  std::vector<Error> bridgeProblems;
  auto translate = [&](const std::string& cachePath, const std::vector<mast::DependencyPtr>& loaded,
                       const build::Artifact& artifact) {
    LoadDependencyResult r = loadDependencyFromSource(cachePath, loaded, artifact);
    if (artifact.Name() == "org/slf4j/jul-to-slf4j") bridgeProblems = r.Problems;
    return r;
  };
  LoadDependenciesResult r = loadDependencies(project.Workspace(), StandardLibrary(), true, translate);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Dependencies.size(), 3u);
  EXPECT_EQ(r.Dependencies[1]->Name, "org/slf4j/slf4j-api");
  EXPECT_EQ(r.Dependencies[2]->Name, "org/slf4j/jul-to-slf4j");

  // An slf4j name the bridge's translation did not know is one slf4j-api's translation
  // lacks (under the small standard library it loses some classes of its own).
  auto api = r.Dependencies[1]->Packages();
  ASSERT_EQ(api.Err, nullptr);
  ASSERT_NE(FindClass(api.Packages, "org/slf4j/LoggerFactory"), nullptr);
  for (const std::string& text : ProblemTexts(bridgeProblems)) {
    std::size_t at = text.find("\"org/slf4j/");
    if (at == std::string::npos) continue;
    std::string name = text.substr(at + 1, text.find('"', at + 1) - at - 1);
    EXPECT_EQ(FindClass(api.Packages, name), nullptr) << text;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
