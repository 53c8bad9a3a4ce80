#include "language/java/symbol/body_problems.h"

#include <re2/re2.h>

#include "model/analysis.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

Error ClearBodyProblem(const language::Context& ctx, const std::string& member, int64_t line, const Error& err) {
  const Problem* own = AsProblem(err);
  if (!own) return err;
  std::string text = own->MessageText();
  const std::size_t stack = text.find("Stacktrace:");
  if (stack == std::string::npos) return err;
  text.resize(stack);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\t' || text.back() == ' ')) text.pop_back();
  auto p = std::make_shared<Problem>(*own);
  p->Err = nullptr;
  p->Message = member.empty() ? text : text + " (in " + member + ")";
  if (own->HasLocation()) return p;
  // The construct's own position, as the translator names nodes ("BinaryExpr at 9:18").
  static const RE2 at(R"(\b[A-Z][A-Za-z]* at (\d+):(\d+))");
  int constructLine = 0, constructColumn = 0;
  const bool named = RE2::PartialMatch(text, at, &constructLine, &constructColumn);
  const int64_t where = named ? constructLine : line;
  if (where <= 0) return p;
  const std::string file = ctx.AnalyzeFile && ctx.AnalyzeFile->File ? ctx.AnalyzeFile->File->Path : std::string();
  p->File = file;
  p->Location.Start = {file, where, named ? constructColumn : 0};
  p->Location.End = p->Location.Start;
  return p;
}

}  // namespace kelvatrix::language::java::symbol
