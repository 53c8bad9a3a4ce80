/*
 * Runs the whole `fix` command against temporary directories, with a fake Go adapter that returns
 * whatever repair a test prepared. The fixture puts its own registry into the command, so each
 * test sets the adapter's result, calls Fix and then looks at the files, the log and the telemetry
 * posts. One test calls WriteRepairedFile directly in a forked child, because it has to give up
 * root rights first.
 */
#include "cmd/kelvatrix-local/cmd/command_fix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cmd/kelvatrix-local/cmd/commands_test.h"
#include "language/common/adapter.h"
#include "model/analyze_context.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

namespace fs = std::filesystem;
using osutils::testing::TemporaryDirectory;
using testing::RunCommand;

// A Go adapter whose repair answers fixed files and problems.
class RepairingGo final : public language::common::Adapter {
 public:
  RepairingGo() : language::common::Adapter("Go", model::language::LanguageGolang, ".go") {}
  language::RepairResult Repair(const model::AnalyzeContext& context) override {
    // Records what the command passed in, so a test can check the context after the run.
    dataPath = context.Workspace ? context.Workspace->Project->DataPath : "";
    filtered = context.Filter != nullptr;
    return result;
  }
  language::RepairResult result;
  std::string dataPath;
  // Starts true, so a later false proves that Repair ran and got no filter.
  bool filtered = true;
};

// Permission bits of the path itself, since lstat does not follow a link; 0 when the path cannot
// be examined, which no test expects as a mode.
mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class CommandFix : public ::testing::Test {
 protected:
  // The registry shares the adapter with the fixture, so a result set after this call still
  // reaches the command.
  void SetUp() override { registry.RegisterAdapter(go); }
  testing::CommandRun Fix(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"fix", "--language", "golang", "--workspace", project.Path()};
    args.insert(args.end(), extra.begin(), extra.end());
    // The command holds only a pointer to the registry, which is a member of the fixture and so
    // outlives the run.
    return RunCommand(args, [&](Command& root) { root.Repair.adapters = &registry; });
  }
  std::string Read(const std::string& rel) { return osutils::ReadFile(project / rel).Bytes; }
  // The absolute form the command puts in its messages; an empty `rel` gives the workspace with
  // its closing slash, the form the adapter receives.
  std::string Abs(const std::string& rel) { return fs::path(project.Path()).lexically_normal().string() + "/" + rel; }

  TemporaryDirectory project, outside;
  std::shared_ptr<RepairingGo> go = std::make_shared<RepairingGo>();
  language::AdapterRegistry registry;
};

// Covers the plain success: two files are rewritten, one in a subdirectory, while a problem from
// the adapter is logged without failing the run.
TEST_F(CommandFix, WritesEveryRepairedFileKeepingItsMode) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "a.go", "old a", 0640), nullptr);
  fs::create_directories(project / "sub");
  // The old text is longer than the new one, so bytes left over from an overwrite in place would
  // show in the comparison below.
  ASSERT_EQ(osutils::WriteFileAtomically(project / "sub/b_test.go", "old b with more bytes", 0600), nullptr);
  go->result.RepairedFiles = {{"a.go", "new a"}, {"sub/b_test.go", "new b"}};
  go->result.Problems = {NewError("rule finding")};
  testing::CommandRun run = Fix({"--coverage-file", outside / "c.json"});
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  EXPECT_EQ(Read("a.go"), "new a");
  EXPECT_EQ(Read("sub/b_test.go"), "new b");
  EXPECT_EQ(Mode(project / "a.go"), 0640u);
  EXPECT_EQ(Mode(project / "sub/b_test.go"), 0600u);
  EXPECT_NE(run.Log.find("Repairing a.go\n"), std::string::npos) << run.Log;
  EXPECT_NE(run.Log.find("Repairing sub/b_test.go\n"), std::string::npos) << run.Log;
  EXPECT_NE(run.Log.find("rule finding"), std::string::npos) << run.Log;
  // The coverage option is accepted, but Execute does not use it, so no file may appear.
  EXPECT_FALSE(fs::exists(outside / "c.json"));
  EXPECT_EQ(go->dataPath, Abs(""));
  EXPECT_FALSE(go->filtered);
  EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start", "end"}));
  // The event carries the action "test", the name Execute gives to RunTracedCommand, not "fix".
  EXPECT_EQ(run.Raw[1].Decode<api::model::TelemetryEvent>().Action, "test");
}

