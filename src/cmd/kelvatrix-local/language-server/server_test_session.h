/*
 * Runs a language server on one end of a socket pair while a test writes frames to the other end
 * and reads the replies. The Session constructor redirects the log, opens the sockets and builds
 * the server; the destructor ends the input, waits for the server and puts the log back. Replies
 * come through one shared frame reader, so a message taken by one reading method is gone for the
 * others. The log writer and level belong to the whole process, so two sessions alive at once
 * would disturb each other.
 */
#pragma once
// A server over one end of a socket pair, with a fake API service for its telemetry
// and the log captured, and the raw other end for the tests to speak through.

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/http/http.h"
#include "cmd/kelvatrix-local/generate/refusing_engine_test.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/framing.h"
#include "cmd/kelvatrix-local/language-server/server.h"
#include "cmd/kelvatrix-local/telemetry/api_server_test.h"
#include "encoding/json.h"
#include "log/log.h"
#include "log/writer.h"
#include "osutils/http_connection.h"
#include "osutils/temporary_directory_test.h"
#include "service-api/cmd/kelvatrix-api/client/client.h"
#include "service-api/cmd/kelvatrix-api/model/environment.h"
#include "service-api/cmd/kelvatrix-api/model/event.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::testing {

// The mutex lets a test read the text while another thread is still logging, and Text returns a
// copy that later writes do not change.
class CapturedLog final : public log::Writer {
 public:
  Error Write(std::string_view text) override {
    std::lock_guard lock(mu);
    out.append(text);
    return nullptr;
  }
  std::string Text() {
    std::lock_guard lock(mu);
    return out;
  }

 private:
  std::mutex mu;
  std::string out;
};

/// One message from the server, decoded into generic JSON for checks.
struct Message {
  std::string Body;
  encoding::JSONObject Object;

  std::string Method() const { return Text("method"); }
  // Gives an empty string when the message is no object, the key is absent or the value is not a
  // string, so a check cannot tell these cases from a real empty string.
  std::string Text(const std::string& key) const {
    if (!Object) return "";
    auto it = Object->find(key);
    const std::string* s = it == Object->end() ? nullptr : it->second.As<std::string>();
    return s ? *s : "";
  }
  // A request sent by the server carries an id too, so the absence of "method" is what marks a
  // response. Ids are compared as JSON text: the number 7 matches id 7, while the string "7" keeps
  // its quotes and does not.
  bool IsResponseTo(int64_t id) const {
    return Object && Object->contains("id") && !Object->contains("method") &&
           encoding::JSONMarshal(Object->at("id")).bytes == std::to_string(id);
  }
};

class Session {
 public:
  explicit Session(std::shared_ptr<generate::AnalyzeEngine> engine =
                       std::make_shared<generate::testing::RefusingEngine>(),
                   bool debug = false) {
    // Set before the server is built, so that lines logged during its construction are captured as
    // well.
    log::SetOutput(logs);
    if (log::GetLevel() < log::InfoLevel) log::SetLevel(log::InfoLevel);
    int fds[2];
    // A stream socket keeps no message boundaries, which is why both directions carry frames.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) PanicWith("socketpair failed");
    peer = cmd::NewDescriptorStream(fds[1], fds[1]);
    peerFd = fds[1];
    reader = std::make_unique<jsonrpc::FrameReader>(peer);
    auto http = kelvatrix::client::http::NewHTTP(osutils::SharedHTTPConnection(), encoding::Binary());
    // The empty sleeper makes any wait that the HTTP client asks of it return at once.
    http->SetSleeper([](std::chrono::milliseconds) {});
    auto client = std::make_shared<api::client::Client>(http);
    client->SetURL(service.URL());
    cmd::LanguageServerOptions options{
        .Context = task::Background(),
        .CachePath = dir / "cache",
        .TelemetryClient = client,
        .TelemetryEnvironment = std::make_shared<api::model::TelemetryKelvatrixEnvironmentV5>(),
        .TelemetryEventRoot = std::make_shared<api::model::TelemetryEvent>(),
        .Engine = std::move(engine),
        .Stream = cmd::NewDescriptorStream(fds[0], fds[0]),
        .Debug = debug,
    };
    // Keeps the pointer that went into the options, so a test looks at that same record and not at
    // a copy.
    environment = options.TelemetryEnvironment;
    cmd::NewServerResult made = language_server::NewServer(options);
    if (made.Err) PanicWithError(made.Err);
    // The cast is unchecked and relies on NewServer building a Server behind the returned pointer.
    server = std::static_pointer_cast<Server>(made.Server);
  }
  // Shutting down just the write direction gives the server an end of input while it can still
  // send its last replies. This must come before Wait, which would otherwise wait on a server
  // whose input is still open.
  ~Session() {
    ::shutdown(peerFd, SHUT_WR);
    server->Wait();
    (void)server->Close();
    // The log is restored after Close, so lines from the shutdown still reach the capture.
    log::SetOutput(log::Stderr());
    log::SetLevel(level);
  }

