/*
 * Checks how the environment record is put together: which source supplies the machine identifier,
 * how release files are parsed, and what is reported or logged when something fails. Most tests
 * build a FakeMachine, write identity files into its temporary directory, call Build and compare
 * the result with a protected expected value. Failures travel through a real client to a local
 * fake service, whose received posts the tests decode. The sources form a chain: container
 * identifier, machine identifier files, generated file in the home directory, then the fixed
 * fallback. Tests rewrite the same files between builds, so the steps inside one test depend on
 * their order.
 */
#include "cmd/kelvatrix-local/environment/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "client/http/http.h"
#include "client/http/log_capture_test.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "osutils/http_connection.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::environment {
namespace {

using osutils::testing::RunShell;
using osutils::testing::TemporaryDirectory;

// Strips trailing newlines and spaces, because the command output is compared for equality with
// record values that carry none.
std::string Shell(const std::string& command) {
  std::string out = RunShell(command).Output;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A machine whose identity files live in a temporary directory.
struct FakeMachine {
  // Declared first so that it is destroyed last, after the client and service that are built below
  // it.
  TemporaryDirectory dir;
  telemetry::testing::FakeAPIService service;
  std::shared_ptr<api::client::Client> client;
  // Only the machine part is redirected by the constructor. The release files and kernel command
  // keep their defaults, so a test that expects an exact list of reports also relies on the host's
  // own release file being readable, unless it redirects that too.
  Sources sources;

  // Names the identity files without creating them, so a new FakeMachine has no identifier at all
  // until a test writes one. The home directory is the exception: it must exist for a generated
  // identifier to be stored.
  FakeMachine() {
    auto http = kelvatrix::client::http::NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
    client = std::make_shared<api::client::Client>(http);
    client->SetURL(service.URL());
    // The order is the precedence: the second file counts only when the first gives no identifier.
    sources.Machine.MachineIDFiles = {dir / "machine-id", dir / "dbus-machine-id"};
    sources.Machine.ContainerEnvFile = dir / "containerenv";
    sources.Machine.MountInfoFile = dir / "mountinfo";
    std::string home = dir / "home";
    ::mkdir(home.c_str(), 0700);
    // The path is captured by value because the function outlives the constructor's local
    // variable.
    sources.Machine.HomeDirectory = [home]() -> std::pair<std::string, Error> { return {home, nullptr}; };
  }
  // Replaces a file that is already there, which lets a test change one source and build again. A
  // failed assertion leaves only this method, and the calling test carries on.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_FALSE(osutils::WriteFileAtomically(dir / name, text, 0644));
  }
  std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> Build() {
    return NewTelemetryKelvatrixEnvironment(client.get(), sources);
  }
  // Gives the labels in the order the service lists its posts, covering every build made since the
  // fixture was set up.
  std::vector<std::string> ReportedLabels() {
    std::vector<std::string> labels;
    for (const auto& p : service.Posts()) labels.push_back(p.Decode<api::model::ReportErrorV5>().UID);
    return labels;
  }
};

TEST(Environment, DescribesThisMachineAsItsOwnToolsDo) {
  Sources sources;
  sources.Machine.ContainerEnvFile = "/nonexistent/containerenv";
  sources.Machine.MountInfoFile = "/nonexistent/mountinfo";
  auto env = NewTelemetryKelvatrixEnvironment(nullptr, sources);
  // The machine identifier is the HMAC key and the application name is the message. The shell's
  // command substitution drops the file's final newline, matching the trimming done by the code
  // under test. The 64 hexadecimal digits checked next are the 32 bytes of SHA-256, so a missing
  // tool or file is noticed before the comparison.
  std::string hmac = Shell("printf kelvatrix | openssl dgst -sha256 -hmac \"$(cat /etc/machine-id)\" | sed 's/.*= //'");
  ASSERT_EQ(hmac.size(), 64u);
  EXPECT_EQ(env->MachineID, hmac);
  EXPECT_FALSE(env->Containerized);
  EXPECT_EQ(env->OS, "linux");
  EXPECT_EQ(env->Architecture, "amd64");
  ASSERT_TRUE(env->OSDetails);
  EXPECT_EQ(env->OSDetails->at("KernelVersion"), Shell("uname -r"));
  EXPECT_EQ(env->OSDetails->at("ProductName"), Shell(". /etc/os-release; printf %s \"$NAME\""));
  EXPECT_EQ(env->OSDetails->at("ProductVersion"), Shell(". /etc/os-release; printf %s \"$VERSION_ID\""));
  EXPECT_TRUE(env->OSDetails->count("PATH"));
}

// A container identifier takes precedence over the machine-id file, and Containerized is true only
// when one was found. Each step removes or changes one source to expose the next.
TEST(Environment, ContainersWinOverMachineIDFiles) {
  FakeMachine m;
  m.Write("machine-id", "abcdef\n");
  m.Write("containerenv", "engine=\"podman\"\nid=\"abc\"\n");
  auto env = m.Build();
  EXPECT_EQ(env->MachineID, machineid::Protect("kelvatrix", "abc"));
  EXPECT_TRUE(env->Containerized);

  // The file still exists but has no id line. That alone does not make a container, so the
  // identifier comes from machine-id again.
  m.Write("containerenv", "engine=\"podman\"\n");
  env = m.Build();
  EXPECT_EQ(env->MachineID, machineid::Protect("kelvatrix", "abcdef"));
  EXPECT_FALSE(env->Containerized);

  ::unlink((m.dir / "containerenv").c_str());
  m.Write("mountinfo", "1 2 0:1 /var/lib/docker/containers/f00d42/hosts /etc/hosts rw\n");
  env = m.Build();
  EXPECT_EQ(env->MachineID, machineid::Protect("kelvatrix", "f00d42"));
  // This line offers two candidates, beef after sandboxes/ and other after containers/. The
  // expected result is beef, so the sandbox wins.
  m.Write("mountinfo",
          "1 2 0:1 /run/containerd/io.containerd.runtime.v2.task/k8s.io/x/rootfs/agent/containerd/ns/sandboxes/beef/ "
          "docker/containers/other/\n");
  EXPECT_EQ(m.Build()->MachineID, machineid::Protect("kelvatrix", "beef"));
  // An ordinary root mount names no container. ContainerID returns an error, while Build carries
  // on with machine-id.
  m.Write("mountinfo", "1 2 0:1 / / rw\n");
  EXPECT_EQ(machineid::ContainerID(m.sources.Machine).Err->Text(),
            "machineid: cannot query container ID: unable to determine container ID through mount information");
  EXPECT_EQ(m.Build()->MachineID, machineid::Protect("kelvatrix", "abcdef"));
}

TEST(Environment, MachineIDFilesIgnoreSurroundingWhiteSpace) {
  FakeMachine m;
  m.Write("dbus-machine-id", "  1234\n");
  EXPECT_EQ(machineid::ID(m.sources.Machine).ID, "1234");
  // A file holding nothing but white space counts as empty, so the lookup moves on to the second
  // file and still finds 1234.
  m.Write("machine-id", "\n");
  EXPECT_EQ(machineid::ID(m.sources.Machine).ID, "1234");
  m.Write("machine-id", "5678");
  std::string plain = m.Build()->MachineID;
  // The identifier must not depend on a final newline, since even one extra byte would change the
  // protected value completely.
  m.Write("machine-id", "5678\n");
  EXPECT_EQ(m.Build()->MachineID, plain);
  EXPECT_TRUE(m.service.Posts().empty());
}

// A directory stands in for a file that cannot be read (the tests may run as root).
TEST(Environment, UnreadableMachineIDFilesCountAsEmpty) {
  FakeMachine m;
  ASSERT_EQ(::mkdir((m.dir / "machine-id").c_str(), 0700), 0);
  m.Write("dbus-machine-id", "abcd");
  EXPECT_EQ(machineid::ID(m.sources.Machine).ID, "abcd");
  // A directory in place of the generated file blocks both reading an earlier identifier and
  // writing a new one.
  ASSERT_EQ(::mkdir((m.dir / "home/.machine-id").c_str(), 0700), 0);
  ASSERT_EQ(::unlink((m.dir / "dbus-machine-id").c_str()), 0);
  // Nothing readable and no generated file can be written: the fallback, reported.
  EXPECT_EQ(m.Build()->MachineID, machineid::Protect("kelvatrix", kFallbackMachineID));
  std::vector<std::string> labels = m.ReportedLabels();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "cli-machineid-empty");
  // The position of this report is left open; only the empty report is required to come first.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "cli-machineid-generated-error"), labels.end());
}

