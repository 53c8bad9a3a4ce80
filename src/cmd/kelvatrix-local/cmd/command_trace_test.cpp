/*
 * Runs the trace command through the whole command line path against a fake API service, then
 * checks the error, the page and what was posted. RunTrace does the shared work: it builds the
 * arguments, runs them on a fresh root command and boils the received posts down to a list of
 * short names in order of arrival. The tests compare that list as a whole, so an extra, missing or
 * reordered post fails them.
 */
#include "cmd/kelvatrix-local/cmd/command_trace.h"

#include <gtest/gtest.h>

#include "client/addresses.h"
#include "client/http/log_capture_test.h"
#include "cmd/execute.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"
#include "trace/errors.h"
#include "trace/trace_fixtures_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;
using telemetry::testing::FakeAPIService;

struct TraceRun {
  Error Err;
  std::vector<std::string> Posts;  // paths, event types and error report labels
  std::string Action;
};

// Each run gets its own service, share directory and root command, so no posts carry over from one
// run to the next. The options are appended after the fixed arguments.
TraceRun RunTrace(const std::vector<std::string>& options) {
  FakeAPIService service;
  kelvatrix::client::SetAPIServiceURL(service.URL());
  TemporaryDirectory share;
  TraceRun run;
  {
    client::testing::ScopedLogCapture logs;
    Command root;
    // Telemetry is switched on here because the tests judge the run by its posts.
    root.FeatureFlags.SendTelemetry = true;
    root.FeatureFlags.DisableFeedbackMessage = true;
    // The command word first: a list that starts with an option runs the default command.
    std::vector<std::string> args = {"kelvatrix", "trace", "--share-path", share.Path(), "--memory-limit", "0"};
    args.insert(args.end(), options.begin(), options.end());
    run.Err = frame::ExecuteNoExit(frame::RootOf(root), args);
  }
  // The address is set outside this function's objects and would otherwise still name the fake
  // service after it is gone. The inner scope has ended by now, so root is destroyed before the
  // posts are read.
  kelvatrix::client::SetAPIServiceURL("");
  for (const auto& p : service.Posts()) {
    if (p.Path == "/v0/telemetry/event") {
      auto event = p.Decode<api::model::TelemetryEvent>();
      run.Posts.push_back(event.Type);
      // Each event overwrites the action, so the last one received is what the test sees.
      run.Action = event.Action;
    } else if (p.Path == "/v5/report/error") {
      run.Posts.push_back(p.Decode<api::model::ReportErrorV5>().UID);
    } else {
      run.Posts.push_back(p.Path);
    }
  }
  return run;
}

TEST(CommandTrace, WritesThePageOfRealTracesWithNestedTasks) {
  TemporaryDirectory dir;
  // The same checks run on a trace recorded during the test and on a stored one, so both have to
  // yield the same tasks.
  for (const std::string& trace :
       {trace::testing::RecordNestedTasksTrace(dir), trace::testing::NestedTasksTraceFixture("1.22")}) {
    ASSERT_FALSE(trace.empty());
    std::string page = dir / "t.html";
    TraceRun run = RunTrace({"--trace-file", trace, "--output-file", page});
    ASSERT_EQ(run.Err, nullptr) << run.Err->Text();
    // A successful run ends with "end"; an error report would show up as a fourth entry.
    EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start", "end"}));
    EXPECT_EQ(run.Action, "trace");
    std::string data = trace::testing::PageData(osutils::ReadFile(page).Bytes);
    EXPECT_NE(data.find("\"Name\": \"outer task\""), std::string::npos) << data;
    EXPECT_NE(data.find("\"a-key\": \"replaced\""), std::string::npos) << data;
  }
}

TEST(CommandTrace, ReportsAnUnreadableTraceAsItsFailedStep) {
  TemporaryDirectory dir;
  TraceRun run = RunTrace({"--trace-file", dir / "missing.out", "--output-file", dir / "t.html"});
  ASSERT_NE(run.Err, nullptr);
  EXPECT_TRUE(ContainsError(run.Err, trace::ErrReadTraceFile)) << run.Err->Text();
  // The report follows "end" because the traced command is closed inside Execute, before
  // HandleFatalError is called for the step "Execute".
  EXPECT_EQ(run.Posts, (std::vector<std::string>{"/v5/telemetry/environment", "start", "end",
                                                 "cli-command-trace-Execute-error"}));
  // Reading the page has to fail: an unreadable trace must not leave an output file behind.
  EXPECT_FALSE(osutils::ReadFile(dir / "t.html").Err == nullptr);
}

TEST(CommandTrace, RequiresBothFiles) {
  TemporaryDirectory dir;
  for (const auto& options : {std::vector<std::string>{"--trace-file", dir / "t.out"},
                              std::vector<std::string>{"--output-file", dir / "t.html"}}) {
    TraceRun run = RunTrace(options);
    ASSERT_NE(run.Err, nullptr);
    // The message has to name the option left out: with only --trace-file given, it must contain
    // "output-file", and the other way round.
    EXPECT_NE(run.Err->Text().find(options[0] == "--trace-file" ? "output-file" : "trace-file"), std::string::npos)
        << run.Err->Text();
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
