// The coverage of a run: what the report gave, the function's range for runs allowed
// without coverage (empty bodies, a single assertion, an expected bad request), nothing
// for runs with a problem, and the two failures of a passing run that recorded nothing.

#include "language/java/execute/coverage_outcome.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using m::location::Range;

m::Ref<m::Statement> Statement() { return m::MakeNode<m::Identifier>("x"); }

// if (!c) { throw new <type>(); }, the translation of "assert c;" for AssertionError.
m::Ref<m::Statement> Assertion(
    const std::string& type = "java/lang/AssertionError//AssertionError!d41d8cd98f00b204e9800998ecf8427e",
    m::Ref<m::Statement> otherwise = nullptr) {
  auto call = m::MakeNode<m::Call>(m::MakeNode<m::Identifier>(type), std::nullopt, std::nullopt);
  auto body = m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{m::MakeNode<m::Throw>(call)});
  return m::MakeNode<m::StatementIf>(m::MakeNode<m::Identifier>("c"), body, otherwise);
}

m::Ref<m::StatementBlock> Block(std::vector<m::Ref<m::Statement>> list) {
  return m::MakeNode<m::StatementBlock>(std::move(list));
}

m::Ref<m::Function> Function(m::Ref<m::StatementBlock> body) {
  auto f = m::MakeNode<m::Function>();
  f->Name = "com/acme/Foo//bar";
  f->Body = body;
  f->SetCompactFileRange(
      {m::location::NewCompactFileLocationRaw(1, 4, 2), m::location::NewCompactFileLocationRaw(1, 9, 3)});
  return f;
}

TEST(CoverageOutcome, SingleAssertion) {
  EXPECT_TRUE(checkIsSingleAssertion(Block({Assertion()})));
  // The else branch is not looked at.
  EXPECT_TRUE(checkIsSingleAssertion(Block({Assertion("java/lang/AssertionError//AssertionError", Statement())})));
  EXPECT_FALSE(checkIsSingleAssertion(Block({Assertion("java/lang/IllegalStateException//IllegalStateException")})));
  EXPECT_FALSE(checkIsSingleAssertion(Block({Assertion(), Statement()})));
  EXPECT_FALSE(checkIsSingleAssertion(Block({Statement()})));
  EXPECT_FALSE(checkIsSingleAssertion(Block({})));
  EXPECT_FALSE(checkIsSingleAssertion(nullptr));
}

TEST(CoverageOutcome, Table) {
  const Range own{{4, 2}, {9, 3}};
  const Range covered{{5, 3}, {5, 12}};
  // The reporter's output for a database that recorded nothing, as collecting carries it.
  Error noRecordings = NewInternalError(NewError("exit status 1"), testing::Fixture("clover/no_recordings.log"));
  Error otherFailure = NewInternalError(ErrTooManyResults, std::string("a.java b.java"));
  struct Case {
    std::string name;
    m::Ref<m::StatementBlock> body;
    std::string testFile;
    CoverageRangesResult collected;
    bool problem;
    std::vector<Range> want;
    Error err;
  } cases[] = {
      {"covered lines", Block({Statement()}), "", {{covered}, nullptr}, false, {covered}, nullptr},
      {"covered lines of a failing run", Block({Statement()}), "", {{covered}, nullptr}, true, {covered}, nullptr},
      {"empty body, no recordings", Block({}), "", {{}, noRecordings}, false, {own}, nullptr},
      {"no body, nothing covered", nullptr, "", {}, false, {own}, nullptr},
      {"single assertion, no recordings", Block({Assertion()}), "", {{}, noRecordings}, false, {own}, nullptr},
      {"bad request expected", Block({Statement()}), "andExpect(status().isBadRequest());", {{}, noRecordings}, false,
       {own}, nullptr},
      {"failing run, no recordings", Block({Statement()}), "", {{}, noRecordings}, true, {}, nullptr},
      {"passing run, no recordings", Block({Statement()}), "", {{}, noRecordings}, false, {}, noRecordings},
      {"passing run, report failed", Block({Statement()}), "", {{}, otherFailure}, false, {},
       ErrSuccessfulUnitTestHasNoCoverage},
      {"passing run, nothing covered", Block({Statement()}), "", {}, false, {}, ErrSuccessfulUnitTestHasNoCoverage},
  };
  for (const auto& c : cases) {
    auto function = Function(c.body);
    model::UnitTestFile file;
    file.Path = "/tmp/FooKelvatrixTest.java";
    file.Data.assign(c.testFile.begin(), c.testFile.end());
    bool allowed = allowedWithoutCoverage(*function, c.testFile);
    CoverageRangesResult r = coverageOutcome(c.collected, c.problem, allowed, *function, file);
    EXPECT_EQ(r.Ranges, c.want) << c.name;
    if (c.err) {
      EXPECT_TRUE(ContainsError(r.Err, c.err)) << c.name << ": " << (r.Err ? r.Err->Text() : "no error");
    } else {
      EXPECT_EQ(r.Err, nullptr) << c.name << ": " << r.Err->Text();
    }
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
