// A Java path whose solver answer holds a character beyond U+FFFF (the Unicode
// characters of z3 4.8.12 reach 0x2FFFF) is solved again with its strings bounded to
// UTF-16 code units, with the real solver.

#include <gtest/gtest.h>

#include <mutex>

#include "model/ast/predefined.h"
#include "solver/z3.h"
#include "strconv/utf16.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/analyze.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// The real solver, keeping every script it is given.
class RecordingSolver final : public solver::ForwardingSolver {
 public:
  RecordingSolver() : ForwardingSolver(std::make_shared<solver::Z3>(60)) {}
  solver::ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx, const std::string& formula) override {
    {
      std::lock_guard lock(mu);
      scripts.push_back(formula);
    }
    return ForwardingSolver::SolveSMTLibv2AndParseResult(ctx, formula);
  }
  std::mutex mu;
  std::vector<std::string> scripts;
};

// f(s): t = "" + '中'; if len(s) == 1 && s[0] as a byte is 0xFF { return s + t }; return t.
// Asked for a character whose low byte is 0xFF, z3 picks U+1FFFF.
TEST(SolvePathCodeUnits, AnAnswerBeyondCodeUnitsIsSolvedAgainWithBoundedStrings) {
  const auto& ucs = ast::TypeString32WithUCS2;
  auto bin = [](const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
    return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
  };
  auto lowByte = ast::MakeNode<ast::ExpressionIndex>(Id("s"), ast::MakeNode<ast::Literal>(ast::TypeInteger32, "0"));
  auto branch = ast::MakeNode<ast::StatementIf>();
  branch->Condition =
      bin("&&", bin("==", ast::MakeNode<ast::ExpressionUnary>("len", Id("s")), ast::MakeNode<ast::Literal>(ast::TypeInteger32, "1")),
          bin("==", lowByte, ast::MakeNode<ast::Literal>(ast::TypeCharacterUnsigned8, "255")));
  branch->Body = Block({Return({bin("+", Id("s"), Id("t"))})});
  auto wide = ast::MakeNode<ast::Literal>(ast::TypeCharacterUnsigned16, "'\xe4\xb8\xad'");
  auto f = Function("p/f", {Var("s", ucs)}, {ucs},
                    {Declare("t", ucs, ast::MakeNode<ast::ExpressionConvert>(wide, ucs)), branch, Return({Id("t")})});
  auto recorder = std::make_shared<RecordingSolver>();
  Context ctx{task::Background(), TestWorkspace(), SymbolOf(f), recorder};
  AnalyzeOutcome out = AnalyzeTimed(ctx);
  ASSERT_EQ(out.Err, nullptr) << out.Err->Text();
  ASSERT_TRUE(out.Result);
  EXPECT_EQ(ProblemTexts(*out.Result), std::vector<std::string>{});

  bool branchTaken = false;
  for (const auto& test : out.Result->Tests) {
    ASSERT_TRUE(test->Data.Arguments && test->Data.Arguments->size() == 1);
    const std::string s = ValueText((*test->Data.Arguments)[0]);
    strconv::DecodedUnits units = strconv::DecodeUTF16Units(s);
    if (units.count != 1 || units.width != s.size() || (units.units[0] & 0xFF) != 0xFF) continue;
    branchTaken = true;
  }
  EXPECT_TRUE(branchTaken);
  // The branch's answer went beyond code units once: one script asked again with the bound.
  std::size_t bounded = 0, unicode = 0;
  for (const auto& script : recorder->scripts) {
    if (script.starts_with(solver::UnicodeCharactersOption)) ++unicode;
    if (script.find("(str.in_re") != std::string::npos) ++bounded;
  }
  EXPECT_EQ(unicode, recorder->scripts.size());
  EXPECT_EQ(bounded, 1u);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
