#include "language/java/symbol/load_dependencies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cache/cache_path.h"
#include "cache/lookup.h"
#include "language/java/build/fetch_dependencies.h"
#include "language/java/symbol/spring_data_signatures.h"
#include "language/java/symbol/stdlib_test_support.h"
#include "model/ast/dependency_registry_test_support.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/language/language.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "task/abandonable_work.h"

namespace kelvatrix::language::java::symbol {
namespace {

namespace fs = std::filesystem;
using model::ast::DependencyPtr;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;

const model::language::Language& Java = model::language::LanguageJava;

std::string Names(const std::vector<DependencyPtr>& dependencies) {
  std::string s;
  for (const auto& d : dependencies) s += (s.empty() ? "" : " ") + d->Name + "@" + d->Version;
  return s;
}

// A Maven project whose "mvn" is a stand-in that lists `listed` (group "org.ex",
// version 1.0) as the project's libraries; those in `withSources` have a source JAR in
// the cache. The stand-in is first on PATH while the fixture lives.
class MavenProject {
 public:
  MavenProject(const std::vector<std::string>& listed, const std::vector<std::string>& withSources)
      : path_(std::getenv("PATH")) {
    ForgetLibraries();
    fs::create_directories(Data());
    std::ofstream(Data() + "/pom.xml") << "<project/>";
    std::string list = dir_ / "list.txt";
    std::ofstream out(list);
    for (const auto& name : listed) out << "[INFO]    org.ex:" << name << ":jar:1.0:compile\n";
    out.close();
    std::string mvn = dir_ / "bin/mvn";
    fs::create_directories(dir_ / "bin");
    // Maven prints each goal's lines below its header, all goals of a start in order.
    std::ofstream(mvn) << "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = dependency:list ] && "
                       << "echo '[INFO] --- dependency:3.6.1:list (default-cli) @ p ---' && cat " << ShellQuote(list)
                       << "; done\nexit 0\n";
    ::chmod(mvn.c_str(), 0755);
    ::setenv("PATH", ((dir_ / "bin") + ":" + path_).c_str(), 1);
    if (withSources.empty()) return;
    fs::create_directories(dir_ / "src/org/ex");
    std::ofstream(dir_ / "src/org/ex/Lib.java") << "package org.ex;\npublic class Lib {}\n";
    std::string jar = dir_ / "lib-sources.jar";
    EXPECT_EQ(RunShell("cd " + ShellQuote(dir_ / "src") + " && jar cf " + ShellQuote(jar) + " org").Status, 0);
    for (const auto& name : withSources) {
      std::string target = Cache() + "/maven/org/ex/" + name + "/1.0/" + name + "-1.0-sources.jar";
      fs::create_directories(fs::path(target).parent_path());
      fs::copy_file(jar, target);
    }
  }
  ~MavenProject() {
    ::setenv("PATH", path_.c_str(), 1);
    ForgetLibraries();
  }

  // The process keeps every record it loaded or saved by name: the libraries of one
  // fixture (all named below org/ex, conf and lib, and the standard library one saved)
  // must not serve the next one's cache.
  static void ForgetLibraries() {
    model::ast::testing::ForgetDependencies(Java.String(), [](const std::string& identifier) {
      return identifier.starts_with("org/ex/") || identifier.starts_with("conf/") || identifier.starts_with("lib/") ||
             identifier.starts_with("stdlib@") || identifier.starts_with(springDataSignaturesName);
    });
  }

  std::string Cache() const { return dir_ / "cache"; }
  std::string Data() const { return dir_ / "project"; }
  model::Workspace Workspace() const { return model::NewWorkspaceForDataPath(Cache(), Data()); }

