/*
 * Turns a syntax tree into a tree of source ranges by mutual recursion. Build handles one node: a
 * positioned node goes to Special first and, if no special shape applies, to a walk that collects
 * the statements below it. The walk hands each positioned descendant back to Build through Append
 * and tries ImplicitBlock on blocks without position. A result with neither statement nor error
 * means that nothing was built, and an error stops the whole construction.
 */
#include "model/coverage/node_coverage_structure.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::coverage {

namespace {

namespace location = ast::location;
using ast::Node;
using ast::Ref;
using location::Statement;
using StatementPtr = std::shared_ptr<Statement>;

// Looks at the start of the range only; a node whose start is the "no location" value counts as
// having no position.
bool HasPosition(const Node& n) { return n.CompactFileRange.Start != location::NoCompactFileLocation; }

// Leaves Statements unset when there are no children, so a leaf has no list at all rather than an
// empty one. The code below that rewrites Statements keeps to this.
StatementPtr NewStatement(const location::Range& r, std::vector<StatementPtr> children = {}) {
  auto s = std::make_shared<Statement>();
  s->Location = r;
  if (!children.empty()) s->Statements = std::move(children);
  return s;
}

Error Unsupported(const Ref<Node>& n) { return NewInternalError(ErrUnsupportedASTNode, n); }

// The parent passed to these methods is the node whose Build or special case led here, which can
// be further up than the direct syntactic parent when nodes without position lie between.
struct Builder {
  ast::Scope& scope;

  StructureResult Build(const Node* parent, const Ref<Node>& node, const Expander* expander);
  // Expects a positioned node. With *found set to false and no error, the caller must go on with
  // the general walk; otherwise the result is final.
  StructureResult Special(const Node* parent, const Ref<Node>& node, bool* found);
  StructureResult ImplicitBlock(const Node* parent, const Ref<ast::StatementBlock>& block);

  // Appends the structure of a child when it has one.
  Error Append(const Node* parent, const Ref<Node>& child, std::vector<StatementPtr>& out) {
    if (!child) return nullptr;
    // The null expander limits expansion to the outermost Build: nodes below a positioned child,
    // or below a replacement, are not expanded again.
    StructureResult r = Build(parent, child, nullptr);
    if (r.err) return r.err;
    if (r.statement) out.push_back(r.statement);
    return nullptr;
  }
};

StructureResult Builder::Special(const Node* parent, const Ref<Node>& node, bool* found) {
  *found = true;
  location::Range range = node->Range();
  // Each declared entry becomes a statement that holds its name and then its value. A declaration
  // with one name and no value, all at 5:9 to 5:10, gives that range three times, nested:
  // declaration, entry, name.
  if (auto d = ast::As<ast::StatementDeclaration>(node)) {
    std::vector<StatementPtr> entries;
    // Location decides the number of entries. NameLocation and Value may be absent or shorter, so
    // each is checked against its own size before it is indexed.
    std::size_t n = d->Location ? d->Location->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<StatementPtr> parts;
      if (d->NameLocation && i < d->NameLocation->size()) parts.push_back(NewStatement((*d->NameLocation)[i].Range()));
      if (d->Value && i < d->Value->size()) {
        if (Error err = Append(node.raw(), (*d->Value)[i], parts)) return {nullptr, err};
      }
      entries.push_back(NewStatement((*d->Location)[i].Range(), std::move(parts)));
    }
    return {NewStatement(range, std::move(entries)), nullptr};
  }
  // When the assigned value has exactly the range of the assignment, the value's structure stands
  // for both, so the same range is not nested in itself. The left side adds nothing in that case.
  if (auto b = ast::As<ast::ExpressionBinary>(node); b && b->Operator == "=" && b->Y &&
                                                      b->Y->CompactFileRange == b->CompactFileRange) {
    StructureResult r = Build(node.raw(), b->Y, nullptr);
    if (r.err || r.statement) return r;
    *found = false;
    return {};
  }
  // A negative int or float literal gets an outer statement that also covers the sign: "-5" placed
  // at 3:5 to 3:6 becomes 3:4 to 3:6 with 3:5 to 3:6 inside.
  if (auto l = ast::As<ast::Literal>(node); l && l->Type && (l->Type->Kind == "int" || l->Type->Kind == "float") &&
                                             l->Value.starts_with("-")) {
    // The kind is tested before the static_cast, which checks nothing itself. Below a unary "-"
    // the literal is not widened, because the unary's own range already supplies the outer
    // statement.
    auto u = parent != nullptr && parent->KindOf() == ast::NodeKind::ExpressionUnary
                 ? static_cast<const ast::ExpressionUnary*>(parent)
                 : nullptr;
    if (u == nullptr || u->Operator != "-") {
      // The sign is written before the literal's own range.
      location::Range widened = range;
      widened.Start.Column -= 1;
      return {NewStatement(widened, {NewStatement(range)}), nullptr};
    }
  }
  // Collects the case expressions in list order and then the body. A clause without a list
  // contributes its body only.
  if (auto c = ast::As<ast::ClauseCase>(node)) {
    std::vector<StatementPtr> children;
    if (c->List) {
      for (const auto& e : *c->List) {
        if (!e) continue;
        Error err;
        // A call in the case list must be a wrapper without position around exactly one argument,
        // and only that argument is kept. A positioned call or another argument count ends in an
        // error.
        if (auto call = ast::As<ast::Call>(e)) {
          bool oneArgument = call->Arguments && call->Arguments->size() == 1;
          if (HasPosition(*call) || !oneArgument) return {nullptr, Unsupported(e)};
          err = Append(e.raw(), (*call->Arguments)[0], children);
        } else if (auto bin = ast::As<ast::ExpressionBinary>(e)) {
          if (HasPosition(*bin)) return {nullptr, Unsupported(e)};
          err = Append(e.raw(), bin->Y, children);
        } else {
          err = Append(node.raw(), e, children);
        }
        if (err) return {nullptr, err};
      }
    }
    if (Error err = Append(node.raw(), c->Body, children)) return {nullptr, err};
    return {NewStatement(range, std::move(children)), nullptr};
  }
  *found = false;
  return {};
}

