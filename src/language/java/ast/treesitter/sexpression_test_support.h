#pragma once
// Test-only: the parser's own S-expression of a source, comments left out, to compare
// with the dump of the typed tree.

#include <tree_sitter/api.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "language/java/ast/treesitter/parse.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::java::ast::treesitter {

inline std::string ParserSExpression(std::string_view source) {
  kelvatrix::language::treesitter::Parser parser(JavaLanguage());
  auto tree = parser.ParseString(source);
  char* s = ts_node_string(tree.RootNode());
  std::string out(s);
  std::free(s);
  // Comments are extras: drop " (line_comment)" and " (block_comment)".
  for (std::string_view c : {std::string_view(" (line_comment)"), std::string_view(" (block_comment)")}) {
    for (size_t at; (at = out.find(c)) != std::string::npos;) out.erase(at, c.size());
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
