#pragma once
// Benchmark support: the measures the Java translation benchmarks report beside
// javac's on the same sources.

#include <sys/resource.h>

#include <string>

#include "osutils/files.h"

namespace kelvatrix::language::java::symbol::testing {

/// The number of Java files below `root`.
inline int CountJavaFiles(const std::string& root) {
  int files = 0;
  (void)osutils::Walk(root, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) {
    if (!e && !isDir && path.ends_with(".java")) ++files;
    return kelvatrix::Error();
  });
  return files;
}

/// The peak resident memory of this process (RUSAGE_SELF) or of its waited-for
/// children (RUSAGE_CHILDREN), in megabytes.
inline double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace kelvatrix::language::java::symbol::testing
