#include "model/ast/declaration_names.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace kelvatrix::model::ast {

namespace {

// Lists shorter than this are walked: no index, no memory for the many small classes.
constexpr std::size_t kIndexedFrom = 64;

// The names of one list in the state that `Data`, `Size` and `Last` describe.
struct Index {
  std::unordered_set<std::string> Names;
  const void* Data = nullptr;
  std::size_t Size = 0;
  const void* Last = nullptr;
};

std::mutex indexMutex;  // a leaf lock: nothing that locks runs while it is held
std::unordered_map<const void*, Index> indexes;
std::atomic<std::size_t> indexCount{0};  // so that freeing a class without one takes no lock

bool IsNamed(const Ref<Declaration>& d) { return d && !IsA<StatementDeclaration>(*d); }

bool WalkFinds(const List<Ref<Declaration>>& list, const std::string& name) {
  if (!list) return false;
  for (const auto& d : *list) {
    if (IsNamed(d) && d->DeclarationName() == name) return true;
  }
  return false;
}

void Stamp(Index& index, const std::vector<Ref<Declaration>>& list) {
  index.Data = list.data();
  index.Size = list.size();
  index.Last = list.empty() ? nullptr : list.back().raw();
}

bool Describes(const Index& index, const std::vector<Ref<Declaration>>& list) {
  return index.Data == list.data() && index.Size == list.size() &&
         index.Last == (list.empty() ? nullptr : list.back().raw());
}

}  // namespace

bool DeclaresName(const void* owner, const List<Ref<Declaration>>& list, const std::string& name) {
  if (!list || list->size() < kIndexedFrom) return WalkFinds(list, name);
  std::lock_guard lock(indexMutex);
  Index& index = indexes[owner];
  indexCount.store(indexes.size(), std::memory_order_relaxed);
  if (!Describes(index, *list)) {
    index.Names.clear();
    for (const auto& d : *list) {
      if (IsNamed(d)) index.Names.insert(d->DeclarationName());
    }
    Stamp(index, *list);
  }
  // A member renamed since it was indexed is confirmed under its name of now.
  return index.Names.contains(name) && WalkFinds(list, name);
}

void NoteAppended(const void* owner, const List<Ref<Declaration>>& list, const std::string& name) {
  if (!list || list->size() <= kIndexedFrom) return;
  std::lock_guard lock(indexMutex);
  auto found = indexes.find(owner);
  if (found == indexes.end()) return;
  Index& index = found->second;
  // Only an index of the list just before this append may take the new name.
  if (index.Size + 1 != list->size() || index.Last != (*list)[list->size() - 2].raw()) {
    indexes.erase(found);
    indexCount.store(indexes.size(), std::memory_order_relaxed);
    return;
  }
  index.Names.insert(name);
  Stamp(index, *list);
}

void ForgetDeclarationNames(const void* owner) {
  if (indexCount.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard lock(indexMutex);
  indexes.erase(owner);
  indexCount.store(indexes.size(), std::memory_order_relaxed);
}

}  // namespace kelvatrix::model::ast
