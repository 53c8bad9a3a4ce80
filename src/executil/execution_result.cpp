/*
 * Renders a run's result, with its usage if present, as text on one line.
 */
#include "executil/execution_result.h"

#include "executil/duration_text.h"
#include "fmt/sprintf.h"

namespace kelvatrix::executil {

std::string ResourceUsage::String() const {
  return "ResourceUsage{WallTime:" + DurationText(WallTime) + ", CPUTimeUser:" + DurationText(CPUTimeUser) +
         ", CPUTimeSystem:" + DurationText(CPUTimeSystem) + ", MemoryUsage:" + std::to_string(MemoryUsage) + "}";
}

std::string ExecutionResult::String() const {
  std::string out = "ExecutionResult{";
  // Quoting escapes line breaks in the output.
  if (!StdOut.empty()) out += "StdOut:" + fmt::Sprintf("%q", StdOut) + ", ";
  if (!StdErr.empty()) out += "StdErr:" + fmt::Sprintf("%q", StdErr) + ", ";
  // Always written, so the parts before it end in a comma and the usage after it begins with one.
  out += "ExitStatus:" + std::to_string(ExitStatus);
  if (ResourceUsage) out += ", " + ResourceUsage->String();
  return out + "}";
}

}  // namespace kelvatrix::executil
