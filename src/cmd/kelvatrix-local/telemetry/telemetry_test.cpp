/*
 * Checks the telemetry senders against a fake service, without a client, against a stopped server
 * and against a listener that stays silent. The first test covers the report filter alone, with no
 * network. The others send through real clients or a null one, then inspect the recorded posts or
 * the captured log. Where an event goes out in the background, the client is closed before the
 * results are read, so that the outcome has arrived.
 */
#include "cmd/kelvatrix-local/telemetry/telemetry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/http/http.h"
#include "client/http/log_capture_test.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/result.h"
#include "osutils/http_connection.h"
#include "osutils/http_server_test.h"

namespace kelvatrix::cmd::kelvatrix_local::telemetry {
namespace {

using testing::FakeAPIService;
using namespace std::chrono_literals;

// Builds a real client for the given address, with an empty sleeper so that waits between attempts
// cost the test no time.
std::shared_ptr<api::client::Client> ClientFor(const std::string& url) {
  auto http = kelvatrix::client::http::NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
  http->SetSleeper([](std::chrono::milliseconds) {});
  auto c = std::make_shared<api::client::Client>(http);
  c->SetURL(url);
  return c;
}

// The fixed message plays no part in the filter; the tests vary category, severity and error.
std::shared_ptr<model::AnalyzeProblem> Problem(ProblemCategory category, ProblemSeverity severity, Error err = nullptr) {
  auto p = std::make_shared<model::AnalyzeProblem>();
  p->Category = category;
  p->Severity = severity;
  p->Err = err;
  p->Message = "m";
  return p;
}

TEST(Telemetry, FilterOfProblemsForReporting) {
  Error crash = NewRecoverPanic(std::string("boom"));
  struct Case {
    ProblemCategory category;
    ProblemSeverity severity;
    Error err;
    bool reported;
  };
  // The first two rows differ in the crash, which overrides the user category. The two plain
  // source code rows differ in severity alone: internal is reported, error is not. The dependency
  // and analysis result rows show that those categories stay out even with a severity that would
  // otherwise pass.
  for (const Case& c : std::vector<Case>{
           {ProblemCategoryUser, ProblemSeverityError, crash, true},
           {ProblemCategoryUser, ProblemSeverityInternal, nullptr, false},
           {ProblemCategoryProject, ProblemSeverityError, nullptr, true},
           {ProblemCategorySourceCode, ProblemSeverityInternal, nullptr, true},
           {ProblemCategorySourceCode, ProblemSeverityError, nullptr, false},
           {ProblemCategoryNone, ProblemSeverityUnknown, nullptr, true},
           {ProblemCategorySourceCodeDependency, ProblemSeverityInternal, nullptr, false},
           {ProblemCategoryAnalysisResultDynamic, ProblemSeverityUnknown, nullptr, false},
           {ProblemCategoryAnalysisResultStatic, ProblemSeverityInternal, nullptr, false},
           {ProblemCategoryNone, ProblemSeverityWarning, nullptr, false},
       }) {
    // Category and severity are printed on failure, since the loop gives no other hint of which
    // row broke.
    EXPECT_EQ(filterProblemForReporting(*Problem(c.category, c.severity, c.err)), c.reported)
        << c.category.value << " " << c.severity;
  }
}

TEST(Telemetry, WithoutAClientACrashIsStillAnnouncedAndNothingIsSent) {
  client::testing::ScopedLogCapture logs;
  api::model::TelemetryKelvatrixEnvironmentV5 env;
  SendReportError(nullptr, &env, "cli-recover-root", NewRecoverPanic(std::string("boom")));
  // A plain error is no crash, so without a client it leaves no trace in the log; the search for
  // "quiet" below checks this.
  SendReportError(nullptr, &env, "cli-other", NewError("quiet"));
  SendEnvironment(nullptr, &env);
  SendEvent(nullptr, {}, false);
  std::string text = logs.Text();
  // The request and the error text must stand in one entry, joined by a line break.
  EXPECT_NE(text.find(FatalErrorRequest() + "\nInternal error: recovered panic"), std::string::npos) << text;
  EXPECT_EQ(text.find("quiet"), std::string::npos);
}

TEST(Telemetry, SendsRecordsWithTheirLabelsAndFilteredProblems) {
  FakeAPIService service;
  auto c = ClientFor(service.URL());
  api::model::TelemetryKelvatrixEnvironmentV5 env;
  env.MachineID = "machine";
  SendEnvironment(c.get(), &env);
  api::model::TelemetryEvent root{.MachineID = "machine", .SessionID = "session"};
  // The end event is derived from this one with WithType, which is why both are expected to carry
  // the same trace id.
  api::model::TelemetryEvent start = root.WithTrace("lint", "start");
  SendEvent(c.get(), start, false);
  SendEvent(c.get(), start.WithType("end"), true);
  // Closing here settles the background event before the error report goes out; the order of paths
  // checked below depends on it. The client is still expected to send afterwards.
  c->Close();
  SendReportError(c.get(), &env, "cli-error", NewError("it broke"));

  model::Result result;
  // The user problem is filtered out, so this result adds one report and not two.
  result.Problems = {Problem(ProblemCategoryUser, ProblemSeverityError), Problem(ProblemCategoryProject, ProblemSeverityError)};
  SendReportProblems(c.get(), &env, "cli-problems", &result);
  // A null result must send nothing, which the count below confirms.
  SendReportProblems(c.get(), &env, "cli-problems", nullptr);

  auto posts = service.Posts();
  // Five posts: one environment, two events, one error and one project problem. This is an
  // assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(posts.size(), 5u);
  EXPECT_EQ(service.Paths(), (std::vector<std::string>{"/v5/telemetry/environment", "/v0/telemetry/event",
                                                       "/v0/telemetry/event", "/v5/report/error", "/v5/report/error"}));
  EXPECT_EQ(posts[0].ContentType, encoding::Binary().ContentType());
  EXPECT_EQ(posts[0].Accept, encoding::Binary().ContentType());
  EXPECT_EQ(posts[0].Decode<api::model::TelemetryKelvatrixEnvironmentV5>().MachineID, "machine");
  auto sentStart = posts[1].Decode<api::model::TelemetryEvent>();
  auto sentEnd = posts[2].Decode<api::model::TelemetryEvent>();
  EXPECT_EQ(sentStart.Type, "start");
  EXPECT_EQ(sentEnd.Type, "end");
  EXPECT_EQ(sentStart.TraceID, sentEnd.TraceID);
  EXPECT_EQ(sentEnd.SessionID, "session");
  auto report = posts[3].Decode<api::model::ReportErrorV5>();
  EXPECT_EQ(report.UID, "cli-error");
  EXPECT_EQ(report.Message, "&errors.errorString{s:\"it broke\"}");
  EXPECT_EQ(report.TelemetryKelvatrixEnvironment.MachineID, "machine");
  auto problem = posts[4].Decode<api::model::ReportErrorV5>();
  EXPECT_EQ(problem.UID, "cli-problems");
  // Looks for the category name alone, as the dump of a whole problem holds much more than this
  // test cares about.
  EXPECT_NE(problem.Message.find("ProblemCategoryProject"), std::string::npos) << problem.Message;
}

TEST(Telemetry, FailuresToSendBecomeLogLines) {
  client::testing::ScopedLogCapture logs;
  osutils::testing::LoopbackServer gone;
  gone.Start();
  std::string url = gone.URL();
  // Starting and then stopping the server yields a well-formed address where nothing listens any
  // more, so each send fails to connect.
  gone.Stop();
  auto c = ClientFor(url);
  api::model::TelemetryKelvatrixEnvironmentV5 env;
  SendEnvironment(c.get(), &env);
  SendEvent(c.get(), {}, true);
  SendReportError(c.get(), &env, "x", NewError("y"));
  // The background failure is logged from the request's task, so the client is closed before the
  // log is read.
  c->Close();
  std::string text = logs.Text();
  EXPECT_NE(text.find("Failed to send environment data: Post \"" + url + "/v5/telemetry/environment\""), std::string::npos)
      << text;
  EXPECT_NE(text.find("Failed to send event data: "), std::string::npos);
  EXPECT_NE(text.find("Failed to send error report: "), std::string::npos);
}

// A service that takes the connection and never answers costs each send its limits,
// then one log line; the caller goes on.
TEST(Telemetry, AServiceThatNeverAnswersCostsOneLogLine) {
  osutils::testing::SilentListener listener;
  // Without a listening socket the test would measure something else, so it stops here.
  ASSERT_GE(listener.Fd(), 0);

  // Both limits are cut to 200 ms to keep the test short. The connection is declared before the
  // client that uses it and is therefore destroyed after it.
  osutils::HTTPConnection silent({.ResponseHeaderTimeout = 200ms, .StallTimeout = 200ms});
  auto http = kelvatrix::client::http::NewHTTP(silent, encoding::Binary());
  http->SetSleeper([](std::chrono::milliseconds) {});
  api::client::Client c(http);
  c.SetURL(listener.URL());
  client::testing::ScopedLogCapture logs;
  api::model::TelemetryKelvatrixEnvironmentV5 env;
  auto start = std::chrono::steady_clock::now();
  SendEnvironment(&c, &env);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // a hang, not a slow machine
  // A failed send must not make the later Close fail.
  EXPECT_EQ(c.Close(), nullptr);
  std::string text = logs.Text();
  // Counts line breaks, so an extra line from a repeated attempt or from Close would fail the
  // test.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix check.
  EXPECT_EQ(text.rfind("Failed to send environment data: Post \"", 0), 0u) << text;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::telemetry
