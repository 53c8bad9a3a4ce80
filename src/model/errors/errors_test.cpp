/*
 * Checks the texts, wrapping and searching of the error types, and the capture of stack traces and
 * crashes. Errors are built through the factory functions, nested in one another, and then
 * compared by full text, by pointer or through `ContainsError`. A text with a stack trace cannot
 * be written out in full, so a test checks just its start, reads the trace back from the same
 * object, or erases it first. The helpers outside the anonymous namespace build call chains of
 * known names for the trace tests.
 */
#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/crash_text_test_support.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "model/errors/stack_trace.h"

namespace kelvatrix {

// Crash helpers with external linkage: the executable exports their names.
__attribute__((noinline)) std::string TraceCrashThird() {
  Error e = NewRecoverPanic(std::string("deep"));
  return dynamic_cast<const InternalError&>(*e).StackTrace();
}
// `noinline` keeps this helper a frame of its own, between the third and the first, so that its
// name can turn up in the trace.
__attribute__((noinline)) std::string TraceCrashSecond() {
  std::string t = TraceCrashThird();
  return t;
}
__attribute__((noinline)) std::string TraceCrashFirst() {
  std::string t = TraceCrashSecond();
  return t;
}
__attribute__((noinline)) std::size_t TraceDeepCrash(int depth) {
  if (depth == 0) return NewInternalError(NewError("deep"))->StackTrace().size();
  volatile int frame = depth;  // read after the call: no tail call
  std::size_t n = TraceDeepCrash(depth - 1);
  return frame == depth ? n : 0;
}

namespace {

using model::testing::CrashText;

TEST(InternalErrorTest, TextForms) {
  auto e = NewInternalError(NewError("boom"));
  EXPECT_NE(e->StackTrace(), "");
  // `rfind` with position 0 can match only at the very start, so 0 here means that the text begins
  // with this prefix; the trace after it varies.
  EXPECT_EQ(e->Text().rfind("Internal error: boom:\nStacktrace: ", 0), 0u);
  e->EraseStackTrace();
  EXPECT_EQ(e->Text(), "Internal error: boom");

  auto withData = NewInternalError(NewError("boom"), std::string("x"));
  withData->EraseStackTrace();
  EXPECT_EQ(withData->Text(), "Internal error: boom:\n\"x\"");
}

TEST(InternalErrorTest, RecoverPanicCarriesCrashValue) {
  // The lambda needs no return statement, as `PanicWith` never returns. `RecoverPanics` catches
  // the throw, takes "x" out of it and wraps it with `ErrRecoverPanic`.
  Error e = RecoverPanics([]() -> Error { PanicWith("x"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Text().rfind("Internal error: recovered panic:\n\"x\"\nStacktrace: ", 0), 0u);
  EXPECT_TRUE(ContainsError(e, ErrRecoverPanic));
}

TEST(CompoundErrorTest, TextForms) {
  auto a = NewError("a");
  auto b = NewError("b");
  // Empty data prints as "nil" once there is a child, whereas without a child the "with" part is
  // left out altogether.
  EXPECT_EQ(NewCompoundError(a, {}, b)->Text(), "Compound error: a with nil\n\tb");
  EXPECT_EQ(NewCompoundError(a, {}, nullptr)->Text(), "Compound error: a");
  EXPECT_EQ(NewCompoundErrorIfNecessary(nullptr, b), b);
  EXPECT_EQ(NewCompoundErrorIfNecessary(a, nullptr), a);
  EXPECT_THROW(NewCompoundErrorIfNecessary(nullptr, nullptr), Panic);
  EXPECT_THROW(NewCompoundError(nullptr, {}, b), Panic);
}

TEST(ContainsErrorTest, LooksThroughAllWrappers) {
  auto target = NewError("target");
  Error nested = NewInternalError(NewCompoundError(NewError("outer"), {}, NewInternalError(target)));
  EXPECT_TRUE(ContainsError(nested, target));
  EXPECT_FALSE(ContainsError(nested, NewError("other")));
  // Two separate objects with the same text count as the same error, while a null search finds
  // nothing, not even in null.
  EXPECT_TRUE(ContainsError(NewError("same"), NewError("same")));
  EXPECT_FALSE(ContainsError(nullptr, nullptr));
  EXPECT_FALSE(ContainsError(target, nullptr));
  EXPECT_EQ(ConvertErrorsToError({})->Text(), "");
  EXPECT_EQ(ConvertErrorsToError({NewError("a"), NewError("b")})->Text(), "a\nb");
}

TEST(ContainsErrorTest, AProblemIsFoundByItsErrorAndByAnEqualProblem) {
  auto target = NewError("target");
  Error problem = NewProblemWithErrorSeverity(target, reflect::Any(std::string("data")));
  EXPECT_TRUE(ContainsError(problem, target));
  EXPECT_FALSE(ContainsError(problem, NewError("other")));
  // Problems of a message compare by their whole text, severity included.
  auto message = [](const std::string& text) {
    auto p = std::make_shared<Problem>();
    p->Message = text;
    p->Severity = ProblemSeverityError;
    return p;
  };
  EXPECT_TRUE(ContainsError(message("m"), message("m")));
  EXPECT_FALSE(ContainsError(message("m"), message("n")));
  // The search text "m" lacks the severity prefix of "(error) m", so this match comes from
  // `Problem::Contains` comparing the bare message.
  EXPECT_TRUE(ContainsError(message("m"), NewError("m")));
}

TEST(InternalErrorTest, RecoverPanicOfText) {
  auto e = NewRecoverPanic(std::string("x"));
  auto* internal = dynamic_cast<const InternalError*>(e.get());
  ASSERT_NE(internal, nullptr);
  EXPECT_EQ(internal->Err, ErrRecoverPanic);
  std::string trace = internal->StackTrace();
  EXPECT_NE(trace, "");
  EXPECT_EQ(e->Text(), "Internal error: recovered panic:\n\"x\"\nStacktrace: " + trace);
}

TEST(InternalErrorTest, StackTracesNameTheProgramsFunctions) {
  std::string trace = TraceCrashFirst();
  std::size_t third = trace.find("kelvatrix::TraceCrashThird");
  std::size_t second = trace.find("kelvatrix::TraceCrashSecond");
  std::size_t first = trace.find("kelvatrix::TraceCrashFirst");
  // Only `first` needs its own check: a missing name gives `npos`, the largest value, which as
  // `third` or `second` would fail the comparisons below.
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_LT(third, second) << trace;
  EXPECT_LT(second, first) << trace;
}

TEST(InternalErrorTest, DeepStackTracesReachTheCut) {
  // The recursion leaves 6001 frames of this function, so about 11 bytes of text for each are
  // enough to fill the 65536 bytes at which the trace is cut.
  EXPECT_EQ(TraceDeepCrash(6000), 65536u);
}

TEST(CompoundErrorTest, TextFormsWithData) {
  auto a = NewError("a");
  auto b = NewError("b");
  EXPECT_EQ(NewCompoundError(a, std::string("d"), b)->Text(), "Compound error: a with \"d\"\n\tb");
  EXPECT_EQ(NewCompoundError(a, std::string("d"), nullptr)->Text(), "Compound error: a with \"d\"");
  auto both = NewCompoundErrorIfNecessary(a, b);
  EXPECT_EQ(both->Text(), "Compound error: a with nil\n\tb");
  EXPECT_EQ(CrashText([] { NewCompoundErrorIfNecessary(nullptr, nullptr); }), "All errors are nil");
  EXPECT_EQ(CrashText([] { NewCompoundError(nullptr, {}, NewError("b")); }),
            "Compound error should always have a current error");
}

TEST(ContainsErrorTest, ErasingTracesMakesTextsEqual) {
  auto first = NewCompoundError(NewInternalError(NewError("e")), {}, NewInternalError(NewError("f")));
  auto second = NewCompoundError(NewInternalError(NewError("e")), {}, NewInternalError(NewError("f")));
  // Both internal errors inside hold a trace of their own, so the call on the compound has to
  // reach the current error and the child.
  first->EraseStackTrace();
  second->EraseStackTrace();
  EXPECT_EQ(first->Text(), "Compound error: Internal error: e with nil\n\tInternal error: f");
  EXPECT_EQ(first->Text(), second->Text());
}

// Stands in for a finished process: `exited` false plays one ended by a signal, where the code
// takes no part in the text.
class FakeExit final : public ExitError {
 public:
  FakeExit(bool exited, int code) : exited_(exited), code_(code) {}
  bool Exited() const override { return exited_; }
  int ExitCode() const override { return code_; }
  std::string Text() const override { return exited_ ? "exit status " + std::to_string(code_) : "signal: killed"; }
  const reflect::Type* DynamicType() const override { return ErrorPointerType(PlainError::ReflectType()); }

 private:
  bool exited_;
  int code_;
};

TEST(ExitCodeErrorTest, LooksThroughCompoundAndInternal) {
  Error status1 = std::make_shared<FakeExit>(true, 1);
  EXPECT_TRUE(IsExitCodeError(status1));
  EXPECT_TRUE(IsExitCodeError(NewCompoundError(NewError("run"), {}, NewInternalError(status1))));
  // Neither a process that did not exit nor one that exited with 0 counts, and a plain error with
  // a matching text does not either.
  EXPECT_FALSE(IsExitCodeError(std::make_shared<FakeExit>(false, -1)));
  EXPECT_FALSE(IsExitCodeError(std::make_shared<FakeExit>(true, 0)));
  EXPECT_FALSE(IsExitCodeError(nullptr));
  EXPECT_FALSE(IsExitCodeError(NewError("exit status 1")));
}

}  // namespace
}  // namespace kelvatrix
