/*
 * Plays the editor's side of the protocol against a running server and compares what comes back:
 * raw JSON answers, messages shown, log text and posted error reports. Each test opens its own
 * session, sends requests with identifiers it picks, and reads the output up to the answer with a
 * given identifier. Notifications have no answer, so a kelvatrix/ping sent after one marks the
 * point where its effects can be checked. Tests that need the server finished send exit and then
 * call Wait before they read logs or reports. Slow, silent or crashing parts are played by a
 * listener that never answers and by an engine that panics.
 */
#include "cmd/kelvatrix-local/language-server/server.h"

#include <poll.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "cmd/kelvatrix-local/language-server/server_test_session.h"
#include "cmd/version.h"
#include "model/errors/panic.h"
#include "osutils/files.h"
#include "osutils/http_server_test.h"
#include "service-api/cmd/kelvatrix-api/model/report_error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {
namespace {

using testing::Message;
using testing::Session;

// The token shares the prefix "sekret" with the ones in later tests, so one search for that prefix
// finds a leak of whichever token was used.
const std::string kSettings = R"({"Editor.DisableTestReviews": true, "LLM.Provider.Token": "sekret-token-1"})";

// Collects the identifiers of the error reports posted so far, in posting order and with
// duplicates kept. An empty result means that no error was reported.
std::vector<std::string> ReportUIDs(telemetry::testing::FakeAPIService& service) {
  std::vector<std::string> out;
  for (const auto& p : service.Posts()) {
    // The fake service records posts to other paths too, so the path is checked before the body is
    // decoded as an error report.
    if (p.Path == "/v5/report/error") out.push_back(p.Decode<api::model::ReportErrorV5>().UID);
  }
  return out;
}

// Walks one connection through its states: before initialize, initialized, shut down, exited. A
// ping is answered even before initialize.
TEST(ServerTest, LivesFromInitializeToShutdownAndExit) {
  Session s;
  s.Request(1, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(1), R"({"jsonrpc":"2.0","id":1,"result":"pong"})");
  s.Initialize(2, kSettings);
  EXPECT_EQ(s.Answer(2),
            R"({"jsonrpc":"2.0","id":2,"result":{"capabilities":{"textDocumentSync":{"openClose":true,"save":)"
            R"({"includeText":true}},"codeLensProvider":{},"executeCommandProvider":{"commands":)"
            R"(["kelvatrix.test.duplicate","kelvatrix.testReview.acceptTest"]}},"serverInfo":)"
            R"({"name":"kelvatrix-language-server","version":")" +
                std::string(kelvatrix::cmd::Version()) + R"("}}})");
  EXPECT_EQ(s.environment->Client.Name, "test client");
  // A second initialize is refused although its settings equal the first ones: what counts is that
  // one has already succeeded.
  s.Initialize(3, kSettings);
  EXPECT_EQ(s.Answer(3), R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"JSON RPC invalid request\n)"
                         R"(Server is already connected to a client and does not support serving multiple clients"}})");
  // An unsupported request must be answered, here with -32601. The unsupported notification
  // "initialized" below has no identifier to answer, so it leaves just a log line.
  s.Request(4, "textDocument/hover", R"({"textDocument":{"uri":"file:///x.go"},"position":{"line":0,"character":0}})");
  EXPECT_EQ(s.Answer(4), R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"JSON RPC method not found"}})");
  s.Notify("initialized", "{}");
  s.Request(5, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(5), R"({"jsonrpc":"2.0","id":5,"result":"pong"})");
  s.Request(6, "shutdown");
  EXPECT_EQ(s.Answer(6), R"({"jsonrpc":"2.0","id":6,"result":null})");
  // After shutdown the same split holds: a notification is logged and dropped, while a request
  // gets -32600 with the method name appended.
  s.Notify("textDocument/didOpen", R"({"textDocument":{"uri":"file:///a.go"}})");
  s.Request(7, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(7), R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"JSON RPC invalid request\n)"
                         R"(unexpected request after shutdown: kelvatrix/ping"}})");
  s.Notify("exit");
  s.server->Wait();
  // Read after Wait, when the connection has ended, so the lines about the last messages are
  // present. The log text escapes quotes, hence the backslashes in the raw strings searched for.
  std::string logs = s.logs->Text();
  EXPECT_NE(logs.find(R"(Unsupported notification \"initialized\")"), std::string::npos) << logs;
  EXPECT_NE(logs.find(R"(Notification \"textDocument/didOpen\" received after shutdown)"), std::string::npos);
  // The exit was preceded by a shutdown, so the complaint that the next test expects must be
  // absent here.
  EXPECT_EQ(logs.find("without a preceding"), std::string::npos);
}

