/*
 * Checks what the full script writes after a path's own declarations: the result constants, the
 * exception value and the optimisation goals. A test puts these on the path, renders the script
 * and compares parts of its text, because the order of commands matters as much as their presence.
 * Scripts that should be valid then go to ExpectSolverAnswers, so that text which merely looks
 * right does not pass. The last test expects an error and empty text instead.
 */
#include "symbolicexecution/smtlibv2_returns.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/smtlibv2_script_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::Declaration;
using testing::EngineScope;
using testing::ExpectGolden;
using testing::ExpectSolverAnswers;
using testing::Field;
using testing::FixedArray;
using testing::Slice;

class SMTLibv2ReturnsTest : public testing::SMTLibv2PathTest {
 protected:
  // The commands the script has after its declarations, before the check.
  std::string tail(const std::string& script, const std::string& after) {
    // The cut runs from the first occurrence of the given text to the newline just before the
    // check. A blank line stands there, so the tail keeps the newline of its last command.
    std::size_t start = script.find(after);
    std::size_t end = script.find("\n(check-sat)");
    // Giving back the whole script behind a marker makes the failing comparison print what was
    // written.
    if (start == std::string::npos || end == std::string::npos) return "<not found>\n" + script;
    start += after.size();
    return script.substr(start, end - start);
  }
};

TEST_F(SMTLibv2ReturnsTest, ResultsInOrderAndTheExceptionValue) {
  auto i = argument("i_0", ast::TypeInteger32);
  path->parameters.AddReturnArgument(ast::TypeInteger32, i);
  // A result without a value is declared but not tied to anything, so @o_1 below has no assertion.
  path->parameters.AddReturnArgument(ast::TypeBoolean, nullptr);
  std::string text = script();
  EXPECT_EQ(tail(text, "(declare-const i_0 (_ BitVec 32))\n"),
            "(declare-const @o_0 (_ BitVec 32))\n(assert (= @o_0 i_0))\n(declare-const @o_1 Bool)\n");
  EXPECT_EQ(text.find("@x_0"), std::string::npos);
  ExpectSolverAnswers(text);

  // Setting an exception adds its constant to the same path, and @x_0 is asked back last, behind
  // the results.
  path->parameters.SetException(ast::NewLiteralInteger(ast::TypeInteger32, "3"), std::nullopt);
  text = script();
  EXPECT_NE(text.find("(declare-const @x_0 (_ BitVec 32))\n(assert (= @x_0 #x00000003))\n"), std::string::npos) << text;
  EXPECT_NE(text.find("(get-value (i_0 @o_0 @o_1 @x_0))"), std::string::npos) << text;
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2ReturnsTest, ResultsGetOrLoseAPointerLevelAsTheirDeclaredType) {
  testing::Class(path->scope, "Point", {testing::Field("x", ast::TypeInteger32)});
  auto pointer = ast::MakeNode<ast::TypePointer>(testing::Reference("Point"));
  auto object = argument("o_0", testing::Reference("Point"));
  auto p = argument("p_0", pointer);
  path->parameters.AddReturnArgument(pointer, object);
  path->parameters.AddReturnArgument(testing::Reference("Point"), p);
  std::string text = script();
  // An object returned as a pointer is wrapped in a new pointer constant with address 1; a pointer
  // returned as an object is read through the * selector.
  EXPECT_NE(text.find("(assert (= @o_0 (mkPointer true #x00000001 o_0)))\n"), std::string::npos) << text;
  EXPECT_NE(text.find("(assert (= @o_1 (* p_0)))\n"), std::string::npos) << text;
  ExpectSolverAnswers(text);
  // The addresses go on counting in the next script of the path.
  EXPECT_NE(script().find("(mkPointer true #x00000002 o_0)"), std::string::npos);
}

TEST_F(SMTLibv2ReturnsTest, GoalsOfIntegersWithTheirWeights) {
  auto i = argument("i_0", ast::TypeInteger32);
  auto j = argument("j_0", ast::TypeInteger8);
  auto b = argument("b_0", ast::TypeBoolean);
  path->addOptimization(i, ast::TypeInteger32, OptimizeMaximize, "7");
  path->addOptimization(j, nullptr, OptimizeMinimize, "'a'");
  path->addOptimization(b, nullptr, OptimizeAssert, "");
  std::string text = script();
  // Goals keep the order in which they were added, and the soft assertions of a goal stand before
  // its objective. The suggestion 'a' becomes its character code 97, #x61 in the 8 bits of j_0.
  // OptimizeAssert yields a soft assertion and no objective.
  EXPECT_EQ(tail(text, "(declare-const b_0 Bool)\n"),
            "(assert-soft (= i_0 #x00000007) :weight 3)\n"
            "(assert-soft (= i_0 #x00000000) :weight 2)\n"
            "(assert-soft (bvslt i_0 #x00000001) :weight 1)\n"
            "(maximize i_0)\n"
            "(assert-soft (= j_0 #x61) :weight 3)\n"
            "(minimize j_0)\n"
            "(assert-soft b_0 :weight 3)\n");
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2ReturnsTest, ASliceToMinimiseGetsThreeCommandsAndAFixedArrayNone) {
  auto s = argument("s_0", Slice(ast::TypeInteger32, ast::TypeInteger32));
  auto a = argument("a_0", FixedArray(2, ast::TypeInteger32));
  path->addOptimization(s, nullptr, OptimizeMinimize, "");
  path->addOptimization(a, nullptr, OptimizeMinimize, "");
  std::string text = script();
  // a_0 is declared last, so the tail starts behind both declarations and holds goals alone.
  ExpectGolden("slice_goals", tail(text, "(declare-const a_0 (Array (_ BitVec 64) (_ BitVec 32)))\n"));
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2ReturnsTest, NoGoalsAfterAnEnumOrAReplacement) {
  auto i = argument("i_0", ast::TypeInteger32);
  path->parameters.AddReturnArgument(ast::TypeInteger32, i);
  path->addOptimization(i, nullptr, OptimizeMinimize, "");
  // Either flag must be enough by itself, hence the reset at the end of each pass. The result
  // constant has to stay while the goal goes.
  for (bool* flag : {&path->hasEnum, &path->hasReplaceConstraint}) {
    *flag = true;
    std::string text = script();
    EXPECT_NE(text.find("(declare-const @o_0"), std::string::npos) << text;
    EXPECT_EQ(text.find("minimize"), std::string::npos) << text;
    ExpectSolverAnswers(text);
    *flag = false;
  }
}

TEST_F(SMTLibv2ReturnsTest, GoalsOfOtherKindsAreErrors) {
  struct Case {
    const char* name;
    ast::Ref<ast::Type> type;
    OptimizeKind kind;
    const Error& err;
  };
  // The first case fails for its kind of goal, the second for its type; each expects its own error
  // and no partial script.
  const Case cases[] = {
      {"maximising an array", Slice(ast::TypeInteger32), OptimizeMaximize, ErrUnsupportedOptimization},
      {"a float", ast::TypeFloat64, OptimizeMinimize, ErrUnsupportedType},
  };
  for (const auto& c : cases) {
    auto p = Path::NewPath(EngineScope());
    p->AddConstraint(Declaration("x_0", c.type));
    p->addOptimization(Field("x_0", c.type), nullptr, c.kind, "");
    SMTLibv2TextResult r = SMTLibv2(*p, {});
    EXPECT_TRUE(ContainsError(r.err, c.err)) << c.name << ": " << (r.err ? r.err->Text() : "no error");
    EXPECT_EQ(r.text, "") << c.name;
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
