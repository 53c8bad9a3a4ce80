#include "model/analysis.h"

#include <algorithm>

#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::model {

namespace {

template <class T, class F>
int CompareField(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b, F field) {
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  int c = field(*a).compare(field(*b));
  return (c > 0) - (c < 0);
}

int CompareOrigins(const Origin& a, const Origin& b) {
  if (int c = CompareField(a.Fetch, b.Fetch, [](const ProjectFetch& f) -> const std::string& { return f.URL; }))
    return c;
  if (int c = CompareProject(a.Project.get(), b.Project.get())) return c;
  if (int c = CompareProjectFile(a.File.get(), b.File.get())) return c;
  return CompareSymbol(a.Symbol.get(), b.Symbol.get());
}

// Adds a tab after every line break, for a nested block.
std::string IndentFollowingLines(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += '\t';
  }
  return out;
}

template <class T>
std::shared_ptr<T> WithID(const std::shared_ptr<T>& p) {
  if (!p) return nullptr;
  auto r = std::make_shared<T>();
  r->ID = p->ID;
  return r;
}

}  // namespace

Origin AnalyzeFetch::Origin() const {
  model::Origin o;
  o.Fetch = Fetch;
  o.Project = Project;
  return o;
}

Origin AnalyzeFile::Origin() const {
  model::Origin o = AnalyzeFetch::Origin();
  o.File = File;
  return o;
}

Origin AnalyzeSymbol::Origin() const {
  model::Origin o = AnalyzeFile::Origin();
  o.Symbol = Symbol;
  return o;
}

Origin AnalyzeTest::Origin() const {
  model::Origin o = AnalyzeSymbol::Origin();
  o.Test = Test;
  return o;
}

std::pair<bool, Error> AnalyzeFile::InConfigurationFilter(const Filter* filter) const {
  return Filter::Match(filter, File ? File->Path : std::string(), nullptr);
}

std::pair<bool, Error> AnalyzeSymbol::InConfigurationFilter(const Filter* filter) const {
  return Filter::Match(filter, File ? File->Path : std::string(), Symbol.get());
}

std::shared_ptr<FilterArgument> AnalyzeSymbol::AsFilterArgument() const {
  auto a = std::make_shared<FilterArgument>();
  if (File) a->File = File->Path;
  if (Symbol && Symbol->Function) {
    a->Symbol = FilterSymbolName(Symbol->Function->Name);
    a->Range = std::make_shared<ast::location::Range>(Symbol->Function->EmbeddedCompactFileRange().Range());
  }
  return a;
}

bool AnalyzeTest::IsSkeleton() const { return !Test || Test->IsZeroValueTest(); }

bool Origin::IsValid() const { return Fetch || Project || File || Symbol || Test || TestResult; }

void Origin::MinimizeToIDs() {
  Fetch = WithID(Fetch);
  Project = WithID(Project);
  File = WithID(File);
  Symbol = WithID(Symbol);
  Test = WithID(Test);
  TestResult = WithID(TestResult);
}

int Origin::Compare(const model::Origin& other) const { return CompareOrigins(*this, other); }

void AnalyzeProblem::ConvertErrorToMessage() {
  if (!Err) return;
  Message = Err->Text();
  Err = nullptr;
}

int AnalyzeProblem::Compare(const AnalyzeProblem* a, const AnalyzeProblem* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareOrigins(a->Origin, b->Origin)) return c;
  return CompareProblems(a, b);
}

int AnalyzeProblem::CompareIgnoreOrigin(const AnalyzeProblem& other) const { return CompareProblems(this, &other); }

int AnalyzeProblem::CompareIgnoreOriginAndMessage(AnalyzeProblem& other) {
  std::string mine = std::move(Message), theirs = std::move(other.Message);
  Message.clear();
  other.Message.clear();
  int c = CompareProblems(this, &other);
  Message = std::move(mine);
  other.Message = std::move(theirs);
  return c;
}

std::pair<bool, Error> AnalyzeProblem::InConfigurationFilter(const Filter* filter) const {
  if (Origin.Project && Origin.File) return Filter::Match(filter, Origin.File->Path, nullptr);
  return {true, nullptr};
}

