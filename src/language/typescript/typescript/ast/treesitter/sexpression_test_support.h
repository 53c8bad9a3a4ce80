#pragma once
// Test-only: the parser's own S-expression of a source, comments left out, to compare
// with the dump of the typed tree.

#include <tree_sitter/api.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "language/typescript/typescript/ast/treesitter/parse.h"
#include "language/treesitter/runtime.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

inline std::string ParserSExpression(std::string_view source) {
  kelvatrix::language::treesitter::Parser parser(TypeScriptLanguage());
  auto tree = parser.ParseString(source);
  char* s = ts_node_string(tree.RootNode());
  std::string out(s);
  std::free(s);
  // Comments are extras: drop " (comment)".
  constexpr std::string_view kComment = " (comment)";
  for (size_t at; (at = out.find(kComment)) != std::string::npos;) out.erase(at, kComment.size());
  return out;
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
