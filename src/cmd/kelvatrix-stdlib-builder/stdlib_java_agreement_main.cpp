// kelvatrix-stdlib-java-agreement: the engine against the real JDK. The functions of
// tests/golden/stdlib-java are translated with the shipped Java standard library
// loaded from its archive, explored with the real solver, and every test the engine
// finds (its inputs, and its result or exception) is written by the JUnit 5 writer;
// javac compiles those tests against the goldens built by the real JDK, and the JUnit
// console launcher must pass every one of them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "language/java/ast/java_file.h"
#include "language/java/register.h"
#include "language/java/symbol/symbols.h"
#include "language/java/unittest/test_styler.h"
#include "language/transpilation.h"
#include "model/analyze_context.h"
#include "model/ast/dependency.h"
#include "model/ast/dependency_reference.h"
#include "model/config/registry.h"
#include "model/analysis.h"
#include "model/errors/problem.h"
#include "model/workspace.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"
#include "symbolicexecution/execution.h"
#include "task/context.h"
#include "task/large_stack_thread.h"
#include "testsupport/source_dir.h"

namespace kelvatrix {
namespace {

namespace fs = std::filesystem;
using osutils::testing::RunShell;
using osutils::testing::TemporaryDirectory;

const std::string kGoldens = std::string(KVX_SOURCE_DIR) + "/tests/golden/stdlib-java";
const std::string kArchive = KVX_STDLIB_JAVA_ARCHIVE;
const std::string kJars = kvxJavaJarPath();

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The JUnit 5 jars, Kelvatrix.jar and the common group, joined for a class path.
std::string ClassPath() {
  std::string out = kJars + "/Kelvatrix.jar";
  for (const char* group : {"common", "junit5"}) {
    for (const auto& jar : fs::directory_iterator(fs::path(kJars) / group)) {
      if (jar.path().filename().string().starts_with("junit-platform-console")) continue;
      out += ":" + jar.path().string();
    }
  }
  return out;
}

std::string ConsoleLauncher() {
  for (const auto& jar : fs::directory_iterator(fs::path(kJars) / "junit5")) {
    if (jar.path().filename().string().starts_with("junit-platform-console-standalone")) return jar.path().string();
  }
  return "";
}

std::string ProblemText(const Error& problem) {
  std::string text = problem->Text();
  return text.substr(0, text.find("\nStacktrace"));
}

// The writer leaves the assertion of an exception other than IllegalArgumentException
// commented out, as users' tests should not pin what is likely a fault; here every
// exception is the result to check.
std::string EnforcedExceptions(std::string source) {
  for (const char* mark : {"// assertThrows(", "// });"}) {
    for (std::size_t at = source.find(mark); at != std::string::npos; at = source.find(mark, at)) source.erase(at, 3);
  }
  return source;
}

// The explorations of the symbols with the real solver, in their order, three at a
// time (each solver is a child process, and the machine is shared).
std::vector<symbolicexecution::AnalyzeOutcome> Explore(const std::shared_ptr<model::Workspace>& workspace,
                                                       const std::vector<std::shared_ptr<model::AnalyzeSymbol>>& symbols) {
  std::vector<symbolicexecution::AnalyzeOutcome> out(symbols.size());
  std::atomic<std::size_t> next{0};
  std::vector<task::LargeStackThread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < symbols.size(); i = next++) {
        out[i] = symbolicexecution::testing::AnalyzeTimed({task::Background(), workspace, symbols[i], nullptr});
      }
    });
  }
  for (auto& worker : workers) worker.Join();
  return out;
}

// The workspace of the goldens: their own cache, the standard library as the one
// configured dependency, nothing fetched.
std::shared_ptr<model::AnalyzeContext> GoldensContext(const std::string& cache) {
  auto context = std::make_shared<model::AnalyzeContext>();
  context->Workspace =
      std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(cache, kGoldens + "/").ForLanguage("java"));
  auto& store = *context->Workspace->Project->Configuration;
  store.Push();
  store.Set("Code.Dependencies",
            reflect::Any(model::config::DependencyReferences{std::make_shared<model::ast::DependencyReference>(
                model::ast::NewDependencyReference("stdlib", "@dev", model::language::LanguageJava))}));
  store.Set("Code.DisableFetchingDependencies", reflect::Any(true));
  symbolicexecution::testing::SetTestTimeLimits(store);
  // Kept files are compared across changes: no deadline of a loaded machine may cut them.
  if (const char* keep = std::getenv("KELVATRIX_KEEP_WRITTEN_TESTS"); keep != nullptr && *keep != '\0') {
    store.Set("TestGeneration.TimeoutInSeconds", reflect::Any(std::uint64_t{1800}));
    store.Set("TestGeneration.SolverTimeoutInSeconds", reflect::Any(std::uint64_t{600}));
  }
  return context;
}