// The first build creates an identifier and stores it, and the second must read it back rather
// than make another.
TEST(Environment, GeneratesAnIdentifierOnceWhenTheSystemHasNone) {
  FakeMachine m;
  EXPECT_EQ(machineid::ID(m.sources.Machine).Err->Text(), "machineid: machine ID is empty");
  auto first = m.Build();
  std::string file = m.dir / "home/.machine-id";
  osutils::ReadFileResult kept = osutils::ReadFile(file);
  ASSERT_FALSE(kept.Err);
  EXPECT_EQ(kept.Bytes.size(), 36u);
  // In the 36-character text form of a UUID, the character at index 14 is the version digit, so
  // this expects a version 1 UUID.
  EXPECT_EQ(kept.Bytes[14], '1');
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps only the permission bits; the file must be readable and writable by its owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(first->MachineID, machineid::Protect("kelvatrix", kept.Bytes));
  EXPECT_EQ(m.Build()->MachineID, first->MachineID);
  // One label for each of the two builds: the system files are still empty the second time, but
  // reading the stored identifier adds no further report.
  EXPECT_EQ(m.ReportedLabels(), (std::vector<std::string>{"cli-machineid-empty", "cli-machineid-empty"}));
}

TEST(Environment, FallsBackToTheFallbackIdentifierAndReportsIt) {
  FakeMachine m;
  // The fallback is planted as if it had been stored earlier. Finding it there is reported,
  // although the resulting identifier is the same.
  m.Write("home/.machine-id", std::string(kFallbackMachineID));
  std::string fallback = machineid::Protect("kelvatrix", kFallbackMachineID);
  EXPECT_EQ(m.Build()->MachineID, fallback);
  EXPECT_EQ(m.ReportedLabels(),
            (std::vector<std::string>{"cli-machineid-empty", "cli-machineid-fallback-encountered"}));

  FakeMachine noHome;
  noHome.sources.Machine.HomeDirectory = []() -> std::pair<std::string, Error> {
    return {"", NewError("$HOME is not defined")};
  };
  EXPECT_EQ(noHome.Build()->MachineID, fallback);
  auto posts = noHome.service.Posts();
  // The fallback taken at the very end is no encountered fallback.
  ASSERT_EQ(posts.size(), 2u);
  auto generated = posts[1].Decode<api::model::ReportErrorV5>();
  EXPECT_EQ(generated.UID, "cli-machineid-generated-error");
  EXPECT_NE(generated.Message.find("machineid: cannot query home directory: $HOME is not defined"), std::string::npos);

  FakeMachine unwritable;
  std::string home = unwritable.dir / "ro";
  ::mkdir(home.c_str(), 0500);
  unwritable.sources.Machine.HomeDirectory = [home]() -> std::pair<std::string, Error> { return {home, nullptr}; };
  machineid::IDResult r = machineid::GeneratedID(unwritable.sources.Machine);
  // Root may write into a directory of mode 0500, so the failure can be expected only for other
  // users.
  if (::geteuid() != 0) {
    ASSERT_TRUE(r.Err);
    EXPECT_NE(r.Err->Text().find("machineid: cannot write machine ID file open "), std::string::npos);
  }
}

