/*
 * Keeps typed configuration values in a stack of shared layers and answers a read from the topmost
 * layer that has the key. A typed read such as UInt goes through the store's virtual lookup, which
 * asks the layers from last to first, while a write goes to the last layer. A language view stores
 * no values: it builds language keys and works on the store it wraps. Cloning a store copies its
 * list of layers but not the layers, so a write to a shared layer shows in both.
 */
#include "model/config/store.h"

#include <cctype>

#include "encoding/json.h"
#include "fmt/sprintf.h"
#include "model/config/errors.h"
#include "pretty/pretty.h"
#include "reflect/record.h"

namespace kelvatrix::model::config {

std::string JoinKey(std::string_view prefix, std::string_view key) {
  if (prefix.empty()) return std::string(key);
  if (key.empty()) return std::string(prefix);
  std::string s(prefix);
  s += '.';
  s += key;
  return s;
}

// For example, "java" and "Code.SourcePath" give "[java].Code.SourcePath".
std::string LanguageKey(std::string_view language, std::string_view key) {
  if (language.empty()) return std::string(key);
  return JoinKey("[" + std::string(language) + "]", key);
}

// Only the part after the last dot counts, without regard to case: "Repository.Password" is
// checked as "password".
bool IsSensitiveKey(std::string_view key) {
  auto dot = key.rfind('.');
  std::string last(dot == std::string_view::npos ? key : key.substr(dot + 1));
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return last.find("token") != std::string::npos || last.find("password") != std::string::npos;
}

// Layer.

LayerRef MapStore::Clone() const {
  // The immutable mark stays behind, so the copy can be written even when the source cannot.
  auto s = NewMapStore();
  s->Entries = Entries;
  return s;
}

Lookup MapStore::GetIfExists(std::string_view key) const {
  auto it = Entries.find(std::string(key));
  if (it == Entries.end()) return {};
  return {it->second, true};
}

void MapStore::Set(const std::string& key, Value value) {
  if (Immutable) PanicWithError(ErrLayerIsImmutable);
  Entries[key] = std::move(value);
}

void MapStore::SetIfNotExists(const std::string& key, Value value) {
  if (Immutable) PanicWithError(ErrLayerIsImmutable);
  Entries.try_emplace(key, std::move(value));
}

std::shared_ptr<MapStore> NewMapStore() { return std::make_shared<MapStore>(); }

namespace {
// The record as it is printed: the same fields, secrets replaced.
struct PrintedMapStore {
  std::map<std::string, Value> Entries;
  bool Immutable = false;
};

const reflect::Type* PrintedMapStoreType() {
  // This type has no hooks, so printing the copy through it does not lead back into the hooks of
  // MapStore.
  static const reflect::Type* t = reflect::RecordBuilder<PrintedMapStore>("model/config", "MapStore")
                                      .Field<&PrintedMapStore::Entries>("Entries")
                                      .Field<&PrintedMapStore::Immutable>("Immutable")
                                      .Build();
  return t;
}

PrintedMapStore Redacted(const MapStore& s) {
  PrintedMapStore p{s.Entries, s.Immutable};
  for (auto& [key, value] : p.Entries) {
    // A nil value is kept, so a printout still tells an unset secret from a set one.
    if (IsSensitiveKey(key) && !value.IsNil()) value = std::string(kRedacted);
  }
  return p;
}
}  // namespace

const reflect::Type* MapStore::ReflectType() {
  static const reflect::Type* t = [] {
    auto* t = reflect::RecordBuilder<MapStore>("model/config", "MapStore")
                  .Field<&MapStore::Entries>("Entries")
                  .Field<&MapStore::Immutable>("Immutable")
                  .Build();
    // Every printed form goes through the redacted copy, so no secret reaches
    // output, logs or error data.
    t->hooks.stringGo = [](const void* v, bool viaPointer) {
      PrintedMapStore p = Redacted(*static_cast<const MapStore*>(v));
      std::string s = pretty::GoSource(PrintedMapStoreType(), &p, true, false);
      return viaPointer ? "&" + s : s;
    };
    t->hooks.string = [](const void* v) {
      PrintedMapStore p = Redacted(*static_cast<const MapStore*>(v));
      const fmt::Arg args[] = {{PrintedMapStoreType(), &p}};
      return fmt::SprintfArgs("%v", args);
    };
    t->hooks.marshalJSON = [](const void* v) {
      PrintedMapStore p = Redacted(*static_cast<const MapStore*>(v));
      return encoding::JSONMarshal(PrintedMapStoreType(), &p).bytes;
    };
    return t;
  }();
  return t;
}

// Stores.

bool Store::Bool(std::string_view key) const { return config::GetIfExists<bool>(*this, key).first; }
// The config:: prefix is needed because the member GetIfExists hides the free template of that
// name. The found flag is dropped, so an absent key reads as an empty string.
std::string Store::String(std::string_view key) const { return config::GetIfExists<std::string>(*this, key).first; }
uint64_t Store::UInt(std::string_view key) const { return config::GetIfExists<uint64_t>(*this, key).first; }

// A nil value that is found also ends the search, so it hides a value for the key in lower layers.
Lookup HierarchicalStore::GetIfExists(std::string_view key) const {
  for (auto it = Layers.rbegin(); it != Layers.rend(); ++it) {
    Lookup l = (*it)->GetIfExists(key);
    if (l.found) return l;
  }
  return {};
}

StoreRef HierarchicalStore::Clone() const {
  auto s = std::make_shared<HierarchicalStore>();
  s->Layers = Layers;
  return s;
}

LayerRef HierarchicalStore::Layer(std::size_t index) const {
  if (index >= Layers.size()) {
    PanicWith(fmt::Sprintf("configuration layer index %d out of range [0:%d]", index, Layers.size()));
  }
  return Layers[index];
}

void HierarchicalStore::Push() { Layers.push_back(NewMapStore()); }

void HierarchicalStore::Set(const std::string& key, Value value) {
  if (Layers.empty()) PanicWith("hierarchical configuration store does not have layers");
  Layers.back()->Set(key, std::move(value));
}

// Both keys are tried in one layer before the next lower one. Searching the whole store for the
// specific key first would let a language key at the bottom beat a plain key at the top.
Lookup LanguageStore::GetIfExists(std::string_view key) const {
  std::string specific = LanguageKey(Language, key);
  for (std::size_t i = Store->LayerCount(); i-- > 0;) {
    LayerRef layer = Store->Layer(i);
    if (Lookup l = layer->GetIfExists(specific); l.found) return l;
    if (Lookup l = layer->GetIfExists(key); l.found) return l;
  }
  return {};
}

// The wrapped store is cloned too; if it were shared, a Push on the copy would add a layer to the
// source.
StoreRef LanguageStore::Clone() const { return std::make_shared<LanguageStore>(Language, Store->Clone()); }

void LanguageStore::Set(const std::string& key, Value value) { Store->Set(LanguageKey(Language, key), std::move(value)); }

StoreRef CloneStore(const Store& store) {
  StoreRef s = store.Clone();
  // Clone still shares the top layer with the source, so the push has to come before any write.
  s->Push();
  return s;
}

void PanicWrongType(std::string_view key, const reflect::Type* wanted) {
  PanicWith(fmt::Sprintf("value for key %q is not of type %s", std::string(key), fmt::TypeString(wanted)));
}

}  // namespace kelvatrix::model::config
