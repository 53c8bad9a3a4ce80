// Lowering path counts as the engine proves branches infeasible.

#include "model/ast/flow/control_flow_graph.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::flow {

// Lowers the count of `cn` and of the nodes behind it, then translates the control nodes handed
// back into syntax nodes. The method is const, but the counts kept in the control nodes change.
ReachabilityResult ControlFlowGraph::decrementReachabilityInternal(ControlNode* cn) const {
  ReachabilityResult r;
  for (ControlNode* c : cn->decrementReachabilityCount()) {
    auto it = nodeMapping_.toAST.find(c);
    // Some control nodes, such as the halves of a split, stand for no syntax node and have nothing
    // to report.
    if (it == nodeMapping_.toAST.end()) continue;
    for (const auto& n : it->second) {
      if (analysisMode == StaticAnalysisMode || inRootBody(n.raw())) r.unreachable.push_back(n);
    }
  }
  // Can be true with an empty list: a node that was already at 0 is still unreachable, but nothing
  // new became so.
  r.isUnreachable = cn->ReachablePaths == 0;
  return r;
}

namespace {
ReachabilityResult Failed(const Error& err, reflect::Any data) {
  ReachabilityResult r;
  r.err = NewInternalError(err, std::move(data));
  return r;
}
}  // namespace

ReachabilityResult ControlFlowGraph::decrementReachability(const Ref<Node>& n) const {
  if (analysisMode == StaticAnalysisMode) {
    return Failed(ErrInvalidOperation, std::vector<reflect::Any>{reflect::Any(analysisMode), reflect::Any(n)});
  }
  ControlNode* cn = ControlNodeOfNode(n.raw());
  if (!cn) return Failed(ErrMalformedData, n);
  return decrementReachabilityInternal(cn);
}

ReachabilityResult ControlFlowGraph::decrementReachabilityAfterStatement(const Ref<Node>& n) const {
  if (analysisMode == StaticAnalysisMode) {
    return Failed(ErrInvalidOperation, std::vector<reflect::Any>{reflect::Any(analysisMode), reflect::Any(n)});
  }
  ControlNode* cn = ControlNodeOfNode(n.raw());
  if (!cn) return Failed(ErrMalformedData, n);
  // Starts at the node behind the statement instead of its own. An if with an else has no entry
  // here and fails as malformed data.
  auto it = branchAfterStatements.find(cn);
  if (it == branchAfterStatements.end()) return Failed(ErrMalformedData, n);
  return decrementReachabilityInternal(it->second);
}

// A null node under an if stands for the missing else and lowers what follows the if. Under a case
// clause only a block, its body, is accepted; this is checked before any lookup in the graph.
ReachabilityResult ControlFlowGraph::DecrementReachability(const Ref<Node>& node, const Ref<Node>& parent) {
  if (parent && IsA<StatementIf>(*parent) && !node) return decrementReachabilityAfterStatement(parent);
  if (parent && IsA<ClauseCase>(*parent) && !(node && IsA<StatementBlock>(*node))) {
    return Failed(ErrUnsupportedASTNode, parent);
  }
  return decrementReachability(node);
}

}  // namespace kelvatrix::model::ast::flow
