// The judgement of one run against the expected problem: passes with and without one
// (the whitelist, problems Java cannot show), exceptions inside the Java run time, the
// expected line and column, run-time messages mapped to Java exceptions, and runs the
// program cannot judge.

#include "language/java/execute/run_verdict.h"

#include <gtest/gtest.h>

#include "language/java/execute/execute_test_support.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::language::java::execute {
namespace {

namespace m = model::ast;
using parser::JavaTestCaseResult;
using parser::JavaTestException;
using testing::Thrown;

// Builds the predicted problem. Its File stays empty, so a match has to fill it from the
// exception.
std::shared_ptr<model::AnalyzeProblem> Expected(const std::string& message, int64_t line = 0, int64_t column = 0) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Message = message;
  p->Severity = ProblemSeverityError;
  if (line != 0) p->Location = {{"com/acme/Foo.java", line, column}, {"com/acme/Foo.java", line, column + 5}};
  return p;
}

// Carries no exception, since a pass is judged before one is read.
JavaTestCaseResult Passed() { return {"", "passed", std::nullopt}; }
// The frame ends up where the judgement looks for the "java.base/" prefix, so a case can move the
// exception into the Java run time by changing this argument alone.
JavaTestCaseResult Failed(const std::string& message, int64_t line, int64_t column = 0,
                          const std::string& frame = "com.acme.Foo.bar") {
  return {"testBar", "failed", JavaTestException{message, "Foo.java", frame, m::location::Location{line, column}}};
}

// The type name is followed by detail text, as in real output, so the type has to be found as a
// part of the message.
const std::string kNPE = "java.lang.NullPointerException: Cannot read the array length";

// Runs a table of results through the judgement and checks which of the three verdict fields is
// set. Neighbouring cases differ in one input to pin down a single rule: a missing
// IllegalArgumentException is accepted, then becomes a test error once the whitelist is disabled;
// 12:0 fits 12:7, but 12:3 does not.
TEST(RunVerdict, ExpectedProblemRules) {
  // Nothing means all three fields are empty. ExpectedStands and NewProblem both set Observed and
  // differ in whether it is the very object passed in; TestError and Fails stand for the two error
  // fields.
  enum Want { Nothing, ExpectedStands, NewProblem, TestError, Fails };
  struct Case {
    std::string name;
    JavaTestCaseResult result;
    // Each case builds its own object, because a match writes the file and location into it.
    std::shared_ptr<model::AnalyzeProblem> expected;
    Want want;
    // For Fails, null means that some error must come back without saying which, as for the
    // message that does not decode. The cases that end with an observed problem do not read it.
    Error error = nullptr;
    // The line the returned problem must have, read for ExpectedStands and NewProblem only. It can
    // differ from the frame's: inside java.base the frame says 118 while the expected problem
    // keeps 30.
    int64_t line = 0;
    bool disableWhitelist = false;
    // Stays 0 even for the failed results, because the status matters only together with a pass.
    int exitStatus = 0;
  } cases[] = {
      {"pass", Passed(), nullptr, Nothing},
      {"pass exiting with 1", Passed(), nullptr, Fails, ErrExpectedProblemButGotNone, 0, false, 1},
      {"errored", {"testBar", "errored", std::nullopt}, nullptr, Fails, ErrUnitTestErrored},
      {"whitelisted exception missing", Passed(), Expected(Thrown("java/lang/IllegalArgumentException"), 12), Nothing},
      {"whitelist disabled", Passed(), Expected(Thrown("java/lang/IllegalArgumentException"), 12), TestError,
       ErrExpectedProblemButGotNone, 0, true},
      {"overflow Java cannot show", Passed(), Expected("overflow of addition"), Nothing},
      {"expected exception missing", Passed(), Expected(Thrown("java/lang/NullPointerException"), 12), TestError,
       ErrExpectedProblemButGotNone},
      {"inside java.base, any line", Failed(kNPE, 118, 0, "java.base/java.util.Objects.requireNonNull"),
       Expected(Thrown("java/lang/NullPointerException"), 30), ExpectedStands, nullptr, 30},
      {"12:0 against 12:7", Failed(kNPE, 12, 7), Expected(Thrown("java/lang/NullPointerException"), 12, 0),
       ExpectedStands, nullptr, 12},
      {"12:0 against 13", Failed(kNPE, 13), Expected(Thrown("java/lang/NullPointerException"), 12, 0), NewProblem,
       nullptr, 13},
      {"columns differ", Failed(kNPE, 12, 7), Expected(Thrown("java/lang/NullPointerException"), 12, 3), NewProblem,
       nullptr, 12},
      {"another exception", Failed("java.lang.IllegalStateException: x", 12),
       Expected(Thrown("java/lang/NullPointerException"), 12), NewProblem, nullptr, 12},
      {"run-time message mapped, no location", Failed("java.lang.ArithmeticException: / by zero", 20),
       Expected("divide by zero"), ExpectedStands, nullptr, 20},
      {"run-time message, other exception", Failed(kNPE, 20), Expected("divide by zero"), NewProblem, nullptr, 20},
      {"unmapped run-time message", Failed(kNPE, 20), Expected("some problem"), ExpectedStands, nullptr, 20},
      {"failure without expectation", Failed("org.opentest4j.AssertionFailedError: expected: <1> but was: <2>", 9),
       nullptr, NewProblem, nullptr, 9},
      {"failure without line", Failed("java.lang.Error", 0), nullptr, TestError, ErrInvalidLocation},
      {"launcher refused its command line",
       {"initializationError(org.junit.runner.JUnitCommandLineParseResult)", "failed",
        JavaTestException{"java.lang.IllegalArgumentException: Could not find class [com.acme.Nope]",
                          "JUnitCommandLineParseResult.java",
                          "org.junit.runner.JUnitCommandLineParseResult.parseParameters",
                          m::location::Location{100, 0}}},
       nullptr, TestError, ErrInternalUnitTestExecutionFailure},
      {"expected message that does not decode", Failed(kNPE, 12), Expected("{not json", 12), Fails, nullptr},
  };
  for (const auto& c : cases) {
    RunVerdict v = judgeTestCaseResult(c.result, c.exitStatus, "output", c.expected, c.disableWhitelist);
    SCOPED_TRACE(c.name);
    switch (c.want) {
      case Nothing:
        EXPECT_FALSE(v.Observed || v.TestError || v.Err);
        break;
      case ExpectedStands:
        ASSERT_FALSE(v.TestError || v.Err);
        // Compares pointers, so an equal copy of the expected problem would not do.
        EXPECT_EQ(v.Observed, c.expected);
        EXPECT_EQ(v.Observed->Location.Start.Line, c.line);
        // The expected problems start without a file, so this shows that the exception's file name
        // was filled in.
        EXPECT_FALSE(v.Observed->File.empty());
        break;
      case NewProblem:
        ASSERT_FALSE(v.TestError || v.Err);
        ASSERT_TRUE(v.Observed);
        EXPECT_NE(v.Observed, c.expected);
        EXPECT_TRUE(ContainsError(v.Observed->Err, ErrUnitTestFailed));
        EXPECT_NE(v.Observed->Text().find(c.result.Exception->Message), std::string::npos) << v.Observed->Text();
        // The expected problems are built with ProblemSeverityError, so this also tells a fresh
        // problem from a predicted one.
        EXPECT_EQ(v.Observed->Severity, ProblemSeverityInternal);
        EXPECT_EQ(v.Observed->File, "Foo.java");
        // Reads the exception and its location without a check, so a case that wants NewProblem
        // must carry both, as those built by Failed do.
        EXPECT_EQ(v.Observed->Location.Start,
                  (m::location::FileLocation{"Foo.java", c.line, c.result.Exception->Location->Column}));
        // The frame gives a single position, so the range starts and ends there.
        EXPECT_EQ(v.Observed->Location.End, v.Observed->Location.Start);
        break;
      case TestError:
        EXPECT_FALSE(v.Observed || v.Err);
        EXPECT_TRUE(ContainsError(v.TestError, c.error)) << (v.TestError ? v.TestError->Text() : "no test error");
        break;
      case Fails:
        EXPECT_FALSE(v.Observed || v.TestError);
        ASSERT_TRUE(v.Err);
        if (c.error) {
          EXPECT_TRUE(ContainsError(v.Err, c.error)) << v.Err->Text();
        }
        break;
    }
  }
}

