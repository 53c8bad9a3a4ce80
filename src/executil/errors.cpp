/*
 * Creates one shared object for each named error during static initialisation, so static
 * initialisers in other files must not count on them. The header's `extern` declarations give
 * these constants external linkage.
 */
#include "executil/errors.h"

namespace kelvatrix::executil {

const Error ErrNoCmd = NewError("did not receive a command");
const Error ErrExecTimeout = NewError("execution had a timeout");
const Error ErrFailedToSIGKILL = NewError("could not kill process with KILL signal");
const Error ErrNotFound = NewError("executable file not found in $PATH");
const Error ErrDot = NewError("cannot run executable found relative to current directory");
const Error ErrCommandReused = NewError("command was already run; make a new one for each run");

}  // namespace kelvatrix::executil