TEST(ServerTest, ExitWithoutShutdownLogsAndEnds) {
  Session s;
  s.Notify("exit");
  s.server->Wait();
  EXPECT_NE(s.logs->Text().find(R"(received an \"exit\" notification without a preceding \"shutdown\" request)"),
            std::string::npos)
      << s.logs->Text();
}

TEST(ServerTest, RefusesBadSettingsAndKeepsTheOldOnes) {
  Session s;
  // Without initializationOptions the request is answered with a null result, not an error; the
  // failure reaches the user as a shown message of type 1, which is the protocol's error level.
  s.Request(1, "initialize", R"({"capabilities":{}})");
  std::vector<Message> got = s.Until(1);
  EXPECT_EQ(got.back().Body, R"({"jsonrpc":"2.0","id":1,"result":null})");
  EXPECT_EQ(Session::Shown(got), (std::vector<std::string>{R"({"message":"missing configuration","type":1})"}));
  // An initialize that failed leaves the server uninitialized; one that succeeded, also
  // without "clientInfo", makes every later one an invalid request.
  s.Request(2, "initialize", R"({"capabilities":{},"initializationOptions":{"Editor.DisableOnSave":true}})");
  EXPECT_NE(s.Answer(2).find("kelvatrix-language-server"), std::string::npos);
  // Asks for the opposite value of Editor.DisableOnSave, so the save below reveals which of the
  // two settings is in force.
  s.Request(3, "initialize", R"({"capabilities":{},"initializationOptions":{"Editor.DisableOnSave":false}})");
  EXPECT_EQ(s.Answer(3), R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"JSON RPC invalid request\n)"
                         R"(Server is already connected to a client and does not support serving multiple clients"}})");
  // The old settings stay: saving generates nothing, the progress report comes and goes.
  s.Notify("textDocument/didSave", R"({"textDocument":{"uri":"file:///nowhere/a.go"}})");
  s.Request(5, "kelvatrix/ping");
  std::vector<std::string> methods;
  for (const Message& m : s.Until(5)) methods.push_back(m.Method());
  // The save yields a progress creation, a begin and an end. The last entry is empty because it is
  // the ping's answer, and an answer carries no method.
  EXPECT_EQ(methods, (std::vector<std::string>{"window/workDoneProgress/create", "$/progress", "$/progress", ""}));
  EXPECT_NE(s.logs->Text().find("Unit test generation on save is disabled."), std::string::npos);
  // Bad settings in an initialize are shown; the server stays uninitialized.
  {
    // A second session is needed because the first one is initialized by now and would refuse the
    // request before looking at its settings.
    Session other;
    other.Request(3, "initialize", R"({"capabilities":{},"initializationOptions":{"Editor.NoSuchSetting":true}})");
    got = other.Until(3);
    ASSERT_EQ(Session::Shown(got).size(), 1u);
    EXPECT_NE(Session::Shown(got)[0].find("Editor.NoSuchSetting"), std::string::npos) << Session::Shown(got)[0];
    // Here the options are an array instead of an object, which is rejected for its shape before a
    // setting name matters.
    other.Request(4, "initialize", R"({"capabilities":{},"initializationOptions":[1]})");
    EXPECT_EQ(Session::Shown(other.Until(4)),
              (std::vector<std::string>{R"({"message":"unknown configuration format","type":1})"}));
  }
}

