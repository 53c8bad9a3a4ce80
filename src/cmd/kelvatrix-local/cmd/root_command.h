#pragma once
// The root command: the global options, every subcommand, the default-command rule,
// and the start-up and closing of every run (logging, log file, memory watchdog,
// feedback line). Telemetry is `root_services.cpp`; the asset installation and the
// update check are `root_assets.cpp`.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cmd/hooks.h"
#include "cmd/kelvatrix-local/cmd/command_fix.h"
#include "cmd/kelvatrix-local/cmd/command_help.h"
#include "cmd/kelvatrix-local/cmd/command_language_server.h"
#include "cmd/kelvatrix-local/cmd/command_lint.h"
#include "cmd/kelvatrix-local/cmd/command_run.h"
#include "cmd/kelvatrix-local/cmd/command_symbols.h"
#include "cmd/kelvatrix-local/cmd/command_test_command.h"
#include "cmd/kelvatrix-local/cmd/command_test_runner.h"
#include "cmd/kelvatrix-local/cmd/command_trace.h"
#include "cmd/kelvatrix-local/cmd/command_unit_test_skeletons.h"
#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"
#include "cmd/kelvatrix-local/cmd/command_update.h"
#include "cmd/kelvatrix-local/cmd/command_version.h"
#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/memory_limit.h"
#include "cmd/kelvatrix-local/cmd/root_options.h"
#include "model/analyze_context.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api {
namespace client {
class Interface;
}
namespace model {
struct TelemetryKelvatrixEnvironmentV5;
struct TelemetryEvent;
}  // namespace model
}  // namespace kelvatrix::service_api::cmd::kelvatrix_api

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace api = service_api::cmd::kelvatrix_api;

class EmbeddedTree;
struct UpdateService;

/// The name of the default command.
inline constexpr std::string_view kDefaultCommand = "unit-tests";

class Command : public frame::Object,
                public frame::Command,
                public frame::commandName,
                public frame::commandDescription,
                public frame::commandAreSubcommandsOptional,
                public frame::commandArgumentHandler,
                public frame::commandParseArgs,
                public frame::commandInit,
                public frame::commandClose,
                public frame::commandHandleFatalError,
                public frame::commandRecordRunError,
                public frame::commandRunErrorText {
 public:
  cmd::Options Options;
  bool HelpDefault = false;
  commandHelp Help;
  commandLanguageServer LanguageServer;
  commandLint Lint;
  commandRepair Repair;
  commandRun Run;
  commandSymbols Symbols;
  commandTest Test;
  commandTestRunner TestRunner;
  commandTrace Trace;
  commandUnitTestSkeletons UnitTestSkeletons;
  commandUnitTests UnitTests;
  commandUpdate Update;
  commandVersion Version;

  model::FeatureFlags FeatureFlags;
  /// The program's built-in assets, installed by `Init`; none in builds without them.
  const EmbeddedTree* EmbeddedFiles = nullptr;
  /// The asset version found installed before this run ("none" without one).
  std::string KelvatrixVersionBeforeUpdate;
  /// Where the update check and `update` reach the download service; defaults when
  /// null (tests put loopback servers and a recording clock in).
  std::shared_ptr<UpdateService> Updates;

  /// The API service client; absent when telemetry is off or no service address is
  /// configured. Made by `initTelemetry`, like the two below.
  std::shared_ptr<api::client::Interface> TelemetryClient;
  /// The run's environment record.
  std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> TelemetryKelvatrixEnvironment;
  /// The event from which every command derives its own.
  std::shared_ptr<api::model::TelemetryEvent> TelemetryEventRoot;

  /// What the watchdog measures; tests put a fixed size in.
  MemoryMeasure memoryMeasure = HeapBytesAgainst;

  std::string Name() override { return "kelvatrix"; }
  std::string Description() override { return "Generates unit tests just for you."; }
  bool AreSubcommandsOptional() override { return true; }
  /// The default-command rule.
  std::vector<std::string> ArgumentHandler(frame::Parser& parser, const std::vector<std::string>& args) override;
  /// Prints the help of the root with the default command for `--help-default`.
  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;
  Error Init(frame::Object* subcommand) override;
  frame::MainResult Main(const task::Context&) override { return {}; }
  Error Close() override;
  Error HandleFatalError(std::string_view step, const Error& err) override;
  /// Writes the whole error, stack traces included, to the log file when one is open;
  /// a failed run ends on its error, without the feedback line.
  void RecordRunError(const Error& err) override;
  /// The error's text; without stack traces unless `debug` is set (the log file has
  /// them).
  std::string RunErrorText(const Error& err) override;

  /// Runs `fn`; a crash that escapes it is reported and returned as the internal
  /// error "recovered panic" (null when nothing crashed).
  Error WithPanicReporter(const std::function<void()>& fn);

  /// What the watchdog does when the limit is exceeded: report and log; stop the
  /// exploration under way so that what was found is written and the run then ends
  /// with 5 (`Close`), or exit with 5 at once when none is under way.
  void memoryLimitExceeded(Uint usedMiB, Uint limitMiB);

  /// Sets up the telemetry client, the environment record and the root event once;
  /// safe to call from anywhere at any time.
  void initTelemetry();
  /// Sends an error report under the label (also announces a recovered crash).
  void sendErrorReport(std::string_view label, const Error& err);

  static const reflect::Type* ReflectType();

 private:
  // Telemetry (root_services.cpp); assets and update check (root_assets.cpp).
  Error installAssets();
  Error checkForUpdates();
  void logEnvironmentInformation();
  void closeTelemetry();

  int logFile_ = -1;
  /// The first word when it names neither a command nor a file but is near a command.
  std::string mistypedCommand_;
  /// Set when the run failed: its "ERROR:" line is then its last word.
  bool runFailed_ = false;
  /// Checks that found the memory limit exceeded; after the first the run ends with 5.
  std::atomic<int> memoryChecksOverLimit_{0};
};

/// The feedback request printed after every run, in blue when `colour` holds.
std::string FeedbackLine(bool colour = false);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
