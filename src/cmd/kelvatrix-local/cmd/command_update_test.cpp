/*
 * Runs the update command from download to verification without touching the real system. A
 * loopback server hands out a small shell script as the new program, a fake sudo runs its
 * arguments directly, and PATH and TMPDIR point into temporary directories. The script writes down
 * how it was called, which lets the tests tell which copy was run.
 */
#include "cmd/kelvatrix-local/cmd/command_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cmd/kelvatrix-local/cmd/assets_test_support.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/update_check_service.h"
#include "osutils/files.h"
#include "osutils/http_server_test.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;
using testing::LogCapture;

// The new program prints its version line and notes that it ran.
constexpr const char* kNewProgram = "#!/bin/sh\necho \"$0 $1\" >> \"$(dirname \"$0\")/ran\"\n";

// SetUp arranges a working update; each test then changes one thing, such as the status, the
// address, the PATH or the fake sudo, and calls Execute on the same command.
class CommandUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads status at each request, so a test can change the answer after the server
    // has started.
    server.Server().Get("/local/latest/kelvatrix-linux-x86_64", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(status == 200 ? kNewProgram : "oops", "application/octet-stream");
    });
    server.Start();
    // sudo that runs its command without asking (the real one would read the password).
    ASSERT_EQ(osutils::WriteFileAtomically(bin / "sudo", "#!/bin/sh\n[ \"$1\" = -S ] || exit 9\nshift\nexec \"$@\"\n", 0755),
              nullptr);
    // This directory comes first on the PATH, ahead of the fake sudo's, so the lookup after the
    // installation finds the new program.
    ASSERT_EQ(osutils::MakeDirectories(target / "bin", 0700), nullptr);
    ::setenv("PATH", (target / "bin" + ":" + bin.Path() + ":/usr/bin:/bin").c_str(), 1);
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    root.Updates = std::make_shared<UpdateService>();
    root.Updates->URL = server.URL();
    // Points the installation into the temporary target, so no real program is replaced.
    root.Updates->InstallPath = target / "bin/kelvatrix";
    update.setOptions(&root);
  }
  // The download directory is made below TMPDIR, which is this directory, so an empty one shows
  // that it was removed.
  bool TemporaryDirectoryIsEmpty() const { return std::filesystem::is_empty(tmp.Path()); }

  // Constructed before SetUp runs, so it sees both variables before they are changed.
  testing::SavedEnvironment environment{{"PATH", "TMPDIR"}};
  osutils::testing::LoopbackServer server;
  int status = 200;
  TemporaryDirectory bin, target, tmp;
  // Declared before update, which keeps a pointer to it, so that root is destroyed last of the
  // two.
  Command root;
  commandUpdate update;
};

TEST_F(CommandUpdateTest, InstallsTheDownloadAndRunsIt) {
  LogCapture log;
  ASSERT_EQ(update.Execute({}), nullptr);
  std::string installed = target / "bin/kelvatrix";
  EXPECT_EQ(osutils::ReadFile(installed).Bytes, kNewProgram);
  struct stat st {};
  ASSERT_EQ(::stat(installed.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The script appends its own path and first argument to "ran" beside itself. A single line
  // therefore shows that the installed copy was run exactly once, with --version.
  EXPECT_EQ(osutils::ReadFile(target / "bin/ran").Bytes, installed + " --version\n");
  EXPECT_TRUE(log.Has("Downloading the latest binary... (this might take a while)")) << log.Text();
  EXPECT_TRUE(log.Has("Saving the new binary to " + installed)) << log.Text();
  EXPECT_TRUE(log.Has("Verifying the installation")) << log.Text();
  // The PATH lookup gives the install path itself, so the message about another program must not
  // appear.
  EXPECT_EQ(log.Text().find("Expected "), std::string::npos) << log.Text();
  EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

TEST_F(CommandUpdateTest, AnotherKelvatrixFirstOnPathIsReportedAndRun) {
  TemporaryDirectory other;
  ASSERT_EQ(osutils::WriteFileAtomically(other / "kelvatrix", kNewProgram, 0755), nullptr);
  ::setenv("PATH", (other.Path() + ":" + std::getenv("PATH")).c_str(), 1);
  LogCapture log;
  // The other program is reported in the log, yet the command still succeeds.
  ASSERT_EQ(update.Execute({}), nullptr);
  EXPECT_TRUE(log.Has("Expected \"kelvatrix\" binary in \"" + target / "bin/kelvatrix" +
                      "\" but it is overwritten via the PATH environment variable with \"" + other / "kelvatrix" + "\"."))
      << log.Text();
  // The copy found first on the PATH is the one that was run, not the one just installed.
  EXPECT_EQ(osutils::ReadFile(other / "ran").Bytes, other / "kelvatrix" + " --version\n");
  EXPECT_TRUE(std::filesystem::exists(target / "bin/kelvatrix"));
}

TEST_F(CommandUpdateTest, FailuresStopTheCommandAndRemoveTheDownload) {
  status = 500;
  Error err = update.Execute({});
  ASSERT_NE(err, nullptr);
  // The server's "oops" body plays no part: the text is made from the status code and its reason,
  // behind the prefix that Execute adds.
  EXPECT_EQ(err->Text(), "cannot download binary: downloading file failed with status code 500: Internal Server Error");
  EXPECT_FALSE(std::filesystem::exists(target / "bin/kelvatrix"));
  EXPECT_TRUE(TemporaryDirectoryIsEmpty());

  for (const auto& [url, text] : std::vector<std::pair<std::string, std::string>>{
           {"", "cannot download binary: no download service configured"},
           {"http://example.com", "cannot download binary: download service address must use https: \"http://example.com\""}}) {
    // Both addresses are refused before a request is made or a directory created, so example.com
    // is never contacted.
    root.Updates->URL = url;
    err = update.Execute({});
    ASSERT_NE(err, nullptr) << url;
    EXPECT_EQ(err->Text(), text);
  }
  EXPECT_TRUE(TemporaryDirectoryIsEmpty());

  // A refused sudo stops before the verification.
  root.Updates->URL = server.URL();
  status = 200;
  ASSERT_EQ(osutils::WriteFileAtomically(bin / "sudo", "#!/bin/sh\nexit 1\n", 0755), nullptr);
  err = update.Execute({});
  ASSERT_NE(err, nullptr);
  // The fake sudo fails at the move, so the error comes through as it is, without the "cannot
  // download binary: " prefix.
  EXPECT_EQ(err->Text(), "exit status 1");
  // The download had succeeded and was never moved away, so here the cleanup has a complete file
  // to remove.
  EXPECT_TRUE(TemporaryDirectoryIsEmpty());
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
