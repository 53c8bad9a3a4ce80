#pragma once
// The part of a Maven run's output that one goal of the dependency plugin printed.

#include <string>
#include <string_view>

namespace kelvatrix::language::java::build::maven {

/// The lines the dependency plugin's `goal` printed ("list", "tree", ...), from each
/// of its headers ("--- dependency:" of Maven 3.9, "--- maven-dependency-plugin:"
/// before) to the next "[INFO] ---" line, for every module in order, colours stripped;
/// "" when the goal did not run.
std::string goalOutput(std::string_view output, std::string_view goal);

}  // namespace kelvatrix::language::java::build::maven
