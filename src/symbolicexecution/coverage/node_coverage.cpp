/*
 * Walks and names sets of coverage goals held as bits. The list of single goals is built once, and
 * Split filters it, so its ascending order carries over to Split and StringGo.
 */
#include "symbolicexecution/coverage/node_coverage.h"

namespace kelvatrix::symbolicexecution::coverage {

const std::vector<NodeCoverage>& AllNodeCoverageTypes() {
  static const std::vector<NodeCoverage> all = [] {
    std::vector<NodeCoverage> v;
    // Doubling from 1 stops before nodeCoverageLast (512), so a new goal bit must lie below that
    // marker to be listed.
    for (uint32_t c = 1; c < nodeCoverageLast; c <<= 1) v.push_back(NodeCoverage(c));
    return v;
  }();
  return all;
}

std::vector<NodeCoverage> Split(NodeCoverage c) {
  std::vector<NodeCoverage> out;
  for (NodeCoverage t : AllNodeCoverageTypes())
    if (c & t) out.push_back(t);
  return out;
}

std::string String(NodeCoverage c) {
  // Matches the whole value, not single bits: 252 has a name as the union of the error goals, but
  // 3 reaches the numeric fallback.
  switch (uint32_t(c)) {
    case NodeCoverageFullyCovered: return "NodeCoverageFullyCovered";
    case NodeCoverageTrue: return "NodeCoverageTrue";
    case NodeCoverageFalse: return "NodeCoverageFalse";
    case NodeCoverageErrorAssertViolation: return "NodeCoverageErrorAssertViolation";
    case NodeCoverageErrorAssumeViolation: return "NodeCoverageErrorAssumeViolation";
    case NodeCoverageErrorDivisionByZero: return "NodeCoverageErrorDivisionByZero";
    case NodeCoverageErrorTypeOverflow: return "NodeCoverageErrorTypeOverflow";
    case NodeCoverageErrorNilDereference: return "NodeCoverageErrorNilDereference";
    case NodeCoverageErrorOutOfRange: return "NodeCoverageErrorOutOfRange";
    case NodeCoverageSetError: return "NodeCoverageSetError";
    case NodeCoverageMultipleExecutions: return "NodeCoverageMultipleExecutions";
    case nodeCoverageLast: return "nodeCoverageLast";
  }
  return "NodeCoverage(" + std::to_string(uint32_t(c)) + ")";
}

std::string StringGo(NodeCoverage c) {
  std::string out;
  // Zero splits into nothing and gives an empty text; bits outside the list are dropped.
  for (NodeCoverage t : Split(c)) {
    if (!out.empty()) out += '|';
    out += "coverage." + String(t);
  }
  return out;
}

}  // namespace kelvatrix::symbolicexecution::coverage
