/*
 * Implements the level stack of a scope: opening and closing levels, entering, finding, replacing
 * and removing names, and cheap cloning. Changes to a level's maps go through writable, which
 * first copies a level that another scope still shares, while lookups read the shared maps
 * directly. The global and dependency marks are positions in the stack, so Pop and PopToScopeLevel
 * refuse to remove a marked level. Misuse by a caller panics, whereas GetType returns its failures
 * as errors.
 */
#include "model/ast/scope.h"

#include <map>

#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "strconv/quote.h"

namespace kelvatrix::model::ast {

namespace {
// The format must contain %q: without it, find returns npos and replace throws out_of_range
// instead of raising the intended panic.
[[noreturn]] void Crash(std::string_view format, std::string_view name) {
  std::string msg(format);
  msg.replace(msg.find("%q"), 2, strconv::Quote(name));
  PanicWith(std::move(msg));
}
}  // namespace

ScopeLevel NewScopeLevel(bool storeOverloadedFunctions) {
  ScopeLevel l;
  l.data = std::make_shared<ScopeLevelData>();
  // The presence of the table, even when empty, is what says that overloads are stored; Push reads
  // it from the outermost level to equip new ones.
  if (storeOverloadedFunctions) l.data->OverloadedFunctions.emplace();
  return l;
}

// The maps are duplicated, but their references still point at the same nodes, so a change inside
// a node shows in both copies.
ScopeLevel ScopeLevel::Clone() const {
  ScopeLevel l;
  l.data = std::make_shared<ScopeLevelData>(*data);  // every map and list copied
  return l;
}

Scope Scope::NewScope() {
  Scope s;
  s.Scopes.push_back(NewScopeLevel(false));
  s.globalIndex = 0;
  return s;
}

Scope Scope::NewScopeWithOverloadedFunctions() {
  Scope s;
  s.Scopes.push_back(NewScopeLevel(true));
  s.globalIndex = 0;
  return s;
}

void Scope::Push() { Scopes.push_back(NewScopeLevel(StoresOverloadedFunctions())); }

void Scope::Pop() {
  auto top = CurrentScopeLevel() - 1;
  if (top == 0) PanicWith("cannot remove last scope level");
  // An unset mark is -1, which the index of an existing level cannot equal, so these two checks
  // fire only for marked levels.
  if (top == globalIndex) PanicWith("cannot remove the global scope level");
  if (top == dependencyIndex) PanicWith("cannot remove the dependency scope level");
  Scopes.pop_back();
}

void Scope::PopToScopeLevel(int64_t level) {
  if (level == CurrentScopeLevel()) return;
  if (level == 0) PanicWith("cannot remove all scope levels");
  if (level < CurrentScopeLevel()) {
    // Indices from `level` upward are cut off, so a mark there must stop the removal. With five
    // levels and `level` 2, indices 2 to 4 go, and a global mark at 0 passes.
    if (globalIndex >= level) PanicWith("cannot remove the global scope level");
    if (dependencyIndex >= level) PanicWith("cannot remove the dependency scope level");
    Scopes.resize(static_cast<std::size_t>(level));
  }
  // A count above the current one cannot be restored: levels are never invented.
}

void Scope::MarkGlobal() { globalIndex = CurrentScopeLevel() - 1; }
void Scope::UnmarkGlobal() { globalIndex = -1; }

void Scope::MarkDependency() {
  auto top = CurrentScopeLevel() - 1;
  // Marking the same level again has to return here, because the emplace below would replace the
  // recorded exploration positions with an empty table.
  if (dependencyIndex == top) return;
  if (dependencyIndex >= 0) PanicWith("dependency scope level already set");
  dependencyIndex = top;
  writable(top).exploredDeclarationsIndices.emplace();
}

// Pop removes a single level, so `fn` must leave as many levels open as it found.
Error Scope::Scoped(const std::function<Error()>& fn) {
  Push();
  Error err;
  try {
    err = fn();
  } catch (...) {
    Pop();
    throw;
  }
  Pop();
  return err;
}

// Fetch the reference anew for each write: once the scope has been cloned again, an older one
// would reach maps that the clone shares.
ScopeLevelData& Scope::writable(int64_t levelIndex) {
  auto& l = Scopes.at(static_cast<std::size_t>(levelIndex));
  // Only a scope can hand out its levels (by cloning), so a level no other scope holds
  // stays private to this one while it is written.
  if (l.data.use_count() > 1) l = l.Clone();
  return *l.data;
}

void Scope::addToLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node,
                       bool doNotPanicIfExists) {
  const auto& level = Scopes.at(static_cast<std::size_t>(levelIndex));
  // Tested on the shared data before writable is called, so an ignored or refused entry never
  // causes a copy.
  if (level.Read().Entries.contains(name)) {
    if (doNotPanicIfExists) return;
    if (levelIndex == globalIndex) Crash("node %q already defined in global scope level", name);
    Crash("node %q already defined in current scope level", name);
  }
  // A type name must not stand for a reference to itself, directly or behind one pointer: entering
  // A as A or as a pointer to A panics, since resolving it would lead back to the same entry.
  if (node && node->IsFamily(Family::Type)) {
    Ref<Node> t = node;
    if (auto p = As<TypePointer>(t)) t = p->Type;
    if (auto r = As<TypeReference>(t); r && r->Name == name) PanicWithError(ErrSelfReferentialTypeReference);
  }
  auto& data = writable(levelIndex);
  if (data.OverloadedFunctions) {
    // Overloads have distinct full names in Entries but share one list here, keyed by the first
    // part that SplitMangledName returns.
    if (auto fn = As<ast::Function>(node)) (*data.OverloadedFunctions)[SplitMangledName(name).first].push_back(fn);
  }
  data.Entries[name] = node;
}

