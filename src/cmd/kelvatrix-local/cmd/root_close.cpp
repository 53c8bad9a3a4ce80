// The root's `Close`: log file, telemetry and the feedback line after every run.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cmd/kelvatrix-local/cmd/colour.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/standard_output.h"
#include "executil/os_error.h"
#include "log/log.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

constexpr std::string_view kFeedbackAddress = "feedback@kelvatrix.dev";
constexpr std::string_view kSourcePage = "https://kelvatrix.dev/source";

}  // namespace

std::string FeedbackLine(bool colour) {
  return Coloured(colour, "\x1b[0;34m",
                  "Give us your feedback and let us know how we can improve Kelvatrix at " +
                      std::string(kFeedbackAddress) + " or " + std::string(kSourcePage) +
                      ". Thanks so much for your help!") +
         "\n";
}

Error Command::Close() {
  if (logFile_ >= 0) {
    int fd = logFile_;
    logFile_ = -1;
    // Later lines go to standard error, never to whatever file reuses the number.
    log::SetOutput(log::Stderr());
    if (::close(fd) != 0) return executil::NewOsError("close", Options.LogPath, errno);
  }
  if (Options.GeneralOptions.Version) {
    initTelemetry();
    log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
    log::LevelInfo();
    logEnvironmentInformation();
  }
  closeTelemetry();
  if (!FeatureFlags.DisableFeedbackMessage && !runFailed_) {
    // Standard output is the run's result, for pipes and scripts.
    (void)frame::WriteStandardError(FeedbackLine(ColourFor(STDERR_FILENO)));
  }
  if (memoryChecksOverLimit_.load() > 0) {
    // The memory limit stopped an exploration; its tests are written now.
    std::fflush(nullptr);
    ::_exit(5);
  }
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
