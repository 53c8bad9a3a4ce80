// Cost of writing the script of a long path that uses many types, beside the cost of
// the solver call on that script.

#include <benchmark/benchmark.h>

#include "model/ast/predefined.h"
#include "solver/z3.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_script.h"
#include "symbolicexecution/smtlibv2_types_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

// The 2000 conditions are 50 pointer declarations and 975 integers with two conditions each. The
// difference of the two constants must stay even, or the path ends up one condition short.
constexpr int kTypes = 50;
constexpr int kConstraints = 2000;

ast::Ref<ast::Expression> variable(const std::string& name, const ast::Ref<ast::Type>& type) {
  return testing::Field(name, type);
}

// A path of `kConstraints` path conditions over `kTypes` classes: a pointer to each
// class, integers and their bounds.
PathRef largePath() {
  auto path = Path::NewPath(testing::EngineScope());
  for (int t = 0; t < kTypes; ++t) {
    const std::string name = "C" + std::to_string(t);
    // A name of its own makes each class a separate type; sharing one would leave a single class
    // to encode.
    testing::Class(path->scope, name,
                   {testing::Field("n", ast::TypeInteger32), testing::Field("b", ast::TypeBoolean),
                    testing::Field("items", testing::Slice(ast::TypeInteger32))});
    auto type = ast::MakeNode<ast::TypePointer>(testing::Reference(name));
    const std::string v = "c" + std::to_string(t) + "_0";
    path->AddConstraint(testing::Declaration(v, type));
    // The pointers are also arguments, so the full script asks for their values; the integers are
    // only declared.
    path->parameters.AddArgument(testing::Field(v, type));
  }
  const int integers = (kConstraints - kTypes) / 2;
  for (int i = 0; i < integers; ++i) {
    const std::string v = "n" + std::to_string(i) + "_0";
    path->AddConstraint(testing::Declaration(v, ast::TypeInteger32));
    // The bounds run from n0_0 < 1 to n974_0 < 975 and each concerns one integer, so they can all
    // hold together.
    path->AddConstraint(ast::MakeNode<ast::ExpressionBinary>(
        "<", variable(v, ast::TypeInteger32), ast::NewLiteralInteger(ast::TypeInteger32, std::to_string(i + 1))));
  }
  return path;
}

// The path is built before the timed loop, and every pass writes the whole script again from it.
// The counter reports the size of the last script.
void BM_ScriptOfALongPath(benchmark::State& state) {
  PathRef path = largePath();
  std::size_t bytes = 0;
  for (auto _ : state) {
    SMTLibv2TextResult r = SMTLibv2(*path, {});
    if (r.err) state.SkipWithError(r.err->Text().c_str());
    bytes = r.text.size();
    benchmark::DoNotOptimize(r.text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScriptOfALongPath)->Unit(benchmark::kMillisecond);

// The script is written once outside the loop, which leaves only the solver call and the parsing
// of its answer in the measured time.
void BM_SolverOnTheScriptOfALongPath(benchmark::State& state) {
  PathRef path = largePath();
  SMTLibv2TextResult script = SMTLibv2(*path, {});
  if (script.err) {
    state.SkipWithError(script.err->Text().c_str());
    return;
  }
  solver::Z3 z3(240);
  for (auto _ : state) {
    solver::ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, script.text);
    // Any answer but sat counts as a failure; a quick refusal would otherwise look like a fast
    // run.
    if (r.Err || !r.Sat) state.SkipWithError("the solver did not answer sat");
    benchmark::DoNotOptimize(r.Values);
  }
}
// The number of passes is fixed at three; without it the library would choose the count itself.
BENCHMARK(BM_SolverOnTheScriptOfALongPath)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelvatrix::symbolicexecution
