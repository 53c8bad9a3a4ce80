/*
 * Lets a test drive the generator without a real language adapter or engine. A test adds symbols
 * to the fixture, which writes a source file into the scratch workspace and enters the symbol in
 * the fake adapter's translation. `NewRun` then builds a generator on the fixture's registry,
 * notifier and services, and `Explore` sends the symbols through translation and exploration.
 * Explorations come back to the fixture's own `engine`, so a test steers results with `onCall` and
 * checks the call counters, the captured log and the files on disk.
 */
#pragma once
// A fake Go adapter, a fake engine and a scratch workspace for the driver's tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cmd/kelvatrix-local/generate/generator.h"
#include "language/common/adapter.h"
#include "log/log.h"
#include "model/ast/modifier.h"
#include "model/workspace.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::cmd::kelvatrix_local::generate::testing {

namespace fs = std::filesystem;

class CaptureLog final : public log::Writer {
 public:
  Error Write(std::string_view text) override {
    out.append(text);
    return nullptr;
  }
  std::string out;
};

// Translates to the files it is given; renders one test file per call, relative to the
// workspace, whose content lists the tests' numbers.
class FakeGo final : public language::common::Adapter {
 public:
  FakeGo() : language::common::Adapter("Go", model::language::LanguageGolang, ".go") {}

  language::SymbolsResult Symbols(const language::TranspilationContext&, bool) override {
    return {translation, symbolsErr};
  }
  language::FindTestFilesResult FindTestFiles(const model::AnalyzeContext&,
                                              language::TestFileNamePattern pattern) override {
    // Existing files are reported only for the Kelvatrix pattern; a lookup with another pattern
    // finds none.
    return {pattern == language::TestFileNamePattern::TestFileNamePatternKelvatrix ? existing
                                                                                     : std::vector<std::string>{},
            nullptr};
  }
  language::GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext&,
                                                    const language::AnalyzeTests& ts) override {
    // Counted before the failure check, so a call that fails for `failFor` counts too. `ts` must
    // hold at least one test, since the first one names the source for the whole call.
    ++generateCalls;
    if (ts.front()->File->Path == failFor) return {{}, {}, NewError("open " + failFor + ": not a regular file")};
    std::vector<std::shared_ptr<model::UnitTestFile>> files;
    for (int i = 0; i < filesPerCall; ++i) {
      auto file = std::make_shared<model::UnitTestFile>();
      std::string source = ts.front()->File->Path;
      // Cuts the three characters of ".go" and adds the index from the second file on: with
      // `filesPerCall` at 2, "p/a.go" gives "p/a_kelvatrix_test.go" and "p/a1_kelvatrix_test.go".
      file->Path = source.substr(0, source.size() - 3) + (i == 0 ? "" : std::to_string(i)) + "_kelvatrix_test.go";
      std::string content;
      for (const auto& t : ts) {
        // A test with ID 3 gives the line "a.go:3" and a skeleton gives "a.go:-", so the written
        // file shows which tests went into it.
        content += source + ":" + (t->Test ? std::to_string(t->Test->ID) : "-") + "\n";
        auto u = std::make_shared<model::UnitTest>();
        u->Range = std::make_shared<model::ast::location::FileRange>();
        u->Range->Start.File = file->Path;
        u->Cursor = std::make_shared<model::ast::location::FileRange>();
        u->Cursor->End = {file->Path, 7, 2};
        file->Tests.push_back(u);
      }
      file->Data.assign(content.begin(), content.end());
      files.push_back(file);
    }
    return {files, {}, nullptr};
  }
  std::string ReadableSymbolName(const std::string& name) override { return name; }

  std::shared_ptr<language::TranspilationResult> translation = std::make_shared<language::TranspilationResult>();
  Error symbolsErr;
  std::vector<std::string> existing;
  int filesPerCall = 1;
  int generateCalls = 0;
  /// The source whose test files cannot be made.
  std::string failFor;
};

