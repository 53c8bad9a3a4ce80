/*
 * Runs a language server session over one JSON-RPC connection: `NewServer` checks the options, the
 * constructor opens the connection, and the connection hands each incoming message to `Handle`.
 * That function takes the messages one at a time, sends them on as requests or notifications, and
 * decides which errors are reported, shown to the user or returned. Outgoing messages go through
 * `notify` and `request`, both tied to the session's context. Background work has its own context
 * and is cancelled and awaited in `Wait` or the destructor.
 */
#include "cmd/kelvatrix-local/language-server/server.h"

#include <thread>

#include "cmd/kelvatrix-local/environment/environment.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "encoding/encoding.h"
#include "encoding/json.h"
#include "fmt/errorf.h"
#include "fmt/sprintf.h"
#include "language/format_error.h"
#include "log/log.h"
#include "model/config/store.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "model/errors/panic.h"
#include "osutils/uuid.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

const Error ErrReceivedExitNotificationWithoutShutdownRequest =
    NewError("received an \"exit\" notification without a preceding \"shutdown\" request");
const Error ErrUnexpectedRequestAfterShutdown = NewError("unexpected request after shutdown");
const Error ErrEncounteredNotFilteredFile = NewError("encountered not filtered file");

namespace {

// The user is asked to look at the logs and to tell the makers.
constexpr std::string_view kFatalErrorMessage =
    "A fatal error happened in the Kelvatrix language server. Please look at the Kelvatrix log for details and "
    "report the problem to the Kelvatrix team through the support channel of your installation. Thank you for your "
    "help!";

// Replaces the value of every member whose key's last dotted part names a token or a
// password, at any depth.
void MaskSecrets(reflect::Any& value, int depth) {
  // Bounds the recursion on deeply nested values.
  if (depth > encoding::kJSONMaxDepth) return;
  if (auto* object = value.As<encoding::JSONObject>()) {
    encoding::JSONObject copy = *object;
    for (auto& [key, member] : *copy) {
      // The whole value is replaced even if it is an object or a list, so nothing below a
      // sensitive key is visited.
      if (model::config::IsSensitiveKey(key)) {
        member = std::string(model::config::kRedacted);
      } else {
        MaskSecrets(member, depth + 1);
      }
    }
    value = reflect::Any(std::move(copy));
  } else if (auto* array = value.As<encoding::JSONArray>()) {
    encoding::JSONArray copy = *array;
    // List elements have no key of their own; they are searched for objects that have one.
    for (auto& element : *copy) MaskSecrets(element, depth + 1);
    value = reflect::Any(std::move(copy));
  }
}

}  // namespace

Server::Server(const cmd::LanguageServerOptions& options)
    : cachePath(options.CachePath),
      featureFlags(options.FeatureFlags),
      kelvatrixSharePath(options.SharePath),
      telemetryClient(options.TelemetryClient),
      telemetryKelvatrixEnvironment(options.TelemetryEnvironment
                                        ? options.TelemetryEnvironment
                                        : std::make_shared<api::model::TelemetryKelvatrixEnvironmentV5>()),
      telemetryEventRoot(options.TelemetryEventRoot ? options.TelemetryEventRoot
                                                    : std::make_shared<api::model::TelemetryEvent>()),
      analyzeEngine(options.Engine),
      debugMode(options.Debug),
      diagnostics(newDiagnostics()),
      stream(options.Stream) {
  log::Info("Initializing language server");
  task::Context parent = options.Context ? options.Context : task::Background();
  task::ContextWithCancel server = task::WithCancel(parent);
  ctx = server.Ctx;
  ctxCancel = server.Cancel;
  // A sibling of the session's context and not its child: an "exit" notification cancels the
  // session while background tasks run on until `Wait` or the destructor cancels them too.
  // Cancelling the parent ends both.
  task::ContextWithCancel background = task::WithCancel(parent);
  backgroundTaskContext = background.Ctx;
  backgroundTaskContextCancel = background.Cancel;
  {
    // The same mutex guards the environment when reports are sent.
    std::lock_guard lock(environmentMutex);
    environment::LogKelvatrixVersionAndEnvironmentInformation(*telemetryKelvatrixEnvironment, true);
  }
  // Comes last because the connection gets this object as its handler, so whatever `Handle` reads
  // must be set up before.
  connection = std::make_unique<jsonrpc::Connection>(ctx, stream, this);
}