// A file whose repaired content is what it holds is not touched; a rewritten one
// keeps its owner, group and mode.
TEST_F(CommandFix, LeavesUnchangedFilesAloneAndKeepsOwnerGroupAndMode) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "same_kelvatrix_test.go", "same", 0644), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(project / "other_kelvatrix_test.go", "old", 0640), nullptr);
  // Only root may give a file to another user, so without root the test checks content and mode
  // alone.
  if (::geteuid() == 0) ASSERT_EQ(::chown((project / "other_kelvatrix_test.go").c_str(), 65534, 65533), 0);
  struct stat same {};
  ASSERT_EQ(::stat((project / "same_kelvatrix_test.go").c_str(), &same), 0);
  go->result.RepairedFiles = {{"same_kelvatrix_test.go", "same"}, {"other_kelvatrix_test.go", "new"}};
  testing::CommandRun run = Fix();
  ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
  struct stat after {};
  ASSERT_EQ(::stat((project / "same_kelvatrix_test.go").c_str(), &after), 0);
  // A write goes to a new file renamed over the old one, which would change the inode; the same
  // inode means that no write took place.
  EXPECT_EQ(after.st_ino, same.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, same.st_mtim.tv_nsec);
  EXPECT_EQ(run.Log.find("Repairing same_kelvatrix_test.go"), std::string::npos) << run.Log;
  EXPECT_EQ(Read("other_kelvatrix_test.go"), "new");
  EXPECT_EQ(Mode(project / "other_kelvatrix_test.go"), 0640u);
  if (::geteuid() == 0) {
    struct stat owned {};
    ASSERT_EQ(::stat((project / "other_kelvatrix_test.go").c_str(), &owned), 0);
    EXPECT_EQ(owned.st_uid, 65534u);
    EXPECT_EQ(owned.st_gid, 65533u);
  }
}

// Four paths must be refused for different reasons: a linked file, a file behind a linked
// directory, a path above the workspace and a file that does not exist. The fifth is ordinary.
TEST_F(CommandFix, NeitherFollowsLinksNorLeavesTheWorkspace) {
  ASSERT_EQ(osutils::WriteFileAtomically(outside / "target.go", "outside", 0644), nullptr);
  fs::create_symlink(outside / "target.go", project / "link.go");
  fs::create_directory_symlink(outside.Path(), project / "dir");
  ASSERT_EQ(osutils::WriteFileAtomically(project / "ok.go", "old", 0644), nullptr);
  // The good file stands last in the list, after the ones that fail.
  go->result.RepairedFiles = {{"link.go", "x"},          {"dir/target.go", "x"}, {"../escape.go", "x"},
                              {"missing.go", "x"},       {"ok.go", "new"}};
  testing::CommandRun run = Fix();
  // The files that could not be written fail the run once the others are written.
  ASSERT_NE(run.Err, nullptr);
  EXPECT_EQ(run.Err->Text(), "could not write 4 repaired files");
  EXPECT_EQ(osutils::ReadFile(outside / "target.go").Bytes, "outside");
  // Renaming over the link would leave the outside target intact yet replace the link itself, so
  // the link is checked too.
  EXPECT_TRUE(fs::is_symlink(project / "link.go"));
  EXPECT_FALSE(fs::exists(outside / "escape.go"));
  EXPECT_FALSE(fs::exists(project / "missing.go"));
  EXPECT_EQ(Read("ok.go"), "new");  // the others do not stop it
  // The wording tells which step refused: the link passes the status check and fails at the write,
  // while the linked directory and the missing file already fail at the status check.
  for (const std::string& line : {"unable to write repaired source file: \"" + Abs("link.go") + "\"",
                                  "unable to read existing source file: \"" + Abs("dir/target.go") + "\"",
                                  "unable to read existing source file: \"" + Abs("missing.go") + "\""}) {
    EXPECT_NE(run.Log.find(line), std::string::npos) << line << "\n" << run.Log;
  }
  // Only the name is checked for the path above the workspace, not which step refused it.
  EXPECT_NE(run.Log.find("escape.go"), std::string::npos) << run.Log;
}

