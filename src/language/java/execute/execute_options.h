#pragma once
// What the compilation and test runners work with besides the project: test writing
// and the time allowed for one test run.

#include <chrono>
#include <memory>

#include "language/java/execute/test_writing.h"

namespace kelvatrix::language::java::execute {

/// The time allowed for one Java test run; each run command gets one second more.
inline constexpr std::chrono::seconds UnitTestTimeoutInSeconds{240};

struct ExecuteOptions {
  std::shared_ptr<TestWriting> Writing;
  std::chrono::seconds UnitTestTimeout = UnitTestTimeoutInSeconds;
};

}  // namespace kelvatrix::language::java::execute
