#pragma once
// The address of the public Maven snapshot repository that missing source JARs of
// snapshot versions are looked up in. It is a build setting with no default, so that
// a default build asks no repository; tests point it at servers of their own.

#include <string>

namespace kelvatrix::language::java::build::maven {

/// The base address, ending in "/content/repositories/snapshots/"; empty: none.
std::string SnapshotRepository();
void SetSnapshotRepository(std::string url);

}  // namespace kelvatrix::language::java::build::maven
