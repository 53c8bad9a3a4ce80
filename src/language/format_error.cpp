#include "language/format_error.h"

#include <cctype>
#include <map>

#include "bytesutil/lines.h"
#include "fmt/sprintf.h"
#include "mathutil/unicode_class.h"
#include "model/analysis.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "pretty/pretty.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language {

using model::ast::location::FileRange;
using model::ast::location::Location;
using model::ast::location::NoFileLocation;

namespace {

std::string Indent(std::string_view text) { return bytesutil::PrefixContinuationLinesWith(text, "\t"); }

// A value whose text cannot be made (a tree without its types) is printed as its
// record instead of as the failure of its text.
std::string DefaultText(const reflect::Any& value) {
  std::string text = fmt::Sprintf("%v", value);
  if (text.find("%!v(PANIC=") != std::string::npos) return formatAsGoCode(value);
  return text;
}

// Go's strings.TrimSpace: Unicode white space too (U+00A0, U+3000, ...); invalid
// UTF-8 is not space.
std::string TrimSpace(std::string_view s) {
  while (!s.empty()) {
    strconv::DecodedRune r = strconv::DecodeRune(s);
    if (r.rune == strconv::kRuneError || !mathutil::IsSpace(r.rune)) break;
    s.remove_prefix(r.width);
  }
  // The last rune: a suffix that decodes whole (white space never takes four bytes).
  for (std::size_t w = 1; w <= 3 && w <= s.size();) {
    strconv::DecodedRune r = strconv::DecodeRune(s.substr(s.size() - w));
    if (r.width == w && r.rune != strconv::kRuneError && mathutil::IsSpace(r.rune)) {
      s.remove_suffix(w);
      w = 1;
    } else if ((static_cast<unsigned char>(s[s.size() - w]) & 0xC0) == 0x80) {
      ++w;  // a continuation byte: the rune starts further back
    } else {
      break;
    }
  }
  return std::string(s);
}

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (true) {
    std::size_t j = s.find(from, i);
    if (j == std::string::npos) break;
    out.append(s, i, j - i);
    out.append(to);
    i = j + from.size();
  }
  out.append(s, i, std::string::npos);
  return out;
}

// The words of an internal error's kind: a nested internal error by its own kind and
// data, never by its trace.
std::string KindText(const Error& err) {
  const auto* nested = dynamic_cast<const InternalError*>(err.get());
  if (!nested) return err ? err->Text() : std::string();
  std::string m = KindText(nested->Err);
  if (!nested->Data.IsNil()) m += ": " + DefaultText(nested->Data);
  return m;
}

// A Go syntax node of a dump ("*ast.ChanType {") in the words of the language.
std::string GoNodeWords(std::string_view dump) {
  std::size_t at = dump.find("*ast.");
  if (at == std::string_view::npos) return "";
  std::size_t end = at + 5;
  while (end < dump.size() && (std::isalnum(static_cast<unsigned char>(dump[end])) != 0)) ++end;
  const std::string node(dump.substr(at + 5, end - at - 5));
  // A type declaration is named by the type it declares.
  if (node == "TypeSpec") {
    if (std::size_t type = dump.find("Type: *ast.", end); type != std::string_view::npos) {
      return GoNodeWords(dump.substr(type + 6));
    }
  }
  static const std::map<std::string, std::string> words{
      {"ArrayType", "an array or slice type"}, {"BranchStmt", "a break, continue, goto or fallthrough"},
      {"ChanType", "a channel type"},          {"DeferStmt", "a defer statement"},
      {"Ellipsis", "a variadic parameter"},    {"FuncLit", "a function literal"},
      {"FuncType", "a function type"},         {"GoStmt", "a go statement"},
      {"IndexListExpr", "a generic instantiation"}, {"InterfaceType", "an interface type"},
      {"LabeledStmt", "a labelled statement"}, {"MapType", "a map type"},
      {"SelectStmt", "a select statement"},    {"SendStmt", "a channel send"},
      {"StructType", "a struct type"},         {"TypeSpec", "a type declaration"},
      {"TypeSwitchStmt", "a type switch"},     {"UnaryExpr", "a unary expression"},
  };
  auto it = words.find(node);
  return it != words.end() ? it->second : node.empty() ? "" : "Go syntax " + node;
}

// The first line of a text, without the colon that announced the data dump below it;
// a dumped Go syntax node is named instead.
std::string FirstLine(std::string_view text) {
  const std::size_t newline = text.find('\n');
  std::string out = TrimSpace(text.substr(0, newline));
  while (!out.empty() && out.back() == ':') out = TrimSpace(std::string_view(out).substr(0, out.size() - 1));
  if (newline != std::string_view::npos) {
    if (std::string node = GoNodeWords(text.substr(newline)); !node.empty()) out += " (" + node + ")";
  }
  return out;
}