TEST(Environment, ReleaseFilesAndTheirFailures) {
  FakeMachine m;
  m.Write("machine-id", "id");
  m.sources.ReleaseFile = m.dir / "os-release";
  m.sources.ReleaseFileAlternative = m.dir / "lsb-release";
  // Covers a bare value, a quoted value with spaces around the equals sign, and a line without
  // one, which is skipped. The main release file does not exist yet, so this alternative is read.
  m.Write("lsb-release", "NAME=Plain\nVERSION_ID = \"3.1\"\nno equals sign\n");
  auto env = m.Build();
  ASSERT_TRUE(env->OSDetails);
  EXPECT_EQ(env->OSDetails->at("ProductName"), "Plain");
  EXPECT_EQ(env->OSDetails->at("ProductVersion"), "3.1");

  // The file holds a backslash followed by q, which is no valid escape. The alternative file still
  // has good values but is not consulted: it stands in for an unreadable file, not for a malformed
  // one.
  m.Write("os-release", "NAME=\"Broken\\q\"\nVERSION_ID=1\n");
  env = m.Build();
  EXPECT_FALSE(env->OSDetails);
  auto posts = m.service.Posts();
  ASSERT_EQ(posts.size(), 1u);
  auto report = posts[0].Decode<api::model::ReportErrorV5>();
  EXPECT_EQ(report.UID, "cli-osdetails-error");
  EXPECT_NE(report.Message.find("failed to query OS environment data"), std::string::npos);
  EXPECT_NE(report.Message.find("failed to unquote data in /etc/os-release: invalid syntax"), std::string::npos)
      << report.Message;
  // The report carries the record as far as it was built.
  EXPECT_EQ(report.TelemetryKelvatrixEnvironment.KelvatrixVersion, env->KelvatrixVersion);
  EXPECT_FALSE(report.TelemetryKelvatrixEnvironment.OSDetails);

  ::unlink((m.dir / "os-release").c_str());
  ::unlink((m.dir / "lsb-release").c_str());
  EXPECT_NE(QueryOSDetails(m.sources).Err->Text().find("failed to query /etc/os-release: "), std::string::npos);
  // Both release files are still missing at this point, so the kernel failure has to show in the
  // error in spite of that.
  m.sources.KernelVersionCommand = {"/nonexistent/uname", "-r"};
  EXPECT_NE(QueryOSDetails(m.sources).Err->Text().find("failed to query kernel versions: "), std::string::npos);
}

