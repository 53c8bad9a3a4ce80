// Walks over control nodes. The depth-first walk keeps its own stack: graphs of long
// bodies with many splitting operations are deep chains.

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "model/ast/flow/control_flow_graph.h"

namespace kelvatrix::model::ast::flow {

// Compares before adding, because signed overflow is undefined. Both counts must be non-negative:
// a negative `b` would overflow the subtraction itself.
int64_t AddPathCounts(int64_t a, int64_t b) {
  if (a >= kSaturatedPathCount - b) return kSaturatedPathCount;
  return a + b;
}

int64_t sumOfPredecessors(const ControlNode& n, int64_t ControlNode::*count) {
  int64_t sum = 0;
  for (const ControlNode* p : n.In) sum = AddPathCounts(sum, p->*count);
  return sum;
}

void breadthFirstWalk(ControlNode* root, const std::function<void(ControlNode*)>& visit) {
  std::deque<ControlNode*> queue{root};
  std::unordered_set<ControlNode*> visited;
  while (!queue.empty()) {
    ControlNode* n = queue.front();
    queue.pop_front();
    // A node is queued once per incoming edge, so repeats are dropped here, when they are taken
    // out.
    if (!visited.insert(n).second) continue;
    visit(n);
    for (ControlNode* s : n->Out) queue.push_back(s);
  }
}

void depthFirstWalk(ControlNode* root, bool preOrder, const std::function<void(ControlNode*)>& visit) {
  struct Frame {
    ControlNode* node;
    std::size_t next;
  };
  std::unordered_set<ControlNode*> visited{root};
  std::vector<Frame> stack{{root, 0}};
  if (preOrder) visit(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.node->Out.size()) {
      // `next` moves on before the push below, which may reallocate the stack and leave `top`
      // dangling.
      ControlNode* s = top.node->Out[top.next++];
      if (!visited.insert(s).second) continue;
      if (preOrder) visit(s);
      stack.push_back({s, 0});
      continue;
    }
    ControlNode* done = top.node;
    stack.pop_back();
    if (!preOrder) visit(done);
  }
}

std::vector<ControlNode*> computeTopologicalOrdering(ControlNode* root) {
  std::vector<ControlNode*> order;
  depthFirstWalk(root, false, [&](ControlNode* n) { order.push_back(n); });
  order.pop_back();  // the root, visited last
  // Post-order puts a node after its successors, so the reverse puts it after its predecessors,
  // provided there is no cycle. For A to B and C, both to D, the walk gives D, B, C, A and the
  // result is C, B, D.
  std::reverse(order.begin(), order.end());
  return order;
}

std::vector<ControlNode*> ControlNode::decrementReachabilityCount() {
  std::vector<ControlNode*> out;
  if (ReachablePaths < 1) return out;
  // A saturated count stands for more paths than can ever be ruled out one by one.
  if (ReachablePaths != kSaturatedPathCount) --ReachablePaths;
  if (ReachablePaths == 0) out.push_back(this);
  // Later nodes are summed afresh instead of lowered by one, as one lost path here can cost them
  // several: with two edges from this node, a drop from 2 to 1 takes a successor from 4 to 2. The
  // order ensures that the predecessors are up to date.
  for (ControlNode* c : computeTopologicalOrdering(this)) {
    c->ReachablePaths = sumOfPredecessors(*c, &ControlNode::ReachablePaths);
    if (c->ReachablePaths == 0) out.push_back(c);
  }
  return out;
}

}  // namespace kelvatrix::model::ast::flow
