/*
 * Builds, compares and prints immutable item trees. Each node is filled in completely before an
 * `Item` takes it as a pointer to const, which is what lets copies share subtrees. Depth and tree
 * size are worked out from the direct elements at construction, so asking for them later needs no
 * walk. Comparison and printing do recurse, with comparison stopping early at shared nodes.
 */
#include "parser/smtlibv2/item.h"

#include <algorithm>

#include "reflect/record.h"

namespace kelvatrix::parser {

// Default items share one static node, whose member defaults (a list, depth 1, size 1) already
// describe "()".
Item::Item() {
  static const std::shared_ptr<const Node> empty = std::make_shared<const Node>();
  node_ = empty;
}

Item TextItem(std::string text) {
  auto n = std::make_shared<Item::Node>();
  n->isText = true;
  n->text = std::move(text);
  n->depth = 0;
  return Item(std::move(n));
}

Item ListItem(std::vector<Item> items) {
  auto n = std::make_shared<Item::Node>();
  std::size_t depth = 0;
  std::uint64_t size = 1;
  // Must run before `items` is moved from. For (f (g 1)) the inner list has depth 1 and size 3, so
  // the outer gets depth 2 and size 1 + 1 + 3 = 5.
  for (const Item& i : items) {
    depth = std::max(depth, i.Depth());
    std::uint64_t s = i.TreeSize();
    // Testing against the room left avoids wrapping to a small size, which would slip under a
    // limit.
    size = (size > UINT64_MAX - s) ? UINT64_MAX : size + s;
  }
  n->depth = depth + 1;
  n->treeSize = size;
  n->items = std::move(items);
  return Item(std::move(n));
}

bool operator<(const Item& a, const Item& b) {
  if (a.SameAs(b)) return false;
  if (a.IsText() != b.IsText()) return a.IsText();
  if (a.IsText()) return a.Text() < b.Text();
  // Elements are compared by this same operator; a list that is a prefix of another comes first,
  // (a) before (a b).
  return std::lexicographical_compare(a.Items().begin(), a.Items().end(), b.Items().begin(),
                                      b.Items().end());
}

bool operator==(const Item& a, const Item& b) {
  if (a.SameAs(b)) return true;
  if (a.IsText() != b.IsText()) return false;
  if (a.IsText()) return a.Text() == b.Text();
  return std::equal(a.Items().begin(), a.Items().end(), b.Items().begin(), b.Items().end());
}

namespace {
void appendItem(std::string& out, const Item& item) {
  if (item.IsText()) {
    out += item.Text();
    return;
  }
  out += '(';
  for (std::size_t i = 0; i < item.Size(); ++i) {
    if (i > 0) out += ' ';
    appendItem(out, item[i]);
  }
  out += ')';
}
}  // namespace

std::string ItemString(const Item& item) {
  std::string out;
  appendItem(out, item);
  return out;
}

// An item shows in error data as what it is: a text or a list of items.
const reflect::Type* Item::ReflectType() {
  static const reflect::Type* t = reflect::NewInterface<Item>(
      "", "", [](const Item& item, const void** v) -> const reflect::Type* {
        // The pointer handed out leads into the node, so it holds only while some item keeps that
        // node alive.
        if (item.IsText()) {
          *v = &item.node_->text;
          return reflect::TypeOf<std::string>();
        }
        *v = &item.node_->items;
        return reflect::TypeOf<std::vector<Item>>();
      });
  return t;
}

}  // namespace kelvatrix::parser
