#include "language/java/symbol/body_problems.h"

#include <re2/re2.h>

#include "model/analysis.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

namespace {

// The position of the construct a text names, as the translator names nodes
// ("BinaryExpr at 9:18"); false when it names none.
bool ConstructPosition(const std::string& text, int& line, int& column) {
  static const RE2 at(R"(\b[A-Z][A-Za-z]* at (\d+):(\d+))");
  return RE2::PartialMatch(text, at, &line, &column);
}

void Locate(const language::Context& ctx, const std::string& text, int64_t line, Problem& p) {
  int constructLine = 0, constructColumn = 0;
  const bool named = ConstructPosition(text, constructLine, constructColumn);
  const int64_t where = named ? constructLine : line;
  if (where <= 0) return;
  const std::string file = ctx.AnalyzeFile && ctx.AnalyzeFile->File ? ctx.AnalyzeFile->File->Path : std::string();
  p.File = file;
  p.Location.Start = {file, where, named ? constructColumn : 0};
  p.Location.End = p.Location.Start;
}

}  // namespace

Error ClearBodyProblem(const language::Context& ctx, const std::string& member, int64_t line, const Error& err) {
  const Problem* own = AsProblem(err);
  const bool bare = !own && err && dynamic_cast<const InternalError*>(err.get());
  if (!own && !bare) return err;
  std::string text = own ? own->MessageText() : err->Text();
  const std::size_t stack = text.find("Stacktrace:");
  if (own && stack == std::string::npos) return err;
  if (stack != std::string::npos) text.resize(stack);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\t' || text.back() == ' ')) text.pop_back();
  // The colon that led to a trace alone.
  if (stack != std::string::npos && text.ends_with(':')) text.pop_back();
  // A problem around an internal error says so once.
  static constexpr std::string_view kTwice = "Internal error: Internal error: ";
  if (text.starts_with(kTwice)) text.erase(0, kTwice.size() / 2);
  auto p = own ? std::make_shared<Problem>(*own) : std::make_shared<Problem>();
  if (bare) p->Severity = ProblemSeverityForError(err);
  p->Err = nullptr;
  p->Message = member.empty() ? text : text + " (in " + member + ")";
  Locate(ctx, text, line, *p);
  return p;
}

}  // namespace kelvatrix::language::java::symbol
