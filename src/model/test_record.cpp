/*
 * Checks generated tests and their results against the tested symbol, builds tests out of default
 * values, and orders and describes the records. Verification runs from the outside in: the shape
 * of the test, then its data, then its result, with a flag that relaxes the count of return values
 * for partial tests. The public Verify methods are thin entries to the shared helpers. The builder
 * asks its callbacks for values in a fixed order and hands over the test once all of them have
 * succeeded.
 */
#include "model/test_record.h"

#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/symbol.h"
#include "reflect/record.h"

namespace kelvatrix::model {

namespace {

// An absent map, a missing key and any other text, such as "True" or "1", all give false.
bool MetricIsTrue(const std::optional<std::map<std::string, std::string>>& metrics, const std::string& key) {
  if (!metrics) return false;
  auto it = metrics->find(key);
  return it != metrics->end() && it->second == "true";
}

// An absent list counts as 0, the same as an empty one. Where that difference matters, the callers
// test for presence as well.
template <class T>
std::size_t Count(const ast::List<T>& list) {
  return list ? list->size() : 0;
}

Error Malformed(const ProjectTest& t) {
  return NewInternalError(ErrMalformedData, reflect::Any::FromValue(ProjectTest::ReflectType(), &t));
}

Error Malformed(const ProjectTestResult& r) {
  return NewInternalError(ErrMalformedData, reflect::Any::FromValue(ProjectTestResult::ReflectType(), &r));
}

// Compares counts and presence, not types. A symbol with one used global and one parameter needs
// two arguments.
bool ShapeFits(const ProjectTest& t, const Symbol* symbol) {
  if (symbol == nullptr || !symbol->Function) return false;
  const ast::Function& f = *symbol->Function;
  // Both sides are reduced to booleans, so a receiver on one side alone is a mismatch, whichever
  // side has it.
  if ((t.Data.Receiver != nullptr) != (f.Receiver != nullptr)) return false;
  std::size_t typeArguments = Count(t.Data.TypeArguments);
  // Type arguments may be left out altogether, but a partial list is rejected.
  if (typeArguments != 0 && typeArguments != Count(f.TypeParameters)) return false;
  if (Count(t.Data.Arguments) != Count(symbol->GlobalUsages) + Count(f.Parameters)) return false;
  // Even an empty list is refused, because return values belong to the test's result and not to
  // its inputs.
  return !t.Data.ReturnArguments.has_value();
}

// The shape is checked first, so a misfit is reported as malformed before the scope is consulted.
// A test without a result passes once its data does.
Error VerifyTest(const ProjectTest& t, ast::Scope& scope, const Symbol* symbol, bool partial) {
  if (!ShapeFits(t, symbol)) return Malformed(t);
  if (Error err = t.Data.Verify(scope)) return err;
  if (!t.Result) return nullptr;
  return partial ? t.Result->VerifyPartial(scope, symbol) : t.Result->Verify(scope, symbol);
}

Error VerifyResult(const ProjectTestResult& r, ast::Scope& scope, const Symbol* symbol, bool partial) {
  if (symbol == nullptr || !symbol->Function) return Malformed(r);
  // The arguments as the call left them: one entry for each argument of the test.
  if (r.Data.Arguments && Count(r.Data.Arguments) != Count(symbol->GlobalUsages) + Count(symbol->Function->Parameters)) {
    return Malformed(r);
  }
  if (!partial && Count(r.Data.ReturnArguments) != Count(symbol->Function->Returns)) {
    // Problems excuse a wrong count if there is at least one and none is null or without a
    // message; a single silent problem spoils the excuse.
    bool explained = !r.Problems.empty();
    for (const auto& p : r.Problems) {
      if (!p || p->MessageText().empty()) explained = false;
    }
    if (!explained) {
      return NewInternalError(ErrNoReturnArgumentDataAndNoProblem,
                              reflect::Any::FromValue(ProjectTestResult::ReflectType(), &r));
    }
  }
  return r.Data.Verify(scope);
}

}  // namespace

const reflect::Type* ReflectType(reflect::Tag<TestAssessment>) {
  static const reflect::Type* t = reflect::NewNamedScalar<TestAssessment>("model", "TestAssessment");
  return t;
}

Error ProjectTest::Verify(ast::Scope& scope, const model::Symbol* symbol) const {
  return VerifyTest(*this, scope, symbol, false);
}

Error ProjectTest::VerifyPartial(ast::Scope& scope, const model::Symbol* symbol) const {
  return VerifyTest(*this, scope, symbol, true);
}

Error ProjectTestResult::Verify(ast::Scope& scope, const model::Symbol* symbol) const {
  return VerifyResult(*this, scope, symbol, false);
}

Error ProjectTestResult::VerifyPartial(ast::Scope& scope, const model::Symbol* symbol) const {
  return VerifyResult(*this, scope, symbol, true);
}

const reflect::Type* ProjectTest::ReflectType() {
  // The static is initialised once, even with concurrent first calls, and later calls return the
  // same descriptor.
  static const reflect::Type* t = reflect::RecordBuilder<ProjectTest>("model", "ProjectTest")
                                      .Field<&ProjectTest::ProjectID>("ProjectID")
                                      .Field<&ProjectTest::ID>("ID")
                                      .Field<&ProjectTest::Symbol>("Symbol")
                                      .Field<&ProjectTest::Data>("Data")
                                      .Field<&ProjectTest::Result>("Result")
                                      .Field<&ProjectTest::Assessment>("Assessment")
                                      .Field<&ProjectTest::Metrics>("Metrics")
                                      .Build();
  return t;
}

const reflect::Type* ProjectTestResult::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ProjectTestResult>("model", "ProjectTestResult")
                                      .Field<&ProjectTestResult::ProjectID>("ProjectID")
                                      .Field<&ProjectTestResult::ID>("ID")
                                      .Field<&ProjectTestResult::Test>("Test")
                                      .Field<&ProjectTestResult::Problems>("Problems")
                                      .Field<&ProjectTestResult::CodeCoverage>("CodeCoverage")
                                      .Field<&ProjectTestResult::Output>("Output")
                                      .Field<&ProjectTestResult::Data>("Data")
                                      .Build();
  return t;
}