// A file the user may not write, as an unprivileged user when the tests run as root
// (root writes any file). The child's exit status says what it saw.
TEST_F(CommandFix, AReadOnlyFileIsLoggedAndLeftAlone) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "ro.go", "old", 0444), nullptr);
  std::string abs = Abs("ro.go");
  std::string path = project.Path();
  // Dropping root cannot be undone, so it happens in a child and the fixture keeps its rights for
  // the cleanup.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0) {
      // The order matters: ownership and group must change while the process is still root, and
      // setuid comes last because it gives up the right to do the others. The directory changes
      // owner too, so the refusal does not come from a directory the child cannot use.
      if (::chown(path.c_str(), 65534, 65534) != 0 || ::chown(abs.c_str(), 65534, 65534) != 0 ||
          ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(10);
      }
    }
    // The workspace is passed with its closing slash, as Execute passes it after cleaning.
    Error written = WriteRepairedFile(path + "/", abs, "new").Err;
    if (!written) ::_exit(11);
    std::string text = written->Text();
    // Both halves of the joined error must be there: the message with the path on the first line,
    // and the system's reason after it.
    bool both = text.starts_with("unable to write repaired source file: \"" + abs + "\"\n") &&
                text.find("permission denied") != std::string::npos;
    ::_exit(both ? 0 : 12);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // 10 means that root could not be dropped, 11 that the write succeeded, and 12 that the error
  // had another text.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("ro.go"), "old");
}

// Each run fails at a different point, and the error texts tell those points apart.
TEST_F(CommandFix, FailsWithTheRepairOrTheOptions) {
  go->result.Err = NewError("repair stopped");
  go->result.RepairedFiles = {{"a.go", "x"}};
  testing::CommandRun stopped = Fix();
  ASSERT_NE(stopped.Err, nullptr);
  EXPECT_EQ(stopped.Err->Text(), "repair stopped");
  EXPECT_FALSE(fs::exists(project / "a.go"));
  EXPECT_EQ(stopped.Posts, testing::FailedPattern("cli-command-test-Execute-error"));

  // The adapter still holds its "repair stopped" error, so this other text shows that filter
  // arguments are refused before the adapter is asked.
  testing::CommandRun filtered = Fix({"a.go"});
  ASSERT_NE(filtered.Err, nullptr);
  EXPECT_EQ(filtered.Err->Text(), "did not yet implement filter arguments for this command");

  // With two adapters registered and no --language, the command cannot settle on one.
  registry.RegisterAdapter(language::common::NewAdapter("Ruby", model::language::LanguageRuby, ".rb"));
  testing::CommandRun all =
      RunCommand({"fix", "--workspace", project.Path()}, [&](Command& root) { root.Repair.adapters = &registry; });
  ASSERT_NE(all.Err, nullptr);
  EXPECT_EQ(all.Err->Text(), "repairing multiple languages at once is not supported, filter by a specific language");

  // This adapter is a plain one without a repair of its own, so its answer is the "not
  // implemented" error.
  testing::CommandRun ruby = RunCommand({"fix", "--language", "ruby", "--workspace", project.Path()},
                                        [&](Command& root) { root.Repair.adapters = &registry; });
  ASSERT_NE(ruby.Err, nullptr);
  EXPECT_TRUE(ContainsError(ruby.Err, ErrNotImplemented));
  EXPECT_NE(ruby.Err->Text().find("Ruby.Repair"), std::string::npos) << ruby.Err->Text();
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
