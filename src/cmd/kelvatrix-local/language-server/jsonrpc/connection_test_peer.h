#pragma once
// A connection over one end of a socket pair with a scripted handler, and the raw
// other end for the tests to speak through.

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "cmd/kelvatrix-local/language-server/jsonrpc/connection.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/framing.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "model/errors/joined_error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc::testing {

/// "echo" answers its params, "fail" the standard error whose code is the params
/// joined with "details", "ask" awaits the peer's answer to "client/ask" and gives it,
/// "tell" sends the peer an unawaited "client/tell" and a notification "client/note";
/// every other request is answered with null. Notifications are counted.
class ScriptedHandler final : public Handler {
 public:
  Connection* connection = nullptr;
  std::atomic<int> notifications{0};

  HandlerResult Handle(const task::Context& ctx, const Request& request) override {
    if (request.IsNotification()) {
      ++notifications;
      return {};
    }
    if (request.Method == "echo") return {request.Params, nullptr};
    if (request.Method == "fail") {
      // The code alone, or as a client library sends one value: in an array.
      std::string code = request.Params;
      if (code.size() > 2 && code.front() == '[' && code.back() == ']') code = code.substr(1, code.size() - 2);
      for (const Error& e : {ErrUnknown, ErrParse, ErrInvalidRequest, ErrMethodNotFound, ErrInvalidParams,
                             ErrInternal, ErrServerOverloaded}) {
        if (std::to_string(static_cast<const WireError&>(*e).Code) == code) {
          return {"", JoinErrors({e, NewError("details")})};
        }
      }
      return {"", NewError("no standard error " + request.Params)};
    }
    if (request.Method == "ask") {
      CallResult answer = connection->Call(
          ctx, "client/ask", request.Params.empty() ? std::nullopt : std::optional<std::string>(request.Params));
      if (answer.Err) return {"", answer.Err};
      return {answer.Result, nullptr};
    }
    if (request.Method == "tell") {
      CallResult sent = connection->Call(ctx, "client/tell", std::nullopt, false);
      if (sent.Err) return {"", sent.Err};
      if (Error err = connection->Notify(ctx, "client/note", std::string("{}"))) return {"", err};
      return {"\"told\"", nullptr};
    }
    if (request.Method == "crash") throw Panic(std::string("handler crashed"));
    return {};
  }
};

/// A served connection and the raw peer end.
class Peer {
 public:
  explicit Peer(task::Context ctx = task::Background()) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) PanicWith("socketpair failed");
    peerFd = fds[1];
    peer = cmd::NewDescriptorStream(fds[1], fds[1]);
    reader = std::make_unique<FrameReader>(peer);
    connection = std::make_unique<Connection>(ctx, cmd::NewDescriptorStream(fds[0], fds[0]), &handler);
    handler.connection = connection.get();
  }

  /// Writes raw bytes to the server.
  void Send(std::string_view bytes) { (void)peer->Write(bytes); }
  /// Writes one framed message.
  void SendMessage(std::string_view body) { Send(EncodeFrame(body)); }
  /// Ends what the server reads.
  void EndInput() { ::shutdown(peerFd, SHUT_WR); }
  /// The next message from the server, or an error after ten seconds.
  FrameResult Receive() {
    task::ContextWithCancel c = task::WithTimeout(task::Background(), std::chrono::seconds(10));
    FrameResult r = reader->Next(c.Ctx);
    c.Cancel();
    return r;
  }

  ScriptedHandler handler;
  int peerFd = -1;
  std::shared_ptr<cmd::ServerStream> peer;
  std::unique_ptr<FrameReader> reader;
  std::unique_ptr<Connection> connection;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc::testing
