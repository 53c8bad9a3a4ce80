// Translation time of long string concatenations and of long chains of calls among
// many overloads; both should grow linearly with their length.

#include <benchmark/benchmark.h>

#include <string>

#include "language/java/symbol/java_lang_model_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// Translates the one class of the source; the run fails on an error or a problem.
void translate(benchmark::State& state, const std::string& source) {
  Project project({{"p/C.java", source}}, false);
  auto library = ModelJavaLang();
  for (auto _ : state) {
    auto context = TranspilationContextForSymbols(project.Context());
    auto run = symbolsWithDependencies(context, {library}, false, TranspilerModeDefault, nullptr);
    if (run.Err || !run.Problems.empty()) {
      std::string text = run.Err ? run.Err->Text() : run.Problems.front()->Text();
      state.SkipWithError(text.substr(0, text.find('\n')).c_str());
      return;
    }
    benchmark::DoNotOptimize(run.Packages);
  }
  state.SetComplexityN(state.range(0));
}

// "x" + a + "y" + a + ... with n terms, string and int operands in turn: one "+" of
// primitive strings per term. Every "+" asks for the type of the whole chain to its
// left; the model's walks remember those types, or this would grow with n².
void BM_TranslateConcatenation(benchmark::State& state) {
  std::string expression = "\"x\"";
  for (int64_t i = 1; i < state.range(0); ++i) expression += i % 2 == 0 ? " + \"y\"" : " + a";
  translate(state, "package p;\n\npublic class C {\n  static String f(int a) {\n    return " + expression + ";\n  }\n}\n");
}
BENCHMARK(BM_TranslateConcatenation)->DenseRange(100, 1900, 300)->Complexity(benchmark::oN);

// "x" + c + b + c + ... with char and boolean terms: a call of internalConcat per
// term, each some five levels deeper, so that about 1,000 terms reach the model's
// nesting limit (a problem of the method, not a crash).
void BM_TranslateConcatenationOfCalls(benchmark::State& state) {
  std::string expression = "\"x\"";
  for (int64_t i = 1; i < state.range(0); ++i) expression += i % 2 == 0 ? " + b" : " + c";
  translate(state, "package p;\n\npublic class C {\n  static String f(char c, boolean b) {\n    return " + expression +
                       ";\n  }\n}\n");
}
BENCHMARK(BM_TranslateConcatenationOfCalls)->DenseRange(100, 900, 200)->Complexity(benchmark::oN);

// n statements, each a call of one of 12 overloads with an argument that needs a
// widening or a boxing to reach it.
void BM_TranslateOverloadedCalls(benchmark::State& state) {
  std::string source = "package p;\n\npublic class C {\n";
  for (const char* type : {"int", "long", "float", "double", "Integer", "Long", "Object", "String"}) {
    source += "  static int f(" + std::string(type) + " x) { return 0; }\n";
  }
  for (const char* pair : {"int a, int b", "long a, int b", "int a, long b", "double a, double b"}) {
    source += "  static int f(" + std::string(pair) + ") { return 0; }\n";
  }
  source += "  static int g(byte b, short s, char c, Integer i, String t) {\n    int r = 0;\n";
  const char* calls[] = {"f(b)", "f(s)", "f(c)", "f(i)", "f(t)", "f(b, c)", "f(r, 1L)", "f(1.5f)", "f(f(b))"};
  for (int64_t i = 0; i < state.range(0); ++i) source += "    r = " + std::string(calls[i % 9]) + ";\n";
  source += "    return r;\n  }\n}\n";
  translate(state, source);
}
BENCHMARK(BM_TranslateOverloadedCalls)->DenseRange(100, 1900, 300)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kelvatrix::language::java::symbol
