#pragma once
// Owning wrappers of the tree-sitter runtime's parser, tree and tree cursor, so that
// every object is released on every way out of a parse.

#include <tree_sitter/api.h>

#include <string_view>

namespace kelvatrix::language::treesitter {

/// A syntax tree; owns the runtime's tree.
class Tree {
 public:
  Tree() = default;
  explicit Tree(TSTree* tree) : tree_(tree) {}
  Tree(Tree&& other) noexcept : tree_(other.tree_) { other.tree_ = nullptr; }
  Tree& operator=(Tree&& other) noexcept;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  bool Valid() const { return tree_ != nullptr; }
  TSNode RootNode() const { return ts_tree_root_node(tree_); }

 private:
  TSTree* tree_ = nullptr;
};

/// A parser for one grammar; owns the runtime's parser.
class Parser {
 public:
  /// A parser of `language`; Valid() is false when the runtime refuses the grammar
  /// (its tables are of an ABI version that the runtime does not read).
  explicit Parser(const TSLanguage* language);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser();

  bool Valid() const { return valid_; }
  /// Parses the whole text with no previous tree. The tree is invalid only when the
  /// parser has no language or the text does not fit the runtime's 32-bit offsets.
  Tree ParseString(std::string_view text);

 private:
  TSParser* parser_;
  bool valid_;
};

/// A tree cursor; owns the runtime's cursor.
class TreeCursor {
 public:
  explicit TreeCursor(TSNode node) : cursor_(ts_tree_cursor_new(node)) {}
  TreeCursor(const TreeCursor&) = delete;
  TreeCursor& operator=(const TreeCursor&) = delete;
  ~TreeCursor() { ts_tree_cursor_delete(&cursor_); }

  void Reset(TSNode node) { ts_tree_cursor_reset(&cursor_, node); }
  bool GotoFirstChild() { return ts_tree_cursor_goto_first_child(&cursor_); }
  bool GotoNextSibling() { return ts_tree_cursor_goto_next_sibling(&cursor_); }
  TSNode CurrentNode() const { return ts_tree_cursor_current_node(&cursor_); }
  /// The current node's field name, or null when it stands in no field.
  const char* CurrentFieldName() const { return ts_tree_cursor_current_field_name(&cursor_); }

 private:
  TSTreeCursor cursor_;
};

/// The text of `node` in `source`, empty when the node's bytes lie outside it.
std::string_view NodeText(std::string_view source, TSNode node);

}  // namespace kelvatrix::language::treesitter
