#pragma once
// Named errors of the solver package.

#include "model/errors/error.h"

namespace kelvatrix::solver {

/// The solver wrote to its standard error.
extern const Error ErrFailure;
/// The solver did not answer in time.
extern const Error ErrTimeout;

}  // namespace kelvatrix::solver
