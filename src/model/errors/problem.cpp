/*
 * Builds, prints, compares and classifies findings. The factories wrap an error and its data in an
 * internal error stored in `Err`, leaving `Message` empty; a problem may instead carry a bare
 * `Message`, and `MessageText` picks between the two. The predicates take a plain `Error` and ask
 * `AsProblem` whether it is a problem at all. `ProblemSeverityForError` goes the other way: it
 * walks the wrappers inside an error to choose the severity for a new problem.
 */
#include "model/errors/problem.h"

#include <typeinfo>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "pretty/pretty.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix {

namespace {
int CompareText(const std::string& a, const std::string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The text must not crash for a severity outside the table: the number stands in.
std::string SeverityText(ProblemSeverity s) {
  if (s >= ProblemSeverityInternal && s <= ProblemSeverityUnsupported) return String(s);
  return std::to_string(static_cast<Int>(s));
}

std::shared_ptr<Problem> NewErrorSeverityProblem(Error err, reflect::Any data, const ProblemCategory& category) {
  auto p = std::make_shared<Problem>();
  p->Err = NewInternalError(std::move(err), std::move(data));
  p->Severity = ProblemSeverityError;
  p->Category = category;
  return p;
}

// These are compared with the whole `Message`, so a text that merely contains one of them does not
// count.
constexpr std::string_view kCriticalRuntimeExceptions[] = {
    RuntimeExceptionDivideByZero,         RuntimeExceptionGlobalBufferOverflow, RuntimeExceptionHeapBufferOverflow,
    RuntimeExceptionLengthOutOfRange,     RuntimeExceptionIndexOutOfRange,      RuntimeExceptionMemoryOutOfBound,
    RuntimeExceptionNilDereference,       RuntimeExceptionSegmentationFault,    RuntimeExceptionStackBufferOverflow,
    RuntimeExceptionStackBufferUnderflow, RuntimeExceptionUseAfterFree,
};
}  // namespace

const Problem EmptyProblem;

std::string Problem::MessageText() const { return Err ? Err->Text() : Message; }

std::string Problem::Text() const {
  // For severity error, message "m" and no location this gives "(error) m".
  std::string out = "(" + SeverityText(Severity) + ") " + MessageText();
  if (HasLocation()) out += " at " + Location.Start.String();
  return out;
}

bool Problem::Contains(const Error& search) const {
  // With an `Err` the search goes down into it; the bare message is compared without the severity
  // prefix, so "m" matches a problem that prints as "(error) m".
  if (Err) return ContainsError(Err, search);
  return search && Message == search->Text();
}

void Problem::EraseStackTrace() const {
  if (Err && Err->HasEraseStackTrace()) Err->EraseStackTrace();
}

int Problem::Compare(const Problem* other) const { return CompareProblems(this, other); }

int CompareProblems(const Problem* p, const Problem* q) {
  if (p == nullptr || q == nullptr) return p == q ? 0 : (p == nullptr ? -1 : 1);
  // Severity goes by its numeric value; each later key counts only when all before it are equal.
  // Since `Message` is compared and not `MessageText`, two problems that differ just in `Err`
  // compare as 0.
  if (p->Severity != q->Severity) return p->Severity < q->Severity ? -1 : 1;
  if (int c = CompareText(p->File, q->File)) return c;
  if (int c = p->Location.Compare(q->Location)) return c;
  return CompareText(p->Message, q->Message);
}

std::string Problem::Fingerprint() const {
  std::string out = Location.String() + File;
  // An internal error is taken apart because its `Text` would add the stack trace, which differs
  // between two places that report the same failure.
  if (auto* internal = dynamic_cast<const InternalError*>(Err.get())) {
    out += internal->Err ? internal->Err->Text() : "<nil>";
    out += pretty::GoSource(internal->Data, false, true);
  } else if (Err) {
    out += Err->Text();
  } else {
    out += Message;
  }
  return out;
}

std::string Problem::StringGo(bool viaPointer) const {
  std::string out = viaPointer ? "&" : "";
  out += "modelerrors.Problem{\n";
  if (Err) out += "\tErr: " + pretty::GoSource(reflect::TypeOf<Error>(), &Err, true, true) + ",\n";
  if (!Message.empty()) {
    auto name = RuntimeExceptionMessageToVariableName(Message);
    out += "\tMessage: ";
    out += name.empty() ? strconv::Quote(Message) : "modelerrors." + std::string(name);
    out += ",\n";
  }
  // The qualified name is needed: inside this member, a plain `StringGo` would find the member
  // itself and not the function for severities.
  if (Severity != ProblemSeverityUnknown) out += "\tSeverity: modelerrors." + kelvatrix::StringGo(Severity) + ",\n";
  if (!Category.Empty()) out += "\tCategory: modelerrors." + Category.StringGo() + ",\n";
  if (!File.empty()) out += "\tFile: " + strconv::Quote(File) + ",\n";
  if (HasLocation()) {
    out += "\tLocation: " +
           pretty::GoSource(reflect::TypeOf<model::ast::location::FileRange>(), &Location, true, true) + ",\n";
  }
  out += "}";
  return out;
}

bool Problem::IsEmpty() const {
  // `Err` is compared as a pointer, so it counts as empty only when null.
  return Err == EmptyProblem.Err && Message == EmptyProblem.Message && Severity == EmptyProblem.Severity &&
         Category == EmptyProblem.Category && File == EmptyProblem.File && Location == EmptyProblem.Location;
}

const reflect::Type* Problem::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Problem>("model/errors", "Problem")
                                      .Field<&Problem::Err>("Err", {.omitEmpty = true})
                                      .Field<&Problem::Message>("Message")
                                      .Field<&Problem::Severity>("Severity", {.omitEmpty = true})
                                      .Field<&Problem::Category>("Category", {.omitEmpty = true})
                                      .Field<&Problem::File>("File", {.omitEmpty = true})
                                      .Field<&Problem::Location>("Location", {.omitEmpty = true})
                                      .StringGo([](const Problem& p, bool viaPointer) { return p.StringGo(viaPointer); })
                                      .String([](const Problem& p) { return p.Text(); })
                                      .Build();
  return t;
}