TEST(JavaStandardLibraryAgreement, EngineResultsHoldOnTheRealJdk) {
  TemporaryDirectory dir;
  const std::string installed = dir / "install/build/cache";
  ASSERT_EQ(osutils::MakeDirectories(installed + "/dependencies/java/stdlib", 0700), nullptr);
  ASSERT_EQ(RunShell("unzip -q " + Quote(kArchive) + " -d " + Quote(installed + "/dependencies/java/stdlib")).Status, 0);
  ::setenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", installed.c_str(), 1);
  language::java::Register();

  auto analyze = GoldensContext(dir / "cache");
  auto transpilation = language::TranspilationContextForSymbols(analyze);
  auto translated = language::java::symbol::Symbols(&transpilation, true);
  ASSERT_EQ(translated.Err, nullptr) << translated.Err->Text();
  ASSERT_TRUE(translated.Result);
  for (const auto& problem : translated.Result->Problems) ADD_FAILURE() << ProblemText(problem);
  // KELVATRIX_AGREEMENT_FILES=Sets.java,Queues.java keeps only those goldens, to look
  // into one of them.
  if (const char* only = std::getenv("KELVATRIX_AGREEMENT_FILES"); only != nullptr && *only != '\0') {
    std::set<std::string> kept;
    for (std::string_view rest = only; !rest.empty();) {
      std::size_t comma = rest.find(',');
      kept.emplace(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    std::erase_if(translated.Result->Files,
                  [&](const auto& entry) { return kept.count(fs::path(entry.first).filename().string()) == 0; });
    ASSERT_FALSE(translated.Result->Files.empty()) << "no golden file is named in KELVATRIX_AGREEMENT_FILES=" << only;
  }
  // KELVATRIX_AGREEMENT_SHARD=I/N keeps every N-th golden from the I-th on, so that CTest
  // runs the goldens as N tests side by side instead of one long test that ends last.
  if (const char* shard = std::getenv("KELVATRIX_AGREEMENT_SHARD"); shard != nullptr && *shard != '\0') {
    unsigned index = 0, count = 0;
    ASSERT_EQ(std::sscanf(shard, "%u/%u", &index, &count), 2) << "KELVATRIX_AGREEMENT_SHARD=" << shard;
    ASSERT_LT(index, count) << "KELVATRIX_AGREEMENT_SHARD=" << shard;
    std::size_t position = 0;
    std::erase_if(translated.Result->Files, [&](const auto&) { return position++ % count != index; });
    ASSERT_FALSE(translated.Result->Files.empty()) << "no golden file in KELVATRIX_AGREEMENT_SHARD=" << shard;
  }

  // Every golden function explored first, then its tests written per file by the
  // JUnit 5 writer.
  std::vector<std::shared_ptr<model::AnalyzeSymbol>> symbols;
  for (const auto& [path, file] : translated.Result->Files) symbols.insert(symbols.end(), file->Symbols.begin(), file->Symbols.end());
  auto explorations = Explore(analyze->Workspace, symbols);
  std::size_t explored = 0;
  std::vector<std::string> testFiles;
  std::size_t written = 0;
  std::set<std::string> untested;
  for (const auto& [path, file] : translated.Result->Files) {
    language::java::ast::JavaFile javaFile;
    javaFile.CompilationUnit = language::java::ast::MakeNode<language::java::ast::CompilationUnit>();
    std::string package = file->File && file->File->File ? file->File->File->Package : "";
    std::replace(package.begin(), package.end(), '/', '.');
    javaFile.SetPackage(package);
    const auto& unit = javaFile.CompilationUnit;
    const std::string testPath = dir / ("tests/" + fs::path(path).stem().string() + "AgreementTest.java");
    auto styler = language::java::unittest::NewTestStyler(*analyze->Workspace, unit, testPath, model::UnitTestStyleBasic,
                                                          model::TestFrameworkType{"JUnit5"});
    ASSERT_EQ(styler.Err, nullptr) << styler.Err->Text();
    for (const auto& symbol : file->Symbols) {
      const auto& exploration = explorations[explored++];
      ASSERT_EQ(exploration.Err, nullptr) << symbol->Symbol->Function->Name << ": " << exploration.Err->Text();
      ASSERT_TRUE(exploration.Result) << symbol->Symbol->Function->Name;
      for (const auto& problem : exploration.Result->Problems) {
        // Exceptions of the function are the tests' business, and so are the paths
        // the model ends for want of an exact result (they get no test) and the
        // arithmetic that wraps; anything else (an unsupported path, an internal
        // error) is a fault.
        auto p = std::dynamic_pointer_cast<const Problem>(problem);
        auto analyzed = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem);
        if (!p || (p->Severity != ProblemSeverityCritical && !symbolicexecution::IsPathEndedByModel(*p) &&
                   !(analyzed && model::IsWrappedOverflow(*analyzed)))) {
          ADD_FAILURE() << symbol->Symbol->Function->Name << ": " << ProblemText(problem);
        }
      }
      if (exploration.Result->Tests.empty()) untested.insert(symbol->Symbol->Function->Name);
      for (const auto& test : exploration.Result->Tests) {
        model::AnalyzeTest analyzed;
        static_cast<model::AnalyzeSymbol&>(analyzed) = *symbol;
        analyzed.Test = test;
        auto added = styler.Styler->AddTest(analyzed);
        ASSERT_EQ(added.Err, nullptr) << symbol->Symbol->Function->Name << ": " << added.Err->Text();
        for (const auto& problem : added.Problems) ADD_FAILURE() << symbol->Symbol->Function->Name << ": " << ProblemText(problem);
        written += added.Added ? 1 : 0;
      }
    }
    auto source = styler.Styler->TestFile();
    ASSERT_EQ(source.Err, nullptr) << source.Err->Text();
    ASSERT_EQ(osutils::MakeDirectories(dir / "tests", 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(testPath, EnforcedExceptions(source.Source), 0644), nullptr);
    testFiles.push_back(testPath);
  }
  ::unsetenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH");
  // scripts/written-tests keeps what was written, to compare it across changes.
  if (const char* keep = std::getenv("KELVATRIX_KEEP_WRITTEN_TESTS"); keep != nullptr && *keep != '\0') {
    for (const auto& f : testFiles) fs::copy_file(f, fs::path(keep) / fs::path(f).filename(), fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(untested, std::set<std::string>{});
  ASSERT_GT(written, 0u);

  // The goldens against the real JDK, then the written tests against them.
  const std::string cp = ClassPath();
  auto goldens = RunShell("cd " + Quote(kGoldens) + " && javac -nowarn -cp " + Quote(kJars + "/Kelvatrix.jar") + " -d " +
                          Quote(dir / "classes") +
                          " $(find src -name '*.java' | LC_ALL=C sort) 2>&1");
  ASSERT_EQ(goldens.Status, 0) << goldens.Output;
  std::string sources;
  for (const auto& f : testFiles) sources += " " + Quote(f);
  auto tests = RunShell("javac -nowarn -d " + Quote(dir / "classes") + " -cp " + Quote(cp + ":" + (dir / "classes")) +
                        sources + " 2>&1");
  ASSERT_EQ(tests.Status, 0) << tests.Output << "\n" << osutils::ReadFile(testFiles.front()).Bytes;
  auto run = RunShell("java -jar " + Quote(ConsoleLauncher()) +
                      " execute --disable-banner --details=tree --disable-ansi-colors -cp " +
                      Quote(dir / "classes" + ":" + cp) + " --scan-classpath " + Quote(dir / "classes") + " 2>&1");
  EXPECT_EQ(run.Status, 0) << run.Output;
  RecordProperty("tests", std::to_string(written));
  const std::string successful = std::to_string(written) + " tests successful";
  EXPECT_NE(run.Output.find(successful), std::string::npos) << successful << "\n" << run.Output;
}

}  // namespace
}  // namespace kelvatrix
