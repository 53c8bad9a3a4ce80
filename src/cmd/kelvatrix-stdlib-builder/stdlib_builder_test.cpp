// The shipped Go standard-library archive as the build made it, the builder run on
// broken stub trees, and the archive loaded the way an installation uses it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "language/common/adapter.h"
#include "language/golang/adapter.h"
#include "language/registry.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/ast/nodes.h"
#include "model/config/project_configuration.h"
#include "model/language/language.h"
#include "model/notification/notifier.h"
#include "model/symbol.h"
#include "model/test_record.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix {
namespace {

using osutils::testing::RunShell;
using osutils::testing::TemporaryDirectory;

const std::string kArchive = KVX_STDLIB_ARCHIVE;
const std::string kBuilder = KVX_STDLIB_BUILDER;
const std::string kStubs = std::string(KVX_SOURCE_DIR) + "/conf/language/golang/dependencies/stdlib/src/bytes";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The builder's exit status and everything it printed.
osutils::testing::CommandOutput Build(const std::string& root, const std::string& archive) {
  return RunShell(Quote(kBuilder) + " " + Quote(root) + " " + Quote(archive) + " 2>&1");
}

// A root holding the given stub files (path below the stub directory, content).
void WriteStubs(const TemporaryDirectory& root, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, content] : files) {
    std::string file = root / ("conf/language/golang/dependencies/stdlib/" + path);
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(file), 0750), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(file, content, 0644), nullptr);
  }
}

// The functions the stub sources declare, as the package's declaration names.
std::set<std::string> StubFunctions() {
  std::set<std::string> names;
  const std::regex func(R"(^func (\w+)\()");
  (void)osutils::Walk(kStubs, [&](const std::string& path, bool isDirectory, const Error&) -> Error {
    if (isDirectory || !path.ends_with(".go")) return nullptr;
    std::ifstream in(path);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, m, func)) names.insert("bytes/" + m[1].str());
    }
    return nullptr;
  });
  return names;
}

TEST(StandardLibraryArchive, HoldsTheDeflatedCacheOfVersionDevAndIsReproducible) {
  auto list = RunShell("unzip -Z1 " + Quote(kArchive));
  ASSERT_EQ(list.Status, 0);
  EXPECT_EQ(list.Output, "@dev/@metadata.kvxb\n@dev/bytes.kvxb\n@dev/kelvatrix/internal.kvxb\n");
  auto verbose = RunShell("unzip -Zv " + Quote(kArchive) + " | grep -c 'compression method:  *deflated'");
  EXPECT_EQ(verbose.Output, "3\n");
  auto tested = RunShell("unzip -tq " + Quote(kArchive));
  EXPECT_EQ(tested.Status, 0) << tested.Output;

  TemporaryDirectory dir;
  auto again = Build(KVX_SOURCE_DIR, dir / "out/stdlib.zip");
  ASSERT_EQ(again.Status, 0) << again.Output;
  EXPECT_EQ(again.Output, "");
  EXPECT_EQ(osutils::ReadFile(dir / "out/stdlib.zip").Bytes, osutils::ReadFile(kArchive).Bytes);
  EXPECT_EQ(RunShell("ls -A " + Quote(dir / "out")).Output, "stdlib.zip\n");  // no scratch left behind
}

