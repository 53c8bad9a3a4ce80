#pragma once
// Coverage goals of one syntax-tree node: a bit set of what a node can still reach.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvatrix::symbolicexecution::coverage {

/// A set of coverage goals; every finished path clears the goals it reached.
enum NodeCoverage : uint32_t {
  NodeCoverageFullyCovered = 0,
  NodeCoverageTrue = 1,
  NodeCoverageFalse = 2,
  NodeCoverageErrorAssertViolation = 4,
  NodeCoverageErrorAssumeViolation = 8,
  NodeCoverageErrorDivisionByZero = 16,
  NodeCoverageErrorTypeOverflow = 32,
  NodeCoverageErrorNilDereference = 64,
  NodeCoverageErrorOutOfRange = 128,
  NodeCoverageSetError = 252,
  NodeCoverageMultipleExecutions = 256,
  nodeCoverageLast = 512,
};

/// The single goals in ascending order; every walk over a set uses it.
const std::vector<NodeCoverage>& AllNodeCoverageTypes();

/// The single goals set in `c`, ascending.
std::vector<NodeCoverage> Split(NodeCoverage c);
/// Whether every goal of `c` is also in `other`.
inline bool IsSetIn(NodeCoverage c, NodeCoverage other) { return (c & other) == c; }
/// Whether `c` holds a goal that is not an error goal.
inline bool HasNonErrorKind(NodeCoverage c) { return (c & ~uint32_t(NodeCoverageSetError)) != 0; }
/// The goal's name, or "NodeCoverage(<decimal>)" for a value without one.
std::string String(NodeCoverage c);
/// The set goals as Go source, "coverage.NodeCoverageTrue|coverage.NodeCoverageFalse".
std::string StringGo(NodeCoverage c);

}  // namespace kelvatrix::symbolicexecution::coverage
