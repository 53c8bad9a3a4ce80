/*
 * Tracks which goals each syntax-tree node still has open and records what was covered. A node
 * must be given its goals before they can be queried or removed; otherwise the lookup panics.
 * Covering first clears the goals and then counts them in the data. Nodes marked as pending decide
 * whether the analysis is finished, and a node leaves the pending maps when its last goal is
 * cleared.
 */
#include "symbolicexecution/coverage/state.h"

#include <cstdio>

#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution::coverage {

namespace {
std::string address(const ast::Node* node) { return IdentityText(node); }
}  // namespace

void PanicUnknownNode(const ast::Node* node) {
  PanicWithError(NewInternalError(ErrUnknownNode, reflect::Any(ast::NodeText(node))));
}

State State::NewState(Data data) {
  State s;
  s.data = std::move(data);
  return s;
}

coverage::NodeCoverage State::NodeCoverage(const ast::Node* node) const {
  const auto* goals = remainingCoverage.Find(node);
  // A null result means the node was never tracked; a node with no goal left still has an entry
  // and returns zero.
  if (goals == nullptr) PanicUnknownNode(node);
  return *goals;
}

void State::SetNodeCoverage(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals) {
  // Replaces earlier goals and does not make the node pending; SetPending has to be called for
  // that.
  remainingCoverage.Set(node, goals);
}

void State::SetPending(const ast::Ref<ast::Node>& node) { pendingNodes.Set(node, true); }

void State::SetPendingIntermediateProblem(const ast::Ref<ast::Node>& node) {
  hasPendingIntermediateProblem.Set(node, true);
}

bool State::HasPendingIntermediateProblem(const ast::Node* node) const {
  return hasPendingIntermediateProblem.Contains(node);
}

void State::DeletePendingCoverage(const ast::Node* node) {
  pendingNodes.Erase(node);
  hasPendingIntermediateProblem.Erase(node);
}

NodeIdentityMap<coverage::NodeCoverage> State::PendingNodes() const {
  NodeIdentityMap<coverage::NodeCoverage> out;
  for (const auto& [node, pending] : pendingNodes) {
    const auto* goals = remainingCoverage.Find(node.raw());
    // A pending node without an entry is reported with no open goals instead of panicking.
    out.Set(node, goals ? *goals : NodeCoverageFullyCovered);
  }
  return out;
}

coverage::NodeCoverage State::PendingCoverage() const {
  uint32_t all = 0;
  for (const auto& [node, pending] : pendingNodes) {
    if (const auto* goals = remainingCoverage.Find(node.raw())) all |= *goals;
  }
  return static_cast<coverage::NodeCoverage>(all);
}

bool State::RemoveRemainingCoverageForNode(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals) {
  auto* open = remainingCoverage.Find(node.raw());
  if (open == nullptr) PanicUnknownNode(node.raw());
  auto old = *open;
  // Clears just the given bits: 33 without 1 leaves 32.
  auto now = static_cast<coverage::NodeCoverage>(old & ~static_cast<uint32_t>(goals));
  // Goals that were already closed change nothing, so there is no log entry and no pending update.
  if (now == old) return false;
  if (log::IsLevelDebug()) {
    log::Debugf("Coverage.update: (%s)%s with %s from %s to %s", address(node.raw()), ast::NodeText(node.raw()),
                String(goals), String(old), String(now));
  }
  *open = now;
  if (now == NodeCoverageFullyCovered) {
    // The entry in remainingCoverage stays at zero, so the node remains tracked and later
    // coverings of it do not panic.
    DeletePendingCoverage(node.raw());
    if (log::IsLevelDebug()) log::Debugf("Coverage.delete: (%s)%s", address(node.raw()), ast::NodeText(node.raw()));
  }
  return true;
}

bool State::HasRemainingCoverageForNode(const ast::Node* node, coverage::NodeCoverage goals) const {
  const auto* open = remainingCoverage.Find(node);
  if (open == nullptr) PanicUnknownNode(node);
  return (static_cast<uint32_t>(*open) & static_cast<uint32_t>(goals)) != 0;
}

bool State::CoverWithFileRange(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals,
                               const FileRange& fileRange) {
  // Runs before the counting, so an untracked node panics without leaving counts in the data.
  bool changed = RemoveRemainingCoverageForNode(node, goals);
  if (fileRange.Start.IsValid()) {
    // Counts do not depend on `changed`: covering the same goal again still raises its count.
    // Combined goals are split so that each gets its own.
    for (auto goal : Split(goals)) data.Visit(fileRange, goal);
  }
  return changed;
}

CoverResult State::Cover(ast::Scope& scope, const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals) {
  FileRange range = model::ast::location::NoFileRange;
  if (node && node->CompactFileRange.Start.IsValid()) {
    auto [r, err] = scope.FileRangeInCurrentPackage(node->CompactFileRange);
    // Returns before any goal is removed, so a failed range lookup leaves the state as it was.
    if (err) return {false, err};
    range = r;
  }
  return {CoverWithFileRange(node, goals, range), nullptr};
}

bool State::IsFullyCovered() const {
  for (const auto& [node, pending] : pendingNodes) {
    const auto* goals = remainingCoverage.Find(node.raw());
    // With 33 open (1 + 32) the true goal keeps the analysis going; with 32 alone just an error
    // goal is left, which does not.
    if (goals != nullptr && HasNonErrorKind(*goals)) return false;
    if (HasPendingIntermediateProblem(node.raw())) return false;
  }
  if (!pendingNodes.Empty()) log::Debug("There are only errors left to cover");
  return true;
}

}  // namespace kelvatrix::symbolicexecution::coverage