Server::~Server() {
  ctxCancel();
  backgroundTaskContextCancel();
  connection.reset();
  backgroundTasks.Wait();
}

cmd::NewServerResult NewServer(const cmd::LanguageServerOptions& options) {
  if (!options.Stream) return {nullptr, NewInternalError(ErrUnexpectedNil, std::string("language server stream"))};
  if (!options.Engine) return {nullptr, NewInternalError(ErrUnexpectedNil, std::string("language server engine"))};
  return {std::make_shared<Server>(options), nullptr};
}

// Blocks until the connection has ended. Background tasks do not notice that end by themselves, so
// they are cancelled first and awaited afterwards.
void Server::Wait() {
  connection->Wait();
  backgroundTaskContextCancel();
  backgroundTasks.Wait();
}

Error Server::Close() {
  if (telemetryClient) {
    if (Error err = telemetryClient->Close()) return NewInternalError(err);
  }
  Error err = connection->Close();
  // A frame that could not be read ended the session: the command fails with it.
  if (Error ended = connection->Err(); ended && ContainsError(ended, jsonrpc::ErrParse)) {
    std::string line = ended->Text();
    // Puts the message on one line: "a\nb" becomes "a: b". The inserted text has no line break, so
    // the loop comes to an end.
    for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) line.replace(at, 1, ": ");
    return NewError(line);
  }
  // Cancellation and the end of the input are the normal ways for a session to stop and count as
  // success.
  if (!err || ContainsError(err, task::ErrCanceled) || ContainsError(err, encoding::ErrEndOfInput)) return nullptr;
  return NewInternalError(err);
}

// Handles one message and settles its errors. A cancelled request is answered as such without a
// report; an error with a JSON-RPC code goes back to the client; any other is logged, shown to the
// user and then cleared. A panic is caught here, so it ends the message and not the process.
jsonrpc::HandlerResult Server::Handle(const task::Context& handleCtx, const jsonrpc::Request& request) {
  // Messages are handled one after the other, so state such as `hasSeenShutdown` needs no lock of
  // its own between handlers.
  std::lock_guard handling(handleRequestMutex);
  // Held shared for the whole message, so the settings cannot change midway. A handler must not
  // wait for work that needs this mutex exclusively, or both would block.
  std::shared_lock settings(configurationMutex);
  requestContext = handleCtx;
  Answer answer;
  Error crash = RecoverPanics([&]() -> Error {
    if (!request.IsNotification()) {
      answer = handleRequest(handleCtx, request);
      // Cancelled by the client or by the session's end: no failure to report or show.
      if (answer.Err && handleCtx.IsDone()) {
        log::Infof("Request(%s, %q) was cancelled: %s", request.Id->Plain(), request.Method, answer.Err->Text());
        answer = {"", jsonrpc::ErrRequestCancelled};
        // Leaves the recovered function early, which skips the report and the message to the user
        // below.
        return nullptr;
      }
      // An editor asking for a method this server does not offer is no failure to report.
      if (answer.Err && jsonrpc::CodeOf(answer.Err) != jsonrpc::CodeOf(jsonrpc::ErrMethodNotFound)) {
        sendReportError("languageserver-error-listen-call", answer.Err);
      }
    } else {
      answer.Err = handleNotification(handleCtx, request);
      if (answer.Err) sendReportError("languageserver-error-listen-notification", answer.Err);
    }
    // Code 0 marks an error without a JSON-RPC code; the others are left in the answer for the
    // client.
    if (!answer.Err || jsonrpc::CodeOf(answer.Err) != 0) return nullptr;
    language::FormatErrorResult formatted = language::FormatError(nullptr, answer.Err, log::HideSensitiveInformation);
    if (formatted.Err) sendReportError("languageserver-error-format", answer.Err);
    log::Errorf("Failed to handle request %q: %s", request.Method, formatted.Text);
    if (Error shown = showMessage(lsp::MessageType::Error, formatted.Text)) {
      sendReportError("languageserver-error-show-message", shown);
    }
    // The user has been shown the error, so it is not returned as well.
    answer.Err = nullptr;
    return nullptr;
  });
  if (crash) {
    // Keeps an error that was already in the answer when the panic struck, beside the panic
    // itself.
    answer.Err = JoinErrors({crash, answer.Err});
    sendReportError(request.IsNotification() ? "languageserver-error-listen-notification"
                                             : "languageserver-error-listen-call",
                    crash);
    (void)showMessage(lsp::MessageType::Error, std::string(kFatalErrorMessage));
  }
  if (!request.IsNotification()) log::Infof("Responding to request(%s, %q)", request.Id->Plain(), request.Method);
  return answer;
}

