#pragma once
// Test-only: the parser's own S-expression of a source, comments left out, to compare
// with the dump of the typed tree.

#include <string>
#include <string_view>

#include "language/java/ast/treesitter/parse.h"
#include "language/treesitter/dump.h"

namespace kelvatrix::language::java::ast::treesitter {

inline std::string ParserSExpression(std::string_view source) {
  return kelvatrix::language::treesitter::ParserSExpressionOf(JavaLanguage(), source,
                                                              {"line_comment", "block_comment"});
}

}  // namespace kelvatrix::language::java::ast::treesitter
