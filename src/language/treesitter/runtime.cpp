/*
 * Ties the lifetime of tree-sitter's C parser and trees to C++ objects and cuts node text out of a
 * source. A Parser whose language was not accepted still constructs, and its ParseString then
 * returns an empty Tree.
 */
#include "language/treesitter/runtime.h"

#include <cstdint>
#include <limits>

namespace kelvatrix::language::treesitter {

Tree& Tree::operator=(Tree&& other) noexcept {
  // Without this test a self-move would delete the tree and keep the dangling pointer.
  if (this != &other) {
    if (tree_ != nullptr) ts_tree_delete(tree_);
    tree_ = other.tree_;
    other.tree_ = nullptr;
  }
  return *this;
}

Tree::~Tree() {
  if (tree_ != nullptr) ts_tree_delete(tree_);
}

Parser::Parser(const TSLanguage* language) : parser_(ts_parser_new()) {
  valid_ = language != nullptr && ts_parser_set_language(parser_, language);
}

Parser::~Parser() { ts_parser_delete(parser_); }

Tree Parser::ParseString(std::string_view text) {
  // The runtime counts bytes in 32 bits; a longer text would wrap around.
  if (!valid_ || text.size() >= std::numeric_limits<std::uint32_t>::max()) return Tree();
  // The null argument is the old tree: each call parses from scratch, not incrementally.
  return Tree(ts_parser_parse_string(parser_, nullptr, text.data(),
                                     static_cast<std::uint32_t>(text.size())));
}

std::string_view NodeText(std::string_view source, TSNode node) {
  std::uint32_t start = ts_node_start_byte(node);
  std::uint32_t end = ts_node_end_byte(node);
  if (start > end || end > source.size()) return {};
  return source.substr(start, end - start);
}

}  // namespace kelvatrix::language::treesitter
