#pragma once
// The coverage run of Ruby projects: bundler runs the project's tests, SimpleCov
// writes "coverage/coverage.json", which is read into coverage data.

#include <string>

#include "model/errors/error.h"
#include "symbolicexecution/coverage/data.h"
#include "task/context.h"

namespace kelvatrix::language::ruby::execute {

struct SimpleCovResult {
  symbolicexecution::coverage::Data Data;
  /// The combined console output of every command run.
  std::string LogOutput;
  Error Err;
};

/// Runs "bundle config set path vendor/bundle", "bundle install" and "bundle exec rake
/// test" in `projectPath` (ending with "/"), then reads the report. Failed tests still
/// give data when SimpleCov wrote its report. The commands end with `ctx`.
SimpleCovResult CoverageSimpleCov(const std::string& projectPath, task::Context ctx = {});

struct SimpleCovDataResult {
  symbolicexecution::coverage::Data Data;
  Error Err;
};
SimpleCovDataResult ParseSimpleCovFromJSONFile(const std::string& projectPath, const std::string& jsonPath);
/// Per executable line a block of the project-relative file, goal true, the line's count.
SimpleCovDataResult ParseSimpleCovFromJSON(const std::string& projectPath, const std::string& json);

}  // namespace kelvatrix::language::ruby::execute
