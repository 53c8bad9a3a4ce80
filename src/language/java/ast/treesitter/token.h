#pragma once
// `Token`: an anonymous grammar node (keyword, operator, punctuation).

#include <string>

#include "language/java/ast/treesitter/node.h"

namespace kelvatrix::language::java::ast::treesitter {

/// The source text of a token; compared with the generated Token* constants.
using TokenIdentifier = std::string;

struct Token final : Node {
  Token();
  TokenIdentifier Identifier;
};

}  // namespace kelvatrix::language::java::ast::treesitter
