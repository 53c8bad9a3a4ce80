#pragma once
// Answer items: the solver's tokens and parenthesised groups as read from its output,
// before any interpretation. Items are immutable and share their subtrees.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::parser {

/// One answer item: a text (a token as the solver wrote it, string literals with
/// their quotes) or a list of items. Copies share the same tree.
class Item {
 public:
  /// The empty list.
  Item();

  bool IsText() const { return node_->isText; }
  bool IsList() const { return !node_->isText; }
  /// The token; empty for a list.
  const std::string& Text() const { return node_->text; }
  /// The elements; empty for a text.
  const std::vector<Item>& Items() const { return node_->items; }
  std::size_t Size() const { return node_->items.size(); }
  const Item& operator[](std::size_t i) const { return node_->items[i]; }

  /// Whether the item is the text `s`.
  bool Is(std::string_view s) const { return node_->isText && node_->text == s; }

  /// Nesting depth: 0 for a text, 1 + the deepest element for a list.
  std::size_t Depth() const { return node_->depth; }
  /// Number of items in the tree when shared subtrees are counted every time they
  /// occur (saturating), which bounds the work of a walk over it.
  std::uint64_t TreeSize() const { return node_->treeSize; }

  /// Whether both handles share the same tree.
  bool SameAs(const Item& o) const { return node_ == o.node_; }

  static const reflect::Type* ReflectType();

 private:
  struct Node {
    bool isText = false;
    std::string text;
    std::vector<Item> items;
    std::size_t depth = 1;
    std::uint64_t treeSize = 1;
  };
  explicit Item(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;

  friend Item TextItem(std::string text);
  friend Item ListItem(std::vector<Item> items);
};

/// A text item.
Item TextItem(std::string text);
/// A list item.
Item ListItem(std::vector<Item> items);

/// Structural order of items (texts before lists, texts by bytes, lists element by
/// element), so that compound indices can key a table.
bool operator<(const Item& a, const Item& b);
bool operator==(const Item& a, const Item& b);

/// The item in SMT-LIB notation on one line, for tests and messages.
std::string ItemString(const Item& item);

}  // namespace kelvatrix::parser
