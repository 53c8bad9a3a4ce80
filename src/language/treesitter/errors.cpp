/*
 * Creates each reason once, during static initialisation, so every comparison by identity meets
 * the same object throughout the run.
 */
#include "language/treesitter/errors.h"

namespace kelvatrix::language::treesitter {

const kelvatrix::Error ErrParse = NewError("parse error");
const kelvatrix::Error ErrParseMissingNode = NewError("parse error, missing node");
const kelvatrix::Error ErrUnknownFieldName = NewError("unknown field name");
const kelvatrix::Error ErrUnknownNodeType = NewError("unknown node type");

}  // namespace kelvatrix::language::treesitter