// Gives JSON text for logs and errors with its secrets replaced. Text that cannot be parsed or
// written again yields a fixed word rather than the raw input, which might hold a secret.
std::string Server::maskedText(const std::string& json) const {
  if (json.empty()) return json;
  reflect::Any value;
  if (encoding::JSONUnmarshal(json, &value)) return "(unreadable)";
  MaskSecrets(value, 0);
  encoding::EncodeResult r = encoding::JSONMarshal(value);
  return r.err ? "(unreadable)" : r.bytes;
}

Answer Server::handleRequest(const task::Context&, const jsonrpc::Request& request) {
  log::Infof("Handling request(%s, %q)", request.Id->Plain(), request.Method);
  // The level is asked first because masking parses and rewrites all parameters, a cost to avoid
  // when the line is not logged.
  if (log::IsLevelDebug()) {
    log::Debugf("Handling request(%s, %q, %#v)", request.Id->Plain(), request.Method, maskedText(request.Params));
  }
  // Applies to every method, so a second "shutdown" is refused too.
  if (hasSeenShutdown) {
    return {"", JoinErrors({jsonrpc::ErrInvalidRequest,
                            fmt::Errorf("%w: %s", ErrUnexpectedRequestAfterShutdown, request.Method)})};
  }
  const std::string& method = request.Method;
  if (method == "initialize") return handleRequestInitialize(request);
  if (method == "shutdown") {
    // Sets the flag and nothing else; the session goes on until "exit" arrives.
    hasSeenShutdown = true;
    return {"null", nullptr};
  }
  // Results are JSON text, hence the quotes inside the string.
  if (method == "kelvatrix/ping") return {"\"pong\"", nullptr};
  if (method == "kelvatrix/unit-test") return handleRequestKelvatrixUnitTest(request);
  if (method == "kelvatrix/unit-test-skeleton") return handleRequestKelvatrixUnitTestSkeleton(request);
  if (method == "textDocument/codeLens") return handleRequestTextDocumentCodeLens(request);
  if (method == "workspace/executeCommand") return handleRequestWorkspaceExecuteCommand(request);
  // The client learns that the method is not served rather than taking null for an answer.
  return {"", jsonrpc::ErrMethodNotFound};
}

