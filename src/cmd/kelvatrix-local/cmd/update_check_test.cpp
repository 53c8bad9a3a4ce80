/*
 * Runs the update check against a loopback HTTP server, with a fixed clock and a temporary share
 * directory. The server counts its requests and the service records its waits, so a test can tell
 * a suppressed check from a failed one and see the retries without sleeping. The time format is
 * tested on its own first, because the later tests write and compare marks with it. The last test
 * goes through the root command, where a failed check must not stop the run.
 */
#include "cmd/kelvatrix-local/cmd/update_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <filesystem>

#include "cmd/execute.h"
#include "cmd/kelvatrix-local/cmd/assets_test_support.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/update_check_time.h"
#include "osutils/files.h"
#include "osutils/http_server_test.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using namespace std::chrono;
using osutils::testing::TemporaryDirectory;
using testing::LogCapture;

// The test's standard error is no terminal, so the notice has no colour.
constexpr const char* kNotice = "There is a new version of kelvatrix available! Please run `kelvatrix update`.\n";

// A download service whose version file answers with a fixed status and body.
class VersionServer {
 public:
  VersionServer(int status, std::string body) {
    // The handler keeps copies of the status and body but reaches the counter through this, so the
    // object must stay where it was constructed.
    server_.Server().Get("/local/latest/version", [this, status, body](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = status;
      res.set_content(body, "text/plain");
    });
    server_.Start();
  }
  std::string URL() const { return server_.URL(); }
  int Requests() const { return requests_; }

 private:
  osutils::testing::LoopbackServer server_;
  // Atomic because the handler counts on a server thread while the test reads the number on its
  // own.
  std::atomic<int> requests_{0};
};

// A service with a fixed clock that records the waits asked of it.
struct TestService {
  explicit TestService(std::string url) {
    service.URL = std::move(url);
    // Both functions capture this, so a TestService must not be copied or moved. The clock is read
    // at call time, so a later change to now takes effect.
    service.Now = [this] { return now; };
    service.Sleep = [this](milliseconds d) { waits.push_back(d); };
  }
  UpdateService service;
  // This is 09:26:00.535897932 UTC, with no whole seconds. The initialisation compiles only where
  // system_clock counts in nanoseconds, since a coarser clock allows no implicit conversion.
  system_clock::time_point now = sys_days(year(2026) / 3 / 14) + hours(9) + minutes(26) + nanoseconds(535897932);
  std::vector<milliseconds> waits;
};

