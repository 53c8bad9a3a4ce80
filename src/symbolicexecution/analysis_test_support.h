#pragma once
// Test support for whole analyses: a hand-built function wrapped into a symbol of a
// test language, a scripted solver, and the check of every generated test against a
// C++ twin of the function.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language/common/adapter.h"
#include "language/registry.h"
#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"
#include "solver/solver.h"
#include "symbolicexecution/analyze.h"
#include "testsupport/time_limits.h"

namespace kelvatrix::symbolicexecution::testing {

namespace ast = model::ast;

inline const model::language::Language kTestLanguage{"kelvatrix-test"};

/// Registers the adapter of the test language once: the default answers, so runtime
/// problems get no language node (as for Go).
inline void RegisterTestAdapter() {
  static std::once_flag once;
  std::call_once(once, [] {
    language::RegisterAdapter(language::common::NewAdapter("kelvatrix-test", kTestLanguage, ".kvxtest"));
  });
}

inline ast::Ref<ast::Identifier> Id(const std::string& name) { return ast::MakeNode<ast::Identifier>(name); }
inline ast::Ref<ast::Variable> Var(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}
inline ast::Ref<ast::StatementBlock> Block(std::vector<ast::Ref<ast::Statement>> list) {
  auto b = ast::MakeNode<ast::StatementBlock>();
  if (!list.empty()) b->List = std::move(list);
  return b;
}
inline ast::Ref<ast::Expression> Bin(const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
}
inline ast::Ref<ast::Expression> I64(const std::string& v) { return ast::MakeNode<ast::Literal>(ast::TypeInteger64, v); }
inline ast::Ref<ast::Statement> If(ast::Ref<ast::Expression> condition, std::vector<ast::Ref<ast::Statement>> body) {
  auto s = ast::MakeNode<ast::StatementIf>();
  s->Condition = std::move(condition);
  s->Body = Block(std::move(body));
  return s;
}
inline ast::Ref<ast::StatementReturn> Return(std::vector<ast::Ref<ast::Expression>> values) {
  auto r = ast::MakeNode<ast::StatementReturn>();
  if (!values.empty()) r->Returns = std::move(values);
  return r;
}
/// "name := value" with the value's type.
inline ast::Ref<ast::StatementDeclaration> Declare(const std::string& name, const ast::Ref<ast::Type>& type,
                                                   const ast::Ref<ast::Expression>& value) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  d->Value = std::vector<ast::Ref<ast::Expression>>{value};
  return d;
}
/// A function "p/<name>" with parameters, unnamed results and a body.
inline ast::Ref<ast::Function> Function(const std::string& name, std::vector<ast::Ref<ast::Variable>> parameters,
                                        std::vector<ast::Ref<ast::Type>> results,
                                        std::vector<ast::Ref<ast::Statement>> body) {
  auto f = ast::MakeNode<ast::Function>();
  f->Name = name;
  if (!parameters.empty()) f->Parameters = std::move(parameters);
  if (!results.empty()) {
    f->Returns.emplace();
    for (auto& t : results) f->Returns->push_back(Var("", t));
  }
  f->Body = Block(std::move(body));
  return f;
}

/// The function as the symbol of a file of package "p" of the test language, with
/// further declarations of that package (a method comes with its class among them).
inline std::shared_ptr<model::AnalyzeSymbol> SymbolOf(const ast::Ref<ast::Function>& fn,
                                                      std::vector<ast::Ref<ast::Declaration>> declarations = {}) {
  RegisterTestAdapter();
  auto pkg = ast::MakeNode<ast::Package>();
  pkg->Path = "p";
  if (fn->Name.find("//") == std::string::npos) pkg->AddDeclaration(fn);  // methods come with their class
  for (const auto& d : declarations) pkg->AddDeclaration(d);
  auto symbol = std::make_shared<model::Symbol>();
  symbol->Function = fn;
  symbol->File = std::make_shared<model::ProjectFile>();
  symbol->File->Path = "p/f.kvxtest";
  symbol->File->Language = kTestLanguage.String();
  symbol->Packages = {{"p", pkg}};
  auto analyzeSymbol = std::make_shared<model::AnalyzeSymbol>();
  analyzeSymbol->Symbol = symbol;
  analyzeSymbol->File = symbol->File;
  return analyzeSymbol;
}

/// Sets the time limits of an exploration to those of tests (testsupport/time_limits.h).
inline void SetTestTimeLimits(model::config::Store& store) {
  store.Set("TestGeneration.TimeoutInSeconds", reflect::Any(kelvatrix::testsupport::kTestFunctionTimeoutSeconds));
  store.Set("TestGeneration.SolverTimeoutInSeconds", reflect::Any(kelvatrix::testsupport::kTestSolverTimeoutSeconds));
}