TEST(RunVerdict, ExpectedProblemKeepsItsOwnLocation) {
  auto expected = Expected(Thrown("java/lang/NullPointerException"), 12, 0);
  expected->File = "src/com/acme/Foo.java";
  RunVerdict v = judgeTestCaseResult(Failed(kNPE, 12, 7), 1, "", expected, false);
  ASSERT_EQ(v.Observed, expected);
  EXPECT_EQ(v.Observed->File, "src/com/acme/Foo.java");
  EXPECT_EQ(v.Observed->Location.Start.Column, 0);
}

// The launchers' captured output, read as the test runner reads it and judged.
TEST(RunVerdict, CapturedLauncherOutput) {
  // Has a location but no file, so the file name checked below must come from the parsed log.
  auto npe = Expected(Thrown("java/lang/NullPointerException"), 12);
  struct Case {
    std::string fixture, framework;
    std::shared_ptr<model::AnalyzeProblem> expected;
    std::string observedFile;
    int64_t observedLine;
    Error testError;
  } cases[] = {
      {"junit5/summary/testBar.log", "JUnit5", nullptr, "", 0, nullptr},
      {"junit5/summary/testBarWrong.log", "JUnit5", nullptr, "FooKelvatrixTest.java", 15, nullptr},
      {"junit5/summary/testLength.log", "JUnit5", npe, "Foo.java", 12, nullptr},
      {"junit4/fail.log", "JUnit4", nullptr, "FooTest.java", 9, nullptr},
      {"junit4/unknown_class.log", "JUnit4", nullptr, "", 0, ErrInternalUnitTestExecutionFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string output = testing::Fixture(c.fixture);
    // Stops at a fixture that is missing or empty, before the parser's answer to empty text could
    // be taken for the verdict.
    ASSERT_FALSE(output.empty());
    parser::JavaTestResult parsed = parser::ParseJavaTestResult(output, c.framework);
    ASSERT_EQ(parsed.Err, nullptr) << parsed.Err->Text();
    RunVerdict v = judgeTestCaseResult(parsed.Result, c.observedLine == 0 && !c.testError ? 0 : 1, output, c.expected,
                                       false);
    // The text after the assertion is evaluated only when it fails, so a null error is not
    // dereferenced.
    ASSERT_EQ(v.Err, nullptr) << v.Err->Text();
    if (c.testError) {
      EXPECT_TRUE(ContainsError(v.TestError, c.testError)) << (v.TestError ? v.TestError->Text() : "none");
      continue;
    }
    ASSERT_EQ(v.TestError, nullptr) << v.TestError->Text();
    if (c.observedLine == 0) {
      EXPECT_EQ(v.Observed, nullptr);
      continue;
    }
    ASSERT_TRUE(v.Observed);
    // With Observed known to be set, this asks for the same object when a problem was expected and
    // for a fresh one when none was.
    EXPECT_EQ(v.Observed == c.expected, c.expected != nullptr);
    EXPECT_EQ(v.Observed->File, c.observedFile);
    EXPECT_EQ(v.Observed->Location.Start.Line, c.observedLine);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
