#pragma once
// The end of a full script: the function's results "@o_<i>" and exception value
// "@x_0" with their values on the path, and the goals that steer the solver towards
// small, readable inputs (soft assertions of weight 3, 2 and 1, minimisation and
// maximisation).

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// Appends the results, the exception value and the optimisation goals of the path.
/// A path that encoded an enum or a string replacement gets no goals.
Error declareFunctionParametersAndOptimizeConstraints(Path& path, std::string& out);

}  // namespace kelvatrix::symbolicexecution