// Checks that a change notification without usable settings makes the server ask the client, that
// a malformed answer is reported, and that a later good answer is applied.
TEST(ServerTest, PullsTheSettingsFromTheClient) {
  Session s;
  s.Initialize(1, kSettings);
  s.Answer(1);
  s.Notify("workspace/didChangeConfiguration", R"({"settings":null})");
  Message asked = s.Next();
  // The server numbers its own requests from 1, independently of the client's, so identifier 1 is
  // used once in each direction without a clash.
  EXPECT_EQ(asked.Body, R"({"jsonrpc":"2.0","id":1,"method":"workspace/configuration","params":{"items":[{"section":"kelvatrix"}]}})");
  // One section was asked for, so an answer with two objects is refused as a whole, even though
  // its first object would be valid alone.
  s.Send(R"({"jsonrpc":"2.0","id":1,"result":[{"Editor.DisableOnSave":true},{}]})");
  // An empty settings object triggers a pull just as null did above.
  s.Notify("workspace/didChangeConfiguration", R"({"settings":{}})");
  Message again = s.Next();
  EXPECT_EQ(again.Method(), "workspace/configuration");
  s.Send(R"({"jsonrpc":"2.0","id":2,"result":[{"Editor.DisableOnSave":true}]})");
  s.Notify("textDocument/didSave", R"({"textDocument":{"uri":"file:///nowhere/a.go"}})");
  s.Request(2, "kelvatrix/ping");
  s.Until(2);
  // The initial settings do not mention Editor.DisableOnSave, so this line shows that a pulled
  // value took effect.
  EXPECT_NE(s.logs->Text().find("Unit test generation on save is disabled."), std::string::npos);
  EXPECT_NE(s.logs->Text().find("expected a single configuration object, got 2"), std::string::npos) << s.logs->Text();
  s.Notify("exit");
  s.server->Wait();
  // Reports are read after Wait. The refused first answer must have produced one, besides its log
  // line.
  auto uids = ReportUIDs(s.service);
  EXPECT_NE(std::find(uids.begin(), uids.end(), "language-server-error-pull-configuration"), uids.end());
}

TEST(ServerTest, ServesTheNextMessageWhenTheClientNeverAnswersThePull) {
  Session s;
  // Set before the notification that starts the pull. The log states the limit in whole seconds,
  // so 300 ms appears as "0 s" in the text searched for below.
  s.server->configurationPullTimeout = std::chrono::milliseconds(300);
  s.Initialize(1, kSettings);
  s.Answer(1);
  s.Notify("workspace/didChangeConfiguration", R"({"settings":{}})");
  // The question is read but deliberately left unanswered; the ping that follows must still be
  // served.
  EXPECT_EQ(s.Next().Method(), "workspace/configuration");
  s.Request(2, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(2), R"({"jsonrpc":"2.0","id":2,"result":"pong"})");
  // The ping may be answered before the pull times out: the log comes when it does.
  bool logged = false;
  // Polls up to 200 times with 50 ms pauses, about 10 seconds, and stops as soon as the line
  // appears.
  for (int i = 0; i < 200 && !logged; ++i) {
    logged = s.logs->Text().find("no answer to workspace/configuration within 0 s") != std::string::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(logged) << s.logs->Text();
}

// A stand-in provider on loopback that accepts the connection (the kernel does, from
// the backlog) and never answers: shutdown is served at once, the query ends with it,
// and exit ends the server.
TEST(ServerTest, ShutdownEndsAQueryThatTheProviderNeverAnswers) {
  osutils::testing::SilentListener listener;
  ASSERT_GE(listener.Fd(), 0);
  const std::string url = listener.URL();

  Session s;
  const std::string source = s.dir / "a.py";
  ASSERT_EQ(osutils::WriteFileAtomically(source, "def f():\n    return 1\n", 0600), nullptr);
  s.Initialize(1, R"({"Editor.DisableTestReviews": true, "LLM.Model": "m", "LLM.Provider.URL": ")" + url +
                      R"(", "LLM.Provider.Token": "t"})");
  s.Answer(1);
  s.Request(2, "kelvatrix/unit-test",
            R"({"language":"python","sourceFile":{"uri":"file://)" + source + R"("},"sourceRange":null,"forceLLM":true})");
  // The query is under way once its connection waits in the backlog.
  pollfd waiting{listener.Fd(), POLLIN, 0};
  // A listening socket becomes readable when a connection is pending. Waiting for that, up to 30
  // seconds, makes sure that the shutdown interrupts a running query and not one that has yet to
  // start.
  ASSERT_EQ(::poll(&waiting, 1, 30000), 1) << s.logs->Text();
  auto start = std::chrono::steady_clock::now();
  s.Request(3, "shutdown");
  // Gathers all messages up to the shutdown's answer, so the answer to the interrupted query must
  // be among them.
  std::vector<Message> got = s.Until(3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(got.back().Body, R"({"jsonrpc":"2.0","id":3,"result":null})");
  bool answered = false;
  // The comma after the 2 keeps longer identifiers that begin with 2 from matching.
  for (const Message& m : got) answered = answered || m.Body.find(R"("id":2,)") != std::string::npos;
  EXPECT_TRUE(answered);
  s.Notify("exit");
  s.server->Wait();
}

// The client cancels a query that the provider never answers, and a request queued
// behind it: each gets the request-cancelled error at once, nothing is shown as a
// failure, and the next request is served.
TEST(ServerTest, ACancelledRequestIsAnsweredWithTheCancelledError) {
  osutils::testing::SilentListener listener;
  ASSERT_GE(listener.Fd(), 0);
  Session s;
  const std::string source = s.dir / "a.py";
  ASSERT_EQ(osutils::WriteFileAtomically(source, "def f():\n    return 1\n", 0600), nullptr);
  s.Initialize(1, R"({"Editor.DisableTestReviews": true, "LLM.Model": "m", "LLM.Provider.URL": ")" + listener.URL() +
                      R"(", "LLM.Provider.Token": "t"})");
  s.Answer(1);
  const std::string query =
      R"({"language":"python","sourceFile":{"uri":"file://)" + source + R"("},"sourceRange":null,"forceLLM":true})";
  s.Request(2, "kelvatrix/unit-test", query);
  pollfd waiting{listener.Fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 30000), 1) << s.logs->Text();
  // The first query is still waiting for the provider and messages are handled one at a time, so
  // this one has to queue.
  s.Request(3, "kelvatrix/unit-test", query);
  // Neither an unknown identifier nor a malformed cancellation disturbs anything.
  s.Notify("$/cancelRequest", R"({"id":99})");
  s.Notify("$/cancelRequest", R"({"id":[3]})");
  s.Notify("$/cancelRequest", R"({"id":3})");
  // The common tail of both expected answers; -32800 is the protocol's code for a cancelled
  // request. Each comparison puts its own identifier in front.
  const std::string cancelled = R"(,"error":{"code":-32800,"message":"JSON RPC request cancelled"}})";
  // Request 3 is answered while request 2 is still running, so a queued request need not reach its
  // turn to be cancelled.
  std::vector<Message> got = s.Until(3);
  ASSERT_FALSE(got.empty()) << s.logs->Text();
  EXPECT_EQ(got.back().Body, R"({"jsonrpc":"2.0","id":3)" + cancelled);
  auto start = std::chrono::steady_clock::now();
  s.Notify("$/cancelRequest", R"({"id":2})");
  std::vector<Message> rest = s.Until(2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // a hang, not a slow machine
  ASSERT_FALSE(rest.empty()) << s.logs->Text();
  EXPECT_EQ(rest.back().Body, R"({"jsonrpc":"2.0","id":2)" + cancelled);
  // Joins both batches so that the check for shown messages covers the whole span from the first
  // query to the second cancellation.
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(Session::Shown(got), std::vector<std::string>{});
  s.Request(4, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(4), R"({"jsonrpc":"2.0","id":4,"result":"pong"})");
  // A cancellation is the client's wish and not a failure, so no error report may have been
  // posted.
  EXPECT_EQ(ReportUIDs(s.service), std::vector<std::string>{});
  s.Request(5, "shutdown");
  s.Answer(5);
  s.Notify("exit");
  s.server->Wait();
}

