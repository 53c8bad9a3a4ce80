/*
 * Turns the records of the analysis chain into origins and back, orders records and problems, and
 * wraps errors as problems that know their place. Each chain record adds its own reference to the
 * origin built by its base, and the origin's methods refill the chain step by step in the same
 * way. Errors come in through AddOriginToError or AddFileOriginToError, and problems are sorted by
 * origin before content. Records and origins hold shared pointers, so both see a change to the
 * same file or test. PrepareExit must follow Prepare on the same scope.
 */
#include "model/analysis.h"

#include <algorithm>

#include "model/ast/naming.h"
#include "model/errors/internal_error.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::model {

namespace {

// Orders two optional records by one string, an absent one first: null against present gives 0 - 1
// = -1, two nulls give 0. The string comparison may return any integer, so it is cut down to -1, 0
// or 1.
template <class T, class F>
int CompareField(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b, F field) {
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  int c = field(*a).compare(field(*b));
  return (c > 0) - (c < 0);
}

// The first difference decides, with the fetch before the project; FetchFields below takes them
// the other way round, so a list sorted by one is not in order for the other. Test and TestResult
// take no part.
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

// Makes a new record instead of clearing the old one, because other owners may still share it.
template <class T>
std::shared_ptr<T> WithID(const std::shared_ptr<T>& p) {
  if (!p) return nullptr;
  auto r = std::make_shared<T>();
  r->ID = p->ID;
  return r;
}

}  // namespace

Origin AnalyzeFetch::Origin() const {
  // Inside this class the plain name Origin means the method, so the type needs its namespace.
  model::Origin o;
  o.Fetch = Fetch;
  o.Project = Project;
  return o;
}

Origin AnalyzeFile::Origin() const {
  // The base is named because a plain Origin() would call this method again without end. These
  // methods are not virtual: an AnalyzeTest handled as an AnalyzeFile gives an origin with no
  // symbol and no test.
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

// Fills in what is present: without a function the argument gets no symbol and no range. The range
// tells apart functions that share a name in one file.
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

// Compare reads the URL and other content that is gone afterwards, so sort by origin before
// calling this.
void Origin::MinimizeToIDs() {
  Fetch = WithID(Fetch);
  Project = WithID(Project);
  File = WithID(File);
  Symbol = WithID(Symbol);
  Test = WithID(Test);
  TestResult = WithID(TestResult);
}

int Origin::Compare(const model::Origin& other) const { return CompareOrigins(*this, other); }

std::shared_ptr<AnalyzeProblem> NewAnalyzeProblem(Error err, const model::ast::location::FileRange& location) {
  auto problem = std::make_shared<AnalyzeProblem>();
  problem->Err = std::move(err);
  problem->Severity = ProblemSeverityWarning;
  problem->Location = location;
  return problem;
}

void AnalyzeProblem::ConvertErrorToMessage() {
  // Without an error the message is left alone, so a second call changes nothing.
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
  // CompareProblems reads the messages, so both are taken out for the call and put back after it.
  // This writes to both problems, so no other thread may use them meanwhile.
  std::string mine = std::move(Message), theirs = std::move(other.Message);
  Message.clear();
  other.Message.clear();
  int c = CompareProblems(this, &other);
  Message = std::move(mine);
  other.Message = std::move(theirs);
  return c;
}

std::pair<bool, Error> AnalyzeProblem::InConfigurationFilter(const Filter* filter) const {
  // Both references are needed before the filter is asked; a problem with a file but no project
  // passes. The filter sees the path alone, even when the origin has a symbol.
  if (Origin.Project && Origin.File) return Filter::Match(filter, Origin.File->Path, nullptr);
  return {true, nullptr};
}

// Zero IDs and an empty problem are left out. Of the origin it prints the file path and the
// function name; with neither a path nor a symbol the Origin block is dropped, even if a fetch or
// project is present.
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
  // Built once, on the first call; initialisation of a local static is thread-safe. Err and Origin
  // are not among the fields, so an encoder working from them gets the error's text only after
  // ConvertErrorToMessage.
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
  // Assigns just the Problem part, so ID and ProjectID stay 0 and the source problem is not
  // touched.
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
  // The check uses the error's real type. The returned pointer shares ownership with err, so other
  // holders of the error see edits made through it.
  auto* p = dynamic_cast<const AnalyzeProblem*>(err.get());
  if (p == nullptr) return nullptr;
  return std::const_pointer_cast<AnalyzeProblem>(std::static_pointer_cast<const AnalyzeProblem>(err));
}

}  // namespace

