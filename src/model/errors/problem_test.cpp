/*
 * Pins down how problems, severities and categories behave when printed, compared, searched,
 * fingerprinted and classified. Hand-made problems come from P and At, and a test often changes
 * one field at a time on the same object, so the order of its statements matters. Problems made by
 * the factories carry an InternalError with a stack trace instead. Calls that must panic run
 * inside CrashText, whose result is compared with the expected panic text. Go source forms are
 * also passed to gofmt as a syntax check.
 */
#include "model/errors/problem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/crash_text_test_support.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "pretty/pretty.h"

namespace kelvatrix {
namespace {

using model::ast::location::FileLocation;
using model::ast::location::FileRange;

using model::testing::CrashText;

// Sets the fields directly rather than through a factory, so Err and Category keep their defaults
// and no stack trace is involved. Tests that need either assign it afterwards.
std::shared_ptr<Problem> P(ProblemSeverity s, std::string file, FileRange loc, std::string msg) {
  auto p = std::make_shared<Problem>();
  p->Severity = s;
  p->File = std::move(file);
  p->Location = std::move(loc);
  p->Message = std::move(msg);
  return p;
}

// The range is one column wide: At("a.go", 3, 7) runs from 3:7 to 3:8.
FileRange At(std::string file, int64_t line, int64_t column) {
  return {{file, line, column}, {file, line, column + 1}};
}

TEST(ProblemSeverityTest, TextsAndFatality) {
  EXPECT_EQ(String(ProblemSeverityCritical), "critical");
  EXPECT_EQ(StringGo(ProblemSeverityUnsupported), "ProblemSeverityUnsupported");
  EXPECT_TRUE(Fatal(ProblemSeverityUnknown));
  EXPECT_TRUE(Fatal(ProblemSeverityError));
  // Critical is 3 and Error is 2, so the test s <= ProblemSeverityError fails although the name
  // sounds graver.
  EXPECT_FALSE(Fatal(ProblemSeverityCritical));
  // 0 and 8 are the neighbours of the valid range 1 to 7, and -1 covers the negative side. 0 has
  // an enumerator and is fatal, yet it has no text.
  for (Int bad : {0LL, 8LL, -1LL}) {
    auto s = static_cast<ProblemSeverity>(bad);
    EXPECT_EQ(CrashText([&] { String(s); }), "Unknown problem severity");
    EXPECT_EQ(CrashText([&] { StringGo(s); }), "Unknown problem severity");
  }
}

TEST(ProblemCategoryTest, TextsAndUnknownCategories) {
  EXPECT_EQ(ProblemCategorySourceCode.String(), "source code");
  EXPECT_EQ(ProblemCategoryNone.String(), "");
  EXPECT_EQ(ProblemCategoryNone.StringGo(), "ProblemCategoryNone");
  EXPECT_EQ(ProblemCategoryAnalysisResultDynamic.StringGo(), "ProblemCategoryAnalysisResultDynamic");
  EXPECT_EQ(ProblemCategoryUser.StringGo(), "ProblemCategoryUser");
  // A category can be built from any text; an unknown one is noticed only when it is printed.
  ProblemCategory bad{"sauce code"};
  EXPECT_EQ(CrashText([&] { bad.String(); }), "unknown problem category");
  EXPECT_EQ(CrashText([&] { bad.StringGo(); }), "unknown problem category");
}

TEST(ProblemTest, Text) {
  auto p = P(ProblemSeverityWarning, "", {}, "x");
  EXPECT_EQ(p->Text(), "(warning) x");
  p->Location = At("a.go", 3, 7);
  EXPECT_EQ(p->Text(), "(warning) x at a.go:3:7");
  // Err takes the place of Message: "x" is still set but no longer appears.
  p->Err = NewError("from err");
  EXPECT_EQ(p->Text(), "(warning) from err at a.go:3:7");
  // Invalid severities must not crash the text.
  p->Severity = ProblemSeverityUnknown;
  EXPECT_EQ(p->Text(), "(0) from err at a.go:3:7");
  // Text falls back to the number for severities outside 1 to 7, whereas String would panic on the
  // same value. This keeps a half-filled problem printable.
  p->Severity = static_cast<ProblemSeverity>(42);
  EXPECT_EQ(p->Text(), "(42) from err at a.go:3:7");

  auto user = NewUserProblemWithErrorSeverity(ErrExactlyOneArgumentAllowed);
  EXPECT_EQ(user->Category, ProblemCategoryUser);
  // The factory wraps the catalogue error, so Err holds an InternalError and not
  // ErrExactlyOneArgumentAllowed itself.
  auto* internal = dynamic_cast<const InternalError*>(user->Err.get());
  // An assertion and not an expectation, because the next lines dereference the pointer.
  ASSERT_NE(internal, nullptr);
  EXPECT_NE(internal->StackTrace(), "");
  EXPECT_EQ(user->Text(), "(error) " + internal->Text());
  EXPECT_EQ(NewSourceCodeProblemWithErrorSeverity(ErrUnsupportedType)->Category, ProblemCategorySourceCode);
  EXPECT_EQ(NewProblemWithErrorSeverity(ErrUnsupportedType)->Category, ProblemCategoryNone);
}

TEST(ProblemTest, ContainsLooksThroughErrAndMessage) {
  // With no Err set, the message alone is what an error of the same text is matched against.
  auto p = P(ProblemSeverityError, "", {}, "divide by zero");
  EXPECT_TRUE(ContainsError(p, NewError("divide by zero")));
  EXPECT_FALSE(ContainsError(p, ErrUnexpectedNil));
  // The search has to pass through the problem, the internal error and the compound error before
  // it reaches ErrUnexpectedNil. Line by line the test then adds one more compound error around
  // the problem.
  p->Err = NewInternalError(NewCompoundError(NewError("outer"), {}, ErrUnexpectedNil));
  EXPECT_TRUE(ContainsError(p, ErrUnexpectedNil));
  EXPECT_TRUE(ContainsError(NewCompoundError(NewError("a"), {}, p), ErrUnexpectedNil));
  // Problems and compound errors still match one of their kind with the same text.
  auto same = P(ProblemSeverityError, "", {}, "divide by zero");
  // Sharing the Err gives both problems the same text while they remain different objects, so a
  // match cannot come from comparing the problem pointers.
  same->Err = p->Err;
  EXPECT_TRUE(ContainsError(p, same));
  EXPECT_TRUE(ContainsError(NewCompoundError(NewError("a"), {}, nullptr), NewCompoundError(NewError("a"), {}, nullptr)));
}

TEST(ProblemTest, CompareIsATotalPreorder) {
  // The file and message of this problem sort after those of the next one, so it can come first
  // only because severity is compared before them.
  auto a = P(ProblemSeverityInternal, "b.go", {}, "z");
  auto b = P(ProblemSeverityError, "a.go", {}, "a");
  // Differs from b only in having a location, and from d only in the message, so each neighbouring
  // pair isolates one step of the comparison.
  auto c = P(ProblemSeverityError, "a.go", At("a.go", 1, 1), "a");
  auto d = P(ProblemSeverityError, "a.go", At("a.go", 1, 1), "b");
  auto d2 = P(ProblemSeverityError, "a.go", At("a.go", 1, 1), "b");
  // Category and Err take no part in the order: d2 differs from d in both and still compares as 0.
  // That makes the order a preorder, where a tie does not mean equality.
  d2->Category = ProblemCategoryProject;
  d2->Err = NewError("other");
  auto e = P(ProblemSeverityUnsupported, "", {}, "");

  // A null problem sorts before any other, and two nulls tie.
  EXPECT_EQ(CompareProblems(nullptr, a.get()), -1);
  EXPECT_EQ(CompareProblems(a.get(), nullptr), 1);
  EXPECT_EQ(CompareProblems(nullptr, nullptr), 0);
  EXPECT_EQ(d->Compare(d2.get()), 0);

  std::vector<Problem*> ordered{a.get(), b.get(), c.get(), d.get(), e.get()};
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    for (std::size_t j = 0; j < ordered.size(); ++j) {
      // The list is written in ascending order, so the expected sign follows from the indices.
      // Running over all 25 pairs covers both directions and each problem against itself.
      int want = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(CompareProblems(ordered[i], ordered[j]), want) << i << " " << j;
    }
  }

