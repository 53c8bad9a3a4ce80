// From abs.go to a passing `go test`: the function translated by the Go adapter, its
// two paths (x < 0 and x >= 0) solved by the real z3 and read back as model values,
// and the tests written by the adapter.

#include <gtest/gtest.h>

#include "language/golang/adapter.h"
#include "language/golang/unittest/styles_test_support.h"
#include "language/test_file.h"
#include "language/transpilation.h"
#include "model/analyze_context.h"
#include "model/ast/naming.h"
#include "model/config/registry.h"
#include "model/config/store.h"
#include "model/test_generation.h"
#include "solver/z3.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "task/context.h"

namespace kelvatrix::language::golang {
namespace {

using namespace unittest::testing;
namespace m = model::ast;

const char* kAbs =
    "package abs\n\n"
    "func Abs(x int) int {\n"
    "\tif x < 0 {\n"
    "\t\treturn -x\n"
    "\t}\n"
    "\treturn x\n"
    "}\n";

/// x and Abs(x) of a model where the condition on x holds, as model values.
std::pair<m::Ref<m::Expression>, m::Ref<m::Expression>> Solve(const std::string& condition) {
  // The constant r is tied to x by the same case split as kAbs, so the condition alone steers the
  // solver: under bvslt it must pick a negative x, and r is then bvneg x. Both are 64-bit vectors,
  // so the negation of the smallest value wraps to itself, as -x does in Go, and the expected
  // result still holds.
  const std::string script =
      "(declare-const x (_ BitVec 64))\n"
      "(declare-const r (_ BitVec 64))\n"
      "(assert " + condition + ")\n"
      "(assert (= r (ite (bvslt x #x0000000000000000) (bvneg x) x)))\n"
      "(check-sat)\n(get-value (x r))\n";
  solver::Z3 z3;
  auto answer = z3.SolveSMTLibv2AndParseResult(task::Background(), script);
  EXPECT_EQ(answer.Err, nullptr) << (answer.Err ? answer.Err->Text() : "");
  EXPECT_TRUE(answer.Sat);
  auto path = symbolicexecution::Path::NewPath(m::Scope::NewScope());
  // Turns the solver's text for one constant into a 64-bit integer expression, the form TestOf
  // takes for arguments and results.
  auto read = [&](const std::string& name) {
    auto r = symbolicexecution::parseSMTLibv2Constant(*path, name, m::TypeInteger64, answer.Values.at(name),
                                                     answer.Mappings);
    EXPECT_EQ(r.err, nullptr) << (r.err ? r.err->Text() : "");
    return r.value;
  };
  return {read("x"), read("r")};
}

TEST(GenerateUnitTestEndToEnd, AbsTranslatedSolvedWrittenAndPassing) {
  // Each style gets its own GOPATH, since test files of both styles in one package would be
  // compiled together.
  for (const char* style : {"basic", "table-driven-kelvatrix"}) {
    GoPath gopath;
    gopath.Write("abs/abs.go", kAbs);
    Helper();
    auto context = std::make_shared<model::AnalyzeContext>();
    context->Workspace = std::make_shared<model::Workspace>(
        model::NewWorkspaceForDataPath(gopath.Root() + "/cache", gopath.Root() + "/src/abs/"));
    auto& store = *context->Workspace->Project->Configuration;
    store.Push();
    store.Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{}));
    store.Set("TestGeneration.UnitTestStyle", model::UnitTestStyle{style});

    auto translated = DefaultAdapter()->Symbols(TranspilationContextForSymbols(context), true);
    ASSERT_EQ(translated.Err, nullptr) << translated.Err->Text();
    std::shared_ptr<model::AnalyzeSymbol> abs;
    // The function is looked up by name in the translation result, so the tests below hang on the
    // adapter's own symbol and not on a hand-built one.
    for (const auto& [path, file] : translated.Result->Files) {
      for (const auto& s : file->Symbols) {
        if (s->Symbol && s->Symbol->Function && m::FunctionName(s->Symbol->Function->Name) == "Abs") abs = s;
      }
    }
    ASSERT_NE(abs, nullptr);

    AnalyzeTests tests;
    uint64_t id = 0;
    // The two conditions split the 64-bit range without overlap, one for each branch of kAbs, and
    // give the tests with the ids 1 and 2.
    for (const char* condition : {"(bvslt x #x0000000000000000)", "(bvsge x #x0000000000000000)"}) {
      auto [x, r] = Solve(condition);
      auto t = TestOf(abs->Symbol, ++id, {{x}, {{r}}});
      // TestOf receives just the symbol, so file and project are taken over from the translated
      // entry.
      t->File = abs->File;
      t->Project = abs->Project;
      tests.push_back(t);
    }
    auto written = WriteUnitTest(*context, *DefaultAdapter(), tests);
    ASSERT_EQ(written.Err, nullptr) << written.Err->Text();
    EXPECT_EQ(gopath.Unformatted(), "") << style;
    auto [vet, vetOK] = gopath.Go("abs", "vet .");
    EXPECT_TRUE(vetOK) << style << vet;
    // The flag -count=1 keeps go from answering with a cached result.
    auto [test, testOK] = gopath.Go("abs", "test -count=1 -v .");
    EXPECT_TRUE(testOK) << style << test;
  }
}

}  // namespace
}  // namespace kelvatrix::language::golang
