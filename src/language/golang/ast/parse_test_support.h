#pragma once
// Test support for the Go loaders: Go trees written into a temporary directory,
// the helper of the build tree as the process's helper, and the real go command.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "language/golang/ast/build_context.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::golang::ast::testing {

/// Writes each relative path's content below `root`.
inline void WriteTree(const std::string& root, const std::map<std::string, std::string>& files) {
  for (const auto& [rel, content] : files) {
    std::string path = osutils::JoinPath(root, rel);
    ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(path), 0755), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(path, content, 0644), nullptr);
  }
}

/// The helper program of the build tree.
inline std::shared_ptr<const GoHelper> BuildTreeHelper() {
  static const auto helper = std::make_shared<const GoHelper>(KVX_GOHELPER_PATH, std::chrono::seconds(120));
  return helper;
}

/// Makes the build tree's helper the process's helper for the test.
class WithBuildTreeHelper : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultGoHelper(BuildTreeHelper()); }
};

/// The go command in GOPATH mode with GOPATH `gopath`, run in `dir`.
inline osutils::testing::CommandOutput GoCommand(const std::string& gopath, const std::string& dir,
                                                 const std::string& args) {
  using osutils::testing::ShellQuote;
  return osutils::testing::RunShell("cd " + ShellQuote(dir) + " && GO111MODULE=off GOFLAGS= GOPATH=" +
                                    ShellQuote(gopath) + " go " + args + " 2>/dev/null");
}

}  // namespace kelvatrix::language::golang::ast::testing
