// The program's reports to the API service, run as a child against a fake service on
// the loopback address.

#include <gtest/gtest.h>

#include <filesystem>

#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "executil/run.h"
#include "osutils/temporary_directory_test.h"
#include "osutils/uuid.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

namespace api = service_api::cmd::kelvatrix_api;
using cmd::kelvatrix_local::telemetry::testing::FakeAPIService;
using osutils::testing::TemporaryDirectory;

// The program is located relative to the running test: a test at /b/tests/t gives
// /b/bin/kelvatrix. A failed link read leaves `exe` empty, and the result is then the relative
// path bin/kelvatrix.
std::string ProgramPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin" / "kelvatrix").string();
}

// The home directory lives as long as the struct, so successive runs in one test share it and see
// what earlier runs left there.
struct Program {
  TemporaryDirectory home;
  std::map<std::string, std::string> env;

  executil::ExecutionResult Run(const std::vector<std::string>& args) {
    // IgnoreExitError lets the tests expect exit status 1 and check it themselves, while r.Err
    // still reports other failures.
    executil::Command c{.Cmd = {ProgramPath()}, .Capture = true, .IgnoreExitError = true};
    c.Cmd.insert(c.Cmd.end(), args.begin(), args.end());
    c.Env = env;
    // HOME and PATH are set after the copy, so they replace entries of the same name in `env`.
    c.Env["HOME"] = home.Path();
    c.Env["PATH"] = "/usr/bin:/bin";
    executil::RunResult r = executil::Run(c);
    // The message is evaluated only when the expectation fails, so a null Err is not dereferenced.
    EXPECT_FALSE(r.Err) << r.Err->Text();
    return r.Result ? *r.Result : executil::ExecutionResult{};
  }
};

TEST(ProgramTelemetry, ACommandPostsItsEnvironmentAndTheStartAndEndOfItsAction) {
  FakeAPIService service;
  Program program;
  // The added slash must not show up doubled in the paths expected below.
  program.env["KELVATRIX_API_URL"] = service.URL() + "/";
  TemporaryDirectory workspace;
  // The empty workspace fails the run, without an error report: nothing went wrong here.
  executil::ExecutionResult r = program.Run({"ut", "--workspace", workspace.Path()});
  ASSERT_EQ(r.ExitStatus, 1) << r.StdErr;

  auto posts = service.Posts();
  // The exact list fixes the order, environment first and then the two events, which the indexes
  // below rely on.
  ASSERT_EQ(service.Paths(),
            (std::vector<std::string>{"/v5/telemetry/environment", "/v0/telemetry/event", "/v0/telemetry/event"}));
  for (const auto& post : posts) {
    EXPECT_EQ(post.ContentType, encoding::Binary().ContentType());
    EXPECT_EQ(post.Accept, encoding::Binary().ContentType());
  }
  auto environment = posts[0].Decode<api::model::TelemetryKelvatrixEnvironmentV5>();
  auto start = posts[1].Decode<api::model::TelemetryEvent>();
  auto end = posts[2].Decode<api::model::TelemetryEvent>();
  EXPECT_EQ(environment.Client.Name, "cli");
  EXPECT_EQ(environment.OS, "linux");
  EXPECT_EQ(environment.MachineID.size(), 64u);
  EXPECT_TRUE(osutils::IsUUIDText(environment.SessionID)) << environment.SessionID;
  EXPECT_EQ(start.Action, "generate-test");
  EXPECT_EQ(start.Type, "start");
  EXPECT_EQ(end.Action, "generate-test");
  EXPECT_EQ(end.Type, "end");
  EXPECT_TRUE(osutils::IsUUIDText(start.TraceID)) << start.TraceID;
  // The shared trace ID pairs an end with its start; the session and machine IDs tie the events to
  // the environment report.
  EXPECT_EQ(end.TraceID, start.TraceID);
  EXPECT_EQ(start.SessionID, environment.SessionID);
  EXPECT_EQ(start.MachineID, environment.MachineID);

  // A second run is a new session on the same machine.
  r = program.Run({"ut", "--workspace", workspace.Path()});
  ASSERT_EQ(r.ExitStatus, 1) << r.StdErr;
  posts = service.Posts();
  // The service keeps the posts of the first run: three from each run make six, and index 3 is the
  // second environment report.
  ASSERT_EQ(posts.size(), 6u);
  auto second = posts[3].Decode<api::model::TelemetryKelvatrixEnvironmentV5>();
  EXPECT_EQ(second.MachineID, environment.MachineID);
  EXPECT_NE(second.SessionID, environment.SessionID);
}

TEST(ProgramTelemetry, WithoutAServiceAddressNothingIsSentAndVersionShowsTheEnvironment) {
  // This service runs, but its address is not passed to the program, so its list of posts must
  // stay empty through both runs.
  FakeAPIService service;
  Program program;
  TemporaryDirectory workspace;
  EXPECT_EQ(program.Run({"ut", "--workspace", workspace.Path()}).ExitStatus, 1);
  executil::ExecutionResult r = program.Run({"--version"});
  ASSERT_EQ(r.ExitStatus, 0) << r.StdErr;
  EXPECT_TRUE(service.Posts().empty());

  std::vector<std::string> order{"\nMachine ID: ", "\nContainerized: false\n", "\nKernelVersion: ", "\nPATH: /usr/bin:/bin\n",
                                 "\nProductName: ", "\nProductVersion: "};
  std::size_t at = 0;
  for (const std::string& line : order) {
    std::size_t found = r.StdErr.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << r.StdErr;
    // The next search starts one character after the match, not after its end, because
    // neighbouring patterns can share a newline. With "\nContainerized: false\n" found at 40, it
    // resumes at 41 and can still use the closing newline for "\nKernelVersion: ".
    at = found + 1;
  }
  // The version line was printed already; the details leave it out.
  EXPECT_TRUE(r.StdOut.starts_with("kelvatrix ")) << r.StdOut;
  EXPECT_EQ(r.StdErr.find(" on linux/amd64"), std::string::npos) << r.StdErr;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