// Asks for values in the order receiver, parameters, return values. Problems are collected along
// the way and are returned even when an error ends the work early.
DefaultValueTest DefaultValueTestForSymbol(ast::Scope& scope, const std::shared_ptr<Symbol>& symbol,
                                           const DefaultValueFunction& defaultValue,
                                           const ZeroValueFunction& zeroValue) {
  DefaultValueTest out;
  if (!symbol || !symbol->Function) {
    out.err = NewInternalError(ErrArgumentIsNil, reflect::Any(symbol));
    return out;
  }
  const ast::Function& f = *symbol->Function;
  // Writes through the pointer only on success. Problems are added before the error is looked at,
  // so those of a failed default are kept when the zero value takes its place. A null variable is
  // passed on as a null type.
  auto valueOf = [&](const ast::Ref<ast::Variable>& v, ast::Ref<ast::Expression>* value) -> Error {
    ast::Ref<ast::Type> t = v ? v->Type : nullptr;
    DefaultValueOutcome d = defaultValue(scope, t);
    out.problems.insert(out.problems.end(), d.problems.begin(), d.problems.end());
    if (!d.err) {
      *value = d.value;
      return nullptr;
    }
    auto [zero, err] = zeroValue(t);
    if (err) return err;
    *value = zero;
    return nullptr;
  };
  auto test = std::make_shared<ProjectTest>();
  test->Symbol = symbol;
  // The result's Test link is left empty. Both directions are shared pointers, so linking back
  // would form a cycle that keeps the two records alive.
  test->Result = std::make_shared<ProjectTestResult>();
  if (f.Receiver) {
    if (Error err = valueOf(f.Receiver, &test->Data.Receiver)) {
      out.err = err;
      return out;
    }
  }
  // Holding pointers in the pairs lets one loop fill the lists in place, arguments in the test and
  // return values in its result.
  for (auto [variables, values] : {std::pair{&f.Parameters, &test->Data.Arguments},
                                   std::pair{&f.Returns, &test->Result->Data.ReturnArguments}}) {
    // An absent list stays absent, while a present empty one yields a present empty list of
    // values.
    if (!*variables) continue;
    values->emplace();
    for (const auto& v : **variables) {
      ast::Ref<ast::Expression> value;
      if (Error err = valueOf(v, &value)) {
        out.err = err;
        return out;
      }
      (*values)->push_back(value);
    }
  }
  if (f.TypeParameters) {
    test->Data.TypeArguments.emplace();
    // A null parameter still adds a null entry, which keeps positions and count in line with the
    // declaration.
    for (const auto& p : *f.TypeParameters) test->Data.TypeArguments->push_back(p ? p->Extends : nullptr);
  }
  // Marks the test for IsZeroValueTest, whether its values came from the defaults or from the
  // fallback.
  test->SetMetric("projectTestIsZeroValueTest", "true");
  // Set last, so a return with an error never carries a half-filled test.
  out.test = std::move(test);
  return out;
}

