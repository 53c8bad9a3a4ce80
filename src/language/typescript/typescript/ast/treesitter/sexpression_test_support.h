#pragma once
// Test-only: the parser's own S-expression of a source, comments left out, to compare
// with the dump of the typed tree.

#include <string>
#include <string_view>

#include "language/treesitter/dump.h"
#include "language/typescript/typescript/ast/treesitter/parse.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

inline std::string ParserSExpression(std::string_view source) {
  return kelvatrix::language::treesitter::ParserSExpressionOf(TypeScriptLanguage(), source, {"comment"});
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
