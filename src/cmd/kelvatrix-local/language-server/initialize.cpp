// Initialization, the client settings, the workspaces, the document notifications and
// the publishing of diagnostics.

#include <algorithm>
#include <filesystem>

#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "cmd/kelvatrix-local/language-server/server.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"
#include "cmd/version.h"
#include "encoding/json.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/config/layer_builder.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/joined_error.h"
#include "osutils/extract_file_extension_from_url.h"
#include "osutils/files.h"
#include "task/recurring.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {

// Each step runs only if the one before it passed. Parameters that do not decode and settings that
// are refused return before the client is recorded, so neither check at the top is tripped and the
// client may send initialize again.
Answer Server::handleRequestInitialize(const jsonrpc::Request& request) {
  {
    // The environment is shared with the recurring task and recordFileExtension, so it is read and
    // written under this mutex. The lock is dropped before the parameters are decoded and taken
    // again to store the client.
    std::lock_guard lock(environmentMutex);
    if (initialized || !telemetryKelvatrixEnvironment->Client.Name.empty()) {
      return {"", JoinErrors({jsonrpc::ErrInvalidRequest,
                              NewError("Server is already connected to a client and does not support serving "
                                       "multiple clients")})};
    }
  }
  lsp::InitializeParams params;
  if (Error err = decodeParameters(request.Params, &params)) {
    log::Errorf("Could not unmarshal initialization parameters: %s", err->Text());
    return {"", JoinErrors({jsonrpc::ErrInvalidParams, err})};
  }
  if (Error err = setConfiguration(params.XInitializeParams.InitializationOptions)) return {"", err};
  {
    std::lock_guard lock(environmentMutex);
    const auto& info = params.XInitializeParams.ClientInfo;
    telemetryKelvatrixEnvironment->Client.Name = info ? info->Name : "";
    telemetryKelvatrixEnvironment->Client.Version = info ? info->Version : "";
  }
  // Comes after the client's name and version are stored, so that the first copy the task takes
  // already holds them.
  startEnvironmentTask();

  // An accepted initialize starts from an empty map, so folders of an earlier attempt that failed
  // halfway do not stay behind.
  workspaces.clear();
  for (const lsp::WorkspaceFolder& folder : params.WorkspaceFoldersInitializeParams.WorkspaceFolders) {
    PathResult path = pathFromWorkspaceFolder(folder.Uri, folder.Name);
    if (path.Err) {
      return {"", JoinErrors({jsonrpc::ErrUnknown, NewError("Could not parse URI: " + std::string(folder.Uri)),
                              path.Err})};
    }
    // An empty path without an error marks a folder with an unsupported scheme. It is left out,
    // and the session still starts with the others.
    if (!path.Path.empty()) workspaces[path.Path] = model::NewWorkspaceForDataPath(cachePath, path.Path);
  }

  lsp::InitializeResult result;
  result.Capabilities.TextDocumentSync = lsp::TextDocumentSyncOptions{.OpenClose = true, .Save = lsp::SaveOptions{true}};
  result.Capabilities.CodeLensProvider = lsp::CodeLensOptions{};
  result.Capabilities.ExecuteCommandProvider =
      lsp::ExecuteCommandOptions{{"kelvatrix.test.duplicate", "kelvatrix.testReview.acceptTest"}};
  result.ServerInfo = lsp::PServerInfoMsg_initialize{"kelvatrix-language-server", std::string(kelvatrix::cmd::Version())};
  encoding::EncodeResult written = encoding::JSONMarshal(result);
  // Set last, and only once the answer could be encoded: from here on a further initialize is
  // refused.
  if (!written.err) initialized = true;
  return {written.bytes, written.err};
}

// The environment is copied under the lock and sent after it is released, so a slow send does not
// hold up initialize or recordFileExtension, which take the same mutex.
void Server::startEnvironmentTask() {
  // A second accepted initialize keeps the one task.
  if (environmentTaskStarted) return;
  environmentTaskStarted = true;
  // The callback captures this and reads members on each run, so the server has to outlive the
  // tasks in backgroundTasks.
  task::BackgroundRecurring(backgroundTaskContext, backgroundTasks, telemetrySendEnvironmentRepeatTime, [this] {
    api::model::TelemetryKelvatrixEnvironmentV5 copy;
    {
      std::lock_guard lock(environmentMutex);
      copy = *telemetryKelvatrixEnvironment;
    }
    telemetry::SendEnvironment(telemetryClient.get(), &copy);
  });
}

