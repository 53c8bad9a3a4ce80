/*
 * Checks the diagnostics store through its published JSON and the two conversion functions through
 * tables. Helpers build problems with or without a file and a symbol, and an adapter that changes
 * each message shows whether the adapter was asked. The store tests follow the life of an entry:
 * added, cleared to an empty list, then forgotten.
 */
#include "cmd/kelvatrix-local/language-server/diagnostic.h"

#include <gtest/gtest.h>

#include "encoding/json.h"
#include "language/common/adapter.h"
#include "model/analysis.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {
namespace {

using model::ast::location::FileLocation;
using model::ast::location::FileRange;

// Puts "LOUD " before the message, so the expected JSON tells an adapter's text from the problem's
// own. With fails set it returns an error instead, which AddProblem has to pass on.
class LoudAdapter final : public language::common::Adapter {
 public:
  bool fails = false;
  LoudAdapter() : language::common::Adapter("Loud", model::language::Language("loud"), ".loud") {}
  language::ReadableProblemMessageResult ReadableProblemMessage(const Problem& problem) override {
    if (fails) return {"", NewError("no readable message")};
    return {"LOUD " + problem.MessageText(), nullptr};
  }
};

std::shared_ptr<model::ProjectFile> File(std::string path) {
  auto f = std::make_shared<model::ProjectFile>();
  f->Path = std::move(path);
  return f;
}

// The symbol and the problem share one file. An empty symbol name leaves the origin without a
// symbol, so the problem is filed under its file; a null file with no symbol leaves it nowhere to
// go.
std::shared_ptr<model::AnalyzeProblem> ProblemIn(std::string message, std::shared_ptr<model::ProjectFile> file,
                                                 std::string symbol = "", FileRange at = {},
                                                 ProblemSeverity severity = ProblemSeverityError) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Message = std::move(message);
  p->Severity = severity;
  p->Location = at;
  p->Origin.File = file;
  if (!symbol.empty()) {
    p->Origin.Symbol = std::make_shared<model::Symbol>();
    p->Origin.Symbol->File = file;
    auto fn = model::ast::MakeNode<model::ast::Function>();
    fn->Name = symbol;
    p->Origin.Symbol->Function = fn;
  }
  return p;
}

// The store's content as JSON; "{}" when it has none.
std::string Published(const diagnostics& store) {
  auto all = store.All();
  return all.empty() ? "{}" : encoding::JSONMarshal(all).bytes;
}

TEST(DiagnosticsTest, ConvertsRangesAndSeverities) {
  struct {
    FileRange at;
    std::string want;
  } ranges[] = {
      {{}, R"({"start":{"line":0,"character":0},"end":{"line":0,"character":0}})"},
      {{{"a.go", 3, 5}, {"a.go", 3, 9}}, R"({"start":{"line":2,"character":4},"end":{"line":2,"character":9}})"},
      {{{"a.go", 0, 0}, {"a.go", 0, 0}}, R"({"start":{"line":0,"character":0},"end":{"line":0,"character":0}})"},
      {{{"", 4, 0}, {"", 5, -1}}, R"({"start":{"line":3,"character":0},"end":{"line":4,"character":0}})"},
  };
  for (const auto& r : ranges) EXPECT_EQ(encoding::JSONMarshal(fileRangeToLSPRange(r.at)).bytes, r.want);

  struct {
    ProblemSeverity in;
    lsp::DiagnosticSeverity want;
  } severities[] = {
      {ProblemSeverityWarning, lsp::DiagnosticSeverity::SeverityWarning},
      {ProblemSeverityNotice, lsp::DiagnosticSeverity::SeverityHint},
      {ProblemSeverityInfo, lsp::DiagnosticSeverity::SeverityInformation},
      {ProblemSeverityCritical, lsp::DiagnosticSeverity::SeverityError},
      {ProblemSeverityUnsupported, lsp::DiagnosticSeverity::SeverityError},
      {ProblemSeverityInternal, lsp::DiagnosticSeverity::SeverityError},
      {ProblemSeverityUnknown, lsp::DiagnosticSeverity::SeverityError},
  };
  // Severities without a case of their own fall to the default and come out as errors. The input
  // is printed on failure because the loop would not otherwise tell which row broke.
  for (const auto& s : severities) EXPECT_EQ(problemSeverityToDiagnosticSeverity(s.in), s.want) << s.in;
}

TEST(DiagnosticsTest, KeepsProblemsPerFileAndSymbolUntilPublishedEmpty) {
  diagnostics store = newDiagnostics();
  EXPECT_EQ(Published(store), "{}");
  auto a = File("src/a.go");
  LoudAdapter adapter;
  ASSERT_EQ(store.AddProblem("/w/", &adapter, ProblemIn("in Add", a, "Add", {{"a.go", 3, 5}, {"a.go", 3, 9}},
                                                        ProblemSeverityWarning)),
            nullptr);
  ASSERT_EQ(store.AddProblem("/w/", nullptr, ProblemIn("file wide", a)), nullptr);
  // The workspace is given without its trailing slash this time, and the problem must still land
  // under the same key as the one before.
  ASSERT_EQ(store.AddProblem("/w", nullptr, ProblemIn("file wide", a)), nullptr);
  // The symbol's problem was added first but comes last, since All appends the symbol lists after
  // the file lists. The two identical file problems both stay, as the store does not merge
  // duplicates.
  EXPECT_EQ(Published(store),
            R"({"file:///w/src/a.go":[)"
            R"({"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},"severity":1,"code":"file wide","message":"file wide"},)"
            R"({"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},"severity":1,"code":"file wide","message":"file wide"},)"
            R"({"range":{"start":{"line":2,"character":4},"end":{"line":2,"character":9}},"severity":2,"code":"LOUD in Add","message":"LOUD in Add"}]})");

  // Clearing a name the store does not hold must neither add an entry nor touch the others, so one
  // URI remains.
  store.ClearFile("/w/src/other.go");
  store.ClearSymbol("Unknown");
  EXPECT_EQ(store.All().size(), 1u);
  store.ClearFile("/w/src/a.go");
  // Both the file's list and the list of Add are emptied by the one call, and the URI stays with
  // an empty array until RemoveEmpty.
  EXPECT_EQ(Published(store), R"({"file:///w/src/a.go":[]})");
  store.RemoveEmpty();
  EXPECT_EQ(Published(store), "{}");

  // Uses the symbol again after it was forgotten, so its list and its path both have to be created
  // anew. No file list exists now, and the URI comes from the symbol's entry alone.
  ASSERT_EQ(store.AddProblem("/w", nullptr, ProblemIn("again", a, "Add")), nullptr);
  store.ClearSymbol("Add");
  EXPECT_EQ(Published(store), R"({"file:///w/src/a.go":[]})");
  store.RemoveEmpty();
  EXPECT_EQ(Published(store), "{}");
}

TEST(DiagnosticsTest, StoresNothingForProblemsItCannotPlace) {
  diagnostics store = newDiagnostics();
  Error err = store.AddProblem("/w", nullptr, ProblemIn("nowhere", nullptr));
  // With neither a symbol nor a file in the origin, AddProblem reaches its last return.
  EXPECT_TRUE(ContainsError(err, ErrMissingFileOrigin));
  LoudAdapter failing;
  failing.fails = true;
  err = store.AddProblem("/w", &failing, ProblemIn("m", File("a.go")));
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "no readable message");
  // Neither failed call may leave an entry behind, not even an empty list, which would show up as
  // a URI.
  EXPECT_EQ(Published(store), "{}");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
