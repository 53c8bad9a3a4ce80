#pragma once
// What the `language-server` command needs of the language server: a byte stream to
// serve over, the server's set-up, and `Wait` and `Close`. The server itself lives in
// its own package (cmd/kelvatrix-local/language-server); tests build fakes through
// `NewServerFunc`.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/analyze_context.h"
#include "model/errors/error.h"
#include "task/context.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api {
namespace client {
class Interface;
}
namespace model {
struct TelemetryKelvatrixEnvironmentV5;
struct TelemetryEvent;
}  // namespace model
}  // namespace kelvatrix::service_api::cmd::kelvatrix_api
namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

struct StreamReadResult {
  std::size_t N = 0;
  bool Eof = false;
  Error Err;
};

/// A readable, writable and closable byte stream with one editor on the other end.
class ServerStream {
 public:
  virtual ~ServerStream() = default;
  /// Reads what has arrived, up to `n` bytes; blocks until something arrives, the
  /// stream ends or `ctx` ends (then the context's error).
  virtual StreamReadResult Read(const task::Context& ctx, char* buf, std::size_t n) = 0;
  virtual Error Write(std::string_view bytes) = 0;
  virtual Error Close() = 0;
};

/// This program's standard input and output as one stream; closing closes neither.
std::shared_ptr<ServerStream> NewStandardStream();

/// A stream that reads `readFd` and writes `writeFd` (they may be one socket) and
/// closes both on `Close`.
std::shared_ptr<ServerStream> NewDescriptorStream(int readFd, int writeFd);

/// Everything the root set up that the server is built with.
struct LanguageServerOptions {
  task::Context Context;
  std::string CachePath;
  model::FeatureFlags FeatureFlags;
  std::string SharePath;
  std::shared_ptr<service_api::cmd::kelvatrix_api::client::Interface> TelemetryClient;
  std::shared_ptr<service_api::cmd::kelvatrix_api::model::TelemetryKelvatrixEnvironmentV5> TelemetryEnvironment;
  std::shared_ptr<service_api::cmd::kelvatrix_api::model::TelemetryEvent> TelemetryEventRoot;
  std::shared_ptr<generate::AnalyzeEngine> Engine;
  std::shared_ptr<ServerStream> Stream;
  bool Debug = false;
};

/// A running server.
class LanguageServer {
 public:
  virtual ~LanguageServer() = default;
  /// Blocks until the editor's connection has ended and the background tasks stopped.
  virtual void Wait() = 0;
  /// Closes the telemetry client and the connection.
  virtual Error Close() = 0;
  /// The error of an "exit" that no "shutdown" preceded, which ends the process with
  /// exit status 1; null after a proper end.
  virtual Error ExitError() const { return nullptr; }
};

struct NewServerResult {
  std::shared_ptr<LanguageServer> Server;
  Error Err;
};
using NewServerFunc = std::function<NewServerResult(const LanguageServerOptions& options)>;

/// The language server of this build.
NewServerResult NewServer(const LanguageServerOptions& options);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
