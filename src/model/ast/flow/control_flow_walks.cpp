// Walks over control nodes. The depth-first walk keeps its own stack: graphs of long
// bodies with many splitting operations are deep chains.

#include <deque>
#include <unordered_set>

#include "model/ast/flow/control_flow_graph.h"

namespace kelvatrix::model::ast::flow {

int64_t AddPathCounts(int64_t a, int64_t b) {
  if (a >= kSaturatedPathCount - b) return kSaturatedPathCount;
  return a + b;
}

void breadthFirstWalk(ControlNode* root, const std::function<void(ControlNode*)>& visit) {
  std::deque<ControlNode*> queue{root};
  std::unordered_set<ControlNode*> visited;
  while (!queue.empty()) {
    ControlNode* n = queue.front();
    queue.pop_front();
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
  return order;
}

std::vector<ControlNode*> ControlNode::decrementReachabilityCount() {
  std::vector<ControlNode*> out;
  if (ReachablePaths < 1) return out;
  // A saturated count stands for more paths than can ever be ruled out one by one.
  if (ReachablePaths != kSaturatedPathCount) --ReachablePaths;
  if (ReachablePaths == 0) out.push_back(this);
  auto order = computeTopologicalOrdering(this);
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    ControlNode* c = order[i];
    int64_t sum = 0;
    for (ControlNode* p : c->In) sum = AddPathCounts(sum, p->ReachablePaths);
    c->ReachablePaths = sum;
    if (sum == 0) out.push_back(c);
  }
  return out;
}

}  // namespace kelvatrix::model::ast::flow
