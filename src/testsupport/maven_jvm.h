#pragma once
// Maven in tests: a test starts several short Maven JVMs, whose optimising JIT tier
// costs more than it saves in a run of a few seconds; stopping at the first tier
// takes about half their CPU time. A project's `.mvn/jvm.config` reaches the Maven
// runs of the program and of the test alike, whatever environment they get.

#include <string>

#include "osutils/files.h"

namespace kelvatrix::testsupport {

/// Writes the JVM options of tests' Maven runs to `<project>/.mvn/jvm.config`
/// (`.mvn` must exist).
inline Error WriteMavenTestJvmConfig(const std::string& project) {
  return osutils::WriteFileAtomically(project + "/.mvn/jvm.config", "-XX:TieredStopAtLevel=1\n", 0600);
}

}  // namespace kelvatrix::testsupport