 private:
  osutils::testing::TemporaryDirectory dir_;
  std::string path_;
};

std::vector<std::shared_ptr<model::ast::DependencyReference>> Configured(const std::string& cache,
                                                                        const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<model::ast::DependencyReference>> references;
  for (const auto& name : names) {
    DependencyPtr d = model::ast::NewDependency(name, "1.0", Java);
    EXPECT_EQ(d->Save(cache), nullptr);
    references.push_back(std::make_shared<model::ast::DependencyReference>(*d));
  }
  return references;
}

// Records, per library, the dependencies it was translated with.
struct RecordingTranslator {
  std::vector<std::string> calls;
  DependencyFromSource Function() {
    return [this](const std::string&, const std::vector<DependencyPtr>& loaded, const build::Artifact& artifact) {
      calls.push_back(artifact.Name() + " with " + Names(loaded));
      return LoadDependencyResult{model::ast::NewDependency(artifact.Name(), artifact.Version(), Java), {}, nullptr};
    };
  }
};

TEST(LoadDependencies, WithoutFetchingOnlyTheConfiguredOnesInTheirOrder) {
  MavenProject p({"a"}, {"a"});
  auto configured = Configured(p.Cache(), {"conf/without/two", "conf/without/one"});
  LoadDependenciesResult r = loadDependencies(p.Workspace(), configured, false);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Dependencies), "conf/without/two@1.0 conf/without/one@1.0");
  EXPECT_TRUE(r.Problems.empty());

  configured.insert(configured.begin() + 1,
                    std::make_shared<model::ast::DependencyReference>(
                        model::ast::NewDependencyReference("conf/missing", "1.0", Java)));
  r = loadDependencies(p.Workspace(), configured, false);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrCannotLoadDependency)) << r.Err->Text();
  EXPECT_TRUE(r.Dependencies.empty());
}

// The dependencies a Spring Boot 3 project with Spring Data names in its POM.
class SpringDataLoader final : public model::DependencyLoader {
 public:
  Result Dependencies() override {
    Result listed;
    for (const auto& [name, version] : std::vector<std::pair<std::string, std::string>>{
             {"org.springframework.boot:spring-boot-starter-parent", "3.5.7"},
             {"org.springframework.boot:spring-boot-starter-data-jpa", ""}}) {
      listed.Dependencies.push_back(
          std::make_shared<model::ast::DependencyReference>(model::ast::NewDependencyReference(name, version, Java)));
    }
    return listed;
  }
};

// Without fetching, a project on Spring Data gets the repository signatures of our
// own after the configured libraries; with fetching, only the fetched libraries, so
// that nothing stands beside the real Spring Data.
TEST(LoadDependencies, TheSpringDataSignaturesOnlyWithoutFetching) {
  MavenProject p({"a"}, {"a"});
  testing::SaveStandardLibrary(p.Cache());
  std::vector<std::shared_ptr<model::ast::DependencyReference>> configured{
      std::make_shared<model::ast::DependencyReference>(model::ast::NewDependencyReference("stdlib", "@dev", Java))};
  model::Workspace workspace = p.Workspace();
  workspace.Project->DependencyLoader = std::make_shared<SpringDataLoader>();
  LoadDependenciesResult r = loadDependencies(workspace, configured, false);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(Names(r.Dependencies), "stdlib@@dev " + std::string(springDataSignaturesName) + "@" +
                                       springDataSignaturesVersion);
  EXPECT_TRUE(r.Problems.empty()) << r.Problems.front()->Text();

  // The project's record of that run does not serve a run that fetches, though the
  // POM is unchanged since the last fetch.
  DependencyPtr project = model::ast::NewDependency(cache::CleanPath(p.Data()), "@dev", Java);
  project->SetDependencies(r.Dependencies);
  ASSERT_EQ(project->Save(p.Cache()), nullptr);
  ASSERT_EQ(cache::UpdateLookupForPath(p.Cache(), build::fetchDependenciesCacheIdentifier, p.Data() + "/pom.xml"),
            nullptr);
  RecordingTranslator translator;
  r = loadDependencies(workspace, configured, true, translator.Function());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(Names(r.Dependencies), "stdlib@@dev org/ex/a@1.0");
  EXPECT_EQ(translator.calls, (std::vector<std::string>{"org/ex/a with stdlib@@dev"}));
}

