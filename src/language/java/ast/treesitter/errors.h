#pragma once
// The errors of the typed Java grammar tree: the reasons of its `Error` records (those
// of every typed grammar tree) and the values that the transpiler raises. Compared by
// identity.

#include "language/treesitter/errors.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::ast::treesitter {

using kelvatrix::language::treesitter::ErrParse;
using kelvatrix::language::treesitter::ErrParseMissingNode;
using kelvatrix::language::treesitter::ErrUnknownFieldName;
using kelvatrix::language::treesitter::ErrUnknownNodeType;
extern const kelvatrix::Error ErrUnsupportedIdentifier;
extern const kelvatrix::Error ErrUnsupportedNodeType;

}  // namespace kelvatrix::language::java::ast::treesitter
