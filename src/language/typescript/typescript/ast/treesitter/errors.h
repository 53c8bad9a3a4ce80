#pragma once
// The reasons of the typed TypeScript grammar tree's `Error` records, those of every
// typed grammar tree. Compared by identity.

#include "language/treesitter/errors.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

using kelvatrix::language::treesitter::ErrParse;
using kelvatrix::language::treesitter::ErrParseMissingNode;
using kelvatrix::language::treesitter::ErrUnknownFieldName;
using kelvatrix::language::treesitter::ErrUnknownNodeType;

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
