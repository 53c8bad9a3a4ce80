/*
 * Defines the two solver errors that the header declares extern.
 */
#include "solver/errors.h"

namespace kelvatrix::solver {

const Error ErrFailure = NewError("solver failed");
const Error ErrTimeout = NewError("solver timed out");

}  // namespace kelvatrix::solver
