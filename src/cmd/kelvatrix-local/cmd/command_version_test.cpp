/*
 * Runs the root command in-process with the word `version`, a temporary share path and a memory
 * limit of 0, and captures what it prints. The version line must open the output, and afterwards
 * the general options must hold `Version` but not `Debug`, although `--debug` was typed.
 */
#include "cmd/kelvatrix-local/cmd/command_version.h"

#include <gtest/gtest.h>

#include "cmd/execute.h"
#include "cmd/general_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/version.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

TEST(CommandVersionTest, PrintsTheVersionLineAsTheOnlyGeneralOption) {
  osutils::testing::TemporaryDirectory share;
  Command root;
  ::testing::internal::CaptureStdout();
  // The command word stands before the global options here.
  Error err = frame::ExecuteNoExit(frame::RootOf(root), {"kelvatrix", "version", "--share-path", share.Path(),
                                                         "--memory-limit", "0", "--debug"});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, nullptr) << err->Text();
  EXPECT_TRUE(out.starts_with(frame::VersionLine("kelvatrix", Version()))) << out;
  EXPECT_TRUE(root.Options.GeneralOptions.Version);
  EXPECT_FALSE(root.Options.GeneralOptions.Debug);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
