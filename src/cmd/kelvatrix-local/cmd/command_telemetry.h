#pragma once
// The telemetry of one traced command run, shared by the commands that report usage.

#include <memory>
#include <string_view>

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {
struct TelemetryEvent;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class Command;

/// Made when a command starts: sends the environment record as the client "cli" and
/// the action's "start" event, both waited for. Destroyed on every way out, also
/// while a crash unwinds: sends the "end" event of the same trace. Without a
/// telemetry client nothing is sent.
class TracedCommand {
 public:
  TracedCommand(Command& root, std::string_view action);
  ~TracedCommand();
  TracedCommand(const TracedCommand&) = delete;
  TracedCommand& operator=(const TracedCommand&) = delete;

 private:
  Command& root_;
  std::shared_ptr<service_api::cmd::kelvatrix_api::model::TelemetryEvent> start_;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
