/*
 * Checks the logger end to end by swapping its output for an in-memory writer and comparing the
 * exact bytes that come out. The logger is driven through free functions, so level, formatter and
 * output persist from one call to the next, and the order of statements inside a test matters. The
 * fixture therefore initializes from an empty environment before and after each case. The JSON
 * escaping and time formatting tests call their functions directly and need no fixture.
 */
#include "log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>

namespace kelvatrix::log {
namespace {

// Collects written text in `out`; while `fail` is set it stores nothing and returns an error,
// which lets a test drive the logger's failure path.
class CaptureWriter final : public Writer {
 public:
  ::kelvatrix::Error Write(std::string_view text) override {
    if (fail) return NewError("disk full");
    out.append(text);
    return nullptr;
  }
  std::string out;
  bool fail = false;
};

// The closure holds its own copy of the map, so it outlives the argument. A missing name gives
// nullopt, which differs from a variable that is set to the empty string.
EnvironmentLookup Env(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Each test starts from the start state of an empty environment, writing to `out`.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Init(Env({}));
    SetOutput(out);
  }
  void TearDown() override { Init(Env({})); }
  std::shared_ptr<CaptureWriter> out = std::make_shared<CaptureWriter>();
};

TEST_F(LogTest, StartLevelFromEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    Level want;
  } cases[] = {
      {{}, WarnLevel},
      {{{"KELVATRIX_LOG_DEBUG", "YES"}}, DebugLevel},
      {{{"KELVATRIX_LOG_DEBUG", "0"}, {"KELVATRIX_LOG_VERBOSE", "on"}}, InfoLevel},
      {{{"KELVATRIX_LOG_DEBUG", "True"}, {"KELVATRIX_LOG_VERBOSE", "1"}}, DebugLevel},
      {{{"KELVATRIX_LOG_VERBOSE", ""}}, WarnLevel},
      {{{"KELVATRIX_LOG_VERBOSE", " yes"}}, WarnLevel},
  };
  // The cases pin that "0" does not switch debugging on, that debug wins when both variables are
  // on, that letter case is ignored ("True", "YES"), and that " yes" is not trimmed into a match.
  for (const auto& c : cases) EXPECT_EQ(StartLevel(Env(c.env)), c.want);
  Init(Env({{"KELVATRIX_LOG_VERBOSE", "on"}}));
  EXPECT_EQ(GetLevel(), InfoLevel);
  EXPECT_TRUE(IsLevelInfo());
  EXPECT_FALSE(IsLevelDebug());
}

TEST_F(LogTest, StartStateWritesJSONRecordsAtWarning) {
  Info("not written");
  Warning("careful <now> & \"then\"");
  Error("bad");
  std::regex record(
      R"re(\{"level":"warning","msg":"careful \\u003cnow\\u003e \\u0026 \\"then\\"","time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)"\}
\{"level":"error","msg":"bad","time":"[^"]+"\}
)re");
  // regex_match must cover the whole output, so an extra line from the Info call would fail here
  // too.
  EXPECT_TRUE(std::regex_match(out->out, record)) << out->out;
}

TEST_F(LogTest, PlainTextAndDirectWrites) {
  SetFormatter(std::make_shared<PlainTextFormatter>());
  LevelError();
  Warn("dropped");
  Error("x");
  EXPECT_EQ(out->out, "x\n");
  PrintText("raw");
  Println();
  // Println added no newline at error level, nor does it at warning level below; it first writes
  // once the level is info.
  EXPECT_EQ(out->out, "x\nraw");
  LevelWarn();
  Println();
  EXPECT_EQ(out->out, "x\nraw");
  LevelInfo();
  Println();
  Info(NewError("as error"));
  EXPECT_EQ(out->out, "x\nraw\nas error\n");
  LevelDebug();
  Debug("d");
  EXPECT_TRUE(IsLevelDebug());
  EXPECT_EQ(out->out, "x\nraw\nas error\nd\n");
}

TEST_F(LogTest, FormattedOperations) {
  SetFormatter(std::make_shared<PlainTextFormatter>());
  LevelError();
  Infof("%d dropped", 1);
  Errorf("%s=%d", "x", 2);
  Printf("%q", "raw");
  EXPECT_EQ(out->out, "x=2\n\"raw\"");
  LevelDebug();
  Debugf("%v", 3);
  // Printf wrote even at error level and added no newline, so the 3 follows "raw" directly; Debugf
  // ends its own line.
  EXPECT_EQ(out->out, "x=2\n\"raw\"3\n");
}

TEST(JSONStringTest, EscapesLikeGo) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t\b\f\x01\x1f", R"("\n\r\t\b\f\u0001\u001f")"},
      {"<>&", R"("\u003c\u003e\u0026")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"\xff" "a\xc3", R"("\ufffda\ufffd")"},
      {"héllo ☃ \xf0\x9f\x98\x80", "\"héllo ☃ \xf0\x9f\x98\x80\""},
      {"\x7f", "\"\x7f\""},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJSONString(out, c.in);
    EXPECT_EQ(out, c.want);
  }
}

TEST(RFC3339Test, ZoneOffsets) {
  const char* saved = std::getenv("TZ");
  std::string old = saved ? saved : "";
  // The extra 900 ms must be cut off, not rounded: the expected seconds stay at 20.
  auto t = std::chrono::system_clock::from_time_t(1700000000) + std::chrono::milliseconds(900);
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(FormatRFC3339(t), "2023-11-14T22:13:20Z");
  // POSIX TZ offsets count westward, so "-5:30" lies east of UTC and prints as +05:30, while
  // "ABC3" prints as -03:00.
  setenv("TZ", "XYZ-5:30", 1);
  tzset();
  EXPECT_EQ(FormatRFC3339(t), "2023-11-15T03:43:20+05:30");
  setenv("TZ", "ABC3", 1);
  tzset();
  EXPECT_EQ(FormatRFC3339(t), "2023-11-14T19:13:20-03:00");
  // TZ belongs to the whole process, so it is put back, or unset if it was absent, before other
  // tests run.
  if (saved) setenv("TZ", old.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(LogTest, FailedWritesAreReported) {
  out->fail = true;
  testing::internal::CaptureStderr();
  PrintText("lost");
  Error("lost too");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Failed to write to log, disk full\nFailed to write to log, disk full\n");
}

}  // namespace
}  // namespace kelvatrix::log