// Merges the first statement of a block without position into the structure of its last one. An
// empty result, for fewer than two statements or a last statement with nothing to cover, tells the
// walk to enter the block as usual.
StructureResult Builder::ImplicitBlock(const Node* parent, const Ref<ast::StatementBlock>& block) {
  if (!block->List || block->List->size() < 2) return {};
  const Ref<ast::Statement>& init = block->List->front();
  const Ref<ast::Statement>& last = block->List->back();
  if (!init || !last) return {nullptr, Unsupported(block)};
  StructureResult ex = Build(block.raw(), last, nullptr);
  if (ex.err || !ex.statement) return ex;
  // Puts new statements ahead of the children already there. The changed statement was created by
  // the Build call above, so no other tree is affected.
  auto prepend = [&](std::vector<StatementPtr> front) {
    if (front.empty()) return;
    if (ex.statement->Statements) front.insert(front.end(), ex.statement->Statements->begin(), ex.statement->Statements->end());
    ex.statement->Statements = std::move(front);
  };
  switch (last->KindOf()) {
    case ast::NodeKind::StatementBlock:
      // Directly under a loop, this block's first statement is left out here; the StatementLoop
      // case below picks it up when it handles the block around that loop.
      if (parent != nullptr && parent->KindOf() == ast::NodeKind::StatementLoop) return ex;
      return {nullptr, Unsupported(block)};
    case ast::NodeKind::StatementSwitch: {
      // A switch preceded by a declaration with this name prefix, or by a plain "=" assignment,
      // keeps only its own structure. Other first statements fall through and are prepended as for
      // an if.
      if (auto d = ast::As<ast::StatementDeclaration>(init);
          d && d->Name && !d->Name->empty() && d->Name->front().starts_with("_kelvatrixT")) {
        return ex;
      }
      if (auto b = ast::As<ast::ExpressionBinary>(init); b && b->Operator == "=") return ex;
      [[fallthrough]];
    }
    case ast::NodeKind::StatementIf: {
      std::vector<StatementPtr> front;
      if (Error err = Append(block.raw(), init, front)) return {nullptr, err};
      prepend(std::move(front));
      return ex;
    }
    case ast::NodeKind::StatementLoop: {
      std::vector<StatementPtr> front;
      auto loop = ast::As<ast::StatementLoop>(last);
      // A loop body without position must begin with a declaration. Its structure comes first,
      // followed by that of the outer first statement and then the loop's own children.
      if (auto body = ast::As<ast::StatementBlock>(loop->Body); body && !HasPosition(*body)) {
        const Ref<ast::Statement>* first = body->List && !body->List->empty() ? &body->List->front() : nullptr;
        if (first == nullptr || !ast::As<ast::StatementDeclaration>(*first)) return {nullptr, Unsupported(block)};
        if (Error err = Append(body.raw(), *first, front)) return {nullptr, err};
      }
      if (Error err = Append(block.raw(), init, front)) return {nullptr, err};
      std::vector<StatementPtr> own = ex.statement->Statements ? *ex.statement->Statements : std::vector<StatementPtr>{};
      front.insert(front.end(), own.begin(), own.end());
      // Resetting first keeps the list unset when nothing was gathered.
      ex.statement->Statements.reset();
      if (!front.empty()) ex.statement->Statements = std::move(front);
      return ex;
    }
    default: return {nullptr, Unsupported(block)};
  }
}