  // Sorting by the order reads the problems only.
  auto trace = NewProblemWithErrorSeverity(NewError("t"));
  std::string before = trace->Text();
  // Only the ends are checked after sorting. The first is the sole Internal problem and the last
  // the sole Unsupported one, while d and d2 tie and std::sort may leave them in either order.
  std::vector<const Problem*> shuffled{e.get(), trace.get(), d.get(), a.get(), c.get(), b.get(), d2.get()};
  std::sort(shuffled.begin(), shuffled.end(),
            [](const Problem* x, const Problem* y) { return CompareProblems(x, y) < 0; });
  EXPECT_EQ(shuffled.front(), a.get());
  EXPECT_EQ(shuffled.back(), e.get());
  EXPECT_EQ(trace->Text(), before);
}

TEST(ProblemTest, FingerprintIgnoresStackTraces) {
  auto p = NewProblemWithErrorSeverity(NewError("boom"), std::string("data"));
  p->File = "a.go";
  p->Location = At("a.go", 2, 3);
  std::string before = p->Fingerprint();
  // The parts are joined without separators: the range "a.go:2:3-a.go:2:4", the file "a.go", the
  // error "boom" and its data.
  EXPECT_EQ(before, "a.go:2:3-a.go:2:4a.goboomdata");
  // Removing the trace must not alter the fingerprint, or the same problem would be counted as
  // different depending on whether its trace was kept.
  p->EraseStackTrace();
  EXPECT_EQ(p->Fingerprint(), before);

  auto plain = P(ProblemSeverityError, "f", {}, "msg");
  // An empty range still contributes its "-", followed by the file and then the message.
  EXPECT_EQ(plain->Fingerprint(), "-fmsg");
  plain->Err = NewError("e");
  EXPECT_EQ(plain->Fingerprint(), "-fe");
}

TEST(ProblemTest, StringGo) {
  // A message equal to a known runtime exception text is printed as that constant. The unset
  // fields, including severity 0, are left out and so do not panic.
  auto p = P(ProblemSeverityUnknown, "", {}, "divide by zero");
  EXPECT_EQ(p->StringGo(false), "modelerrors.Problem{\n\tMessage: modelerrors.RuntimeExceptionDivideByZero,\n}");
  p->Message = "overflow of cast";
  EXPECT_EQ(p->StringGo(true), "&modelerrors.Problem{\n\tMessage: modelerrors.RuntimeExceptionOverflowCast,\n}");
  // One changed letter and a newline are enough to miss the constant, so the message becomes a
  // quoted literal with escapes.
  p->Message = "overflow of casT\n";
  p->Severity = ProblemSeverityWarning;
  p->Category = ProblemCategoryUnitTestGeneration;
  p->File = "dir/a \"b\".go";
  EXPECT_EQ(p->StringGo(false),
            "modelerrors.Problem{\n"
            "\tMessage: \"overflow of casT\\n\",\n"
            "\tSeverity: modelerrors.ProblemSeverityWarning,\n"
            "\tCategory: modelerrors.ProblemCategoryUnitTestGeneration,\n"
            "\tFile: \"dir/a \\\"b\\\".go\",\n"
            "}");
  p->Severity = static_cast<ProblemSeverity>(9);
  EXPECT_EQ(CrashText([&] { p->StringGo(false); }), "Unknown problem severity");
  // The severity is made valid again so that the next panic can come only from the category.
  p->Severity = ProblemSeverityInfo;
  p->Category = ProblemCategory{"nope"};
  EXPECT_EQ(CrashText([&] { p->StringGo(false); }), "unknown problem category");
}

// gofmt's verdict on the text as the value of a Go variable.
bool GofmtAccepts(const std::string& text, std::string* output) {
  std::string path = testing::TempDir() + "problem_go_text.go";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before gofmt opens it.
  std::ofstream(path) << "package p\n\nvar _ = " << text << "\n";
  FILE* p = popen(("gofmt -e " + path + " 2>&1").c_str(), "r");
  if (p == nullptr) return false;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
  return pclose(p) == 0;
}

TEST(ProblemTest, GoTextOfAFullProblem) {
  auto p = std::make_shared<Problem>();
  p->Err = NewError("boom");
  p->Message = "m";
  p->Severity = ProblemSeverityWarning;
  p->Category = ProblemCategorySourceCode;
  p->File = "a.go";
  p->Location = {{"a.go", 1, 2}, {"a.go", 3, 4}};
  // The printer takes an address that must match the described type, so the shared pointer is
  // first converted to a named Error.
  Error asError = p;
  std::string text = pretty::GoSource(reflect::TypeOf<Error>(), &asError, true, true);
  // The printer feeds the hook's text through its column aligner, which turns each
  // leading tab into four blanks, as Go's printer does.
  EXPECT_EQ(text,
            "&modelerrors.Problem{\n"
            "    Err: &errors.errorString{s:\"boom\"},\n"
            "    Message: \"m\",\n"
            "    Severity: modelerrors.ProblemSeverityWarning,\n"
            "    Category: modelerrors.ProblemCategorySourceCode,\n"
            "    File: \"a.go\",\n"
            "    Location: location.FileRange{\n"
            "    Start: location.FileLocation{File:\"a.go\", Line:1, Column:2},\n"
            "    End:   location.FileLocation{File:\"a.go\", Line:3, Column:4},\n"
            "},\n"
            "}");
  // Called directly, StringGo keeps its tabs. The 59 characters are the first line with 22 and the
  // second with 37, newlines included.
  EXPECT_EQ(p->StringGo(true).substr(0, 59), "&modelerrors.Problem{\n\tErr: &errors.errorString{s:\"boom\"},\n");
  std::string gofmt;
  EXPECT_TRUE(GofmtAccepts(text, &gofmt)) << gofmt;

  // With an internal error, a runtime exception message and a packed range inside.
  p->Err = NewInternalError(ErrUnexpectedNil, std::string("d"));
  p->Message = "index out of range";
  text = p->StringGo(true);
  EXPECT_NE(text.find("\tMessage: modelerrors.RuntimeExceptionIndexOutOfRange,\n"), std::string::npos) << text;
  gofmt.clear();
  EXPECT_TRUE(GofmtAccepts(text, &gofmt)) << text << gofmt;
}

TEST(ProblemTest, EmptyProblem) {
  EXPECT_TRUE(EmptyProblem.IsEmpty());
  Problem p;
  EXPECT_TRUE(p.IsEmpty());
  // A location with only an end line makes the problem non-empty, yet HasLocation stays false, so
  // the two predicates are not opposites.
  p.Location.End.Line = 1;
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_FALSE(p.HasLocation());
}

TEST(ProblemTest, Predicates) {
  // Both problems have the same severity, so the differing answers below depend on the message.
  auto nilDeref = P(ProblemSeverityCritical, "", {}, "nil dereference");
  auto overflow = P(ProblemSeverityCritical, "", {}, "overflow of addition");
  // An error that is not a problem counts as critical, but further down it is neither a critical
  // runtime exception nor fatal.
  EXPECT_TRUE(IsCriticalProblem(NewError("plain")));
  EXPECT_FALSE(IsCriticalProblem(overflow));
  EXPECT_TRUE(IsCriticalProblem(nilDeref));
  EXPECT_FALSE(IsCriticalProblem(nullptr));
  EXPECT_TRUE(IsCriticalRuntimeException(nilDeref));
  EXPECT_FALSE(IsCriticalRuntimeException(NewError("nil dereference")));
  EXPECT_FALSE(HasCriticalProblem({}));
  EXPECT_FALSE(HasCriticalProblem({overflow}));
  // One critical entry is enough, even behind one that is not.
  EXPECT_TRUE(HasCriticalProblem({overflow, nilDeref}));

  EXPECT_TRUE(IsFatalProblem(P(ProblemSeverityError, "", {}, "")));
  EXPECT_FALSE(IsFatalProblem(overflow));
  EXPECT_FALSE(IsFatalProblem(NewError("plain")));

  EXPECT_EQ(ProblemSeverityForError(ErrUnsupportedType), ProblemSeverityUnsupported);
  EXPECT_EQ(ProblemSeverityForError(ErrUnknownType), ProblemSeverityInternal);
  // An unsupported error at the head does not decide the result here; the wrapped ErrScopeLeak
  // leaves it internal. With the roles swapped, the "compound child" case below yields
  // unsupported.
  EXPECT_EQ(ProblemSeverityForError(NewCompoundError(ErrUnsupportedNode, {}, ErrScopeLeak)), ProblemSeverityInternal);
  // The capital letter shows that the search for the word is case-sensitive.
  EXPECT_EQ(ProblemSeverityForError(NewError("Unsupported")), ProblemSeverityInternal);
}

// Only messages count: a wrapped error's, a text given as data, a wrapped problem's
// severity; not what other data or a stack trace happen to hold.
TEST(ProblemTest, SeverityForErrorReadsMessagesOnly) {
  // The message avoids the word "unsupported", so only the severity can produce the expected
  // result.
  auto unsupportedProblem = P(ProblemSeverityUnsupported, "", {}, "no translation");
  struct Case {
    const char* name;
    Error err;
    ProblemSeverity want;
  };
  // Cases come in contrasting pairs: a plain string given as data counts, while the same word
  // inside a vector of strings does not.
  const Case cases[] = {
      {"wrapped message", NewInternalError(ErrUnsupportedType, reflect::Any(1)), ProblemSeverityUnsupported},
      {"text data", NewInternalError(ErrUnknownType, reflect::Any(std::string("an unsupported form"))),
       ProblemSeverityUnsupported},
      {"other data", NewInternalError(ErrUnknownType, reflect::Any(std::vector<std::string>{"unsupportedName"})),
       ProblemSeverityInternal},
      {"compound child", NewCompoundError(ErrUnknownType, reflect::Any(), ErrUnsupportedNode),
       ProblemSeverityUnsupported},
      {"compound data", NewCompoundError(ErrUnknownType, reflect::Any(std::vector<int>{1}), ErrUnknownField),
       ProblemSeverityInternal},
      {"problem severity", NewInternalError(unsupportedProblem, reflect::Any()), ProblemSeverityUnsupported},
      {"problem message", P(ProblemSeverityError, "", {}, "unsupported call"), ProblemSeverityUnsupported},
  };
  // All cases share this one expectation, so the name is printed to tell which of them failed.
  for (const auto& c : cases) EXPECT_EQ(ProblemSeverityForError(c.err), c.want) << c.name;
}

TEST(ProblemTest, Descriptor) {
  auto* t = reflect::TypeOf<Problem>();
  EXPECT_EQ(t->FullName(), "model/errors.Problem");
  ASSERT_EQ(t->Fields().size(), 6u);
  // Message is the one field without omitEmpty, which is why it shows up in the shortest Go texts
  // above.
  for (const auto& f : t->Fields()) EXPECT_EQ(f.tags.omitEmpty, f.name != "Message") << f.name;
  EXPECT_EQ(reflect::TypeOf<ProblemSeverity>()->kind, reflect::Kind::Int);
  auto* c = reflect::TypeOf<ProblemCategory>();
  EXPECT_EQ(c->kind, reflect::Kind::String);
  EXPECT_EQ(c->GetString(&ProblemCategoryProject), "project");
  Problem p;
  p.Message = "m";
  // Calls the hook through the descriptor, as a printer would, and expects the pointer form with
  // "&" for true.
  EXPECT_EQ(t->hooks.stringGo(&p, true), "&modelerrors.Problem{\n\tMessage: \"m\",\n}");
}

}  // namespace
}  // namespace kelvatrix
