// The shipped Go standard-library archive as the build made it, the builder run on
// broken stub trees, and the archive loaded the way an installation uses it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/ast/nodes.h"
#include "model/language/language.h"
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

TEST(StandardLibraryArchive, MissingInstallationIsTheCachesLoadError) {
  TemporaryDirectory dir;
  const auto reference = model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageGolang);
  // Runs before the archive is loaded into the registry below.
  if (model::ast::RegisteredDependency(model::language::LanguageGolang, reference.Identifier())) {
    GTEST_SKIP() << "an earlier test registered the standard library";
  }
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", (dir / "install/build/cache").c_str(), 1);
  auto loaded = model::ast::LoadFromCache(reference, dir / "workspace-cache");
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  model::ast::SetDependencyCacheDirectoryAlternativePath("");
  ASSERT_NE(loaded.Err, nullptr);
  EXPECT_NE(loaded.Err->Text().find("cannot load dependency"), std::string::npos) << loaded.Err->Text();
  EXPECT_NE(loaded.Err->Text().find(dir / "install/build/cache/dependencies/golang/stdlib/@dev"), std::string::npos)
      << loaded.Err->Text();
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

// The program on a Go project whose functions call bytes, with the archive installed
// as the second root: tests for every function, and go test passes on them.
TEST(StandardLibraryArchive, DefaultRunWritesPassingTestsForCallsIntoBytes) {
  const auto stubs = StubFunctions();
  for (const char* called : {"bytes/Equal", "bytes/HasPrefix", "bytes/Index"}) {
    if (!stubs.count(called)) GTEST_SKIP() << called << " is not among the translated stubs yet";
  }
  TemporaryDirectory dir;
  const std::string project = dir / "project";
  ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/src/cmd/kelvatrix-stdlib-builder/testdata/gopath", project),
            nullptr);
  const std::string installed = dir / "install/build/cache";
  ASSERT_EQ(osutils::MakeDirectories(installed + "/dependencies/golang/stdlib", 0700), nullptr);
  ASSERT_EQ(RunShell("unzip -q " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/golang/stdlib")).Status, 0);
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);

  const std::string bin = osutils::ParentDirectory(kBuilder);
  auto run = RunShell("cd " + Quote(project) + " && env HOME=" + Quote(dir / "home") + " PATH=" + Quote(bin + ":/usr/bin:/bin") +
                      " KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH=" + Quote(installed) + " " +
                      Quote(bin + "/kelvatrix") + " 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_EQ(run.Output.find("cannot load dependency"), std::string::npos) << run.Output;
  const std::string written = osutils::ReadFile(project + "/src/callsbytes/callsbytes_kelvatrix_test.go").Bytes;
  for (const char* test : {"func TestKelvatrixSame(", "func TestKelvatrixStartsWith(", "func TestKelvatrixFind(", "func TestKelvatrixHalve("}) {
    EXPECT_NE(written.find(test), std::string::npos) << test << " missing from\n" << written << "\n" << run.Output;
  }
  auto goTest = RunShell("cd " + Quote(project + "/src/callsbytes") + " && GO111MODULE=off GOFLAGS= GOPATH=" +
                         Quote(project + ":/usr/share/gocode") + " go test . 2>&1");
  EXPECT_EQ(goTest.Status, 0) << goTest.Output;
}

}  // namespace
}  // namespace kelvatrix
