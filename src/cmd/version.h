#pragma once
// The program's version and revision, fixed at build time (CMake settings
// KELVATRIX_VERSION and KELVATRIX_REVISION), and the platform it was built for.

#include <string_view>

namespace kelvatrix::cmd {

/// The program's version; "development" marks a build without a release number.
std::string_view Version();
/// The revision the program was built from; empty when none was given.
std::string_view Revision();

/// The operating system and processor architecture the program was built for, in
/// Go's names ("linux", "amd64").
std::string_view OperatingSystemName();
std::string_view ArchitectureName();

}  // namespace kelvatrix::cmd
