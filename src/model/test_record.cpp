#include "model/test_record.h"

#include "model/analysis.h"
#include "model/symbol.h"

namespace kelvatrix::model {

namespace {

bool MetricIsTrue(const std::optional<std::map<std::string, std::string>>& metrics, const std::string& key) {
  if (!metrics) return false;
  auto it = metrics->find(key);
  return it != metrics->end() && it->second == "true";
}

}  // namespace

bool ProjectTest::IsZeroValueTest() const { return MetricIsTrue(Metrics, "projectTestIsZeroValueTest"); }
bool ProjectTest::IsNondeterministic() const { return MetricIsTrue(Metrics, "projectTestIsNondeterministic"); }

void ProjectTest::SetMetric(const std::string& key, const std::string& value) {
  if (!Metrics) Metrics.emplace();
  (*Metrics)[key] = value;
}

bool ProjectTestResult::HasProblems() const {
  if (Problems.empty()) return false;
  for (const auto& p : Problems) {
    if (!p || p->MessageText().empty()) return false;
  }
  return true;
}

bool ProjectTestResult::HasKelvatrixRelatedProblem() const {
  for (const auto& p : Problems) {
    if (p && (p->Severity == ProblemSeverityUnknown || p->Severity == ProblemSeverityInternal ||
              p->Severity == ProblemSeverityUnsupported)) {
      return true;
    }
  }
  return false;
}

void ProjectTestResult::ConvertErrorsToMessages() {
  for (auto& p : Problems) {
    if (p) p->ConvertErrorToMessage();
  }
}

int CompareProjectTest(const ProjectTest* a, const ProjectTest* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareSymbol(a->Symbol.get(), b->Symbol.get())) return c;
  return ProjectTestData::Compare(&a->Data, &b->Data);
}

int CompareProjectTestResult(const ProjectTestResult* a, const ProjectTestResult* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareProjectTest(a->Test.get(), b->Test.get())) return c;
  if (int c = ProjectTestData::Compare(&a->Data, &b->Data)) return c;
  return (a->ID > b->ID) - (a->ID < b->ID);
}

}  // namespace kelvatrix::model
