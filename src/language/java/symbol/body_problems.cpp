#include "language/java/symbol/body_problems.h"

#include <re2/re2.h>

#include "fmt/sprintf.h"
#include "language/java/ast/naming.h"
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

// What an internal error of a body says in the words of the other problems: its kind
// and its data as the problem lines print them, without the words "Internal error",
// the data's Go form or the trace; the severity tells a fault from a refusal.
std::string RefusalText(const InternalError& internal) {
  const auto* nested = dynamic_cast<const InternalError*>(internal.Err.get());
  std::string text = nested ? RefusalText(*nested) : internal.Err ? internal.Err->Text() : std::string("<nil>");
  if (!internal.Data.IsNil()) {
    // A tree whose text cannot be made, or a dump of several lines, is no words of the
    // user's: the kind alone says it.
    std::string data = fmt::Sprintf("%v", internal.Data);
    if (data.find("%!") == std::string::npos && data.find('\n') == std::string::npos &&
        data.find("0x") == std::string::npos && data.size() <= 200) {
      text += ": " + data;
    }
  }
  return text;
}

}  // namespace

Error ClearBodyProblem(const language::Context& ctx, const std::string& member, int64_t line, const Error& err) {
  const Problem* own = AsProblem(err);
  const bool bare = !own && err && dynamic_cast<const InternalError*>(err.get());
  if (!own && !bare) return err;
  const auto* internal = dynamic_cast<const InternalError*>(own ? own->Err.get() : err.get());
  std::string text;
  if (internal) {
    text = RefusalText(*internal);
  } else {
    text = own->MessageText();
    const std::size_t stack = text.find("Stacktrace:");
    if (stack == std::string::npos) return err;
    text.resize(stack);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\t' || text.back() == ' ')) text.pop_back();
    // The colon that led to a trace alone.
    if (text.ends_with(':')) text.pop_back();
  }
  auto p = own ? std::make_shared<Problem>(*own) : std::make_shared<Problem>();
  if (bare) p->Severity = ProblemSeverityForError(err);
  p->Err = nullptr;
  p->Message = member.empty() ? text : text + " (in " + member + ")";
  Locate(ctx, text, line, *p);
  return p;
}

Error PlaceFileProblem(const language::Context& ctx, const Error& err, int64_t line, int64_t column) {
  if (!err || !ctx.AnalyzeFile || !ctx.AnalyzeFile->File) return err;
  // An analysis problem too.
  const auto* own = dynamic_cast<const Problem*>(err.get());
  if (own && own->HasLocation()) return err;
  const auto* internal = dynamic_cast<const InternalError*>(own ? own->Err.get() : err.get());
  const std::string text = internal ? RefusalText(*internal) : own ? own->MessageText() : err->Text();
  if (int namedLine = 0, namedColumn = 0; ConstructPosition(text, namedLine, namedColumn)) {
    line = namedLine;
    column = namedColumn;
  }
  if (line <= 0) return err;
  // A copy: the problem may be shared, as the reason of a taint.
  auto placed = std::make_shared<model::AnalyzeProblem>(*model::AddFileOriginToError(*ctx.AnalyzeFile, err));
  const std::string& file = ctx.AnalyzeFile->File->Path;
  placed->File = file;
  placed->Location.Start = {file, line, column};
  placed->Location.End = placed->Location.Start;
  return placed;
}

std::string ReadableJavaType(const model::ast::Ref<model::ast::Type>& type) {
  namespace mast = model::ast;
  if (auto pointer = mast::As<mast::TypePointer>(type)) return ReadableJavaType(pointer->Type);
  if (auto primitive = mast::As<mast::TypePrimitive>(type)) {
    const std::string& kind = primitive->Kind;
    if (kind == "string") return "java.lang.String";
    if (kind == "bool") return "boolean";
    if (kind == "int") {
      switch (primitive->Size) {
        case 8: return "byte";
        case 16: return "short";
        case 64: return "long";
        default: return "int";
      }
    }
    if (kind == "float") return primitive->Size == 32 ? "float" : "double";
    return kind;
  }
  if (auto array = mast::As<mast::TypeArray>(type)) return ReadableJavaType(array->Type) + "[]";
  if (auto named = mast::As<mast::TypeNamed>(type)) return language::java::ast::ReadableSymbolName(named->TypeName());
  return "?";
}

}  // namespace kelvatrix::language::java::symbol
