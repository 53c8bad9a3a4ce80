// The program's version and revision: the CMake settings KELVATRIX_VERSION (default
// "development") and KELVATRIX_REVISION, seen by this file alone so that a new
// revision recompiles nothing else.

#include "cmd/version.h"

#ifndef KELVATRIX_VERSION
#define KELVATRIX_VERSION "development"
#endif
#ifndef KELVATRIX_REVISION
#define KELVATRIX_REVISION ""
#endif

namespace kelvatrix::cmd {

std::string_view Version() { return KELVATRIX_VERSION; }
std::string_view Revision() { return KELVATRIX_REVISION; }

std::string_view OperatingSystemName() {
#if defined(__linux__)
  return "linux";
#elif defined(__APPLE__)
  return "darwin";
#else
  return "unknown";
#endif
}

std::string_view ArchitectureName() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "386";
#else
  return "unknown";
#endif
}

}  // namespace kelvatrix::cmd
