// Translates the OpenJDK 17 sources of java.base that scripts/setup installs, as a
// project of its own without dependencies and in stubbing mode: the package java/util
// in every run, the whole module with KELVATRIX_JAVA_CORPUS set; signatures only and
// with bodies. No run may crash or leak a scope level, and every problem belongs to
// its file; the problems are counted by their error and logged, with the files whose
// bodies took longest.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>

#include "language/java/symbol/body_translator.h"
#include "language/java/symbol/declaration_test_support.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

// The error a problem is about: the named error inside its wrappers (problems,
// internal errors, the current error of compound errors).
std::string ErrorValue(Error err) {
  for (int depth = 0; err && depth < 100; ++depth) {
    if (const auto* problem = dynamic_cast<const Problem*>(err.get())) {
      if (!problem->Err) return problem->Message;
      err = problem->Err;
    } else if (const auto* internal = dynamic_cast<const InternalError*>(err.get())) {
      err = internal->Err;
    } else if (const auto* compound = dynamic_cast<const CompoundError*>(err.get())) {
      err = compound->Current;
    } else {
      return err->Text();
    }
  }
  return "<none>";
}

// The default translator, timing each file's outermost blocks and expressions, so that
// a slow run shows which files take the time.
class TimingBodyTranslator final : public BodyTranslator {
 public:
  Handled<mast::Ref<mast::StatementBlock>> Block(Transpiler& t, language::Context& ctx,
                                                 const jast::Ref<jast::BlockStmt>& block) override {
    Timed timed(*this, ctx);
    return inner_->Block(t, ctx, block);
  }
  Handled<mast::Ref<mast::Expression>> Expression(Transpiler& t, language::Context& ctx,
                                                  const jast::Ref<jast::Expression>& expression) override {
    Timed timed(*this, ctx);
    return inner_->Expression(t, ctx, expression);
  }

  /// The `count` slowest files with their seconds, slowest first.
  std::vector<std::pair<double, std::string>> Slowest(std::size_t count) const {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& [file, seconds] : seconds_) out.emplace_back(seconds, file);
    std::sort(out.begin(), out.end(), std::greater<>());
    if (out.size() > count) out.resize(count);
    return out;
  }

 private:
  // Blocks and expressions nest: only the outermost call counts.
  struct Timed {
    Timed(TimingBodyTranslator& owner, const language::Context& ctx)
        : owner(owner), outermost(owner.depth_++ == 0), start(std::chrono::steady_clock::now()) {
      if (outermost) file = ctx.AnalyzeFile && ctx.AnalyzeFile->File ? ctx.AnalyzeFile->File->Path : "";
    }
    ~Timed() {
      --owner.depth_;
      if (outermost) {
        owner.seconds_[file] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    TimingBodyTranslator& owner;
    bool outermost;
    std::chrono::steady_clock::time_point start;
    std::string file;
  };

  std::shared_ptr<BodyTranslator> inner_ = NewBodyTranslator();
  int depth_ = 0;
  std::map<std::string, double> seconds_;
};

// `patterns` are the zip entries to translate, `exclude` those to leave out.
void TranslateCorpus(const std::string& patterns, const std::string& exclude) {
  ASSERT_EQ(access(kSourceZip, R_OK), 0) << kSourceZip << " is missing: run scripts/setup";
  TemporaryDirectory dir;
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + " " + patterns + " " +
                                          (exclude.empty() ? "" : "-x '" + exclude + "' ") + "-d '" + dir.Path() + "'");
  const std::string& pattern = patterns;
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  for (bool bodies : {false, true}) {
    SCOPED_TRACE(bodies ? "with bodies" : "signatures only");
    TemporaryDirectory cache;
    auto analyze = ContextFor(dir.Path() + "/java.base/", cache.Path());
    auto context = bodies ? TranspilationContextForSymbols(analyze) : TranspilationContextForSignatures(analyze);
    SymbolsWithDependenciesResult r;
    auto timing = std::make_shared<TimingBodyTranslator>();
    auto start = std::chrono::steady_clock::now();
    // Long string concatenations nest deeply: translate on a stack as large as analysis has.
    task::LargeStackThread worker(
        [&] { r = symbolsWithDependencies(context, {}, false, TranspilerModeStubbing, timing); });
    worker.Join();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    std::map<std::string, int> counts;
    for (const auto& problem : r.Problems) {
      // Problems are printed only when they fail: their data can be whole classes.
      EXPECT_FALSE(ContainsError(problem, ErrRecoverPanic)) << problem->Text().substr(0, 2000);
      EXPECT_FALSE(ContainsError(problem, ErrScopeLeak)) << problem->Text().substr(0, 2000);
      auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem);
      EXPECT_TRUE(analysis && analysis->Origin.File) << "no file: " << problem->Text().substr(0, 2000);
      ++counts[ErrorValue(problem)];
    }
    std::cout << pattern << (bodies ? " with bodies" : " signatures only") << ": " << r.Files.size() << " files, "
              << r.Problems.size() << " problems in " << seconds << " s\n";
    for (const auto& [error, count] : counts) std::cout << "  " << count << "\t" << error << "\n";
    if (bodies) {
      std::cout << "  slowest files:\n";
      for (const auto& [taken, file] : timing->Slowest(10)) std::cout << "  " << taken << " s\t" << file << "\n";
    }
    // The whole module with bodies runs long: show each mode's figures as it ends.
    std::cout << std::flush;
  }
}

// java/util with the classes every class and every enum extend.
TEST(JavaTranslateCorpus, TranslatesJavaUtil) {
  TranslateCorpus("'java.base/java/util/*' java.base/java/lang/Object.java java.base/java/lang/Enum.java",
                  "java.base/java/util/*/*");
}

// KELVATRIX_JAVA_CORPUS_ONLY narrows the run to other zip entries ("java.base/java/lang/*").
TEST(JavaTranslateCorpus, TranslatesJavaBase) {
  if (!std::getenv("KELVATRIX_JAVA_CORPUS")) GTEST_SKIP() << "set KELVATRIX_JAVA_CORPUS=1";
  const char* only = std::getenv("KELVATRIX_JAVA_CORPUS_ONLY");
  TranslateCorpus(only ? only : "'java.base/*'", "");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
