// Building a control-flow graph from a function body: one subgraph per tree node,
// chained in execution order, then linear chains contracted and path counts spread.

#include <algorithm>

#include "model/ast/flow/control_flow_graph.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast::flow {

std::string ControlFlowAnalysisModeName(ControlFlowAnalysisMode mode) {
  return mode ? "dynamicAnalysisMode" : "staticAnalysisMode";
}

// Keeps the two maps in step so that a tree node belongs to one control node at a time; attaching
// it again moves it. The old entry is overwritten by the list's last one, so order is not kept:
// taking a from [a, b, c] leaves [c, b].
void nodeMapping::attachASTNodeToControlNode(ControlNode* c, const Ref<Node>& n) {
  auto it = fromAST.find(n.raw());
  if (it != fromAST.end()) {
    if (it->second == c) return;
    auto& list = toAST[it->second];
    auto pos = std::find_if(list.begin(), list.end(), [&](const Ref<Node>& x) { return x.raw() == n.raw(); });
    if (pos != list.end()) {
      *pos = list.back();
      list.pop_back();
    }
  }
  fromAST[n.raw()] = c;
  toAST[c].push_back(n);
}

void ControlNodeSet::Add(ControlNode* n) {
  if (!Contains(n)) items_.push_back(n);
}
bool ControlNodeSet::Contains(ControlNode* n) const {
  return std::find(items_.begin(), items_.end(), n) != items_.end();
}
// Puts `by` in n's place; if `by` is already held, n is just removed, so the set stays free of
// duplicates.
void ControlNodeSet::Replace(ControlNode* n, ControlNode* by) {
  auto it = std::find(items_.begin(), items_.end(), n);
  if (it == items_.end()) return;
  if (Contains(by)) {
    items_.erase(it);
  } else {
    *it = by;
  }
}

// One level of returns is there from the start, for the root body. In dynamic mode the analysed
// function counts as already followed, so a call back to it is refused as recursion.
ControlFlowGraph::ControlFlowGraph(const Ref<Function>& function, ControlFlowAnalysisMode mode)
    : rootFunction(function), analysisMode(mode) {
  scopedReturns.emplace_back();
  if (mode == DynamicAnalysisMode && function) analyzedFunctions.insert(function.raw());
}

// The graph owns its nodes through separate allocations, so the raw pointers in edges and maps
// stay valid while nodes_ grows.
ControlNode* ControlFlowGraph::newNode() {
  nodes_.push_back(std::make_unique<ControlNode>());
  return nodes_.back().get();
}

std::vector<ControlNode*> ControlFlowGraph::AllNodes() const {
  std::vector<ControlNode*> out;
  out.reserve(nodes_.size());
  for (const auto& n : nodes_) out.push_back(n.get());
  return out;
}

// Both ends record the edge, and a second edge between the same pair is dropped. Parallel paths
// therefore need separate nodes in between, or they would count as one.
void ControlFlowGraph::connectControlNodes(ControlNode* from, ControlNode* to) {
  if (std::find(from->Out.begin(), from->Out.end(), to) != from->Out.end()) return;
  from->Out.push_back(to);
  to->In.push_back(from);
}

ControlNodeSet& ControlFlowGraph::currentReturns() { return scopedReturns.back(); }
void ControlFlowGraph::pushReturns() { scopedReturns.emplace_back(); }
// The first level must stay, since currentReturns reads the last element without a check.
void ControlFlowGraph::popReturns() {
  if (scopedReturns.size() <= 1) PanicWith("cannot remove last scope level");
  scopedReturns.pop_back();
}

// Returns a copy, which lets ContractLinearFlow move the nodes elsewhere while it iterates.
std::vector<Ref<Node>> ControlFlowGraph::NodesOfControlNode(const ControlNode* c) const {
  auto it = nodeMapping_.toAST.find(c);
  if (it == nodeMapping_.toAST.end()) return {};
  return it->second;
}

ControlNode* ControlFlowGraph::ControlNodeOfNode(const Node* n) const {
  auto it = nodeMapping_.fromAST.find(n);
  return it == nodeMapping_.fromAST.end() ? nullptr : it->second;
}

bool ControlFlowGraph::inRootBody(const Node* n) const {
  if (!rootFunction || !rootFunction->Body) return false;
  if (!rootBodyNodes_) {
    rootBodyNodes_ = std::make_unique<std::unordered_set<const Node*>>();
    auto* set = rootBodyNodes_.get();
    (void)rootFunction->Body->Walk(nullptr, false, [set](Scope*, Node& x) {
      set->insert(&x);
      return WalkAnswer{};
    });
  }
  return rootBodyNodes_->count(n) != 0;
}

