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

}  // namespace
}  // namespace kelvatrix::language::java::symbol
