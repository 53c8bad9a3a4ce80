/*
 * Links a path to the coverage state in both directions: asking whether a goal still matters, and
 * crediting what the path reached.
 */
#include "symbolicexecution/path_coverage.h"

namespace kelvatrix::symbolicexecution {

bool needsCoverage(const coverage::State& state, const Path& path, const ast::Node* node,
                   coverage::NodeCoverage goals) {
  for (const auto& problem : path.Problems()) {
    if (!problem.Origin) coverage::PanicUnknownNode(nullptr);
    if (state.HasPendingIntermediateProblem(problem.Origin.raw())) return true;
  }
  return coverage::IsSetIn(goals, state.NodeCoverage(node));
}

bool updateCoverage(coverage::State& state, const Path& path) {
  bool changed = false;
  // Every item counts in the data, so there is no early stop.
  for (const PathCoverageItem* i = path.CoverageTrail().get(); i != nullptr; i = i->Parent.get()) {
    // The call stands left of `||` so that it runs for every item, even once `changed` is true.
    changed = state.CoverWithFileRange(i->Node, i->Coverage, i->FileRange) || changed;
  }
  return changed;
}

}  // namespace kelvatrix::symbolicexecution