// Merges the successor into n while n has one way out and that successor one way in. For a chain
// A, B, C, n = A takes over B and then C and ends without outgoing edges. A node that leads to
// itself stops the loop, as does a successor with other predecessors, such as a join.
void ControlFlowGraph::ContractLinearFlow(ControlNode* n) {
  while (n->Out.size() == 1) {
    ControlNode* next = n->Out.front();
    if (next == n || next->In.size() != 1) return;
    auto moved = NodesOfControlNode(next);
    for (const auto& t : moved) nodeMapping_.attachASTNodeToControlNode(n, t);
    nodeMapping_.toAST.erase(next);
    if (currentReturns().Contains(next)) currentReturns().Replace(next, n);
    // The branch is now decided in n, so its record moves to the new key; the value is read before
    // erase invalidates the iterator.
    if (auto it = branchAfterStatements.find(next); it != branchAfterStatements.end()) {
      ControlNode* after = it->second;
      branchAfterStatements.erase(it);
      branchAfterStatements[n] = after;
    }
    n->Out = next->Out;
    for (ControlNode* s : n->Out) {
      auto pos = std::find(s->In.begin(), s->In.end(), next);
      if (pos != s->In.end()) *pos = n;
    }
    next->In.clear();
    next->Out.clear();
  }
}

// Counts paths from the root by adding up predecessors, which must be finished first, hence the
// topological order. In a diamond the root has 1, both sides 1 and the join 1 + 1 = 2.
void ControlFlowGraph::propagatePaths(ControlNode* root) {
  root->DistinctPaths = 1;
  root->ReachablePaths = 1;
  for (ControlNode* c : computeTopologicalOrdering(root)) {
    int64_t sum = sumOfPredecessors(*c, &ControlNode::DistinctPaths);
    c->DistinctPaths = sum;
    c->ReachablePaths = sum;
  }
}

namespace {

// The entry and exit of one subgraph; a null out means control never leaves it.
struct Sub {
  // Both ends are null when err is set, so err must be tested before they are used.
  ControlNode* in = nullptr;
  ControlNode* out = nullptr;
  Error err;
};

bool IsOneOf(const std::string& op, std::initializer_list<const char*> ops) {
  for (const char* o : ops) {
    if (op == o) return true;
  }
  return false;
}

}  // namespace

/// The construction steps over one graph and the scope that resolves calls.
struct GraphBuilder {
  ControlFlowGraph& g;
  Scope& scope;

  bool dynamic() const { return g.analysisMode == DynamicAnalysisMode; }

  // The static graph, which only looks for unreachable code, gives up at the first
  // call of nearly every body; its callers test only whether it did, so the refusal
  // goes without a stack trace (one of those per translated method added up).
  Sub Fail(const Error& err, const Ref<Node>& data) const {
    if (!dynamic()) return Sub{nullptr, nullptr, std::make_shared<InternalError>(err, reflect::Any(data), nullptr)};
    return Sub{nullptr, nullptr, NewInternalError(err, data)};
  }
  void attach(ControlNode* c, const Ref<Node>& n) { g.nodeMapping_.attachASTNodeToControlNode(c, n); }

  Sub constructSubgraphNode(const Ref<Node>& n) {
    if (n && n->IsFamily(Family::Expression)) return constructSubgraphExpression(As<Expression>(n));
    if (n && n->IsFamily(Family::Statement)) return constructSubgraphStatement(As<Statement>(n));
    return Fail(ErrUnsupportedASTNode, n);
  }

  Sub constructSubgraphStatement(const Ref<Statement>& s) {
    if (s && s->IsFamily(Family::Expression)) return constructSubgraphExpression(As<Expression>(s));
    if (auto b = As<StatementBlock>(s)) return constructSubgraphStatementBlock(b);
    if (auto d = As<StatementDeclaration>(s)) return constructSubgraphStatementDeclaration(d);
    if (auto i = As<StatementIf>(s)) return constructSubgraphStatementIf(i);
    if (auto r = As<StatementReturn>(s)) return constructSubgraphStatementReturn(r);
    if (auto w = As<StatementSwitch>(s)) return constructSubgraphSwitch(w);
    return Fail(ErrUnsupportedASTNode, s);
  }

