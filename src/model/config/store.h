#pragma once
// The layered configuration store: a stack of key/value layers read from the top
// down, with language views in which a key can carry a value for one language.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fmt/type_string.h"
#include "model/errors/panic.h"
#include "reflect/any.h"

namespace kelvatrix::model::config {

/// A typed configuration value; a typed read accepts it only for exactly its type.
using Value = reflect::Any;

/// The value of a key lookup and whether the key was found.
struct Lookup {
  Value value;
  bool found = false;
};

/// "[language]." before the key; an empty language gives the key itself.
std::string LanguageKey(std::string_view language, std::string_view key);
/// Joins key parts with ".", leaving out empty parts.
std::string JoinKey(std::string_view prefix, std::string_view key);

/// Whether the key holds a secret (a token or password), which printing redacts.
bool IsSensitiveKey(std::string_view key);
/// What is printed in place of a secret value.
inline constexpr std::string_view kRedacted = "[REDACTED]";

class Layer;
using LayerRef = std::shared_ptr<Layer>;

/// One key/value layer of a store.
class Layer {
 public:
  virtual ~Layer() = default;
  /// A new mutable layer with the same entries.
  virtual LayerRef Clone() const = 0;
  virtual Lookup GetIfExists(std::string_view key) const = 0;
  /// A copy of the key/value table.
  virtual std::map<std::string, Value> Map() const = 0;
  virtual void Set(const std::string& key, Value value) = 0;
  virtual void SetIfNotExists(const std::string& key, Value value) = 0;
  /// Forbids every later change.
  virtual void SetImmutable() = 0;
};

/// The one layer implementation: a table of entries and an immutable mark.
class MapStore final : public Layer {
 public:
  std::map<std::string, Value> Entries;
  bool Immutable = false;

  LayerRef Clone() const override;
  Lookup GetIfExists(std::string_view key) const override;
  std::map<std::string, Value> Map() const override { return Entries; }
  void Set(const std::string& key, Value value) override;
  void SetIfNotExists(const std::string& key, Value value) override;
  void SetImmutable() override { Immutable = true; }

  /// Printing shows secret values as "<redacted>".
  static const reflect::Type* ReflectType();
};

/// A new mutable layer with an empty table.
std::shared_ptr<MapStore> NewMapStore();

/// Anything that answers key lookups (stores and language views).
class StoreReader {
 public:
  virtual ~StoreReader() = default;
  virtual Lookup GetIfExists(std::string_view key) const = 0;
};

class Store;
using StoreRef = std::shared_ptr<Store>;

/// A layered store.
class Store : public StoreReader {
 public:
  bool Bool(std::string_view key) const;
  virtual StoreRef Clone() const = 0;
  /// The layer at a position counted from 0 at the bottom.
  virtual LayerRef Layer(std::size_t index) const = 0;
  virtual std::size_t LayerCount() const = 0;
  /// Adds a new empty mutable layer on top.
  virtual void Push() = 0;
  virtual void PushLayer(LayerRef layer) = 0;
  /// Writes into the top layer.
  virtual void Set(const std::string& key, Value value) = 0;
  std::string String(std::string_view key) const;
  uint64_t UInt(std::string_view key) const;
};

/// A stack of shared layers, the first at the bottom.
class HierarchicalStore final : public Store {
 public:
  std::vector<LayerRef> Layers;

  Lookup GetIfExists(std::string_view key) const override;
  StoreRef Clone() const override;
  LayerRef Layer(std::size_t index) const override;
  std::size_t LayerCount() const override { return Layers.size(); }
  void Push() override;
  void PushLayer(LayerRef layer) override { Layers.push_back(std::move(layer)); }
  void Set(const std::string& key, Value value) override;
};

/// A view of a store for one language: in every layer the language-specific key is
/// asked before the plain one; writes go to the language-specific key.
class LanguageStore final : public Store {
 public:
  LanguageStore(std::string language, StoreRef store) : Language(std::move(language)), Store(std::move(store)) {}

  std::string Language;
  StoreRef Store;

  Lookup GetIfExists(std::string_view key) const override;
  StoreRef Clone() const override;
  LayerRef Layer(std::size_t index) const override { return Store->Layer(index); }
  std::size_t LayerCount() const override { return Store->LayerCount(); }
  void Push() override { Store->Push(); }
  void PushLayer(LayerRef layer) override { Store->PushLayer(std::move(layer)); }
  void Set(const std::string& key, Value value) override;
};

/// A clone with a new top layer of its own, so that its writes never reach the source.
StoreRef CloneStore(const Store& store);

[[noreturn]] void PanicWrongType(std::string_view key, const reflect::Type* wanted);

/// The typed read: absent gives T's zero value and false; a value of another type
/// than exactly T is a programming error.
template <class T>
std::pair<T, bool> GetIfExists(const StoreReader& reader, std::string_view key) {
  Lookup l = reader.GetIfExists(key);
  if (!l.found || l.value.IsNil()) return {T{}, false};
  if (const T* v = l.value.As<T>()) return {*v, true};
  PanicWrongType(key, reflect::TypeOf<T>());
}

}  // namespace kelvatrix::model::config