// Data that is already in the user's words: a short text (or list of texts) of one
// line. Trees, records, addresses and solver answers stay in the detailed log.
std::string ShortData(const reflect::Any& data) {
  std::string text;
  if (const auto* s = data.As<std::string>()) {
    text = *s;
  } else if (const auto* list = data.As<std::vector<std::string>>()) {
    for (const std::string& item : *list) text += (text.empty() ? "" : " ") + item;
  } else {
    return "";
  }
  constexpr std::size_t kMaxShortData = 160;
  if (text.size() > kMaxShortData || text.find('\n') != std::string::npos || text.find("0x") != std::string::npos ||
      text.find("  ") != std::string::npos) {
    return "";
  }
  // A name that is not UTF-8 (a file name) is shown quoted, its bytes escaped.
  if (!strconv::ValidString(text)) return strconv::Quote(text);
  return TrimSpace(text);
}

constexpr int kMaxBriefDepth = 32;

// What went wrong in one line: the kinds of nested internal errors with short data.
std::string BriefText(const Error& err, int depth) {
  if (!err || depth > kMaxBriefDepth) return "";
  if (const auto* ie = dynamic_cast<const InternalError*>(err.get())) {
    std::string m = BriefText(ie->Err, depth + 1);
    if (std::string d = ShortData(ie->Data); !d.empty()) {
      m += (m.empty() ? "" : ": ") + d;
    } else if (const auto* dump = ie->Data.As<std::string>()) {
      if (std::string node = GoNodeWords(*dump); !node.empty()) m += " (" + node + ")";
    }
    return m;
  }
  if (const auto* ce = dynamic_cast<const CompoundError*>(err.get())) return BriefText(ce->Current, depth + 1);
  if (const auto* problem = dynamic_cast<const Problem*>(err.get())) {
    if (problem->Message.empty()) return BriefText(problem->Err, depth + 1);
    return FirstLine(problem->Message);
  }
  return FirstLine(err->Text());
}

// The form of the message: in full (nested errors as labelled lines when `Hide`,
// else as a dump), or `Brief`, the first line with nested internal errors by kind.
struct MessageForm {
  bool Brief = false;
  bool Hide = false;
  // How deep a brief walk has gone: a cycle of problems ends in their text.
  int Depth = 0;

  MessageForm Inside() const { return {Brief, Hide, Depth + 1}; }
};

formatErrorRecursiveResult ErrorParameters(Adapter* adapter, const Error& err, const MessageForm& form);

// A problem's file, place and severity, and its message: its own, or that of the error
// it holds, whose file, place and (where the problem has none) severity then win. An
// analysis problem names its file and function.
formatErrorRecursiveResult ProblemParameters(Adapter* adapter, const Problem& problem, const MessageForm& form) {
  formatErrorParameters p;
  p.FilePath = problem.File;
  p.Location = problem.Location;
  p.Severity = problem.Severity;
  if (problem.Message.empty() && problem.Err) {
    auto inner = ErrorParameters(adapter, problem.Err, form.Inside());
    // A log line is written even where an inner message cannot be worded.
    if (inner.Err && !form.Brief) return {{}, inner.Err};
    if (!inner.Parameters.FilePath.empty()) p.FilePath = inner.Parameters.FilePath;
    if (!(inner.Parameters.Location.Start == NoFileLocation)) p.Location = inner.Parameters.Location;
    if (p.Severity == ProblemSeverityUnknown) p.Severity = inner.Parameters.Severity;
    p.Message = inner.Parameters.Message;
  } else {
    std::string message = problem.Message;
    if (adapter != nullptr) {
      auto m = adapter->ReadableProblemMessage(problem);
      if (m.Err) return {{}, m.Err};
      message = std::move(m.Message);
    }
    p.Message = form.Brief ? FirstLine(message) : std::move(message);
  }
  if (const auto* ap = dynamic_cast<const model::AnalyzeProblem*>(&problem)) {
    p.FilePath = ap->File;
    if (p.FilePath.empty() && ap->Origin.File) p.FilePath = ap->Origin.File->Path;
    if (ap->Origin.Symbol && ap->Origin.Symbol->Function) p.SymbolName = ap->Origin.Symbol->Function->Name;
  }
  return {p, nullptr};
}