Error Server::handleNotification(const task::Context&, const jsonrpc::Request& request) {
  const std::string& method = request.Method;
  log::Infof("Handling notification(%s)", method);
  // Only "exit" still counts after a shutdown. Others are dropped without an error, which would
  // otherwise be shown to the user.
  if (hasSeenShutdown && method != "exit") {
    log::Infof("Notification %q received after shutdown", method);
    return nullptr;
  }
  // Decodes the parameters into the given record. On failure the log line and the returned error
  // both carry the masked parameters, since the error is reported and shown further up.
  auto decode = [&](auto* params) -> Error {
    Error err = decodeParameters(request.Params, params);
    if (!err) return nullptr;
    std::string raw = maskedText(request.Params);
    log::Errorf("Failed to unmarshal parameters for %s(%s): %s", method, raw, err->Text());
    return NewInternalError(err, method + "(" + raw + ")");
  };
  if (method == "exit") {
    if (!hasSeenShutdown) {
      log::Error(ErrReceivedExitNotificationWithoutShutdownRequest);
      // The session ends in the same way with or without a shutdown; the flag keeps the difference
      // for later.
      exitedWithoutShutdown = true;
    }
    ctxCancel();
    return nullptr;
  }
  if (method == "textDocument/didOpen") {
    lsp::DidOpenTextDocumentParams params;
    if (Error err = decode(&params)) return err;
    return recordFileExtension(params.TextDocument.Uri);
  }
  if (method == "textDocument/didSave") {
    lsp::DidSaveTextDocumentParams params;
    if (Error err = decode(&params)) return err;
    return handleNotificationSave(params.TextDocument.Uri);
  }
  if (method == "textDocument/didClose") {
    lsp::DidCloseTextDocumentParams params;
    if (Error err = decode(&params)) return err;
    // The map has its own mutex beside the handler lock. Erasing a document that is not in it does
    // nothing.
    std::lock_guard lock(existingTestsMutex);
    existingTests.erase(params.TextDocument.Uri);
    return nullptr;
  }
  if (method == "kelvatrix/filesClosed") {
    NotificationMethodKelvatrixFilesClosedParameters params;
    if (Error err = decode(&params)) return err;
    return handleNotificationKelvatrixFilesClosed(params);
  }
  if (method == "workspace/didChangeConfiguration") {
    // The decoded values are not used: the notification counts as a signal, and the settings are
    // then pulled from the client.
    lsp::DidChangeConfigurationParams params;
    if (Error err = decode(&params)) return err;
    // Counted before the thread starts; if the thread counted itself, a `Wait` in between could
    // see no task and return too early.
    backgroundTasks.Add(1);
    // A separate thread lets this handler return and give up the handler lock and its shared hold
    // on the settings while the pull goes on. The thread uses this object, which is why `Wait` has
    // to await it.
    std::thread([this] {
      handleErrorFromCall([this] { return pullConfigurationFromClient(); }, "language-server-error-pull-configuration");
      backgroundTasks.Done();
    }).detach();
    return nullptr;
  }
  if (method == "workspace/didChangeWorkspaceFolders") {
    lsp::DidChangeWorkspaceFoldersParams params;
    if (Error err = decode(&params)) return err;
    return handleNotificationWorkspaceFolders(params);
  }
  // An unknown notification is logged but is no error, so the user gets no message about it.
  log::Errorf("Unsupported notification %q", method);
  return nullptr;
}

// `type` must describe the object that `data` points to, as logging and encoding both read the
// bytes through it.
Error Server::notify(const std::string& method, const reflect::Type* type, const void* data) {
  if (debugMode) {
    log::Infof("Sending notification(%s)", method);
  } else {
    fmt::Arg args[] = {fmt::detail::MakeArg(method), fmt::Arg{type, data}};
    log::Info(fmt::SprintfArgs("Sending notification(method: %s, data: %#v)", args));
  }
  encoding::EncodeResult params = encoding::JSONMarshal(type, data);
  if (params.err) return params.err;
  return connection->Notify(ctx, method, params.bytes);
}

// Sends a request to the client, with or without waiting for the answer. The answer is decoded
// when both a response type and a target are given, which makes sense for awaited calls.
Error Server::request(const std::string& method, const reflect::Type* type, const void* data, bool await,
                      const reflect::Type* responseType, void* response) {
  log::Infof("Sending request(%s)", method);
  std::optional<std::string> params;
  // Without a type the parameters stay absent, which is not the same as sending null.
  if (type != nullptr) {
    encoding::EncodeResult r = encoding::JSONMarshal(type, data);
    if (r.err) return r.err;
    params = std::move(r.bytes);
  }
  task::Context callCtx = ctx;
  // Does nothing unless a time limit is set below, so it can be called in either case.
  task::CancelFunc cancel = [] {};
  if (await) {
    // A client that never answers must not hold the caller for ever.
    task::ContextWithCancel limited = task::WithTimeout(ctx, configurationPullTimeout);
    callCtx = limited.Ctx;
    cancel = limited.Cancel;
  }
  jsonrpc::CallResult answer = connection->Call(callCtx, method, params, await);
  // Gives up the time limit as soon as the call is back, before any of the returns below.
  cancel();
  if (answer.Err) {
    if (await && ContainsError(answer.Err, task::ErrDeadlineExceeded)) {
      auto seconds = std::chrono::duration_cast<std::chrono::seconds>(configurationPullTimeout).count();
      // Names the method and the limit in seconds, and wraps the cause so that callers can still
      // look for the deadline error.
      return fmt::Errorf("no answer to %s within %d s: %w", method, Int(seconds), answer.Err);
    }
    return answer.Err;
  }
  if (responseType != nullptr && response != nullptr) return encoding::JSONUnmarshal(answer.Result, responseType, response);
  return nullptr;
}

