#pragma once
// `State`: the coverage state of one analysis: which nodes are tracked, which goals
// each still has open, which nodes decide whether the function is fully covered, and
// the coverage data of the paths that became tests. Nodes are keyed by identity.

#include <utility>

#include "model/ast/location/file_location.h"
#include "model/ast/node.h"
#include "model/ast/scope.h"
#include "symbolicexecution/coverage/data.h"
#include "symbolicexecution/coverage/node_coverage.h"
#include "symbolicexecution/coverage/state_node_map.h"

namespace kelvatrix::symbolicexecution::coverage {

namespace ast = model::ast;

/// Whether a covering changed anything, and an error.
struct CoverResult {
  bool changed = false;
  Error err;
};

class State {
 public:
  /// A state tracking nothing, with the given data.
  static State NewState(Data data);

  /// Whether the node has an entry (also with no goal left).
  bool IsTracked(const ast::Node* node) const { return remainingCoverage.Contains(node); }
  /// The node's open goals; an untracked node is a programming error.
  coverage::NodeCoverage NodeCoverage(const ast::Node* node) const;
  /// Sets the node's open goals, tracking it.
  void SetNodeCoverage(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals);
  void SetPending(const ast::Ref<ast::Node>& node);
  void SetPendingIntermediateProblem(const ast::Ref<ast::Node>& node);
  bool HasPendingIntermediateProblem(const ast::Node* node) const;
  /// Removes the node from the pending sets.
  void DeletePendingCoverage(const ast::Node* node);
  /// Every pending node with its open goals, in the order they became pending.
  NodeIdentityMap<coverage::NodeCoverage> PendingNodes() const;
  /// The union of the open goals of the pending nodes.
  coverage::NodeCoverage PendingCoverage() const;
  Data& CoverageData() { return data; }
  const Data& CoverageData() const { return data; }

  /// Removes goals of a tracked node; whether any was open.
  bool RemoveRemainingCoverageForNode(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals);
  /// Whether any of the goals of a tracked node is still open (nothing changes).
  bool HasRemainingCoverageForNode(const ast::Node* node, coverage::NodeCoverage goals) const;
  /// Removes the goals and counts each in the data unless the range is empty.
  bool CoverWithFileRange(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals,
                          const FileRange& fileRange);
  /// `CoverWithFileRange` with the node's range in the current function's package.
  CoverResult Cover(ast::Scope& scope, const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals);
  /// True unless a pending node has a goal other than an error goal left, or an error
  /// path of it is still under way.
  bool IsFullyCovered() const;

 private:
  NodeIdentityMap<coverage::NodeCoverage> remainingCoverage;
  NodeIdentityMap<bool> pendingNodes;
  NodeIdentityMap<bool> hasPendingIntermediateProblem;
  Data data;
};

/// Raises the crash of an untracked node.
[[noreturn]] void PanicUnknownNode(const ast::Node* node);

}  // namespace kelvatrix::symbolicexecution::coverage
