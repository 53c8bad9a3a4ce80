#pragma once
// The start-up whitelist of environment variables: everything else is removed
// before any other code reads the environment.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_demo {

/// The variables of the command-line options that have one.
extern const std::vector<std::string_view> whitelistedEnvironmentVariablesKelvatrixCLI;

/// The upper-case names kept at start: the fixed table, PATH and the options'
/// variables.
std::set<std::string> WhitelistedEnvironmentVariables();

/// Sets one variable; returns the system's error text on failure.
using SetEnvironmentVariable = std::function<Error(const std::string& name, const std::string& value)>;

/// Clears the environment and restores the entries whose upper-case name is on the
/// whitelist, under the name as written, in their order. When setting one fails,
/// writes "Cannot set environment variable: <error>" to standard error and ends the
/// process with exit status 1.
void whitelistEnvironmentVariables(const SetEnvironmentVariable& set = nullptr);

}  // namespace kelvatrix::cmd::kelvatrix_demo
