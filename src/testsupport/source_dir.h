#pragma once
// Places of the source and build trees for tests that read fixtures or run the helper
// programs. They are values linked into the tests rather than compile definitions, so
// that test objects do not depend on where the trees lie and the compiler cache shares
// them between clones.

/// The root of the source tree.
const char* kvxSourceDir();
/// The Go helper program in the build tree.
const char* kvxGoHelperPath();
/// The libraries path of generated tests in the build tree (Code.LibrariesPath).
const char* kvxGoLibrariesPath();
/// The GOPATH holding testify that generated Go tests run with.
const char* kvxGoTestingPath();
/// The directory of the Go tools the tests compare with (staticcheck, goimports).
const char* kvxGoToolsBin();
/// A GOPATH of third-party Go code for the whole-tree runs (the Go tools' modules).
const char* kvxGoCorpusPath();
/// GOROOT of the machine's go (the go first on PATH when the build was configured).
const char* kvxGoRoot();
/// The Go build cache the tests share, kept across runs as the module cache is
/// (${XDG_CACHE_HOME:-$HOME/.cache}/kelvatrix/go-build-tests): go vet, go test and
/// staticcheck then compile the standard library and testify once, not per test.
const char* kvxGoBuildCache();
/// The JAR directory of the build: one subdirectory per JAR group (KELVATRIX_JAVA_JAR_PATH).
const char* kvxJavaJarPath();
/// The kept Maven repository that Maven runs of the tests use (-Dmaven.repo.local).
const char* kvxMavenRepository();

#define KVX_SOURCE_DIR (kvxSourceDir())
#define KVX_GOHELPER_PATH (kvxGoHelperPath())
#define KVX_GO_TESTING_GOPATH (kvxGoTestingPath())
