/*
 * Tests the trace file, the metrics counted beside it, and the text forms used in its records. The
 * file tests send events through TraceEvents into a trace inside a temporary directory, then read
 * the lines back and compare fragments, since times and addresses differ between runs. The
 * remaining tests call the text and time functions directly. Some tests change environment
 * variables, which belong to the whole process, so they set them back or clear them before they
 * end.
 */
#include "symbolicexecution/trace_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/ast/predefined.h"
#include "model/test_record.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/trace_log_events.h"
#include "symbolicexecution/trace_log_text.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace fs = std::filesystem;

class TraceLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kvx-trace-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  fs::path dir;
};

ast::Ref<ast::Expression> var(const std::string& name) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = ast::TypeInteger32;
  return v;
}

TEST_F(TraceLogFile, RecordsOnePathLifeWithAPrivateFile) {
  // Neither "a" nor "b" exists yet, so opening the trace must create both directories.
  fs::path file = dir / "a" / "b" / "trace.jsonl";
  auto trace = TraceLog::NewTraceLogAt(file.string());
  ASSERT_TRUE(trace.Enabled());
  model::metrics::Symbol metrics;
  TraceEvents events(trace, metrics);
  auto parent = Path::NewPath(testing::EngineScope());
  auto p = parent->Clone();
  events.LogPathOpened(*p, parent.get());
  events.LogPathScheduled(*p);
  events.LogPathObtained(*p, std::chrono::nanoseconds(7));
  // The temporary node lives only until the end of this statement; that is enough because the
  // trace turns it into text before it returns.
  events.LogPathAdvanced(*p, *ast::MakeNode<ast::StatementIf>());
  events.LogPathConstrained(*p, *ast::MakeNode<ast::ExpressionBinary>("<", var("a"), var("b")));
  executil::ResourceUsage usage;
  usage.WallTime = std::chrono::nanoseconds(1500);
  usage.MemoryUsage = 42;
  events.LogSolverCall(*p, &usage);
  // The run without usage must count as a second solver call but leave time and memory as they
  // were.
  events.LogSolverCall(*p, nullptr);
  // The result is left unset, so the output part of the closing record is expected to be empty.
  model::ProjectTest test;
  test.Data.Arguments = std::vector<ast::Ref<ast::Expression>>{ast::NewLiteralInteger(ast::TypeInteger32, "3")};
  events.LogPathClosedTest(*p, test, false);
  ASSERT_FALSE(trace.Close());
  EXPECT_FALSE(trace.Enabled());

  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto got = lines(file);
  // Seven kinds of event, with the solver event sent twice, make eight lines.
  ASSERT_EQ(got.size(), 8u);
  std::string id = TraceLogPathIdentity(p.get());
  EXPECT_EQ(got[0].find("{\"time\":\""), 0u) << got[0];
  EXPECT_NE(got[0].find("\"kind\":\"opened\",\"path\":\"" + id + "\",\"data\":{\"parent\":\"" +
                        TraceLogPathIdentity(parent.get()) + "\"}}"),
            std::string::npos)
      << got[0];
  EXPECT_NE(got[1].find("\"kind\":\"scheduled\",\"path\":\"" + id + "\"}"), std::string::npos) << got[1];
  // Events without details leave the "data" key out altogether, rather than writing it as null.
  EXPECT_EQ(got[1].find("\"data\""), std::string::npos);
  EXPECT_NE(got[3].find("{\"type\":\"*ast.StatementIf\"}"), std::string::npos) << got[3];
  // The readable text is "(a < b)"; the JSON encoder writes the less-than sign as an escape
  // sequence.
  EXPECT_NE(got[4].find("{\"type\":\"*ast.ExpressionBinary\",\"constraint\":\"(a \\u003c b)\"}"), std::string::npos)
      << got[4];
  EXPECT_NE(got[5].find("{\"duration\":1500}"), std::string::npos) << got[5];
  EXPECT_NE(got[6].find("{\"duration\":0}"), std::string::npos) << got[6];
  EXPECT_NE(got[7].find("\"reason\":\"test-case\",\"detail\":\"\\nInput:\\nArguments = 3\\n\\nOutput:\\n\\n\""),
            std::string::npos)
      << got[7];

  EXPECT_EQ(metrics.Path.Generated, 1);
  EXPECT_EQ(metrics.Call.SchedulePath, 1);
  EXPECT_EQ(metrics.Time.Scheduler, 7);
  EXPECT_EQ(metrics.Call.Solver, 2);
  // Only the first solver call carried usage, so 1500 ns is the whole sum although two calls were
  // counted.
  EXPECT_EQ(metrics.Time.Solver, 1500);
  EXPECT_EQ(metrics.MemoryUsage.Solver, 42);
  EXPECT_EQ(metrics.Path.Closed.Test.Case, 1);

  // Opening again truncates, and an existing file of another mode becomes private.
  chmod(file.c_str(), 0644);
  auto again = TraceLog::NewTraceLogAt(file.string());
  again.PathScheduled(*p);
  again.Close();
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The eight earlier lines are gone and only the newly scheduled event remains.
  EXPECT_EQ(lines(file).size(), 1u);
}

