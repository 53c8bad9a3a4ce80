// The root's `Init`: what every command may rely on once it ran.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "executil/os_error.h"
#include "log/log.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"
#include "task/abandonable_work.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error Command::Init(frame::Object* subcommand) {
  if (auto* s = frame::HookOf<commandSetOptions>(subcommand)) s->setOptions(this);

  const frame::GeneralOptions& general = Options.GeneralOptions;
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  if (!general.Debug && !general.Quiet && !general.Verbose) log::LevelInfo();
  // Dumps and traces of problems are for those who ask for them.
  log::ProblemDetails = general.Debug || !Options.LogPath.empty();

  if (!Options.LogPath.empty()) {
    // Without blocking: a FIFO without a reader fails at once instead of holding the run.
    int fd = ::open(Options.LogPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
      return NewError("cannot create log file: " + executil::NewOsError("open", Options.LogPath, errno)->Text());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    logFile_ = fd;
    log::SetOutput(std::make_shared<log::FileDescriptorWriter>(fd, Options.LogPath));
  }

  initTelemetry();
  log::Debugf("Machine ID: %s", TelemetryKelvatrixEnvironment->MachineID);
  enforceMemoryLimit(Options.PerformanceOptions.MemoryLimitInMiB,
                     [this](Uint used, Uint limit) { memoryLimitExceeded(used, limit); }, memoryMeasure);
  if (Error err = installAssets()) return err;
  bool updateOrVersion = subcommand == static_cast<frame::Object*>(&Update) ||
                         subcommand == static_cast<frame::Object*>(&Version);
  if (FeatureFlags.CheckForUpdates && !updateOrVersion) {
    if (Error err = checkForUpdates()) log::Errorf("cannot check for updates: %s", err->Text());
  }
  if (FeatureFlags.DisableDebugLogging && log::IsLevelDebug()) log::LevelInfo();
  if (FeatureFlags.HideSensitiveInformation) log::HideSensitiveInformation = true;
  return nullptr;
}

void Command::memoryLimitExceeded(Uint usedMiB, Uint limitMiB) {
  // Checks while the stopped exploration winds down and the tests are written.
  constexpr int kChecksToWriteTests = 20;
  // A library translation under way is given up first: only that library is missing,
  // and its memory is freed once it ends at its next file.
  if (usedMiB < 2 * limitMiB && task::AbandonWork()) {
    log::Error("exceeded configured memory limit of " + std::to_string(limitMiB) + "MB with " +
               std::to_string(usedMiB) + "MB while translating a library");
    return;
  }
  int check = memoryChecksOverLimit_.fetch_add(1);
  if (check == 0) {
    Error err = NewError("exceeded configured memory limit of " + std::to_string(limitMiB) + "MB with " +
                         std::to_string(usedMiB) + "MB");
    sendErrorReport("cli-error-limit-memory", err);
    log::Error(err->Text());
    // Only the exploration under way ends; the tests of the others are still written.
    if (generate::CancelExplorations([] { log::Error("Stopping the analysis and writing the tests found so far"); })) {
      return;
    }
  } else if (check < kChecksToWriteTests && usedMiB < 2 * limitMiB) {
    return;
  }
  std::fflush(nullptr);
  ::_exit(5);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
