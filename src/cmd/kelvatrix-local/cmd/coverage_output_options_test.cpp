#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

TEST(CoverageOutputOptions, CreatesDirectoriesAndEmptiesAnExistingFile) {
  osutils::testing::TemporaryDirectory tmp;
  CoverageOutputOptions o{tmp / "a/b/coverage.json"};
  CreateCoverageFileResult first = o.CreateCoverageFile();
  ASSERT_EQ(first.Err, nullptr);
  ASSERT_EQ(::write(first.Fd, "data", 4), 4);
  ::close(first.Fd);
  CreateCoverageFileResult second = o.CreateCoverageFile();
  ASSERT_EQ(second.Err, nullptr);
  ::close(second.Fd);
  EXPECT_EQ(std::filesystem::file_size(tmp / "a/b/coverage.json"), 0u);

  std::ofstream(tmp / "file") << "x";
  CreateCoverageFileResult blocked = CoverageOutputOptions{tmp / "file/coverage.json"}.CreateCoverageFile();
  EXPECT_NE(blocked.Err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
