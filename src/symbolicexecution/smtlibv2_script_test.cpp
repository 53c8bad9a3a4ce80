/*
 * Checks whole solver scripts, from the preamble down to the values asked back. Tests build a path
 * by hand out of declarations, parameters, globals and mocks, render it and compare either the
 * complete text or the passage that matters. Valid scripts are also run through the solver, which
 * catches names that are asked for but not declared. The mock tests go through the path's own
 * recording calls, so the generated variable names are read from the path. The last test covers
 * input that must give an error and no text.
 */
#include "symbolicexecution/smtlibv2_script.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smtlibv2_script_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::Declaration;
using testing::EngineScope;
using testing::ExpectSolverAnswers;

class SMTLibv2ScriptTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture anew for each test, so no path is shared between tests.
  PathRef path = Path::NewPath(EngineScope());

  std::string full(const std::vector<std::string>& queryVariables = {}) {
    SMTLibv2TextResult r = SMTLibv2(*path, queryVariables);
    // The message is evaluated only when the comparison fails, so the error is not dereferenced
    // while it is null.
    EXPECT_EQ(r.err, nullptr) << r.err->Text();
    return r.text;
  }
};

// The opening common to scripts whose path registers no class. Keeping it in one place lets the
// tests below compare complete scripts without repeating it.
const char* const kPreambleWithoutTypes =
    "(set-option :produce-models true)\n"
    "(declare-datatypes\n"
    "  ((Pointer 0) (Any 0))\n"
    "  (\n"
    "    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))\n"
    "    ((invalidAny))))\n"
    "(define-const nil-pointer Pointer (mkPointer false #x00000000 invalidAny))\n"
    "\n"
    "\n";

TEST_F(SMTLibv2ScriptTest, TheExampleOfAStringParameterAndAnIntegerResult) {
  path->AddConstraint(Declaration("s_0", ast::TypeString64WithUTF8));
  path->parameters.AddArgument(testing::Field("s_0", ast::TypeString64WithUTF8));
  path->parameters.AddReturnArgument(ast::TypeInteger32, nullptr);
  std::string script = full();
  // The complete text pins the order: type-constraint functions, the argument with its
  // constraints, the result, the check, the request. The result has no value, so @o_0 is declared
  // without an assertion and the solver may choose any integer.
  EXPECT_EQ(script, std::string(kPreambleWithoutTypes) +
                        "(define-funs-rec\n"
                        "  ((type-constraints-string22 ((argument String)) Bool))\n"
                        "  ((< (str.len argument) 256)))\n"
                        "\n"
                        "(declare-const s_0 String)\n"
                        "(assert (type-constraints-string22 s_0))\n"
                        "(assert (>= (str.len s_0) 0))\n"
                        "(assert (< (str.len s_0) 256))\n"
                        "(declare-const @o_0 (_ BitVec 32))\n"
                        "\n"
                        "(check-sat)\n"
                        "(get-value (s_0 @o_0))\n"
                        "(get-model)\n");
  ExpectSolverAnswers(script);
}

TEST_F(SMTLibv2ScriptTest, APathWithoutConditionsAndTypes) {
  std::string script = full();
  // With no types the list of functions is written empty instead of being left out, and with no
  // parameters neither get-value nor get-model follows the check.
  EXPECT_EQ(script, std::string(kPreambleWithoutTypes) + "(define-funs-rec () ())\n\n\n(check-sat)\n");
  ExpectSolverAnswers(script);
}

