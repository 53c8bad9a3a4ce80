/*
 * Runs the language server for one editor session. Execute sets up telemetry, fills the server
 * options from the root command, builds the server, blocks until it ends and closes it. The error
 * it returns is then sorted: a normal disconnect counts as success, while other failures reach the
 * caller.
 */
#include "cmd/kelvatrix-local/cmd/command_language_server.h"

#include "cmd/kelvatrix-local/cmd/command_without_options.h"
#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "encoding/encoding.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandLanguageServer::ReflectType() {
  return DescribeCommandWithoutOptions<commandLanguageServer>("commandLanguageServer");
}

Error commandLanguageServer::ParseArgs(frame::Parser& p, const std::vector<std::string>&) {
  parser = &p;
  return nullptr;
}

Error commandLanguageServer::Execute(const std::vector<std::string>&) {
  // The server sends its own telemetry, so no traced command here.
  options->initTelemetry();
  // Built after the telemetry setup, because the client, environment and event root are taken from
  // the root command here.
  LanguageServerOptions serverOptions{
      .Context = task::Context(),
      .CachePath = options->Options.CachePath,
      .FeatureFlags = options->FeatureFlags,
      .SharePath = options->Options.KelvatrixSharePath,
      .TelemetryClient = options->TelemetryClient,
      .TelemetryEnvironment = options->TelemetryKelvatrixEnvironment,
      .TelemetryEventRoot = options->TelemetryEventRoot,
      .Engine = std::make_shared<generate::AnalyzeEngineDefault>(),
      .Stream = serverStream ? serverStream : NewStandardStream(),
      .Debug = options->Options.GeneralOptions.Debug,
  };
  NewServerResult server = newServer ? newServer(serverOptions) : NewServer(serverOptions);
  if (server.Err) return server.Err;
  // A replaced builder may return neither a server nor an error, and the calls below would then go
  // through null.
  if (!server.Server) return NewInternalError(ErrUnexpectedNil, std::string("language server"));
  server.Server->Wait();
  // Close comes after Wait, so it does not cut off a session that is still running.
  Error err = server.Server->Close();
  // An editor that left first ends the input; that is the normal way out.
  if (err && (ContainsError(err, encoding::ErrEndOfInput) || ContainsError(err, task::ErrCanceled))) err = nullptr;
  // The protocol asks for status 1 after an exit that no shutdown announced.
  if (!err) err = server.Server->ExitError();
  // A real close error wins; the exit error is asked for only when none is left.
  return err;
}

Error commandLanguageServer::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "languageserver-error-command-" + std::string(step), err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
