/*
 * Holds the machinery common to the syntax-tree nodes: freeing, the fallback accessors, walking
 * and structural comparison. Freeing and comparing keep pending nodes in a vector, so their stack
 * use does not grow with the depth of the tree. Walking does recurse, from `Walk` through the
 * generated `WalkChildren`, and is therefore bounded by a counter per thread.
 */
#include "language/java/ast/node.h"

#include "language/java/ast/equals_support.h"
#include "language/java/ast/walk_support.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace detail {

void Free(Node* n) noexcept {
  // The destructor of a node releases its children, which land here again: they are
  // queued and freed by the outermost call, one after another.
  static thread_local std::vector<Node*> queue;
  static thread_local bool draining = false;
  queue.push_back(n);
  if (draining) return;
  draining = true;
  while (!queue.empty()) {
    Node* m = queue.back();
    // The pop must come before the delete: the destructor pushes the children onto this same
    // queue, and a later pop would drop one of them.
    queue.pop_back();
    delete m;
  }
  draining = false;
}

}  // namespace detail

namespace {

// Counts per thread, not per tree: a walk started from inside a visit adds to the same depth, as
// it uses the same stack.
thread_local int tWalkDepth = 0;

struct DepthGuard {
  DepthGuard() noexcept { ++tWalkDepth; }
  ~DepthGuard() { --tWalkDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

Error WalkTooDeep() {
  static const Error err = NewError("Java syntax tree is nested too deeply");
  return NewInternalError(err, static_cast<Int>(kMaxWalkDepth));
}

}  // namespace

const CompactList<Ref<ast::Comment>>& Node::NodeOrphanComments() const {
  static const CompactList<Ref<ast::Comment>> none;
  return none;
}

DecorationsRecord* CommonNode::NodeDecorations() {
  if (!decorations_) decorations_ = std::make_unique<DecorationsRecord>();
  return decorations_.get();
}

const DecorationsRecord& CommonNode::Decorations() const {
  // Reading must not create a record, so nodes without one share this empty one.
  static const DecorationsRecord none;
  return decorations_ ? *decorations_ : none;
}

const std::shared_ptr<ast::Range>& Node::NodeRange() const {
  static const std::shared_ptr<ast::Range> none;
  return none;
}

Error Node::Walk(bool postOrder, const WalkVisitor& visit) {
  DepthGuard depth;
  // The guard has already counted this node: 5000 nested walks pass and the next one fails. Its
  // destructor lowers the count again on every return.
  if (tWalkDepth > kMaxWalkDepth) return WalkTooDeep();
  if (!postOrder) {
    VisitAnswer a = visit(*this);
    // A skipped subtree returns the empty error, which the caller takes for success.
    if (a.err || !a.forward) return a.err;
  }
  if (Error e = WalkChildren(postOrder, visit)) return e;
  // In post-order `forward` is ignored, as the children are already done.
  return postOrder ? visit(*this).err : nullptr;
}

Error WalkNode(Node* child, bool postOrder, const WalkVisitor& visit) {
  if (child == nullptr) return nullptr;
  // The reference keeps the child alive even if a visit replaces it in its parent.
  Ref<Node> held = Ref<Node>::FromNode(child);
  return held->Walk(postOrder, visit);
}

bool Node::Equals(const Node* other) const { return ast::Equals(this, other); }

bool Equals(const Node* a, const Node* b) {
  EqualsQueue pending{{a, b}};
  while (!pending.empty()) {
    // Copied out, not bound by reference, since the pop would leave a reference dangling.
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x == y) continue;  // also both absent
    if (x == nullptr || y == nullptr || x->KindOf() != y->KindOf()) return false;
    if (!EqualFields(*x, *y, pending)) return false;
  }
  return true;
}

}  // namespace kelvatrix::language::java::ast