/// A workspace whose configuration layer can be set by the test.
inline std::shared_ptr<model::Workspace> TestWorkspace(const std::map<std::string, reflect::Any>& settings = {}) {
  auto ws = std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath("/tmp/kelvatrix-test-cache", "/tmp"));
  SetTestTimeLimits(*ws->Project->Configuration);
  for (const auto& [key, value] : settings) ws->Project->Configuration->Set(key, value);
  return ws;
}

/// `AnalyzeResult`; an exploration that ran into its time limit also fails the calling
/// test with the seconds it took, so that a real slowdown shows as one.
inline AnalyzeOutcome AnalyzeTimed(const Context& ctx) {
  const auto start = std::chrono::steady_clock::now();
  AnalyzeOutcome out = AnalyzeResult(ctx);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (out.Result) {
    for (const auto& problem : out.Result->Problems) {
      if (ContainsError(problem, ErrTestGenerationTimedOut)) {
        ADD_FAILURE() << "the exploration of "
                      << (ctx.Symbol && ctx.Symbol->Symbol && ctx.Symbol->Symbol->Function ? ctx.Symbol->Symbol->Function->Name
                                                                                         : std::string("a symbol"))
                      << " timed out after " << seconds << " s (" << problem->Text() << ")";
      }
    }
  }
  return out;
}

/// Explores the symbol with the real solver in a default test workspace; an error of
/// the analysis fails the calling test.
inline types::Result AnalyzeOK(const std::shared_ptr<model::AnalyzeSymbol>& symbol) {
  Context ctx{task::Background(), TestWorkspace(), symbol, nullptr};
  AnalyzeOutcome out = AnalyzeTimed(ctx);
  EXPECT_FALSE(out.Err) << out.Err->Text();
  if (!out.Result) return {};
  return *out.Result;
}

/// A solver that answers from a script: each call runs the next step (the last one
/// repeats) with the context and the formula.
class ScriptedSolver final : public solver::Solver {
 public:
  using Step = std::function<solver::ParsedSolveResult(const task::Context& ctx, const std::string& formula)>;
  explicit ScriptedSolver(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  void SetTimeout(unsigned) override {}
  solver::SolveResult SolveSMTLibv2(const task::Context&, const std::string&) override { return {}; }
  solver::ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx, const std::string& formula) override {
    Step step;
    {
      std::lock_guard lock(mu_);
      ++calls_;
      formulas_.push_back(formula);
      step = steps_.front();
      if (steps_.size() > 1) steps_.pop_front();
    }
    return step(ctx, formula);
  }
  int Calls() const {
    std::lock_guard lock(mu_);
    return calls_;
  }
  std::vector<std::string> Formulas() const {
    std::lock_guard lock(mu_);
    return formulas_;
  }

  /// A satisfiable answer without values.
  static Step Sat() {
    return [](const task::Context&, const std::string&) {
      solver::ParsedSolveResult r;
      r.Sat = true;
      return r;
    };
  }
  static Step Fail(Error err) {
    return [err](const task::Context&, const std::string&) {
      solver::ParsedSolveResult r;
      r.Err = err;
      return r;
    };
  }

 private:
  mutable std::mutex mu_;
  std::deque<Step> steps_;
  std::vector<std::string> formulas_;
  int calls_ = 0;
};

/// The text of a literal value, or "<nil>" / the node's text for other values.
inline std::string ValueText(const ast::Ref<ast::Expression>& e) {
  if (auto l = ast::As<ast::Literal>(e)) return l->Value;
  return ast::NodeText(e.raw());
}

/// Inputs of a test as texts: the arguments in order and the globals by name.
struct TwinInputs {
  std::vector<std::string> arguments;
  std::map<std::string, std::string> globals;
};
/// The C++ twin of an analysed function: its results for the inputs, as texts.
using Twin = std::function<std::vector<std::string>(const TwinInputs& inputs)>;

/// Checks every test of the result: its recorded results equal the twin's for its inputs.
inline void ExpectTestsMatchTwin(const types::Result& result, const Twin& twin) {
  for (const auto& test : result.Tests) {
    TwinInputs in;
    if (test->Data.Arguments) {
      for (const auto& a : *test->Data.Arguments) in.arguments.push_back(ValueText(a));
    }
    if (test->Data.Globals) {
      for (const auto& [name, v] : *test->Data.Globals) in.globals[name] = ValueText(v);
    }
    std::vector<std::string> got;
    if (test->Result && test->Result->Data.ReturnArguments) {
      for (const auto& r : *test->Result->Data.ReturnArguments) got.push_back(ValueText(r));
    }
    EXPECT_EQ(got, twin(in));
  }
}

/// The texts of the problems of a result.
inline std::vector<std::string> ProblemTexts(const types::Result& result) {
  std::vector<std::string> out;
  for (const auto& p : result.Problems) out.push_back(p ? p->Text() : "<nil>");
  return out;
}

}  // namespace kelvatrix::symbolicexecution::testing