TEST(LoadDependencies, FetchedLibrariesFollowTheConfiguredOnesEachWithThoseBeforeIt) {
  MavenProject p({"a", "nosources", "b"}, {"a", "b"});
  auto configured = Configured(p.Cache(), {"conf/fetch/x"});
  RecordingTranslator translator;
  LoadDependenciesResult r = loadDependencies(p.Workspace(), configured, true, translator.Function());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(Names(r.Dependencies), "conf/fetch/x@1.0 org/ex/a@1.0 org/ex/b@1.0");
  EXPECT_EQ(translator.calls, (std::vector<std::string>{"org/ex/a with conf/fetch/x@1.0",
                                                        "org/ex/b with conf/fetch/x@1.0 org/ex/a@1.0"}));
  // The library without sources is only the fetch's problem; the project's own cache
  // entry is not there yet, which is the other.
  ASSERT_EQ(r.Problems.size(), 1u) << r.Problems.back()->Text();
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrNoSuchFileOrDirectory));
  EXPECT_EQ((*r.Dependencies[1]->Metadata)["binaryPath"], "maven/org/ex/a/1.0/a-1.0.jar");
  EXPECT_EQ(Names(r.Dependencies[2]->Dependencies().Dependencies), "conf/fetch/x@1.0 org/ex/a@1.0");

  // The POM did not change, but the project's record is missing: fetched again, the
  // libraries come from the cache now.
  translator.calls.clear();
  r = loadDependencies(p.Workspace(), configured, true, translator.Function());
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Dependencies), "conf/fetch/x@1.0 org/ex/a@1.0 org/ex/b@1.0");
  EXPECT_TRUE(translator.calls.empty());
  ASSERT_EQ(r.Problems.size(), 2u);
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrCannotLoadDependency)) << r.Problems[0]->Text();
}

// Each translated library is let go once saved: the next one is translated while
// the earlier ones hold none of their packages, and the analysis reads back only
// what it asks for.
TEST(LoadDependencies, ATranslatedLibraryHoldsNoPackagesOnceSaved) {
  MavenProject p({"held-a", "held-b", "held-c"}, {"held-a", "held-b", "held-c"});
  std::vector<std::size_t> heldByEarlierOnes;
  DependencyFromSource translator = [&](const std::string&, const std::vector<DependencyPtr>& loaded,
                                        const build::Artifact& artifact) {
    std::size_t held = 0;
    for (const auto& d : loaded) held += d->loadedPackageCount();
    heldByEarlierOnes.push_back(held);
    DependencyPtr d = model::ast::NewDependency(artifact.Name(), artifact.Version(), Java);
    model::ast::SymbolTable packages;
    for (const std::string& path : {artifact.Name() + "/one", artifact.Name() + "/two"}) {
      auto package = model::ast::MakeNode<model::ast::Package>();
      package->Path = path;
      package->Declarations.emplace();
      packages[path] = package;
    }
    d->SetPackages(std::move(packages));
    return LoadDependencyResult{d, {}, nullptr};
  };
  LoadDependenciesResult r = loadDependencies(p.Workspace(), {}, true, translator);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(Names(r.Dependencies), "org/ex/held-a@1.0 org/ex/held-b@1.0 org/ex/held-c@1.0");
  EXPECT_EQ(heldByEarlierOnes, (std::vector<std::size_t>{0, 0, 0}));
  for (const auto& d : r.Dependencies) {
    EXPECT_EQ(d->loadedPackageCount(), 0u) << d->Name;
    EXPECT_EQ(d->importPaths().size(), 2u) << d->Name;
  }
  model::ast::PackageResult back = r.Dependencies[1]->Package("org/ex/held-b/two");
  ASSERT_EQ(back.Err, nullptr);
  ASSERT_TRUE(back.Package);
  EXPECT_EQ(back.Package->Path, "org/ex/held-b/two");
  EXPECT_EQ(r.Dependencies[1]->loadedPackageCount(), 1u);
}

