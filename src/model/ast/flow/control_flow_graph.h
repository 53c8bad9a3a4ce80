#pragma once
// Control-flow graphs of function bodies. A control node stands for a stretch of
// straight-line code; edges follow the order in which the tree runs. The static mode
// serves the check for unreachable code after translation; the dynamic mode follows
// calls, splits paths after operations that can fail and counts per node the distinct
// paths that reach it, which the engine lowers as it proves branches infeasible.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::model::ast::flow {

/// The mode a graph is built in: false is the static mode, true the dynamic mode.
using ControlFlowAnalysisMode = bool;
inline constexpr ControlFlowAnalysisMode StaticAnalysisMode = false;
inline constexpr ControlFlowAnalysisMode DynamicAnalysisMode = true;

/// The name of a mode in dump file names.
std::string ControlFlowAnalysisModeName(ControlFlowAnalysisMode mode);

/// Path counts stop here instead of overflowing: a count at this value means "at
/// least this many" and is never lowered, so it can never be taken for unreachable.
inline constexpr int64_t kSaturatedPathCount = std::numeric_limits<int64_t>::max();

/// One node of a graph. Nodes are compared by identity and owned by their graph.
class ControlNode {
 public:
  /// Predecessors and successors, in the order the edges were made.
  std::vector<ControlNode*> In;
  std::vector<ControlNode*> Out;
  /// Dynamic mode: the distinct paths from the start node to this node.
  int64_t DistinctPaths = 0;
  /// Dynamic mode: those of the paths not yet known to be infeasible.
  int64_t ReachablePaths = 0;

  /// Lowers the reachable paths by one and recomputes every node after this one;
  /// gives this node when it reached 0 and every later node left at 0.
  std::vector<ControlNode*> decrementReachabilityCount();
};

/// The two directions between tree nodes and control nodes. A tree node stands in at
/// most one list of `toAST`, and `fromAST` maps it to the owner of that list.
struct nodeMapping {
  std::unordered_map<const Node*, ControlNode*> fromAST;
  std::unordered_map<const ControlNode*, std::vector<Ref<Node>>> toAST;

  /// Attaches `n` to `c`, detaching it from the node it was attached to before.
  void attachASTNodeToControlNode(ControlNode* c, const Ref<Node>& n);
};

/// An insertion-ordered set of control nodes (the return points of one function), so
/// that the edges made from it come out in the same order on every run.
class ControlNodeSet {
 public:
  void Add(ControlNode* n);
  bool Contains(ControlNode* n) const;
  /// Puts `by` where `n` stood (or drops `n` when `by` is there already).
  void Replace(ControlNode* n, ControlNode* by);
  const std::vector<ControlNode*>& Items() const { return items_; }

 private:
  std::vector<ControlNode*> items_;
};

class ControlFlowGraph;

/// The result of building a graph: the graph (null on a construction error), the tree
/// nodes that got no control node, and an error. A failed dump comes back as the
/// error next to a finished graph.
struct ControlFlowGraphResult {
  std::unique_ptr<ControlFlowGraph> graph;
  std::vector<Ref<Node>> unreachable;
  Error err;
};

/// The result of lowering a branch's count: whether the branch target has no
/// reachable path left, the tree nodes of the root body that became unreachable, and
/// an error.
struct ReachabilityResult {
  bool isUnreachable = false;
  std::vector<Ref<Node>> unreachable;
  Error err;
};

/// Builds the graph of `root` (a function body) for `function` (null in the static
/// mode) in the given mode; also dumps it when the dump directory is set.
ControlFlowGraphResult ConstructControlFlowGraph(Scope& scope, const Ref<Node>& root,
                                                 const Ref<Function>& function, ControlFlowAnalysisMode mode);

/// The control-flow graph of one function body.
class ControlFlowGraph {
 public:
  ControlFlowGraph(const ControlFlowGraph&) = delete;
  ControlFlowGraph& operator=(const ControlFlowGraph&) = delete;