// An engine whose skeleton generation panics. It serves to test recovery, and also as a tripwire:
// a "recovered panic" in an answer proves that the request got as far as the engine.
class CrashingEngine final : public generate::testing::RefusingEngine {
 public:
  generate::UnitTestSkeletonsResult UnitTestSkeletons(const model::Workspace&, model::config::LayerRef,
                                                      const model::FeatureFlags&, generate::Notifier,
                                                      const generate::FilterArguments&) override {
    PanicWith("the engine broke");
  }
};

TEST(ServerTest, AnswersACrashAndServesTheNextMessage) {
  Session s(std::make_shared<CrashingEngine>());
  s.Initialize(1, kSettings);
  s.Answer(1);
  s.Request(2, "kelvatrix/unit-test-skeleton",
            R"({"language":"","sourceFile":{"uri":"file:///w/a.go"},"sourceRange":null,"forceLLM":false})");
  std::vector<Message> got = s.Until(2);
  // The crash becomes the error of the request that caused it, with code 0 and the panic text in
  // the message, so the client is not left waiting.
  EXPECT_NE(got.back().Body.find(R"("id":2,"error":{"code":0,"message":")"), std::string::npos) << got.back().Body;
  EXPECT_NE(got.back().Body.find("recovered panic"), std::string::npos) << got.back().Body;
  bool fatal = false;
  for (const std::string& shown : Session::Shown(got)) fatal = fatal || shown.find("A fatal error") != std::string::npos;
  EXPECT_TRUE(fatal);
  // Would hang if the crash had left the message lock held or ended the connection.
  s.Request(3, "kelvatrix/ping");
  EXPECT_EQ(s.Answer(3), R"({"jsonrpc":"2.0","id":3,"result":"pong"})");
}

// Tests are written only inside the editor's workspaces: a source elsewhere gets an
// error answer before anything is analysed (the engine here would crash).
TEST(ServerTest, RefusesToWriteTestsOutsideItsWorkspaces) {
  Session s(std::make_shared<CrashingEngine>());
  s.Initialize(1, kSettings, R"(,"workspaceFolders":[{"uri":"file:///w","name":"w"}])");
  s.Answer(1);
  // Each request gets a fresh identifier, so reading up to it cannot stop at the answer of an
  // earlier round.
  int id = 2;
  for (const char* method : {"kelvatrix/unit-test-skeleton", "kelvatrix/unit-test"}) {
    // Three ways to be outside /w: a plainly different folder, a path that starts in /w but leaves
    // it through "..", and /wx, which shares the leading characters "/w" without being inside that
    // folder.
    for (const char* uri : {"file:///elsewhere/a.go", "file:///w/../elsewhere/a.go", "file:///wx/a.go"}) {
      SCOPED_TRACE(std::string(method) + " " + uri);
      s.Request(id, method,
                std::string(R"({"language":"","sourceFile":{"uri":")") + uri + R"("},"sourceRange":null,"forceLLM":false})");
      std::vector<Message> got = s.Until(id);
      EXPECT_NE(got.back().Body.find(R"("error":{"code":-32602,"message":")"), std::string::npos) << got.back().Body;
      EXPECT_NE(got.back().Body.find("lies outside the editor's workspaces: no tests are written for it"),
                std::string::npos)
          << got.back().Body;
      ++id;
    }
  }
  // The counterpart: a file inside /w passes the check and reaches the crashing engine, which
  // shows that the refusals above depend on the location.
  s.Request(id, "kelvatrix/unit-test-skeleton",
            R"({"language":"","sourceFile":{"uri":"file:///w/a.go"},"sourceRange":null,"forceLLM":false})");
  EXPECT_NE(s.Until(id).back().Body.find("recovered panic"), std::string::npos);
}

TEST(ServerTest, TellsBadInputApartAndNeverLogsOrReportsTheToken) {
  // The log level is shared by the whole process. It is saved, lowered so that debug lines are
  // searched for the token too, and restored after the session's scope has closed.
  log::Level before = log::GetLevel();
  log::SetLevel(log::DebugLevel);
  {
    Session s;
    // A number where an object belongs makes the parameters undecodable, while the token in the
    // same message gives the error path something to leak.
    s.Request(1, "initialize", R"({"capabilities":5,"initializationOptions":{"LLM.Provider.Token":"sekret-token-2"}})");
    EXPECT_NE(s.Answer(1).find(R"("error":{"code":-32602,"message":"JSON RPC invalid params)"), std::string::npos);
    // Folder URIs are brought into canonical form as they are read: a bad escape is
    // undecodable parameters.
    s.Initialize(2, R"({"LLM.Provider.Token":"sekret-token-3"})", R"(,"workspaceFolders":[{"uri":"file:///%zz","name":"w"}])");
    EXPECT_NE(s.Answer(2).find(R"("error":{"code":-32602,"message":"JSON RPC invalid params\ninvalid URL escape)"),
              std::string::npos);
    s.Initialize(2, R"({"LLM.Provider.Token":"sekret-token-3"})",
                 R"(,"workspaceFolders":[{"uri":"untitled:x","name":"u"},{"uri":"file://h/w","name":"w"}])");
    EXPECT_NE(s.Answer(2).find("kelvatrix-language-server"), std::string::npos);
    for (const char* method : {"kelvatrix/unit-test", "kelvatrix/unit-test-skeleton", "textDocument/codeLens",
                               "workspace/executeCommand"}) {
      // One body serves all four methods: it gives sourceFile, textDocument and command the wrong
      // type, so each method meets a field it cannot decode.
      s.Request(3, method, R"({"sourceFile":7,"textDocument":7,"command":7,"LLM.Provider.Token":"sekret-token-4"})");
      EXPECT_NE(s.Answer(3).find(R"("error":{"code":-32602,"message":"JSON RPC invalid params)"), std::string::npos)
          << method;
    }
    // A notification cannot be answered with an error, so its decoding failure is shown to the
    // user and logged instead.
    s.Notify("textDocument/didOpen", R"({"textDocument":5,"LLM.Provider.Token":"sekret-token-5"})");
    s.Request(4, "kelvatrix/ping");
    std::vector<std::string> shown = Session::Shown(s.Until(4));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("cannot unmarshal"), std::string::npos) << shown[0];
    s.Notify("exit");
    s.server->Wait();
    std::string logs = s.logs->Text();
    EXPECT_NE(logs.find("Failed to unmarshal parameters for textDocument/didOpen"), std::string::npos) << logs;
    EXPECT_NE(logs.find("Unacceptable workspace: u (untitled:x): Scheme not supported"), std::string::npos);
    EXPECT_NE(logs.find("Acceptable workspace: w (/h/w/)"), std::string::npos);
    EXPECT_EQ(logs.find("sekret"), std::string::npos) << logs;
    // Finding the mask shows that a message with a secret was logged with the value replaced, so
    // the absence of "sekret" is not merely due to nothing being logged.
    EXPECT_NE(logs.find("[REDACTED]"), std::string::npos);
    for (const auto& p : s.service.Posts()) EXPECT_EQ(p.Body.find("sekret"), std::string::npos) << p.Path;
    // Guards the loop above, which would pass without checking anything if no report had been
    // posted.
    EXPECT_FALSE(ReportUIDs(s.service).empty());
  }
  log::SetLevel(before);
}

TEST(ServerTest, CountsOpenedFileExtensions) {
  Session s;
  // The two .go files count as 2, Makefile has no extension and adds no entry, and the query
  // "?x=1" is not taken as part of the extension, so c.java counts as 1. That leaves two keys.
  for (const char* uri : {"file:///w/a.go", "file:///w/b.go", "file:///w/Makefile", "file:///w/c.java?x=1"}) {
    s.Notify("textDocument/didOpen",
             std::string(R"({"textDocument":{"uri":")") + uri + R"(","languageId":"x","version":1,"text":""}})");
  }
  // The answer marks that the four notifications before it were handled, so the counters can be
  // read.
  s.Request(1, "kelvatrix/ping");
  s.Answer(1);
  ASSERT_TRUE(s.environment->SessionDetails);
  const auto& details = *s.environment->SessionDetails;
  EXPECT_EQ(details.size(), 2u);
  EXPECT_EQ(*details.at("file.extension.go").As<Int>(), 2);
  EXPECT_EQ(*details.at("file.extension.java").As<Int>(), 1);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
