#pragma once
// Benchmark support: the measures the Java translation benchmarks report beside
// javac's on the same sources.

#include <sys/resource.h>

#include <algorithm>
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

/// The size of the Java files below a directory, the measures translation time is
/// compared against: a file count alone hides how large the files are.
struct JavaSourceSize {
  int files = 0;
  double bytes = 0;
  double lines = 0;
};

inline JavaSourceSize MeasureJavaFiles(const std::string& root) {
  JavaSourceSize size;
  (void)osutils::Walk(root, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) {
    if (e || isDir || !path.ends_with(".java")) return kelvatrix::Error();
    osutils::ReadFileResult content = osutils::ReadFile(path);
    if (content.Err) return kelvatrix::Error();
    ++size.files;
    size.bytes += static_cast<double>(content.Bytes.size());
    size.lines += static_cast<double>(std::count(content.Bytes.begin(), content.Bytes.end(), '\n'));
    return kelvatrix::Error();
  });
  return size;
}

/// The CPU time (user and system) in seconds that this process (RUSAGE_SELF) or its
/// waited-for children (RUSAGE_CHILDREN) have used so far.
inline double CPUSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The peak resident memory of this process (RUSAGE_SELF) or of its waited-for
/// children (RUSAGE_CHILDREN), in megabytes.
inline double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace kelvatrix::language::java::symbol::testing