// A library translated under one model library is translated again, its entry
// replaced whole, once the model library changes; the project's record does not
// bring the stale entry back either.
TEST(LoadDependencies, ALibraryTranslatedUnderAnotherModelLibraryIsTranslatedAgain) {
  MavenProject p({"model-a"}, {"model-a"});
  auto saveModelLibrary = [&](const std::string& packagePath) {
    DependencyPtr stdlib = model::ast::NewDependency("stdlib", "@dev", Java);
    auto package = model::ast::MakeNode<model::ast::Package>();
    package->Path = packagePath;
    package->Declarations.emplace();
    stdlib->SetPackages({{packagePath, package}});
    std::string entry = p.Cache() + "/" + stdlib->DependencyPathRelative();
    EXPECT_EQ(osutils::RemoveAll(entry), nullptr);
    EXPECT_EQ(stdlib->Save(p.Cache()), nullptr);
    return std::vector<std::shared_ptr<model::ast::DependencyReference>>{
        std::make_shared<model::ast::DependencyReference>(*stdlib)};
  };
  int translations = 0;
  DependencyFromSource translator = [&](const std::string&, const std::vector<DependencyPtr>&,
                                        const build::Artifact& artifact) {
    DependencyPtr d = model::ast::NewDependency(artifact.Name(), artifact.Version(), Java);
    std::string path = "org/ex/translation" + std::to_string(++translations);
    auto package = model::ast::MakeNode<model::ast::Package>();
    package->Path = path;
    package->Declarations.emplace();
    d->SetPackages({{path, package}});
    return LoadDependencyResult{d, {}, nullptr};
  };
  auto libraryOf = [](const LoadDependenciesResult& r) {
    return r.Dependencies.empty() ? nullptr : r.Dependencies.back();
  };

  auto configured = saveModelLibrary("java/first");
  LoadDependenciesResult r = loadDependencies(p.Workspace(), configured, true, translator);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(Names(r.Dependencies), "stdlib@@dev org/ex/model-a@1.0");
  const std::string first = modelLibraryDigest(r.Dependencies);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ((*libraryOf(r)->Metadata)["modelLibrary"], first);
  r = loadDependencies(p.Workspace(), configured, true, translator);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(translations, 1) << "the same model library: from the cache";

  configured = saveModelLibrary("java/second");
  ASSERT_EQ(cache::UpdateLookupForPath(p.Cache(), build::fetchDependenciesCacheIdentifier, p.Data() + "/pom.xml"),
            nullptr);
  DependencyPtr project = model::ast::NewDependency(cache::CleanPath(p.Data()), "@dev", Java);
  project->SetDependencies({libraryOf(r)});
  ASSERT_EQ(project->Save(p.Cache()), nullptr);
  r = loadDependencies(p.Workspace(), configured, true, translator);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(translations, 2);
  ASSERT_NE(libraryOf(r), nullptr);
  EXPECT_NE((*libraryOf(r)->Metadata)["modelLibrary"], first);
  EXPECT_EQ((*libraryOf(r)->Metadata)["modelLibrary"], modelLibraryDigest(r.Dependencies));
  std::string entry = p.Cache() + "/" + libraryOf(r)->DependencyPathRelative();
  EXPECT_FALSE(fs::exists(entry + "/org/ex/translation1.kvxb")) << "the stale entry's package is gone";
  EXPECT_TRUE(fs::exists(entry + "/org/ex/translation2.kvxb"));
  for (const auto& e : fs::directory_iterator(fs::path(entry).parent_path())) {
    EXPECT_EQ(e.path().filename().string().rfind(".stale-", 0), std::string::npos) << e.path();
  }
}

// The thousands of names a library's translation cannot resolve are not the user's
// to mend: ten of them reach the summary, and one more problem counts the rest.
TEST(LoadDependencies, ALibrarysManyProblemsAreCountedInsteadOfListed) {
  MavenProject p({"noisy", "quiet"}, {"noisy", "quiet"});
  DependencyFromSource translator = [](const std::string&, const std::vector<DependencyPtr>&,
                                       const build::Artifact& artifact) {
    std::size_t count = artifact.Name() == "org/ex/noisy" ? 25 : 11;
    std::vector<Error> problems;
    for (std::size_t i = 0; i < count; ++i) problems.push_back(NewError("unknown import " + std::to_string(i)));
    return LoadDependencyResult{model::ast::NewDependency(artifact.Name(), artifact.Version(), Java),
                                std::move(problems), nullptr};
  };
  LoadDependenciesResult r = loadDependencies(p.Workspace(), {}, true, translator);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::vector<std::string> texts;
  for (const auto& problem : r.Problems) {
    if (problem->Text().find("unknown import") != std::string::npos || problem->Text().find("more problems") !=
                                                                            std::string::npos) {
      texts.push_back(problem->Text());
    }
  }
  ASSERT_EQ(texts.size(), 11u + 11u);
  EXPECT_EQ(texts[9], "unknown import 9");
  EXPECT_NE(texts[10].find("dependency org/ex/noisy:1.0: 15 more problems in its translation"), std::string::npos)
      << texts[10];
  EXPECT_EQ(texts[21], "unknown import 10") << "eleven are all shown: a count of one says nothing";
}

