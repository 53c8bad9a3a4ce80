/*
 * Defines one shared value for each named failure of the Go helper and its sources, so that code
 * including the header refers to these instead of making its own.
 */
#include "language/golang/ast/errors.h"

namespace kelvatrix::language::golang::ast {

const Error ErrGoHelperNotFound = NewError("Go helper not found");
const Error ErrGoHelperFailed = NewError("Go helper failed");
const Error ErrGoHelperMalformedAnswer = NewError("malformed answer of the Go helper");
const Error ErrGoSourceChanged = NewError("Go source file changed since parsing");
const Error ErrGoSourceTooDeep = NewError("Go source nested too deeply");
const Error ErrGoFileNameNotUTF8 = NewError("Go file name is not valid UTF-8");

}  // namespace kelvatrix::language::golang::ast
