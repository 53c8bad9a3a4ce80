#pragma once
// Test support: a fresh directory per test, removed afterwards, and the output of
// a shell command (for checks against the system's own tools).

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "osutils/files.h"

namespace kelvatrix::osutils::testing {

/// Makes a new directory below the test temporary directory; removes it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = ::testing::TempDir() + "kvx-XXXXXX";
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TemporaryDirectory() { (void)RemoveAll(path_); }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view rel) const { return JoinPath(path_, rel); }

 private:
  std::string path_;
};

// Sets the soft limit of the size of files this process and the ones it starts
// meanwhile may write, with the signal of a write beyond it ignored, so that the write
// fails as on a full disk; both are restored at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};

struct CommandOutput {
  std::string Output;
  int Status = -1;
};

/// Runs `command` with /bin/sh and returns its standard output and exit status.
inline CommandOutput RunShell(const std::string& command) {
  CommandOutput r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  int status = ::pclose(p);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// Copies the tree below `from` to `to` (made when missing).
inline Error CopyTree(const std::string& from, const std::string& to) {
  return Walk(from, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (err) return err;
    std::string target = JoinPath(to, path.substr(from.size()));
    if (isDirectory) return MakeDirectories(target, 0750);
    ReadFileResult r = ReadFile(path);
    if (r.Err) return r.Err;
    return WriteFileAtomically(target, r.Bytes, 0644);
  });
}

/// `s` quoted for the shell.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

/// Fills `into` with one link per package of scripts/npm-packages.lock (fetched into
/// .cache/npm of the tree at `source`), for node's module search path.
inline Error LinkLockedNpmPackages(const std::string& source, const std::string& into) {
  std::ifstream lock(source + "/scripts/npm-packages.lock");
  if (!lock) return NewError("scripts/npm-packages.lock cannot be read");
  std::string line;
  while (std::getline(lock, line)) {
    std::istringstream fields(line);
    std::string name, version;
    if (!(fields >> name >> version) || name.starts_with("#")) continue;
    std::string dir = source + "/.cache/npm/" + name + "-" + version;
    if (!CheckDirectory(dir)) (void)::symlink(dir.c_str(), (into + "/" + name).c_str());
  }
  return nullptr;
}

}  // namespace kelvatrix::osutils::testing
