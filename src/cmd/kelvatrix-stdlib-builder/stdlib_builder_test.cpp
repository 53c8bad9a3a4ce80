// The shipped Go and Java standard-library archives as the build made them, the
// builders run on broken stub trees, the archives loaded the way an installation uses
// them, and the Java support archive beside the JAR groups.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "language/common/adapter.h"
#include "language/golang/adapter.h"
#include "language/java/register.h"
#include "language/registry.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/scope_dependencies.h"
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
const std::string kJavaArchive = KVX_STDLIB_JAVA_ARCHIVE;
const std::string kJavaBuilder = KVX_STDLIB_JAVA_BUILDER;
const std::string kJavaSources = std::string(KVX_SOURCE_DIR) + "/conf/language/java/dependencies/stdlib/src";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The builder's exit status and everything it printed.
osutils::testing::CommandOutput Build(const std::string& root, const std::string& archive,
                                      const std::string& builder = kBuilder) {
  return RunShell(Quote(builder) + " " + Quote(root) + " " + Quote(archive) + " 2>&1");
}

// A root holding the given stub files (path below the language's stub directory,
// content).
void WriteStubs(const TemporaryDirectory& root, const std::vector<std::pair<std::string, std::string>>& files,
                const std::string& language = "golang") {
  for (const auto& [path, content] : files) {
    std::string file = root / ("conf/language/" + language + "/dependencies/stdlib/" + path);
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

// The archive holds exactly the given entries (sorted), each deflated, tests clean,
// and the builder run again over the tree gives the same bytes and leaves nothing else.
void ExpectSoundAndReproducible(const std::string& archive, const std::string& builder, const std::string& entries) {
  auto list = RunShell("unzip -Z1 " + Quote(archive) + " | LC_ALL=C sort");
  ASSERT_EQ(list.Status, 0);
  EXPECT_EQ(list.Output, entries);
  auto verbose = RunShell("unzip -Zv " + Quote(archive) + " | grep -c 'compression method:  *deflated'");
  EXPECT_EQ(verbose.Output, std::to_string(std::count(entries.begin(), entries.end(), '\n')) + "\n");
  auto tested = RunShell("unzip -tq " + Quote(archive));
  EXPECT_EQ(tested.Status, 0) << tested.Output;

  TemporaryDirectory dir;
  auto again = Build(KVX_SOURCE_DIR, dir / "out/stdlib.zip", builder);
  ASSERT_EQ(again.Status, 0) << again.Output;
  EXPECT_EQ(again.Output, "");
  EXPECT_EQ(osutils::ReadFile(dir / "out/stdlib.zip").Bytes, osutils::ReadFile(archive).Bytes);
  EXPECT_EQ(RunShell("ls -A " + Quote(dir / "out")).Output, "stdlib.zip\n");  // no scratch left behind
}

// A stub tree that must fail the build with a message holding `message`.
struct BrokenTree {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string message;
};

// Each tree fails the build with its message, no stack trace, and nothing written.
void ExpectBrokenTreesFail(const std::vector<BrokenTree>& cases, const std::string& language, const std::string& builder) {
  for (const auto& c : cases) {
    TemporaryDirectory root;
    WriteStubs(root, c.files, language);
    auto run = Build(root.Path(), root / "out/stdlib.zip", builder);
    EXPECT_EQ(run.Status, 1) << c.name;
    EXPECT_NE(run.Output.find(c.message), std::string::npos) << c.name << ": " << run.Output;
    EXPECT_EQ(run.Output.find("Stacktrace"), std::string::npos) << c.name << ": " << run.Output;
    EXPECT_EQ(RunShell("ls -A " + Quote(root / "out")).Output, "") << c.name;  // no archive, no scratch
  }
}

TEST(StandardLibraryArchive, HoldsTheDeflatedCacheOfVersionDevAndIsReproducible) {
  ExpectSoundAndReproducible(kArchive, kBuilder, "@dev/@metadata.kvxb\n@dev/bytes.kvxb\n@dev/kelvatrix/internal.kvxb\n");
}

TEST(StandardLibraryArchive, BrokenStubsFailTheBuildAndWriteNothing) {
  const std::string good = "package bytes\n\nfunc One() int {\n\treturn 1\n}\n";
  ExpectBrokenTreesFail({
      {"untranslatable body",
       {{"src/bytes/one.go", good}, {"src/bytes/wait.go", "package bytes\n\nfunc Wait() {\n\tselect {}\n}\n"}},
       "src/bytes/wait.go: "},
      {"type error", {{"src/bytes/one.go", "package bytes\n\nfunc One() int {\n\treturn \"x\"\n}\n"}},
       "src/bytes/one.go"},
      {"extra package", {{"src/bytes/one.go", good}, {"src/strings/s.go", "package strings\n"}},
       "unexpected packages \"strings\""},
      {"no bytes", {{"src/other/o.go", "package other\n"}}, "missing packages \"bytes\"; unexpected packages \"other\""},
      {"no stub directory", {}, "no such file or directory"},
  }, "golang", kBuilder);
}

// A missing installation and one whose metadata is damaged are the cache's load
// error, naming the path it could not read, for either language.
TEST(StandardLibraryArchive, MissingOrDamagedInstallationIsTheCachesLoadError) {
  struct Archive {
    model::language::Language language;
    std::string archive;
  };
  for (const auto& [language, archive] : {Archive{model::language::LanguageGolang, kArchive},
                                          Archive{model::language::LanguageJava, kJavaArchive}}) {
    const auto reference = model::ast::NewDependencyReference("stdlib", "@dev", language);
    // Runs before the archive is loaded into the registry by the tests below.
    if (model::ast::RegisteredDependency(language, reference.Identifier())) {
      GTEST_SKIP() << "an earlier test registered the standard library";
    }
    const std::string stdlib = "dependencies/" + language.String() + "/stdlib";
    struct Case {
      std::string name;
      std::string damage;  // a file below the version directory to overwrite; empty: nothing installed
      std::string named;   // the path in the error, below the installation
    };
    const std::vector<Case> cases{
        {"missing", "", stdlib + "/@dev"},
        {"damaged metadata", "@metadata.kvxb", stdlib + "/@dev/@metadata.kvxb"},
    };
    for (const auto& c : cases) {
      TemporaryDirectory dir;
      const std::string installed = dir / "install/build/cache";
      if (!c.damage.empty()) {
        ASSERT_EQ(osutils::MakeDirectories(installed + "/" + stdlib, 0700), nullptr);
        ASSERT_EQ(RunShell("unzip -q " + Quote(archive) + " -d " + Quote(installed + "/" + stdlib)).Status, 0);
        ASSERT_EQ(osutils::WriteFileAtomically(installed + "/" + stdlib + "/@dev/" + c.damage, "KVXB broken", 0644),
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
    EXPECT_EQ(model::ast::RegisteredDependency(language, reference.Identifier()), nullptr) << language.String();
  }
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

// The packages of the Java sources: every directory below the source root that holds
// a .java file, as a path relative to it.
std::set<std::string> JavaSourcePackages() {
  std::set<std::string> packages;
  (void)osutils::Walk(kJavaSources, [&](const std::string& path, bool isDirectory, const Error&) -> Error {
    if (!isDirectory && path.ends_with(".java")) packages.insert(osutils::ParentDirectory(path.substr(kJavaSources.size() + 1)));
    return nullptr;
  });
  return packages;
}

bool HasJavaSource(const std::string& file) { return osutils::KindOfFile(kJavaSources + "/" + file).Kind == osutils::FileKind::Regular; }

TEST(JavaStandardLibraryArchive, HoldsOneDeflatedEntryPerPackageAndIsReproducible) {
  std::string expected = "@dev/@metadata.kvxb\n";
  const auto packages = JavaSourcePackages();
  ASSERT_TRUE(packages.count("java/lang"));
  for (const auto& package : packages) expected += "@dev/" + package + ".kvxb\n";
  ExpectSoundAndReproducible(kJavaArchive, kJavaBuilder, expected);
}

TEST(JavaStandardLibraryArchive, BrokenSourcesFailTheBuildNamingThemAndWriteNothing) {
  const std::string object = "package java.lang;\n\npublic class Object {\n    public native int hashCode();\n}\n";
  ExpectBrokenTreesFail({
      {"untranslatable declaration",
       {{"src/java/lang/Object.java", object}, {"src/java/lang/Pair.java", "package java.lang;\n\npublic record Pair(int a) {\n}\n"}},
       "src/java/lang/Pair.java: "},
      {"unknown type",
       {{"src/java/lang/Object.java", object},
        {"src/java/lang/Holder.java", "package java.lang;\n\npublic class Holder {\n    public native Missing get();\n}\n"}},
       "src/java/lang/Holder.java: "},
      {"eleventh package",
       {{"src/java/lang/Object.java", object}, {"src/java/math/BigInteger.java", "package java.math;\n\npublic class BigInteger {\n}\n"}},
       "unexpected packages \"java/math\""},
      {"no java/lang/Object", {{"src/java/util/Other.java", "package java.util;\n\npublic class Other {\n}\n"}},
       "src/java/util/Other.java: (error) Internal error: unknown type:\n\"java/lang/Object\""},
      {"no stub directory", {}, "no such file or directory"},
  }, "java", kJavaBuilder);
}

// A Java run with no standard library installed: its load error, naming the path it
// looked in, is a problem of the run, and the run itself goes on.
TEST(JavaStandardLibraryArchive, MissingInstallationIsAProblemOfTheJavaRun) {
  TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "project/src/com/acme", 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(dir / "project/src/com/acme/Calc.java",
                                         "package com.acme;\n\npublic class Calc {\n    public static int twice(int x) {\n"
                                         "        return x + x;\n    }\n}\n",
                                         0644),
            nullptr);
  ASSERT_EQ(osutils::MakeDirectories(dir / "empty", 0700), nullptr);
  if (!language::AdaptersLookup().count(model::language::LanguageGolang)) language::golang::Register();
  if (!language::AdaptersLookup().count(model::language::LanguageJava)) language::java::Register();
  auto layer = model::config::NewMapStore();
  layer->SetImmutable();
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", (dir / "empty").c_str(), 1);
  auto run = cmd::kelvatrix_local::generate::AnalyzeEngineDefault().UnitTests(
      model::NewWorkspaceForDataPath(dir / "cache", dir / "project"), layer, {},
      std::make_shared<model::notification::Notifier>(), {});
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  model::ast::SetDependencyCacheDirectoryAlternativePath("");
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  ASSERT_NE(run.Result, nullptr);
  std::string problems;
  bool named = false;
  for (const auto& problem : run.Result->Problems) {
    const std::string text = problem->Text();
    problems += text + "\n";
    named = named || (text.find("cannot load dependency") != std::string::npos &&
                      text.find(dir / "empty/dependencies/java/stdlib/@dev") != std::string::npos);
  }
  EXPECT_TRUE(named) << problems;
}

// The program carries the archive among its assets and unpacks it on its first run.
TEST(JavaStandardLibraryArchive, IsInstalledWithTheProgramsAssets) {
  if (!KVX_EMBEDDED_ASSETS) GTEST_SKIP() << "a build without embedded assets";
  TemporaryDirectory dir;
  const std::string bin = osutils::ParentDirectory(kBuilder);
  ASSERT_EQ(osutils::MakeDirectories(dir / "empty", 0700), nullptr);
  auto run = RunShell("cd " + Quote(dir / "empty") + " && env HOME=" + Quote(dir / "home") + " KELVATRIX_SHARE_PATH=" +
                      Quote(dir / "share") + " " + Quote(bin + "/kelvatrix") + " version 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  auto listed = RunShell("cd " + Quote(dir / "share/install/build/cache/dependencies/java/stdlib") +
                         " && find . -type f | LC_ALL=C sort");
  auto archived = RunShell("unzip -Z1 " + Quote(kJavaArchive) + " | sed 's|^|./|' | LC_ALL=C sort");
  EXPECT_EQ(listed.Output, archived.Output);
  auto same = RunShell("cd " + Quote(dir / "share/install/build/cache/dependencies/java/stdlib") +
                       " && unzip -p " + Quote(kJavaArchive) + " @dev/java/lang.kvxb | cmp - @dev/java/lang.kvxb");
  EXPECT_EQ(same.Status, 0) << same.Output;
}

// The functions of a class by their full (mangled) names.
std::map<std::string, model::ast::Ref<model::ast::Function>> Functions(const model::ast::Ref<model::ast::TypeStruct>& ts) {
  std::map<std::string, model::ast::Ref<model::ast::Function>> out;
  for (const auto& d : ts->Declarations.value_or(std::vector<model::ast::Ref<model::ast::Declaration>>{})) {
    if (auto f = model::ast::As<model::ast::Function>(d)) out[f->Name] = f;
  }
  return out;
}

model::ast::Ref<model::ast::TypeStruct> Class(const model::ast::Ref<model::ast::Package>& package, const std::string& name) {
  for (const auto& d : package->Declarations.value_or(std::vector<model::ast::Ref<model::ast::Declaration>>{})) {
    if (auto ts = model::ast::As<model::ast::TypeStruct>(d); ts && ts->Name == name) return ts;
  }
  return nullptr;
}

// The Java archive unpacked below a second root that lives as long as the test
// program, and "stdlib@@dev" of Java loaded through it: the registry keeps the record
// with that root, so every test shares the one installation.
struct InstalledJavaLibrary {
  std::string Root;
  model::ast::DependencyPtr Dependency;
  Error Err;
};

const InstalledJavaLibrary& InstallJavaLibrary() {
  static TemporaryDirectory* dir = new TemporaryDirectory;
  static const InstalledJavaLibrary installed = [] {
    InstalledJavaLibrary out{*dir / "install/build/cache", nullptr, nullptr};
    (void)osutils::MakeDirectories(out.Root + "/dependencies/java/stdlib", 0700);
    auto unzip = RunShell("unzip -q " + Quote(kJavaArchive) + " -d " + Quote(out.Root + "/dependencies/java/stdlib"));
    if (unzip.Status != 0) {
      out.Err = NewError("unzip: " + unzip.Output);
      return out;
    }
    const auto reference = model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava);
    ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", out.Root.c_str(), 1);
    auto loaded = model::ast::LoadFromCache(reference, *dir / "workspace-cache");
    ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
    model::ast::SetDependencyCacheDirectoryAlternativePath("");
    out.Dependency = loaded.Dependency;
    out.Err = loaded.Err;
    return out;
  }();
  return installed;
}

// Unpacked below the second root, the archive is the Java "stdlib@@dev": the
// packages of the sources, empty metadata, no dependency list, java/lang/Object
// without superclass and with its natives, and the members other parts of the
// program call by their fixed mangled names. Sources still waiting for the
// translator are reported as skipped.
TEST(JavaStandardLibraryArchive, LoadsThroughTheSecondRoot) {
  const auto& installed = InstallJavaLibrary();
  ASSERT_EQ(installed.Err, nullptr) << installed.Err->Text();
  const auto& stdlib = installed.Dependency;
  EXPECT_EQ(stdlib->CachePath(), installed.Root);
  EXPECT_EQ(stdlib->Metadata, (std::map<std::string, std::string>{}));
  EXPECT_FALSE(stdlib->DependencyMap().has_value());
  model::ast::Scope scope = model::ast::Scope::NewScope();
  auto loadedIntoScope = model::ast::LoadDependencies(installed.Root, scope,
                                                      {{model::language::LanguageJava, {stdlib->ReferenceName()}}});
  ASSERT_EQ(loadedIntoScope.Err, nullptr) << loadedIntoScope.Err->Text();
  const auto packages = JavaSourcePackages();
  EXPECT_EQ(stdlib->importPaths(), std::vector<std::string>(packages.begin(), packages.end()));

  auto lang = stdlib->Package("java/lang");
  ASSERT_EQ(lang.Err, nullptr);
  ASSERT_NE(lang.Package, nullptr);
  auto object = Class(lang.Package, "java/lang/Object");
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->Inherits.value_or(std::vector<model::ast::Ref<model::ast::Type>>{}).empty());
  for (const auto& [name, f] : Functions(object)) {
    if (model::ast::SplitMangledName(name).first != "java/lang/Object//hashCode") continue;
    EXPECT_TRUE(f->Modifier.Has(model::ast::ModifierNative));
    ASSERT_NE(f->Body, nullptr);
  }

  // Fixed names, with the class's instance fields.
  struct Pinned {
    std::string name;
    std::string function;
    std::vector<std::string> fields;
  };
  const std::vector<Pinned> pinned{
      {"String", "java/lang/String//String!9abf27636a492e46fe858f34bef8e9eb", {"@java/lang/Object", "value"}},
      {"NullPointerException", "java/lang/NullPointerException//NullPointerException!d41d8cd98f00b204e9800998ecf8427e",
       {"@java/lang/RuntimeException"}},
      {"IllegalArgumentException", "java/lang/IllegalArgumentException//IllegalArgumentException!d41d8cd98f00b204e9800998ecf8427e",
       {"@java/lang/RuntimeException"}},
      {"Enum", "", {"@java/lang/Object", "name", "ordinal"}},
  };
  std::set<std::string> pending;
  auto fieldsOf = [&](const std::string& name) {
    std::vector<std::string> names;
    auto [fields, err] = model::ast::Fields(scope, model::ast::MakeNode<model::ast::TypeReference>("java/lang/" + name));
    if (err) return std::vector<std::string>{"error: " + err->Text()};
    for (const auto& f : *fields) names.push_back(f->Name);
    return names;
  };
  for (const auto& p : pinned) {
    if (!HasJavaSource("java/lang/" + p.name + ".java")) {
      pending.insert(p.name);
      continue;
    }
    auto ts = Class(lang.Package, "java/lang/" + p.name);
    ASSERT_NE(ts, nullptr) << p.name;
    if (!p.function.empty()) EXPECT_TRUE(Functions(ts).count(p.function)) << p.function;
    EXPECT_EQ(fieldsOf(p.name), p.fields) << p.name;
  }

  // The exception values of the message table: each class's superclass part, down to
  // java/lang/Object, and the own fields the table lists.
  const std::map<std::string, std::vector<std::string>> ownFields{
      {"Throwable", {"detailMessage"}}, {"ClassNotFoundException", {"ex"}}, {"TypeNotPresentException", {"typeName"}}};
  const std::vector<std::string> chains{
      "ArithmeticException < RuntimeException < Exception < Throwable < Object",
      "ArrayStoreException < RuntimeException < Exception < Throwable < Object",
      "ClassCastException < RuntimeException < Exception < Throwable < Object",
      "ClassNotFoundException < ReflectiveOperationException < Exception < Throwable < Object",
      "CloneNotSupportedException < Exception < Throwable < Object",
      "IllegalAccessException < ReflectiveOperationException < Exception < Throwable < Object",
      "IllegalMonitorStateException < RuntimeException < Exception < Throwable < Object",
      "IllegalStateException < RuntimeException < Exception < Throwable < Object",
      "IllegalThreadStateException < IllegalArgumentException < RuntimeException < Exception < Throwable < Object",
      "InstantiationException < ReflectiveOperationException < Exception < Throwable < Object",
      "InterruptedException < Exception < Throwable < Object",
      "NoSuchFieldException < ReflectiveOperationException < Exception < Throwable < Object",
      "NoSuchMethodException < ReflectiveOperationException < Exception < Throwable < Object",
      "NullPointerException < RuntimeException < Exception < Throwable < Object",
      "NumberFormatException < IllegalArgumentException < RuntimeException < Exception < Throwable < Object",
      "SecurityException < RuntimeException < Exception < Throwable < Object",
      "TypeNotPresentException < RuntimeException < Exception < Throwable < Object",
      "UnsupportedOperationException < RuntimeException < Exception < Throwable < Object",
  };
  for (const auto& chain : chains) {
    std::vector<std::string> classes;
    for (std::size_t at = 0; at < chain.size();) {
      std::size_t end = chain.find(" < ", at);
      classes.push_back(chain.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? chain.size() : end + 3;
    }
    for (std::size_t i = 0; i + 1 < classes.size(); ++i) {
      if (!HasJavaSource("java/lang/" + classes[i] + ".java")) {
        pending.insert(classes[i]);
        continue;
      }
      std::vector<std::string> expected{"@java/lang/" + classes[i + 1]};
      if (auto own = ownFields.find(classes[i]); own != ownFields.end()) {
        expected.insert(expected.end(), own->second.begin(), own->second.end());
      }
      EXPECT_EQ(fieldsOf(classes[i]), expected) << chain;
    }
  }
  EXPECT_EQ(fieldsOf("Object"), std::vector<std::string>{});
  if (!pending.empty()) {
    std::string list;
    for (const auto& name : pending) list += " " + name;
    GTEST_SKIP() << "classes whose sources still wait for the translator:" << list;
  }
}

// The public methods of a compiled class as javap prints them, one per line, sorted.
std::string PublicMethods(const std::string& classPath, const std::string& name) {
  return RunShell("javap -public -cp " + Quote(classPath) + " " + name +
                  " | grep -E '^  public ' | sed 's/^ *//' | LC_ALL=C sort")
      .Output;
}

// Kelvatrix.jar lies beside the JAR groups; its assume and assertTrue throw an
// AssertionError on false and do nothing on true.
TEST(KelvatrixJar, AssumptionsAndAssertionsFailOnFalse) {
  const std::string jar = std::string(kvxJavaJarPath()) + "/Kelvatrix.jar";
  ASSERT_EQ(osutils::KindOfFile(jar).Kind, osutils::FileKind::Regular) << jar;
  EXPECT_EQ(PublicMethods(jar, "kelvatrix.Kelvatrix"),
            "public static void assertTrue(boolean);\npublic static void assume(boolean);\n"
            "public static void evaluatePartialPath();\n");
  TemporaryDirectory dir;
  ASSERT_EQ(osutils::WriteFileAtomically(dir / "Probe.java", R"(public class Probe {
    public static void main(String[] args) {
        kelvatrix.Kelvatrix.assume(true);
        kelvatrix.Kelvatrix.assertTrue(true);
        kelvatrix.Kelvatrix.evaluatePartialPath();
        try {
            kelvatrix.Kelvatrix.assume(false);
            System.out.println("assume passed");
        } catch (AssertionError e) {
            System.out.println("assume failed");
        }
        kelvatrix.Kelvatrix.assertTrue(Boolean.parseBoolean(args[0]));
    }
}
)", 0644), nullptr);
  auto run = RunShell("cd " + Quote(dir.Path()) + " && javac -cp " + Quote(jar) + " Probe.java && java -cp " +
                      Quote(jar + ":.") + " Probe true && java -cp " + Quote(jar + ":.") + " Probe false 2>&1");
  EXPECT_NE(run.Status, 0);
  EXPECT_EQ(run.Output.substr(0, run.Output.find('\n', run.Output.find("Exception"))),
            "assume failed\nassume failed\nException in thread \"main\" java.lang.AssertionError")
      << run.Output;
}

// The model's kelvatrix/Kelvatrix offers what Kelvatrix.jar offers.
TEST(KelvatrixJar, ModelClassHasTheJarsPublicMethods) {
  if (!HasJavaSource("kelvatrix/Kelvatrix.java")) GTEST_SKIP() << "kelvatrix/Kelvatrix.java still waits for the translator";
  const auto& installed = InstallJavaLibrary();
  ASSERT_EQ(installed.Err, nullptr) << installed.Err->Text();
  auto package = installed.Dependency->Package("kelvatrix");
  ASSERT_EQ(package.Err, nullptr);
  ASSERT_NE(package.Package, nullptr);
  auto ts = Class(package.Package, "kelvatrix/Kelvatrix");
  ASSERT_NE(ts, nullptr);
  std::set<std::string> model;
  for (const auto& [name, f] : Functions(ts)) {
    if (f->Modifier.IsVisibilityPublic() && !f->Modifier.Has(model::ast::ModifierConstructor)) {
      model.insert(model::ast::SplitMangledName(name).first.substr(std::string("kelvatrix/Kelvatrix//").size()));
    }
  }
  std::set<std::string> jar;
  std::istringstream lines(PublicMethods(std::string(kvxJavaJarPath()) + "/Kelvatrix.jar", "kelvatrix.Kelvatrix"));
  for (std::string line; std::getline(lines, line);) {
    auto open = line.find('(');
    jar.insert(line.substr(line.rfind(' ', open) + 1, open - line.rfind(' ', open) - 1));
  }
  EXPECT_EQ(model, jar);
}

}  // namespace
}  // namespace kelvatrix
