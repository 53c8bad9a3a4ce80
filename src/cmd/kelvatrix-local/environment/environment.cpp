/*
 * Collects what telemetry says about the machine: program version, platform, system details and a
 * protected machine ID. Building the record does not fail as a whole: each problem is reported
 * through telemetry and the next source is tried, down to a fixed fallback ID. The finished record
 * can then be written to the log.
 */
#include "bytesutil/words.h"
#include "cmd/kelvatrix-local/environment/environment.h"

#include <cstdlib>

#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "cmd/version.h"
#include "executil/run.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "strconv/quote.h"

namespace kelvatrix::cmd::kelvatrix_local::environment {

const Error ErrMachineIDEmpty = NewError("machine ID is empty");
const Error ErrFallbackMachineIDEncountered = NewError("fallback machine ID encountered");

namespace {

// Keeps only the cause's text, and the cause must not be null.
Error Failure(std::string_view what, const Error& cause) { return NewError(std::string(what) + ": " + cause->Text()); }

}  // namespace

OSDetailsResult QueryOSDetails(const Sources& sources) {
  OSDetailsResult r;
  executil::BufferResult uname = executil::RunToBuffer(sources.KernelVersionCommand);
  if (uname.Err) return {{}, Failure("failed to query kernel versions", uname.Err)};
  r.Details["KernelVersion"] = bytesutil::TrimSpace(uname.Output);

  osutils::ReadFileResult release = osutils::ReadFile(sources.ReleaseFile);
  // The alternative is read only when the first file fails, and if both fail the error is the
  // second one's.
  if (release.Err) release = osutils::ReadFile(sources.ReleaseFileAlternative);
  if (release.Err) return {{}, Failure("failed to query /etc/os-release", release.Err)};
  std::string_view rest = release.Bytes;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline is still handled: find gives npos, line takes all that is
    // left, and rest becomes empty to end the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::size_t eq = line.find('=');
    // Blank lines and others without an equals sign are skipped.
    if (eq == std::string_view::npos) continue;
    std::string name = bytesutil::TrimSpace(line.substr(0, eq));
    std::string value = bytesutil::TrimSpace(line.substr(eq + 1));
    if (!value.empty() && value.front() == '"') {
      std::optional<std::string> unquoted = strconv::Unquote(value);
      // One badly quoted value discards all details, the kernel version included, even when its
      // name is not used below.
      if (!unquoted) return {{}, Failure("failed to unquote data in /etc/os-release", NewError("invalid syntax"))};
      value = *unquoted;
    }
    if (name == "NAME") r.Details["ProductName"] = value;
    if (name == "VERSION_ID") r.Details["ProductVersion"] = value;
  }
  const char* path = std::getenv("PATH");
  // The entry is present even when PATH is unset, since a string cannot be built from a null
  // pointer.
  r.Details["PATH"] = path ? path : "";
  return r;
}

std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> NewTelemetryKelvatrixEnvironment(
    api::client::Interface* client, const Sources& sources) {
  auto env = std::make_shared<api::model::TelemetryKelvatrixEnvironmentV5>();
  // Each report carries the record as filled so far, so version, system and architecture are set
  // before the first one can be sent.
  auto report = [&](std::string_view label, const Error& err) {
    telemetry::SendReportError(client, env.get(), label, err);
  };
  env->KelvatrixVersion = std::string(kelvatrix::cmd::Version());
  env->OS = "linux";
  env->Architecture = "amd64";

  OSDetailsResult details = QueryOSDetails(sources);
  if (details.Err) {
    // OSDetails stays unset, and the log function below then leaves out everything after the
    // version line.
    report("cli-osdetails-error", NewInternalError(NewError("failed to query OS environment data"), details.Err));
  } else {
    env->OSDetails = std::move(details.Details);
  }

  std::string machineID;
  bool containerized = false;
  // The container's ID comes first. Its failure is not reported, because the machine's own ID is
  // tried next.
  machineid::IDResult container = machineid::ContainerProtectedID(kApplicationName, sources.Machine);
  if (!container.Err && !container.ID.empty()) {
    machineID = container.ID;
    containerized = true;
  }
  if (machineID.empty()) {
    machineid::IDResult machine = machineid::ProtectedID(kApplicationName, sources.Machine);
    // An empty ID is left out here because the next block reports it under its own label. The
    // match is on the error's text, so a change of that wording would cause two reports.
    if (machine.Err && machine.Err->Text().find("machine ID is empty") == std::string::npos) {
      report("cli-machineid-error", machine.Err);
    }
    if (!machine.Err) machineID = machine.ID;
  }
  if (machineID.empty()) {
    // Sent whenever neither source gave an ID, even if generating one then succeeds.
    report("cli-machineid-empty", ErrMachineIDEmpty);
    machineid::IDResult generated = machineid::GeneratedProtectedID(kApplicationName, sources.Machine);
    if (generated.Err) {
      report("cli-machineid-generated-error", generated.Err);
    } else if (generated.ID.empty()) {
      report("cli-machineid-generated-empty", ErrMachineIDEmpty);
    } else {
      machineID = generated.ID;
    }
  }
  std::string fallback = machineid::Protect(kApplicationName, kFallbackMachineID);
  // Must come before the next line, which would otherwise make every machine without an ID count
  // as having met the fallback.
  if (machineID == fallback) report("cli-machineid-fallback-encountered", ErrFallbackMachineIDEncountered);
  if (machineID.empty()) machineID = fallback;
  env->Containerized = containerized;
  env->MachineID = machineID;
  return env;
}

void LogKelvatrixVersionAndEnvironmentInformation(const api::model::TelemetryKelvatrixEnvironmentV5& environment,
                                                  bool logVersion) {
  if (logVersion) {
    bool development = environment.KelvatrixVersion == "development";
    // A release gets a "v" before its number, as in "kelvatrix v39758 on linux/amd64";
    // "development" is printed without it.
    log::Infof(development ? "%s %s on %s/%s" : "%s v%s on %s/%s", "kelvatrix", environment.KelvatrixVersion,
               environment.OS, environment.Architecture);
  }
  // The machine ID and container flag are logged only along with the system details.
  if (!environment.OSDetails || environment.OSDetails->empty()) return;
  log::Println();
  log::Infof("Machine ID: %s", environment.MachineID);
  log::Infof("Containerized: %t", environment.Containerized);
  for (const auto& [name, value] : *environment.OSDetails) log::Infof("%s: %s", name, value);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::environment