TEST_F(SMTLibv2ScriptTest, QueryVariablesAreAskedBackAloneWithoutResultsAndGoals) {
  path->AddConstraint(Declaration("i_0", ast::TypeInteger32));
  path->parameters.AddReturnArgument(ast::TypeInteger32, nullptr);
  auto i = ast::MakeNode<ast::Variable>();
  i->Name = "i_0";
  i->Type = ast::TypeInteger32;
  // The path has both a result and a goal, so their absence from the first script can only come
  // from the query variable.
  path->addOptimization(i, ast::TypeInteger32, OptimizeMinimize, "");
  std::string script = full({"i_0"});
  EXPECT_NE(script.find("(check-sat)\n(get-value (i_0))\n(get-model)\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("@o_0"), std::string::npos) << script;
  EXPECT_EQ(script.find("minimize"), std::string::npos) << script;
  ExpectSolverAnswers(script);
  // Without query variables the same path has its result and its goal.
  script = full();
  // The goal has no suggested value, so the objective directly follows the result without soft
  // assertions.
  EXPECT_NE(script.find("(declare-const @o_0 (_ BitVec 32))\n(minimize i_0)\n"), std::string::npos) << script;
  ExpectSolverAnswers(script);
}

TEST_F(SMTLibv2ScriptTest, TheSatisfiabilityScriptAsksNothingBack) {
  path->AddConstraint(Declaration("b_0", ast::TypeBoolean));
  // The result is there to be ignored: the expected ending goes from the only declaration straight
  // to the check, with no @o_0 in between.
  path->parameters.AddReturnArgument(ast::TypeInteger32, nullptr);
  SMTLibv2TextResult r = SATSMTLibv2(*path);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_TRUE(r.text.starts_with("(set-option :produce-models false)\n")) << r.text;
  EXPECT_TRUE(r.text.ends_with("(define-funs-rec () ())\n\n(declare-const b_0 Bool)\n(check-sat)\n")) << r.text;
  ExpectSolverAnswers(r.text);
}

TEST_F(SMTLibv2ScriptTest, NilValuesAndComments) {
  path->AddConstraint(Declaration("p_0", testing::Slice(ast::TypeInteger64), {ast::DefaultNil()}));
  // Both kinds of line break are in the text. It must become three comment lines, with no empty
  // one where \r\n stood, since a bare second line would be read as a command.
  path->AddConstraint(ast::MakeNode<SMTComment>("first line\nsecond line\r\nthird"));
  std::string script = full();
  EXPECT_NE(script.find("(declare-const p_0 Pointer)\n(assert (not (has-object p_0)))\n"), std::string::npos) << script;
  EXPECT_NE(script.find("; first line\n; second line\n; third\n"), std::string::npos) << script;
  ExpectSolverAnswers(script);
}

TEST_F(SMTLibv2ScriptTest, AReceiverAndGlobalsTheAnswerHoldsAsTheyEnterAndLeave) {
  testing::Class(path->scope, "Counter", {testing::Field("n", ast::TypeInteger32)});
  auto pointer = ast::MakeNode<ast::TypePointer>(testing::Reference("Counter"));
  auto receiver = path->AddVariable("c", pointer);
  // Setting the variable again creates the next version, c_1, which is the receiver as the path
  // leaves it. The request must therefore hold c_0 and c_1.
  auto written = path->SetVariable("c");
  auto g = path->AddGlobalVariable("g", ast::TypeInteger32);
  auto g1 = path->SetVariable("g");
  auto h = path->AddGlobalVariable("h", ast::TypeInteger32);
  // Every version needs its own declaration, because the request names each of them and the solver
  // knows only declared constants.
  for (const auto& v : {receiver, written, g, g1, h}) path->AddConstraint(Declaration(v->Name, v->Type));
  path->parameters.SetReceiver(receiver);
  // Added in reverse, so that the name order expected below cannot come from the order of these
  // calls.
  path->parameters.AddGlobal("h", ast::TypeInteger32);
  path->parameters.AddGlobal("g", ast::TypeInteger32);
  std::string script = full();
  // Globals in name order, each at entry and, when written, as the path leaves it.
  EXPECT_NE(script.find("(get-value (c_0 c_1 g_0 g_1 h_0))"), std::string::npos) << script;
  ExpectSolverAnswers(script);
  // A global the static initializers wrote and the path left is no part of the test:
  // not asked for (a large table would only be read to be dropped).
  path->SetStash(kStashInitializedGlobals, InitializedGlobals{{"g", "g_1"}});
  script = full();
  EXPECT_NE(script.find("(get-value (c_0 c_1 h_0))"), std::string::npos) << script;
  // Written again after them, it enters with their value and leaves with the path's.
  auto g2 = path->SetVariable("g");
  path->AddConstraint(Declaration(g2->Name, g2->Type));
  script = full();
  EXPECT_NE(script.find("(get-value (c_0 c_1 g_1 g_2 h_0))"), std::string::npos) << script;
}

TEST_F(SMTLibv2ScriptTest, AMockedArgumentIsAskedBackByTheVariablesOfItsCalls) {
  testing::Class(path->scope, "Reader", {}, {}, true);
  auto reader = path->AddVariable("r", testing::Reference("Reader"));
  path->parameters.AddArgument(reader);
  ASSERT_EQ(path->parameters.AddMockForArgument(path->scope, reader), nullptr);
  ast::Ref<ast::Mock> mock = path->parameters.GetMock(path->scope, reader).mock;
  ASSERT_TRUE(mock);
  auto read = ast::MakeNode<ast::Function>();
  read->Name = "Read";
  read->Parameters = std::vector<ast::Ref<ast::Variable>>{testing::Field("n", ast::TypeInteger32)};
  // The two results take different ways: the integer is asked back by name, while the reader is
  // replaced by the variables of its own mock.
  read->Returns = std::vector<ast::Ref<ast::Variable>>{testing::Field("", ast::TypeInteger32),
                                                       testing::Field("", testing::Reference("Reader"))};
  // Recording the call creates the variables for its argument and results. Their names are taken
  // from the path below, so the test does not depend on how they are formed.
  MockCallResult call = path->recordMockCall(read, {ast::NewLiteralInteger(ast::TypeInteger32, "5")}, mock);
  ASSERT_EQ(call.err, nullptr) << call.err->Text();
  VariablesResult arguments = path->getMockArgumentVariables(mock);
  // Checked before the first element is read for the expected text.
  ASSERT_EQ(arguments.variables.size(), 1u);
  std::string script = full();
  // The argument passed and the integer result; the returned reader is a mock without
  // calls, so it adds nothing.
  EXPECT_NE(script.find("(get-value (" + arguments.variables[0]->Name + " " + ast::As<ast::Variable>(call.results[0])->Name + "))"),
            std::string::npos)
      << script;
  ExpectSolverAnswers(script);
}

// A mocked call's Optional is never null (an unstubbed mock answers Optional.empty()),
// while a mocked call's other object may be: the solver finds no path that has it null.
TEST_F(SMTLibv2ScriptTest, AMockedCallsOptionalIsNeverNullWhereAnotherObjectMayBe) {
  struct Case {
    const char* result;
    bool nullPossible;
  };
  for (const Case c : {Case{"java/util/Optional", false}, Case{"com/acme/Thing", true}}) {
    SCOPED_TRACE(c.result);
    // Each case starts from a new path; otherwise the null condition of the first would still
    // apply to the second and decide its answer.
    path = Path::NewPath(EngineScope());
    testing::Class(path->scope, "Finder", {}, {}, true);
    testing::Class(path->scope, c.result, {testing::Field("value", ast::TypeInteger32)});
    auto finder = path->AddVariable("f", testing::Reference("Finder"));
    path->parameters.AddArgument(finder);
    ASSERT_EQ(path->parameters.AddMockForArgument(path->scope, finder), nullptr);
    ast::Ref<ast::Mock> mock = path->parameters.GetMock(path->scope, finder).mock;
    auto find = ast::MakeNode<ast::Function>();
    find->Name = "find";
    find->Parameters = std::vector<ast::Ref<ast::Variable>>{};
    find->Returns = std::vector<ast::Ref<ast::Variable>>{
        testing::Field("", ast::MakeNode<ast::TypePointer>(testing::Reference(c.result)))};
    MockCallResult call = path->recordMockCall(find, {}, mock);
    ASSERT_EQ(call.err, nullptr) << call.err->Text();
    ASSERT_EQ(call.results.size(), 1u);
    // This condition demands that the result be null. For Optional it contradicts what the script
    // says about the mocked call, so the answer is unsat; for the other class a solution remains.
    path->AddConstraint(ast::MakeNode<ast::ExpressionUnary>("is_nil", call.results[0]));
    std::string script = full();
    // One solver object serves both cases.
    static solver::Z3 z3(60);
    // The verdict itself is under test and unsat is one of the wanted answers, so the raw output
    // is parsed here and its sat flag compared.
    solver::SolveResult raw = z3.SolveSMTLibv2({}, script);
    ASSERT_EQ(raw.Err, nullptr) << raw.Err->Text() << "\n" << script;
    parser::SMTLibv2Output answer = parser::ParseSMTLibv2Output(raw.Output);
    ASSERT_EQ(answer.err, nullptr) << raw.Output << "\n" << script;
    EXPECT_EQ(answer.sat, c.nullPossible) << script;
  }
}

// Each case prepares a path that fails at a different place: in the declaration, in the list of
// values asked back, or in the encoding of a type.
TEST_F(SMTLibv2ScriptTest, BadInputGivesTheErrorAndNoText) {
  struct Case {
    const char* name;
    std::function<void(Path&)> setUp;
    const Error& err;
  };
  const Case cases[] = {
      {"two values",
       [](Path& p) {
         // Two values for one constant are refused before either is encoded.
         p.AddConstraint(Declaration("i_0", ast::TypeInteger32, {ast::NewLiteralInteger(ast::TypeInteger32, "1"),
                                                                 ast::NewLiteralInteger(ast::TypeInteger32, "2")}));
       },
       ErrUnsupportedNode},
      {"initialized globals of another kind",
       [](Path& p) {
         // The global is needed for this case: the stash entry is read only when the path has
         // globals. The conditions are already encoded at that point, so it also shows that
         // finished text is dropped on a late error.
         p.parameters.AddGlobal("g", ast::TypeInteger32);
         p.SetStash(kStashInitializedGlobals, std::string("g_3"));
       },
       ErrMalformedData},
      {"a pointer to a primitive",
       [](Path& p) { p.AddConstraint(Declaration("p_0", ast::MakeNode<ast::TypePointer>(ast::TypeInteger32))); },
       ErrUnsupportedType},
      {"a float index",
       [](Path& p) { p.AddConstraint(Declaration("a_0", testing::Slice(ast::TypeInteger32, ast::TypeFloat64))); },
       ErrUnsupportedTypeKind},
  };
  for (const auto& c : cases) {
    // A path per case keeps one broken setup from causing the error expected of the next.
    auto p = Path::NewPath(EngineScope());
    c.setUp(*p);
    SMTLibv2TextResult r = SMTLibv2(*p, {});
    // The expected error may be wrapped in others, so it is searched for within the returned one
    // instead of being compared directly.
    EXPECT_TRUE(ContainsError(r.err, c.err)) << c.name << ": " << (r.err ? r.err->Text() : "no error");
    EXPECT_EQ(r.text, "") << c.name;
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
