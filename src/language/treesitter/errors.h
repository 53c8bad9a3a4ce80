#pragma once
// The reasons of the `Error` records of every typed grammar tree, and of its readers'
// failures. Compared by identity.

#include "model/errors/error.h"

namespace kelvatrix::language::treesitter {

extern const kelvatrix::Error ErrParse;
extern const kelvatrix::Error ErrParseMissingNode;
extern const kelvatrix::Error ErrUnknownFieldName;
extern const kelvatrix::Error ErrUnknownNodeType;

}  // namespace kelvatrix::language::treesitter
