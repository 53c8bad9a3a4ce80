#pragma once
// The reasons of the typed TypeScript grammar tree's `Error` records, compared by
// identity.

#include "model/errors/error.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

extern const kelvatrix::Error ErrParse;
extern const kelvatrix::Error ErrParseMissingNode;
extern const kelvatrix::Error ErrUnknownFieldName;
extern const kelvatrix::Error ErrUnknownNodeType;

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
