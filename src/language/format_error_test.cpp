/*
 * Checks how errors and problems become text: the form FormatError gives, which may span lines,
 * the one-line form of FormatErrorLine, the form built from loose parameters, and the reading of
 * an exception literal back out of a problem's message. Many cases build a problem with NewProblem
 * and send it through Format, which also expects the formatting itself to succeed. ShoutingAdapter
 * is the language adapter of the tests: upper case and dots in a result show that the adapter was
 * asked for the wording. The tests share no state, as each builds its own adapter and errors.
 */
#include "language/format_error.h"

#include <gtest/gtest.h>

#include "language/common/adapter.h"
#include "language/exception_from_problem.h"
#include "model/analysis.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::language {
namespace {

using model::ast::location::FileLocation;
using model::ast::location::FileRange;

// Writes symbol names with dots and words messages in upper case.
class ShoutingAdapter final : public common::Adapter {
 public:
  ShoutingAdapter() : common::Adapter("Shout", model::language::Language("shout"), ".sh") {}
  // Turns each slash into a dot, so "pkg/F" reads "pkg.F" in the analysis test below.
  std::string ReadableSymbolName(const std::string& name) override {
    std::string s = name;
    for (char& c : s) c = c == '/' ? '.' : c;
    return s;
  }
  ReadableProblemMessageResult ReadableProblemMessage(const Problem& problem) override {
    // This one message makes the wording itself fail, which AdapterFailuresFailTheFormatting
    // relies on.
    if (problem.Message == "fail") return {"", NewError("cannot word")};
    std::string s = problem.Message;
    // std::toupper is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 0x7f, hence the cast.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {s, nullptr};
  }
};

// Builds a problem whose range starts and ends at the same point; line and column both 0 mean that
// it has no location.
std::shared_ptr<Problem> NewProblem(std::string file, int64_t line, int64_t column, ProblemSeverity severity,
                                    std::string message) {
  auto p = std::make_shared<Problem>();
  p->File = file;
  p->Location = FileRange{FileLocation{file, line, column}, FileLocation{file, line, column}};
  // Replaces the range set above, which would still carry the file name, by an empty one.
  if (line == 0 && column == 0) p->Location = FileRange{};
  p->Severity = severity;
  p->Message = std::move(message);
  return p;
}

// Debug information is hidden unless a caller passes false. A formatting error is recorded with
// EXPECT, because ASSERT cannot be used in a function that returns a value.
std::string Format(Adapter* adapter, const Error& err, bool hide = true) {
  auto r = FormatError(adapter, err, hide);
  EXPECT_FALSE(r.Err);
  return r.Text;
}

// The rows show which parts fall away. Without a file the position 3:7 is dropped too, an unknown
// severity leaves out its word and colon, and a plain error keeps its own wording even when an
// adapter is given.
TEST(FormatError, PrintsWhereHowSevereAndWhat) {
  ShoutingAdapter shout;
  // In the last row the bytes e3 80 are only the start of U+3000, which is e3 80 80. Trimming has
  // to remove whole space characters, so this cut-off rest stays in the text.
  struct Case {
    const char* name;
    Adapter* adapter;
    Error err;
    std::string want;
  } cases[] = {
      {"full", nullptr, NewProblem("a.go", 3, 7, ProblemSeverityWarning, "  x \n"), "a.go:3:7: warning: x"},
      {"no location", nullptr, NewProblem("a.go", 0, 0, ProblemSeverityWarning, "x"), "a.go: warning: x"},
      {"no file", nullptr, NewProblem("", 3, 7, ProblemSeverityWarning, "something"), "warning: something"},
      {"message alone", nullptr, NewProblem("", 0, 0, ProblemSeverityUnknown, "a message alone"), "a message alone"},
      {"adapter words", &shout, NewProblem("b.sh", 1, 2, ProblemSeverityInfo, "quiet"), "b.sh:1:2: info: QUIET"},
      {"plain error", &shout, NewError("plain text"), "plain text"},
      {"continuation lines", nullptr, NewProblem("", 0, 0, ProblemSeverityNotice, "a\nb\n"), "notice: a\n\tb"},
      // Go's strings.TrimSpace, as tests/golden/conversions prints it.
      {"unicode space", nullptr, NewProblem("", 0, 0, ProblemSeverityUnknown, "\u3000\u0085x\u00a0 \u2028"), "x"},
      {"invalid utf-8 kept", nullptr, NewProblem("", 0, 0, ProblemSeverityUnknown, " \xc2x\xe3\x80 "), "\xc2x\xe3\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.adapter, c.err), c.want) << c.name;
}

TEST(FormatError, PrintsEachSeverityWord) {
  // The index is the numeric value of the severity, so the order of the words matters; the value 0
  // has an empty word.
  const char* words[] = {"", "internal error", "error", "critical", "warning", "notice", "info", "unsupported"};
  for (int s = 0; s <= 7; ++s) EXPECT_EQ(FormatSeverity(static_cast<ProblemSeverity>(s)), words[s]);
  try {
    // 8 is one past the last severity with a word. The call must throw a Panic, so the line after
    // it is reached only if nothing was thrown.
    FormatSeverity(static_cast<ProblemSeverity>(8));
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "Unknown problem severity");
  }
}

// A problem without a file of its own takes the path of its origin, and the function name, worded
// by the adapter, goes before the message. Only the start of the range is printed: 12:3, not 12:9.
TEST(FormatError, AnalysisProblemsTakeTheOriginFileAndSymbol) {
  ShoutingAdapter shout;
  auto ap = std::make_shared<model::AnalyzeProblem>();
  ap->Severity = ProblemSeverityError;
  ap->Message = "division by zero";
  ap->Location = FileRange{FileLocation{"", 12, 3}, FileLocation{"", 12, 9}};
  ap->Origin.File = std::make_shared<model::ProjectFile>();
  ap->Origin.File->Path = "src/a.go";
  ap->Origin.Symbol = std::make_shared<model::Symbol>();
  ap->Origin.Symbol->Function = model::ast::MakeNode<model::ast::Function>();
  ap->Origin.Symbol->Function->Name = "pkg/F";
  EXPECT_EQ(Format(&shout, ap), "src/a.go:12:3: error: pkg.F: DIVISION BY ZERO");

  // A file set on the problem itself wins over the path of the origin, while the symbol still
  // comes from the origin.
  ap->File = "own.go";
  EXPECT_EQ(Format(&shout, ap), "own.go:12:3: error: pkg.F: DIVISION BY ZERO");
}

TEST(FormatError, ProblemsWrappingErrorsTakeTheirParts) {
  // With neither message nor severity, the wrapper prints the kind and text of the error inside
  // it.
  auto wrapping = NewProblem("", 0, 0, ProblemSeverityUnknown, "");
  wrapping->Err = NewInternalError(NewError("boom"));
  EXPECT_EQ(Format(nullptr, wrapping), "internal error: boom");
  // A severity on the wrapper takes the place of the words "internal error" instead of standing
  // beside them.
  wrapping->Severity = ProblemSeverityWarning;
  EXPECT_EQ(Format(nullptr, wrapping), "warning: boom");

  // The file, position and severity of the inner problem win, so "out.go" does not appear at all.
  auto inner = NewProblem("in.go", 4, 5, ProblemSeverityCritical, "inner");
  auto outer = NewProblem("out.go", 0, 0, ProblemSeverityUnknown, "");
  outer->Err = inner;
  EXPECT_EQ(Format(nullptr, outer), "in.go:4:5: critical: inner");
}

TEST(FormatError, NestedErrorsWithHiddenDebugInformation) {
  // The second line of the message is indented by two tabs and the data by one, which keeps a
  // continued message apart from the data line.
  auto internal = NewInternalError(NewError("first\nsecond"), reflect::Any(std::string("the data")));
  EXPECT_EQ(Format(nullptr, internal), "internal error: first\n\t\tsecond\n\tdata: the data");

  // An internal error inside one says its kind and data, not its trace.
  auto nested = NewInternalError(NewInternalError(ErrUnknownIdentifier, reflect::Any(std::string("next"))),
                                 reflect::Any(std::string("the data")));
  EXPECT_EQ(Format(nullptr, nested), "internal error: unknown identifier: next\n\tdata: the data");

  auto compound = NewCompoundError(NewError("current"), reflect::Any(std::string("d")), NewError("child"));
  EXPECT_EQ(Format(nullptr, compound), "error: current\n\tdata: d\n\tchild error: child");

  // Constructed directly with a null current error and empty data, so the child is all that is
  // left and it starts the text without an indent.
  auto childOnly = std::make_shared<CompoundError>(nullptr, reflect::Any(), NewError("only the child"));
  EXPECT_EQ(Format(nullptr, childOnly), "child error: only the child");
}

// Passing false for hide gives a source dump. The checks look at its shape instead of the full
// text: it names the type, and nested lines are indented by tabs, not by four spaces.
TEST(FormatError, NestedErrorsAsSourceDumps) {
  auto compound = NewCompoundError(NewError("current"), reflect::Any(std::string("d")), nullptr);
  std::string text = Format(nullptr, compound, false);
  EXPECT_NE(text.find("CompoundError{"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n    "), std::string::npos) << text;
  EXPECT_NE(text.find("\n\t"), std::string::npos) << text;
  // The value holds a backslash followed by the letter n, two characters, and that pair must not
  // show up in the dump.
  EXPECT_EQ(formatAsGoCode(reflect::Any(std::string("a\\nb"))).find("\\n"), std::string::npos);
}

TEST(FormatError, AdapterFailuresFailTheFormatting) {
  ShoutingAdapter shout;
  auto r = FormatError(&shout, NewProblem("a.sh", 1, 1, ProblemSeverityError, "fail"), true);
  ASSERT_TRUE(r.Err);
  // The adapter's error must come back with its text unchanged, and no partly formatted text may
  // accompany it.
  EXPECT_EQ(r.Err->Text(), "cannot word");
  EXPECT_EQ(r.Text, "");
}

TEST(FormatErrorFromParameters, PrintsTheLocationOnlyWithAPath) {
  EXPECT_EQ(FormatErrorFromParameters(nullptr, "p.java", {2, 4}, ProblemSeverityUnknown, "", "cannot find symbol"),
            "p.java:2:4: cannot find symbol");
  // The position 2:4 is given here as well, but without a path it is left out.
  EXPECT_EQ(FormatErrorFromParameters(nullptr, "", {2, 4}, ProblemSeverityUnknown, "", "m"), "m");
}

TEST(ExceptionFromProblem, ReadsTheExceptionOfAMessage) {
  Problem plain;
  plain.Message = "plain text";
  auto none = ExceptionFromProblem(plain);
  EXPECT_FALSE(none.Literal || none.Type || none.Err);

  auto type = model::ast::MakeNode<model::ast::TypeReference>();
  type->Name = "java.lang/NullPointerException";
  auto literal = model::ast::MakeNode<model::ast::LiteralComposite>();
  literal->Type = type;
  // Checks the marshalling in passing, so that a broken fixture shows up here and not as an odd
  // result of ExceptionFromProblem.
  auto json = [](const model::ast::Ref<model::ast::Node>& n) {
    auto e = model::ast::MarshalNodeJSON(n.get());
    EXPECT_FALSE(e.err);
    return e.bytes;
  };
  // The composite literal alone is refused with ErrNotATypePointer; the same literal under the "&"
  // operator further down is accepted.
  Problem literalOnly;
  literalOnly.Message = json(literal);
  auto notPointer = ExceptionFromProblem(literalOnly);
  EXPECT_TRUE(ContainsError(notPointer.Err, ErrNotATypePointer)) << (notPointer.Err ? notPointer.Err->Text() : "");

  auto address = model::ast::MakeNode<model::ast::ExpressionUnary>();
  address->Operator = "&";
  address->X = literal;
  Problem exception;
  exception.Message = json(address);
  auto found = ExceptionFromProblem(exception);
  // The streamed text is evaluated only when the assertion fails, which is when Err is not null.
  ASSERT_FALSE(found.Err) << found.Err->Text();
  ASSERT_TRUE(found.Literal);
  EXPECT_EQ(found.Type->TypeName(), "java.lang/NullPointerException");

  // Unlike "plain text", which counts as an ordinary message without an exception, this text must
  // give an error.
  Problem broken;
  broken.Message = "{not json";
  EXPECT_TRUE(ExceptionFromProblem(broken).Err);
}


// The log's form: one line, the kinds of nested internal errors, data only where it is
// a short text, a dumped Go node by its name, and no trace, record or address.
TEST(FormatErrorLine, EachProblemIsOneLine) {
  // The data is a dump of Go syntax nodes. The expected line keeps just the kind of the declared
  // type, "an interface type" for the InterfaceType node, and mentions neither TypeSpec nor Ident.
  auto record = std::make_shared<Problem>();
  record->File = "a.go";
  record->Severity = ProblemSeverityUnsupported;
  record->Err = NewInternalError(NewError("unsupported type declaration"),
                                 std::string("     0  *ast.TypeSpec {\n     1  .  Name: *ast.Ident {\n"
                                             "     2  .  Type: *ast.InterfaceType {\n"));
  // Here the dump sits quoted inside the message, after a line break and a tab; the line form puts
  // "(a channel type)" in its place.
  auto nested = NewProblem("b.go", 4, 2, ProblemSeverityUnsupported,
                           "F at line 4: unsupported construct: Internal error: unknown type:\n\t\"     0  *ast.ChanType {\"");
  struct Case {
    const char* name;
    Error err;
    std::string want;
  };
  // Short text data such as "this" follows the message, while the list of numbers and the text
  // with a hexadecimal address are dropped. The name with the byte 0xff is quoted and escaped, so
  // the line stays valid UTF-8.
  const std::vector<Case> cases = {
      {"a Go dump as data", record, "a.go: unsupported: unsupported type declaration (an interface type)"},
      {"a Go dump in the message", nested,
       "b.go:4:2: unsupported: F at line 4: unsupported construct: Internal error: unknown type (a channel type)"},
      {"short text data", NewInternalError(ErrUnknownIdentifier, std::string("this")),
       "internal error: unknown identifier: this"},
      {"a record as data", NewInternalError(ErrMalformedData, reflect::Any(std::vector<Int>{1, 2})),
       "internal error: malformed data"},
      {"a name that is not UTF-8", NewInternalError(NewError("not UTF-8"), std::string("src/bad\xff.go")),
       "internal error: not UTF-8: \"src/bad\\xff.go\""},
      {"an address as data", NewInternalError(NewError("boom"), std::string("&{0 0x55895fb59970}")),
       "internal error: boom"},
  };
  for (const Case& c : cases) {
    // Names the row in failures of the checks below, which do not print it themselves.
    SCOPED_TRACE(c.name);
    auto r = FormatErrorLine(nullptr, c.err);
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(r.Text, c.want);
    EXPECT_EQ(r.Text.find('\n'), std::string::npos);
    EXPECT_EQ(r.Text.find("Stacktrace"), std::string::npos);
  }
}

}  // namespace
}  // namespace kelvatrix::language
