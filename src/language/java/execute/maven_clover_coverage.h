#pragma once
// The coverage of a Maven project's own tests, measured with OpenClover's Maven plugin
// (which the project declares) for the `test` command.

#include <string>

#include "model/errors/error.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::language::java::execute {

struct MavenCloverCoverageResult {
  symbolicexecution::coverage::Data Data;
  /// The console output of both Maven runs.
  std::string Output;
  Error Err;
};

/// Runs the project's tests under OpenClover with this process's environment and no
/// time limit, then its report, and reads "target/site/clover/clover.xml". Failing
/// tests still give coverage; any other failure of Maven, a run without "BUILD
/// SUCCESS", and a missing or broken report are errors.
MavenCloverCoverageResult MavenCloverCoverage(const std::string& projectPath);

}  // namespace kelvatrix::language::java::execute
