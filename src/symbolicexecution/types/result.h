#pragma once
// `Result`: what the exploration of one function gives back to the generation driver.

#include <memory>
#include <vector>

#include "model/errors/error.h"
#include "model/metrics/metrics.h"
#include "model/test_record.h"
#include "symbolicexecution/coverage/data.h"
#include "symbolicexecution/coverage/node_coverage.h"

namespace kelvatrix::symbolicexecution::types {

/// The tests, partial tests and problems of one analysed function in the order the
/// exploration sent them, with the goals left open, the coverage data and metrics.
struct Result {
  std::vector<std::shared_ptr<model::ProjectTest>> Tests;
  std::vector<std::shared_ptr<model::ProjectTest>> PartialTests;
  /// Plain errors, internal errors, problems and analysis problems.
  std::vector<Error> Problems;
  /// The union of the goals still open on the pending nodes.
  coverage::NodeCoverage LeftoverCoverage = coverage::NodeCoverageFullyCovered;
  coverage::Data CoverageData;
  std::shared_ptr<model::metrics::Symbol> Metrics;
};

}  // namespace kelvatrix::symbolicexecution::types