std::string AnalyzeProblem::StringGo() const {
  std::string s = "&model.AnalyzeProblem{\n";
  if (ID != 0) s += "\tID: " + std::to_string(ID) + ",\n";
  if (ProjectID != 0) s += "\tProjectID: " + std::to_string(ProjectID) + ",\n";
  if (!IsEmpty()) s += "\tProblem: " + IndentFollowingLines(Problem::StringGo(false)) + ",\n";
  bool hasFile = Origin.File && !Origin.File->Path.empty();
  if (hasFile || Origin.Symbol) {
    s += "\tOrigin: model.Origin{\n";
    if (hasFile) s += "\t\tFile: &model.ProjectFile{\n\t\t\tPath: " + strconv::Quote(Origin.File->Path) + ",\n\t\t},\n";
    if (Origin.Symbol) {
      std::string name = Origin.Symbol->Function ? Origin.Symbol->Function->Name : std::string();
      s += "\t\tSymbol: &model.Symbol{\n\t\t\tFunction: modelast.Function{\n\t\t\t\tName: " + strconv::Quote(name) +
           ",\n\t\t\t},\n\t\t},\n";
    }
    s += "\t},\n";
  }
  return s + "}";
}

const reflect::Type* AnalyzeProblem::ReflectType() {
  static const reflect::Type* t = [] {
    reflect::Type* r = reflect::RecordBuilder<AnalyzeProblem>("model", "AnalyzeProblem")
                           .Field<&AnalyzeProblem::ID>("ID")
                           .Field<&AnalyzeProblem::ProjectID>("ProjectID")
                           .Field<&AnalyzeProblem::Message>("Message")
                           .Field<&AnalyzeProblem::Severity>("Severity")
                           .Field<&AnalyzeProblem::File>("File")
                           .Build();
    r->hooks.stringGo = [](const void* v, bool) { return static_cast<const AnalyzeProblem*>(v)->StringGo(); };
    return r;
  }();
  return t;
}

const reflect::Type* AnalyzeProblem::DynamicType() const { return ReflectType(); }

void SortAnalyzeProblemByOrder(std::vector<std::shared_ptr<AnalyzeProblem>>& problems) {
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return AnalyzeProblem::Compare(a.get(), b.get()) < 0; });
}

namespace {

std::shared_ptr<AnalyzeProblem> FromProblem(const Problem& p, const Origin& origin) {
  auto ap = std::make_shared<AnalyzeProblem>();
  static_cast<Problem&>(*ap) = p;
  ap->Origin = origin;
  return ap;
}

std::shared_ptr<AnalyzeProblem> FromError(const Error& err, ProblemSeverity severity, const Origin& origin) {
  auto ap = std::make_shared<AnalyzeProblem>();
  ap->Err = err;
  ap->Severity = severity;
  ap->Origin = origin;
  return ap;
}

// Analysis problems are shared error values; the chain mutates its own problems.
std::shared_ptr<AnalyzeProblem> AsAnalyzeProblem(const Error& err) {
  auto* p = dynamic_cast<const AnalyzeProblem*>(err.get());
  if (p == nullptr) return nullptr;
  return std::const_pointer_cast<AnalyzeProblem>(std::static_pointer_cast<const AnalyzeProblem>(err));
}

}  // namespace

std::shared_ptr<AnalyzeProblem> AddOriginToError(const Origin& origin, const Error& err) {
  if (auto ap = AsAnalyzeProblem(err)) {
    if (!ap->Origin.IsValid()) ap->Origin = origin;
    return ap;
  }
  if (const Problem* p = AsProblem(err)) return FromProblem(*p, origin);
  return FromError(err, ProblemSeverityForError(err), origin);
}

std::shared_ptr<AnalyzeProblem> AddFileOriginToError(const AnalyzeFile& file, const Error& err) {
  Origin origin = file.Origin();
  if (auto ap = AsAnalyzeProblem(err)) {
    ap->Origin = origin;
    return ap;
  }
  if (const Problem* p = AsProblem(err)) return FromProblem(*p, origin);
  for (const Error& e : {ErrUnknownFunction, ErrUnknownIdentifier, ErrUnknownType, ErrAbstractMethodIsNotImplemented}) {
    if (ContainsError(err, e)) return FromError(err, ProblemSeverityError, origin);
  }
  return FromError(err, ProblemSeverityForError(err), origin);
}

}  // namespace kelvatrix::model