  // Chains the subgraphs of `list` from `cur`; stops at the first without an out.
  template <class T>
  Sub chain(ControlNode* in, ControlNode* cur, const List<Ref<T>>& list) {
    if (list) {
      for (const auto& x : *list) {
        Sub sub = constructSubgraphNode(x);
        if (sub.err) return sub;
        g.connectControlNodes(cur, sub.in);
        // What follows a return gets no control node, which is how ConstructControlFlowGraph later
        // recognises it as unreachable: in { return; x } the x is left unattached.
        if (!sub.out) return Sub{in, nullptr, nullptr};
        cur = sub.out;
      }
    }
    return Sub{in, cur, nullptr};
  }

  // The block has a node of its own, so even an empty body offers an entry to connect to, which is
  // then its exit as well.
  Sub constructSubgraphStatementBlock(const Ref<StatementBlock>& b) {
    if (!b) return Fail(ErrUnsupportedASTNode, b);
    ControlNode* B = g.newNode();
    attach(B, b);
    return chain(B, B, b->List);
  }

  Sub constructSubgraphStatementDeclaration(const Ref<StatementDeclaration>& d) {
    ControlNode* D = g.newNode();
    attach(D, d);
    if (d->Type) {
      for (const auto& t : *d->Type) {
        if (t && IsA<TypeMap>(*t)) return Fail(ErrUnsupportedASTNode, t);
      }
    }
    return chain(D, D, d->Value);
  }

  Sub constructSubgraphStatementIf(const Ref<StatementIf>& s) {
    ControlNode* E = g.newNode();
    ControlNode* A = g.newNode();
    Sub cond = constructSubgraphNode(s->Condition);
    if (cond.err) return cond;
    g.connectControlNodes(E, cond.in);
    ControlNode* I = g.newNode();
    g.connectControlNodes(cond.out, I);
    attach(I, s);
    Sub body = constructSubgraphStatement(s->Body);
    if (body.err) return body;
    g.connectControlNodes(I, body.in);
    if (body.out) g.connectControlNodes(body.out, A);
    if (s->Else) {
      Sub other = constructSubgraphStatement(s->Else);
      if (other.err) return other;
      g.connectControlNodes(I, other.in);
      if (other.out) g.connectControlNodes(other.out, A);
      // With both branches returning, A has no predecessor, and the null out makes the rest of the
      // enclosing list unreachable.
      if (!body.out && !other.out) return Sub{E, nullptr, nullptr};
    } else {
      g.connectControlNodes(I, A);
      g.branchAfterStatements[I] = A;
    }
    return Sub{E, A, nullptr};
  }

  // Returned values are evaluated in order before control leaves, so the return point is the exit
  // of the last one, or R when nothing is returned. In dynamic mode `return a + b` leaves from the
  // join after the split.
  Sub constructSubgraphStatementReturn(const Ref<StatementReturn>& r) {
    ControlNode* R = g.newNode();
    attach(R, r);
    ControlNode* point = R;
    if (r->Returns) {
      for (const auto& e : *r->Returns) {
        Sub sub = constructSubgraphNode(e);
        if (sub.err) return sub;
        g.connectControlNodes(point, sub.in);
        point = sub.out;
      }
    }
    g.currentReturns().Add(point);
    return Sub{R, nullptr, nullptr};
  }

  // Models the cases as tests in sequence: failing one leads to the next, matching leads to the
  // body. For `case 1, 2: P; default: Q` the tests run S, 1, 2, Dn, with edges from 1 and 2 to P
  // and from Dn to Q.
  Sub constructSubgraphSwitch(const Ref<StatementSwitch>& s) {
    ControlNode* S = g.newNode();
    ControlNode* Z = g.newNode();
    attach(S, s);
    if (s->X) attach(S, s->X);
    ControlNode* cur = S;
    bool defaultSeen = false;
    std::vector<ControlNode*> combinedOut;
    if (s->Cases) {
      for (const auto& c : *s->Cases) {
        // The default ends the chain of tests, so a tree with a case after it is refused.
        if (defaultSeen) return Fail(ErrInvalidAST, s);
        if (!c || !c->Body) return Fail(ErrUnsupportedASTNode, c ? Ref<Node>(c) : Ref<Node>(s));
        bool branch = false;
        // A branch statement found in the body, nested ones included, refuses the whole switch.
        Error walkErr = c->Body->Walk(&scope, false, [&](Scope*, Node& n) {
          if (IsA<StatementBranch>(n)) branch = true;
          return WalkAnswer{!branch, nullptr};
        });
        if (walkErr) return Sub{nullptr, nullptr, walkErr};
        if (branch) return Fail(ErrUnsupportedASTNode, c);
        std::vector<ControlNode*> exits;
        if (c->List && !c->List->empty()) {
          attach(cur, c);
          for (const auto& v : *c->List) {
            Sub sub = constructSubgraphNode(v);
            if (sub.err) return sub;
            g.connectControlNodes(cur, sub.in);
            exits.push_back(sub.out);
            cur = sub.out;
          }
        } else {
          ControlNode* Dn = g.newNode();
          g.connectControlNodes(cur, Dn);
          attach(Dn, c);
          exits.push_back(Dn);
          defaultSeen = true;
        }
        Sub body = constructSubgraphStatementBlock(c->Body);
        if (body.err) return body;
        for (ControlNode* e : exits) g.connectControlNodes(e, body.in);
        if (body.out) combinedOut.push_back(body.out);
      }
    }
    // Without a default, control can pass the last test unmatched and go on to Z; with no cases it
    // goes there from S itself.
    if (!defaultSeen) combinedOut.push_back(cur);
    if (combinedOut.empty()) return Sub{S, nullptr, nullptr};
    for (ControlNode* o : combinedOut) g.connectControlNodes(o, Z);
    return Sub{S, Z, nullptr};
  }