// A time zone for the test's duration.
class TimeZone {
 public:
  // POSIX zone texts count westward, so "IST-5:30" means five and a half hours east of UTC,
  // written +05:30. The tzset call makes the C library take up the new value.
  explicit TimeZone(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~TimeZone() {
    ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // As a member it is constructed before the constructor body sets TZ and destroyed after the
  // destructor body has unset it.
  testing::SavedEnvironment saved_{{"TZ"}};
};

TEST(UpdateCheckTimeTest, FormatsLikeGoAndReadsItBack) {
  TimeZone tz("IST-5:30");
  // In the zone above, 09:26:53 UTC reads as 14:56:53, which is the clock time in the expected
  // texts.
  auto t = sys_days(year(2026) / 3 / 14) + hours(9) + minutes(26) + seconds(53);
  struct Case {
    nanoseconds Fraction;
    std::string Text;
  };
  // The fractions cover all nine digits, trailing zeros dropped (500 ms becomes ".5"), and whole
  // seconds without a dot.
  for (const Case& c : {Case{nanoseconds(589793238), "2026-03-14T14:56:53.589793238+05:30"},
                        Case{milliseconds(500), "2026-03-14T14:56:53.5+05:30"}, Case{nanoseconds(0), "2026-03-14T14:56:53+05:30"}}) {
    std::string text = FormatRFC3339Nano(time_point_cast<system_clock::duration>(t + c.Fraction));
    EXPECT_EQ(text, c.Text);
    ParsedTime back = ParseRFC3339(text);
    ASSERT_EQ(back.Err, nullptr) << text;
    EXPECT_EQ(back.Time, t + c.Fraction) << text;
  }
  EXPECT_EQ(ParseRFC3339("2026-03-14T09:26:53Z").Time, t);
  // The offset is subtracted: 04:26:53 minus -05:00 is 09:26:53 UTC, the same instant as the line
  // before.
  EXPECT_EQ(ParseRFC3339("2026-03-14T04:26:53-05:00").Time, t);

  struct Bad {
    std::string Text, Error;
  };
  // Each text fails at a different step: the first element, the month's range, the day against the
  // length of its month, a missing offset, and text left after a complete time.
  for (const Bad& b : {Bad{"garbage", "parsing time \"garbage\" as \"2006-01-02T15:04:05Z07:00\": cannot parse "
                                      "\"garbage\" as \"2006\""},
                       Bad{"2026-13-01T00:00:00Z", "parsing time \"2026-13-01T00:00:00Z\": month out of range"},
                       Bad{"2026-02-30T00:00:00Z", "parsing time \"2026-02-30T00:00:00Z\": day out of range"},
                       Bad{"2026-03-14T09:26:53", "parsing time \"2026-03-14T09:26:53\" as \"2006-01-02T15:04:05Z07:00\": "
                                                  "cannot parse \"\" as \"Z07:00\""},
                       Bad{"2026-03-14T09:26:53Zjunk", "parsing time \"2026-03-14T09:26:53Zjunk\": extra text: \"junk\""}}) {
    ParsedTime p = ParseRFC3339(b.Text);
    ASSERT_NE(p.Err, nullptr) << b.Text;
    EXPECT_EQ(p.Err->Text(), b.Error);
  }
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  std::string Mark() const { return share / std::string(kUpdateCheckMark); }
  // Returns void because ASSERT_EQ leaves the function with a plain return. A failure here ends
  // only this helper, not the test that called it.
  void WriteMark(system_clock::time_point t) {
    ASSERT_EQ(osutils::WriteFileAtomically(Mark(), FormatRFC3339Nano(t), 0660), nullptr);
  }
  TemporaryDirectory share;
};

TEST_F(UpdateCheckTest, SameVersionAndOtherVersionAndTheMark) {
  TimeZone tz("IST-5:30");
  struct Case {
    std::string Answer;
    bool Newer;
    std::string Logged;
  };
  // The program's version is 39758. The newline in the answer does not count as a difference, and
  // any other text does, even the lower number 39757: versions are compared for equality, not
  // order.
  for (const Case& c : {Case{"39758\n", false, "Checking for updates\nLatest version already installed\n"},
                        Case{"39757", true, std::string("Checking for updates\n") + kNotice},
                        Case{"39759-rc1", true, std::string("Checking for updates\n") + kNotice}}) {
    VersionServer server(200, c.Answer);
    // The clock stands still, so the mark left by the previous case would be zero hours old and
    // suppress this check. It is removed after this line.
    TestService t(server.URL());
    (void)osutils::RemoveAll(Mark());
    LogCapture log;
    UpdateCheckResult r = CheckForUpdate(share.Path(), "39758", t.service);
    // The streamed message is evaluated only when the assertion fails, so a null Err is not
    // dereferenced here.
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_TRUE(r.Checked);
    EXPECT_EQ(r.NewerVersionAvailable, c.Newer) << c.Answer;
    EXPECT_EQ(log.Text(), c.Logged);
    EXPECT_EQ(osutils::ReadFile(Mark()).Bytes, "2026-03-14T14:56:00.535897932+05:30");  // the clock's time, local
    struct stat st {};
    ASSERT_EQ(::stat(Mark().c_str(), &st), 0);
    // The exact mode matters: a file created with 0660 under a umask of 022 would end up as 0640.
    EXPECT_EQ(st.st_mode & 07777, 0660u);
  }
}

TEST_F(UpdateCheckTest, TheMarkSuppressesChecksForSixHours) {
  VersionServer server(200, "2");
  TestService t(server.URL());
  WriteMark(t.now - hours(5));
  UpdateCheckResult recent = CheckForUpdate(share.Path(), "1", t.service);
  EXPECT_EQ(recent.Err, nullptr);
  EXPECT_FALSE(recent.Checked);
  // Its age is minus one hour, which is also less than six.
  WriteMark(t.now + hours(1));  // a mark in the future suppresses too
  EXPECT_FALSE(CheckForUpdate(share.Path(), "1", t.service).Checked);
  // Still zero after both marks, so the single request counted below belongs to the seven-hour-old
  // mark.
  EXPECT_EQ(server.Requests(), 0);

  WriteMark(t.now - hours(7));
  UpdateCheckResult old = CheckForUpdate(share.Path(), "1", t.service);
  EXPECT_EQ(old.Err, nullptr);
  EXPECT_TRUE(old.Checked);
  EXPECT_TRUE(old.NewerVersionAvailable);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(UpdateCheckTest, NoCheckForDevelopmentOrWithoutAService) {
  VersionServer server(200, "2");
  TestService t(server.URL());
  TestService none("");
  LogCapture log;
  // The service is reachable here, so only the version can prevent the check. In the next line the
  // version is an ordinary one and only the address is missing.
  EXPECT_FALSE(CheckForUpdate(share.Path(), "development", t.service).Checked);
  EXPECT_FALSE(CheckForUpdate(share.Path(), "1", none.service).Checked);
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_EQ(log.Text(), "");
  EXPECT_FALSE(std::filesystem::exists(Mark()));
}

TEST_F(UpdateCheckTest, FailuresAreRetriedTwiceAndListedAndLeaveNoMark) {
  VersionServer server(500, "broken");
  TestService t(server.URL());
  UpdateCheckResult r = CheckForUpdate(share.Path(), "1", t.service);
  ASSERT_NE(r.Err, nullptr);
  std::string attempt = "cannot download version file: status 500 Internal Server Error";
  // The error lists every attempt, not just the last one.
  EXPECT_EQ(r.Err->Text(), "All attempts fail:\n#1: " + attempt + "\n#2: " + attempt + "\n#3: " + attempt);
  EXPECT_EQ(server.Requests(), 3);
  // Three attempts have two gaps. The bounds below let each wait exceed its base of 2 or 4 seconds
  // by less than 100 ms.
  ASSERT_EQ(t.waits.size(), 2u);
  EXPECT_GE(t.waits[0], milliseconds(2000));
  EXPECT_LT(t.waits[0], milliseconds(2100));
  EXPECT_GE(t.waits[1], milliseconds(4000));
  EXPECT_LT(t.waits[1], milliseconds(4100));
  EXPECT_FALSE(std::filesystem::exists(Mark()));

  TestService plain("http://example.com");  // no executable or version over plain http
  // The message stands alone, without the list of attempts, as a refused address is not something
  // to retry.
  EXPECT_EQ(CheckForUpdate(share.Path(), "1", plain.service).Err->Text(),
            "download service address must use https: \"http://example.com\"");
}

TEST_F(UpdateCheckTest, AGarbageMarkFailsEveryCheck) {
  // The mark is written with a newline, yet the expected error quotes the text without it.
  ASSERT_EQ(osutils::WriteFileAtomically(Mark(), "yesterday\n", 0660), nullptr);
  VersionServer server(200, "2");
  TestService t(server.URL());
  UpdateCheckResult r = CheckForUpdate(share.Path(), "1", t.service);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_EQ(r.Err->Text(), "cannot unmarshal time from lastUpdateChecked file " + Mark() +
                               ": parsing time \"yesterday\" as \"2006-01-02T15:04:05Z07:00\": cannot parse "
                               "\"yesterday\" as \"2006\"");
  // An unreadable mark is an error and not the same as a missing one, so the service is not asked.
  EXPECT_EQ(server.Requests(), 0);
}

// The root logs a failed check and goes on; `update` and `version` are never checked.
TEST_F(UpdateCheckTest, TheRootLogsAFailedCheckAndSkipsUpdateAndVersion) {
  // One server serves all three commands, so its final count of 3 is the three attempts of "help"
  // alone.
  VersionServer server(500, "broken");
  for (const char* command : {"help", "version", "update"}) {
    Command root;
    root.FeatureFlags.CheckForUpdates = true;
    root.Updates = std::make_shared<UpdateService>();
    root.Updates->URL = server.URL();
    root.Updates->ProgramVersion = "1";
    // Without this the retries would really wait, for more than six seconds in all.
    root.Updates->Sleep = [](milliseconds) {};
    auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", command, "--share-path", share.Path(),
                                                         "--memory-limit", "0"});
    ASSERT_EQ(parsed.Err, nullptr);
    LogCapture log;
    // Init succeeds for "help" too, although its check failed: the failure shows only in the log.
    EXPECT_EQ(root.Init(parsed.Subcommand), nullptr) << command;
    bool checked = std::string(command) == "help";
    EXPECT_EQ(log.Text().find("cannot check for updates: All attempts fail:\n#1: ") != std::string::npos, checked)
        << log.Text();
    (void)root.Close();
  }
  EXPECT_EQ(server.Requests(), 3);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