Error Server::showMessage(lsp::MessageType type, const std::string& message) {
  return notify("window/showMessage", lsp::ShowMessageParams{type, message});
}

// Creates a progress token at the client, sends the "begin" message and returns a function that
// sends the matching "end". The caller has to call that function, or the progress stays open; if
// an error comes back, there is no function to call.
Server::ProgressResult Server::sendProgressNotifications(const std::string& title) {
  osutils::UUIDResult token = osutils::NewRandomUUID();
  if (token.Err) return {nullptr, token.Err};
  lsp::WorkDoneProgressCreateParams create{token.UUID};
  if (Error err = request("window/workDoneProgress/create", reflect::TypeOf<lsp::WorkDoneProgressCreateParams>(),
                          &create, false)) {
    return {nullptr, err};
  }
  if (Error err = notify("$/progress", lsp::ProgressParams{token.UUID, lsp::WorkDoneProgressBegin{"begin", title}})) {
    return {nullptr, err};
  }
  // Captured by value below, because the function is called after this frame is gone. It also
  // holds a plain `this` and must not outlive the server.
  std::string id = token.UUID;
  return {[this, id] { return notify("$/progress", lsp::ProgressParams{id, lsp::WorkDoneProgressEnd{"end"}}); },
          nullptr};
}

Error Server::showTestFiles(const std::vector<std::shared_ptr<model::UnitTestFile>>& files) {
  // The file contents are taken out first, so the client gets paths and tests and reads the files
  // itself.
  TestGenerationResponse response{removeDataFromUnitTestFiles(files)};
  return request("kelvatrix/showTests", reflect::TypeOf<TestGenerationResponse>(), &response, false);
}

Error Server::refreshFiles(const std::string& workspacePath) {
  RequestMethodKelvatrixRefreshFilesParameters params{lsp::WorkspaceFolder{lsp::URIFromFilePath(workspacePath), ""}};
  return request("kelvatrix/refresh-files", reflect::TypeOf<RequestMethodKelvatrixRefreshFilesParameters>(), &params,
                 false);
}

// For work without a caller to return to, such as the configuration thread: an error and a panic
// alike are logged and reported under the given id. An uncaught exception in a thread would end
// the process.
void Server::handleErrorFromCall(const std::function<Error()>& operation, const std::string& reportUID) {
  Error err = RecoverPanics([&] { return operation(); });
  if (!err) return;
  log::Error(err);
  sendReportError(reportUID, err);
}

void Server::sendEvent(const api::model::TelemetryEvent& event) {
  telemetry::SendEvent(telemetryClient.get(), event, true);
}

void Server::sendReportError(const std::string& reportUID, const Error& err) {
  // Reports can come from the message handler and from background threads, so the shared
  // environment is read under its mutex.
  std::lock_guard lock(environmentMutex);
  telemetry::SendReportError(telemetryClient.get(), telemetryKelvatrixEnvironment.get(), reportUID, err);
}

// Works like `sendReportError`, but for the problems of a result. The result is passed by pointer
// to the caller's object, which stays with the caller.
void Server::sendReportProblems(const std::string& reportUID, const model::Result* result) {
  std::lock_guard lock(environmentMutex);
  telemetry::SendReportProblems(telemetryClient.get(), telemetryKelvatrixEnvironment.get(), reportUID, result);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