StructureResult Builder::Build(const Node* parent, const Ref<Node>& node, const Expander* expander) {
  if (!node) return {};
  // Applies to the root only, since nested calls pass a parent. Without it, a root block without
  // position would pass its children through.
  if (parent == nullptr && node->KindOf() == ast::NodeKind::StatementBlock && !HasPosition(*node)) return {};
  if (HasPosition(*node)) {
    bool found = false;
    StructureResult special = Special(parent, node, &found);
    if (special.err || found) return special;
  }
  std::vector<StatementPtr> children;
  Node* self = node.raw();
  // The first part of the answer says whether to go on into the node's children, the second
  // carries an error. A child already handled by its own Build answers false, so its subtree is
  // not collected twice.
  Error err = node->Walk(nullptr, false, [&](ast::Scope*, Node& n) -> ast::WalkAnswer {
    // The walk visits the starting node too. It must be let through here, or a positioned node
    // would be built from within its own Build without end.
    if (&n == self) return {true, nullptr};
    if (n.KindOf() == ast::NodeKind::Unsupported) return {false, nullptr};
    // Types contribute nothing, except functions and structs, which can hold code of their own.
    if (n.IsFamily(ast::Family::Type) && n.KindOf() != ast::NodeKind::Function &&
        n.KindOf() != ast::NodeKind::TypeStruct) {
      return {false, nullptr};
    }
    Ref<Node> child = Ref<Node>::FromNode(&n);
    if (HasPosition(n)) return {false, Append(self, child, children)};
    // Replacements are added before the node's own children. The walk does not stop here, so the
    // node itself is still examined below.
    if (expander != nullptr && *expander) {
      for (const Ref<Node>& replacement : (*expander)(child)) {
        if (Error e = Append(&n, replacement, children)) return {false, e};
      }
    }
    if (auto block = ast::As<ast::StatementBlock>(child)) {
      StructureResult r = ImplicitBlock(self, block);
      if (r.err) return {false, r.err};
      if (r.statement) {
        children.push_back(r.statement);
        return {false, nullptr};
      }
    }
    return {true, nullptr};
  });
  if (err) return {nullptr, err};
  // A positioned node yields a statement even when nothing below it does.
  if (HasPosition(*node)) return {NewStatement(node->Range(), std::move(children)), nullptr};
  if (children.empty()) return {};
  if (children.size() == 1) return {children.front(), nullptr};
  // Several children of a node without position are wrapped in one statement from the start of the
  // first to the end of the last, in walk order and without sorting. The range must be read before
  // the vector is moved.
  location::Range r{children.front()->Location.Start, children.back()->Location.End};
  return {NewStatement(r, std::move(children)), nullptr};
}

}  // namespace

// The null parent marks the node as the root, which switches on the rule for blocks without
// position in Build.
StructureResult NodeCoverageStructure(ast::Scope& scope, const Ref<Node>& node, const Expander* expander) {
  return Builder{scope}.Build(nullptr, node, expander);
}

}  // namespace kelvatrix::model::coverage