TEST(StandardLibraryArchive, BrokenStubsFailTheBuildAndWriteNothing) {
  const std::string good = "package bytes\n\nfunc One() int {\n\treturn 1\n}\n";
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
  };
  const std::vector<Case> cases{
      {"untranslatable body",
       {{"src/bytes/one.go", good}, {"src/bytes/wait.go", "package bytes\n\nfunc Wait() {\n\tselect {}\n}\n"}},
       "src/bytes/wait.go: "},
      {"type error", {{"src/bytes/one.go", "package bytes\n\nfunc One() int {\n\treturn \"x\"\n}\n"}},
       "src/bytes/one.go"},
      {"extra package", {{"src/bytes/one.go", good}, {"src/strings/s.go", "package strings\n"}},
       "unexpected packages \"strings\""},
      {"no bytes", {{"src/other/o.go", "package other\n"}}, "missing packages \"bytes\"; unexpected packages \"other\""},
      {"no stub directory", {}, "no such file or directory"},
  };
  for (const auto& c : cases) {
    TemporaryDirectory root;
    WriteStubs(root, c.files);
    auto run = Build(root.Path(), root / "out/stdlib.zip");
    EXPECT_EQ(run.Status, 1) << c.name;
    EXPECT_NE(run.Output.find(c.message), std::string::npos) << c.name << ": " << run.Output;
    EXPECT_EQ(run.Output.find("Stacktrace"), std::string::npos) << c.name << ": " << run.Output;
    EXPECT_EQ(RunShell("ls -A " + Quote(root / "out")).Output, "") << c.name;  // no archive, no scratch
  }
}

