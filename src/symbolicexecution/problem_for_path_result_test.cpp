/*
 * Checks the problem or error that problemForPathResult yields for a finished path. Fn, At and
 * PathIn build a path whose call stack is made of stub functions with chosen call locations, and
 * the tests pass that path in with a hand-made PathResult. Those results carry no location of
 * their own, so an expected location has to come from the path: from its calls, or from the
 * exception recorded on it.
 */
#include "symbolicexecution/problem_for_path_result.h"

#include <gtest/gtest.h>

#include "model/ast/json.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace ast = model::ast;
namespace location = model::ast::location;

ast::Ref<ast::Function> Fn(const std::string& name) {
  auto f = ast::MakeNode<ast::Function>();
  f->Name = name;
  f->Body = ast::MakeNode<ast::StatementBlock>();
  return f;
}

// The range stays on one line and ends five columns after its start: At(3, 4) runs from 3:4 to 3:9
// in p/f.go.
location::FileRange At(int64_t line, int64_t column) { return {{"p/f.go", line, column}, {"p/f.go", line, column + 5}}; }

// Calls are entered in list order, so the last entry is the innermost frame. Each range is the
// place of the call in the caller, not a place inside the named function.
PathRef PathIn(const std::vector<std::pair<std::string, location::FileRange>>& calls) {
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  for (const auto& [name, where] : calls) EXPECT_FALSE(path->Call(Fn(name), where));
  return path;
}

TEST(ProblemForPathResult, EachKindGivesItsProblemOrError) {
  struct Row {
    PathResultKind kind;
    const char* message;  // empty: an error
    Error error;
  } rows[] = {
      {PathResultKindOK, "", ErrNoProblemForPathResult},
      {PathResultKindAssertViolation, "assert condition violated", nullptr},
      {PathResultKindAssumeViolation, "assume condition violated", nullptr},
      {PathResultKindDivisionByZero, "divide by zero", nullptr},
      {PathResultKindException, "", ErrArgumentIsNil},
      {PathResultKindIndexOutOfRange, "index out of range", nullptr},
      {PathResultKindLengthOutOfRange, "length out of range", nullptr},
      {PathResultKindNilDereference, "nil dereference", nullptr},
      {PathResultKindOverflowAddition, "overflow of addition", nullptr},
      {PathResultKindOverflowDivision, "overflow of division", nullptr},
      {PathResultKindOverflowMultiplication, "overflow of multiplication", nullptr},
      {PathResultKindOverflowNegation, "overflow of negation", nullptr},
      {PathResultKindOverflowSubtraction, "overflow of subtraction", nullptr},
      {static_cast<PathResultKind>(99), "", ErrUnknownPathResult},
  };
  // The only frame has no call location, which is why no row that yields a problem may have a
  // location. All rows share this path.
  PathRef path = PathIn({{"p/f", location::NoFileRange}});
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    auto r = problemForPathResult(*path, PathResult{row.kind, location::NoCompactFileRange}, nullptr);
    // The error field decides the branch, not the empty message. The exception row fails because
    // the thrown value passed below is null, and 99 stands for a kind outside the enumeration.
    if (row.error) {
      EXPECT_FALSE(r.problem);
      EXPECT_TRUE(ContainsError(r.err, row.error));
      continue;
    }
    // Must be fatal, since the lines below dereference the problem. The text is only evaluated on
    // failure, when the error is set.
    ASSERT_FALSE(r.err) << r.err->Text();
    EXPECT_EQ(r.problem->Message, row.message);
    EXPECT_EQ(r.problem->Severity, ProblemSeverityCritical);
    EXPECT_EQ(r.problem->Category, ProblemCategoryAnalysisResultDynamic);
    EXPECT_FALSE(r.problem->HasLocation());  // the trace starts in the analysed function
  }
}

TEST(ProblemForPathResult, LocationLooksThroughTheRuntimeClass) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, location::FileRange>> calls;
    location::FileRange want;
  } cases[] = {
      {"raised inside the runtime class",
       {{"p/f", location::NoFileRange}, {"p/g", At(2, 3)}, {"kelvatrix/Kelvatrix//assert", At(3, 4)}},
       At(3, 4)},
      {"trace starts in the analysed function", {{"p/f", location::NoFileRange}}, {}},
      {"only runtime frames keep the innermost", {{"kelvatrix/Kelvatrix//a", location::NoFileRange}}, {}},
      {"a call location without column is none",
       {{"p/f", location::NoFileRange}, {"kelvatrix/Kelvatrix//assert", {{"p/f.go", 3, 0}, {}}}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PathRef path = PathIn(c.calls);
    auto r = problemForPathResult(*path, PathResult{PathResultKindAssertViolation, location::NoCompactFileRange}, nullptr);
    ASSERT_FALSE(r.err) << r.err->Text();
    // In the first case the innermost frame belongs to the runtime class, so the location is where
    // p/g called it, 3:4, and not 2:3, where p/g itself was called.
    EXPECT_EQ(r.problem->Location, c.want);
    EXPECT_EQ(r.problem->File, c.want.Start.File);
  }
}

TEST(ProblemForPathResult, ExceptionIsItsJSONWhereItWasRaised) {
  PathRef path = PathIn({{"p/f", location::NoFileRange}});
  auto thrown = ast::MakeNode<ast::Literal>(ast::TypeInteger64, "7");
  // The call stack has no location here, so the expected 9:2 can only come from this recorded
  // entry.
  path->parameters.SetException(thrown, ast::StackEntry{Fn("p/f"), At(9, 2)});
  auto r = problemForPathResult(*path, PathResult{PathResultKindException, location::NoCompactFileRange}, thrown);
  ASSERT_FALSE(r.err) << r.err->Text();
  EXPECT_EQ(r.problem->Message, ast::MarshalNodeJSON(thrown.raw()).bytes);
  EXPECT_EQ(r.problem->Location, At(9, 2));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
