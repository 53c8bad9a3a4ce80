/*
 * Checks `CreateCoverageFile` on a real temporary directory: that it makes directories, replaces a
 * file while keeping its mode, and leaves the old content alone when a write fails. Counting
 * directory entries shows whether a temporary file was left behind.
 */
#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

namespace fs = std::filesystem;

// Two positions in `a.go`, so a test can look for that name to tell this data from empty data.
symbolicexecution::coverage::Data SomeCoverage() {
  symbolicexecution::coverage::Data data;
  data.Visit({{"a.go", 1, 1}, {"a.go", 3, 2}}, symbolicexecution::coverage::NodeCoverageFullyCovered);
  return data;
}

std::ptrdiff_t Entries(const fs::path& dir) { return std::distance(fs::directory_iterator(dir), {}); }

TEST(CoverageOutputOptions, CreatesDirectoriesAndReplacesAnExistingFileKeepingItsMode) {
  osutils::testing::TemporaryDirectory tmp;
  const std::string file = tmp / "a/b/coverage.json";
  CoverageOutputOptions o{file};
  ASSERT_EQ(o.CreateCoverageFile(SomeCoverage()), nullptr);
  EXPECT_NE(osutils::ReadFile(file).Bytes.find("a.go"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "a/b").c_str(), &st), 0);
  // The mask picks group write and all bits for others; 0750 & 0027 is 0, and a stricter umask
  // passes too.
  EXPECT_EQ(st.st_mode & 0027, 0u) << "directories are made 0750 at most";

  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(o.CreateCoverageFile({}), nullptr);
  EXPECT_EQ(osutils::ReadFile(file).Bytes.find("a.go"), std::string::npos);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(tmp / "a/b"), 1) << "a leftover";

  // `file` is a regular file, so making it as a directory reports that it exists and the error has
  // to come from writing below it.
  ASSERT_EQ(osutils::WriteFileAtomically(tmp / "file", "x", 0644), nullptr);
  EXPECT_NE(CoverageOutputOptions{tmp / "file/coverage.json"}.CreateCoverageFile({}), nullptr);
}

// A write that fails half way or a file that may not be written leaves the earlier
// coverage as it was.
TEST(CoverageOutputOptions, AFailedWriteLeavesTheEarlierFileWhole) {
  osutils::testing::TemporaryDirectory tmp;
  const std::string file = tmp / "coverage.json";
  ASSERT_EQ(osutils::WriteFileAtomically(file, "earlier", 0644), nullptr);
  CoverageOutputOptions o{file};

  Error cut;
  {
    // The JSON is longer than 4 bytes, so the write is cut short. The inner block ends the limit's
    // lifetime before the results are read.
    osutils::testing::FileSizeLimit limit(4);
    cut = o.CreateCoverageFile(SomeCoverage());
  }
  ASSERT_NE(cut, nullptr);
  EXPECT_NE(cut->Text().find(file), std::string::npos) << cut->Text();
  EXPECT_EQ(osutils::ReadFile(file).Bytes, "earlier");
  EXPECT_EQ(Entries(tmp.Path()), 1) << "a leftover";

  // Renaming over a file needs write permission on its directory, not on the file, so a refusal
  // here has to come from a check of the file's own mode.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_NE(o.CreateCoverageFile(SomeCoverage()), nullptr);
  EXPECT_EQ(osutils::ReadFile(file).Bytes, "earlier");
  EXPECT_EQ(Entries(tmp.Path()), 1) << "a leftover";
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
