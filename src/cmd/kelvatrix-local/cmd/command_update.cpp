/*
 * Replaces the installed program with a newly downloaded one and checks that it runs. Execute
 * downloads into a temporary directory, moves the file to the install path and sets its mode
 * through sudo, then runs whatever "kelvatrix" the PATH leads to. Each step starts only if the one
 * before succeeded, and the temporary directory is removed however the command ends.
 */
#include "cmd/kelvatrix-local/cmd/command_update.h"

#include <cstdlib>

#include "cmd/kelvatrix-local/cmd/command_update_download.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/update_check_service.h"
#include "cmd/standard_output.h"
#include "executil/look_path.h"
#include "executil/reader.h"
#include "executil/run.h"
#include "log/log.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// Runs one step through sudo, which reads the password from this program's input.
Error RunWithSudo(std::vector<std::string> commandLine) {
  executil::Command cmd;
  cmd.Cmd = {"sudo", "-S"};
  cmd.Cmd.insert(cmd.Cmd.end(), commandLine.begin(), commandLine.end());
  cmd.Input = executil::NewFdReader(0);
  // There is no time limit, since sudo may be waiting for someone to type the password.
  cmd.Timeout = executil::NoTimeout;
  return executil::Run(cmd).Err;
}

// Runs the installed program the way a user's shell would find it.
Error VerifyInstallation(const std::string& expected) {
  log::Info("Verifying the installation");
  const char* path = std::getenv("PATH");
  executil::LookPathResult found = executil::LookPath("kelvatrix", path != nullptr ? path : "", false);
  // A different program earlier on the PATH is only logged, not treated as a failure; the check
  // below then runs that program, as a shell would.
  if (found.Path != expected) {
    log::Errorf("Expected \"kelvatrix\" binary in %q but it is overwritten via the PATH environment variable with %q.",
                expected, found.Path);
  }
  executil::Command cmd;
  cmd.Cmd = {found.Path, "--version"};
  // Error output is merged into StdOut, so the single write below shows all that a failing program
  // printed.
  cmd.CombineOutput = true;
  executil::RunResult run = executil::Run(cmd);
  if (run.Err) {
    if (run.Result) (void)WriteStandardError(run.Result->StdOut);
    return run.Err;
  }
  return nullptr;
}

}  // namespace

Error commandUpdate::Execute(const std::vector<std::string>&) {
  // The service made here is kept on the root command, so one that was set beforehand is used as
  // it is.
  if (options != nullptr && !options->Updates) options->Updates = std::make_shared<UpdateService>();
  // Has to live as long as the reference below, which binds to it when there are no options.
  UpdateService defaults;
  const UpdateService& service = options != nullptr ? *options->Updates : defaults;

  log::Info("Downloading the latest binary... (this might take a while)");
  DownloadResult download = downloadLatestExecutable(service);
  // The download directory goes on every way out.
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      // The name is empty when the download failed before its directory was made.
      if (!dir.empty()) (void)osutils::RemoveAll(dir);
    }
  } cleanup{download.Directory};
  // Checked only after cleanup exists, so a partial download is removed too.
  if (download.Err) return NewError("cannot download binary: " + download.Err->Text());

  log::Infof("Saving the new binary to %s", service.InstallPath);
  // The move takes the file out of the temporary directory; if sudo fails, the file is still there
  // and goes with the directory.
  if (Error err = RunWithSudo({"mv", download.Path, service.InstallPath})) return err;
  if (Error err = RunWithSudo({"chmod", "+x", service.InstallPath})) return err;
  return VerifyInstallation(service.InstallPath);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
