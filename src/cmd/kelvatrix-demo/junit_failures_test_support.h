#pragma once
// The written JUnit tests against a run of the JUnit console launcher: which tests
// failed and with what, and which the writer left commented as throwing.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

namespace kelvatrix::cmd::kelvatrix_demo::testing {

/// The last name component of a Java class name.
inline std::string SimpleName(const std::string& name) { return name.substr(name.rfind('.') + 1); }

/// The exception each test method of one written file leaves in a comment
/// ("// assertThrows(X.class, ..."), by method name, as its simple name.
inline std::map<std::string, std::string> CommentedExceptions(const std::string& written) {
  std::map<std::string, std::string> out;
  std::istringstream lines(written);
  std::string method;
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t at = line.find("public void "); at != std::string::npos) {
      method = line.substr(at + 12, line.find('(', at) - at - 12);
    } else if (const std::size_t at = line.find("// assertThrows("); at != std::string::npos) {
      const std::size_t from = at + 16;
      out[method] = SimpleName(line.substr(from, line.find(".class", from) - from));
    }
  }
  return out;
}

/// The failed tests of a console launcher summary as "Class.method" (the class's
/// simple name), each with the simple name of the exception it ended in.
inline std::map<std::string, std::string> FailedTests(const std::string& run) {
  std::map<std::string, std::string> failed;
  std::istringstream lines(run);
  std::string current;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t cls = line.find("className = '");
    const std::size_t method = line.find("methodName = '");
    if (cls != std::string::npos && method != std::string::npos) {
      const std::size_t from = cls + 13;
      const std::string name = line.substr(from, line.find('\'', from) - from);
      const std::string m = line.substr(method + 14, line.find('\'', method + 14) - method - 14);
      current = SimpleName(name) + "." + m;
      continue;
    }
    const std::size_t at = line.find("=> ");
    if (at == std::string::npos || current.empty()) continue;
    std::string exception = line.substr(at + 3);
    exception.resize(std::min(exception.find(':'), exception.size()));
    failed[current] = SimpleName(exception);
    current.clear();
  }
  return failed;
}

/// The failed tests of the test class `testClass` (a simple name), by method name.
inline std::map<std::string, std::string> FailedWith(const std::string& run, const std::string& testClass) {
  std::map<std::string, std::string> out;
  const std::string prefix = testClass + ".";
  for (const auto& [test, exception] : FailedTests(run)) {
    if (test.starts_with(prefix)) out[test.substr(prefix.size())] = exception;
  }
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_demo::testing
