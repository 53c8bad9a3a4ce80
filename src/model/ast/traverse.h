#pragma once
// The frame that every generated `Walk` and `Swap` runs in, and their per-field steps.
// Included by the generated walk_gen.cpp and swap_gen.cpp only.

#include <utility>
#include <vector>

#include "model/ast/node.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// How deeply walks and replacements may nest before they give up with an error
/// instead of overflowing the stack.
inline constexpr int kMaxTraversalDepth = 5000;

namespace detail {
inline thread_local int tTraversalDepth = 0;

struct DepthGuard {
  DepthGuard() noexcept { ++tTraversalDepth; }
  ~DepthGuard() { --tTraversalDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

/// The error of a tree nested beyond `kMaxTraversalDepth`.
Error TraversalTooDeep();
/// `EnsureScopeLevel` for a node whose walk leaves another level count.
void RestoreScopeLevel(Scope& scope, int64_t level, Node& node, bool reportViolation);
/// The error of a replacement of the wrong family.
Error UnsupportedReplacement(const Ref<Node>& node);
}  // namespace detail

/// Runs `body` as the traversal of `node`: bounds the depth and, with a scope, brings
/// the scope back to its level count on every way out. A leak is reported only on
/// success and when a crash unwinds through (no error result has been set then).
template <class F>
Error Traverse(Scope* scope, Node& node, F&& body) {
  detail::DepthGuard depth;
  if (detail::tTraversalDepth > kMaxTraversalDepth) return detail::TraversalTooDeep();
  if (scope == nullptr) return body();
  int64_t level = scope->CurrentScopeLevel();
  Error err;
  try {
    err = body();
  } catch (...) {
    // Restoring inside the handler: a crash of the restore itself replaces this one
    // instead of terminating the program.
    if (scope->CurrentScopeLevel() != level) detail::RestoreScopeLevel(*scope, level, node, true);
    throw;
  }
  if (scope->CurrentScopeLevel() != level) detail::RestoreScopeLevel(*scope, level, node, err == nullptr);
  return err;
}

inline Error HookVisit(Scope& scope, Node& node) {
  if (scope.OnHook) scope.OnHook(ScopeHook::Visit, node);
  return node.ScopeVisit(scope);
}
inline void HookExit(Scope& scope, Node& node) {
  if (scope.OnHook) scope.OnHook(ScopeHook::Exit, node);
  node.ScopeExit(scope);
}

// Walking. A child is held while it is walked, so that a visitor replacing it in its
// parent does not free it under the walk.
template <class T>
Error WalkChild(const Ref<T>& slot, Scope* scope, bool postOrder, const WalkVisitor& f) {
  Ref<T> c = slot;
  return c ? c->Walk(scope, postOrder, f) : nullptr;
}

template <class T>
Error WalkList(const List<Ref<T>>& list, Scope* scope, bool postOrder, const WalkVisitor& f) {
  if (!list) return nullptr;
  std::size_t n = list->size();  // elements added meanwhile are not walked
  for (std::size_t i = 0; i < n && list && i < list->size(); ++i) {
    Ref<T> c = (*list)[i];
    if (!c) continue;
    if (Error e = c->Walk(scope, postOrder, f)) return e;
  }
  return nullptr;
}

template <class T>
Error WalkMap(const Map<Ref<T>>& map, Scope* scope, bool postOrder, const WalkVisitor& f) {
  if (!map) return nullptr;
  std::vector<Ref<T>> values;
  values.reserve(map->size());
  for (const auto& [k, v] : *map) values.push_back(v);
  for (auto& c : values) {
    if (!c) continue;
    if (Error e = c->Walk(scope, postOrder, f)) return e;
  }
  return nullptr;
}

// Replacement.

/// Hands a child to the callback and checks the answer against the slot's family: a
/// node of another family is refused with `ErrUnsupportedASTNode`.
template <class T>
std::pair<Ref<T>, Error> SwapCheck(Scope* scope, Node& child, const SwapCallback& f) {
  SwapAnswer a = f(scope, child);
  if (a.err) return {nullptr, a.err};
  if (!a.node) return {nullptr, nullptr};
  if (Ref<T> r = As<T>(a.node)) return {std::move(r), nullptr};
  return {nullptr, detail::UnsupportedReplacement(a.node)};
}

template <class T>
Error SwapElement(Ref<T>& slot, Scope* scope, bool postOrder, const SwapCallback& f, bool intoOld) {
  Ref<T> c = slot;
  if (!c) return nullptr;
  if (postOrder) {
    if (Error e = c->Swap(scope, true, f)) return e;
    auto [r, e] = SwapCheck<T>(scope, *c, f);
    if (e) return e;
    if (r) slot = std::move(r);
    return nullptr;
  }
  auto [r, e] = SwapCheck<T>(scope, *c, f);
  if (e) return e;
  if (r) slot = r;
  // A single field goes on into its replacement, a list element or map value into
  // the element as it was.
  Ref<T> next = (r && !intoOld) ? r : c;
  return next->Swap(scope, false, f);
}

template <class T>
Error SwapChild(Ref<T>& slot, Scope* scope, bool postOrder, const SwapCallback& f) {
  return SwapElement(slot, scope, postOrder, f, false);
}

template <class T>
Error SwapList(List<Ref<T>>& list, Scope* scope, bool postOrder, const SwapCallback& f) {
  if (!list) return nullptr;
  std::size_t n = list->size();
  for (std::size_t i = 0; i < n && list && i < list->size(); ++i) {
    if (Error e = SwapElement((*list)[i], scope, postOrder, f, true)) return e;
  }
  return nullptr;
}

template <class T>
Error SwapMap(Map<Ref<T>>& map, Scope* scope, bool postOrder, const SwapCallback& f) {
  if (!map) return nullptr;
  std::vector<std::string> keys;
  keys.reserve(map->size());
  for (const auto& [k, v] : *map) keys.push_back(k);
  for (const auto& k : keys) {
    if (!map) break;
    auto it = map->find(k);
    if (it == map->end()) continue;
    if (Error e = SwapElement(it->second, scope, postOrder, f, true)) return e;
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast
