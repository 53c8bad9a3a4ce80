#pragma once
// `Server`: the language server for one editor. It handles one incoming message at a
// time (requests and notifications of the protocol and the program's own
// "kelvatrix/" methods), runs test generation through the driver with the client's
// settings, and reports to the editor through notifications and requests.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/language_server_seam.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "cmd/kelvatrix-local/language-server/diagnostic.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/connection.h"
#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"
#include "cmd/kelvatrix-local/language-server/records.h"
#include "encoding/json.h"
#include "model/config/store.h"
#include "model/existing_test.h"
#include "model/workspace.h"
#include "task/wait_group.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

namespace api = service_api::cmd::kelvatrix_api;

/// "received an "exit" notification without a preceding "shutdown" request"
extern const Error ErrReceivedExitNotificationWithoutShutdownRequest;
/// "unexpected request after shutdown"
extern const Error ErrUnexpectedRequestAfterShutdown;
/// "encountered not filtered file"
extern const Error ErrEncounteredNotFilteredFile;

/// How often the environment record is sent while a client is connected.
inline constexpr std::chrono::hours TelemetrySendEnvironmentRepeatTimeDefault{1};
/// How long the settings pull waits for the client's answer.
inline constexpr std::chrono::seconds ConfigurationPullTimeoutDefault{60};

/// Decodes the parameters of a message into T; none read as null.
template <class T>
Error decodeParameters(const std::string& raw, T* out) {
  return encoding::JSONUnmarshal(raw.empty() ? std::string_view("null") : std::string_view(raw), out);
}

/// The answer of a handler: a value as JSON text (empty: null) or an error.
using Answer = jsonrpc::HandlerResult;

/// What a test handler of the generation step is given.
struct GeneratedTests {
  language::AdapterRef Adapter;
  std::shared_ptr<generate::Generator> Generator;
  generate::FilesWithSymbols Files;
  generate::TestMaps Maps;
};
using TestHandler = std::function<Answer(const GeneratedTests&)>;

/// One running review: the tests still under review and the review file as last made.
struct testReview {
  std::shared_ptr<model::AnalyzeContext> AnalyzeContext;
  language::AdapterRef Adapter;
  generate::AnalyzeTests Tests;
  std::shared_ptr<model::UnitTestFile> ReviewFile;
  std::shared_ptr<model::Workspace> Workspace;
};

struct ParsedURIResult {
  lsp::DocumentURI Uri;
  Error Err;
};
/// File and review URIs percent-decoded, a review's drive letter upper-cased; other
/// URIs unchanged.
ParsedURIResult parseDocumentURI(const lsp::DocumentURI& uri);

class Server final : public cmd::LanguageServer, public jsonrpc::Handler {
 public:
  explicit Server(const cmd::LanguageServerOptions& options);
  ~Server() override;

  /// Blocks until the connection has ended, then stops the background tasks.
  void Wait() override;
  /// Closes the telemetry client, then the connection.
  Error Close() override;
  Error ExitError() const override {
    return exitedWithoutShutdown ? ErrReceivedExitNotificationWithoutShutdownRequest : nullptr;
  }

  /// Handles one incoming message under the message lock; a crash becomes the
  /// message's error and the next message is served.
  jsonrpc::HandlerResult Handle(const task::Context& ctx, const jsonrpc::Request& request) override;

  /// How long the settings pull waits; tests shorten it before they trigger one.
  std::chrono::nanoseconds configurationPullTimeout = ConfigurationPullTimeoutDefault;

  // The outgoing primitives.
  Error notify(const std::string& method, const reflect::Type* type, const void* data);
  template <class T>
  Error notify(const std::string& method, const T& data) {
    return notify(method, reflect::TypeOf<T>(), &data);
  }
  /// Sends a request; awaited, decodes the answer's result into `response`.
  Error request(const std::string& method, const reflect::Type* type, const void* data, bool await,
                const reflect::Type* responseType = nullptr, void* response = nullptr);
  Error showMessage(lsp::MessageType type, const std::string& message);
  struct ProgressResult {
    std::function<Error()> sendEndProgress;
    Error Err;
  };
  ProgressResult sendProgressNotifications(const std::string& title);
  Error publishDiagnostics();
  Error showTestFiles(const std::vector<std::shared_ptr<model::UnitTestFile>>& files);
  Error refreshFiles(const std::string& workspacePath);
  model::Workspace workspaceFromFilePath(const std::string& filePath);
  /// An error when the editor named workspaces and none of them holds the file: tests
  /// are written only inside the editor's workspaces.
  Error refuseOutsideWorkspaces(const std::string& filePath);
  void handleErrorFromCall(const std::function<Error()>& operation, const std::string& reportUID);

 private:
  Answer handleRequest(const task::Context& ctx, const jsonrpc::Request& request);
  Error handleNotification(const task::Context& ctx, const jsonrpc::Request& request);

  // Initialization, settings, workspaces and documents.
  Answer handleRequestInitialize(const jsonrpc::Request& request);
  Error setConfiguration(const reflect::Any& settings);
  Error pullConfigurationFromClient();
  struct PathResult {
    std::string Path;
    Error Err;
  };
  PathResult pathFromWorkspaceFolder(const lsp::URI& uri, const std::string& name);
  Error handleNotificationWorkspaceFolders(const lsp::DidChangeWorkspaceFoldersParams& params);
  Error recordFileExtension(const lsp::DocumentURI& uri);
  Error handleNotificationKelvatrixFilesClosed(const NotificationMethodKelvatrixFilesClosedParameters& params);
  void startEnvironmentTask();

