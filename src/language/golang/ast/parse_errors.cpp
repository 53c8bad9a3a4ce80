/*
 * Converts source errors into problems and classifies them by fixed phrases in their text.
 * ConvertGoErrorToProblems first folds the encoding errors of each file into one, then converts
 * the remaining errors one by one in their order.
 */
#include "language/golang/ast/parse_errors.h"

#include <set>

#include "model/analysis.h"

namespace kelvatrix::language::golang::ast {

namespace {

// What Go's scanner says at each byte of a file in another encoding (Latin-1).
bool isEncodingError(const SourceError& e) {
  // The second message is matched by its start because Go's scanner prints the character itself
  // after the code point.
  return e.Kind == "syntax" && (e.Msg == "illegal UTF-8 encoding" || e.Msg.starts_with("illegal character U+FFFD"));
}

}  // namespace

std::vector<SourceError> OneEncodingErrorPerFile(const std::vector<SourceError>& errs) {
  std::vector<SourceError> out;
  std::set<std::string> seen;
  for (const auto& e : errs) {
    if (!isEncodingError(e)) {
      out.push_back(e);
      continue;
    }
    // Only the first encoding error of a file passes, in its original place among the others.
    // Errors without a position share the empty key, so one of them remains in all.
    if (!seen.insert(e.Pos ? e.Pos->Filename : std::string()).second) continue;
    SourceError first = e;
    first.Msg = "the file is not valid UTF-8, as Go source must be (convert it, for example with iconv -f latin1 -t utf-8)";
    // Text repeats the message behind the position, so it has to change together with Msg.
    first.Text = (e.Pos ? e.Pos->String() + ": " : std::string()) + first.Msg;
    out.push_back(std::move(first));
  }
  return out;
}

std::shared_ptr<Problem> NewSourceCodeProblem(std::string file) {
  auto p = std::make_shared<Problem>();
  p->Severity = ProblemSeverityError;
  p->Category = ProblemCategorySourceCode;
  p->File = std::move(file);
  return p;
}

model::ast::location::FileRange RangeAt(const std::optional<Position>& pos) {
  if (!pos) return {};
  model::ast::location::FileLocation at{pos->Filename, pos->Line, pos->Column};
  return {at, at};
}

Error ConvertGoErrorToProblem(const SourceError& err) {
  // Errors of other kinds keep their full text and get no file, location or severity.
  if (err.Kind != "syntax" && err.Kind != "type") return NewError(err.Text);
  auto p = std::make_shared<model::AnalyzeProblem>();
  if (err.Kind == "syntax") {
    // A syntax error travels in Err and a type error in Message, so a reader of just one field
    // misses the other kind.
    p->Err = NewError(err.Msg);
  } else {
    p->Message = err.Msg;
  }
  p->Severity = ProblemSeverityError;
  p->Category = ProblemCategorySourceCode;
  if (err.Pos) p->File = err.Pos->Filename;
  p->Location = RangeAt(err.Pos);
  return p;
}

std::vector<Error> ConvertGoErrorToProblems(const std::vector<SourceError>& errs) {
  std::vector<Error> out;
  // Folding can only shorten the list, so the input size is an upper bound.
  out.reserve(errs.size());
  for (const auto& e : OneEncodingErrorPerFile(errs)) out.push_back(ConvertGoErrorToProblem(e));
  return out;
}

bool IsUnknownImport(std::string_view text) { return text.find("could not import") != std::string_view::npos; }

// Failed imports are included here, so a caller that still wants them must ask IsUnknownImport
// about the ignored errors.
bool IgnoreError(std::string_view text) {
  return text.find("couldn't load packages due to errors") != std::string_view::npos || IsUnknownImport(text);
}

}  // namespace kelvatrix::language::golang::ast