TEST_F(TraceLogFile, WithoutAFileNothingIsWrittenButMetricsCount) {
  // Cleared first, so a value set in the environment of the test run cannot enable the trace.
  unsetenv("KELVATRIX_LOG_TRACE");
  auto off = TraceLog::NewTraceLog();
  EXPECT_FALSE(off.Enabled());
  model::metrics::Symbol metrics;
  TraceEvents events(off, metrics);
  auto p = Path::NewPath(testing::EngineScope());
  events.LogPathScheduled(*p);
  // Closing must reach the metrics although the trace drops the record.
  events.LogPathClosed(*p, metrics::PathClosedReasonPrunedBySolver);
  EXPECT_EQ(metrics.Call.SchedulePath, 1);
  EXPECT_EQ(metrics.Path.Closed.Pruned.BySolver, 1);
  EXPECT_FALSE(off.Close());
  EXPECT_TRUE(fs::is_empty(dir));

  // A file below a regular file cannot be made: the trace stays off.
  std::ofstream(dir / "plain") << "x";
  setenv("KELVATRIX_LOG_TRACE", (dir / "plain" / "trace").c_str(), 1);
  auto failed = TraceLog::NewTraceLog();
  // Cleared at once, before the checks, so that a failing check cannot leave the variable set for
  // later tests.
  unsetenv("KELVATRIX_LOG_TRACE");
  EXPECT_FALSE(failed.Enabled());
  failed.PathScheduled(*p);
}

TEST(TraceLogText, ReadableForms) {
  auto a = var("a"), b = var("b");
  auto sel = ast::Ref<ast::Expression>(a);
  // Four nested selections make a chain deeper than the limit used below. The comparison takes one
  // of the four levels and three selections take the rest, so the innermost selection, together
  // with `a`, prints as an ellipsis.
  for (int i = 0; i < 4; ++i) sel = ast::MakeNode<ast::ExpressionSelect>(sel, "f");
  auto decl = ast::MakeNode<ast::StatementDeclaration>();
  // Two names but one value: the second name must print with an empty value instead of reading
  // past the list.
  decl->Name = std::vector<std::string>{"x", "y"};
  decl->Value = std::vector<ast::Ref<ast::Expression>>{ast::NewLiteralInteger(ast::TypeInteger32, "1")};
  auto composite = ast::MakeNode<ast::LiteralComposite>();
  composite->Values = std::vector<ast::Ref<ast::Expression>>{a, b};
  struct Case {
    ast::Ref<ast::Node> node;
    std::string text;
  };
  std::vector<Case> cases = {
      {ast::MakeNode<ast::ExpressionBinary>("<", a, b), "(a < b)"},
      {ast::MakeNode<ast::ExpressionUnary>("len", var("arr")), "len(arr)"},
      {ast::MakeNode<ast::ExpressionUnary>("is_nil", var("p")), "(p == nil)"},
      {ast::MakeNode<ast::ExpressionUnary>("-", a), "(-a)"},
      {ast::MakeNode<ast::ExpressionBinary>("<", sel, b), "(….f.f.f < b)"},
      {decl, "x := 1;, y :=  ;"},
      {composite, "[a, b]"},
      {ast::MakeNode<ArrayStore>(a, b, a), "(a[b] := a)"},
      {ast::MakeNode<ast::ExpressionSlice>(a, nullptr, b), "(a[<nil>:b])"},
      {ast::MakeNode<VariableReference>("r", ast::TypeInteger32, "r_0", 0), "r"},
      {ast::DefaultNil(), "nil"},
      {ast::MakeNode<ast::StatementIf>(), "UNSUPPORTED TYPE *ast.StatementIf"},
  };
  for (const auto& c : cases) EXPECT_EQ(humanReadable(c.node.raw(), 4), c.text);

  model::ProjectTestData data;
  // Absent parts print nothing, not even a heading; the receiver, when set, comes before the
  // arguments.
  EXPECT_EQ(humanReadableTestdata(data), "");
  data.Arguments = std::vector<ast::Ref<ast::Expression>>{a, b};
  EXPECT_EQ(humanReadableTestdata(data), "Arguments = a, b\n");
  data.Receiver = b;
  EXPECT_EQ(humanReadableTestdata(data), "Receiver = b\nArguments = a, b\n");
}

TEST(TraceLogText, TimesAreRFC3339WithTrimmedFractions) {
  const char* old = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned; afterwards
  // `old` serves only to tell unset from set.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  // localtime_r need not read TZ again by itself, so each change of the variable is followed by
  // tzset.
  tzset();
  using namespace std::chrono;
  system_clock::time_point t{seconds(1700000000)};
  EXPECT_EQ(TraceLogTime(t), "2023-11-14T22:13:20Z");
  // The same second with a fraction: trailing zeros go, while the next case keeps all nine digits.
  EXPECT_EQ(TraceLogTime(t + milliseconds(500)), "2023-11-14T22:13:20.5Z");
  EXPECT_EQ(TraceLogTime(t + nanoseconds(123456789)), "2023-11-14T22:13:20.123456789Z");
  // POSIX zone strings count hours west of UTC as positive, so "UTC-2" lies two hours east.
  // 22:13:20 becomes 00:13:20 on the next day, with offset +02:00.
  setenv("TZ", "UTC-2", 1);
  tzset();
  EXPECT_EQ(TraceLogTime(t), "2023-11-15T00:13:20+02:00");
  // A variable that was unset is removed again rather than set to an empty string, which would be
  // a different state.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
