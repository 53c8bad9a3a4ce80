// scripts/fetch-npm-packages against a stand-in npm that hands out a prepared tarball,
// so that the sha512 check runs without the registry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::treesitter {
namespace {

using osutils::testing::RunShell;

class FetchNpmPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A package as npm packs it: package/src, package/LICENSE and more that is left out.
    ASSERT_EQ(RunShell("cd '" + dir_.Path() + "' && mkdir -p package/src package/bindings && "
                       "echo 'int x;' > package/src/parser.c && echo MIT > package/LICENSE && "
                       "echo b > package/bindings/b.js && tar -czf pkg.tgz package && rm -r package")
                  .Status,
              0);
    // Builds the integrity string from the raw digest, not its hex form: `sha512-` and then 88
    // base64 characters for 64 bytes. The empty `end` keeps a newline out of `integrity_`, which
    // would otherwise split the lock line when a test appends paths to it.
    auto sum = RunShell(
        "python3 -c 'import base64,hashlib,sys\n"
        "print(\"sha512-\"+base64.b64encode(hashlib.sha512(open(sys.argv[1],\"rb\").read()).digest()).decode(),"
        "end=\"\")' '" + dir_ / "pkg.tgz" + "'");
    ASSERT_EQ(sum.Status, 0);
    integrity_ = sum.Output;
    ASSERT_EQ(osutils::MakeDirectories(dir_ / "bin", 0755), nullptr);
    // The stand-in npm logs its calls and copies the tarball to --pack-destination.
    ASSERT_EQ(osutils::WriteFileAtomically(dir_ / "bin/npm",
                                           "#!/bin/sh\n"
                                           "echo \"$@\" >> '" + dir_ / "npm.log" + "'\n"
                                           "while [ $# -gt 0 ]; do\n"
                                           "  if [ \"$1\" = --pack-destination ]; then cp '" +
                                               dir_ / "pkg.tgz" + "' \"$2/tree-sitter-x-1.0.0.tgz\"; fi\n"
                                           "  shift\n"
                                           "done\n",
                                           0755),
              nullptr);
  }

  osutils::testing::CommandOutput Fetch(const std::string& lock_line) {
    EXPECT_EQ(osutils::WriteFileAtomically(dir_ / "lock", "# test lock\n" + lock_line + "\n", 0644), nullptr);
    return RunShell("PATH='" + dir_ / "bin" + "':\"$PATH\" KVX_NPM_CACHE='" + dir_ / "cache" + "' bash '" +
                    std::string(KVX_SOURCE_DIR) + "/scripts/fetch-npm-packages' '" + dir_ / "lock" + "' 2>&1");
  }

  int NpmCalls() {
    auto r = osutils::ReadFile(dir_ / "npm.log");
    int n = 0;
    for (char c : r.Bytes) n += c == '\n';
    return n;
  }

  osutils::testing::TemporaryDirectory dir_;
  std::string integrity_;
};

// A line without paths unpacks `src` and `LICENSE` but not `bindings`. The unchanged call count
// after the second run shows that the cached copy was used.
TEST_F(FetchNpmPackages, UnpacksAVerifiedPackageOnceAndKeepsIt) {
  auto first = Fetch("tree-sitter-x 1.0.0 " + integrity_);
  ASSERT_EQ(first.Status, 0) << first.Output;
  std::string dest = dir_ / "cache/tree-sitter-x-1.0.0";
  EXPECT_EQ(access((dest + "/src/parser.c").c_str(), R_OK), 0);
  EXPECT_EQ(access((dest + "/LICENSE").c_str(), R_OK), 0);
  EXPECT_NE(access((dest + "/bindings").c_str(), F_OK), 0);
  EXPECT_EQ(NpmCalls(), 1);

  auto again = Fetch("tree-sitter-x 1.0.0 " + integrity_);
  ASSERT_EQ(again.Status, 0) << again.Output;
  EXPECT_EQ(NpmCalls(), 1);  // the verified copy is kept
}

// The paths on a line replace the default set instead of adding to it, which is why `src` must be
// absent here.
TEST_F(FetchNpmPackages, UnpacksThePathsALineNamesAndAgainWhenTheyChange) {
  auto first = Fetch("tree-sitter-x 1.0.0 " + integrity_ + " bindings/*.js,LICENSE");
  ASSERT_EQ(first.Status, 0) << first.Output;
  std::string dest = dir_ / "cache/tree-sitter-x-1.0.0";
  EXPECT_EQ(access((dest + "/bindings/b.js").c_str(), R_OK), 0);
  EXPECT_EQ(access((dest + "/LICENSE").c_str(), R_OK), 0);
  EXPECT_NE(access((dest + "/src").c_str(), F_OK), 0);

  // Package and checksum are the same as before; only the path list differs, and that alone must
  // replace the cached copy, leaving no `bindings` behind.
  auto plain = Fetch("tree-sitter-x 1.0.0 " + integrity_);
  ASSERT_EQ(plain.Status, 0) << plain.Output;
  EXPECT_EQ(access((dest + "/src/parser.c").c_str(), R_OK), 0);
  EXPECT_NE(access((dest + "/bindings").c_str(), F_OK), 0);
}

TEST_F(FetchNpmPackages, StopsOnAWrongSha512OrAMalformedLock) {
  std::string wrong = integrity_;
  // Index 10 lies past the seven-character prefix, so this changes the fourth base64 digit. The
  // string keeps its length and alphabet and fails on its value, not its form.
  wrong[10] = wrong[10] == 'A' ? 'B' : 'A';
  struct Case {
    std::string line;
    std::string message;
  };
  for (const Case& c : {Case{"tree-sitter-x 1.0.0 " + wrong, "sha512 mismatch"},
                        Case{"tree-sitter-x 1.0.0", "malformed line for 'tree-sitter-x'"},
                        Case{"tree-sitter-x 1.0.0 " + integrity_ + " src,../x", "bad path '../x'"},
                        Case{"tree-sitter-x 1.0.0 " + integrity_ + " src extra", "malformed line"}}) {
    auto r = Fetch(c.line);
    EXPECT_NE(r.Status, 0) << c.line;
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << r.Output;
    // The cases share one cache, so a directory left by any of them would also fail those after
    // it.
    EXPECT_NE(access((dir_ / "cache/tree-sitter-x-1.0.0").c_str(), F_OK), 0) << c.line;
  }
}

}  // namespace
}  // namespace kelvatrix::language::treesitter