TEST(LoadDependencies, TheProjectsRecordWhenNothingNeedsFetching) {
  MavenProject p({"a"}, {"a"});
  auto configured = Configured(p.Cache(), {"conf/record/x"});
  DependencyPtr library = model::ast::NewDependency("lib/recorded", "2.0", Java);
  ASSERT_EQ(library->Save(p.Cache()), nullptr);
  DependencyPtr project = model::ast::NewDependency(cache::CleanPath(p.Data()), "@dev", Java);
  project->SetDependencies({library});
  ASSERT_EQ(project->Save(p.Cache()), nullptr);
  ASSERT_EQ(cache::UpdateLookupForPath(p.Cache(), build::fetchDependenciesCacheIdentifier, p.Data() + "/pom.xml"),
            nullptr);
  RecordingTranslator translator;
  LoadDependenciesResult r = loadDependencies(p.Workspace(), configured, true, translator.Function());
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Dependencies), "lib/recorded@2.0");
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_TRUE(translator.calls.empty());
}

// The language server's lenses read only signatures and save the project as
// "@signature"; a generation afterwards takes the libraries from that record instead
// of fetching them again.
TEST(LoadDependencies, TheSignatureRecordServesWhenTheProjectsRecordIsMissing) {
  MavenProject p({"a"}, {"a"});
  DependencyPtr library = model::ast::NewDependency("lib/signature", "2.0", Java);
  ASSERT_EQ(library->Save(p.Cache()), nullptr);
  DependencyPtr signatures = model::ast::NewDependency(cache::CleanPath(p.Data()), "@signature", Java);
  signatures->SetDependencies({library});
  ASSERT_EQ(signatures->Save(p.Cache()), nullptr);
  ASSERT_EQ(cache::UpdateLookupForPath(p.Cache(), build::fetchDependenciesCacheIdentifier, p.Data() + "/pom.xml"),
            nullptr);
  RecordingTranslator translator;
  LoadDependenciesResult r = loadDependencies(p.Workspace(), {}, true, translator.Function());
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Dependencies), "lib/signature@2.0");
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_TRUE(translator.calls.empty());
}

// At the memory limit the watchdog gives up the library being translated: the
// translation stops at its next file, the library is a problem of its own (saved
// empty with its binary path, as any failed translation), and the others follow.
TEST(LoadDependencies, ALibraryGivenUpAtTheMemoryLimitIsAProblemOfThatLibraryOnly) {
  MavenProject p({"huge", "small"}, {"huge", "small"});
  DependencyFromSource fromSource = [](const std::string& cache, const std::vector<DependencyPtr>& loaded,
                                       const build::Artifact& artifact) {
    task::AbandonableWork watched;
    if (artifact.Name() == "org/ex/huge") EXPECT_TRUE(task::AbandonWork());
    return loadDependencyFromSource(cache, loaded, artifact);
  };
  LoadDependenciesResult r = loadDependencies(p.Workspace(), {}, true, fromSource);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(Names(r.Dependencies), "org/ex/huge@1.0 org/ex/small@1.0");
  std::vector<Error> abandoned;
  for (const auto& problem : r.Problems) {
    if (ContainsError(problem, task::ErrWorkAbandoned())) abandoned.push_back(problem);
  }
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_NE(abandoned[0]->Text().find("org/ex/huge:1.0"), std::string::npos) << abandoned[0]->Text();
  auto huge = r.Dependencies[0]->Packages();
  EXPECT_TRUE(huge.Packages.empty());
  EXPECT_EQ((*r.Dependencies[0]->Metadata)["binaryPath"], "maven/org/ex/huge/1.0/huge-1.0.jar");
  // The next library was translated as usual (without a standard library in the
  // cache its stubs do not translate, which is its own problem).
  EXPECT_FALSE(ContainsError(r.Problems.back(), task::ErrWorkAbandoned())) << r.Problems.back()->Text();
  EXPECT_TRUE(ContainsError(r.Problems.back(), ErrCannotLoadDependency)) << r.Problems.back()->Text();
  EXPECT_EQ(task::WorkAbandoned(), nullptr);
}

