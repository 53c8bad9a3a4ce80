#pragma once
// When a generated test's run counts without coverage, and what its coverage is then.

#include <string_view>
#include <vector>

#include "model/ast/location/location.h"
#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/unit_test_file.h"

namespace kelvatrix::language::java::execute {

struct CoverageRangesResult {
  std::vector<model::ast::location::Range> Ranges;
  Error Err;
};

/// Whether the body is one translated Java assert statement: an if statement whose body
/// holds only the throw of a new java/lang/AssertionError.
bool checkIsSingleAssertion(const model::ast::Ref<model::ast::StatementBlock>& body);

/// Whether a run may record nothing: the function has no statements or only an
/// assertion, or the test expects the response status "bad request".
bool allowedWithoutCoverage(const model::ast::Function& function, std::string_view testFileText);

/// The coverage of a run from what the report gave: its ranges; with none, the
/// function's own range when the run is allowed without coverage, nothing when it
/// showed or expected a problem, else `ErrSuccessfulUnitTestHasNoCoverage`. A report
/// failure counts as no coverage, except that a database without recordings of a
/// passing run that should have covered something is the outcome itself.
CoverageRangesResult coverageOutcome(const CoverageRangesResult& collected, bool hasProblem, bool allowed,
                                     const model::ast::Function& function, const model::UnitTestFile& testFile);

}  // namespace kelvatrix::language::java::execute
