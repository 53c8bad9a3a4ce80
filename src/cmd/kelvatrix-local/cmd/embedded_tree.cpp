/*
 * Serves files from a sorted map of path to bytes, with directories derived from the paths. A walk
 * finds a directory's entries by scanning the run of keys that share its prefix, and recurses into
 * those that have a further slash. The map holds views, so the bytes must outlive the tree or be
 * owned by it.
 */
#include "cmd/kelvatrix-local/cmd/embedded_tree.h"


namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

Error NotExist(std::string_view op, const std::string& path) {
  return NewError(std::string(op) + " " + path + ": file does not exist");
}

// The names directly below `dir` (empty for the top), each with whether it is a
// directory, in byte order.
std::map<std::string, bool> Children(const std::map<std::string, std::string_view>& files, const std::string& dir) {
  std::map<std::string, bool> out;
  std::string prefix = dir.empty() ? "" : dir + "/";
  // Keys with one prefix are adjacent in the sorted map. With `s/a/x`, `s/a/y` and `s/b`, the
  // directory `s` yields `a` as a directory, once, and `b` as a file.
  for (auto it = files.lower_bound(prefix); it != files.end() && it->first.starts_with(prefix); ++it) {
    std::string_view rest = std::string_view(it->first).substr(prefix.size());
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
      out.emplace(std::string(rest), false);
    } else {
      out[std::string(rest.substr(0, slash))] = true;
    }
  }
  return out;
}

Error WalkDirectory(const std::map<std::string, std::string_view>& files, const std::string& dir,
                    const EmbeddedTree::WalkFunc& fn) {
  // The directory is reported before its children, so a callback can create it before files
  // arrive.
  if (Error err = fn(dir, true)) return err;
  for (const auto& [name, isDirectory] : Children(files, dir)) {
    std::string path = dir + "/" + name;
    Error err = isDirectory ? WalkDirectory(files, path, fn) : fn(path, false);
    if (err) return err;
  }
  return nullptr;
}

}  // namespace

EmbeddedTree::EmbeddedTree(std::span<const EmbeddedFile> files, std::string_view digest) : digest_(digest) {
  for (const EmbeddedFile& f : files) {
    files_[f.Path] = std::string_view(f.Begin, static_cast<std::size_t>(f.End - f.Begin));
  }
}

void EmbeddedTree::Add(std::string path, std::string bytes) {
  // The build's digest no longer describes the changed content; an empty one makes `TreeDigest`
  // compute it anew.
  digest_ = {};
  // Each string has its own allocation, so the views in `files_` stay valid when the vector grows.
  owned_.push_back(std::make_unique<std::string>(std::move(bytes)));
  files_[std::move(path)] = *owned_.back();
}

Error EmbeddedTree::Walk(const std::string& root, const WalkFunc& fn) const {
  if (files_.count(root) != 0) return fn(root, false);
  // The slash keeps a root `s` from matching a sibling such as `s-old/x`.
  auto it = files_.lower_bound(root + "/");
  if (it == files_.end() || !it->first.starts_with(root + "/")) return NotExist("lstat", root);
  return WalkDirectory(files_, root, fn);
}

EmbeddedFileContent EmbeddedTree::Open(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return {{}, NotExist("open", path)};
  return {it->second, nullptr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
