#pragma once
// The named errors of the Go source tooling.

#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// The Go helper program was not found where it was looked for.
extern const Error ErrGoHelperNotFound;
/// The Go helper failed: it crashed, exceeded its deadline or refused a request.
extern const Error ErrGoHelperFailed;
/// The Go helper's answer was not what the protocol says.
extern const Error ErrGoHelperMalformedAnswer;
/// A source file changed between parsing and reading its bytes.
extern const Error ErrGoSourceChanged;
/// A source nests deeper than its syntax tree can be carried and read.
extern const Error ErrGoSourceTooDeep;
/// A file's name is no valid UTF-8, which the helper's JSON answers cannot carry.
extern const Error ErrGoFileNameNotUTF8;

}  // namespace kelvatrix::language::golang::ast