std::shared_ptr<AnalyzeProblem> AddOriginToError(const Origin& origin, const Error& err) {
  if (auto ap = AsAnalyzeProblem(err)) {
    // A place set earlier wins. The problem is changed in its own record and returned, not copied.
    if (!ap->Origin.IsValid()) ap->Origin = origin;
    return ap;
  }
  if (const Problem* p = AsProblem(err)) return FromProblem(*p, origin);
  return FromError(err, ProblemSeverityForError(err), origin);
}

std::shared_ptr<AnalyzeProblem> AddFileOriginToError(const AnalyzeFile& file, const Error& err) {
  Origin origin = file.Origin();
  if (auto ap = AsAnalyzeProblem(err)) {
    // Replaces whatever origin was there, symbol and test included, unlike AddOriginToError.
    ap->Origin = origin;
    return ap;
  }
  if (const Problem* p = AsProblem(err)) return FromProblem(*p, origin);
  // These four get ProblemSeverityError when err contains one of them; other errors take the
  // severity from ProblemSeverityForError. ErrUnknownType, for one, would otherwise come out as
  // internal.
  for (const Error& e : {ErrUnknownFunction, ErrUnknownIdentifier, ErrUnknownType, ErrAbstractMethodIsNotImplemented}) {
    if (ContainsError(err, e)) return FromError(err, ProblemSeverityError, origin);
  }
  return FromError(err, ProblemSeverityForError(err), origin);
}

model::AnalyzeFetch Origin::AnalyzeFetch() const {
  model::AnalyzeFetch f;
  f.Project = Project;
  f.Fetch = Fetch;
  return f;
}

model::AnalyzeProject Origin::AnalyzeProject() const {
  model::AnalyzeProject p;
  // Copies into the base part alone, so LanguageID keeps its default 0. The methods below repeat
  // this one level further down the chain.
  static_cast<model::AnalyzeFetch&>(p) = AnalyzeFetch();
  return p;
}

model::AnalyzeFile Origin::AnalyzeFile() const {
  model::AnalyzeFile f;
  static_cast<model::AnalyzeProject&>(f) = AnalyzeProject();
  f.File = File;
  return f;
}

model::AnalyzeSymbol Origin::AnalyzeSymbol() const {
  model::AnalyzeSymbol s;
  static_cast<model::AnalyzeFile&>(s) = AnalyzeFile();
  s.Symbol = Symbol;
  return s;
}

model::AnalyzeTest Origin::AnalyzeTest() const {
  model::AnalyzeTest t;
  static_cast<model::AnalyzeSymbol&>(t) = AnalyzeSymbol();
  t.Test = Test;
  return t;
}

model::AnalyzeTestResult Origin::AnalyzeTestResult() const {
  model::AnalyzeTestResult r;
  static_cast<model::AnalyzeTest&>(r) = AnalyzeTest();
  r.TestResult = TestResult;
  return r;
}

namespace {

template <class T>
int Absent(const T* a, const T* b) {
  return (a != nullptr) - (b != nullptr);
}

// Project first, then fetch. This helper and the next three take references and build on one
// another, so null records are dealt with once, in the public functions.
int FetchFields(const AnalyzeFetch& a, const AnalyzeFetch& b) {
  if (int c = CompareProject(a.Project.get(), b.Project.get())) return c;
  return CompareProjectFetch(a.Fetch.get(), b.Fetch.get());
}

int FileFields(const AnalyzeFile& a, const AnalyzeFile& b) {
  if (int c = FetchFields(a, b)) return c;
  return CompareProjectFile(a.File.get(), b.File.get());
}

int SymbolFields(const AnalyzeSymbol& a, const AnalyzeSymbol& b) {
  if (int c = FileFields(a, b)) return c;
  return CompareSymbol(a.Symbol.get(), b.Symbol.get());
}

int TestFields(const AnalyzeTest& a, const AnalyzeTest& b) {
  if (int c = SymbolFields(a, b)) return c;
  return CompareProjectTest(a.Test.get(), b.Test.get());
}

template <class T, class F>
void SortBy(std::vector<std::shared_ptr<T>>& v, F compare) {
  std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}

// Test data of a test and of its result, the first error returned.
template <class F>
Error ForEachData(ProjectTest& test, F f) {
  // An error in the test's own data ends the call, and the result's data is then not visited.
  if (Error err = f(test.Data)) return err;
  if (test.Result) return f(test.Result->Data);
  return nullptr;
}

}  // namespace

