// Cost of encoding deep and wide expressions: both must grow linearly with the
// number of nodes.

#include <benchmark/benchmark.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expression.h"

namespace kelvatrix::symbolicexecution {
namespace {

ast::Ref<ast::Expression> variable(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

// x + 1 + 1 ... nested `depth` times on the left, alternating with a right-nested
// subtraction so that both sides of the recursion are deep.
ast::Ref<ast::Expression> deep(int64_t depth) {
  ast::Ref<ast::Expression> e = variable("x", ast::TypeInteger32);
  auto one = ast::MakeNode<ast::Literal>(ast::TypeInteger32, "1");
  for (int64_t i = 0; i < depth; ++i) {
    e = i % 2 == 0 ? ast::MakeNode<ast::ExpressionBinary>("+", e, one) : ast::MakeNode<ast::ExpressionBinary>("-", one, e);
  }
  return e;
}

// A balanced conjunction of `leaves` comparisons.
ast::Ref<ast::Expression> wide(int64_t leaves) {
  std::vector<ast::Ref<ast::Expression>> level;
  for (int64_t i = 0; i < leaves; ++i) {
    auto v = variable("x_" + std::to_string(i), ast::TypeInteger64);
    level.push_back(ast::MakeNode<ast::ExpressionBinary>("<", v, ast::MakeNode<ast::Literal>(ast::TypeInteger64, std::to_string(i))));
  }
  while (level.size() > 1) {
    std::vector<ast::Ref<ast::Expression>> next;
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) next.push_back(ast::MakeNode<ast::ExpressionBinary>("&&", level[i], level[i + 1]));
    if (level.size() % 2 == 1) next.push_back(level.back());
    level = std::move(next);
  }
  return level.front();
}

void run(benchmark::State& state, const ast::Ref<ast::Expression>& e) {
  auto path = Path::NewPath(testing::EngineScope());
  for (auto _ : state) {
    auto r = smtLibv2Expression(*path, e);
    if (r.err) state.SkipWithError(r.err->Text().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
}

void BM_EncodeDeep(benchmark::State& state) { run(state, deep(state.range(0))); }
BENCHMARK(BM_EncodeDeep)->RangeMultiplier(2)->Range(500, 4000)->Complexity(benchmark::oN);

void BM_EncodeWide(benchmark::State& state) { run(state, wide(state.range(0))); }
BENCHMARK(BM_EncodeWide)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::symbolicexecution