// A scratch workspace with a registry of the fake Go adapter and the default Java
// adapter (which translates nothing), and an engine that answers one test per symbol.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` replaces the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/kvx-generate-XXXXXX";
    root = mkdtemp(tmpl);
    workspaceDir = root + "/ws";
    fs::create_directories(workspaceDir);
    registry.RegisterAdapter(go);
    registry.RegisterAdapter(
        language::common::NewAdapter("Java", model::language::LanguageJava, ".java"));
    log::LevelInfo();
    log::SetOutput(logs);
    services.Registry = &registry;
    // The lambda holds `this`, so a generator must not explore once its fixture is gone.
    services.AnalyzeResult = [this](const symbolicexecution::Context& ctx) { return engine(ctx); };
  }
  void TearDown() override {
    // Puts the log back on standard error, so that later output does not end up in this test's
    // capture.
    log::SetOutput(std::make_shared<log::FileDescriptorWriter>(2, "/dev/stderr"));
    fs::remove_all(root);
  }

  std::shared_ptr<model::AnalyzeSymbol> AddSymbol(const std::string& path, const std::string& name,
                                                  model::ast::Modifier modifier = {}) {
    // The reference is to the map's own entry, which is null the first time a path is seen. A
    // second symbol for the same path joins the existing file and leaves its content on disk
    // alone.
    auto& file = go->translation->Files[path];
    if (!file) {
      file = std::make_shared<model::AnalyzeFileWithSymbols>();
      file->File = std::make_shared<model::AnalyzeFile>();
      file->File->File = std::make_shared<model::ProjectFile>();
      file->File->File->Path = path;
      file->File->File->Language = "golang";
      Write(path, "package p\n");
    }
    auto symbol = std::make_shared<model::AnalyzeSymbol>();
    // Copies only the file part of the symbol, so symbols of one path share the same
    // `ProjectFile`.
    static_cast<model::AnalyzeFile&>(*symbol) = *file->File;
    symbol->Symbol = std::make_shared<model::Symbol>();
    symbol->Symbol->Function = model::ast::MakeNode<model::ast::Function>();
    symbol->Symbol->Function->Name = name;
    symbol->Symbol->Function->Modifier = modifier;
    file->Symbols.push_back(symbol);
    return symbol;
  }

  std::shared_ptr<Generator> NewRun(const std::vector<std::string>& filters = {}) {
    auto [arguments, err] = model::ParseFilterArguments(filters);
    EXPECT_EQ(err, nullptr);
    // The cache lies beside the workspace, not in it, and goes away with `root` in `TearDown`.
    NewGeneratorResult g = NewGenerator(model::NewWorkspaceForDataPath(root + "/cache", workspaceDir), nullptr, {},
                                        arguments, notifier, services);
    EXPECT_EQ(g.Err, nullptr) << (g.Err ? g.Err->Text() : "");
    return g.Generator;
  }

  // Translates and explores every symbol of the run.
  static TestsResult Explore(Generator& g) {
    SymbolsResult s = g.Symbols(SymbolType::SymbolTypeSymbols);
    return g.Tests(s.Files, TestType::TestTypeUnitTest);
  }

  void Write(const std::string& relative, const std::string& content) {
    fs::create_directories((fs::path(workspaceDir) / relative).parent_path());
    std::ofstream(fs::path(workspaceDir) / relative) << content;
  }
  // Takes the path as it is, while `Write` takes one relative to the workspace. A file that cannot
  // be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<uint64_t> IDs(const AnalyzeTests& tests) {
    std::vector<uint64_t> out;
    // A skeleton has no test to ask for an ID and shows as 0.
    for (const auto& t : tests) out.push_back(t->Test ? t->Test->ID : 0);
    return out;
  }

  // One test per symbol; `onCall` runs first with the call's number (from 1).
  symbolicexecution::AnalyzeOutcome engine(const symbolicexecution::Context& ctx) {
    ++engineCalls;
    if (onCall) {
      // An empty optional falls through to the default answer, so `onCall` can change just the
      // second call, say, or only observe.
      if (auto answer = onCall(engineCalls, ctx)) return *answer;
    }
    auto result = std::make_shared<symbolicexecution::types::Result>();
    auto test = std::make_shared<model::ProjectTest>();
    test->Result = std::make_shared<model::ProjectTestResult>();
    result->Tests.push_back(test);
    return {result, nullptr};
  }

  std::string root, workspaceDir;
  // The registry gets this same object, so changes a test makes to its fields after `SetUp` still
  // reach the generator.
  std::shared_ptr<FakeGo> go = std::make_shared<FakeGo>();
  language::AdapterRegistry registry;
  Services services;
  std::shared_ptr<model::notification::Notifier> notifier = std::make_shared<model::notification::Notifier>();
  std::shared_ptr<CaptureLog> logs = std::make_shared<CaptureLog>();
  int engineCalls = 0;
  std::function<std::optional<symbolicexecution::AnalyzeOutcome>(int, const symbolicexecution::Context&)> onCall;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::generate::testing
