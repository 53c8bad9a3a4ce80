/*
 * Each call makes a new profile, so callers share no state.
 */
#include "executil/command.h"

namespace kelvatrix::executil {

std::shared_ptr<SandboxProfile> NewSandboxProfile() { return std::make_shared<SandboxProfile>(); }

}  // namespace kelvatrix::executil