  /// The tree nodes attached to a control node (empty when none).
  std::vector<Ref<Node>> NodesOfControlNode(const ControlNode* c) const;
  /// The control node a tree node is attached to, or null.
  ControlNode* ControlNodeOfNode(const Node* n) const;

  /// Lowers the reachable paths of the branch `node` of `parent` (the body or else of
  /// an if statement, null for a missing else; the body of a case clause).
  ReachabilityResult DecrementReachability(const Ref<Node>& node, const Ref<Node>& parent);

  /// The graph as DOT text.
  std::string Dot() const;

  /// The node the graph was built from (the root of the construction).
  ControlNode* StartNode() const { return start_; }
  const Ref<Function>& RootFunction() const { return rootFunction; }
  ControlFlowAnalysisMode AnalysisMode() const { return analysisMode; }
  /// Every control node made, in the order made.
  std::vector<ControlNode*> AllNodes() const;

 private:
  friend ControlFlowGraphResult ConstructControlFlowGraph(Scope&, const Ref<Node>&, const Ref<Function>&,
                                                          ControlFlowAnalysisMode);
  friend struct GraphBuilder;

  ControlFlowGraph(const Ref<Function>& function, ControlFlowAnalysisMode mode);

  ControlNode* newNode();
  void connectControlNodes(ControlNode* from, ControlNode* to);
  ControlNodeSet& currentReturns();
  void pushReturns();
  void popReturns();
  void ContractLinearFlow(ControlNode* n);
  void propagatePaths(ControlNode* root);
  /// Whether the root function's body holds this very tree node.
  bool inRootBody(const Node* n) const;

  ReachabilityResult decrementReachabilityInternal(ControlNode* cn) const;
  ReachabilityResult decrementReachability(const Ref<Node>& n) const;
  ReachabilityResult decrementReachabilityAfterStatement(const Ref<Node>& n) const;

  nodeMapping nodeMapping_;
  std::unordered_map<const ControlNode*, ControlNode*> branchAfterStatements;
  std::vector<ControlNodeSet> scopedReturns;
  std::unordered_set<const Node*> analyzedFunctions;
  Ref<Function> rootFunction;
  ControlFlowAnalysisMode analysisMode;

  std::vector<std::unique_ptr<ControlNode>> nodes_;
  ControlNode* start_ = nullptr;
  // The nodes of the root function's body, collected on first use.
  mutable std::unique_ptr<std::unordered_set<const Node*>> rootBodyNodes_;
};

/// Visits every node reachable from `root` once, breadth first; the successors of a
/// node are queued as they stand after `visit` returned.
void breadthFirstWalk(ControlNode* root, const std::function<void(ControlNode*)>& visit);
/// Visits every node reachable from `root` once, depth first, before or after its
/// successors.
void depthFirstWalk(ControlNode* root, bool preOrder, const std::function<void(ControlNode*)>& visit);
/// The nodes reachable from `root`, `root` itself left out, each after its
/// predecessors: the order in which path counts flow down from `root`.
std::vector<ControlNode*> computeTopologicalOrdering(ControlNode* root);

/// The sum of two path counts, stopping at `kSaturatedPathCount`.
int64_t AddPathCounts(int64_t a, int64_t b);
/// The sum of one path count (`DistinctPaths` or `ReachablePaths`) over the node's
/// predecessors.
int64_t sumOfPredecessors(const ControlNode& n, int64_t ControlNode::*count);

/// The DOT text of the graph from `start`, with the tree nodes attached per node.
std::string formatDot(const ControlNode* start,
                      const std::unordered_map<const ControlNode*, std::vector<Ref<Node>>>& toAST);

/// Writes the graph's DOT text into the directory named by KELVATRIX_LOG_CFG, when
/// that is set; a graph without a root function or start node is not written.
Error logGraph(const ControlFlowGraph& graph);

}  // namespace kelvatrix::model::ast::flow
