/*
 * Defines two shared error values once, so that comparing them by identity works across the
 * program.
 */
#include "language/java/ast/treesitter/errors.h"

namespace kelvatrix::language::java::ast::treesitter {

const kelvatrix::Error ErrUnsupportedIdentifier = NewError("unsupported identifier");
const kelvatrix::Error ErrUnsupportedNodeType = NewError("unsupported node type");

}  // namespace kelvatrix::language::java::ast::treesitter