// Replaces the whole configuration with a layer built from the client's JSON object. The member is
// assigned last, so settings that are refused leave the previous configuration in force.
Error Server::setConfiguration(const reflect::Any& settings) {
  if (settings.IsNil()) return NewError("missing configuration");
  const auto* object = settings.As<encoding::JSONObject>();
  // The value may be of another type, or a JSONObject that holds nothing. Both are refused here
  // because the double dereference below needs an object.
  if (object == nullptr || !*object) return NewError("unknown configuration format");
  model::config::LayerResult layer = model::config::FromMap(model::config::AllSettings(), **object);
  if (layer.err) return layer.err;
  layer.layer->SetImmutable();
  configuration = layer.layer;
  return nullptr;
}

// Asks the client for its settings and waits for the answer. The lock is held for the whole round
// trip, so a second pull starts after the first has stored its result or failed.
Error Server::pullConfigurationFromClient() {
  std::unique_lock lock(configurationMutex);
  lsp::ConfigurationParams params{{lsp::ConfigurationItem{.Section = "kelvatrix"}}};
  encoding::JSONArray answer;
  if (Error err = request("workspace/configuration", reflect::TypeOf<lsp::ConfigurationParams>(), &params, true,
                          reflect::TypeOf<encoding::JSONArray>(), &answer)) {
    return err;
  }
  // One item was asked for, so one object must come back. A null answer counts as 0, and a single
  // value that is no object fails too, with 1 in the message.
  std::size_t count = answer ? answer->size() : 0;
  if (count != 1 || (*answer)[0].As<encoding::JSONObject>() == nullptr) {
    return NewError(fmt::Sprintf("expected a single configuration object, got %d", Int(count)));
  }
  // The settings are encoded again only when debug output is on, and pass through maskedText
  // before they reach the log.
  if (log::IsLevelDebug()) {
    encoding::EncodeResult shown = encoding::JSONMarshal((*answer)[0]);
    log::Debugf("Pulled configuration: %s", maskedText(shown.bytes));
  }
  return setConfiguration((*answer)[0]);
}

// Has three outcomes: a path, an error, or neither when the scheme is not file. Callers must check
// the error first and then skip an empty path.
Server::PathResult Server::pathFromWorkspaceFolder(const lsp::URI& uri, const std::string& name) {
  if (!uri.starts_with("file://")) {
    log::Errorf("Unacceptable workspace: %s (%s): Scheme not supported", name, std::string(uri));
    return {};
  }
  lsp::FilePathResult path = uri.FilePath();
  if (path.Err) return {"", NewInternalError(path.Err, std::string(uri))};
  // The closing slash keeps prefix matches on directory borders: "/w/a/" does not match
  // "/w/ab/x.go", while "/w/a" would.
  if (!path.Path.ends_with("/")) path.Path += "/";
  log::Infof("Acceptable workspace: %s (%s)", name, path.Path);
  return {path.Path, nullptr};
}

// Additions are applied before removals, so a folder named in both lists ends up removed. An error
// returns at once and keeps the changes made up to then.
Error Server::handleNotificationWorkspaceFolders(const lsp::DidChangeWorkspaceFoldersParams& params) {
  for (const lsp::WorkspaceFolder& folder : params.Event.Added) {
    PathResult path = pathFromWorkspaceFolder(folder.Uri, folder.Name);
    if (path.Err) return path.Err;
    // A folder that is already known keeps its existing workspace instead of getting a new one.
    if (path.Path.empty() || workspaces.contains(path.Path)) continue;
    workspaces[path.Path] = model::NewWorkspaceForDataPath(cachePath, path.Path);
    log::Infof("Added workspace: %s", path.Path);
  }
  for (const lsp::WorkspaceFolder& folder : params.Event.Removed) {
    PathResult path = pathFromWorkspaceFolder(folder.Uri, folder.Name);
    if (path.Err) return path.Err;
    if (path.Path.empty()) continue;
    // Removing a folder that was never added is logged and does not fail the notification.
    if (workspaces.erase(path.Path) > 0) {
      log::Infof("Removed workspace: %s", path.Path);
    } else {
      log::Errorf("Cannot remove workspace: %s", path.Path);
    }
  }
  return nullptr;
}

model::Workspace Server::workspaceFromFilePath(const std::string& filePath) {
  // Nested workspaces: the deepest one that holds the file.
  const model::Workspace* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [path, workspace] : workspaces) {
    // For "/w/sub/a.go" both "/w/" (3) and "/w/sub/" (7) match, and the longer one wins.
    if (filePath.starts_with(path) && path.size() >= bestLength) {
      best = &workspace;
      bestLength = path.size();
    }
  }
  if (best != nullptr) return *best;
  // Without a matching workspace the file's own directory serves as one: "/tmp/x.go" gives
  // "/tmp/". It is not added to the map.
  std::string directory = osutils::ParentDirectory(filePath);
  if (!directory.ends_with("/")) directory += "/";
  return model::NewWorkspaceForDataPath(cachePath, directory);
}

