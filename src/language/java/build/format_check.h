#pragma once
// A project whose build checks the format of its sources (spring-javaformat's
// validate goal, or its Gradle plugin's checkFormat) rejects the written test files,
// which follow their own style: the run says so, and how the build formats them.

#include <string>

namespace kelvatrix::language::java::build {

/// The line that names the check and the command that formats the files; empty when
/// the build file of `projectDirectory` declares no such check.
std::string FormatCheckNote(const std::string& projectDirectory);

}  // namespace kelvatrix::language::java::build