TEST(LoadDependencies, AFailedTranslationIsSavedEmptyAndAFetchFailureFails) {
  MavenProject p({"a"}, {"a"});
  // Without a standard library in the cache the stubs do not translate: the library's
  // problem, and an empty library.
  LoadDependenciesResult r = loadDependencies(p.Workspace(), {}, true);
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(Names(r.Dependencies), "org/ex/a@1.0");
  EXPECT_TRUE(r.Dependencies[0]->Packages().Packages.empty());
  ASSERT_FALSE(r.Problems.empty());
  EXPECT_TRUE(ContainsError(r.Problems.back(), ErrCannotLoadDependency)) << r.Problems.back()->Text();
  DependencyPtr again = model::ast::LoadFromCache(*r.Dependencies[0], p.Cache()).Dependency;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ((*again->Metadata)["binaryPath"], "maven/org/ex/a/1.0/a-1.0.jar");

  // Maven cannot run: the fetch's error ends the call.
  std::ofstream(p.Data() + "/pom.xml") << "<project>changed</project>";
  std::string path = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  r = loadDependencies(p.Workspace(), {}, true);
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(r.Dependencies.empty());
}

TEST(LoadDependencies, ACrashReturnsWhatWasLoaded) {
  MavenProject p({"a", "b"}, {"a", "b"});
  auto configured = Configured(p.Cache(), {"conf/crash/x"});
  DependencyFromSource crashing = [](const std::string&, const std::vector<DependencyPtr>&,
                                     const build::Artifact& artifact) -> LoadDependencyResult {
    if (artifact.Name() == "org/ex/b") PanicWith("translator crashed");
    return {model::ast::NewDependency(artifact.Name(), artifact.Version(), Java), {}, nullptr};
  };
  LoadDependenciesResult r = loadDependencies(p.Workspace(), configured, true, crashing);
  EXPECT_EQ(r.Err, nullptr);
  EXPECT_EQ(Names(r.Dependencies), "conf/crash/x@1.0 org/ex/a@1.0");
  ASSERT_FALSE(r.Problems.empty());
  EXPECT_TRUE(ContainsError(r.Problems.back(), ErrRecoverPanic));
  EXPECT_NE(r.Problems.back()->Text().find("translator crashed"), std::string::npos) << r.Problems.back()->Text();
}

class FakeArtifact final : public build::Artifact {
 public:
  explicit FakeArtifact(std::string sourcePath) : sourcePath(std::move(sourcePath)) {}
  std::string BinaryPath() const override { return "bin.jar"; }
  std::string Name() const override { return "org/fake/lib"; }
  std::string SourcePath() const override { return sourcePath; }
  std::string Version() const override { return "1.0"; }
  std::string sourcePath;
};

TEST(LoadDependencyFromSource, ShortNamesAndTheTemporaryDirectory) {
  EXPECT_EQ(dependencyShortName(FakeArtifact("maven/x/lib-1.0-sources.jar")), "lib-1.0");
  EXPECT_EQ(dependencyShortName(FakeArtifact("a.jar")), "a.jar");
  EXPECT_EQ(dependencyShortName(FakeArtifact("maven/x/lib-1.0-sources")), "lib-1.0-sources");

  osutils::testing::TemporaryDirectory dir;
  std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  fs::create_directories(dir / "tmp");
  fs::create_directories(dir / "cache/src/lib-sources");
  std::ofstream(dir / "cache/src/file.jar") << "";
  LoadDependencyResult r = loadDependencyFromSource(dir / "cache", {}, FakeArtifact("src/file.jar"));
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrUnsupportedFileKind)) << r.Err->Text();
  EXPECT_NE(r.Err->Text().find(dir / "cache/src/file.jar"), std::string::npos);
  // A library without a single Java file has nothing to translate.
  r = loadDependencyFromSource(dir / "cache", {}, FakeArtifact("src/lib-sources"));
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(r.Dependency->Packages().Packages.empty());
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  if (tmp.empty()) {
    ::unsetenv("TMPDIR");
  } else {
    ::setenv("TMPDIR", tmp.c_str(), 1);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
