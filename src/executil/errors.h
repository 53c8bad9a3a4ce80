#pragma once
// The runner's named errors.

#include "model/errors/error.h"

namespace kelvatrix::executil {

/// `Run` of a command with no program.
extern const Error ErrNoCmd;
/// The run's context ended (deadline or cancellation) and the child was killed.
extern const Error ErrExecTimeout;
/// The kill at the end of the context failed.
extern const Error ErrFailedToSIGKILL;
/// The program is in no directory of the search path.
extern const Error ErrNotFound;
/// The program was found only through a relative directory of the search path.
extern const Error ErrDot;
/// `Run` of a command that has run before.
extern const Error ErrCommandReused;

}  // namespace kelvatrix::executil
