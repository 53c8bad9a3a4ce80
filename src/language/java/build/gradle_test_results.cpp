/*
 * Points the shared XUnit reader at the project's "build/test-results" directory and hands back
 * its result unchanged.
 */
#include "language/java/build/gradle_test_results.h"

#include "osutils/files.h"

namespace kelvatrix::language::java::build {

parser::XUnitResult GradleTestParseResults(const std::string& projectPath) {
  return parser::ParseXUnitXMLDirectory(osutils::JoinPath(projectPath, "build/test-results"));
}

}  // namespace kelvatrix::language::java::build