void Scope::removeFromLevel(int64_t levelIndex, const std::string& name, bool panicIfNotExists) {
  const auto& level = Scopes.at(static_cast<std::size_t>(levelIndex));
  if (!level.Read().Entries.contains(name)) {
    if (!panicIfNotExists) return;
    if (levelIndex == globalIndex) Crash("node %q does not exist in global scope level", name);
    Crash("node %q does not in current scope level", name);
  }
  writable(levelIndex).Entries.erase(name);
}

void Scope::Add(const std::string& name, const Ref<Node>& node) {
  addToLevel(CurrentScopeLevel() - 1, name, node, false);
}

void Scope::AddIfNotExists(const std::string& name, const Ref<Node>& node) {
  addToLevel(CurrentScopeLevel() - 1, name, node, true);
}

void Scope::AddGlobal(const std::string& name, const Ref<Node>& node) {
  // An unmarked global level is -1, which the cast to size_t in addToLevel would turn into a huge
  // index.
  if (globalIndex < 0) PanicWith("global scope level is not marked");
  addToLevel(globalIndex, name, node, false);
}

void Scope::AddGlobalIfNotExists(const std::string& name, const Ref<Node>& node) {
  if (globalIndex < 0) PanicWith("global scope level is not marked");
  addToLevel(globalIndex, name, node, true);
}

Ref<Node> Scope::GetFromLevel(std::string_view name, int64_t levelIndex) const {
  const auto& entries = Scopes.at(static_cast<std::size_t>(levelIndex)).Read().Entries;
  auto it = entries.find(name);
  if (it != entries.end()) return it->second;
  // A miss on the dependency level is where library packages load on demand; what
  // it enters is a cache of the libraries, so lookups stay const.
  if (levelIndex == dependencyIndex) return const_cast<Scope*>(this)->getFromDependencyLevel(name);
  return nullptr;
}