// Returns null when the file may be written. With no workspaces open there is nothing to compare
// against, so every path passes.
Error Server::refuseOutsideWorkspaces(const std::string& filePath) {
  if (workspaces.empty()) return nullptr;
  // Resolves dot segments in the text alone, so the file need not exist yet: "/w/../etc/a" becomes
  // "/etc/a" and no longer counts as below "/w".
  const std::string clean = std::filesystem::path(filePath).lexically_normal().string();
  for (const auto& [path, workspace] : workspaces) {
    std::string directory = std::filesystem::path(path).lexically_normal().string();
    // Normalising keeps a closing slash, which is cut before the comparison. The size check leaves
    // the root "/" from becoming empty.
    if (directory.size() > 1 && directory.ends_with("/")) directory.pop_back();
    if (osutils::IsBelow(clean, directory)) return nullptr;
  }
  // An error answer, not a message beside a null one: the editor asked for a write.
  return JoinErrors({jsonrpc::ErrInvalidParams,
                     NewError(fmt::Sprintf("%s lies outside the editor's workspaces: no tests are written for it",
                                           filePath))});
}

// Counts files by extension in the session details that the environment task sends. A URI without
// an extension is not counted.
Error Server::recordFileExtension(const lsp::DocumentURI& uri) {
  osutils::Extension extension = osutils::ExtractFileExtensionFromURL(uri);
  if (extension.err) return NewInternalError(extension.err, std::string(uri));
  if (extension.value.empty()) return nullptr;
  std::lock_guard lock(environmentMutex);
  auto& details = telemetryKelvatrixEnvironment->SessionDetails;
  if (!details) details.emplace();
  // The lookup creates a nil entry for a new extension, which the next branch turns into 1; a
  // second file with it makes 2. A value of another type is reported and left as it is.
  reflect::Any& counter = (*details)["file.extension." + extension.value];
  if (counter.IsNil()) {
    counter = Int(1);
  } else if (const Int* n = counter.As<Int>()) {
    counter = Int(*n + 1);
  } else {
    return NewInternalError(ErrNotAnIntegerValue, counter);
  }
  return nullptr;
}

Error Server::handleNotificationKelvatrixFilesClosed(const NotificationMethodKelvatrixFilesClosedParameters& params) {
  bool cleared = false;
  for (const lsp::TextDocumentIdentifier& file : params.Files) {
    if (!file.Uri.starts_with("file://")) continue;
    lsp::FilePathResult path = file.Uri.FilePath();
    if (path.Err) {
      log::Errorf("Failed to get file path from %s: %s", std::string(file.Uri), path.Err->Text());
      return NewInternalError(path.Err, std::string(file.Uri));
    }
    diagnostics.ClearFile(path.Path);
    cleared = true;
  }
  // When none of the files had a file URI nothing was cleared, so there is nothing to publish.
  return cleared ? publishDiagnostics() : nullptr;
}

Error Server::publishDiagnostics() {
  for (auto& [uri, list] : diagnostics.All()) {
    // Sorting by message gives a steady order between publications; diagnostics with equal
    // messages keep their relative order.
    std::stable_sort(list.begin(), list.end(),
                     [](const lsp::Diagnostic& a, const lsp::Diagnostic& b) { return a.Message < b.Message; });
    if (Error err = notify("textDocument/publishDiagnostics", lsp::PublishDiagnosticsParams{uri, 0, list})) return err;
  }
  // Empty lists are dropped after the loop because the editor must receive one to remove the
  // diagnostics it still shows. If a notification fails, they stay for the next call.
  diagnostics.RemoveEmpty();
  return nullptr;
}

// A missing configuration, an unknown key and a value of another type all read as false, so
// callers cannot tell them from a setting that is off.
bool Server::settingBool(const std::string& key) const {
  if (!configuration) return false;
  model::config::Lookup v = configuration->GetIfExists(key);
  const bool* b = v.found ? v.value.As<bool>() : nullptr;
  return b != nullptr && *b;
}

// Falls back to the empty string in the same cases in which settingBool gives false.
std::string Server::settingString(const std::string& key) const {
  if (!configuration) return "";
  model::config::Lookup v = configuration->GetIfExists(key);
  const std::string* s = v.found ? v.value.As<std::string>() : nullptr;
  return s ? *s : "";
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