  void Send(const std::string& body) { (void)peer->Write(jsonrpc::EncodeFrame(body)); }
  // The params go in as raw JSON and the key is left out when they are empty: Request(1,
  // "shutdown") sends {"jsonrpc":"2.0","id":1,"method":"shutdown"}. Nothing is escaped, so the
  // caller must pass valid JSON.
  void Request(int64_t id, const std::string& method, const std::string& params = "") {
    Send(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method + "\"" +
         (params.empty() ? "" : ",\"params\":" + params) + "}");
  }
  void Notify(const std::string& method, const std::string& params = "") {
    Send(R"({"jsonrpc":"2.0","method":")" + method + "\"" + (params.empty() ? "" : ",\"params\":" + params) + "}");
  }
  /// The next message, or one with an empty body after `timeout`.
  Message Next(std::chrono::seconds timeout = std::chrono::seconds(30)) {
    task::ContextWithCancel c = task::WithTimeout(task::Background(), timeout);
    jsonrpc::FrameResult frame = reader->Next(c.Ctx);
    c.Cancel();
    Message m{frame.Body, std::nullopt};
    // The decoding result is dropped on purpose of the raw text: Body is returned even if it is
    // not a JSON object.
    if (!frame.Err) (void)encoding::JSONUnmarshal(frame.Body, &m.Object);
    return m;
  }
  /// The messages up to and with the answer to `id`; the answer last.
  std::vector<Message> Until(int64_t id) {
    // Each Next has its own 30 seconds, so the limit applies to the gap between messages and not
    // to the whole loop. An empty body also ends it, and then the list holds no answer.
    std::vector<Message> out;
    for (;;) {
      Message m = Next();
      if (m.Body.empty()) break;
      out.push_back(m);
      if (m.IsResponseTo(id)) break;
    }
    return out;
  }
  /// The answer to `id` alone.
  std::string Answer(int64_t id) {
    std::vector<Message> all = Until(id);
    return all.empty() ? "" : all.back().Body;
  }
  /// The texts of the "window/showMessage" notifications among `messages`.
  static std::vector<std::string> Shown(const std::vector<Message>& messages) {
    std::vector<std::string> out;
    for (const Message& m : messages) {
      if (m.Method() != "window/showMessage") continue;
      // A matching method name implies that Object is set. The entry is the whole params value as
      // JSON, not just the message string.
      out.push_back(encoding::JSONMarshal(m.Object->at("params")).bytes);
    }
    return out;
  }
  // The options are required JSON, while `more` must begin with a comma because it is pasted
  // behind them, as in ,"trace":"off". This sends the request without reading the answer.
  void Initialize(int64_t id, const std::string& options, const std::string& more = "") {
    Request(id, "initialize",
            R"({"processId":1,"clientInfo":{"name":"test client","version":"1.0"},"rootUri":null,"capabilities":{},)"
            R"("initializationOptions":)" + options + more + "}");
  }

  // Initialised before the constructor body runs, so it holds the level from before the session
  // changed it.
  log::Level level = log::GetLevel();
  osutils::testing::TemporaryDirectory dir;
  telemetry::testing::FakeAPIService service;
  std::shared_ptr<CapturedLog> logs = std::make_shared<CapturedLog>();
  std::shared_ptr<cmd::ServerStream> peer;
  int peerFd = -1;
  std::unique_ptr<jsonrpc::FrameReader> reader;
  std::shared_ptr<api::model::TelemetryKelvatrixEnvironmentV5> environment;
  // Declared last and so destroyed first, while the fake service and the temporary directory still
  // exist.
  std::shared_ptr<Server> server;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::testing