  // Stands for an operation that may fail: success and failure run side by side and meet again in
  // J, doubling the path count. Two middle nodes are needed because connectControlNodes would drop
  // a second direct edge. Static mode counts no paths and adds nothing.
  ControlNode* splitPathForError(ControlNode* in) {
    if (!dynamic()) return in;
    ControlNode* ok = g.newNode();
    ControlNode* failed = g.newNode();
    g.connectControlNodes(in, ok);
    g.connectControlNodes(in, failed);
    ControlNode* J = g.newNode();
    g.connectControlNodes(ok, J);
    g.connectControlNodes(failed, J);
    return J;
  }

  // Operands are built in order of evaluation. A compound expression such as a + b is attached to
  // the entry of its first operand instead of getting a node of its own, so that entry stands for
  // both a and a + b.
  Sub constructSubgraphExpression(const Ref<Expression>& e) {
    if (!e) return Fail(ErrUnsupportedASTNode, e);
    switch (e->KindOf()) {
      case NodeKind::Call:
        return constructSubgraphExpressionCall(As<Call>(e));
      case NodeKind::ExpressionBinary: {
        auto b = As<ExpressionBinary>(e);
        Sub x = constructSubgraphNode(b->X);
        if (x.err) return x;
        Sub y = constructSubgraphNode(b->Y);
        if (y.err) return y;
        g.connectControlNodes(x.out, y.in);
        attach(x.in, b);
        if (IsOneOf(b->Operator, {"=", "<", ">", "==", "!=", "<=", ">="})) return Sub{x.in, y.out, nullptr};
        // In dynamic mode a + b has 2 paths; in a + b * c the product and the sum split in turn
        // and give 2 * 2 = 4.
        if (IsOneOf(b->Operator, {"+", "-", "*", "/"})) return Sub{x.in, splitPathForError(y.out), nullptr};
        return Fail(ErrUnsupportedASTNode, b);
      }
      case NodeKind::ExpressionCast: {
        auto c = As<ExpressionCast>(e);
        Sub x = constructSubgraphNode(c->X);
        if (x.err) return x;
        attach(x.in, c);
        return x;
      }
      case NodeKind::ExpressionIndex: {
        auto ix = As<ExpressionIndex>(e);
        Sub el = constructSubgraphNode(ix->Element);
        if (el.err) return el;
        attach(el.in, ix);
        Sub in = constructSubgraphNode(ix->Index);
        if (in.err) return in;
        g.connectControlNodes(el.out, in.in);
        // The operands are built before the refusal, so an error inside one of them is reported
        // first.
        if (dynamic()) return Fail(ErrUnsupportedASTNode, ix);
        return Sub{el.in, in.out, nullptr};
      }
      case NodeKind::ExpressionSelect: {
        auto sel = As<ExpressionSelect>(e);
        Sub el = constructSubgraphNode(sel->Element);
        if (el.err) return el;
        attach(el.in, sel);
        if (dynamic()) return Fail(ErrUnsupportedASTNode, sel);
        return el;
      }
      case NodeKind::ExpressionUnary: {
        auto u = As<ExpressionUnary>(e);
        Sub x = constructSubgraphNode(u->X);
        if (x.err) return x;
        attach(x.in, u);
        if (u->Operator == "!") return x;
        if (IsOneOf(u->Operator, {"+", "-", "++x", "--x", "x++", "x--"})) {
          return Sub{x.in, splitPathForError(x.out), nullptr};
        }
        if (IsOneOf(u->Operator, {"&", "*", "len", "is_nil", "never_nil", "ensure_not_nil"})) {
          if (dynamic()) return Fail(ErrUnsupportedASTNode, u);
          return x;
        }
        return Fail(ErrUnsupportedASTNode, u);
      }
      case NodeKind::Identifier:
      case NodeKind::Literal:
      case NodeKind::Nil:
      case NodeKind::Unsupported:
      case NodeKind::New: {
        ControlNode* N = g.newNode();
        attach(N, e);
        return Sub{N, N, nullptr};
      }
      case NodeKind::LiteralComposite: {
        ControlNode* N = g.newNode();
        attach(N, e);
        return chain(N, N, As<LiteralComposite>(e)->Values);
      }
      default:
        return Fail(ErrUnsupportedASTNode, e);
    }
  }

