/*
 * Runs the `ut` command against a fake API service and checks which telemetry posts arrive, and in
 * which order. RunUnitTests points the process at the service, executes the command with a
 * scripted engine and collects the posts, the returned error and the log. Kinds then turns the
 * posts into short labels, so that a whole run compares as one list.
 */
#include "cmd/kelvatrix-local/cmd/command_telemetry.h"

#include <gtest/gtest.h>

#include "client/addresses.h"
#include "client/http/log_capture_test.h"
#include "cmd/execute.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/refusing_engine_test.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "model/analysis.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/result.h"
#include "osutils/temporary_directory_test.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;
using telemetry::testing::FakeAPIService;

// `UnitTests` crashes or answers with one reportable and one user problem.
class ScriptedEngine final : public generate::testing::RefusingEngine {
 public:
  explicit ScriptedEngine(bool crash) : crash_(crash) {}
  generate::UnitTestsResult UnitTests(const model::Workspace&, model::config::LayerRef, const model::FeatureFlags&,
                                      generate::Notifier, const generate::FilterArguments&) override {
    // The panic unwinds through the command's trace, so the end event has to be sent from a
    // destructor.
    if (crash_) PanicWith(std::string("engine exploded"));
    auto result = std::make_shared<model::Result>();
    // One problem per category, alike in all else. Just the project one is expected in a report.
    for (ProblemCategory category : {ProblemCategoryProject, ProblemCategoryUser}) {
      auto problem = std::make_shared<model::AnalyzeProblem>();
      problem->Category = category;
      problem->Severity = ProblemSeverityError;
      problem->Message = "broken";
      result->Problems.push_back(problem);
    }
    // The result comes back together with an error, so one run shows both the problem report and
    // the report of the failed step.
    return {result, {}, NewError("the engine failed")};
  }

 private:
  bool crash_;
};

struct UnitTestsRun {
  std::vector<telemetry::testing::Posted> Posts;
  Error Err;
  std::string Log;
};

UnitTestsRun RunUnitTests(bool crash) {
  FakeAPIService service;
  kelvatrix::client::SetAPIServiceURL(service.URL());
  TemporaryDirectory share, workspace;
  // The root and the log capture end with this block, so the log text is copied out inside it, and
  // the posts are read after the root is gone.
  UnitTestsRun run;
  {
    client::testing::ScopedLogCapture logs;
    Command root;
    root.FeatureFlags.SendTelemetry = true;
    root.FeatureFlags.DisableFeedbackMessage = true;
    root.UnitTests.analyzeEngine = std::make_shared<ScriptedEngine>(crash);
    run.Err = frame::ExecuteNoExit(frame::RootOf(root), {"kelvatrix", "--share-path", share.Path(), "--memory-limit",
                                                         "0", "ut", "--workspace", workspace.Path()});
    run.Log = logs.Text();
  }
  // The service is destroyed on return, so its address is replaced first.
  kelvatrix::client::SetAPIServiceURL("");
  run.Posts = service.Posts();
  return run;
}

// An event becomes its type, such as "start", an error report its UID, and any other post its
// path. The environment record thus shows up as "/v5/telemetry/environment".
std::vector<std::string> Kinds(const std::vector<telemetry::testing::Posted>& posts) {
  std::vector<std::string> kinds;
  for (const auto& p : posts) {
    if (p.Path == "/v0/telemetry/event") {
      kinds.push_back(p.Decode<api::model::TelemetryEvent>().Type);
    } else if (p.Path == "/v5/report/error") {
      kinds.push_back(p.Decode<api::model::ReportErrorV5>().UID);
    } else {
      kinds.push_back(p.Path);
    }
  }
  return kinds;
}

TEST(CommandTelemetry, UnitTestsReportsItsProblemsAndItsFailedStep) {
  UnitTestsRun run = RunUnitTests(false);
  ASSERT_TRUE(run.Err);
  EXPECT_EQ(run.Err->Text(), "the engine failed");
  EXPECT_EQ(Kinds(run.Posts),
            (std::vector<std::string>{"/v5/telemetry/environment", "start", "cli-command-unit-tests-problems", "end",
                                      "cli-command-unit-tests-Execute-error"}));
  // Index 2 is the third post, the problem report between "start" and "end".
  auto problem = run.Posts[2].Decode<api::model::ReportErrorV5>();
  EXPECT_NE(problem.Message.find("ProblemCategoryProject"), std::string::npos) << problem.Message;
  EXPECT_EQ(problem.TelemetryKelvatrixEnvironment.Client.Name, "cli");
}

// The end event leaves during unwinding, before the error reaches the code that reports the failed
// step, so "end" stands ahead of the Execute report here.
TEST(CommandTelemetry, ACrashSendsTheEndEventBeforeItIsReported) {
  UnitTestsRun run = RunUnitTests(true);
  ASSERT_TRUE(run.Err);
  EXPECT_TRUE(ContainsError(run.Err, ErrRecoverPanic)) << run.Err->Text();
  EXPECT_EQ(Kinds(run.Posts), (std::vector<std::string>{"/v5/telemetry/environment", "start", "end",
                                                         "cli-command-unit-tests-Execute-error"}));
  auto start = run.Posts[1].Decode<api::model::TelemetryEvent>();
  auto end = run.Posts[2].Decode<api::model::TelemetryEvent>();
  EXPECT_EQ(start.TraceID, end.TraceID);
  EXPECT_EQ(end.Action, "generate-test");
  auto report = run.Posts[3].Decode<api::model::ReportErrorV5>();
  EXPECT_NE(report.Message.find("engine exploded"), std::string::npos) << report.Message;
  EXPECT_NE(run.Log.find("A fatal error happened."), std::string::npos) << run.Log;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