TEST(Environment, LogsTheDetailsInNameOrder) {
  client::testing::ScopedLogCapture logs;
  api::model::TelemetryKelvatrixEnvironmentV5 env;
  env.KelvatrixVersion = "39758";
  env.OS = "linux";
  env.Architecture = "amd64";
  env.MachineID = "m";
  // Listed out of order on purpose; the map sorts by key, which gives the order expected in the
  // log.
  env.OSDetails = std::map<std::string, std::string>{
      {"ProductVersion", "12"}, {"PATH", "/bin"}, {"ProductName", "Debian GNU/Linux"}, {"KernelVersion", "6.1"}};
  LogKelvatrixVersionAndEnvironmentInformation(env, true);
  EXPECT_EQ(logs.Text(),
            "kelvatrix v39758 on linux/amd64\n\nMachine ID: m\nContainerized: false\nKernelVersion: 6.1\nPATH: /bin\n"
            "ProductName: Debian GNU/Linux\nProductVersion: 12\n");
  client::testing::ScopedLogCapture second;
  // A numeric version is printed with a leading v, as in v39758, while this one is printed as it
  // is. Without details, the log ends after the version line and even the machine identifier is
  // left out.
  env.KelvatrixVersion = "development";
  env.OSDetails.reset();
  LogKelvatrixVersionAndEnvironmentInformation(env, true);
  EXPECT_EQ(second.Text(), "kelvatrix development on linux/amd64\n");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::environment
