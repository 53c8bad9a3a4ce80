#pragma once
// Helpers of the generated default comparison and text form of the nodes.

#include <algorithm>
#include <string>
#include <string_view>

#include "model/ast/node.h"

namespace kelvatrix::model::ast {

/// The descriptor tags of the embedded range: JSON key "range", embedded.
inline reflect::FieldTags RangeFieldTags() {
  reflect::FieldTags t;
  t.json = "range";
  t.embedded = true;
  return t;
}

/// Texts in byte order: -1, 0 or 1.
inline int CompareText(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

/// Numbers and flags by value (false before true).
template <class T>
int CompareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

/// Lists of texts: the shorter first, then text by text.
int CompareTextLists(const List<std::string>& a, const List<std::string>& b);

/// Lists of numbers: the shorter first, then number by number.
template <class T>
int CompareValueLists(const List<T>& a, const List<T>& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    if (int c = CompareValues((*a)[i], (*b)[i])) return c;
  }
  return 0;
}

/// Maps from text to nodes: fewer entries first; then entry by entry in key order,
/// each by key and then by value (an absent value first).
template <class T>
int CompareNodeMaps(const Map<Ref<T>>& a, const Map<Ref<T>>& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  if (na == 0) return 0;
  for (auto ia = a->begin(), ib = b->begin(); ia != a->end(); ++ia, ++ib) {
    if (int c = CompareText(ia->first, ib->first)) return c;
    if (int c = CompareNodes(ia->second.raw(), ib->second.raw())) return c;
  }
  return 0;
}

/// Dependency maps: fewer languages first; then language by language in key order,
/// each by name and then by its list (the shorter first, then text by text).
int CompareDependencies(const Dependencies& a, const Dependencies& b);

/// The nodes' text forms joined by ", ".
template <class T>
std::string JoinNodes(const List<Ref<T>>& l) {
  std::string s;
  if (!l) return s;
  for (std::size_t i = 0; i < l->size(); ++i) {
    if (i > 0) s += ", ";
    s += NodeText((*l)[i].raw());
  }
  return s;
}

/// "key: value" entries of a node map, in key order, joined by ", " inside braces.
template <class T>
std::string JoinNodeMap(const Map<Ref<T>>& m) {
  std::string s = "{";
  if (m) {
    bool first = true;
    for (const auto& [k, v] : *m) {
      if (!first) s += ", ";
      first = false;
      s += k + ": " + NodeText(v.raw());
    }
  }
  return s + "}";
}

std::string JoinTexts(const List<std::string>& l);

template <class T>
std::string JoinValues(const List<T>& l) {
  std::string s;
  if (!l) return s;
  for (std::size_t i = 0; i < l->size(); ++i) {
    if (i > 0) s += ", ";
    s += std::to_string(static_cast<long long>((*l)[i]));
  }
  return s;
}

}  // namespace kelvatrix::model::ast
