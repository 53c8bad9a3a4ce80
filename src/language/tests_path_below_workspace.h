#pragma once
// Test files are written only below the workspace, whichever setting names their
// directory: the option, the project's settings file or its build file.

#include <string>

#include "model/config/store.h"
#include "model/errors/error.h"

namespace kelvatrix::language {

/// Makes an absolute tests path relative to the (resolved, absolute) workspace, below
/// which test files are written; a one-line error when it lies outside, where it would
/// otherwise be placed below the workspace under its absolute name. A relative path
/// stays as it is, unless it climbs out of the workspace ("../elsewhere"): the same
/// error.
Error TestsPathBelowWorkspace(std::string& testsPath, const std::string& workspace);

/// Checks every tests path in force in `store` ("TestGeneration.TestsPath", plain or of
/// one language, from whatever layer) as `TestsPathBelowWorkspace` does; an absolute one
/// inside the workspace is replaced, in a copy of the layer that gave it, by its
/// relative form.
Error CheckTestsPathsInForce(model::config::HierarchicalStore& store, const std::string& workspace);

}  // namespace kelvatrix::language