const reflect::Type* Problem::DynamicType() const { return ErrorPointerType(ReflectType()); }

const Problem* AsProblem(const Error& err) {
  // An exact type match, so a class derived from `Problem` gives null. The result points into the
  // object owned by `err` and must not outlive it.
  if (!err || typeid(*err) != typeid(Problem)) return nullptr;
  return static_cast<const Problem*>(err.get());
}

std::shared_ptr<Problem> NewProblemWithErrorSeverity(Error err, reflect::Any data) {
  return NewErrorSeverityProblem(std::move(err), std::move(data), ProblemCategoryNone);
}

std::shared_ptr<Problem> NewSourceCodeProblemWithErrorSeverity(Error err, reflect::Any data) {
  return NewErrorSeverityProblem(std::move(err), std::move(data), ProblemCategorySourceCode);
}

std::shared_ptr<Problem> NewUserProblemWithErrorSeverity(Error err, reflect::Any data) {
  return NewErrorSeverityProblem(std::move(err), std::move(data), ProblemCategoryUser);
}

bool IsFatalProblem(const Error& err) {
  auto* p = AsProblem(err);
  return p != nullptr && Fatal(p->Severity);
}

bool IsCriticalRuntimeException(const Error& err) {
  auto* p = AsProblem(err);
  if (p == nullptr) return false;
  // Only `Message` is looked at; a problem from the factories above keeps its text in `Err` and
  // does not match through it.
  for (auto text : kCriticalRuntimeExceptions) {
    if (p->Message == text) return true;
  }
  return false;
}

// No error is no problem at all, so it cannot be critical.
bool IsCriticalProblem(const Error& err) {
  if (!err) return false;
  return AsProblem(err) == nullptr || IsCriticalRuntimeException(err);
}

// An empty list, or one of nulls alone, has no critical problem.
bool HasCriticalProblem(const std::vector<Error>& errs) {
  for (const auto& e : errs) {
    if (IsCriticalProblem(e)) return true;
  }
  return false;
}

namespace {

// Bounds the recursion through nested errors; anything deeper counts as not saying "unsupported".
constexpr int kMaxSeverityDepth = 1000;

// Case matters: "unsupported node" matches, "Unsupported node" does not.
bool SaysUnsupported(std::string_view text) { return text.find("unsupported") != std::string_view::npos; }

// Whether the messages of an error and of the errors it wraps say "unsupported" (or a
// wrapped problem is of that severity). The
// data of internal and compound errors count only where they are texts: printed nodes
// hold the user's names, and stack traces the program's; printing either costs more
// than all the rest of a problem.
bool MessagesSayUnsupported(const Error& err, int depth) {
  if (!err || depth > kMaxSeverityDepth) return false;
  auto dataSays = [](const reflect::Any& data) {
    // `As` gives null for data of another type, which leaves that data unprinted.
    const auto* text = data.As<std::string>();
    return text != nullptr && SaysUnsupported(*text);
  };
  if (const auto* internal = dynamic_cast<const InternalError*>(err.get())) {
    return MessagesSayUnsupported(internal->Err, depth + 1) || dataSays(internal->Data);
  }
  if (const auto* compound = dynamic_cast<const CompoundError*>(err.get())) {
    return MessagesSayUnsupported(compound->Current, depth + 1) || dataSays(compound->Data) ||
           MessagesSayUnsupported(compound->Child, depth + 1);
  }
  if (const auto* joined = dynamic_cast<const JoinedError*>(err.get())) {
    for (const auto& e : joined->Errs) {
      if (MessagesSayUnsupported(e, depth + 1)) return true;
    }
    return false;
  }
  if (const auto* problem = dynamic_cast<const Problem*>(err.get())) {
    if (problem->Severity == ProblemSeverityUnsupported) return true;
    // Follows `Err` by recursion instead of reading its text, which could bring in printed data
    // and stack traces.
    return problem->Err ? MessagesSayUnsupported(problem->Err, depth + 1) : SaysUnsupported(problem->Message);
  }
  // Other kinds of error have no parts known here, so their whole text is searched.
  return SaysUnsupported(err->Text());
}

}  // namespace

ProblemSeverity ProblemSeverityForError(const Error& err) {
  // The leak check comes first so that it wins: a compound of `ErrScopeLeak` and "unsupported
  // node" is internal, although its messages would say otherwise. A null error is internal too.
  if (!err || ContainsError(err, ErrScopeLeak)) return ProblemSeverityInternal;
  return MessagesSayUnsupported(err, 0) ? ProblemSeverityUnsupported : ProblemSeverityInternal;
}

}  // namespace kelvatrix
