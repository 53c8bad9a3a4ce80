// Printing large units: about ten lines and one comment per method, so 2,000 methods
// make a 20,000-line unit with 2,000 comments. Time should grow linearly.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "language/java/ast/format.h"
#include "language/java/ast/printer_test_support.h"

namespace kelvatrix::language::java::ast {
namespace {

using namespace testing;

// `gathered`: each comment has a recorded place and each body a recorded range, so
// the comments go through the sorted list; otherwise comments are attached to new
// statements and print behind them.
Ref<CompilationUnit> LargeUnit(int methods, bool gathered) {
  std::vector<Ref<BodyDeclaration>> members;
  members.reserve(static_cast<std::size_t>(methods));
  for (int i = 0; i < methods; ++i) {
    std::vector<Ref<Statement>> statements;
    for (int s = 0; s < (gathered ? 6 : 7); ++s) {
      auto call = Call(Var("builder"), "step" + std::to_string(s), {IntLit(std::to_string(i)), Var("value")});
      statements.push_back(Stmt(call));
    }
    auto body = Block(statements);
    auto m = Method(Modifiers({"public"}), MakeNode<VoidType>(), "test" + std::to_string(i), body);
    m->Annotations = std::vector<Ref<AnnotationExpr>>{MakeNode<MarkerAnnotationExpr>(Dotted("Test"))};
    auto comment = MakeNode<LineComment>(" step " + std::to_string(i));
    if (gathered) {
      const int64_t line = 10 * static_cast<int64_t>(i) + 5;
      body->Range = At(line, 20, line + 8, 2);
      comment->Range = At(line + 7, 3, line + 7, 12);
      body->OrphanComments = std::vector<Ref<Comment>>{comment};
    } else {
      static_cast<CommonNode*>(statements[0].get())->Comment = comment;
    }
    members.push_back(m);
  }
  auto unit = MakeNode<CompilationUnit>();
  unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted("com.example"));
  unit->Imports = std::vector<Ref<ImportDeclaration>>{MakeNode<ImportDeclaration>(Dotted("org.junit.Test"), false, false)};
  unit->Types = std::vector<Ref<TypeDeclaration>>{Class(Modifiers({"public"}), "LargeTest", members)};
  return unit;
}

void Run(benchmark::State& state, bool gathered) {
  const int methods = static_cast<int>(state.range(0));
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Ref<CompilationUnit> unit = LargeUnit(methods, gathered);
    state.ResumeTiming();
    FormatResult r = gathered ? Format(unit, {FormatOptionIgnoreExistingLocations()}) : Format(unit);
    if (r.Err) state.SkipWithError(r.Err->Text().c_str());
    lines = static_cast<std::size_t>(std::count(r.Text.begin(), r.Text.end(), '\n'));
    benchmark::DoNotOptimize(r.Text);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetComplexityN(methods);
}

void BM_FormatNewUnit(benchmark::State& state) { Run(state, false); }
void BM_FormatGatheredComments(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_FormatNewUnit)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FormatGatheredComments)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::language::java::ast
