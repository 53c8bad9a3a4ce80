/*
 * Creates one error value per reason during static initialisation, with the words that the tests'
 * error listings put before a node's type.
 */
#include "language/typescript/typescript/ast/treesitter/errors.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

const kelvatrix::Error ErrParse = NewError("parse error");
const kelvatrix::Error ErrParseMissingNode = NewError("parse error, missing node");
const kelvatrix::Error ErrUnknownFieldName = NewError("unknown field name");
const kelvatrix::Error ErrUnknownNodeType = NewError("unknown node type");

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
