#include "language/java/execute/coverage_outcome.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace m = model::ast;

bool checkIsSingleAssertion(const m::Ref<m::StatementBlock>& body) {
  if (!body || !body->List || body->List->size() != 1) return false;
  auto condition = m::As<m::StatementIf>(body->List->front());
  if (!condition) return false;
  auto then = m::As<m::StatementBlock>(condition->Body);
  if (!then || !then->List || then->List->size() != 1) return false;
  auto thrown = m::As<m::Throw>(then->List->front());
  if (!thrown) return false;
  auto call = m::As<m::Call>(thrown->Expression);
  if (!call) return false;
  auto name = m::As<m::Identifier>(call->Function);
  return name && name->Name.starts_with("java/lang/AssertionError");
}

bool allowedWithoutCoverage(const m::Function& function, std::string_view testFileText) {
  if (!function.Body || !function.Body->List || function.Body->List->empty()) return true;
  if (checkIsSingleAssertion(function.Body)) return true;
  // A Spring web test that expects the status 400 may be refused before the function.
  return testFileText.find("status().isBadRequest()") != std::string_view::npos;
}

CoverageRangesResult coverageOutcome(const CoverageRangesResult& collected, bool hasProblem, bool allowed,
                                     const m::Function& function, const model::UnitTestFile& testFile) {
  if (collected.Err) {
    bool nothingRecorded = collected.Err->Text().find("No coverage recordings found") != std::string::npos;
    if (nothingRecorded && !hasProblem && !allowed) return {{}, collected.Err};
  } else if (!collected.Ranges.empty()) {
    return collected;
  }
  if (allowed) return {{function.Range()}, nullptr};
  if (hasProblem) return {};
  return {{}, NewInternalError(ErrSuccessfulUnitTestHasNoCoverage, testFile)};
}

}  // namespace kelvatrix::language::java::execute
