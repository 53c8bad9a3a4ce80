#pragma once
// Where Gradle leaves the JUnit XML reports of a project's test run.

#include <string>

#include "parser/xunit.h"

namespace kelvatrix::language::java::build {

/// The suites of every report below the project's "build/test-results".
parser::XUnitResult GradleTestParseResults(const std::string& projectPath);

}  // namespace kelvatrix::language::java::build
