#pragma once
// Helpers of the generated JSON writers and readers of the nodes (json_gen.cpp and
// json.cpp only; this header pulls in the JSON reader's types).

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/json.h"
#include "encoding/raw_message.h"
#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::jsondetail {

/// A node object as its members' raw texts (views into the text being read), keys
/// matched exactly.
using Members = std::map<std::string, std::string_view>;

/// The raw text of a member; empty when the object lacks it.
inline std::string_view Member(const Members& m, std::string_view key) {
  auto it = m.find(std::string(key));
  return it == m.end() ? std::string_view() : it->second;
}

struct Checked;

/// While alive, marks a text checked for the readers of the nodes nested in it, so
/// that their members are split without reading their texts again. Only the
/// outermost one on a thread checks (`err` is the reader's error of a broken text).
class CheckedText {
 public:
  explicit CheckedText(std::string_view text);
  ~CheckedText();
  CheckedText(const CheckedText&) = delete;
  CheckedText& operator=(const CheckedText&) = delete;
  Error err;

 private:
  std::unique_ptr<Checked> owned_;
  Checked* outer_ = nullptr;
};

/// The members of an object's text inside a checked text (none for null); a text
/// that holds no object gives the JSON reader's error.
Error SplitObject(std::string_view raw, std::optional<Members>* out);
/// The items of an array's text inside a checked text, likewise.
Error SplitArray(std::string_view raw, std::optional<std::vector<std::string_view>>* out);
inline bool Has(const Members& m, std::string_view key) { return m.count(std::string(key)) != 0; }

/// The reader's error wrapped with the raw text that failed.
inline Error Wrap(const Error& err, std::string_view raw) { return NewInternalError(err, std::string(raw)); }

/// Reads a plain value with the JSON reader; a failure is wrapped with the raw text.
template <class T>
Error ReadPlain(std::string_view raw, T* v) {
  if (Error e = encoding::JSONUnmarshal(raw, v)) return Wrap(e, raw);
  return nullptr;
}

/// Counts the nodes being read or written on this thread, so that nesting beyond
/// `kMaxJSONNodeDepth` is an error rather than a stack overflow.
class DepthGuard {
 public:
  DepthGuard() { ++Depth(); }
  ~DepthGuard() { --Depth(); }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool TooDeep() const { return Depth() > kMaxJSONNodeDepth; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};
/// The error of nesting beyond the depth limit.
Error NestedTooDeeply();

/// Go's escaping of a text, quoted.
void AppendString(std::string& out, std::string_view s);
/// Any described plain value through the JSON writer.
template <class T>
Error AppendValue(std::string& out, const T& v) {
  encoding::EncodeResult r = encoding::JSONMarshal(v);
  if (r.err) return r.err;
  out += r.bytes;
  return nullptr;
}

/// A child (null when absent), written by its own writer.
Error AppendNodeJSON(std::string& out, const Node* n);

template <class T>
Error AppendNodeList(std::string& out, const List<Ref<T>>& l) {
  if (!l) {
    out += "null";
    return nullptr;
  }
  out.push_back('[');
  for (std::size_t i = 0; i < l->size(); ++i) {
    if (i > 0) out.push_back(',');
    if (Error e = AppendNodeJSON(out, (*l)[i].raw())) return e;
  }
  out.push_back(']');
  return nullptr;
}

// Keys of maps stand in the byte order of the key as written: quoted and escaped.
template <class M>
std::vector<std::pair<std::string, typename M::const_iterator>> EscapedKeyOrder(const M& m) {
  std::vector<std::pair<std::string, typename M::const_iterator>> entries;
  entries.reserve(m.size());
  for (auto it = m.begin(); it != m.end(); ++it) {
    std::string key;
    AppendString(key, it->first);
    entries.emplace_back(std::move(key), it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

template <class M, class W>
Error AppendKeyedMap(std::string& out, const M& m, W write) {
  out.push_back('{');
  bool first = true;
  for (const auto& [k, it] : EscapedKeyOrder(m)) {
    if (!first) out.push_back(',');
    first = false;
    out += k;
    out.push_back(':');
    if (Error e = write(it->second)) return e;
  }
  out.push_back('}');
  return nullptr;
}

template <class T>
Error AppendNodeMap(std::string& out, const Map<Ref<T>>& m) {
  if (!m) {
    out += "null";
    return nullptr;
  }
  return AppendKeyedMap(out, *m, [&](const Ref<T>& v) { return AppendNodeJSON(out, v.raw()); });
}

/// The plain-valued maps of nodes, keys in the same order as the node maps.
Error AppendFileSet(std::string& out, const location::FileSet& files);
Error AppendDependencies(std::string& out, const Dependencies& deps);

/// Reads a JSON list of nodes element by element with `decode`.
template <class T, class D>
Decoded<List<Ref<T>>> ReadList(std::string_view raw, D decode) {
  if (raw.empty()) return {};
  CheckedText checked(raw);
  if (checked.err) return {std::nullopt, Wrap(checked.err, raw)};
  std::optional<std::vector<std::string_view>> items;
  if (Error e = SplitArray(raw, &items)) return {std::nullopt, Wrap(e, raw)};
  if (!items) return {};
  std::vector<Ref<T>> out(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    auto d = decode((*items)[i]);
    if (d.err) return {std::nullopt, d.err};
    out[i] = std::move(d.value);
  }
  return {std::move(out), nullptr};
}

/// Reads one node and checks that it is a T; `notA` is the error otherwise.
template <class T>
Decoded<Ref<T>> ReadNodeAs(std::string_view raw, const Error& notA) {
  if (raw.empty()) return {};
  auto d = UnmarshalJSON(raw);
  if (d.err) return {nullptr, d.err};
  if (!d.value) return {};
  Ref<T> r = As<T>(d.value);
  if (!r) return {nullptr, NewInternalError(notA, d.value)};
  return {std::move(r), nullptr};
}

/// The node of the chosen kind read from its members (generated).
Decoded<Ref<Node>> ReadNodeOfKind(NodeKind kind, const Members& m);
/// The special readings that hand out the shared nodes without position.
Decoded<Ref<Node>> UnmarshalJSONCustomNil(const Members& m);
Decoded<Ref<Node>> UnmarshalJSONCustomLiteral(const Members& m);

/// The node type named by "nodeType" (and "nodeKind" for the family words), or false.
bool NodeKindByName(std::string_view name, NodeKind* kind);
bool NodeKindByFamilyKind(std::string_view family, std::string_view kind, NodeKind* out);
bool IsFamilyWord(std::string_view name);

/// The `MarshalJSON` / `UnmarshalJSON` hooks of a node record's descriptor, so that
/// records holding nodes are written and read in this form.
template <class N>
const reflect::Type* WithNodeJSON(const reflect::Type* t) {
  auto* m = const_cast<reflect::Type*>(t);
  m->hooks.marshalJSON = [](const void* v) {
    encoding::EncodeResult r = static_cast<const N*>(v)->MarshalJSON();
    return r.err ? std::string() : std::move(r.bytes);
  };
  m->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string* error) {
    if (Error e = static_cast<N*>(v)->UnmarshalJSON(json)) {
      *error = e->Text();
      return false;
    }
    return true;
  };
  return t;
}

}  // namespace kelvatrix::model::ast::jsondetail
