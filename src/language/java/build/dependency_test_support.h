#pragma once
// Test support: dependency trees as one line of text, so that tables of cases compare
// whole trees and show them when they differ.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/java/build/dependency.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::build::testing {

/// "name@version{children}" per entry, entries separated by " ": "a@1{b@2 c@3}".
inline std::string TreeText(const std::vector<Dependency>& dependencies) {
  std::string s;
  for (const auto& d : dependencies) {
    if (!s.empty()) s += ' ';
    s += d.Name + "@" + d.Version;
    if (!d.Children.empty()) s += "{" + TreeText(d.Children) + "}";
  }
  return s;
}

/// The bytes of a file below the source tree.
inline std::string ReadFixture(const std::string& relativePath) {
  std::ifstream in(std::string(kvxSourceDir()) + "/" + relativePath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace kelvatrix::language::java::build::testing
