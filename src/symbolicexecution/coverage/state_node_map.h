#pragma once
// `NodeIdentityMap`: a map keyed by node identity that keeps insertion order. Keys hold
// references, so a freed node's address can never be taken for a later node's, and
// iteration is the same on every run (nothing depends on addresses).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/ast/node.h"

namespace kelvatrix::symbolicexecution::coverage {

/// The identity of an object in debug logs: its address, "0x" and lower-case hex.
inline std::string IdentityText(const void* p) {
  char buf[2 + 2 * sizeof(void*) + 1];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

template <class V, class K = model::ast::Node>
class NodeIdentityMap {
 public:
  using Key = model::ast::Ref<K>;
  using Entry = std::pair<Key, V>;

  /// The value of a key, or null.
  const V* Find(const model::ast::Node* key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const model::ast::Node* key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const model::ast::Node* key) const { return index_.count(key) != 0; }
  /// Sets the value of a key; a new key goes last.
  V& Set(const Key& key, V value) {
    auto it = index_.find(key.raw());
    if (it != index_.end()) return entries_[it->second].second = std::move(value);
    index_.emplace(key.raw(), entries_.size());
    entries_.emplace_back(key, std::move(value));
    return entries_.back().second;
  }
  /// Removes a key; the others keep their order.
  void Erase(const model::ast::Node* key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_) {
      if (i > at) --i;
    }
  }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  /// The entries in insertion order.
  const std::vector<Entry>& Entries() const { return entries_; }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<const model::ast::Node*, std::size_t> index_;
};

}  // namespace kelvatrix::symbolicexecution::coverage
