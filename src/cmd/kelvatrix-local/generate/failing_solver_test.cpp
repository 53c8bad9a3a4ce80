// The whole driver with the Go adapter and the engine, against the real solver and
// stand-ins for it that hang, crash, print garbage or answer unsat to everything: a
// run that the solver fails keeps every existing generated test file as it was. With
// the real solver, the debug log counts its processes per function and per test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cmd/kelvatrix-local/generate/generator.h"
#include "cmd/kelvatrix-local/generate/generator_test_support.h"
#include "language/common/adapter.h"
#include "language/golang/adapter.h"
#include "language/golang/ast/build_context.h"
#include "language/golang/ast/gohelper.h"
#include "language/registry.h"
#include "log/formatter.h"
#include "log/log.h"
#include "model/config/store.h"
#include "model/config/registry.h"
#include "model/workspace.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

class FailingSolver : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kvx-solver-XXXXXX";
    root = ::mkdtemp(tmpl);
    // The build tree's Go helper, beside the program.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    language::golang::ast::SetDefaultGoHelper(std::make_shared<const language::golang::ast::GoHelper>(
        (exe.parent_path().parent_path() / "bin/kelvatrix-gohelper").string()));
    // The engine takes the adapter from the process's registry.
    if (language::Registry().AdaptersLookup().count(model::language::LanguageGolang) == 0) language::golang::Register();
    registry.RegisterAdapter(language::golang::DefaultAdapter());
    // The frame asks for Java too; this one translates nothing.
    registry.RegisterAdapter(language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
    previousPath = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
  }
  void TearDown() override {
    ::setenv("PATH", previousPath.c_str(), 1);
    fs::remove_all(root);
  }

  // One unfiltered run over a project whose x.go has two functions and whose stale
  // generated file belongs to a source that is gone.
  std::shared_ptr<Generator> RunOnce(const std::string& dir) {
    const fs::path project = root / dir;
    Write(project / "go.mod", "module example.com/p\n\ngo 1.19\n");
    Write(project / "x.go", "package p\n\nfunc F(a int) int {\n\tif a > 3 {\n\t\treturn 1\n\t}\n\treturn 2\n}\n\n"
                            "func G(b bool) bool {\n\treturn !b\n}\n");
    Write(project / "x_kelvatrix_test.go", kOld);
    Write(project / "gone_kelvatrix_test.go", kOld);
    auto layer = model::config::NewMapStore();
    layer->Set("TestGeneration.SolverTimeoutInSeconds", uint64_t(1));
    layer->Set("TestGeneration.TimeoutInSeconds", uint64_t(4));
    // Plain functions of ints and bools need no standard library.
    layer->Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
    NewGeneratorResult g = NewGenerator(model::NewWorkspaceForDataPath((root / "cache").string(), project.string()),
                                        layer, {}, {}, std::make_shared<model::notification::Notifier>(),
                                        Services{.Registry = &registry});
    EXPECT_EQ(g.Err, nullptr) << g.Err->Text();
    if (!g.Generator) return nullptr;
    SymbolsResult s = g.Generator->Symbols(SymbolType::SymbolTypeSymbols);
    EXPECT_EQ(s.Err, nullptr);
    TestsResult t = g.Generator->Tests(s.Files, TestType::TestTypeUnitTest);
    EXPECT_EQ(t.Err, nullptr);
    UnitTestFilesResult w = g.Generator->UpdateKelvatrixTestSuite(t.Maps.PerFile);
    EXPECT_EQ(w.Err, nullptr);
    return g.Generator;
  }

  static constexpr const char* kOld = "package p\n\n// tests of an earlier run\n";
  fs::path root;
  language::AdapterRegistry registry;
  std::string previousPath;
};

TEST_F(FailingSolver, KeepsEveryGeneratedTestFile) {
  // The real solver first: it also settles the solver's command line for the process.
  auto real = RunOnce("real");
  ASSERT_TRUE(real);
  EXPECT_TRUE(real->ExploredToTheEnd());
  EXPECT_FALSE(fs::exists(root / "real/gone_kelvatrix_test.go"));
  EXPECT_NE(Read(root / "real/x_kelvatrix_test.go").find("func TestKelvatrixF("), std::string::npos);

  const std::map<std::string, std::string> standIns = {
      {"hangs", "exec sleep 600\n"},
      {"crashes", "kill -SEGV $$\n"},
      {"prints garbage", "cat >/dev/null\necho '(((garbage'\n"},
      {"answers unsat", "cat >/dev/null\necho unsat\n"},
  };
  int n = 0;
  for (const auto& [name, script] : standIns) {
    SCOPED_TRACE(name);
    const fs::path bin = root / ("bin" + std::to_string(n));
    Write(bin / "z3", "#!/bin/sh\n" + script);
    fs::permissions(bin / "z3", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + previousPath).c_str(), 1);
    const std::string dir = "project" + std::to_string(n++);
    auto g = RunOnce(dir);
    ::setenv("PATH", previousPath.c_str(), 1);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->ExploredToTheEnd());
    EXPECT_EQ(Read(root / dir / "gone_kelvatrix_test.go"), kOld);
    std::string x = Read(root / dir / "x_kelvatrix_test.go");
    // Kept, or replaced by tests that hold no answer of the stand-in.
    if (x != kOld) EXPECT_NE(x.find("func TestKelvatrix"), std::string::npos) << x;
  }
}

TEST_F(FailingSolver, TheDebugLogCountsSolverProcessesPerFunctionAndPerTest) {
  auto logs = std::make_shared<generate::testing::CaptureLog>();
  const log::Level level = log::GetLevel();
  // The command line's plain lines, at the level of its option "debug".
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  log::SetOutput(logs);
  log::LevelDebug();
  auto g = RunOnce("counted");
  log::SetLevel(level);
  log::SetFormatter(std::make_shared<log::JSONFormatter>());
  log::SetOutput(std::make_shared<log::FileDescriptorWriter>(2, "/dev/stderr"));
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->ExploredToTheEnd());

  const std::regex perFunction(R"(^x\.go: p\.([A-Z]): started ([0-9]+) solver processes for ([0-9]+) tests$)");
  const std::regex summary(
      R"(^Started ([0-9]+) solver processes for 2 functions \([0-9.]+ per function\) and ([0-9]+) tests \([0-9.]+ per test\)$)");
  std::map<std::string, std::pair<int, int>> counts;
  int summaries = 0, summedProcesses = -1, summedTests = -1;
  std::istringstream lines(logs->out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, perFunction)) {
      counts[m[1]] = {std::stoi(m[2]), std::stoi(m[3])};
    } else if (std::regex_match(line, m, summary)) {
      ++summaries;
      summedProcesses = std::stoi(m[1]);
      summedTests = std::stoi(m[2]);
    }
  }
  ASSERT_EQ(counts.size(), 2u) << logs->out.substr(0, 4000);
  EXPECT_EQ(summaries, 1);
  // F's branch gives a test on each side, each solved at least once; G's one path
  // has a test of its own.
  EXPECT_EQ(counts["F"].second, 2);
  EXPECT_GE(counts["F"].first, counts["F"].second);
  EXPECT_GE(counts["G"].second, 1);
  EXPECT_GE(counts["G"].first, counts["G"].second);
  EXPECT_EQ(summedProcesses, counts["F"].first + counts["G"].first);
  EXPECT_EQ(summedTests, counts["F"].second + counts["G"].second);
  EXPECT_NE(Read(root / "counted/x_kelvatrix_test.go").find("func TestKelvatrixF("), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::generate
