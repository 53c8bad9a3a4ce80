#pragma once
// The errors of the typed Java grammar tree: the reasons of its `Error` records and the
// values that the transpiler raises. Compared by identity.

#include "model/errors/error.h"

namespace kelvatrix::language::java::ast::treesitter {

extern const kelvatrix::Error ErrParse;
extern const kelvatrix::Error ErrParseMissingNode;
extern const kelvatrix::Error ErrUnknownFieldName;
extern const kelvatrix::Error ErrUnknownNodeType;
extern const kelvatrix::Error ErrUnsupportedIdentifier;
extern const kelvatrix::Error ErrUnsupportedNodeType;

}  // namespace kelvatrix::language::java::ast::treesitter
