#pragma once
// Test support for the analysis commands: one run of the root with a fake API
// service, what it printed and logged, and what it posted.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/addresses.h"
#include "client/http/log_capture_test.h"
#include "cmd/execute.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "osutils/temporary_directory_test.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd::testing {

struct CommandRun {
  Error Err;
  std::string Stdout;
  std::string Log;
  /// Environment posts by path, events by type, error reports by label.
  std::vector<std::string> Posts;
  std::vector<telemetry::testing::Posted> Raw;
};

/// Runs the root with `args` (the command word first) and the global options that keep the run local
/// (own share path, no memory limit, telemetry to a fake service); `prepare` puts
/// fakes into the root first.
inline CommandRun RunCommand(const std::vector<std::string>& args, const std::function<void(Command&)>& prepare = {}) {
  telemetry::testing::FakeAPIService service;
  kelvatrix::client::SetAPIServiceURL(service.URL());
  osutils::testing::TemporaryDirectory share;
  CommandRun run;
  {
    client::testing::ScopedLogCapture logs;
    Command root;
    root.FeatureFlags.SendTelemetry = true;
    root.FeatureFlags.DisableFeedbackMessage = true;
    if (prepare) prepare(root);
    // The command word first: the root's own options are also taken after it.
    std::vector<std::string> all{"kelvatrix"};
    if (!args.empty()) all.push_back(args.front());
    all.insert(all.end(), {"--share-path", share.Path(), "--memory-limit", "0"});
    if (!args.empty()) all.insert(all.end(), args.begin() + 1, args.end());
    ::testing::internal::CaptureStdout();
    run.Err = frame::ExecuteNoExit(frame::RootOf(root), all);
    run.Stdout = ::testing::internal::GetCapturedStdout();
    run.Log = logs.Text();
  }
  kelvatrix::client::SetAPIServiceURL("");
  run.Raw = service.Posts();
  for (const auto& p : run.Raw) {
    if (p.Path == "/v0/telemetry/event") {
      run.Posts.push_back(p.Decode<api::model::TelemetryEvent>().Type);
    } else if (p.Path == "/v5/report/error") {
      run.Posts.push_back(p.Decode<api::model::ReportErrorV5>().UID);
    } else {
      run.Posts.push_back(p.Path);
    }
  }
  return run;
}

/// The posts of a command that ran the pattern and failed under `label`.
inline std::vector<std::string> FailedPattern(const std::string& label) {
  return {"/v5/telemetry/environment", "start", "end", label};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd::testing