// A missing installation and one whose metadata is damaged are the cache's load
// error, naming the path it could not read.
TEST(StandardLibraryArchive, MissingOrDamagedInstallationIsTheCachesLoadError) {
  const auto reference = model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageGolang);
  // Runs before the archive is loaded into the registry below.
  if (model::ast::RegisteredDependency(model::language::LanguageGolang, reference.Identifier())) {
    GTEST_SKIP() << "an earlier test registered the standard library";
  }
  struct Case {
    std::string name;
    std::string damage;  // a file below the version directory to overwrite; empty: nothing installed
    std::string named;   // the path in the error, below the installation
  };
  const std::vector<Case> cases{
      {"missing", "", "dependencies/golang/stdlib/@dev"},
      {"damaged metadata", "@metadata.kvxb", "dependencies/golang/stdlib/@dev/@metadata.kvxb"},
  };
  for (const auto& c : cases) {
    TemporaryDirectory dir;
    const std::string installed = dir / "install/build/cache";
    if (!c.damage.empty()) {
      ASSERT_EQ(osutils::MakeDirectories(installed + "/dependencies/golang/stdlib", 0700), nullptr);
      ASSERT_EQ(RunShell("unzip -q " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/golang/stdlib")).Status, 0);
      ASSERT_EQ(osutils::WriteFileAtomically(installed + "/dependencies/golang/stdlib/@dev/" + c.damage, "KVXB broken", 0644),
                nullptr);
    }
    ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
    auto loaded = model::ast::LoadFromCache(reference, dir / "workspace-cache");
    ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
    model::ast::SetDependencyCacheDirectoryAlternativePath("");
    ASSERT_NE(loaded.Err, nullptr) << c.name;
    EXPECT_NE(loaded.Err->Text().find("cannot load dependency"), std::string::npos) << c.name << ": " << loaded.Err->Text();
    EXPECT_NE(loaded.Err->Text().find(installed + "/" + c.named), std::string::npos) << c.name << ": " << loaded.Err->Text();
  }
  EXPECT_EQ(model::ast::RegisteredDependency(model::language::LanguageGolang, reference.Identifier()), nullptr);
}

// Unpacked below the second root, as the asset installation does, the archive is
// the "stdlib@@dev" of Go: the support package's types in order, the stubs'
// functions, empty metadata and no dependency list. A damaged package file is an
// error naming it when the package is first read.
TEST(StandardLibraryArchive, LoadsThroughTheSecondRoot) {
  TemporaryDirectory dir;
  const std::string installed = dir / "install/build/cache";
  const std::string version = installed + "/dependencies/golang/stdlib/@dev";
  ASSERT_EQ(osutils::MakeDirectories(installed + "/dependencies/golang/stdlib", 0700), nullptr);
  auto unzip = RunShell("unzip -q " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/golang/stdlib"));
  ASSERT_EQ(unzip.Status, 0);

  const auto reference = model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageGolang);
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
  auto loaded = model::ast::LoadFromCache(reference, dir / "workspace-cache");
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  model::ast::SetDependencyCacheDirectoryAlternativePath("");
  ASSERT_EQ(loaded.Err, nullptr) << loaded.Err->Text();
  const auto& stdlib = loaded.Dependency;
  ASSERT_EQ(stdlib->CachePath(), installed);
  EXPECT_EQ(stdlib->Metadata, (std::map<std::string, std::string>{}));
  EXPECT_FALSE(stdlib->DependencyMap().has_value());
  EXPECT_EQ(stdlib->importPaths(), (std::vector<std::string>{"bytes", "kelvatrix/internal"}));

  auto internal = stdlib->Package("kelvatrix/internal");
  ASSERT_EQ(internal.Err, nullptr);
  std::vector<std::string> types;
  for (const auto& d : internal.Package->Declarations.value_or(std::vector<model::ast::Ref<model::ast::Declaration>>{})) {
    types.push_back(d->DeclarationName());
  }
  EXPECT_EQ(types, (std::vector<std::string>{"error", "int", "uint"}));

  // Damage the file before bytes is first read.
  ASSERT_EQ(osutils::WriteFileAtomically(version + "/bytes.kvxb", "KVXB broken", 0644), nullptr);
  auto damaged = stdlib->Package("bytes");
  ASSERT_NE(damaged.Err, nullptr);
  EXPECT_NE(damaged.Err->Text().find(version + "/bytes.kvxb"), std::string::npos) << damaged.Err->Text();

  ASSERT_EQ(RunShell("unzip -qo " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/golang/stdlib")).Status, 0);
  auto bytes = stdlib->Package("bytes");
  ASSERT_EQ(bytes.Err, nullptr);
  std::set<std::string> functions;
  for (const auto& d : bytes.Package->Declarations.value_or(std::vector<model::ast::Ref<model::ast::Declaration>>{})) {
    if (model::ast::IsA<model::ast::Function>(*d)) functions.insert(d->DeclarationName());
  }
  EXPECT_FALSE(functions.empty());
  EXPECT_EQ(functions, StubFunctions());
}

std::string FunctionName(const std::shared_ptr<model::Symbol>& symbol) {
  return symbol && symbol->Function ? symbol->Function->Name : "";
}

// A scratch copy of the GOPATH fixture whose functions call bytes.
std::string CopyProject(const TemporaryDirectory& dir) {
  const std::string project = dir / "project";
  EXPECT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-stdlib-builder/testdata/gopath",
                                       project),
            nullptr);
  return project;
}

// The program's default run on a Go project whose functions call bytes, with nothing
// said about the standard library: a fresh home, so the program installs its own
// assets (the archive among them) before the run. A build without embedded assets
// gets the archive as second root instead. Tests for every function, and go test
// passes on them.
TEST(StandardLibraryArchive, DefaultRunWritesPassingTestsForCallsIntoBytes) {
  const auto stubs = StubFunctions();
  for (const char* called : {"bytes/Equal", "bytes/HasPrefix", "bytes/Index"}) {
    ASSERT_TRUE(stubs.count(called)) << called << " is not among the stubs";
  }
  TemporaryDirectory dir;
  const std::string project = CopyProject(dir);
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  std::string secondRoot;
  if (!KVX_EMBEDDED_ASSETS) {
    const std::string installed = dir / "install/build/cache";
    ASSERT_EQ(osutils::MakeDirectories(installed + "/dependencies/golang/stdlib", 0700), nullptr);
    ASSERT_EQ(RunShell("unzip -q " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/golang/stdlib")).Status, 0);
    secondRoot = " KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH=" + Quote(installed);
  }

  const std::string bin = osutils::ParentDirectory(kBuilder);
  auto run = RunShell("cd " + Quote(project) + " && env -u KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH HOME=" +
                      Quote(dir / "home") + " PATH=" + Quote(bin + ":" + kvxGoRoot() + "/bin:/usr/bin:/bin") + secondRoot + " " +
                      Quote(bin + "/kelvatrix") + " 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_NE(run.Output.find("Load dependency stdlib:@dev"), std::string::npos) << run.Output;
  EXPECT_EQ(run.Output.find("cannot load dependency"), std::string::npos) << run.Output;
  for (const char* function : {"Same", "StartsWith", "Find"}) {
    EXPECT_NE(run.Output.find(std::string("callsbytes.") + function + ": found 0 problems"), std::string::npos)
        << function << "\n" << run.Output;
  }
  const std::string written = osutils::ReadFile(project + "/src/callsbytes/callsbytes_kelvatrix_test.go").Bytes;
  for (const char* test : {"func TestKelvatrixSame(", "func TestKelvatrixStartsWith(", "func TestKelvatrixFind(", "func TestKelvatrixHalve("}) {
    EXPECT_NE(written.find(test), std::string::npos) << test << " missing from\n" << written << "\n" << run.Output;
  }
  auto goTest = RunShell("cd " + Quote(project + "/src/callsbytes") + " && GO111MODULE=off GOFLAGS= GOPATH=" +
                         Quote(project + ":" + KVX_GO_TESTING_GOPATH) + " go test . 2>&1");
  EXPECT_EQ(goTest.Status, 0) << goTest.Output;
}

// The same project with the standard library switched off the way
// `DoNotLoadStandardLibrary` does it (an empty "Code.Dependencies" in the run's
// configuration; `unit-tests` itself has no such option). The import of bytes is
// then unknown, so calls into it translate to unsupported code: the functions
// calling bytes get no tests (their paths close as unsupported, which is no problem
// of the function), and the function that calls nothing of bytes still gets its own.
TEST(StandardLibraryArchive, WithoutTheStandardLibraryCallsIntoBytesGetNoTests) {
  TemporaryDirectory dir;
  const std::string project = CopyProject(dir);
  model::config::ProjectConfiguration configuration;
  configuration.Code.DoNotLoadStandardLibrary = true;
  auto layer = model::config::NewMapStore();
  configuration.AddToConfigurationLayer(nullptr, *layer);
  layer->SetImmutable();

  // The engine asks the process-wide registry for the function's adapter.
  if (!language::AdaptersLookup().count(model::language::LanguageGolang)) language::golang::Register();
  if (!language::AdaptersLookup().count(model::language::LanguageJava)) {
    language::RegisterAdapter(language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
  }
  const std::string bin = osutils::ParentDirectory(kBuilder);
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + kvxGoRoot() + "/bin:/usr/bin:/bin").c_str(), 1);
  auto notifier = std::make_shared<model::notification::Notifier>();
  auto run = cmd::kelvatrix_local::generate::AnalyzeEngineDefault().UnitTests(
      model::NewWorkspaceForDataPath(dir / "cache", project), layer, {}, notifier, {});
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  ASSERT_NE(run.Result, nullptr);

  std::set<std::string> tested;
  for (const auto& test : run.Result->Tests) tested.insert(FunctionName(test->Symbol));
  EXPECT_EQ(tested, (std::set<std::string>{"callsbytes/Halve"}));
  std::vector<std::string> problems;
  for (const auto& problem : run.Result->Problems) {
    problem->EraseStackTrace();
    problems.push_back(FunctionName(problem->Origin.Symbol) + ": " + problem->Text());
  }
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "callsbytes/Halve: (critical) overflow of negation at src/callsbytes/callsbytes.go:25:10"}));
  const std::string written = osutils::ReadFile(project + "/src/callsbytes/callsbytes_kelvatrix_test.go").Bytes;
  EXPECT_NE(written.find("func TestKelvatrixHalve("), std::string::npos) << written;
  for (const char* test : {"func TestKelvatrixSame(", "func TestKelvatrixStartsWith(", "func TestKelvatrixFind("}) {
    EXPECT_EQ(written.find(test), std::string::npos) << test << " in\n" << written;
  }
}

}  // namespace
}  // namespace kelvatrix