  // Follows a call by building the callee's body in line: callee expression, arguments, body, then
  // a common exit O. The caller's flow goes on from O, so a return inside the callee does not end
  // the caller.
  Sub constructSubgraphExpressionCall(const Ref<Call>& call) {
    if (!dynamic()) return Fail(ErrUnsupportedASTNode, call);
    Sub callee = constructSubgraphNode(call->Function);
    if (callee.err) return callee;
    attach(callee.in, call);
    ControlNode* cur = callee.out;
    if (call->Arguments) {
      for (const auto& a : *call->Arguments) {
        Sub arg = constructSubgraphNode(a);
        if (arg.err) return arg;
        g.connectControlNodes(cur, arg.in);
        ControlNode* M = g.newNode();
        g.connectControlNodes(arg.out, M);
        cur = M;
      }
    }
    CalleeLookup callee_ = scope.GetFunctionWithEffectiveReceiver(call->Function);
    if (callee_.err) return Sub{nullptr, nullptr, callee_.err};
    const Ref<Function>& function = callee_.function;
    // An unbound name has no body to follow and nothing to tell recursion by.
    if (!function) return Sub{callee.in, cur, nullptr};
    // A function is entered once per graph. The set is not cleared afterwards, so a second call in
    // sequence is refused just as recursion is; following it again would move the body's tree
    // nodes to new control nodes.
    if (g.analyzedFunctions.count(function.raw())) return Fail(ErrUnsupportedASTNode, call);
    g.analyzedFunctions.insert(function.raw());
    if (!function->Body) return Sub{callee.in, cur, nullptr};

    // The callee's returns are collected on a level of their own, or they would mix with the
    // caller's. The local struct drops that level on the error path too.
    g.pushReturns();
    struct Pop {
      ControlFlowGraph& g;
      ~Pop() { g.popReturns(); }
    } pop{g};
    Sub body = constructSubgraphStatementBlock(function->Body);
    if (body.err) return body;
    g.connectControlNodes(cur, body.in);
    std::vector<ControlNode*> exits = g.currentReturns().Items();
    if (body.out) exits.push_back(body.out);
    ControlNode* O = g.newNode();
    for (ControlNode* x : exits) g.connectControlNodes(x, O);
    return Sub{callee.in, O, nullptr};
  }
};

// Builds the raw graph, contracts it, and in dynamic mode counts paths on the contracted nodes. A
// construction error gives a null graph and an empty unreachable list; a null root ends that way
// too, so the later walk can dereference root.
ControlFlowGraphResult ConstructControlFlowGraph(Scope& scope, const Ref<Node>& root, const Ref<Function>& function,
                                                 ControlFlowAnalysisMode mode) {
  std::unique_ptr<ControlFlowGraph> g(new ControlFlowGraph(function, mode));
  GraphBuilder b{*g, scope};
  Sub sub = b.constructSubgraphNode(root);
  if (sub.err) return {nullptr, {}, sub.err};
  g->start_ = sub.in;
  breadthFirstWalk(sub.in, [&](ControlNode* n) { g->ContractLinearFlow(n); });
  if (mode == DynamicAnalysisMode) g->propagatePaths(sub.in);

  ControlFlowGraphResult result;
  (void)root->Walk(nullptr, false, [&](Scope*, Node& n) {
    // Having no control node marks a tree node as unreached. Types take no part in control flow
    // and are not reported.
    if (g->ControlNodeOfNode(&n)) return WalkAnswer{};
    if (n.IsFamily(Family::Type)) return WalkAnswer{false, nullptr};
    // Dynamic mode reports just the nodes of the root function's body, while static mode takes
    // whatever the walk meets under root.
    if (mode == StaticAnalysisMode || g->inRootBody(&n)) result.unreachable.push_back(Ref<Node>::FromNode(&n));
    return WalkAnswer{};
  });
  result.err = logGraph(*g);
  result.graph = std::move(g);
  return result;
}

}  // namespace kelvatrix::model::ast::flow