int CompareAnalyzeFetch(const AnalyzeFetch* a, const AnalyzeFetch* b) {
  if (!a || !b) return Absent(a, b);
  return FetchFields(*a, *b);
}

int CompareAnalyzeFile(const AnalyzeFile* a, const AnalyzeFile* b) {
  if (!a || !b) return Absent(a, b);
  return FileFields(*a, *b);
}

int CompareAnalyzeSymbol(const AnalyzeSymbol* a, const AnalyzeSymbol* b) {
  if (!a || !b) return Absent(a, b);
  return SymbolFields(*a, *b);
}

int CompareAnalyzeTest(const AnalyzeTest* a, const AnalyzeTest* b) {
  if (!a || !b) return Absent(a, b);
  return TestFields(*a, *b);
}

int CompareAnalyzeTestResult(const AnalyzeTestResult* a, const AnalyzeTestResult* b) {
  if (!a || !b) return Absent(a, b);
  if (int c = TestFields(*a, *b)) return c;
  return CompareProjectTestResult(a->TestResult.get(), b->TestResult.get());
}

void SortAnalyzeFileByOrder(std::vector<std::shared_ptr<AnalyzeFile>>& files) { SortBy(files, CompareAnalyzeFile); }
void SortAnalyzeSymbolByOrder(std::vector<std::shared_ptr<AnalyzeSymbol>>& symbols) {
  SortBy(symbols, CompareAnalyzeSymbol);
}
void SortAnalyzeTestByOrder(std::vector<std::shared_ptr<AnalyzeTest>>& tests) { SortBy(tests, CompareAnalyzeTest); }

Error AnalyzeTest::Prepare(ast::Scope& scope) const {
  // Checked before the scope is touched, so this failure leaves nothing to undo; PrepareExit makes
  // the same check and then pops nothing.
  if (!Symbol || !Symbol->Function || !Test) {
    return NewInternalError(ErrMalformedData, Test ? reflect::Any(Test) : reflect::Any());
  }
  Symbol->FillScope(scope);
  if (Test->Data.TypeArguments && !Test->Data.TypeArguments->empty()) {
    // The level stays pushed also on failure; `PrepareExit` removes it.
    scope.Push();
    if (Error err = BindTypeArguments(scope, *Symbol->Function, Test->Data.TypeArguments)) return err;
  }
  return ForEachData(*Test, [&](ProjectTestData& d) { return d.AddRedundantTypes(scope, *Symbol); });
}

Error AnalyzeTest::PrepareExit(ast::Scope& scope) const {
  if (!Symbol || !Symbol->Function || !Test) {
    return NewInternalError(ErrMalformedData, Test ? reflect::Any(Test) : reflect::Any());
  }
  // Values typed by a type parameter resolve it through the level that `Prepare`
  // pushed, so the level goes only after the types are removed.
  struct PopLevel {
    ast::Scope& scope;
    // Must be true exactly when Prepare pushed, so the type arguments must not turn empty or
    // non-empty between the two calls.
    bool pushed;
    ~PopLevel() {
      if (pushed) scope.Pop();
    }
  } level{scope, Test->Data.TypeArguments && !Test->Data.TypeArguments->empty()};
  // The result is computed before level is destroyed, so Pop comes after the removal and happens
  // on an error as well.
  return ForEachData(*Test, [&](ProjectTestData& d) { return d.RemoveRedundantTypes(scope, *Symbol->Function); });
}

// After severity and category, one of three messages must match as a whole; text added to it makes
// the answer false. Err is not looked at, so a problem whose text is still there does not match.
bool IsWrappedOverflow(const AnalyzeProblem& p) {
  if (p.Severity != ProblemSeverityInfo || p.Category != ProblemCategoryAnalysisResultDynamic) return false;
  for (std::string_view overflow : {RuntimeExceptionOverflowAddition, RuntimeExceptionOverflowSubtraction,
                                    RuntimeExceptionOverflowMultiplication}) {
    if (p.Message == overflow) return true;
  }
  return false;
}

}  // namespace kelvatrix::model
