#include "language/java/ast/treesitter/errors.h"

namespace kelvatrix::language::java::ast::treesitter {

const kelvatrix::Error ErrParse = NewError("parse error");
const kelvatrix::Error ErrParseMissingNode = NewError("parse error, missing node");
const kelvatrix::Error ErrUnknownFieldName = NewError("unknown field name");
const kelvatrix::Error ErrUnknownNodeType = NewError("unknown node type");
const kelvatrix::Error ErrUnsupportedIdentifier = NewError("unsupported identifier");
const kelvatrix::Error ErrUnsupportedNodeType = NewError("unsupported node type");

}  // namespace kelvatrix::language::java::ast::treesitter