  // Test generation.
  Answer handleRequestKelvatrixUnitTest(const jsonrpc::Request& request);
  Answer handleRequestKelvatrixUnitTestSkeleton(const jsonrpc::Request& request);
  Error handleNotificationSave(const lsp::DocumentURI& uri);
  Answer generateUnitTests(const std::string& filePath, const std::shared_ptr<model::ast::location::Range>& range,
                           const std::string& languageName, bool showErrorMessages, const std::string& reportUID,
                           const TestHandler& handler);
  struct CheckResult {
    bool answered = false;
    Answer answer;
  };
  CheckResult checkGeneratedUnitTests(const GeneratedTests& run, bool templateFallback);
  Answer appendTestSkeleton(generate::Generator& generator, const std::map<std::string, generate::AnalyzeTests>& perFile);
  model::notification::Callback analyzeNotificationCallback(const std::vector<model::FilterArgument>& filterArguments);
  struct ShownResult {
    bool shown = false;
    Error Err;
  };
  ShownResult showNotificationsForGenerationErrors(std::size_t accessibleSymbols, std::size_t tests,
                                                   const std::vector<std::shared_ptr<model::AnalyzeProblem>>& problems,
                                                   bool hasRange);
  void updateDiagnostics(const model::Workspace& workspace, language::Adapter* adapter, const std::string& filePath,
                         const model::Result& result);

  // Reviews, code lenses, commands and tests of a language model.
  Answer reviewHandler(const GeneratedTests& run, const model::Workspace& workspace);
  Answer handleRequestTextDocumentCodeLens(const jsonrpc::Request& request);
  struct LensesResult {
    std::vector<lsp::CodeLens> Lenses;
    Error Err;
  };
  LensesResult handleRequestTextDocumentCodeLensKelvatrixTestReview(const lsp::DocumentURI& uri);
  LensesResult handleRequestTextDocumentCodeLensKelvatrix(const lsp::DocumentURI& uri);
  LensesResult codeLensesForFile(const model::AnalyzeFileWithSymbols& file, const lsp::DocumentURI& uri);
  Answer handleRequestWorkspaceExecuteCommand(const jsonrpc::Request& request);
  Error handleCommandKelvatrixTestReviewAcceptTest(const std::string& command,
                                                   const std::vector<encoding::RawMessage>& arguments);
  Error handleCommandKelvatrixDuplicateTest(const std::string& command,
                                            const std::vector<encoding::RawMessage>& arguments);
  Error appendUnitTestToExistingTestFile(const model::AnalyzeContext& context, language::Adapter& adapter,
                                         const std::shared_ptr<model::AnalyzeTest>& test);
  Answer handleTestGenerationWithLLM(const std::string& languageName, const std::string& filePath,
                                     const std::shared_ptr<model::ast::location::Range>& range);

  // Settings as the handlers read them (absent before the first initialize).
  model::config::LayerRef configurationLayer() const { return configuration; }
  bool settingBool(const std::string& key) const;
  std::string settingString(const std::string& key) const;

  void sendEvent(const api::model::TelemetryEvent& event);
  void sendReportError(const std::string& reportUID, const Error& err);
  void sendReportProblems(const std::string& reportUID, const model::Result* result);
  std::string maskedText(const std::string& json) const;

  std::string cachePath;
  model::FeatureFlags featureFlags;
  std::string kelvatrixSharePath;
  std::shared_ptr<api::client::Interface> telemetryClient;
  std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> telemetryKelvatrixEnvironment;
  std::shared_ptr<api::model::TelemetryEvent> telemetryEventRoot;
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;
  std::map<std::string, model::Workspace> workspaces;
  model::config::LayerRef configuration;
  mutable std::shared_mutex configurationMutex;
  task::Context ctx;
  task::CancelFunc ctxCancel;
  /// The context of the message being handled (under the message lock): ended when
  /// the client asks to shut down or goes away.
  task::Context requestContext;
  bool debugMode = false;
  language_server::diagnostics diagnostics;
  bool hasSeenShutdown = false;
  // Set by the first initialize that succeeded; a later one is refused.
  bool initialized = false;
  std::atomic<bool> exitedWithoutShutdown{false};
  std::chrono::nanoseconds telemetrySendEnvironmentRepeatTime = TelemetrySendEnvironmentRepeatTimeDefault;
  std::map<lsp::DocumentURI, testReview> testReviews;
  std::map<lsp::DocumentURI, std::vector<std::shared_ptr<model::ExistingTest>>> existingTests;
  std::mutex existingTestsMutex;
  std::shared_ptr<cmd::ServerStream> stream;
  std::unique_ptr<jsonrpc::Connection> connection;
  std::mutex handleRequestMutex;
  task::WaitGroup backgroundTasks;
  task::Context backgroundTaskContext;
  task::CancelFunc backgroundTaskContextCancel;
  // The environment record is shared with the environment task; it sends a copy.
  std::mutex environmentMutex;
  bool environmentTaskStarted = false;
};

/// Builds and connects the server; messages may arrive at once.
cmd::NewServerResult NewServer(const cmd::LanguageServerOptions& options);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