std::pair<Ref<Node>, int64_t> Scope::GetWithScope(std::string_view name) const {
  // Hashed once for every level it is searched in.
  const HashedName key{name, NameHash{}(name)};
  for (auto i = CurrentScopeLevel() - 1; i >= 0; --i) {
    if (i == dependencyIndex) {
      // This level may have to load the name, so it goes through GetFromLevel instead of the
      // prehashed search. A null result moves on to the outer levels.
      if (Ref<Node> n = GetFromLevel(name, i)) return {n, i};
      continue;
    }
    const auto& entries = Scopes[static_cast<std::size_t>(i)].Read().Entries;
    auto it = entries.find(key);
    // An entry holding a null node also ends the search, hiding outer entries; the index, not the
    // node, then tells it from a miss.
    if (it != entries.end()) return {it->second, i};
  }
  return {nullptr, -1};
}

Ref<Node> Scope::Get(std::string_view name) const { return GetWithScope(name).first; }

Ref<Node> Scope::GetLocal(std::string_view name) const { return GetFromLevel(name, CurrentScopeLevel() - 1); }

std::pair<Ref<Type>, Error> Scope::GetType(std::string_view name) const {
  Ref<Node> n = Get(name);
  if (!n) return {nullptr, NewProblemWithErrorSeverity(NewInternalError(ErrUnknownType, std::string(name)))};
  if (auto t = As<Type>(n)) return {t, nullptr};
  return {nullptr, NewInternalError(ErrNotAType, n)};
}

// Only the level that holds the name is made writable. The search does not trigger loading, so a
// library name not yet entered on the dependency level counts as not found.
void Scope::Set(const std::string& name, const Ref<Node>& node) {
  for (auto i = CurrentScopeLevel() - 1; i >= 0; --i) {
    if (Scopes[static_cast<std::size_t>(i)].Read().Entries.contains(name)) {
      writable(i).Entries[name] = node;
      return;
    }
  }
  Crash("node %q not found", name);
}

void Scope::AddToLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node) {
  // Checked here so that a bad index panics with its number rather than surfacing as out_of_range
  // from at().
  if (levelIndex < 0 || levelIndex >= CurrentScopeLevel()) {
    PanicWith("scope level " + std::to_string(levelIndex) + " does not exist");
  }
  addToLevel(levelIndex, name, node, false);
}

// Unlike AddToLevel, this skips the checks for existing and self-referential entries and does not
// file functions in the overload table.
void Scope::SetInLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node) {
  if (levelIndex < 0 || levelIndex >= CurrentScopeLevel()) {
    PanicWith("scope level " + std::to_string(levelIndex) + " does not exist");
  }
  writable(levelIndex).Entries[name] = node;
}

void Scope::UnsafeRemoveLocal(const std::string& name) { removeFromLevel(CurrentScopeLevel() - 1, name, true); }

void Scope::UnsafeRemoveGlobalIfExists(const std::string& name) {
  if (globalIndex < 0) PanicWith("global scope level is not marked");
  removeFromLevel(globalIndex, name, false);
}

Scope Scope::Clone() const {
  // Both scopes hold the maps; whichever writes first copies. The source is only read,
  // so several threads may clone one scope at once.
  Scope c(*this);
  // The marks, call stack, loader and violations recorded so far carry over; only the hook is
  // dropped, so walks over the clone do not call it.
  c.OnHook = nullptr;
  return c;
}

void EnsureScopeLevel(Scope& scope, int64_t scopeLevelAtEntry, const reflect::Any& handledNode,
                      bool reportViolation) {
  int64_t now = scope.CurrentScopeLevel();
  if (now == scopeLevelAtEntry) return;
  if (reportViolation) {
    std::map<std::string, reflect::Any> data{
        {"scopeLevelAtEntry", static_cast<Int>(scopeLevelAtEntry)},
        {"scopeLevelAtExit", static_cast<Int>(now)},
        {"handledNode", handledNode},
    };
    // Recorded before the levels are cut, since PopToScopeLevel may panic. Entering with 3 levels
    // and leaving with 5 records both counts, then removes two levels; leaving with 2 is recorded
    // as well, but the count stays at 2.
    scope.Violations.push_back(NewInternalError(ErrScopeLeak, std::move(data)));
  }
  scope.PopToScopeLevel(scopeLevelAtEntry);
}

}  // namespace kelvatrix::model::ast