formatErrorRecursiveResult ErrorParameters(Adapter* adapter, const Error& err, const MessageForm& form) {
  const auto* problem = dynamic_cast<const Problem*>(err.get());
  if (form.Brief) {
    if (problem && form.Depth <= kMaxBriefDepth) return ProblemParameters(adapter, *problem, form);
    formatErrorParameters p;
    if (dynamic_cast<const InternalError*>(err.get())) p.Severity = ProblemSeverityInternal;
    p.Message = BriefText(err, form.Depth);
    return {p, nullptr};
  }
  if (problem) return ProblemParameters(adapter, *problem, form);
  formatErrorParameters p;
  if (const auto* ce = dynamic_cast<const CompoundError*>(err.get())) {
    if (form.Hide) {
      std::string m;
      if (ce->Current) m += "error: " + Indent(ce->Current->Text());
      if (!ce->Data.IsNil()) m += "\ndata: " + Indent(DefaultText(ce->Data));
      if (ce->Child) m += "\nchild error: " + Indent(ce->Child->Text());
      p.Message = m;
    } else {
      p.Message = formatAsGoCode(reflect::Any(err));
    }
    return {p, nullptr};
  }
  if (const auto* ie = dynamic_cast<const InternalError*>(err.get())) {
    p.Severity = ProblemSeverityInternal;
    if (form.Hide) {
      std::string m = Indent(KindText(ie->Err));
      if (!ie->Data.IsNil()) m += "\ndata: " + Indent(DefaultText(ie->Data));
      p.Message = m;
    } else {
      p.Message = formatAsGoCode(reflect::Any(err));
    }
    return {p, nullptr};
  }
  p.Message = err ? err->Text() : std::string();
  return {p, nullptr};
}

}  // namespace

std::string FormatSeverity(ProblemSeverity severity) {
  switch (severity) {
    case ProblemSeverityUnknown: return "";
    case ProblemSeverityInternal: return "internal error";
    case ProblemSeverityError: return "error";
    case ProblemSeverityCritical: return "critical";
    case ProblemSeverityWarning: return "warning";
    case ProblemSeverityNotice: return "notice";
    case ProblemSeverityInfo: return "info";
    case ProblemSeverityUnsupported: return "unsupported";
  }
  PanicWith("Unknown problem severity");
}

formatErrorRecursiveResult formatErrorRecursive(Adapter* adapter, const Error& err, bool hide) {
  return ErrorParameters(adapter, err, {.Hide = hide});
}

FormatErrorResult FormatError(Adapter* adapter, const Error& err, bool hideInternalDebugInformation) {
  auto r = formatErrorRecursive(adapter, err, hideInternalDebugInformation);
  if (r.Err) return {{}, r.Err};
  const auto& p = r.Parameters;
  Location start{p.Location.Start.Line, p.Location.Start.Column};
  return {FormatErrorFromParameters(adapter, p.FilePath, start, p.Severity, p.SymbolName, p.Message), nullptr};
}

FormatErrorResult FormatErrorLine(Adapter* adapter, const Error& err) {
  auto r = ErrorParameters(adapter, err, {.Brief = true});
  if (r.Err) return {{}, r.Err};
  const auto& p = r.Parameters;
  Location start{p.Location.Start.Line, p.Location.Start.Column};
  std::string line = FormatErrorFromParameters(adapter, p.FilePath, start, p.Severity, p.SymbolName, p.Message);
  // A symbol name or message of several lines still gives one line.
  for (char& c : line) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  return {line, nullptr};
}

std::string FormatErrorFromParameters(Adapter* adapter, const std::string& filePath, const Location& start,
                                      ProblemSeverity severity, const std::string& symbolName,
                                      const std::string& message) {
  std::string out;
  if (!filePath.empty()) {
    out += filePath;
    if (start.Line != 0 || start.Column != 0) out += fmt::Sprintf(":%d:%d", start.Line, start.Column);
    out += ": ";
  }
  if (severity != ProblemSeverityUnknown) out += FormatSeverity(severity) + ": ";
  if (!symbolName.empty()) out += (adapter != nullptr ? adapter->ReadableSymbolName(symbolName) : symbolName) + ": ";
  out += TrimSpace(message);
  return Indent(out);
}

std::string formatAsGoCode(const reflect::Any& value) {
  std::string s = pretty::LazySprintf("%# v", value);
  s = ReplaceAll(std::move(s), "\\n", "\n");
  s = ReplaceAll(std::move(s), "\\t", "\t");
  while (true) {
    std::size_t before = s.size();
    s = ReplaceAll(std::move(s), "\n    ", "\n\t");
    s = ReplaceAll(std::move(s), "\t    ", "\t\t");
    if (s.size() == before) break;
  }
  return s;
}

}  // namespace kelvatrix::language
