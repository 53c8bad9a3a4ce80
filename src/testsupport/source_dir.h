#pragma once
// Places of the source and build trees for tests that read fixtures or run the helper
// programs. They are values linked into the tests rather than compile definitions, so
// that test objects do not depend on where the trees lie and the compiler cache shares
// them between clones.

/// The root of the source tree.
const char* kvxSourceDir();
/// The Go helper program in the build tree.
const char* kvxGoHelperPath();

#define KVX_SOURCE_DIR (kvxSourceDir())
#define KVX_GOHELPER_PATH (kvxGoHelperPath())
