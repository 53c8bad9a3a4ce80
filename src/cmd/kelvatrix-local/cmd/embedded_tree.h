#pragma once
// A read-only file tree held in memory: the assets linked into the executable, or a
// small tree a test builds.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// One file of a tree linked into the executable: its slash-separated path and its
/// bytes from `begin` to `end`.
struct EmbeddedFile {
  const char* Path;
  const char* Begin;
  const char* End;
};

struct EmbeddedFileContent {
  std::string_view Bytes;
  Error Err;
};

/// Files by path; directories are implied by the paths of their files.
class EmbeddedTree {
 public:
  EmbeddedTree() = default;
  /// A tree over bytes that live as long as the program (the linked-in assets), with
  /// the digest the build computed of them (see `embeddedTreeDigest`), if any.
  explicit EmbeddedTree(std::span<const EmbeddedFile> files, std::string_view digest = {});

  /// Adds a file with its own copy of the bytes (test trees).
  void Add(std::string path, std::string bytes);

  /// Called for every entry of a walk: its path and whether it is a directory. A
  /// returned error ends the walk.
  using WalkFunc = std::function<Error(const std::string& path, bool isDirectory)>;
  /// Visits `root` and everything below it, the entries of each directory in byte
  /// order of their names, each directory before its content. A missing root is an
  /// error.
  Error Walk(const std::string& root, const WalkFunc& fn) const;

  /// The bytes of the file at `path`; a missing file or a directory is an error.
  EmbeddedFileContent Open(const std::string& path) const;

  bool Empty() const { return files_.empty(); }

  /// The digest the build computed; empty for a tree made at run time.
  std::string_view BuildDigest() const { return digest_; }

 private:
  std::string_view digest_;
  std::map<std::string, std::string_view> files_;
  std::vector<std::unique_ptr<std::string>> owned_;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