bool ProjectTest::IsZeroValueTest() const { return MetricIsTrue(Metrics, "projectTestIsZeroValueTest"); }
bool ProjectTest::IsNondeterministic() const { return MetricIsTrue(Metrics, "projectTestIsNondeterministic"); }
bool ProjectTest::EndIsDeterministic() const { return MetricIsTrue(Metrics, "projectTestEndIsDeterministic"); }

// Creates the map on first use and replaces the value of a key that is already there.
void ProjectTest::SetMetric(const std::string& key, const std::string& value) {
  if (!Metrics) Metrics.emplace();
  (*Metrics)[key] = value;
}

// False does not mean that the list is empty: one null problem or one without a message is enough.
// This is the condition under which VerifyResult accepts missing return values.
bool ProjectTestResult::HasProblems() const {
  if (Problems.empty()) return false;
  for (const auto& p : Problems) {
    if (!p || p->MessageText().empty()) return false;
  }
  return true;
}

// One matching problem suffices here, and null entries are skipped instead of deciding the answer.
bool ProjectTestResult::HasKelvatrixRelatedProblem() const {
  for (const auto& p : Problems) {
    if (p && (p->Severity == ProblemSeverityUnknown || p->Severity == ProblemSeverityInternal ||
              p->Severity == ProblemSeverityUnsupported)) {
      return true;
    }
  }
  return false;
}

// The problems are shared, so the change is visible to everyone else holding them.
void ProjectTestResult::ConvertErrorsToMessages() {
  for (auto& p : Problems) {
    if (p) p->ConvertErrorToMessage();
  }
}

int CompareProjectTest(const ProjectTest* a, const ProjectTest* b) {
  // The subtraction puts null first: null against a record gives 0 - 1 = -1, and two nulls give 0.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareSymbol(a->Symbol.get(), b->Symbol.get())) return c;
  return ProjectTestData::Compare(&a->Data, &b->Data);
}

// Problems, output and coverage take no part. CompareProjectTest does not look at a test's result,
// so records that refer to each other cannot cause endless recursion.
int CompareProjectTestResult(const ProjectTestResult* a, const ProjectTestResult* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareProjectTest(a->Test.get(), b->Test.get())) return c;
  if (int c = ProjectTestData::Compare(&a->Data, &b->Data)) return c;
  // IDs are unsigned, so a plain difference could wrap around. For IDs 2 and 5 this gives 0 - 1 =
  // -1.
  return (a->ID > b->ID) - (a->ID < b->ID);
}

void ProjectTestResult::AdaptTableMap(TableMap& table) const {
  // bytea is PostgreSQL's type for binary strings.
  for (const char* column : {"code_coverage", "data"}) table.SetColumnType(column, "bytea");
}

}  // namespace kelvatrix::model
